#!/usr/bin/env bash
# Start-up time to the first shown window, and peak memory, of morva against a bare Qt dialog, empty
# and with one label, in the same X server, alternating runs. Run under xvfb-run; needs xdotool and
# GNU time.
#   start-up.sh RUNS MORVA BARE-DIALOG
set -euo pipefail
runs=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run of the command after $1, whose window is titled $1: milliseconds until that window is
# mapped, then the maximum resident set size in KB, once it has been shown for half a second.
measure() {
    local title=$1 start end pid
    shift
    start=$(date +%s%N)
    /usr/bin/time -f %M -o "$work/rss" "$@" 2>/dev/null &
    pid=$!
    for ((tries = 0; ; ++tries)); do
        # (A search can hang when a window goes while it looks: it gets a moment only.)
        timeout 1 xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1 && break
        ((tries < 20000)) || { echo "no window $title" >&2; exit 1; }
    done
    end=$(date +%s%N)
    sleep 0.5
    pkill -TERM -P "$pid" # the program, a child of time
    wait "$pid" || true
    # The server drops a window a moment after its program has gone; the next run must not see it.
    while timeout 1 xdotool search --name "^$title\$" >/dev/null 2>&1; do sleep 0.05; done
    echo "$(( (end - start) / 1000000 )) $(tail -1 "$work/rss")"
    echo -n . >&2
}

median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

for _ in $(seq "$runs"); do
    measure MORVA "$2" >>"$work/morva"
    measure bare "$3" >>"$work/bare"
    measure bare "$3" --label >>"$work/bare-label"
done
echo >&2
for name in morva bare bare-label; do
    echo "$name: start-up median $(cut -d' ' -f1 "$work/$name" | median) ms" \
        "(min $(cut -d' ' -f1 "$work/$name" | sort -n | head -1))," \
        "max RSS median $(cut -d' ' -f2 "$work/$name" | median) KB"
done
