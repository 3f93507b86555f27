#!/usr/bin/env bash
# The real morva under an X server, driven as a user drives it with xdotool: open the sample through
# the file dialog, answer one question wrong and one right, append a question in edit mode, save it
# to a new file and check that file's bytes; then close the program through its system menu.
#   e2e.sh MORVA SAMPLE      (run under xvfb-run; needs xdotool)
set -euo pipefail
morva=$(realpath "$1")
sample=$(realpath "$2")
work=$(mktemp -d)
pid=
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
# shellcheck source=drive.sh
source "$(dirname "$0")/drive.sh"

# The program keeps no settings: nothing may come into the user's configuration folder.
export XDG_CONFIG_HOME=$work/config
mkdir "$XDG_CONFIG_HOME"

start_morva "$morva" "$sample"

click $open_x $toolbar_y
choose_file "$work/grammar.csv"
window "${work//./\\.}/grammar\\.csv" >/dev/null || fail "caption is not the file's path"

# Question 1: (B) is right. (A) first: "不正解" in a box captioned with the program's name.
click $radio_x $radio_a_y
click $action_x $action_y
box=$(window morva) || fail "no message for a wrong answer"
xdotool windowfocus --sync "$box"
xdotool key Return
gone morva
click $radio_x $radio_b_y
click $action_x $action_y
# A box would be modal and keep the next click from the window: the file dialog that this click
# opens shows that none came. Cancelled, it changes nothing.
click $open_x $toolbar_y
dialog=$(window 'ファイルを選択') || fail "a message for a right answer"
! xsearch --onlyvisible --name '^morva$' >/dev/null || fail "a message for a right answer"
xdotool windowfocus --sync "$dialog"
xdotool key Escape
gone 'ファイルを選択'

# Edit mode: the form shows question 1; type a new question over it and append it with NEW.
click $edit_x $toolbar_y
click 100 150 # the question text
retype 'She #____ here since [noon].'
for choice in has\ been was is being; do
    xdotool key Tab
    retype "$choice"
done
click $comment_x $toolbar_y # Tab reaches the comment only while the comment area shows
xdotool key Tab
retype 'added by the end-to-end test'
click $radio_x $radio_a_y
click $action_x $action_y

click $save_x $toolbar_y
choose_file "$work/saved.csv"
for _ in $(seq 150); do [ -s "$work/saved.csv" ] && break; sleep 0.1; done

expected=$work/expected.csv
{
    cat "$sample"
    printf '"She #____ here since [noon].","has been","was","is","being",0,"added by the end-to-end test"\r\n'
} >"$expected"
cmp "$expected" "$work/saved.csv" || fail "saved file differs from what was typed"

# Alt+Space, then C for "閉じる": the program ends by itself.
xdotool windowfocus --sync "$main"
windows=$(shown_windows)
xdotool key alt+space
for _ in $(seq 200); do [ "$(shown_windows)" -gt "$windows" ] && break; sleep 0.05; done
[ "$(shown_windows)" -gt "$windows" ] || fail "no system menu"
xdotool key c
for _ in $(seq 150); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
! kill -0 "$pid" 2>/dev/null || fail "still running after Close"
wait "$pid" || fail "exit status $?"
[ -z "$(ls -A "$XDG_CONFIG_HOME")" ] || fail "settings written: $(ls -A "$XDG_CONFIG_HOME")"
echo "e2e: passed"
