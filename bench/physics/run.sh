#!/usr/bin/env bash
# Instructions per physics step (callgrind) of the engine's layer against bare Bullet doing the same work.
# Each variant runs at two step counts; the difference over the extra steps leaves out the set-up.
set -euo pipefail
bin="${1:-build/bench/bench_physics}"
count() { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$bin" "$1" "$2" 2>&1 | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'; }
per() { local a b; a=$(count "$1" "$2"); b=$(count "$1" "$3"); echo $(( (b - a) / ($3 - $2) )); }
engine=$(per engine 20 40)
bare=$(per bare 20 40)
echo "engine step (300 bodies, 2000 boxes, 1000 rays, 1000 capsule casts): $engine instructions"
echo "bare Bullet, same work:                                             $bare instructions"
awk -v e="$engine" -v b="$bare" 'BEGIN { printf "ratio engine/bare: %.2f\n", e / b }'
