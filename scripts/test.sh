#!/usr/bin/env bash
# Sets up, builds and runs every test: unit, JavaScript and end-to-end tests in a normal
# build with warnings as errors, the portable unit tests cross-built for Windows and run under
# wine, clang-tidy's checks over the sources, the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a short run of every fuzz target.
# Screenshots and other artifacts land in build/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

bash scripts/setup.sh
# Repeated runs on one machine reuse compiled objects, and so does the package build inside
# the test run: paths are hashed relative to the checkout, wherever it is.
export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true

echo "== build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j 2

echo "== Windows cross build, unit tests under wine"
bash scripts/windows_test.sh build-windows

echo "== static checks"
bash scripts/tidy.sh build

echo "== sanitizer build and test, with the fuzz targets (clang)"
# One clang build serves both: the tests run under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the fuzz targets link the same instrumented libraries.
# -O1 with line tables keeps the fuzzers quick and the reports readable.
CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  "-DCMAKE_C_FLAGS_DEBUG=-O1 -gline-tables-only" "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -gline-tables-only" \
  -DVELMORA_SANITIZE=ON -DVELMORA_FUZZ=ON -DVELMORA_WERROR=ON >/dev/null
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j 2

echo "== fuzz targets (short runs)"
bash scripts/fuzz.sh build-asan "${VELMORA_FUZZ_SECONDS:-20}"
