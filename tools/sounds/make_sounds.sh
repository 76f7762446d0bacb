#!/usr/bin/env bash
# Makes every sound of the game: effects synthesized with sox, voice lines spoken by espeak-ng, and the five
# music pieces sequenced from synthesized notes. Mono 22050 Hz; effects as short wave files, voices and music
# as Ogg Vorbis. sox runs in repeatable mode, so the same tools give the same files on every run.
#
# Usage: tools/sounds/make_sounds.sh [OUTPUT_DIR]   (default: assets/sounds next to this script's project)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="${1:-$here/../../assets/sounds}"
for tool in sox espeak-ng awk; do
    command -v "$tool" >/dev/null || { echo "make_sounds: $tool is missing (apt-get install sox espeak-ng)" >&2; exit 1; }
done

SR=22050
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out/effects" "$out/voices" "$out/music"

# sox with a fixed random seed, errors only.
sx() { sox -R -V1 "$@"; }
# Float intermediates at 44100 Hz (the plucked-string synth needs it), so that mixing many parts never clips
# before the final level is set; the finished files are resampled to SR.
F=(-r 44100 -c 1 -e floating-point -b 32)
calc() { awk "BEGIN { printf \"%.4f\", $* }"; }

# part FILE DURATION SYNTH-ARGS... : one synthesized sound into a float intermediate. Several waveforms make
# one channel each, which a "remix -" among the effects then sums into one.
part() {
    local file=$1 dur=$2 channels=0 a
    shift 2
    if [[ " $* " == *" remix "* ]]; then
        for a in "$@"; do [[ $a =~ ^(sine|square|triangle|sawtooth|pluck|whitenoise|pinknoise|brownnoise)$ ]] && channels=$((channels + 1)); done
    fi
    sx -r 44100 -c "$((channels > 0 ? channels : 1))" -n "${F[@]}" "$file" synth "$dur" "$@"
}

