#!/usr/bin/env bash
# Builds the character generator and writes the figures, props, cloth textures, clips and character
# templates. The output is the same on every run.
#
# Usage: tools/characters/make_characters.sh [ANIM_DIR]   (default: the project's assets/anim folder)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="${1:-$here/../../assets/anim}"
for tool in c++ pkg-config; do
    command -v "$tool" >/dev/null || { echo "make_characters: $tool is missing (apt-get install g++ pkg-config)" >&2; exit 1; }
done
pkg-config --exists stb || { echo "make_characters: stb is missing (apt-get install libstb-dev)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The library header is a system header: its own warnings are not ours to fix.
read -r -a stb_flags <<<"$(pkg-config --cflags stb | sed 's/-I/-isystem /g')"
c++ -std=c++20 -O1 -Wall -Wextra -Werror "${stb_flags[@]}" -o "$work/make_characters" \
    "$here/make_characters.cpp" "$here/Kit.cpp" "$here/Figures.cpp" "$here/Clips.cpp"
"$work/make_characters" "$out"
