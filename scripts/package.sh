#!/usr/bin/env bash
# Builds the Debian package: a release build of the program marked as installed from a .deb
# (bundle type "deb"), with its desktop file, icons and AppStream metainfo.
#   scripts/package.sh [BUILD_DIR]   (default build-package; the .deb is written there)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}

# The compile settings of the test build (scripts/test.sh), so that with ccache only the marker
# is compiled anew; the packaged program is stripped.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WERROR=ON \
  -DVELMORA_TESTS=OFF -DVELMORA_BUNDLE_MARKER=DEB >/dev/null
cmake --build "$build" -j "$(nproc)"
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/velmora_*.deb
