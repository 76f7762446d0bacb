#!/usr/bin/env bash
# Instructions per frame (callgrind) of the core against the bare loop, and per instantiate-and-destroy round.
set -euo pipefail
bin="${1:-build/bench/bench_core}"
source "$(dirname "${BASH_SOURCE[0]}")/../callgrind.sh"
core=$(per_unit 20 60 "$bin" core)
bare=$(per_unit 20 60 "$bin" bare)
inst=$(per_unit 50 150 "$bin" instantiate)
echo "core frame (10000 objects, 1000 routines): $core instructions"
echo "bare loop, same calls:                     $bare instructions"
awk -v c="$core" -v b="$bare" 'BEGIN { printf "ratio core/bare: %.2f\n", c / b }'
echo "instantiate + destroy of a 20-object template, with one frame: $inst instructions"
