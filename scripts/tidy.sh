#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every source file of the product and
# its test programs, using the compile commands of a configured build folder.
#   scripts/tidy.sh BUILD
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json" >&2; exit 2; }
# The product's sources that this build compiles: another platform's files (such as *_win32.cpp)
# have no compile command here.
mapfile -t files < <(comm -12 \
  <(git ls-files 'app/*.cpp' 'base/*.cpp' 'bridge/*.cpp' 'commands/*.cpp' 'platform/*.cpp' \
      'shell/*.cpp' 'src/*.cpp' 'webhost/*.cpp' | sort) \
  <(python3 -c 'import json, os, sys
for entry in json.load(open(sys.argv[1])):
    print(os.path.relpath(os.path.join(entry["directory"], entry["file"])))' \
      "$build/compile_commands.json" | sort -u))
printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet
