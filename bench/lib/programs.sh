# The programs measured and their command lines, for bench/run.sh (sourced). Needs $GAME,
# $HOME_BENCH, $FLOOR, $LOVE_PEER (the bench's copy of the LÖVE peer), $GODOT_PEER and $OUT.
# The game runs as it is shipped, with every link recorded instead of opened and its own data
# folder; each program gets a null audio device that still takes its sound (SDL's dummy driver,
# OpenAL Soft's null backend, Godot's Dummy driver).

FIXED_DT=0.0166667  # the peers' fixed 1/60 s game step
export LANG=en_US.UTF-8 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy

data_dir() { mktemp -d "$OUT/data.XXXX"; }

# Each cmd_* sets CMD, the command line of one run.
# The game in the window with its own fresh data folder, then ARGS.
cmd_ours() { CMD=("$GAME" --size 540x960 --seed 5 --no-open-links --data-dir "$(data_dir)" "$@"); }
# The home screen uncapped (no vsync, no pacing) for N frames, each a 1/60 s step like the
# peers'; CONTENT another content folder. With TRACE, every frame's wall time goes to it.
cmd_ours_frames() {  # N [CONTENT] [TRACE]
  local extra=()
  [ -n "${2:-}" ] && extra+=(--content "$2")
  [ -n "${3:-}" ] && extra+=(--trace "$3" --profile)
  cmd_ours --no-vsync --fixed-dt "$FIXED_DT" --frames "$1" "${extra[@]}"
}
cmd_love() { CMD=(love "$LOVE_PEER" "$@"); }  # bench N [count=K] [warmup=W] [--paced] [--headless] | cold
cmd_godot() { CMD=(godot3-runner --path "$GODOT_PEER" --fixed-fps 60 --audio-driver Dummy "$@"); }  # bench N | cold
cmd_godot_logic() { CMD=(godot3-server --path "$GODOT_PEER" --fixed-fps 60 --audio-driver Dummy bench "$1"); }
cmd_floor() { CMD=("$FLOOR" "$@"); }  # frames N | cold

# The game's logic alone (headless, nothing drawn) in ms a frame, by its own clock after a
# 600-frame warm-up, with CONTENT as its content folder; the bubbles alive at its end go to BUBBLES.
ours_logic_ms() {  # LOG FRAMES CONTENT
  DISPLAY= SP_BENCH_CONTENT="$3" SP_BENCH_FRAMES="$2" "$HOME_BENCH" --benchmark_filter='^BM_HomeLogic/' >"$1" 2>&1
  awk '/^BM_HomeLogic/ {v = $2; u = $3; if (u == "us") v /= 1000; if (u == "ns") v /= 1e6; print v; exit}' "$1"
}
ours_logic_bubbles() {  # Google Benchmark writes 3700 as "3.7k"
  grep -oE 'bubbles=[0-9.]+[kM]?' "$1" | head -1 |
    awk -F= '{v = $2; m = 1; if (v ~ /k$/) m = 1e3; if (v ~ /M$/) m = 1e6; printf "%.0f\n", v * m}'
}

# The game's option for its battery saver, from its --help: "" when it has none.
saver_option() { "$GAME" --help 2>&1 | grep -iE 'battery|saver' | grep -oE -- '--[a-z][a-z-]*' | head -1; }
# saver_args on|off: sets SAVER_ARGS, the options that turn the saver on or off. An option given
# "on|off" takes the word; one named --no-... turns off a saver that is on by default; any other
# turns it on.
saver_args() {
  SAVER_ARGS=()
  if [ -z "$SAVER" ]; then
    return
  elif "$GAME" --help 2>&1 | grep -qE -- "$SAVER[ =]+on\|off"; then
    SAVER_ARGS=("$SAVER" "$1")
  elif [[ "$SAVER" == --no-* ]]; then
    [ "$1" = off ] && SAVER_ARGS=("$SAVER")
  else
    [ "$1" = on ] && SAVER_ARGS=("$SAVER")
  fi
}

# scaled_content K DIR: the built content copied into DIR with K bubble spawners on the home
# screen instead of one (the copies are the spawner's own object under other names).
scaled_content() {
  local k=$1 dir=$2 src
  src="$(dirname "$GAME")/content"
  rm -rf "$dir" && cp -r "$src" "$dir" || return 1
  python3 - "$src/scenes/Home.json" "$k" >"$dir/scenes/Home.json" <<'EOF'
import json, sys
scene = json.load(open(sys.argv[1]))
k = int(sys.argv[2])
spawners = [o for o in scene["objects"] if o.get("name") == "BubbleSpawner"]
if len(spawners) != 1:
    sys.exit("bench: the home scene has %d objects named BubbleSpawner, not one" % len(spawners))
at = scene["objects"].index(spawners[0]) + 1
copies = [dict(spawners[0], name="BubbleSpawner%d" % i) for i in range(2, k + 1)]
scene["objects"][at:at] = copies
json.dump(scene, sys.stdout)
EOF
}
