#!/usr/bin/env bash
# Instructions per character per frame (callgrind) of the animation step at 1, 50 and 500 characters. Each
# figure is the difference between two frame counts, so that set-up and loading drop out.
set -euo pipefail
bin="${1:-build/bench/bench_anim}"
source "$(dirname "${BASH_SOURCE[0]}")/../callgrind.sh"
for n in 1 50 500; do
    per=$(( $(per_unit 20 80 "$bin" count "$n") / n ))
    echo "characters $n: $per instructions per character per frame"
done
