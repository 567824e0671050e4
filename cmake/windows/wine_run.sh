#!/usr/bin/env bash
# wine_run.sh PROGRAM.exe ARGS...
# wine_run.sh wineserver ARGS...
# Runs a Windows program of the cross build under wine, as ctest does for every test, or the
# wine server of the same prefix (scripts/windows_test.sh keeps one running for a run). The
# wine prefix is the project's own (VELMORA_WINEPREFIX, default in the user's cache folder),
# made on first use, without the Mono and Gecko installers, before the program starts: made
# by one caller while parallel ones wait for it. Wine's own log is off.
set -euo pipefail
export WINEPREFIX="${VELMORA_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/velmora/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
wine=${VELMORA_WINE:-wine}

mkdir -p "$(dirname "$WINEPREFIX")"
(
  flock 9
  if [ ! -f "$WINEPREFIX/.velmora-ready" ]; then
    "$wine" wineboot --init >/dev/null 2>&1
    wineserver --wait
    touch "$WINEPREFIX/.velmora-ready"
  fi
) 9>"$WINEPREFIX.lock"
if [ "${1:-}" = wineserver ]; then
  shift
  exec wineserver "$@"
fi
exec "$wine" "$@"
