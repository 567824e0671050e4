#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a number of seconds each, as many at once as
# there are processors (a target runs on one), and fails when any of them finds a fault.
# usage: fuzz.sh BUILD_DIR SECONDS
set -euo pipefail
build=$1
seconds=$2
corpus_root="$build/fuzz-corpus"
kept_root="$(cd "$(dirname "$0")/.." && pwd)/tests/fuzz/corpus"

fuzz_one() {
  local target=$1 name kept=()
  name=$(basename "$target")
  mkdir -p "$corpus_root/$name"
  # New inputs go to the build's corpus; the one kept in the sources, when there is one, is
  # read as a start (scripts/fuzz_long.sh grows it).
  [ -d "$kept_root/$name" ] && kept=("$kept_root/$name")
  if "$target" -max_total_time="$seconds" -print_final_stats=0 "$corpus_root/$name" "${kept[@]}" \
      >"$build/$name.log" 2>&1; then
    echo "$name: no finding in ${seconds}s ($(grep -c '' "$build/$name.log") log lines)"
  else
    # One write, so that the lines of targets running beside it do not cut into it.
    printf '%s\n%s\n' "$name: FINDING, see $build/$name.log" "$(tail -40 "$build/$name.log")"
    return 1
  fi
}
export build seconds corpus_root kept_root
export -f fuzz_one

targets=()
for target in "$build"/tests/fuzz/*_fuzz; do
  [ -x "$target" ] && targets+=("$target")
done
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $build/tests/fuzz" >&2; exit 2; }
# xargs ends with a failure status when any target did.
printf '%s\0' "${targets[@]}" | xargs -0 -P "$(nproc)" -I{} bash -c 'fuzz_one "$1"' _ {}
