#!/usr/bin/env bash
# The pictures in docs/: the main window with the sample open, in both modes, with the comment
# area hidden and shown. Run under xvfb-run; needs xdotool and ImageMagick's import.
#   screenshots.sh MORVA SAMPLE OUT-DIR
set -euo pipefail
morva=$(realpath "$1")
sample=$(realpath "$2")
out=$(realpath "$3")
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$sample" "$work/grammar.csv"
cd "$work"

"$morva" &
pid=$!
main=$(timeout 20 xdotool search --sync --onlyvisible --name '^MORVA$' | head -1)
xdotool windowfocus --sync "$main"
sleep 0.5
click() {
    xdotool mousemove --sync --window "$main" "$1" "$2" click 1
    sleep 0.3
}
shot() {
    xdotool mousemove 1000 700 # no button lit up by the pointer
    sleep 0.5
    import -window "$main" "$out/$1"
}

click 44 36 # Open
dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^ファイルを選択$' | head -1)
xdotool windowfocus --sync "$dialog"
sleep 0.5
xdotool type --delay 5 "$work/grammar.csv"
sleep 0.5
xdotool key Return
sleep 1
click 339 402 # NEXT >> twice: question 3
click 339 402
shot answer-mode.png
click 152 36 # Comment
shot answer-mode-comment.png
click 122 36 # Edit
shot edit-mode-comment.png
click 152 36
shot edit-mode.png
