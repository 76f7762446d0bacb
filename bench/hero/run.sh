#!/usr/bin/env bash
# Instructions per hero physics step (callgrind; the difference of two step counts, so that loading drops
# out), set against 1% of a 16.7 ms frame on one core of this machine, and the step's wall time.
set -euo pipefail
bin="${1:-build/bench/bench_hero}"
source "$(dirname "${BASH_SOURCE[0]}")/../callgrind.sh"
step=$(per_unit 100 400 "$bin" count)
climb=$(per_unit 100 400 "$bin" count climb)
swim=$(per_unit 100 400 "$bin" count swim)
ragdoll=$(per_unit 100 400 "$bin" count ragdoll)
# The machine's rate: instructions of the plain loop per round (callgrind), times rounds per second (native).
s1=$(instructions "$bin" spin 10000000)
s2=$(instructions "$bin" spin 30000000)
per_round=$(awk -v a="$s1" -v b="$s2" 'BEGIN { print (b - a) / 20000000 }')
secs=$("$bin" spin 1000000000 | sed -n 's/.* in \([0-9.]*\) s.*/\1/p')
ips=$(awk -v p="$per_round" -v s="$secs" 'BEGIN { printf "%.0f", p * 1e9 / s }')
budget=$(awk -v i="$ips" 'BEGIN { printf "%.0f", i * 0.0167 * 0.01 }')
echo "hero step: $step instructions"
beside_foot() { # what count
  echo "hero $1 step: $2 instructions"
  awk -v c="$2" -v s="$step" -v w="$1" 'BEGIN { printf "%s / on foot: %.2f\n", w, c / s }'
}
beside_foot climbing "$climb"
beside_foot swimming "$swim"
beside_foot ragdolling "$ragdoll"
echo "this core: $ips instructions per second ($per_round per loop round)"
echo "1% of a 16.7 ms frame: $budget instructions"
awk -v s="$step" -v b="$budget" 'BEGIN { printf "step / budget: %.2f\n", s / b }'
# The plain loop runs near the core's peak rate; the step's own wall time is the plainer comparison.
us=$("$bin" --benchmark_filter='BM_HeroStep/mode:0/' 2>/dev/null | awk '/BM_HeroStep/ { print $2 }')
echo "hero step wall time: $us us"
awk -v u="$us" 'BEGIN { printf "wall time / 167 us (1%% of 16.7 ms): %.3f\n", u / 167 }'
