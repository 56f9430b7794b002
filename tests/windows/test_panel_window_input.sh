#!/usr/bin/env bash
# The panel window with real input. The Windows Lua runs lib/host.lua, which keeps the module
# running as the simulator's export script does and runs the Lua steps this script drops into
# the folder; meanwhile this script moves the X pointer and presses keys with xdotool, and looks
# at the windows from outside with build/wintools/panelctl.exe (tools/panelctl.c).
# Run by run.sh (tests/windows/run.sh panel_window_input) in a fresh working folder holding
# Tormikade.dll, check.lua and Config\Export\, on its virtual display and Wine prefix.
# Prints "PASS name" / "FAIL name: details" and ends with "DONE".
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
if [ -z "${DISPLAY:-}" ] || [ -z "${WINEPREFIX:-}" ] || [ ! -f Tormikade.dll ]; then
  echo "FAIL setup: run this through tests/windows/run.sh panel_window_input"
  exit 1
fi
if [ -z "${TORMIKADE_PRIVATE_DISPLAY:-}" ]; then
  echo "SKIP panel window input: it moves the pointer, so it runs on a virtual display of its own" \
    "only (run run.sh without DISPLAY, or with TORMIKADE_OWN_DISPLAY=1)"
  echo DONE
  exit 0
fi
for tool in xdotool import x86_64-w64-mingw32-gcc; do
  command -v $tool >/dev/null || { echo "FAIL setup: $tool is missing (tools/setup.sh installs it)"; exit 1; }
done
ini=Config/Export/Brasselin.ini

# shellcheck source=tests/windows/lib/driver.sh
source "$here/lib/driver.sh"
build_panelctl || { echo "FAIL setup: panelctl.c does not build"; exit 1; }

# The settings: a window of 800 x 600 and one configured gauge, HSI, 100 x 50 pixels around
# (100, 50) from the client area's centre. Every other gauge keeps its default rectangle. No
# blank lines: Wine's profile writer drops them whenever it writes the file (Windows keeps them).
fixture=$'; panel test settings\r\n[window]\r\nWindowRect=200 150 800 600   ; left top width height\r\n[HSI]\r\nPosDim=100 50 200 100 0.5\r\nNote=stays as it is\r\n[macros]\r\nW=800\r\n'
printf '%s' "$fixture" >"$ini"

########################################################################################
# Cases, steps and input

# Client-area geometry from panelctl: screen point of a point given from the client centre
# with y upwards, as the module measures gauge positions.
cx0=0 cy0=0
at() { echo $((cx0 + $1)) $((cy0 - $2)); }

# drag X Y DX DY [ctrl]: presses the left button at client-centre point (X, Y), moves DX to
# the right and DY down in five steps, releases; with Ctrl held throughout when asked.
drag() {
  local x y i cmd=()
  read -r x y < <(at "$1" "$2")
  cmd=(mousemove "$x" "$y" sleep 0.05)
  [ "${5:-}" = ctrl ] && cmd+=(keydown ctrl sleep 0.05)
  cmd+=(mousedown 1 sleep 0.05)
  for i in 1 2 3 4 5; do cmd+=(mousemove $((x + $3 * i / 5)) $((y + $4 * i / 5)) sleep 0.03); done
  cmd+=(mouseup 1 sleep 0.03)
  [ "${5:-}" = ctrl ] && cmd+=(keyup ctrl)
  xdotool "${cmd[@]}"
}

# ctrl_right X Y: Ctrl + right click at client-centre point (X, Y)
ctrl_right() {
  local x y
  read -r x y < <(at "$1" "$2")
  xdotool mousemove "$x" "$y" sleep 0.05 keydown ctrl sleep 0.05 mousedown 3 sleep 0.05 mouseup 3 sleep 0.03 keyup ctrl
}

# click_screen X Y: a plain left click at a screen point
click_screen() { xdotool mousemove "$1" "$2" sleep 0.05 mousedown 1 sleep 0.05 mouseup 1 sleep 0.03; }

cursor_at() { [ "$(ctl cursor)" = "$1 $2" ]; }
ini_has() { grep -qF -- "$1" "$ini" 2>/dev/null; }
same_file() { cmp -s <(printf '%s' "$1") "$ini"; }
show_ini() { tr -d '\r' <"$ini" 2>/dev/null | tr '\n' '|'; }

trap stop_host EXIT

########################################################################################
# The run

start_host

