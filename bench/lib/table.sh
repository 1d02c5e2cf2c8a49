# The tables bench/run.sh prints, from $SAMPLES (sourced).

cell() { values "$1" "$2" | summary "${3:-%.2f}"; }        # ROW PROGRAM [FORMAT] (ms: 2 decimals)
ratio_cell() { ratios "$@" | summary "%.2fx"; }             # ROW_A PROGRAM_A ROW_B PROGRAM_B
ratio_median() { ratios "$@" | median; }

# met VALUE LIMIT: "yes" when VALUE <= LIMIT, "no" above it, "-" without a value.
met() { awk -v v="$1" -v l="$2" 'BEGIN {if (v == "") print "-"; else print (v + 0 <= l + 0) ? "yes" : "no"}'; }

row() { printf '| %s | %s | %s | %s | %s | %s | %s |\n' "$@"; }

# A row of ours against LÖVE on the same row id.
versus_row() {  # LABEL ROW AIM LIMIT [FORMAT]
  row "$1" "$(cell "$2" ours "${5:-}")" "$(cell "$2" love "${5:-}")" "$(ratio_cell "$2" ours "$2" love)" "$3" \
    "$(met "$(ratio_median "$2" ours "$2" love)" "$4")" "$(load_range "$2")"
}

aims_table() {
  local k ours_l love_l ratio_l worst=""
  echo "| figure | ours | LÖVE 11.4 | now (ours / LÖVE) | aim | met | load |"
  echo "|---|---|---|---|---|---|---|"
  versus_row "home window frame, wall (game binary), ms" home.wall "≤ 1.0x (stretch 0.6x)" 1.0
  versus_row "home window CPU a frame (all threads), ms" home.cpu "≤ 1.0x" 1.0
  versus_row "60 Hz window CPU, home, % of a core (LÖVE paced to 60 Hz)" hz60 "≤ 1.0x" 1.0 "%.1f"
  if [ -n "$SAVER" ]; then
    row "60 Hz window CPU, home idle with the battery saver ($SAVER), % of a core" "$(cell saver ours %.1f)" \
      "$(cell hz60 love %.1f)" "$(ratio_cell saver ours hz60 love)" "≤ 0.5x" \
      "$(met "$(ratio_median saver ours hz60 love)" 0.5)" "$(load_range saver)"
  else
    row "60 Hz window CPU, home idle with the battery saver, % of a core" "n/a (no saver option)" "" "" "≤ 0.5x" "-" ""
  fi
  row "idle spa at 60 Hz, % of a core" "$(cell spa ours %.1f)" "" "" "≤ 5%" \
    "$(met "$(values spa ours | median)" 5)" "$(load_range spa)"
  versus_row "window frame at 100x bubbles, ms" growth100.wall "≤ 1.5x" 1.5
  row "longest frame of a visit in a 60 Hz window, ms" "$(cell visit.max ours %.1f)" "" "" "≤ 33 ms" \
    "$(met "$(values visit.max ours | median)" 33)" "$(load_range visit.max)"
  versus_row "cold start to exit, one frame, ms" cold "≤ 0.6x" 0.6 "%.0f"
  versus_row "peak memory with a window, MB" home.rss "≤ 0.65x" 0.65 "%.1f"
  for k in 1 10 100; do
    ours_l+="${ours_l:+ / }$(values "logic$k" ours | summary %.3g)"
    love_l+="${love_l:+ / }$(values "logic$k" love | summary %.3g)"
    ratio_l+="${ratio_l:+ / }$(ratio_cell "logic$k" ours "logic$k" love)"
    worst=$(printf '%s\n' "$worst" "$(ratio_median "logic$k" ours "logic$k" love)" | sort -g | tail -1)
  done
  row "logic (headless), ms a frame at 1x / 10x / 100x bubbles" "$ours_l" "$love_l" "$ratio_l" "≤ 0.5x at every count" \
    "$(met "$worst" 0.5)" "$(load_range logic1)"
}

growth_table() {
  local k wall
  echo "| bubbles (ours / LÖVE) | window frame, ours ms | LÖVE ms | ours / LÖVE | logic, ours ms | LÖVE ms | ours / LÖVE | ours, x 1x (window / logic) | LÖVE, x 1x |"
  echo "|---|---|---|---|---|---|---|---|---|"
  for k in 1 10 100; do
    wall="growth$k.wall"
    [ "$k" = 1 ] && wall=home.wall
    printf '| %s / %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' \
      "$(values "logic$k.bubbles" ours | median)" "$(values "logic$k.bubbles" love | median)" \
      "$(cell "$wall" ours)" "$(cell "$wall" love)" "$(ratio_cell "$wall" ours "$wall" love)" \
      "$(cell "logic$k" ours %.3g)" "$(cell "logic$k" love %.3g)" "$(ratio_cell "logic$k" ours "logic$k" love)" \
      "$(growth_of "$wall" ours "$k") / $(growth_of "logic$k" ours "$k")" \
      "$(growth_of "$wall" love "$k") / $(growth_of "logic$k" love "$k")"
  done
}

# The median at K over the median at 1x, e.g. "9.8x".
growth_of() {  # ROW PROGRAM K
  local base=home.wall
  case $1 in logic*) base=logic1 ;; esac
  awk -v a="$(values "$1" "$2" | median)" -v b="$(values "$base" "$2" | median)" \
    'BEGIN {if (a == "" || b == "" || b == 0) print "-"; else printf "%.1fx\n", a / b}'
}

context_table() {
  echo "| context | ours | LÖVE 11.4 | Godot 3.2 | bare window (floor) |"
  echo "|---|---|---|---|---|"
  local label r
  for r in home.wall home.wall.outside home.cpu home.rss cold logic1; do
    case $r in
      home.wall) label="home window frame, ms (ours and LÖVE by the frame-start clock, the others from outside)" ;;
      home.wall.outside) label="home window frame from outside, ms: (long run - short run) / frames" ;;
      home.cpu) label="home window CPU a frame, ms" ;;
      home.rss) label="peak memory with a window, MB" ;;
      cold) label="cold start to exit, one frame, ms" ;;
      logic1) label="logic (headless), ms a frame" ;;
    esac
    local f=%.2f
    case $r in home.rss) f=%.1f ;; cold) f=%.0f ;; logic1) f=%.3g ;; esac
    printf '| %s | %s | %s | %s | %s |\n' "$label" "$(cell $r ours $f)" "$(cell $r love $f)" "$(cell $r godot $f)" "$(cell $r floor $f)"
  done
  printf '| %s | %s | | | |\n' "home window frame with the game's own raster threads (LP_NUM_THREADS unset), ms" \
    "$(cell home.wall.own-threads ours)"
  printf '| %s | %s | | | |\n' "visit in a 60 Hz window: mean frame, ms; each visit's longest frame (its number); frames over 33 ms" \
    "$(cell visit.mean ours); $(paste -d' ' <(values visit.max ours) <(values visit.at ours) | awk '{printf "%s%.1f (%d)", (NR > 1 ? ", " : ""), $1, $2}'); $(values visit.over33 ours | paste -sd, - | sed 's/,/, /g')"
}
