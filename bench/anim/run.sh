#!/usr/bin/env bash
# Instructions per character per frame (callgrind) of the animation step at 1, 50 and 500 characters. Each
# figure is the difference between two frame counts, so that set-up and loading drop out.
set -euo pipefail
bin="${1:-build/bench/bench_anim}"
count() { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$bin" count "$1" "$2" 2>&1 | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'; }
for n in 1 50 500; do
    a=$(count "$n" 20)
    b=$(count "$n" 80)
    per=$(( (b - a) / 60 / n ))
    echo "characters $n: $per instructions per character per frame"
done
