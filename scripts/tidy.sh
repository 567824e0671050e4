#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every source file of the product and
# its test programs, using the compile commands of a configured build folder.
#   scripts/tidy.sh BUILD
# Each file is checked once, with the first of its compile commands (a file that two targets
# compile, such as src/main.cpp, would otherwise be checked twice), one clang-tidy per file and
# as many at once as there are processors.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json" >&2; exit 2; }

checked=$(mktemp -d)
trap 'rm -rf "$checked"' EXIT
# The product's and the tests' sources that this build compiles (another platform's files,
# such as *_win32.cpp, have no compile command here), each with one compile command, written
# as the database clang-tidy reads.
git ls-files 'app/*.cpp' 'base/*.cpp' 'bridge/*.cpp' 'commands/*.cpp' 'platform/*.cpp' \
  'shell/*.cpp' 'src/*.cpp' 'tests/*.cpp' 'webhost/*.cpp' >"$checked/sources"
python3 - "$build/compile_commands.json" "$checked" <<'EOF'
import json, os, sys
database, checked = sys.argv[1], sys.argv[2]
sources = set(open(os.path.join(checked, "sources")).read().split())
first = {}
for entry in json.load(open(database)):
    path = os.path.relpath(os.path.join(entry["directory"], entry["file"]))
    if path in sources:
        first.setdefault(path, entry)
json.dump(list(first.values()), open(os.path.join(checked, "compile_commands.json"), "w"))
open(os.path.join(checked, "files"), "w").write("\n".join(sorted(first)) + "\n")
EOF
xargs -P "$(nproc)" -n 1 clang-tidy -p "$checked" --quiet <"$checked/files"
