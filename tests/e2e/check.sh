# Sourced by the end-to-end scripts: `check WHAT COMMAND...` runs the command and counts it as
# passed or failed; `check_summary` prints the counts and fails if anything failed.
passes=0 failures=0
check() {
  local what=$1; shift
  if "$@"; then echo "ok   $what"; passes=$((passes + 1)); else echo "FAIL $what"; failures=$((failures + 1)); fi
}
check_summary() {
  echo "$passes passed, $failures failed"
  test "$failures" = 0
}
