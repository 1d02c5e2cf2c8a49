# One round of each group of rows, for bench/run.sh (sourced): every program of a group runs
# back to back in the same round, the order reversed every other round so that neither always
# goes first. Samples go to $SAMPLES (samples.sh); logs to $OUT/logs.

log_of() { echo "$OUT/logs/$1.$2.r$3.log"; }  # GROUP PROGRAM ROUND

# in_order ROUND NAME...: the names, reversed in even rounds.
in_order() {
  local r=$1; shift
  if (("$r" % 2)); then printf '%s\n' "$@"; else printf '%s\n' "$@" | tac; fi
}

ms_a_frame() { awk -v a="$1" -v b="$2" -v n="$3" 'BEGIN {if (a == "NA" || b == "NA") print "NA"; else printf "%.4f\n", (b - a) * 1000 / n}'; }

# A long run (WARMUP + HOME_FRAMES frames) and a short one (WARMUP frames) of the home screen's
# window, uncapped: CPU a frame from their difference, the peak memory of the long one. Wall a
# frame: ours and LÖVE by the frame-start clock over the timed frames (ours from its trace, LÖVE
# from its own), Godot and the floor from the difference of the two runs' wall times.
home_one() {  # PROGRAM ROUND
  local p=$1 r=$2 n=$((WARMUP + HOME_FRAMES)) log load wl cl ml ws cs ms wall
  log=$(log_of home "$p" "$r") load=$(load1)
  case $p in
    ours) cmd_ours_frames "$n" "" "$log.trace" ;;
    love) cmd_love bench "$n" warmup="$WARMUP" ;;
    godot) cmd_godot bench "$n" ;;
    floor) cmd_floor frames "$n" ;;
  esac
  read -r wl cl ml < <(run_timed "$log" "${CMD[@]}")
  case $p in
    ours) cmd_ours_frames "$WARMUP" "" "$log.short.trace" ;;  # traced like the long run
    love) cmd_love bench "$WARMUP" ;;
    godot) cmd_godot bench "$WARMUP" ;;
    floor) cmd_floor frames "$WARMUP" ;;
  esac
  read -r ws cs ms < <(run_timed "$log.short" "${CMD[@]}")
  case $p in
    ours) read -r wall _ < <(trace_frame_ms "$log.trace" "$WARMUP") ;;
    love) wall=$(peer_ms "$log") ;;
    *) wall=$(ms_a_frame "$ws" "$wl" "$HOME_FRAMES") ;;
  esac
  record home.wall "$p" "$r" "$wall" "$load"
  record home.wall.outside "$p" "$r" "$(ms_a_frame "$ws" "$wl" "$HOME_FRAMES")" "$load"
  record home.cpu "$p" "$r" "$(ms_a_frame "$cs" "$cl" "$HOME_FRAMES")" "$load"
  record home.rss "$p" "$r" "$ml" "$load"
  rm -f "$log.trace" "$log.short.trace"
}

# Ours with the raster threads the game takes by itself (LP_NUM_THREADS unset), for the context.
home_own_threads() {  # ROUND
  local log load wall
  log=$(log_of home ours-own-threads "$1") load=$(load1)
  cmd_ours_frames $((WARMUP + HOME_FRAMES)) "" "$log.trace"
  read -r _ _ _ < <(run_timed "$log" env -u LP_NUM_THREADS "${CMD[@]}")
  read -r wall _ < <(trace_frame_ms "$log.trace" "$WARMUP")
  record home.wall.own-threads ours "$1" "$wall" "$load"
  rm -f "$log.trace"
}

home_round() {
  local p programs=(ours love floor own-threads)
  [ "$have_godot" = 1 ] && programs+=(godot)
  for p in $(in_order "$1" "${programs[@]}"); do
    if [ "$p" = own-threads ]; then home_own_threads "$1"; else home_one "$p" "$1"; fi
  done
}

# The 60 Hz window, as the game runs it (no --no-vsync): CPU over CPU_SECONDS after SETTLE, beside
# LÖVE's peer paced to 60 Hz the same way. The battery saver row (when the game has one) leaves
# the home screen idle past the saver's 10 s; the spa row starts in the spa and leaves it alone.
paced_one() {  # WHAT ROUND
  local w=$1 r=$2 log load settle=$SETTLE row=hz60 p=ours
  log=$(log_of paced "$w" "$r") load=$(load1)
  case $w in
    love) cmd_love bench 100000000 --paced; p=love ;;
    # The plain row runs without the saver: a saver on by default is turned off for it.
    ours) saver_args off; cmd_ours "${SAVER_ARGS[@]}" ;;
    saver) row=saver settle=$SAVER_SETTLE; saver_args on; cmd_ours "${SAVER_ARGS[@]}" ;;
    spa) row=spa; cmd_ours --scene Velvetnook ;;
  esac
  record "$row" "$p" "$r" "$(cpu_share "$log" "$settle" "$CPU_SECONDS" "${CMD[@]}")" "$load"
}

