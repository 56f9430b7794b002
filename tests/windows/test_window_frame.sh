#!/usr/bin/env bash
# The panel window's frame: by default a framed window whose outer size is the WindowRect;
# with Borderless=1 in [window] a window without frame or caption whose client area is exactly
# the WindowRect. And the window thread's DPI awareness, as the log tells it.
# Run by run.sh (tests/windows/run.sh window_frame) in a fresh working folder holding
# Tormikade.dll, check.lua and Config\Export\, on its virtual display and Wine prefix.
# Prints "PASS name" / "FAIL name: details" and ends with "DONE".
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
source "$here/lib/screen.sh"
pixel_test_setup window_frame

#  case      ; settings lines of [window]                ; client area expected
CASES='
framed      ; WindowRect=120 80 640 480                  ; smaller
borderless  ; WindowRect=120 80 640 480|Borderless=1     ; 640x480
borderless0 ; WindowRect=120 80 640 480|Borderless=0     ; smaller
'
while IFS=';' read -r name lines expect; do
  name=$(echo $name) lines=$(echo $lines) expect=$(echo $expect)
  [ -n "$name" ] || continue
  begin "$name: the client area is $expect"
  IFS='|' read -r -a window_lines <<<"$lines"
  write_ini "[window]" "${window_lines[@]}" "[AOAgauge]" "PosDim=0 0 150 150 1"
  rm -f "$log"
  start_host
  if read -r _ wl wt ww wh _ ox oy cw ch _ hwnd < <(ctl wait-window $window_ms); then
    [ "$wl $wt $ww $wh" = "120 80 640 480" ] || [ "$expect" != smaller ] ||
      fail "window $wl $wt $ww $wh, expected 120 80 640 480"
    case $expect in
      smaller)
        [ "$cw" -lt 640 ] && [ "$ch" -lt 480 ] || fail "client ${cw}x${ch}: no frame inside 640 x 480"
        log_has "Borderless window" && fail "the log says borderless" ;;
      *)
        [ "${cw}x${ch}" = "$expect" ] || fail "client ${cw}x${ch}, expected $expect"
        [ "$ox $oy" = "120 80" ] || fail "client at $ox $oy, expected 120 80"
        log_has "Borderless window" || fail "no 'Borderless window' line" ;;
    esac
    poll $((window_ms / 1000)) log_has "Leaving ZT4_AUX_WIN WM_CREATE" || fail "the window was not made"
    log_has "Window thread is per-monitor DPI aware" ||
      log_has "Per-monitor DPI awareness not offered: the window follows the system's scaling" ||
      fail "no DPI awareness line: $(tr -d '\r' <"$log" | grep -i dpi)"
  else
    fail "no panel window within $((window_ms / 1000)) s"
  fi
  step "Panels.EOapp(); H.stop()"
  poll 10 bash -c "! ps -p $host_pid >/dev/null" || fail "the host did not end"
  stop_host
  end_case
done <<<"$CASES"
echo DONE
