#!/usr/bin/env bash
# Instructions per frame (callgrind) of the core against the bare loop, and per instantiate-and-destroy round.
set -euo pipefail
bin="${1:-build/bench/bench_core}"
count() { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$bin" "$1" "$2" 2>&1 | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'; }
per() { local a b; a=$(count "$1" "$2"); b=$(count "$1" "$3"); echo $(( (b - a) / ($3 - $2) )); }
core=$(per core 20 60)
bare=$(per bare 20 60)
inst=$(per instantiate 50 150)
echo "core frame (10000 objects, 1000 routines): $core instructions"
echo "bare loop, same calls:                     $bare instructions"
awk -v c="$core" -v b="$bare" 'BEGIN { printf "ratio core/bare: %.2f\n", c / b }'
echo "instantiate + destroy of a 20-object template, with one frame: $inst instructions"
