#!/usr/bin/env bash
# Sets up, builds and runs every test: unit, JavaScript and end-to-end tests in a normal
# build with warnings as errors, the portable unit tests cross-built for Windows and run under
# wine, clang-tidy's checks over the sources and the tests, the unit and end-to-end tests again
# under AddressSanitizer and UndefinedBehaviorSanitizer, and a short run of every fuzz target.
# Each step prints how long it took, and the run ends with every step's time and the total.
# Screenshots and other artifacts land in build/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

run_start=$(date +%s)
step_times=()

minutes() {
  printf '%d:%02d' $(($1 / 60)) $(($1 % 60))
}

# step NAME COMMAND...: runs one step and records its wall time.
step() {
  local name=$1 start took
  shift
  echo "== $name"
  start=$(date +%s)
  "$@"
  took=$(($(date +%s) - start))
  step_times+=("$(printf '%-22s %6s' "$name" "$(minutes "$took")")")
  echo "== $name took $(minutes "$took")"
}

# The summary is printed however the run ends, so that a failed run still shows where its
# time went.
summary() {
  local status=$?
  echo "== step times (minutes:seconds)"
  printf '%s\n' "${step_times[@]}"
  printf '%-22s %6s\n' "total" "$(minutes $(($(date +%s) - run_start)))"
  [ "$status" -eq 0 ] || echo "== FAILED (status $status)"
}
trap summary EXIT

step "setup" bash scripts/setup.sh
# Repeated runs on one machine reuse compiled objects, and so does the package build inside
# the test run: paths are hashed relative to the checkout, wherever it is.
export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true

configure_normal() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WERROR=ON >/dev/null
  cmake --build build -j "$jobs"
}
step "normal build" configure_normal
step "normal tests" ctest --test-dir build --output-on-failure -j 2

step "Windows step" bash scripts/windows_test.sh build-windows

step "static checks" bash scripts/tidy.sh build

# One clang build serves both: the tests run under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the fuzz targets link the same instrumented libraries.
# Line tables keep the reports readable. The tests compile unoptimized, which halves their
# compile time; the libraries the fuzz targets reach are optimized (tests/fuzz), which keeps
# the fuzzers quick.
configure_sanitizer() {
  CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    "-DCMAKE_C_FLAGS_DEBUG=-O0 -gline-tables-only" "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -gline-tables-only" \
    -DVELMORA_SANITIZE=ON -DVELMORA_FUZZ=ON -DVELMORA_WERROR=ON >/dev/null
  cmake --build build-asan -j "$jobs"
}
step "sanitizer build" configure_sanitizer
step "sanitizer tests" ctest --test-dir build-asan --output-on-failure -j 2

step "fuzz" bash scripts/fuzz.sh build-asan "${VELMORA_FUZZ_SECONDS:-20}"
