#!/usr/bin/env bash
# The pictures in docs/: the main window with the sample open, in both modes, with the comment
# area hidden and shown. Run under xvfb-run; needs xdotool and ImageMagick's import.
#   screenshots.sh MORVA SAMPLE OUT-DIR
set -euo pipefail
morva=$(realpath "$1")
sample=$(realpath "$2")
out=$(realpath "$3")
work=$(mktemp -d)
pid=
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
# shellcheck source=drive.sh
source "$(dirname "$0")/drive.sh"

shot() {
    xdotool mousemove 1000 700 # no button lit up by the pointer
    sleep 0.5
    import -window "$main" "$out/$1"
}

start_morva "$morva" "$sample"
click $open_x $toolbar_y
choose_file "$work/grammar.csv"
click $next_x $action_y # question 3
click $next_x $action_y
shot answer-mode.png
click $comment_x $toolbar_y
shot answer-mode-comment.png
click $edit_x $toolbar_y
shot edit-mode-comment.png
click $comment_x $toolbar_y
shot edit-mode.png
