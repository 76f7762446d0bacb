#!/usr/bin/env bash
# The benchmark table that `./vanteroth bench` prints: each figure with its budget and the ratio between them.
# Instruction counts come from callgrind on short runs (the same from run to run on a shared machine); a per
# frame or per step figure is the difference of two runs of different length, so that loading drops out.
#   bench/run.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
source "$root/bench/callgrind.sh"
export VT_QUIET_LOG=1
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Budgets, and why:
# - a steady yard frame: 0.4 M instructions leaves the thirteen levels' guards, civilians and HUD room inside
#   1% of a phone core's 16.7 ms frame; each extra hero may cost at most what the whole one-hero frame does,
#   so 5 heroes 2 M and 25 heroes 10 M (a crowded level).
# - start-up to the first menu frame 250 M: a quarter of a second on a slow phone core.
# - the menu-to-yard load 150 M: the same order as start-up, well under the half second a load may take
#   while the spinner turns.
# - peak resident memory in the yard 200 MB: a low-end phone leaves a game about that much.
# - draw calls 150 and triangles 150 k for the yard frame: what a low-end GLES 3 phone draws at 60 fps.
# - physics and navigation: at most 1.1 times the bare libraries doing the same work in their benchmark
#   scenes; the yard's physics step at most 1.5 times Bullet's own step inside it (its colliders are many
#   and small, so the engine's bookkeeping weighs more there).
# - dynamic_cast and the interface layout under 5% of the yard frame each.
yard_budget=400000
heroes5_budget=2000000
heroes25_budget=10000000
startup_budget=250000000
load_budget=150000000
rss_budget_mb=200
draws_budget=150
tris_budget=150000
ratio_budget=1.1
yard_physics_budget=1.5
share_budget=0.05
# - the arena with 20 guards and townsfolk chasing, patrolling and strolling: 2 M instructions for the whole
#   frame (AI, navigation, animation and physics), a third of what a phone core gives a frame at 60 fps;
#   the frame must grow linearly with the crowd, so the cost per agent with 500 may be at most 1.5 times
#   what it is with 20 (the crowd's neighbour searches grow a little with density).
arena20_budget=2000000
arena_growth_budget=1.5
# - the arena's navigation step (our agents' layer around DetourCrowd) at most 1.1 times DetourCrowd's own
#   update of the same agents inside it, as for the navigation bench scene.
# - 100 guards and townsfolk none of whom any camera sees: at most 0.8 of the frame where the camera sees
#   them, since out of view they skip posing their bones and handing them to the renderer.
arena_unseen_budget=0.8
# - the hero's physics step on foot: 0.1 M, a quarter of the yard frame's budget (a frame at 60 fps holds
#   at most one 0.02 s step); climbing, swimming and falling as a ragdoll each at most twice that step, so
#   that no way of moving makes the hero the frame's heaviest object.
hero_budget=100000
hero_mode_budget=2
# - each castle level (0 to 4) while its play bot plays it: 6 M instructions for the whole frame (logic,
#   physics, animation, navigation) of a level with its guards, civilians and HUD; with five times its guards
#   and civilians at most five times that, so that the frame grows no faster than the crowd; 150 draw calls
#   and 200 k triangles for the frame at the hero's start, what a low-end phone draws at 60 fps with a
#   castle's walls in view; the load from the level screen's Play button 300 M, inside the half second a load
#   may take; peak resident memory headless 150 MB, leaving a low-end phone's game room for the GPU's share.
level_budget=6000000
level_crowd_budget=$((level_budget * 5))
level_load_budget=300000000
level_rss_budget_mb=150
level_draws_budget=150
level_tris_budget=200000

# Runs every measurement in the background, at most one per core, each writing its figures to $work.
jobs_max="$(nproc)"
spawn() {
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do wait -n || true; done
  "$@" &
}
yard_run() { # heroes frames
  profile "$work/yard.$1.$2.cg" "$build/bench/bench_yard" frames "$1" "$2" > "$work/yard.$1.$2"
}
# A run that fails leaves "n/a" for its figure rather than the count of whatever it did before failing.
count() { # name bin args...
  local name="$1"
  shift
  instructions "$@" > "$work/$name" || echo n/a > "$work/$name"
}
# Whole cycles of the yard's play (120 frames), so that both runs do the same mix of running and fighting.
short=120
long=240
for h in 1 5 25; do
  spawn yard_run "$h" "$short"
  spawn yard_run "$h" "$long"
