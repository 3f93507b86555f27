# Sourced by the scripts that drive the real morva on an X server with xdotool. The caller sets
# $work (a scratch folder, removed by the caller) before start_morva.

fail() {
    echo "e2e: $*" >&2
    # A picture of the screen helps to see what went wrong, when ImageMagick is there.
    [ -n "${E2E_FAILURE_PNG:-}" ] && command -v import >/dev/null && import -window root "$E2E_FAILURE_PNG"
    exit 1
}

# xdotool search, asked again when a window went while it looked through the tree: that ends it
# with an X error, which would otherwise read as "no such window".
xsearch() {
    local found
    for _ in $(seq 20); do
        if found=$(xdotool search "$@" 2>"$work/xsearch.err"); then
            echo "$found"
            return 0
        fi
        grep -q 'X Error' "$work/xsearch.err" || return 1
        sleep 0.05
    done
    return 1
}
# The window whose whole title is $1, waited for up to 20 s.
window() {
    local deadline=$((SECONDS + 20)) found
    until found=$(xsearch --onlyvisible --name "^$1\$"); do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.05
    done
    echo "${found%%$'\n'*}"
}
gone() {
    for _ in $(seq 400); do
        xsearch --onlyvisible --name "^$1\$" >/dev/null || return 0
        sleep 0.05
    done
    fail "window '$1' stays open"
}
# How many windows of the program are shown (a popup menu is one).
shown_windows() {
    xsearch --onlyvisible --pid "$pid" | wc -l || true
}
# Clicks at window coordinates of the main window (laid out at fixed pixel sizes). The program
# takes its input in the order it was given, so what follows needs no wait unless it waits for a
# window or a file.
click() {
    xdotool mousemove --sync --window "$main" "$1" "$2" click 1
}
# Types into the focused field, replacing what it holds.
retype() {
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 5 "$1"
}
# The file dialog: a path typed into its name field, then Enter, once. The completion list that
# typing brings up below the field passes Enter on to the dialog unless one of its names is
# current, as it becomes under the pointer: the pointer goes out of its way first.
choose_file() {
    local dialog
    dialog=$(window 'ファイルを選択') || fail "no file dialog"
    xdotool windowfocus --sync "$dialog"
    xdotool mousemove --sync 0 0
    xdotool type --delay 5 "$1"
    xdotool key Return
    gone 'ファイルを選択'
}

# Starts morva ($1) in $work with a copy of the sample ($2) there; sets $pid and $main.
start_morva() {
    cp "$2" "$work/grammar.csv"
    cd "$work"
    "$1" &
    pid=$!
    main=$(window MORVA) || fail "no main window"
    xdotool windowfocus --sync "$main"
}

# Places in the main window, in pixels (its layout has fixed pixel sizes): toolbar buttons and,
# in both panes, the radio buttons (A) and (B), the action button and "NEXT >>".
toolbar_y=36
open_x=44 save_x=67 edit_x=122 comment_x=152
radio_x=97 radio_a_y=262 radio_b_y=290 action_x=261 action_y=402 next_x=339
