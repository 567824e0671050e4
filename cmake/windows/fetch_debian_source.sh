#!/usr/bin/env bash
# fetch_debian_source.sh PACKAGE DIR
# Downloads the Debian source package PACKAGE into DIR/downloads (kept there, so a rebuild
# never fetches again) and unpacks it, with Debian's patches applied, into DIR/PACKAGE.
# Needs the deb-src entries that scripts/setup.sh adds. Tries each version apt knows, newest
# first, since a mirror can list a version whose files it no longer serves.
set -euo pipefail
package=$1
dir=$2
downloads="$dir/downloads"
mkdir -p "$downloads"

if [ -f "$dir/$package/.unpacked" ]; then
  exit 0
fi

dsc_in_cache() { ls "$downloads/${package}"_*.dsc 2>/dev/null | head -n 1; }

if [ -z "$(dsc_in_cache)" ]; then
  versions=$(apt-cache showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p' | sort -rV | uniq)
  if [ -z "$versions" ]; then
    echo "No Debian source package '$package' is known to apt: run scripts/setup.sh" >&2
    exit 1
  fi
  for version in $versions; do
    if (cd "$downloads" && apt-get source --download-only "$package=$version" >/dev/null 2>&1); then
      break
    fi
    rm -f "$downloads/${package}_${version}".*
  done
fi
dsc=$(dsc_in_cache)
if [ -z "$dsc" ]; then
  echo "Could not download the Debian source package '$package'" >&2
  exit 1
fi

rm -rf "$dir/$package"
dpkg-source --no-check -x "$dsc" "$dir/$package" >/dev/null
touch "$dir/$package/.unpacked"
