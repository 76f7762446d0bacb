#!/usr/bin/env bash
# Pictures of the loading scene while it loads the training yard in the background, every other frame until the
# yard takes over, side by side in one PNG: the spinner should turn from picture to picture.
#   tools/loading/strip.sh OUT.png        (after ./vanteroth build)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="${1:?usage: tools/loading/strip.sh OUT.png}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# One picture per frame from the first frame of the loading scene; the yard has taken over by frame 12.
steps='{"set": "GameConstants.currentScene", "value": "TrainingYard"}, {"load": "Loading"}, {"frames": 1}'
for i in $(seq 1 12); do
  steps="$steps, {\"shot\": \"$work/f$i.png\", \"width\": 480, \"height\": 270}, {\"frames\": 1}"
done
echo "{\"start\": {\"scene\": \"MainMenu\"}, \"steps\": [$steps]}" >"$work/strip.json"
"$root/build/vanteroth" sim "$work/strip.json" >/dev/null

font="$root/assets/fonts/DejaVuSans.ttf"
pictures=()
for i in 1 3 5 7 9 11 12; do
  convert "$work/f$i.png" -gravity center -crop 200x150+0+10 +repage \
    -font "$font" -gravity south -fill white -pointsize 14 -annotate +0+4 "frame $i" "$work/c$i.png"
  pictures+=("$work/c$i.png")
done
convert "${pictures[@]}" +append "$out"
echo "$out"
