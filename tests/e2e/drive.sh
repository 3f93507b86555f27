# Sourced by the scripts that drive the real morva on an X server with xdotool. The caller sets
# $work (a scratch folder, removed by the caller) before start_morva.

fail() {
    echo "e2e: $*" >&2
    # A picture of the screen helps to see what went wrong, when ImageMagick is there.
    [ -n "${E2E_FAILURE_PNG:-}" ] && command -v import >/dev/null && import -window root "$E2E_FAILURE_PNG"
    exit 1
}

# The window whose whole title is $1, waited for up to 20 s.
window() {
    timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -1
}
gone() {
    for _ in $(seq 200); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null || return 0
        sleep 0.1
    done
    fail "window '$1' stays open"
}
# How many windows of the program are shown (a popup menu is one).
shown_windows() {
    xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l || true
}
# Clicks at window coordinates of the main window (laid out at fixed pixel sizes).
click() {
    xdotool mousemove --sync --window "$main" "$1" "$2" click 1
    sleep 0.2
}
# Types into the focused field, replacing what it holds.
retype() {
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 5 "$1"
}
# The file dialog: a path typed into its name field, then Enter.
choose_file() {
    local dialog
    dialog=$(window 'ファイルを選択') || fail "no file dialog"
    xdotool windowfocus --sync "$dialog"
    sleep 0.5
    xdotool type --delay 5 "$1"
    sleep 0.5
    xdotool key Return
    # A completion list that came up while typing takes the first Enter.
    sleep 1
    xdotool search --onlyvisible --name '^ファイルを選択$' >/dev/null && xdotool key Return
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
    sleep 0.5
}

# Places in the main window, in pixels (its layout has fixed pixel sizes): toolbar buttons and,
# in both panes, the radio buttons (A) and (B), the action button and "NEXT >>".
toolbar_y=36
open_x=44 save_x=67 edit_x=122 comment_x=152
radio_x=97 radio_a_y=262 radio_b_y=290 action_x=261 action_y=402 next_x=339
