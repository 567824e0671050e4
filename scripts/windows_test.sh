#!/usr/bin/env bash
# Cross-builds the program and the portable core's unit tests for Windows with mingw-w64 and
# runs them under wine through ctest, inside a virtual display, at -O1 without debug
# information; then makes the setup program (scripts/package_windows.sh) and runs the
# installer tests on their own, since they change the wine prefix the other tests share. Prints
# the step's wall time. Skipped, with a line saying so, when wine is not installed
# (scripts/setup.sh installs it where it can).
#   scripts/windows_test.sh [BUILD_DIR]   (default build-windows)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-windows}
start=$(date +%s)

if ! command -v wine >/dev/null 2>&1; then
  echo "== Windows unit tests: SKIPPED (wine is not installed)"
  exit 0
fi

lap=$start
phase_done() {
  local now
  now=$(date +%s)
  echo "== Windows step: $1 took $(( now - lap )) s"
  lap=$now
}

cmake -S . -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-O1 -DNDEBUG" \
  -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" \
  -DVELMORA_GTK=OFF -DVELMORA_WERROR=ON >/dev/null
phase_done "configuring (and fetching the library sources)"
cmake --build "$build" -j "$(nproc)"
phase_done "building"
# The wine prefix is made once, before the tests, so that no test waits for it, and one wine
# server serves the whole run: left to itself the server quits as soon as its last program
# ends, and a test starting while it quits fails before printing anything. The server that
# made the prefix goes first, since a second one would not start beside it.
cmake/windows/wine_run.sh wineserver --wait
cmake/windows/wine_run.sh wineserver --persistent >/dev/null 2>&1
trap 'cmake/windows/wine_run.sh wineserver --kill || true' EXIT
# Wine's own programs (services and the like) start now and live as long as the server, with
# nothing of ours open: started by a test, they would hold its output open, and ctest would
# wait for it to the timeout.
cmake/windows/wine_run.sh cmd /c exit >/dev/null 2>&1
phase_done "preparing wine"
# Wine draws windows on X: the tests share one virtual display. A test that hangs fails after
# ten minutes instead of stalling the run. Now and then wine fails to start a program at all (the
# test ends in a tenth of a second without a line of output); such a test is run once more.
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir "$build" --output-on-failure -j 2 --timeout 600 --label-exclude installer \
    --repeat until-pass:2
phase_done "testing"
scripts/package_windows.sh "$build" >/dev/null
phase_done "making the setup program"
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir "$build" --output-on-failure --timeout 900 --label-regex installer
phase_done "testing the setup program"

echo "== Windows step took $(( $(date +%s) - start )) s"