begin "the window opens at WindowRect, and Wine's screen is the X screen"
hwnd=
if read -r _ wl wt ww wh _ ox oy cw ch _ hwnd < <(ctl wait-window $window_ms); then
  [ "$wl $wt $ww $wh" = "200 150 800 600" ] || fail "window rectangle $wl $wt $ww $wh, expected 200 150 800 600"
  cx0=$((ox + cw / 2)) cy0=$((oy + ch / 2))
  xgeo=$(xdotool search --name '^Tormikade Cockpit Panel$' getwindowgeometry 2>/dev/null | tr -s ' \n' ' ')
  [[ $xgeo == *"Position: 200,150 "*"Geometry: 800x600"* ]] || fail "X window: $xgeo"
  xdotool mousemove "$cx0" "$cy0"
  poll 5 cursor_at "$cx0" "$cy0" || fail "xdotool moved to $cx0 $cy0, Wine's cursor is at $(ctl cursor)"
else
  fail "no panel window within $((window_ms / 1000)) s"
fi
end_case
[ -n "$hwnd" ] || { echo DONE; exit 0; }

begin "the window thread logs its start with the window's handle"
step "
local want = { { 1, 'Registered Window class' },
  { 0xff, 'In ZT4_AUX_WIN WM_CREATE DCS window: 0 Own Window: $hwnd' },
  { 1, 'Leaving ZT4_AUX_WIN WM_CREATE' } }
