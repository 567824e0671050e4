#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a number of seconds each.
# usage: fuzz.sh BUILD_DIR SECONDS
set -euo pipefail
build=$1
seconds=$2
corpus_root="$build/fuzz-corpus"
status=0
for target in "$build"/tests/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  mkdir -p "$corpus_root/$name"
  if "$target" -max_total_time="$seconds" -print_final_stats=0 "$corpus_root/$name" \
      >"$build/$name.log" 2>&1; then
    echo "$name: no finding in ${seconds}s ($(grep -c '' "$build/$name.log") log lines)"
  else
    echo "$name: FINDING, see $build/$name.log"
    tail -40 "$build/$name.log"
    status=1
  fi
done
exit $status
