#!/usr/bin/env bash
# Pictures of the hero climbing in the yard's climbing course, side by side in one PNG per climb, to check
# that the clips read as climbing: up the climbing wall to its top and the pull-up onto it, and a shimmy
# along the block's overhang ledge and round its corner (the follow view stays put, so the hero on the ledge
# beyond is out of sight).
#   tools/characters/climb_strip.sh OUT_DIR        (after ./vanteroth build; writes wall.png and corner.png)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="${1:?usage: tools/characters/climb_strip.sh OUT_DIR}"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
font="$root/assets/fonts/DejaVuSans.ttf"

# strip NAME START_X START_Z "STEP..." "LABEL..." : the steps run from the hero standing at the start, each
# label names the picture taken after its step.
strip() {
  local name="$1" x="$2" z="$3" acts="$4" labels="$5"
  local steps='{"wait": 0.5}, {"set": "Ninja.position", "value": ['"$x"', 0, '"$z"']}, {"wait": 0.5}'
  local i=0
  IFS='|' read -r -a list <<<"$acts"
  for act in "${list[@]}"; do
    steps="$steps, $act, {\"shot\": \"$work/$name$i.png\", \"width\": 480, \"height\": 360}"
    i=$((i + 1))
  done
  echo "{\"start\": {\"scene\": \"HeroYard\"}, \"steps\": [$steps]}" >"$work/$name.json"
  "$root/build/vanteroth" sim "$work/$name.json" >/dev/null
  IFS='|' read -r -a names <<<"$labels"
  local pictures=()
  for j in $(seq 0 $((i - 1))); do
    convert "$work/$name$j.png" -font "$font" -gravity south -fill white -undercolor '#00000080' \
      -pointsize 16 -annotate +0+6 "${names[$j]}" "$work/l$name$j.png"
    pictures+=("$work/l$name$j.png")
  done
  convert "${pictures[@]}" +append "$out/$name.png"
  echo "$out/$name.png"
}

grab='{"axis": "Vertical", "value": 1}, {"frames": 2}, {"press": "Climb"}'
strip wall -16 -9.6 \
  "$grab, {\"wait\": 0.6}|{\"wait\": 1.2}|{\"wait\": 1.2}|{\"axis\": \"Vertical\", \"value\": 0}, {\"wait\": 1.0}|{\"press\": \"Climb\"}, {\"wait\": 0.3}|{\"wait\": 0.4}|{\"wait\": 1.0}" \
  "grab the boards|climb|climb|at the top|pull up|pull up|on top"
strip corner -14 -16.6 \
  "{\"wait\": 0.1}|$grab, {\"axis\": \"Vertical\", \"value\": 0}, {\"wait\": 0.3}|{\"wait\": 1.5}|{\"axis\": \"Horizontal\", \"value\": 1}, {\"wait\": 1.0}|{\"wait\": 1.5}|{\"until\": \"Ninja/HeroCtrl.climbState\", \"equals\": \"Corner\", \"timeout\": 4}, {\"wait\": 0.25}" \
  "at the ledge|reach up|hang, legs free|shimmy right|shimmy right|round the corner"