done
arena_run() { # agents frames [unseen]
  profile "$work/arena.$1.$2${3:+.$3}.cg" "$build/bench/bench_arena" frames "$@" > "$work/arena.$1.$2${3:+.$3}"
}
for a in 20 100 500; do
  spawn arena_run "$a" 30
  spawn arena_run "$a" 60
done
spawn arena_run 100 30 unseen
spawn arena_run 100 60 unseen
# The hero's step in each way of moving; a run whose hero ended up doing something else counts as n/a.
hero_run() { # name steps [mode]
  instructions "$build/bench/bench_hero" count ${3:+"$3"} "$2" > "$work/hero.$1.$2" || echo n/a > "$work/hero.$1.$2"
}
for m in foot climb swim ragdoll; do
  mode=$m
  [ "$m" = foot ] && mode=
  spawn hero_run "$m" 100 $mode
  spawn hero_run "$m" 400 $mode
done
# Each castle level: its play bot's script for two exact frame counts, alone and with five times the level's
# guards and civilians; the way a player loads it from the menu; its memory, draw calls and triangles.
levels="0 1 2 3 4"
level_short=240
level_long=480
level_script() { echo "$root/tests/scenarios/level$1_complete.json"; }
level_frames() { # level frames [crowd]
  count "level.$1.$2${3:+.$3}" "$build/bench/bench_level" frames "$(level_script "$1")" "$2" ${3:+"$3"}
}
level_stats() { "$build/bench/bench_level" stats "$(level_script "$1")" > "$work/level.$1.stats"; }
# What a player does: Play, the level screen, the level's button, Play again; then the loading screen. The
# load is the run that plays the level less the same run stopped on the level screen, so that the walk
# through the menu's screens (and what they read as they open) stays out of the level's figure.
menu_to_level() { # level
  local prefs='"prefs": {"unlockedLevel_ep": 4, "PriestIntroduced": 1}, "start": {"scene": "Start"}'
  local walk
  walk='{"until": "Scene.name", "equals": "MainMenu", "timeout": 5}, {"frames": 1},
  {"click": "MainMenu/MainScreen/Play"},
  {"click": "MainMenu/SelectionScreen/CharacterCenter/ChooseLevel"},
  {"click": "MainMenu/SelectionScreen/LevelCenter/Levels/Level'"$1"'"}'
  echo "{$prefs, \"steps\": [$walk]}" > "$work/menu_to_screen$1.json"
  cat > "$work/menu_to_level$1.json" << EOF
{$prefs, "steps": [$walk,
  {"click": "MainMenu/SelectionScreen/LevelCenter/PlayLevel"},
  {"until": "Scene.name", "equals": "Mec_CharSys_01", "timeout": 10}, {"frames": 1},
  {"expect": "Level$1(Clone).activeSelf", "equals": true}]}
EOF
}
for l in $levels; do
  for n in $level_short $level_long; do
    spawn level_frames "$l" "$n"
    spawn level_frames "$l" "$n" crowd
  done
  menu_to_level "$l"
  spawn count "level.$l.screen" "$build/vanteroth" sim "$work/menu_to_screen$l.json"
  spawn count "level.$l.load" "$build/vanteroth" sim "$work/menu_to_level$l.json"
  spawn level_stats "$l"
done
spawn count startup "$build/vanteroth" sim "$root/bench/game/startup.json"
spawn count load "$build/vanteroth" sim "$root/bench/game/menu_to_yard.json"
spawn count phys.engine.20 "$build/bench/bench_physics" engine 20
spawn count phys.engine.40 "$build/bench/bench_physics" engine 40
spawn count phys.bare.20 "$build/bench/bench_physics" bare 20
spawn count phys.bare.40 "$build/bench/bench_physics" bare 40
spawn count nav.engine.20 "$build/bench/bench_nav" engine 20
spawn count nav.engine.60 "$build/bench/bench_nav" engine 60
spawn count nav.bare.20 "$build/bench/bench_nav" bare 20
spawn count nav.bare.60 "$build/bench/bench_nav" bare 60
"$build/bench/bench_yard" stats > "$work/stats"
wait

