# Sourced by the scripts that run the DLL under Wine. Sets up a private Wine prefix inside
# the build tree and, when no display is given, a virtual X display of our own.
#   WINLUA     the Windows Lua host (lua.exe next to lua.dll)
#   run_lua D SCRIPT [ARGS]   runs SCRIPT with the Windows Lua in working folder D
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX="${TORMIKADE_WINEPREFIX:-$top/build/wineprefix}"
# Wine takes only an absolute prefix; a relative one is taken from the top of the checkout.
case "$WINEPREFIX" in /*) ;; *) WINEPREFIX="$top/$WINEPREFIX" ;; esac
export WINEDEBUG=-all
export WINEDLLOVERRIDES='mscoree,mshtml='
WINLUA="$top/build/winlua/lua.exe"

if [ ! -f "$WINEPREFIX/.tormikade-ready" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
  # Windows are not handed to an X window manager: the virtual display has none, and Wine
  # would otherwise wait about 2 s for one whenever a window is hidden or destroyed.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
  wineserver -w
  touch "$WINEPREFIX/.tormikade-ready"
fi

# A virtual display that ends with the calling script (unless the caller has one).
#   start_virtual_display [WIDTHxHEIGHTxDEPTH]     (default 1920x1080x24)
start_virtual_display() {
  if [ -n "${DISPLAY:-}" ] && [ -z "${TORMIKADE_OWN_DISPLAY:-}" ]; then return 0; fi
  local screen=${1:-1920x1080x24}
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  local number
  read -r number <"$fifo"
  rm -f "$fifo"
  export DISPLAY=":$number"
  trap 'stop_virtual_display' EXIT
}

stop_virtual_display() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "${XVFB_PID:-}" ]; then kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; fi
}

run_lua() {
  local dir=$1; shift
  (cd "$dir" && wine "$WINLUA" "$@")
}
