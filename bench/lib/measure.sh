# How a program is measured, for bench/run.sh (sourced). Every figure is of the whole process:
# wall time from the shell that starts it, CPU time (user + system, every thread, the driver's
# raster threads included) and peak resident memory from /usr/bin/time or /proc/PID/stat.

# One X server for every window of the run, ours and the peers', at the game's portrait size.
start_x() {
  local fifo="$OUT/x.display"
  rm -f "$fifo"
  Xvfb -displayfd 3 -screen 0 540x960x24 -nolisten tcp -noreset 3>"$fifo" >"$OUT/xvfb.log" 2>&1 &
  X_PID=$!
  for _ in $(seq 1 100); do
    [ -s "$fifo" ] && break
    sleep 0.1
  done
  [ -s "$fifo" ] || { echo "bench: Xvfb did not start (see $OUT/xvfb.log)" >&2; exit 2; }
  export DISPLAY=":$(head -1 "$fifo")"
}
stop_x() { [ -n "${X_PID:-}" ] && kill "$X_PID" 2>/dev/null; wait "${X_PID:-}" 2>/dev/null; X_PID=; }

# run_timed LOG CMD...: runs CMD to its end; prints "WALL_S CPU_S PEAK_MB", or "NA NA NA" (and
# one line on stderr) when it failed.
run_timed() {
  local log=$1; shift
  local t0=$EPOCHREALTIME rc t1
  /usr/bin/time -f '%U %S %M' -o "$log.time" "$@" >"$log" 2>&1
  rc=$?
  t1=$EPOCHREALTIME
  if [ "$rc" != 0 ]; then
    echo "bench: '$*' exited $rc (log $log)" >&2
    echo "NA NA NA"
    return
  fi
  tail -1 "$log.time" | awk -v t0="$t0" -v t1="$t1" '{printf "%.4f %.3f %.1f\n", t1 - t0, $1 + $2, $3 / 1024}'
}

# cold_ms LOG CMD...: milliseconds from the start of CMD to its exit.
cold_ms() {
  local log=$1; shift
  local t0=$EPOCHREALTIME
  "$@" >"$log" 2>&1 || { echo "bench: '$*' failed (log $log)" >&2; echo NA; return; }
  awk -v t0="$t0" -v t1="$EPOCHREALTIME" 'BEGIN {printf "%.1f\n", (t1 - t0) * 1000}'
}

proc_ticks() { awk '{sub(/^.*\) /, ""); print $12 + $13}' "/proc/$1/stat" 2>/dev/null; }

# cpu_share LOG SETTLE SECONDS CMD...: starts CMD, leaves it SETTLE s, then prints the CPU it
# used over the next SECONDS s of wall time in % of one core; then ends it.
cpu_share() {
  local log=$1 settle=$2 seconds=$3; shift 3
  "$@" >"$log" 2>&1 &
  local pid=$! a b w0 w1
  sleep "$settle"
  a=$(proc_ticks "$pid"); w0=$EPOCHREALTIME
  sleep "$seconds"
  b=$(proc_ticks "$pid"); w1=$EPOCHREALTIME
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  if [ -z "$a" ] || [ -z "$b" ]; then
    echo "bench: '$*' ended before it was measured (log $log)" >&2
    echo NA
    return
  fi
  awk -v a="$a" -v b="$b" -v w0="$w0" -v w1="$w1" -v hz="$(getconf CLK_TCK)" \
    'BEGIN {printf "%.1f\n", 100 * (b - a) / hz / (w1 - w0)}'
}

# trace_frame_ms TRACE FROM: from the profile events of a trace, of the frames from frame FROM
# on: the mean and the longest wall time a frame took in ms, the frame of the longest and the
# number over 33.4 ms (two 60 Hz periods), as "MEAN MAX FRAME OVER". Each event's wall_us is the
# time since the frame before it began, so it is the whole of that frame before.
trace_frame_ms() {
  grep -o '"frame":[0-9]*,.*"wall_us":[0-9]*' "$1" 2>/dev/null |
    awk -v from="$2" '{f = $0; sub(/^"frame":/, "", f); sub(/,.*/, "", f); w = $0; sub(/.*"wall_us":/, "", w); f += 0; w += 0
                      if (f - 1 >= from + 0) {n++; s += w; if (w > 33400) over++; if (w > max) {max = w; at = f - 1}}}
      END {if (n == 0) print "NA NA NA NA"; else printf "%.4f %.2f %d %d\n", s / n / 1000, max / 1000, at, over}'
}

# longest_frames TRACE N: the N longest frames of a traced run, "FRAME MS" a line, longest first.
longest_frames() {
  grep -o '"frame":[0-9]*,.*"wall_us":[0-9]*' "$1" 2>/dev/null |
    awk '{f = $0; sub(/^"frame":/, "", f); sub(/,.*/, "", f); w = $0; sub(/.*"wall_us":/, "", w)
          if (f > 0) printf "%d %.2f\n", f - 1, w / 1000}' | sort -k2,2gr | head -n "$2"
}

# The RESULT line's ms_per_frame of a peer's log.
peer_ms() { grep -o 'ms_per_frame=[0-9.]*' "$1" 2>/dev/null | tail -1 | cut -d= -f2; }