paced_round() {
  local w whats=(ours love spa)
  [ -n "$SAVER" ] && whats+=(saver)
  for w in $(in_order "$1" "${whats[@]}"); do paced_one "$w" "$1"; done
}

# Start to exit of a window that shows one frame.
cold_round() {
  local p r=$1 programs=(ours love floor)
  [ "$have_godot" = 1 ] && programs+=(godot)
  for p in $(in_order "$r" "${programs[@]}"); do
    case $p in
      ours) cmd_ours --frames 1 ;;
      love) cmd_love cold ;;
      godot) cmd_godot cold ;;
      floor) cmd_floor cold ;;
    esac
    record cold "$p" "$r" "$(cold_ms "$(log_of cold "$p" "$r")" "${CMD[@]}")" "$(load1)"
  done
}

# The window at 10x and 100x the bubbles: ours with that many spawners on the home screen (a copy
# of the content in $OUT/content-K), LÖVE with that many bubbles a spawn; wall a frame by each
# one's frame-start clock after GROWTH_WARMUP frames (the count is steady from frame 450 on).
growth_round() {
  local r=$1 k p log load wall
  for k in 10 100; do
    for p in $(in_order "$r" ours love); do
      log=$(log_of "growth$k" "$p" "$r") load=$(load1)
      if [ "$p" = ours ]; then
        cmd_ours_frames $((GROWTH_WARMUP + GROWTH_FRAMES[k])) "$OUT/content-$k" "$log.trace"
        read -r _ _ _ < <(run_timed "$log" "${CMD[@]}")
        read -r wall _ < <(trace_frame_ms "$log.trace" "$GROWTH_WARMUP")
        rm -f "$log.trace"
      else
        cmd_love bench $((GROWTH_WARMUP + GROWTH_FRAMES[k])) count="$k" warmup="$GROWTH_WARMUP"
        read -r _ _ _ < <(run_timed "$log" "${CMD[@]}")
        wall=$(peer_ms "$log")
      fi
      record "growth$k.wall" "$p" "$r" "$wall" "$load"
    done
  done
}

# The logic alone (headless, nothing drawn) at 1x, 10x and 100x, by each one's own clock after
# its warm-up (Godot's server from its first frame: it has no warm-up); bubbles alive at the end.
logic_round() {
  local r=$1 k p log load
  for k in 1 10 100; do
    for p in $(in_order "$r" ours love); do
      log=$(log_of "logic$k" "$p" "$r") load=$(load1)
      if [ "$p" = ours ]; then
        record "logic$k" ours "$r" "$(ours_logic_ms "$log" "${LOGIC_FRAMES[k]}" "$OUT/content-$k")" "$load"
        record "logic$k.bubbles" ours "$r" "$(ours_logic_bubbles "$log")" "$load"
      else
        cmd_love bench $((WARMUP + LOGIC_FRAMES[k])) --headless count="$k" warmup="$WARMUP"
        read -r _ _ _ < <(run_timed "$log" "${CMD[@]}")
        record "logic$k" love "$r" "$(peer_ms "$log")" "$load"
        record "logic$k.bubbles" love "$r" "$(grep -o 'alive=[0-9]*' "$log" | cut -d= -f2)" "$load"
      fi
    done
  done
  if [ "$have_godot" = 1 ]; then
    log=$(log_of logic1 godot "$r") load=$(load1)
    cmd_godot_logic "${LOGIC_FRAMES[1]}"
    read -r _ _ _ < <(run_timed "$log" "${CMD[@]}")
    record logic1 godot "$r" "$(peer_ms "$log")" "$load"
  fi
}

# The whole autoplayed visit in a 60 Hz window as the game runs it: the longest frame after the
# first five (start-up is the cold start's row), its frame, and the frames over 33 ms.
visit_round() {
  local r=$1 log load mean max at over
  log=$(log_of visit ours "$r") load=$(load1)
  cmd_ours --autoplay --fixed-dt "$FIXED_DT" --frames "$VISIT_FRAMES" --trace "$log.trace" --profile
  read -r _ _ _ < <(run_timed "$log" "${CMD[@]}")
  read -r mean max at over < <(trace_frame_ms "$log.trace" 5)
  record visit.max ours "$r" "$max" "$load"
  record visit.at ours "$r" "$at" "$load"
  record visit.over33 ours "$r" "$over" "$load"
  record visit.mean ours "$r" "$mean" "$load"
  longest_frames "$log.trace" 10 >"$log.longest"
  rm -f "$log.trace"
}
