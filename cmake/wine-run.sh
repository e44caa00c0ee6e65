#!/bin/sh
# Runs a Windows program under Wine, headless and quiet, in a private prefix
# unless the caller chose one (WINEPREFIX, WINEDEBUG).
: "${WINEDEBUG:=-all}"
: "${WINEPREFIX:=/tmp/lexforge-wine-$(id -u)}"
# No .NET or HTML engine: a new prefix then asks for no downloads.
: "${WINEDLLOVERRIDES:=mscoree,mshtml=}"
export WINEDEBUG WINEPREFIX WINEDLLOVERRIDES
unset DISPLAY WAYLAND_DISPLAY
# A test in build-win/tests finds the DLLs of build-win/bin through the PATH.
case $1 in
  tests/*.exe|*/tests/*.exe)
    bin=$(cd "$(dirname "$1")/../bin" 2>/dev/null && pwd) &&
      WINEPATH="Z:$(printf '%s' "$bin" | tr / '\\')${WINEPATH:+;$WINEPATH}" && export WINEPATH ;;
esac
if [ -x /usr/lib/wine/wine64 ]; then
  export WINELOADER=/usr/lib/wine/wine64
  exec /usr/lib/wine/wine64 "$@"
fi
exec wine "$@"
