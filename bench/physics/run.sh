#!/usr/bin/env bash
# Instructions per physics step (callgrind) of the engine's layer against bare Bullet doing the same work.
# Each variant runs at two step counts; the difference over the extra steps leaves out the set-up.
set -euo pipefail
bin="${1:-build/bench/bench_physics}"
source "$(dirname "${BASH_SOURCE[0]}")/../callgrind.sh"
engine=$(per_unit 20 40 "$bin" engine)
bare=$(per_unit 20 40 "$bin" bare)
echo "engine step (300 bodies, 2000 boxes, 1000 rays, 1000 capsule casts): $engine instructions"
echo "bare Bullet, same work:                                             $bare instructions"
awk -v e="$engine" -v b="$bare" 'BEGIN { printf "ratio engine/bare: %.2f\n", e / b }'
