#!/usr/bin/env bash
# Makes the studio splash video assets/video/Lumora.mp4: the studio name fading in and out over a deep indigo
# field with a growing rule beneath it. Same bytes on every run (single-threaded, bit-exact encode).
# Needs Debian's ffmpeg and fonts-dejavu-core.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="${1:-$root/assets/video/Lumora.mp4}"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

for need in ffmpeg "$font"; do
    if ! command -v "$need" >/dev/null 2>&1 && [ ! -e "$need" ]; then
        echo "make_splash: missing $need (apt-get install -y ffmpeg fonts-dejavu-core)" >&2
        exit 1
    fi
done

# Timing, in seconds: the name fades in, holds, and fades out before the end.
length=3
fade_in=0.8
fade_out_at=2.2
width=640
height=360
# The field colour; the player's tests read it back from a corner pixel.
field=0x140c2c
gold=0xd8b45a

alpha="if(lt(t\\,${fade_in})\\,t/${fade_in}\\,if(gt(t\\,${fade_out_at})\\,(${length}-t)/(${length}-${fade_out_at})\\,1))"

# A gold rule under the name fades in and out with it.
graph="[1:v]format=yuva420p,fade=t=in:st=0.2:d=${fade_in}:alpha=1"
graph+=",fade=t=out:st=${fade_out_at}:d=0.8:alpha=1[rule];"
graph+="[0:v][rule]overlay=x=(W-w)/2:y=H/2+44:shortest=1"
graph+=",drawtext=fontfile=${font}:text=LUMORA:fontsize=76:fontcolor=0xf4e6c0"
graph+=":x=(w-text_w)/2:y=(h-text_h)/2-10:alpha=${alpha}"
graph+=",drawtext=fontfile=${font}:text=GAMES:fontsize=22:fontcolor=${gold}"
graph+=":x=(w-text_w)/2:y=h/2+62:alpha=${alpha}"
graph+=",format=yuv420p[out]"

mkdir -p "$(dirname "$out")"
ffmpeg -hide_banner -loglevel error -y \
    -f lavfi -i "color=c=${field}:s=${width}x${height}:r=25:d=${length}" \
    -f lavfi -i "color=c=${gold}:s=360x3:r=25:d=${length}" \
    -filter_complex "$graph" -map "[out]" \
    -c:v libx264 -preset medium -crf 30 -profile:v main -threads 1 \
    -x264-params "threads=1:lookahead-threads=1" \
    -fflags +bitexact -flags:v +bitexact -map_metadata -1 -movflags +faststart \
    -an "$out"

echo "make_splash: wrote $out ($(stat -c %s "$out") bytes)"