# mixdown OUT IN... : sums the parts at full level (sox would otherwise divide by their number).
mixdown() {
    local target=$1
    shift
    local args=()
    for f in "$@"; do args+=(-v 1 "$f"); done
    if (($# == 1)); then cp "$1" "$target"; else sx -m "${args[@]}" "${F[@]}" "$target"; fi
}

# finish IN OUT PEAK_DB : normalised to the peak, 16-bit wave or Ogg Vorbis by the name.
finish() {
    local in=$1 target=$2 peak=$3
    if [[ $target == *.ogg ]]; then
        sx "$in" -r "$SR" -c 1 -C 3 "$target" gain -n "$peak"
    else
        sx "$in" -r "$SR" -c 1 -b 16 -e signed-integer "$target" gain -n "$peak"
    fi
}

# ---------------------------------------------------------------------------------------------------------
# Effects

effect() { # NAME PEAK_DB PART-FILES...
    local name=$1 peak=$2
    shift 2
    mixdown "$work/$name.mix.wav" "$@"
    finish "$work/$name.mix.wav" "$out/effects/$name.wav" "$peak"
}

# A short bright tick for interface buttons.
part "$work/c1.wav" 0.035 square 1400 lowpass 5000 fade q 0.001 0.035 0.03
part "$work/c2.wav" 0.035 sine 2600 fade q 0.001 0.035 0.033 gain -6
effect button_click -4 "$work/c1.wav" "$work/c2.wav"

# A heavy gate: creaking wood over a low thud and a latch.
part "$work/d1.wav" 1.3 sawtooth 70-115 lowpass 900 tremolo 11 70 fade h 0.15 1.3 0.45 gain -6
part "$work/d2.wav" 0.5 sine 62-38 fade l 0 0.5 0.48
part "$work/d3.wav" 0.06 brownnoise lowpass 1800 fade q 0.001 0.06 0.05 pad 1.05
effect closed_door -2 "$work/d1.wav" "$work/d2.wav" "$work/d3.wav"

# Blades: a bright hit and a ringing tail of inharmonic partials; the two hits differ in pitch and length.
clang() { # NAME BASE_HZ LENGTH
    local name=$1 f=$2 len=$3
    part "$work/$name.a.wav" "$len" sine "$f" sine "$(calc "$f*1.51")" sine "$(calc "$f*2.37")" \
        sine "$(calc "$f*3.3")" remix - fade l 0 "$len" "$(calc "$len-0.01")"
    part "$work/$name.b.wav" 0.03 whitenoise highpass 2500 fade q 0.001 0.03 0.028 gain -3
    effect "$name" -2 "$work/$name.a.wav" "$work/$name.b.wav"
}
clang sword_hit_01 1250 0.65
clang sword_hit_02 980 0.8

# Body blows: a falling thump with a short noise burst; the kick is lower and has a swish before it.
part "$work/p1.wav" 0.18 sine 140-45 fade l 0 0.18 0.17
part "$work/p2.wav" 0.05 brownnoise lowpass 1200 fade q 0.001 0.05 0.045
effect punch -1 "$work/p1.wav" "$work/p2.wav"
part "$work/k0.wav" 0.14 pinknoise bandpass 1800 1.2q fade h 0.07 0.14 0.07 gain -8
part "$work/k1.wav" 0.28 sine 110-35 fade l 0 0.28 0.27 pad 0.12
part "$work/k2.wav" 0.07 brownnoise lowpass 900 fade q 0.001 0.07 0.06 pad 0.12
effect kick -1 "$work/k0.wav" "$work/k1.wav" "$work/k2.wav"

# Drawing another weapon: a short scrape and a click.
part "$work/s1.wav" 0.22 whitenoise highpass 3000 lowpass 7000 fade h 0.05 0.22 0.15 gain -6
part "$work/s2.wav" 0.03 square 900 lowpass 3000 fade q 0.001 0.03 0.028 pad 0.2
effect switch_weapon -3 "$work/s1.wav" "$work/s2.wav"

# A thrown star: an airy whoosh with a faint whistle.
part "$work/t1.wav" 0.38 pinknoise bandpass 2600 1.5q fade h 0.18 0.38 0.2
part "$work/t2.wav" 0.38 sine 2100-1200 fade h 0.18 0.38 0.2 gain -22
effect surriken_throw -3 "$work/t1.wav" "$work/t2.wav"

# The bow: a low twang of the string and the arrow's whoosh.
part "$work/b1.wav" 0.6 pluck %-26 lowpass 2000 fade l 0 0.6 0.55
part "$work/b2.wav" 0.3 pinknoise bandpass 1500 1q fade h 0.1 0.3 0.2 gain -6
effect arrow_release -2 "$work/b1.wav" "$work/b2.wav"

# An arrow striking: a wooden thunk.
part "$work/h1.wav" 0.22 sine 220-70 fade l 0 0.22 0.2
part "$work/h2.wav" 0.25 pluck %-12 lowpass 1500 fade l 0 0.25 0.24 gain -4
part "$work/h3.wav" 0.02 whitenoise lowpass 4000 fade q 0.001 0.02 0.018 gain -6
effect arrow_hit -1 "$work/h1.wav" "$work/h2.wav" "$work/h3.wav"

# A jump: cloth and air rising in pitch.
part "$work/j1.wav" 0.26 pinknoise bandpass 900 1.2q fade h 0.06 0.26 0.18
part "$work/j2.wav" 0.26 sine 180-420 fade h 0.03 0.26 0.2 gain -14
effect jump -3 "$work/j1.wav" "$work/j2.wav"

# A guard's block: a short, high clank and a dull knock.
part "$work/f1.wav" 0.3 sine 2200 sine 3350 sine 5100 remix - fade l 0 0.3 0.29
part "$work/f2.wav" 0.1 sine 160-90 fade l 0 0.1 0.09
effect defend -2 "$work/f1.wav" "$work/f2.wav"

# Choosing a weapon: a rising metallic ring.
part "$work/w1.wav" 0.5 sine 2800-4200 sine 4200-6300 remix - fade l 0.01 0.5 0.45
part "$work/w2.wav" 0.12 whitenoise highpass 5000 fade h 0.02 0.12 0.1 gain -10
effect weapon_selection -3 "$work/w1.wav" "$work/w2.wav"

# Picking up the goal: a quick rising chime.
chime=()
i=0
for note in 3 7 10 15; do
    part "$work/i$i.wav" 0.45 pluck "%$note" fade l 0 0.45 0.4 pad "$(calc "$i*0.07")"
    chime+=("$work/i$i.wav")
    i=$((i + 1))
done
effect item_pick -2 "${chime[@]}"

# One typewriter key.
part "$work/y1.wav" 0.045 whitenoise highpass 2000 lowpass 6000 fade q 0.001 0.045 0.04
part "$work/y2.wav" 0.02 square 600 lowpass 2500 fade q 0.001 0.02 0.018 gain -6
effect letter_typing -4 "$work/y1.wav" "$work/y2.wav"

# Footsteps: one loop of two soft steps that repeats seamlessly (silence at both ends of the loop).
part "$work/fs1.wav" 0.09 brownnoise lowpass 700 fade q 0.003 0.09 0.08
part "$work/fs2.wav" 0.09 brownnoise lowpass 600 fade q 0.003 0.09 0.08 pad 0.3
part "$work/fs3.wav" 0.6 sine 1 gain -200
effect footsteps -6 "$work/fs1.wav" "$work/fs2.wav" "$work/fs3.wav"

# ---------------------------------------------------------------------------------------------------------
# Voices

# speak NAME VOICE PITCH SPEED TEXT [SOX EFFECTS...]
speak() {
    local name=$1 voice=$2 pitch=$3 speed=$4 text=$5
    shift 5
    espeak-ng -v "$voice" -p "$pitch" -s "$speed" -w "$work/$name.raw.wav" "$text"
    # Speech starts at once and ends without the synthesizer's trailing silence.
    sx "$work/$name.raw.wav" "${F[@]}" "$work/$name.cut.wav" silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse
    sx "$work/$name.cut.wav" "${F[@]}" "$work/$name.mix.wav" highpass 120 "$@" fade q 0.005 0 0.03
    finish "$work/$name.mix.wav" "$out/voices/$name.ogg" -1
}

speak got_hit_01 en+m3 35 260 "Ugh!"
speak got_hit_02 en+m1 30 280 "Agh!" overdrive 4
speak got_hit_03 en+m7 40 280 "Oof!"
speak death_01 en+m3 25 90 "Aaaargh!" tremolo 7 30
speak death_02 en+m2 20 110 "Nooooo!" tremolo 5 25
speak help_me_01 en+f3 70 170 "Help! Somebody, help us!"
speak help_me_02 en+m4 55 165 "Please, get us out of here!"
speak terrified_01 en+f4 90 210 "Aaah! Run! Run!"
speak terrified_02 en+m2 60 200 "No! Get away from me!"
speak player_alert_01 en+m3 30 175 "There he is!"
speak player_alert_02 en+m1 25 170 "Intruder! Over here!"
speak player_alert_03 en+m6 35 170 "Stop right there!"
speak fight_expression_01 en+m3 45 260 "Hyah!"
speak fight_expression_02 en+m1 40 220 "Take this!"

# ---------------------------------------------------------------------------------------------------------
# Music. Its peaks stay well below those of the effects and voices, which sound over it without clipping.
# A piece is a list of notes "START DURATION SYNTH-ARGS..."; a looping piece is rendered twice over and
# its second pass kept, so that the tails of its last notes sound again at its start and the loop has no seam.

# music NAME LENGTH LOOP(0/1) PEAK_DB < note lines
music() {
    local name=$1 len=$2 loop=$3 peak=$4
    local parts=() n=0 start dur rest passes=1
    ((loop)) && passes=2
    while read -r start dur rest; do
        [[ -z $start || $start == \#* ]] && continue
        for ((p = 0; p < passes; p++)); do
            local file="$work/$name.$n.wav"
            # shellcheck disable=SC2086 # the synth arguments are meant to split
            part "$file" "$dur" $rest pad "$(calc "$start+$p*$len")"
            parts+=("$file")
            n=$((n + 1))
        done
    done
    # A silent part sets the full length, so that the piece ends where it should even on a rest.
    part "$work/$name.len.wav" "$(calc "$len*$passes")" sine 1 gain -200
    parts+=("$work/$name.len.wav")
    mixdown "$work/$name.all.wav" "${parts[@]}"
    if ((loop)); then
        sx "$work/$name.all.wav" "${F[@]}" "$work/$name.mix.wav" trim "$len" "$len"
    else
        sx "$work/$name.all.wav" "${F[@]}" "$work/$name.mix.wav" trim 0 "$len"
    fi
    finish "$work/$name.mix.wav" "$out/music/$name.ogg" "$peak"
}

# pluck/pad/drum note lines; pitches in semitones from A4.
pl() { echo "$1 ${3:-1.2} pluck %$2 lowpass 3500 fade l 0 ${3:-1.2} $(calc "${3:-1.2}-0.05") gain ${4:-0}"; }
padn() { echo "$1 $3 sine %$2 sine %$(($2 + 7)) remix - fade h $(calc "$3*0.4") $3 $(calc "$3*0.5") gain ${4:--8}"; }
taiko() { echo "$1 0.4 sine 115-42 fade l 0 0.4 0.38 gain ${2:-0}"; }
shime() { echo "$1 0.09 sine 520-260 fade l 0 0.09 0.085 gain ${2:--8}"; }
bass() { echo "$1 $3 sawtooth %$2 lowpass 500 fade h 0.01 $3 $(calc "$3*0.6") gain ${4:--4}"; }

# Menu: a calm pentatonic line of plucked strings over slow swells, 16 s.
{
    for b in 0 2 4 6 8 10 12 14; do padn "$b" -19 4 -10; done
    e=0.25
    # bar by bar, eighths: (eighth pitch) pairs
    melody=(0 5 2 0 4 3 6 0 7 -2
        8 -7 10 -4 12 -2 14 0
        16 5 18 8 20 10 22 8 23 5
        24 3 26 0 28 -2 30 0
        32 5 34 0 36 3 38 0 39 -2
        40 -4 42 -2 44 -7 46 -4
        48 0 50 3 52 5 54 8
        56 5 58 3 60 0 62 -2)
    for ((k = 0; k < ${#melody[@]}; k += 2)); do pl "$(calc "${melody[k]}*$e")" "${melody[k + 1]}" 1.4 -2; done
    for b in 0 4 8 12; do pl "$b" -19 2.5 -6; done
} | music menu_music 16 1 -8

# Game play: driving drums, a bass ostinato and a sparse lead, 150 beats a minute, 12.8 s.
{
    e=0.2
    for bar in 0 1 2 3 4 5 6 7; do
        o=$(calc "$bar*1.6")
        for k in 0 3 4 6; do taiko "$(calc "$o+$k*$e")"; done
        for k in 2 5 7; do shime "$(calc "$o+$k*$e")"; done
        root=-31
        ((bar >= 4 && bar < 6)) && root=-33
        ((bar >= 6)) && root=-28
        for k in 0 1 3 4 6; do bass "$(calc "$o+$k*$e")" "$root" 0.18; done
        bass "$(calc "$o+7*$e")" $((root + 3)) 0.18
    done
    lead=(16 5 18 3 19 0 22 -2 24 0 26 3 28 5
        48 8 50 5 51 3 54 0 56 -2 58 0)
    for ((k = 0; k < ${#lead[@]}; k += 2)); do
        echo "$(calc "${lead[k]}*$e") 0.35 square %${lead[k + 1]} lowpass 1800 fade h 0.02 0.35 0.2 gain -14"
    done
} | music gameplay_music 12.8 1 -8

# Level failed: a slow falling line over a fading low drone, 4.5 s, ending in silence.
{
    pl 0 0 1.6 -2
    pl 0.6 -2 1.6 -2
    pl 1.2 -4 1.6 -2
    pl 1.8 -7 2.6 -1
    echo "0 4.4 sine %-31 sine %-24 remix - fade h 0.3 4.4 2.5 gain -6"
} | music level_fail_music 4.5 0 -8

# Level won: a rising major arpeggio into a held bright chord, 4 s, ending in silence.
{
    pl 0 -7 1.2 -2
    pl 0.15 -3 1.2 -2
    pl 0.3 0 1.2 -2
    pl 0.45 5 1.5 -1
    for n in -7 -3 0 5; do
        echo "0.6 3.3 sawtooth %$n lowpass 2200 fade h 0.05 3.3 2 gain -12"
    done
    pl 0.6 9 2.5 -4
} | music level_success_music 4 0 -8

# In-level menus: soft chord swells and a slow, high pluck, 8 s.
{
    chords=(-7 -11 -9 -12)
    for c in 0 1 2 3; do padn "$(calc "$c*2")" "${chords[c]}" 3 -8; done
    for k in 0 1 2 3 4 5 6 7; do
        notes=(5 8 3 5 0 3 -2 0)
        pl "$k" "${notes[k]}" 1.5 -8
    done
} | music dialog_switch_music 8 1 -9

echo "make_sounds: wrote $(find "$out" -type f | wc -l) files to $out"
