#!/usr/bin/env bash
# The pictures in docs/: the main window with the sample open, in both modes, with the comment
# area hidden and shown; at a scale other than 1 (QT_SCALE_FACTOR) the two with the comment area,
# named NAME@SCALEx.png. Run under xvfb-run with a screen large enough for the scale; needs
# xdotool and ImageMagick's import. With openbox installed the window is taken in its frame.
#   screenshots.sh MORVA SAMPLE OUT-DIR [SCALE]
set -euo pipefail
morva=$(realpath "$1")
sample=$(realpath "$2")
out=$(realpath "$3")
scale=${4:-1}
work=$(mktemp -d)
pid= wm=
trap 'kill "$pid" $wm 2>/dev/null || true; rm -rf "$work"' EXIT
# shellcheck source=drive.sh
source "$(dirname "$0")/drive.sh"

if command -v openbox >/dev/null; then
    openbox &
    wm=$!
    sleep 1
fi
export QT_SCALE_FACTOR=$scale
suffix=
[ "$scale" = 1 ] || suffix=@${scale}x

# The window's places are laid out in pixels at scale 1.
at() { # at X Y: click there at the scale
    click "$(echo "$1 * $scale / 1" | bc)" "$(echo "$2 * $scale / 1" | bc)"
}
shot() { # shot NAME: the window, in its frame when a window manager gives it one
    [ "$scale" = 1 ] || [[ $1 == *-comment ]] || return 0
    xdotool mousemove 0 0 # no button lit up by the pointer
    sleep 0.5
    import -frame -window "$main" "$out/$1$suffix.png"
}

start_morva "$morva" "$sample"
at $open_x $toolbar_y
choose_file "$work/grammar.csv"
at $next_x $action_y # question 3
at $next_x $action_y
shot answer-mode
at $comment_x $toolbar_y
shot answer-mode-comment
at $edit_x $toolbar_y
shot edit-mode-comment
at $comment_x $toolbar_y
shot edit-mode