H.wait_line(1, 'Leaving ZT4_AUX_WIN WM_CREATE', 1, H.WINDOW_S)
local log = T.read_log()
if not log then return end
T.log_is(log.entries, T.start_lines(true), 'start')
local window = {}
for _, e in ipairs(log.entries) do
  if (e.cat == 1 or e.cat == 0xff) and not e.msg:find('^In ZT4_AUX_WIN constructor') and
     e.msg ~= 'After start of thread pump' then window[#window + 1] = e end
end
T.log_is(window, want, 'window lines', true)"
end_case

# The gauges under the pointer, from the client centre (y up): HSI spans 50 < x < 150 and
# 25 < y < 75; APU_EGT (slot 9, default 0 0 300 300 1) takes what the lower slots leave within
# 150 of the centre; nothing lies at the lower left corner.
apu_first="[APU_EGT]"$'\r\n'"PosDim=-3.00 0.00 300.00 300.00 1.00"$'\r\n'
apu_moved="[APU_EGT]"$'\r\n'"PosDim=-3.00 -2.00 300.00 300.00 1.00"$'\r\n'
hsi_moved=${fixture/PosDim=100 50 200 100 0.5/PosDim=110.00 45.00 200.00 100.00 0.50}

begin "plain drags and Ctrl-drags on an empty spot write nothing"
drag 100 50 7 7          # a plain click on HSI, moving while pressed
drag -380 -270 5 5 ctrl  # the lower left corner
sleep 0.3
same_file "$fixture" || fail "settings changed at once: $(show_ini)"
# Input is handled in order: once the next Ctrl-drag is saved, these two were handled too.
drag 50 50 -3 0 ctrl     # HSI's left edge belongs to APU_EGT
if poll 10 ini_has "[APU_EGT]"; then
  same_file "$fixture$apu_first" || fail "settings after a Ctrl-drag of APU_EGT by 3 left: $(show_ini)"
else
  fail "a Ctrl-drag at (50, 50) saved no [APU_EGT]: $(show_ini)"
fi
end_case

begin "Ctrl-drags move the gauge under the pointer and save its PosDim"
drag 100 25 0 2 ctrl     # HSI's lower edge belongs to APU_EGT as well
poll 10 ini_has "PosDim=-3.00 -2.00" || fail "a Ctrl-drag at (100, 25) 2 down: $(show_ini)"
drag 51 26 10 5 ctrl     # HSI's lower left corner pixel, 10 right and 5 down
if poll 10 ini_has "PosDim=110.00"; then
  same_file "$hsi_moved$apu_moved" || fail "settings after the HSI drag: $(show_ini)"
else
  fail "a Ctrl-drag of HSI saved nothing: $(show_ini)"
fi
end_case

# A point in the client area that the dialog does not cover, and a place for the dialog
# beside the panel (it opens over the panel's top left).
rx=300 ry=-220
dialog_x=1050 dialog_y=100
open_dialog() { # Ctrl + right click, waits for the dialog, moves it aside; prints its handle
  local _d dl dt dw dh _h h
  ctrl_right $rx $ry
  read -r _d dl dt dw dh _h h < <(ctl wait-dialog 10000) || return 1
  ctl dialog-move $dialog_x $dialog_y && echo "$h"
}
fuel_x=400
barrier() { # a Ctrl-drag one pixel left at the top right, where FuelGauge (slot 0) lies
  drag 350 250 -1 0 ctrl
  fuel_x=$((fuel_x - 1))
  poll 10 ini_has "PosDim=$fuel_x.00 300.00 200.00 200.00 1.00" ||
    fail "a Ctrl-drag at the top right did not save [FuelGauge] at x $fuel_x: $(show_ini)"
}

begin "Ctrl + right click opens one Debug Output dialog"
step "
DIALOG_MARK = T.log_mark()
function dialogs_opened() -- lines 'Created DebugWindow <n>' since DIALOG_MARK
  local n = 0
  for _, e in ipairs(T.log_since(DIALOG_MARK)) do
    if e.cat == 0xff and e.msg:find('^Created DebugWindow %d+$') then n = n + 1 end
  end
  return n
end"
if dialog=$(open_dialog); then
  ctrl_right $rx $ry # while it is open
  barrier            # the second click has been handled
  [ "$(ctl dialog-count)" = 1 ] || fail "$(ctl dialog-count) dialogs after two clicks"
  step "
T.eq(dialogs_opened(), 1, 'lines \"Created DebugWindow\"')
T.log_is(T.log_since(DIALOG_MARK), { { 0xff, 'Created DebugWindow ' .. tonumber('$dialog', 16) } },
  'log (the number is the handle $dialog in decimal)', true)"
else
  fail "no dialog after Ctrl + right click"
fi
end_case

begin "Set Test Value hands the edit's number to GetTestValue once"
# typed and clicked for real first
read -r ex ey < <(ctl dialog-item-point 1001)
click_screen "$ex" "$ey"
xdotool type --delay 30 42
read -r bx by < <(ctl dialog-item-point 1003)
click_screen "$bx" "$by"
step "
local got = H.wait(function() local v = Panels.GetTestValue(); return v ~= 0 and v end, 10)
T.eq(got, 42, 'GetTestValue after typing 42 and clicking Set Test Value')
T.eq(Panels.GetTestValue(), 0, 'GetTestValue the next time')"
# edit text, button presses, the GetTestValue calls that follow
while read -r text presses results; do
  ctl dialog-set-text 1001 "$text" || fail "could not set the edit to $text"
  for ((i = 0; i < presses; i++)); do ctl dialog-click 1003 || fail "could not press Set Test Value"; done
  step "
local want = { $results }
for i, x in ipairs(want) do T.eq(Panels.GetTestValue(), x, 'GetTestValue call ' .. i .. ' after \"$text\" set $presses times') end"
done <<'ROWS'
42 2 42, 0, 0
abc 1 0, 0
7 1 7, 0
ROWS
end_case

begin "Protocol 255 lines reach the dialog's list as given; Clear empties it"
step "Panels.Protocol(255, 'zulu'); Panels.Protocol(255, 'fuel 100%s %d'); Panels.Protocol(48, 'only in the log')"
list=$(ctl dialog-list)
[ "$list" = $'count 2\nzulu\nfuel 100%s %d' ] || fail "list: ${list//$'\n'/|}"
import -window root panel.png 2>/dev/null || fail "no screenshot"
step "
local added = T.log_since(DIALOG_MARK)
T.log_is(added, { { 0xff, 'zulu' }, { 0xff, 'fuel 100%s %d' }, { 0x30, 'only in the log' } }, 'log')"
ctl dialog-click 1004 || fail "could not press Clear"
list=$(ctl dialog-list)
[ "$list" = "count 0" ] || fail "list after Clear: ${list//$'\n'/|}"
end_case

begin "Close, Esc and the close box close the dialog, and it opens again with an empty list"
for way in button esc box; do
  if [ $way != button ]; then
    open_dialog >/dev/null || { fail "the dialog did not open again before $way"; continue; }
    list=$(ctl dialog-list)
    [ "$list" = "count 0" ] || fail "list on opening again: ${list//$'\n'/|}"
  fi
  step "Panels.Protocol(255, 'before closing by $way')"
  [ "$(ctl dialog-list)" = $'count 1\nbefore closing by '$way ] || fail "list before closing by $way: $(ctl dialog-list | tr '\n' '|')"
  case $way in
    button) ctl dialog-click 2 || fail "could not press Close" ;;
    esc)
      read -r lx ly < <(ctl dialog-item-point 1002)
      click_screen "$lx" "$ly" # the dialog takes the keyboard
      xdotool key Escape
      ;;
    box)
      if read -r kx ky < <(ctl close-box dialog); then click_screen "$kx" "$ky"; else fail "no close box found"; fi
      ;;
  esac
  ctl wait-no-dialog 10000 || fail "the dialog stayed open after closing by $way"
done
step "T.eq(dialogs_opened(), 3, 'lines \"Created DebugWindow\" since the first opening')"
end_case

