#!/usr/bin/env bash
# wine_run.sh PROGRAM.exe ARGS...
# Runs a Windows program of the cross build under wine, as ctest does for every test. The
# wine prefix is the project's own (VELMORA_WINEPREFIX, default in the user's cache folder),
# made once on first use without the Mono and Gecko installers, and wine's own log is off.
set -euo pipefail
export WINEPREFIX="${VELMORA_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/velmora/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
mkdir -p "$(dirname "$WINEPREFIX")"
exec "${VELMORA_WINE:-wine}" "$@"
