#!/usr/bin/env bash
# Makes the pictures of the main menu with ImageMagick: the chosen and empty stars of the rating dialog, the
# level numbers of the level screen and the two banners of the selection screen's top bar (as wide as the
# bar, which leaves the coin label its corner). The font is the game's own, so the same tools give the same
# files on every run.
#
# usage: tools/menu/make_menu_sprites.sh [OUTPUT_DIR]   (default assets/textures/menu)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$root/assets/textures/menu}
font=$root/assets/fonts/DejaVuSans.ttf
mkdir -p "$out"
strip=(-strip -define png:exclude-chunks=date,time)

star='64,6 79,46 122,46 87,72 100,114 64,89 28,114 41,72 6,46 49,46'
convert -size 128x120 xc:none -fill '#f2c14e' -stroke '#8a5a12' -strokewidth 4 -draw "polygon $star" \
    "${strip[@]}" "$out/starOn.png"
convert -size 128x120 xc:none -fill '#3a3f52' -stroke '#7c8294' -strokewidth 4 -draw "polygon $star" \
    "${strip[@]}" "$out/starOff.png"

for i in $(seq 0 9); do
    convert -size 160x160 xc:none -fill '#2a1f3d' -stroke '#c9a34a' -strokewidth 6 \
        -draw 'circle 80,80 80,8' -stroke none -fill '#f1e6c8' -font "$font" -pointsize 84 -gravity center \
        -annotate +0+4 "$((i + 1))" "${strip[@]}" "$out/level$i.png"
done

banner() {
    convert -size 980x96 gradient:'#3b1d1a'-'#1b1430' -fill '#c9a34a' -draw 'rectangle 0,88 980,96' \
        -fill '#f1e6c8' -font "$font" -pointsize 48 -gravity center -annotate +0+0 "$2" "${strip[@]}" "$out/$1.png"
}
banner topBarNinja "CHOOSE YOUR NINJA"
banner topBarLevel "CHOOSE YOUR MISSION"
echo "menu pictures in $out"
