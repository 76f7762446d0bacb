#!/usr/bin/env bash
# Instructions (callgrind) of a headless run from process start to the first main menu frame, and its budget.
set -euo pipefail
here="$(dirname "${BASH_SOURCE[0]}")"
bin="${1:-build/vanteroth}"
source "$here/../callgrind.sh"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
n=$(instructions "$bin" sim "$here/first_menu_frame.json" --data-dir "$data")
echo "start-up to the first menu frame (headless): $n instructions (budget 250000000)"
awk -v n="$n" 'BEGIN { printf "ratio to budget: %.2f\n", n / 250000000 }'
