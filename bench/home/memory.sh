#!/usr/bin/env bash
# Where the home screen's memory in a window goes: its resident memory by kind of mapping, beside
# the bare window of bench/floor (an SDL window with a GLES 2 context that only clears), both
# read from /proc/PID/smaps once the screen has run for SECONDS under Xvfb.
#   bash bench/home/memory.sh [BUILD_DIR] [SECONDS]      (defaults build, 8)
# Rows: the GL driver's LLVM (code, and its relocated data), the driver itself, the other shared
# libraries, the program's own code, heap and anonymous memory (pictures uploaded to the driver,
# its drawing state, the game's objects), X shared memory (the picture presented), and files
# mapped for reading (sounds played from their file). For what the heap holds, run heaptrack.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
seconds="${2:-8}"
home="$build/bench/home/home_bench"
floor="$build/bench/floor/window_floor"
for f in "$home" "$floor"; do [ -x "$f" ] || { echo "memory.sh: no $f (build with -DSP_BUILD_BENCH=ON)" >&2; exit 2; }; done
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT

# smaps of a command after `seconds`, into a file; the command is stopped then (it ignores SIGTERM).
snapshot() {  # out command...
  local out=$1; shift
  xvfb-run -a -s '-screen 0 540x960x24' bash -c '"$@" >/dev/null 2>&1 & pid=$!; sleep "'"$seconds"'";
    cat /proc/$pid/smaps >"'"$out"'" 2>/dev/null; kill -KILL $pid; wait $pid 2>/dev/null; true' _ "$@"
  [ -s "$out" ] || { echo "memory.sh: no reading of $*" >&2; exit 1; }
}
snapshot "$OUT/home" env SP_BENCH_FRAMES=1000000 "$home" --benchmark_filter=BM_HomeRendered
snapshot "$OUT/floor" "$floor" frames 1000000

# MB by row: a mapping's row from its name and permissions, its Rss summed.
rows() {
  awk -v program="$2" '
    /^[0-9a-f]+-[0-9a-f]+ / {
      name = NF >= 6 ? $6 : ""; perm = $2
      if (name ~ /libLLVM/) row = (perm ~ /x/) ? "LLVM code" : "LLVM data"
      else if (name ~ /_dri\.so/) row = "GL driver (code and data)"
      else if (name == program) row = "the program (code and data)"
      else if (name ~ /\.so/) row = "other shared libraries"
      else if (name == "" || name ~ /^\[(heap|stack)/) row = "heap and anonymous"
      else if (name ~ /SYSV/) row = "X shared memory"
      else if (name ~ /^\[/) row = "kernel ([vdso], [vvar])"
      else row = "files mapped for reading"
      next
    }
    /^Rss:/ { kb[row] += $2; total += $2 }
    END { for (r in kb) printf "%s\t%.1f\n", r, kb[r] / 1024; printf "total\t%.1f\n", total / 1024 }' "$1"
}
rows "$OUT/home" "$home" | sort >"$OUT/home.rows"
rows "$OUT/floor" "$floor" | sort >"$OUT/floor.rows"
echo "| resident memory after ${seconds} s, MB | home screen | bare window | difference |"
echo "|---|---|---|---|"
join -t $'\t' -a 1 -a 2 -e 0 -o 0,1.2,2.2 "$OUT/home.rows" "$OUT/floor.rows" |
  awk -F'\t' '$1 != "total" {printf "| %s | %.1f | %.1f | %+.1f |\n", $1, $2, $3, $2 - $3} $1 == "total" {t = $0}
    END {split(t, f, "\t"); printf "| **total** | %.1f | %.1f | %+.1f |\n", f[2], f[3], f[2] - f[3]}'
