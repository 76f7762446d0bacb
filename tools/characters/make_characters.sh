#!/usr/bin/env bash
# Builds the character generator and writes the figures, the skeleton template and the clips into assets/anim.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
c++ -std=c++20 -O2 -Wall -Wextra -Werror -o "$work/make_characters" "$root/tools/characters/make_characters.cpp"
"$work/make_characters" "$root/assets/anim"
