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
  # the Windows cross build: mingw-w64 (POSIX threads variant) and GoogleTest's sources; ICU
  # and PCRE2 come as Debian source packages (see add_source_entries)
  g++-mingw-w64-x86-64 g++-mingw-w64-x86-64-posix mingw-w64 googletest
  # the Windows setup program (makensis)
  nsis
)
# Runs the Windows unit tests; scripts/windows_test.sh skips them when wine cannot be had.
optional_packages=(wine wine64)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
apt_updated=false

apt_update() {
  $apt_updated && return 0
  $sudo apt-get update
  apt_updated=true
}

install_packages() {
  [ ${#missing[@]} -eq 0 ] && return 0
  apt_update
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

install_optional_packages() {
  local absent=()
  for p in "${optional_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || absent+=("$p")
  done
  [ ${#absent[@]} -eq 0 ] && return 0
  apt_update
  $sudo apt-get install -y --no-install-recommends "${absent[@]}" ||
    echo "setup: could not install ${absent[*]}; the Windows unit tests will be skipped" >&2
}

# The Windows build compiles ICU and PCRE2 from Debian's source packages, fetched with
# `apt-get source`: source entries beside the binary ones of the system's Debian sources.
add_source_entries() {
  local binary=/etc/apt/sources.list.d/debian.sources
  local source=/etc/apt/sources.list.d/velmora-debian-src.sources
  local legacy_source=/etc/apt/sources.list.d/velmora-debian-src.list
  [ -f "$source" ] || [ -f "$legacy_source" ] && return 0
  if [ -f "$binary" ]; then
    sed 's/^Types:.*/Types: deb-src/' "$binary" | $sudo tee "$source" >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $sudo tee "$legacy_source" >/dev/null
  else
    echo "setup: no Debian sources to add source entries for; the Windows build cannot fetch" \
      "ICU and PCRE2" >&2
    return 0
  fi
  apt_updated=false
  apt_update
}

# The page API library's build tools, at the exact versions of its lock file; the build
# itself never reaches the network.
install_page_api_tools() {
  local library
  library="$(cd "$(dirname "$0")/.." && pwd)/library"
  local stamp="$library/node_modules/.installed-lock"
  if cmp -s "$library/package-lock.json" "$stamp"; then
    return 0
  fi
  (cd "$library" && npm ci --no-audit --no-fund)
  cp "$library/package-lock.json" "$stamp"
}

install_packages
install_optional_packages
add_source_entries
install_page_api_tools