# Instructions per unit between two runs: per SHORT_FILE LONG_FILE UNITS ("n/a" when either run failed).
per() {
  local a b
  a=$(cat "$work/$1")
  b=$(cat "$work/$2")
  case "$a$b" in *[!0-9]* | "") echo n/a ;; *) echo $(((b - a) / $3)) ;; esac
}
# The per-frame instructions inside a function in the yard with one hero.
in_yard() {
  local a b
  a=$(inclusive "$work/yard.1.$short.cg" "$1")
  b=$(inclusive "$work/yard.1.$long.cg" "$1")
  echo $(( (b - a) / (long - short) ))
}
arena20=$(per arena.20.30 arena.20.60 30)
arena100=$(per arena.100.30 arena.100.60 30)
arena500=$(per arena.500.30 arena.500.60 30)
arena100_unseen=$(per arena.100.30.unseen arena.100.60.unseen 30)
# The per-frame instructions inside a function in the arena with 500 agents.
in_arena() {
  local a b
  a=$(inclusive "$work/arena.500.30.cg" "$1")
  b=$(inclusive "$work/arena.500.60.cg" "$1")
  echo $(( (b - a) / 30 ))
}
arena_nav=$(in_arena "vt::NavMeshSystem::frameUpdate(")
arena_crowd=$(in_arena "dtCrowd::update(")
arena_growth=$(awk -v a="$arena20" -v b="$arena500" 'BEGIN { printf (a > 0 ? "%.2f" : "n/a"), (b / 500) / (a / 20) }')
# Instructions per hero step, or n/a when either run failed.
hero_step() {
  local a b
  a=$(cat "$work/hero.$1.100")
  b=$(cat "$work/hero.$1.400")
  if [ "$a" = n/a ] || [ "$b" = n/a ]; then echo n/a; else echo $(( (b - a) / 300 )); fi
}
hero_foot=$(hero_step foot)
stat() { sed -n "s/^$1 //p" "$work/stats"; }
stat() { sed -n "s/^$1 //p" "$work/${2:-stats}"; } # name [file]

yard=$(per yard.1.$short yard.1.$long $((long - short)))
heroes5=$(per yard.5.$short yard.5.$long $((long - short)))
heroes25=$(per yard.25.$short yard.25.$long $((long - short)))
startup=$(cat "$work/startup")
load=$(per startup load 1)
rss_mb=$(( $(stat peak_rss_kb) / 1024 ))
phys_engine=$(per phys.engine.20 phys.engine.40 20)
phys_bare=$(per phys.bare.20 phys.bare.40 20)
nav_engine=$(per nav.engine.20 nav.engine.60 40)
nav_bare=$(per nav.bare.20 nav.bare.60 40)
yard_step=$(in_yard "vt::PhysicsWorld::physicsStep(")
yard_bullet=$(in_yard "btDiscreteDynamicsWorld::stepSimulation(")
casts=$(in_yard "__dynamic_cast ")
layout=$(in_yard "vt::UiSystem::layout(")

# One row: name, figure, budget, unit. The ratio is figure / budget; "over" marks a figure above its budget.
row() {
  awk -v n="$1" -v v="$2" -v b="$3" -v u="$4" 'BEGIN {
    if (v == "" || v == "n/a") { printf "%-44s %14s %14s %8s\n", n, "n/a", b " " u, ""; exit }
    r = v / b
    printf "%-44s %14s %14s %8.2f%s\n", n, v " " u, b " " u, r, (r > 1 ? "  over" : "")
  }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf (b > 0 ? "%.2f" : "n/a"), a / b }'; }
share() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
M() { awk -v v="$1" 'BEGIN { if (v == "n/a") print v; else printf "%.3f", v / 1e6 }'; }

