#!/usr/bin/env bash
# Builds and runs the HUD icon generator: the action buttons' icons in assets/textures/hud. The output is
# the same on every run.
#
# Usage: tools/hudicons/make_icons.sh [ASSET_DIR]   (default: the project's assets folder)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="${1:-$here/../../assets}"
for tool in c++ pkg-config; do
    command -v "$tool" >/dev/null || { echo "make_icons: $tool is missing (apt-get install g++ pkg-config)" >&2; exit 1; }
done
pkg-config --exists stb || { echo "make_icons: stb is missing (apt-get install libstb-dev)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
read -r -a stb_flags <<<"$(pkg-config --cflags --libs stb)"
c++ -std=c++20 -O2 -Wall -Wextra -Werror -o "$work/make_icons" "$here/make_icons.cpp" "${stb_flags[@]}"
"$work/make_icons" "$out"
