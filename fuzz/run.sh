#!/usr/bin/env bash
# The fuzz targets (libFuzzer with address and undefined-behaviour sanitizers, built by clang in their own
# tree):
#   fuzz/run.sh [SECONDS] [TARGET...]   builds them, runs each for SECONDS (default 600) side by side from its
#                                       seeds, and prints a table of runs, coverage and crashes
#   fuzz/run.sh --smoke TARGET          a few seconds of one built target, as the test suite runs it
# Findings are kept in $VT_FUZZ_TREE/artifacts/TARGET, the grown corpus in $VT_FUZZ_TREE/corpus/TARGET.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
tree="${VT_FUZZ_TREE:-$root/build/fuzz-build}"
all=(scene prefs bindings navbake clip controller mesh sound scenario consent notifications)

# Seed folders of each target: committed seeds and the game's own files of that kind.
seeds() {
  case "$1" in
    scene) echo "$root/fuzz/corpus/scene $root/assets/scenes $root/assets/templates" ;;
    navbake) echo "$root/assets/nav" ;;
    clip) echo "$root/assets/anim/clips" ;;
    controller) echo "$root/assets/anim/hero" ;;
    mesh) echo "$root/assets/meshes $root/assets/anim/characters" ;;
    sound) echo "$root/fuzz/corpus/sound $root/assets/sounds" ;;
    scenario) echo "$root/fuzz/corpus/scenario $root/tests/scenarios" ;;
    *) echo "$root/fuzz/corpus/$1" ;;
  esac
}
maxlen() {
  case "$1" in
    mesh) echo 131072 ;;
    bindings | scenario | clip | controller) echo 8192 ;;
    *) echo 65536 ;;
  esac
}

if [ "${1:-}" = "--smoke" ]; then
  t="$2"
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  # shellcheck disable=SC2046
  "$tree/fuzz/${t}_fuzz" -max_total_time=3 -timeout=20 -rss_limit_mb=2048 -max_len="$(maxlen "$t")" \
    -artifact_prefix="$work/" -print_final_stats=1 "$work" $(seeds "$t") 2>&1 | grep -E "^#[0-9]+.*(DONE|INITED)|ERROR|SUMMARY|stat::number_of_executed_units"
  exit "${PIPESTATUS[0]}"
fi

secs="${1:-600}"
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")
cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DVT_FUZZ=ON \
  -DBUILD_TESTING=OFF -DVT_WERROR=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$tree" --target fuzzers
mkdir -p "$tree/logs"
for t in "${targets[@]}"; do
  mkdir -p "$tree/corpus/$t" "$tree/artifacts/$t"
  # Fork mode keeps going after a crash, a time-out or running out of memory, and counts each.
  # shellcheck disable=SC2046
  "$tree/fuzz/${t}_fuzz" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 -timeout=30 \
    -rss_limit_mb=2560 -max_len="$(maxlen "$t")" -max_total_time="$secs" -artifact_prefix="$tree/artifacts/$t/" \
    "$tree/corpus/$t" $(seeds "$t") > "$tree/logs/$t.log" 2>&1 &
done
wait
printf '%-11s %12s %9s %8s   (%s s each)\n' target runs coverage crashes "$secs"
for t in "${targets[@]}"; do
  # The last progress line: "#RUNS: cov: N ft: N corp: N exec/s N oom/timeout/crash: A/B/C time: ..."
  line="$(grep -E '^#[0-9]+: cov:' "$tree/logs/$t.log" | tail -n 1 || true)"
  runs="$(sed -E 's/^#([0-9]+):.*/\1/' <<< "$line")"
  cov="$(sed -E 's/.* cov: ([0-9]+).*/\1/' <<< "$line")"
  bad="$(sed -E 's#.*oom/timeout/crash: ([0-9]+/[0-9]+/[0-9]+).*#\1#' <<< "$line")"
  printf '%-11s %12s %9s %8s\n' "$t" "${runs:-?}" "${cov:-?}" "${bad:-?}"
done
echo "(crashes: out of memory / time-outs / crashes; inputs in $tree/artifacts)"
