#!/usr/bin/env bash
# Builds the Windows setup program, velmora-<version>-setup.exe, with Debian's nsis (makensis)
# from the mingw release build: per-user install, Start-menu shortcut, uninstaller, and the web
# view runtime's bootstrapper run when no runtime is installed.
#   scripts/package_windows.sh [BUILD_DIR]   (default build-windows; the setup is written to
#                                             BUILD_DIR/packaging/windows)
# A folder that is not configured yet is configured as the Windows step configures its own
# (scripts/windows_test.sh), so that with ccache nothing is compiled twice; one that is, is
# used as it stands.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-windows}

if ! command -v makensis >/dev/null 2>&1; then
  echo "package_windows: makensis is missing: install Debian's nsis package (scripts/setup.sh)" >&2
  exit 1
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-O1 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" \
    -DVELMORA_GTK=OFF -DVELMORA_WERROR=ON -DVELMORA_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target velmora_setup
ls "$build"/packaging/windows/velmora-*-setup.exe
