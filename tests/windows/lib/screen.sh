# shellcheck shell=bash
# Sourced by the Windows-tier pixel tests (in the script's working folder, with $here the
# tests/windows folder and $top the repository): the settings file and the log as the module
# sees them, and screenshots of the panel window.
#   pixel_test_setup NAME      checks that run.sh started the script (display, prefix, DLL) and
#                              that the tools are there, loads lib/driver.sh, builds panelctl
#                              and ends the Lua host on exit; "FAIL setup: ..." and exit if not
#   needs_private_display NAME prints "SKIP ..." and DONE and exits without a display of our own
#   write_ini LINE...          the settings file, lines ending in CR LF
#   log_has TEXT               the log (read from here) has a line with the message TEXT
#   wait_device                waits for the device's lines; prints "ok" or what failed
#   find_window                sets the window's place: wl wt ww wh, ox oy cw ch
#   shot NAME                  a screenshot of the window's outer rectangle in NAME.png
#   client_ppm NAME            the client area of NAME.png as binary PPM on stdout
#   client_colours NAME        the client area's distinct colours, e.g. "#353540"
#   draw_marks NAME MARKS OUT  the client area of NAME.png with the ImageMagick drawing
#                              primitives of the file MARKS over it, in OUT
#
# The module writes a log line only when nobody else has the log open at that moment, so the
# log is read from this side (Linux processes do not take part in Wine's file sharing), never
# by polling it from the Lua host.

pixel_test_setup() {
  if [ -z "${DISPLAY:-}" ] || [ -z "${WINEPREFIX:-}" ] || [ ! -f Tormikade.dll ]; then
    echo "FAIL setup: run this through tests/windows/run.sh $1"
    exit 1
  fi
  local tool
  for tool in import convert lua5.1 x86_64-w64-mingw32-gcc; do
    command -v $tool >/dev/null || { echo "FAIL setup: $tool is missing (tools/setup.sh installs it)"; exit 1; }
  done
  source "$here/lib/driver.sh"
  build_panelctl || { echo "FAIL setup: panelctl.c does not build"; exit 1; }
  trap stop_host EXIT
}

needs_private_display() {
  if [ -z "${TORMIKADE_PRIVATE_DISPLAY:-}" ]; then
    echo "SKIP ${1//_/ }: screenshots need a virtual display of our own, which no other" \
      "window covers (run run.sh without DISPLAY, or with TORMIKADE_OWN_DISPLAY=1)"
    echo DONE
    exit 0
  fi
}

ini=Config/Export/Brasselin.ini
log=Config/Export/Brasselin.log

write_ini() { printf '%s\r\n' "$@" >"$ini"; }

log_has() { tr -d '\r' <"$log" 2>/dev/null | grep -q -- "^ *[0-9a-f]* \[[0-9:.]*\]   $1\$"; }
# device_done: the log has the device's last line, made or failed
device_done() {
  log_has "leaving D3DGRAPHICS constructor" || log_has "Direct3DCreate9 failed" ||
    log_has "g_pd3dDevice CreateDevice failed"
}
wait_device() {
  poll $((window_ms / 1000)) device_done || { echo "no device lines within $((window_ms / 1000)) s"; return 1; }
  if log_has "leaving D3DGRAPHICS constructor"; then echo ok; else
    tr -d '\r' <"$log" | grep -o 'Direct3DCreate9 failed$\|g_pd3dDevice CreateDevice failed$'
    return 1
  fi
}

# The panel window's place (from panelctl, see driver.sh): outer rectangle wl wt ww wh and
# client area on the screen ox oy cw ch. Present stretches the back buffer (the WindowRect's
# size) onto the client area.
wl=0 wt=0 ww=0 wh=0 ox=0 oy=0 cw=0 ch=0
find_window() {
  local _w _c _h hwnd
  read -r _w wl wt ww wh _c ox oy cw ch _h hwnd < <(ctl wait-window $window_ms) && [ -n "${hwnd:-}" ]
}

shot() { import -window root -crop "${ww}x${wh}+${wl}+${wt}" +repage "$1.png" 2>/dev/null; }
client_crop() { echo "${cw}x${ch}+$((ox - wl))+$((oy - wt))"; }
client_ppm() { convert "$1.png" -crop "$(client_crop)" +repage -depth 8 ppm:-; }
client_colours() {
  convert "$1.png" -crop "$(client_crop)" +repage -depth 8 -unique-colors txt:- |
    sed -n 's/^[0-9]*,[0-9]*: ([^)]*) *\(#[0-9A-Fa-f]*\).*/\1/p' | tr '\n' ' ' | sed 's/ $//'
}
draw_marks() {
  local marks
  marks=$(cat "$2" 2>/dev/null)
  convert "$1.png" -crop "$(client_crop)" +repage ${marks:+-draw "$marks"} "$3" 2>/dev/null
}
