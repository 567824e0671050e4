#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every source file of the product and
# its test programs, using the compile commands of a configured build folder.
#   scripts/tidy.sh BUILD
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json" >&2; exit 2; }
mapfile -t files < <(git ls-files 'app/*.cpp' 'base/*.cpp' 'bridge/*.cpp' 'commands/*.cpp' \
  'platform/*.cpp' 'shell/*.cpp' 'src/*.cpp' 'webhost/*.cpp')
printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet
