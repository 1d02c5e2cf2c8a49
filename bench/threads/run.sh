#!/usr/bin/env bash
# The software renderer's thread count measured: the home screen's window frame (wall, and the
# whole process's CPU, every thread) at 1 to nproc raster threads (LP_NUM_THREADS) for each
# common phone surface, under Xvfb, rounds interleaved (the counts in another order each round).
# Prints a table and writes the JSON the game reads at start to pick its count
# (content/settings/raster_threads.json: the sizes, the frame times, the machine).
#
#   bash bench/threads/run.sh [OUT.json]     # default: build/raster_threads.json
#
# ROUNDS (2), FRAMES (300 timed), WARMUP (60), SIZES ("360x640 540x960 720x1280 1080x1920
# 1080x2400"), THREADS (1 to nproc) and GAME (build/sudsypaws) may be set. Wall a frame: the
# median of the timed frames' wall times in the game's own trace (uncapped: no vsync, no pacing);
# CPU a frame: (CPU of a WARMUP + FRAMES run - CPU of a WARMUP run) / FRAMES. Each figure is the
# median of the rounds. Each run's samples are kept (their file is printed); MORE_SAMPLES="F ..."
# adds those of earlier runs to the medians, and ROUNDS=0 only makes the table from them. About 2 s a run at 540x960: 5 sizes x 15 counts x 2 runs x 2 rounds take
# some 15 minutes on 15 cores.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
json=${1:-$root/build/raster_threads.json}
GAME=${GAME:-$root/build/sudsypaws}
ROUNDS=${ROUNDS:-2}
FRAMES=${FRAMES:-300}
WARMUP=${WARMUP:-60}
SIZES=${SIZES:-360x640 540x960 720x1280 1080x1920 1080x2400}
THREADS=${THREADS:-$(seq 1 "$(nproc)")}
OUT=$(mktemp -d /tmp/sp-threads.XXXX)
export LANG=en_US.UTF-8 SDL_AUDIODRIVER=dummy
[ -x "$GAME" ] || { echo "bench/threads: no game at $GAME (build it first)" >&2; exit 2; }

# One X server large enough for the largest surface.
fifo="$OUT/x.display"
Xvfb -displayfd 3 -screen 0 1200x2600x24 -nolisten tcp -noreset 3>"$fifo" >"$OUT/xvfb.log" 2>&1 &
x_pid=$!
trap 'kill $x_pid 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do [ -s "$fifo" ] && break; sleep 0.1; done
[ -s "$fifo" ] || { echo "bench/threads: Xvfb did not start (see $OUT/xvfb.log)" >&2; exit 2; }
export DISPLAY=":$(head -1 "$fifo")"

cpu_s() { awk '{print $1 + $2}' "$1"; }  # user + system seconds of a /usr/bin/time -f '%U %S'
# run SIZE THREADS N TRACE: the home screen uncapped for N frames, each a 1/60 s step.
run() {
  LP_NUM_THREADS=$2 /usr/bin/time -f '%U %S' -o "$OUT/time" "$GAME" --size "$1" --seed 5 --no-open-links \
    --data-dir "$OUT/data" --no-vsync --fixed-dt 0.0166667 --frames "$3" --trace "$4" --profile \
    >"$OUT/log" 2>&1 || { echo "bench/threads: the game failed (see $OUT/log)" >&2; exit 1; }
  cpu_s "$OUT/time"
}
# The median wall ms of the frames after WARMUP in a trace (each profile event's wall_us is the
# frame before it).
median_wall() {
  grep -o '"frame":[0-9]*,.*"wall_us":[0-9]*' "$1" |
    awk -v from="$WARMUP" '{f = $0; sub(/^"frame":/, "", f); sub(/,.*/, "", f); w = $0; sub(/.*"wall_us":/, "", w)
                            if (f - 1 >= from + 0) print w / 1000}' | sort -g |
    awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

echo "# $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg) at the start; $ROUNDS rounds of $FRAMES frames" >&2
samples="$OUT/samples"  # SIZE THREADS WALL_MS CPU_MS
: >"$samples"
for r in $(seq 1 "$ROUNDS"); do
  counts=$THREADS  # the first round from 1 up, the next from nproc down, ...
  if ((r % 2 == 0)); then counts=$(printf '%s\n' $THREADS | tac); fi
  for size in $SIZES; do
    for n in $counts; do
      long=$(run "$size" "$n" $((WARMUP + FRAMES)) "$OUT/trace")
      wall=$(median_wall "$OUT/trace")
      short=$(run "$size" "$n" "$WARMUP" "$OUT/short")
      cpu=$(awk -v a="$short" -v b="$long" -v n="$FRAMES" 'BEGIN {printf "%.3f", (b - a) * 1000 / n}')
      echo "$size $n $wall $cpu" >>"$samples"
      echo "# round $r: $size, $n threads: wall $wall ms, CPU $cpu ms a frame (load $(cut -d' ' -f1 /proc/loadavg))" >&2
    done
  done
done
load_end=$(cut -d' ' -f1-3 /proc/loadavg)
echo "# this run's samples: $samples" >&2
rounds_all=$ROUNDS
cp "$samples" "$OUT/all-samples"
for more in ${MORE_SAMPLES:-}; do
  cat "$more" >>"$OUT/all-samples"
  rounds_all=$((rounds_all + $(wc -l <"$more") / ($(echo $SIZES | wc -w) * $(echo $THREADS | wc -w))))
done

python3 - "$OUT/all-samples" "$json" "$(nproc)" "$(date -u +%Y-%m-%d)" "$load_end" "$rounds_all" "$FRAMES" <<'EOF'
import json, statistics, subprocess, sys
samples, out, cores, day, load, rounds, frames = sys.argv[1:]
data = {}
for line in open(samples):
    size, n, wall, cpu = line.split()
    data.setdefault(size, {}).setdefault(int(n), []).append((float(wall), float(cpu)))
def renderer():
    try:
        text = subprocess.run(["glxinfo", "-B"], capture_output=True, text=True, timeout=20).stdout
        return next((l.split(":", 1)[1].strip() for l in text.splitlines() if "OpenGL renderer" in l), "")
    except Exception:
        pass
    try:
        version = subprocess.run(["dpkg-query", "-W", "-f", "${Version}", "libgl1-mesa-dri"], capture_output=True,
                                 text=True, timeout=20).stdout.strip()
        return f"llvmpipe (Mesa {version})" if version else ""
    except Exception:
        return ""
cpu_model = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")), "?")
machine = (f"{cpu_model}, {cores} cores, {renderer() or 'llvmpipe'}; measured {day} by bench/threads/run.sh "
           f"({rounds} rounds of {frames} frames of the home screen, median; load at the end {load})")
counts = sorted(next(iter(data.values())))
print("| surface, wall / CPU ms a frame | " + " | ".join(f"{n}" for n in counts) + " | chosen |")
print("|---" * (len(counts) + 2) + "|")
rows = []
for size, by_count in data.items():
    w, h = map(int, size.split("x"))
    wall = [round(statistics.median(s[0] for s in by_count[n]), 3) for n in counts]
    cpu = [round(statistics.median(s[1] for s in by_count[n]), 3) for n in counts]
    best = min(wall)
    chosen = next(n for n, v in zip(counts, wall) if v <= best * 1.10)
    rows.append(json.dumps({"width": w, "height": h, "wall_ms": wall, "cpu_ms": cpu}))
    print(f"| {size} | " + " | ".join(f"{a:.2f} / {b:.2f}" for a, b in zip(wall, cpu)) + f" | {chosen} |")
if counts != list(range(1, len(counts) + 1)):
    sys.exit(f"# not written: the table needs every count from 1 on (THREADS was {counts})")
with open(out, "w") as f:
    f.write("{\n \"machine\": " + json.dumps(machine) + ",\n \"sizes\": [\n  " + ",\n  ".join(rows) + "\n ]\n}\n")
print(f"# written to {out}")
EOF
