#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (plus address and undefined-behaviour sanitizers) and runs
# each for a while: ./fuzz/run.sh [SECONDS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build-fuzz"
secs="${1:-60}"
mkdir -p "$out"
flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I"$root/src" -DVT_DEFAULT_ASSET_ROOT="\"$root/assets\"")
core=("$root"/src/platform/core/*.cpp)
clang++ "${flags[@]}" "${core[@]}" "$root/fuzz/scene_fuzz.cpp" -o "$out/scene_fuzz"
clang++ "${flags[@]}" "${core[@]}" "$root/src/platform/prefs/Prefs.cpp" "$root/fuzz/prefs_fuzz.cpp" -lsqlite3 \
  -o "$out/prefs_fuzz"
mkdir -p "$out/scene_corpus" "$out/prefs_corpus"
cp "$root"/assets/scenes/*.json "$out/scene_corpus/" 2>/dev/null || true
for t in scene prefs; do
  echo "== $t: $secs s"
  "$out/${t}_fuzz" -max_total_time="$secs" -max_len=4096 "$out/${t}_corpus" 2>&1 | tail -n 3
done
