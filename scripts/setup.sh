#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
# Idempotent: packages already present are left alone. Run as root (or with sudo).
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config ccache
  # libraries
  nlohmann-json3-dev libpcre2-dev libicu-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev
  # tests, static checks, sanitizers, fuzzing and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev clang-format clang-tidy
  nodejs
  # a virtual display and tools that drive and inspect windows from outside
  xvfb xauth xdotool x11-utils imagemagick python3
  # a window manager, so window states (maximized, full screen, above) take effect
  openbox
  # the Debian package and its checks; WebDriver control of the application
  dpkg-dev lintian appstream webkit2gtk-driver python3-selenium
  # fonts, so pages render text under a bare display
  fonts-dejavu-core
  # the gio program, one of the programs a page may open an address with
  libglib2.0-bin
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
