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
clang++ "${flags[@]}" -I/usr/include/SDL2 "${core[@]}" "$root/src/platform/input/KeyBindings.cpp" \
  "$root/fuzz/bindings_fuzz.cpp" -lSDL2 -o "$out/bindings_fuzz"
clang++ "${flags[@]}" "${core[@]}" "$root"/src/platform/nav/NavMesh.cpp "$root/fuzz/navbake_fuzz.cpp" \
  -lDetour -lDebugUtils -lRecast -o "$out/navbake_fuzz"
mkdir -p "$out/scene_corpus" "$out/prefs_corpus" "$out/bindings_corpus" "$out/navbake_corpus"
cp "$root"/assets/scenes/*.json "$out/scene_corpus/" 2>/dev/null || true
cp "$root"/assets/nav/*.navmesh "$out/navbake_corpus/" 2>/dev/null || true
echo '{"buttons": {"Jump": ["Space"]}, "axes": {"Horizontal": {"negative": ["a"], "positive": ["d"]}}}' \
  > "$out/bindings_corpus/seed.json"
for t in scene prefs bindings navbake; do
  echo "== $t: $secs s"
  "$out/${t}_fuzz" -max_total_time="$secs" -max_len=4096 "$out/${t}_corpus" 2>&1 | tail -n 3
done
