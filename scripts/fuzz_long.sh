#!/usr/bin/env bash
# A long fuzzing campaign, run by hand: every fuzz target of a sanitizer build runs until it has
# tried RUNS inputs or SECONDS have passed, whichever comes first, as many at once as JOBS
# (default: the number of processors). Each target starts from the kept corpus
# (tests/fuzz/corpus/NAME) and its working corpus under OUT; at the end the working corpus is
# merged back into the kept one (only the inputs that add coverage), so that the next campaign
# and the short CI runs start where this one ended. Prints, and writes to OUT/figures.md, one row
# per target: executions, seconds, executions per second, kept corpus size, peak memory, and
# whether it found a fault (the crashing input is then OUT/NAME-crash-*).
#   scripts/fuzz_long.sh BUILD_DIR OUT [RUNS] [SECONDS] [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "$1")
out=$(realpath -m "$2")
runs=${3:-10000000}
seconds=${4:-1800}
jobs=${5:-$(nproc)}
kept_root=$PWD/tests/fuzz/corpus
mkdir -p "$out"

# final_stat NAME LOG: the value of libFuzzer's final statistic NAME in LOG, or "?".
final_stat() {
  local value
  value=$(grep -oE "^stat::$1: *[0-9]+" "$2" | grep -oE '[0-9]+$' | tail -1 || true)
  echo "${value:-?}"
}

fuzz_target() {
  local target=$1 name work kept log started took status=ok
  name=$(basename "$target")
  work=$out/$name
  kept=$kept_root/$name
  log=$out/$name.log
  mkdir -p "$work" "$kept"
  started=$(date +%s)
  # A crashing input goes beside the log, never into a corpus the next run would read.
  if ! "$target" -runs="$runs" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$out/$name-" "$work" "$kept" >"$log" 2>&1; then
    status=FINDING
  fi
  took=$(( $(date +%s) - started ))
  "$target" -merge=1 "$kept" "$work" >"$out/$name.merge.log" 2>&1 || true
  local executed rate
  executed=$(final_stat number_of_executed_units "$log")
  rate="?"
  [ "$executed" != "?" ] && [ "$took" -gt 0 ] && rate=$(( executed / took ))
  printf '| %s | %s | %s | %s | %s | %s MB | %s |\n' "$name" "$executed" "$took" "$rate" \
    "$(find "$kept" -type f | wc -l)" "$(final_stat peak_rss_mb "$log")" "$status" >"$out/$name.row"
  cat "$out/$name.row"
}
export build out runs seconds kept_root
export -f fuzz_target final_stat

targets=()
for target in "$build"/tests/fuzz/*_fuzz; do
  [ -x "$target" ] && targets+=("$target")
done
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $build/tests/fuzz" >&2; exit 2; }
echo "fuzzing ${#targets[@]} targets: $runs inputs or $seconds s each, $jobs at once ($(date -u +%FT%TZ))"
printf '%s\0' "${targets[@]}" | xargs -0 -P "$jobs" -I{} bash -c 'fuzz_target "$1"' _ {}

{
  echo "Campaign of $(date -u +%F): up to $runs inputs or $seconds s per target, $jobs at once."
  echo
  echo "| Target | Executions | Seconds | Per second | Kept corpus | Peak memory | Result |"
  echo "| --- | --- | --- | --- | --- | --- | --- |"
  cat "$out"/*.row
} >"$out/figures.md"
echo "figures: $out/figures.md"
! grep -q FINDING "$out"/*.row
