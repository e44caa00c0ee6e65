#!/bin/sh
# Runs a Windows program under Wine, headless and quiet, in a private prefix
# unless the caller chose one (WINEPREFIX, WINEDEBUG).
: "${WINEDEBUG:=-all}"
: "${WINEPREFIX:=/tmp/lexforge-wine-$(id -u)}"
export WINEDEBUG WINEPREFIX
unset DISPLAY WAYLAND_DISPLAY
if [ -x /usr/lib/wine/wine64 ]; then
  export WINELOADER=/usr/lib/wine/wine64
  exec /usr/lib/wine/wine64 "$@"
fi
exec wine "$@"