printf "%-44s %14s %14s %8s\n" "figure" "measured" "budget" "ratio"
row "yard frame, hero running and fighting" "$(M "$yard")" "$(M $yard_budget)" "M"
row "yard frame with 5 heroes" "$(M "$heroes5")" "$(M $heroes5_budget)" "M"
row "yard frame with 25 heroes" "$(M "$heroes25")" "$(M $heroes25_budget)" "M"
row "dynamic_cast share of the yard frame" "$(share "$casts" "$yard")" "$share_budget" ""
row "interface layout share of the yard frame" "$(share "$layout" "$yard")" "$share_budget" ""
row "arena frame, 20 guards and townsfolk" "$(M "$arena20")" "$(M $arena20_budget)" "M"
row "arena frame, 100 guards and townsfolk" "$(M "$arena100")" "$(M $((arena20_budget * 5)))" "M"
row "arena frame, 500 guards and townsfolk" "$(M "$arena500")" "$(M $((arena20_budget * 25)))" "M"
row "arena cost per agent, 500 / 20" "$arena_growth" "$arena_growth_budget" ""
row "arena navigation step / DetourCrowd's update" "$(ratio "$arena_nav" "$arena_crowd")" "$ratio_budget" ""
row "arena frame, 100 unseen / 100 in view" "$(ratio "$arena100_unseen" "$arena100")" "$arena_unseen_budget" ""
foot_m=n/a
[ "$hero_foot" != n/a ] && foot_m=$(M "$hero_foot")
row "hero step on foot" "$foot_m" "$(M $hero_budget)" "M"
for m in climb:climbing swim:swimming ragdoll:ragdolling; do
  n=$(hero_step "${m%%:*}")
  r=n/a
  [ "$n" != n/a ] && [ "$hero_foot" != n/a ] && r=$(ratio "$n" "$hero_foot")
  row "hero step ${m#*:} / on foot" "$r" "$hero_mode_budget" ""
done
row "start-up to the first menu frame (headless)" "$(M "$startup")" "$(M $startup_budget)" "M"
row "menu-to-yard load" "$(M "$load")" "$(M $load_budget)" "M"
row "peak resident memory in the yard (headless)" "$rss_mb" "$rss_budget_mb" "MB"
row "draw calls of the yard frame" "$(stat draw_calls)" "$draws_budget" ""
row "triangles of the yard frame" "$(stat triangles)" "$tris_budget" ""
row "yard physics step / Bullet's own step" "$(ratio "$yard_step" "$yard_bullet")" "$yard_physics_budget" ""
row "physics bench scene, engine / bare Bullet" "$(ratio "$phys_engine" "$phys_bare")" "$ratio_budget" ""
row "navigation bench scene, engine / bare Detour" "$(ratio "$nav_engine" "$nav_bare")" "$ratio_budget" ""
level_per() { per "level.$1.$level_short${2:-}" "level.$1.$level_long${2:-}" $((level_long - level_short)); }
for l in $levels; do
  rss_kb=$(stat peak_rss_kb "level.$l.stats")
  row "level $l frame, bot playing" "$(M "$(level_per "$l")")" "$(M $level_budget)" "M"
  row "level $l frame, 5x guards and civilians" "$(M "$(level_per "$l" .crowd)")" "$(M $level_crowd_budget)" \
    "M"
  row "level $l draw calls at the hero's start" "$(stat draw_calls "level.$l.stats")" "$level_draws_budget" ""
  row "level $l triangles at the hero's start" "$(stat triangles "level.$l.stats")" "$level_tris_budget" ""
  row "level $l load from the level screen's Play" "$(M "$(per "level.$l.screen" "level.$l.load" 1)")" \
    "$(M $level_load_budget)" "M"
  row "level $l peak resident memory (headless)" "${rss_kb:+$((rss_kb / 1024))}" "$level_rss_budget_mb" "MB"
done
echo "(instructions per frame or step from callgrind; M = million; the yard runs 120 frames more in the long run,"
echo " each level's bot 240 frames more of its script, from the 240th)"
