# Samples and their statistics, for bench/run.sh (sourced).
# Every measurement is one line of $SAMPLES: ROW PROGRAM ROUND VALUE LOAD (tab-separated), LOAD
# being the machine's one-minute load average when it began. The tables are made from that file.

SAMPLES="${SAMPLES:-$OUT/samples.tsv}"

load1() { cut -d' ' -f1 /proc/loadavg; }

# record ROW PROGRAM ROUND VALUE LOAD: an empty or non-numeric VALUE is recorded as NA.
record() {
  local value=$4
  [[ "$value" =~ ^[0-9]+([.][0-9]+)?([eE][-+]?[0-9]+)?$ ]] || value=NA
  printf '%s\t%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$value" "$5" >>"$SAMPLES"
}

# The values of ROW and PROGRAM, one a line (NA left out).
values() { awk -F'\t' -v r="$1" -v p="$2" '$1 == r && $2 == p && $4 != "NA" {print $4}' "$SAMPLES"; }

# Per-round ratios of ROW_A's PROGRAM_A to ROW_B's PROGRAM_B (rounds where both were measured).
ratios() {  # ROW_A PROGRAM_A ROW_B PROGRAM_B
  awk -F'\t' -v ra="$1" -v a="$2" -v rb="$3" -v b="$4" '
    $1 == ra && $2 == a && $4 != "NA" {x[$3] = $4}
    $1 == rb && $2 == b && $4 != "NA" {y[$3] = $4}
    END {for (k in x) if ((k in y) && y[k] > 0) print x[k] / y[k]}' "$SAMPLES"
}

# "median (min–max)" of numbers on stdin, with FORMAT (printf) for each; "n/a" when there are none.
summary() {
  sort -g | awk -v f="${1:-%.3g}" '{a[NR] = $1}
    END {if (NR == 0) {print "n/a"; exit}
         m = (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2
         s = sprintf(f, m); if (NR > 1) s = s sprintf(" (" f "–" f ")", a[1], a[NR]); print s}'
}

# The median alone (empty when there are none).
median() { sort -g | awk '{a[NR] = $1} END {if (NR) print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

# "min–max" of the load averages at which ROW's samples began.
load_range() {
  awk -F'\t' -v r="$1" '$1 == r {print $5}' "$SAMPLES" | sort -g |
    awk '{a[NR] = $1} END {if (NR == 0) print "-"; else if (a[1] == a[NR]) print a[1]; else print a[1] "–" a[NR]}'
}
