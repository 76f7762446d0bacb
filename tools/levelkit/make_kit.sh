#!/usr/bin/env bash
# Builds and runs the level-kit generator: the kit's meshes (assets/meshes/kit) and textures
# (assets/textures/kit). The output is the same on every run.
#
# Usage: tools/levelkit/make_kit.sh [ASSET_DIR]   (default: the project's assets folder)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="${1:-$here/../../assets}"
for tool in c++ pkg-config; do
    command -v "$tool" >/dev/null || { echo "make_kit: $tool is missing (apt-get install g++ pkg-config)" >&2; exit 1; }
done
pkg-config --exists stb || { echo "make_kit: stb is missing (apt-get install libstb-dev)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
read -r -a stb_flags <<<"$(pkg-config --cflags --libs stb)"
c++ -std=c++20 -O2 -Wall -Wextra -Werror -o "$work/make_kit" "$here/make_kit.cpp" "${stb_flags[@]}"
"$work/make_kit" "$out"
