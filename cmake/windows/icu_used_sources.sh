#!/usr/bin/env bash
# Prints the ICU common sources whose objects the Windows programs link, for
# cmake/windows/icu_sources.txt. Builds a configured Windows build folder once with all of
# ICU's common library (VELMORA_ICU_ALL_SOURCES), each program linked anew with the linker
# tracing the archive members it takes, then sets the folder back to the listed sources.
#   cmake/windows/icu_used_sources.sh BUILD_DIR
set -euo pipefail
build=$1
trace=$(mktemp)
trap 'rm -f "$trace"; cmake -DVELMORA_ICU_ALL_SOURCES=OFF "$build" >/dev/null' EXIT

cmake -DVELMORA_ICU_ALL_SOURCES=ON "$build" >/dev/null
find "$build" -name '*.exe' -delete
cmake --build "$build" -j "$(nproc)" >"$trace"
# The trace names a member as "(ARCHIVE)MEMBER"; CMake names ICU's objects SOURCE.obj.
grep -o 'libvelmora_icu_common\.a)[A-Za-z0-9_]*\.cpp\.obj' "$trace" |
  sed 's/.*)//; s/\.obj$//' | sort -u