begin "box data messages reach their Get function once"
step "
-- code, value, the Get function, what it gives once, what it gives afterwards, log lines
BOX = {
  { 0, 305000, 'GetBox2Data', 305000, 0, { { 0x30, 'RepUHFFreq' } } },
  { 2, 0, 'GetBox2master', 0, -1, {} },
  { 3, 0, 'GetBox2mode', 0, -1, { { 0x30, 'UHFmode' } } },
  { 7, 124500, 'GetBox1Data', 124500, 0, { { 0x30, 'Rx new Frequency' }, { 0x30, 'RepFreq' } } },
  { 8, 1, 'GetBox1master', 1, -1, {} },
  { 9, 2, 'GetTACANmode', 1427, 3, {} },
  { 10, 44, 'GetTACANchan', 44, 3, {} },
}
-- every Get function gives its default: nothing else is pending
function all_defaults(what)
  for _, row in ipairs(BOX) do T.eq(Panels[row[3]](), row[5], what .. ': ' .. row[3]) end
  T.eq(Panels.GetTestValue(), 0, what .. ': GetTestValue')
end
all_defaults('before')
BOX_MARK = T.log_mark()
local lines = {}
for i, row in ipairs(BOX) do lines[i] = i .. ' ' .. row[1] .. ' ' .. row[2] end
return lines"
rows=("${OUT[@]}")
for row in "${rows[@]}"; do
  read -r i code value <<<"$row"
  ctl post-box "$code" "$value" || fail "could not post code $code"
  step "
local row = BOX[$i]
local what = 'code ' .. row[1] .. ' value ' .. row[2] .. ', ' .. row[3]
local got = H.wait(function() local v = Panels[row[3]](); return v ~= row[5] and { v } end, 10)
T.eq(got and got[1], row[4], what .. ' once')
all_defaults('after ' .. what)
T.log_is(T.log_since(BOX_MARK), row[6], what, true)
BOX_MARK = T.log_mark()"
done
end_case

begin "box data codes 1, 4, 5, 6 and 11 change nothing"
ctl post-box 1 111 4 444 5 555 6 666 11 1111 8 1 || fail "could not post"
step "
-- code 8, posted last, arrives after the others
local got = H.wait(function() local v = Panels.GetBox1master(); return v ~= -1 and { v } end, 10)
T.eq(got and got[1], 1, 'GetBox1master after codes 1, 4, 5, 6, 11 and 8')
all_defaults('after codes 1, 4, 5, 6 and 11')
T.log_is(T.log_since(BOX_MARK), {}, 'log', true)"
end_case

begin "the close box ends the window; the thread stays until EOapp"
if read -r kx ky < <(ctl close-box window); then
  step "CLOSE_MARK = T.log_mark()"
  click_screen "$kx" "$ky"
  ctl wait-gone 10000 || fail "the window is still there"
  step "
T.check(H.wait_line(1, 'AUXwin destroyed'), 'no \"AUXwin destroyed\"')
H.pause(0.2)
T.log_is(T.log_since(CLOSE_MARK), { { 1, 'AUXwin destroyed' } }, 'log after closing', true)
T.eq(Panels.GetTACANmode(), 3, 'GetTACANmode with the window gone')
local mark = T.log_mark()
Panels.EOapp()
T.log_is(T.log_since(mark), { { 0x30, 'EndOfApplication' }, { 0x14, 'Delete AUXclass' },
  { 1, 'Thread ended...' }, { 1, 'AuxWin Thread ended normal way' }, { 0x14, 'Delete AppRep' } },
  'EOapp', true)"
else
  fail "no close box found on the panel window"
fi
end_case

begin "after a new start EOapp ends the window thread itself"
step "T.load(); T.check(H.wait_line(1, 'Leaving ZT4_AUX_WIN WM_CREATE', 1, H.WINDOW_S), 'no window after the new start')"
read -r _ wl wt ww wh _ < <(ctl wait-window 5000) || fail "no window after the new start"
[ "${wl:-} ${wt:-} ${ww:-} ${wh:-}" = "200 150 800 600" ] || fail "window rectangle $wl $wt $ww $wh after the new start"
step "
local mark = T.log_mark()
Panels.EOapp()
T.log_is(T.log_since(mark), { { 0x30, 'EndOfApplication' }, { 0x14, 'Delete AUXclass' },
  { 1, 'Thread ended...' }, { 1, 'AuxWin Thread ended normal way' }, { 0x14, 'Delete AppRep' } },
  'EOapp', true)
H.stop()"
ctl wait-gone 10000 || fail "the window is still there after EOapp"
end_case

poll 5 eval '! host_running' || echo "FAIL host: the Lua host did not end"
echo DONE
