#!/usr/bin/env bash
# What the panel window shows, read back from the screen. The Windows Lua runs lib/host.lua,
# which keeps the module running as the simulator's export script does and runs the Lua
# steps this script drops into the folder; this script takes screenshots of the X screen
# with ImageMagick and looks at the client area (build/wintools/panelctl.exe gives its place)
# with lib/dial_pixels.lua. The screenshots stay in the folder for people to look at.
# Run by run.sh (tests/windows/run.sh panel_pixels) in a fresh working folder holding
# Tormikade.dll, check.lua and Config\Export\, on its virtual display and Wine prefix.
# Prints "PASS name" / "FAIL name: details" / "SKIP ..." and ends with "DONE".
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
source "$here/lib/screen.sh"
pixel_test_setup panel_pixels

laws=$top/instruments/dial_laws.h
DEVICE_LINES="{ { 1, 'in D3DGRAPHICS Constructor' }, { 1, 'Direct3DCreate9 g_pD3D success' },
  { 1, 'g_pd3dDevice CreateDevice success' }, { 1, 'leaving D3DGRAPHICS constructor' } }"

# The first step of each host. The boards' lines (category 0x40) come and go with the
# hardware found; the cases here leave them out.
PRELUDE='
function without_boards(entries)
  local out = {}
  for _, e in ipairs(entries) do if e.cat ~= 0x40 then out[#out + 1] = e end end
  return out
end'

########################################################################################
# Without a display: the module goes on without its device. This needs no display of our
# own; but Wine's desktop takes the display of the process that opens it first and keeps it
# as long as it lasts: a desktop opened without a display would leave the scripts after this
# one without a display. So panelctl opens the desktop first, and in the full run this case
# comes while the host of the other cases still holds it.

nodisplay_case() {
  begin "without a display the module keeps running"
  local outer_host=$host_pid outer_step=$step_no outer_broken=$host_broken
  mkdir -p nodisplay/Config/Export
  cp Tormikade.dll check.lua nodisplay/
  (cd nodisplay && printf '[window]\r\nWindowRect=100 100 400 300\r\n[LeftFanSpeed]\r\nPosDim=0 0 150 150 1\r\n' \
    >Config/Export/Brasselin.ini)
  cd nodisplay || return
  ctl cursor >/dev/null || fail "panelctl could not open the desktop"
  local display=$DISPLAY
  unset DISPLAY
  start_host
  export DISPLAY=$display
  step "$PRELUDE"
  local outcome
  outcome=$(wait_device)
  case $outcome in
    "Direct3DCreate9 failed" | "g_pd3dDevice CreateDevice failed") ;;
    ok) fail "the device was made without a display" ;;
    *) fail "device: $outcome" ;;
  esac
  step "
T.eq(Panels.GetTACANmode(), 3, 'GetTACANmode')
Panels.EngineStatus(0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5)
Panels.ADIStatus(0.1, 0, 0, 0, 0, 0, 0, 0, 1, 1)
Panels.DisplayVHF1frq(124.5)
T.eq(Panels.GetBox1Data(), 0, 'GetBox1Data')
local mark = T.log_mark()
Panels.EOapp()
T.log_is(without_boards(T.log_since(mark)), { { 0x30, 'EndOfApplication' },
  { 0x14, 'Delete AUXclass' }, { 1, 'Thread ended...' }, { 1, 'AuxWin Thread ended normal way' },
  { 0x14, 'Delete AppRep' } }, 'EOapp', true)
H.stop()"
  poll 5 eval '! host_running' || fail "the Lua host did not end"
  stop_host
  cd ..
  host_pid=$outer_host step_no=$outer_step host_broken=$outer_broken
  end_case
}

if [ -z "${TORMIKADE_PRIVATE_DISPLAY:-}" ]; then
  echo "SKIP panel pixels: screenshots need a virtual display of our own, which no other window" \
    "covers (run run.sh without DISPLAY, or with TORMIKADE_OWN_DISPLAY=1)"
  nodisplay_case
  echo DONE
  exit 0
fi

########################################################################################
# A panel without gauges

# background_only: a new screenshot panel_empty.png shows the client area in the background
# colour only
background_only() { shot panel_empty && [ "$(client_colours panel_empty)" = "#353540" ]; }

begin "a panel without gauges is the background colour everywhere"
write_ini "[window]" "WindowRect=300 200 640 480"
start_host
step "$PRELUDE"
device=$(wait_device) || fail "device: $device"
if find_window; then
  [ "$wl $wt $ww $wh" = "300 200 640 480" ] || fail "window rectangle $wl $wt $ww $wh, expected 300 200 640 480"
  # a repaint asked for with values of its own
  step "
H.feed = nil
Panels.EngineStatus(0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5)
Panels.ADIStatus(0, 0, 0, 0, 0, 0, 0, 0, 1, 1)"
  poll 10 background_only || fail "the ${cw}x$ch client area at ($ox, $oy) has the colours $(client_colours panel_empty | cut -c1-200)"
  step "
local log = T.read_log()
if not log then return end
local window = {}
for _, e in ipairs(log.entries) do if e.cat == 1 then window[#window + 1] = e end end
T.log_is(window, $DEVICE_LINES, 'device lines')
T.eq(T.count_lines(log.entries, 1, 'Direct3DCreate9 failed'), 0, 'lines \"Direct3DCreate9 failed\"')
T.eq(T.count_lines(log.entries, 1, 'g_pd3dDevice CreateDevice failed'), 0, 'lines \"g_pd3dDevice CreateDevice failed\"')"
else
  fail "no panel window within $((window_ms / 1000)) s"
fi
end_case

begin "EOapp lets the device go before the window thread ends"
step "
local mark = T.log_mark()
Panels.EOapp()
local added = without_boards(T.log_since(mark))
T.log_is(added, { { 0x30, 'EndOfApplication' }, { 0x14, 'Delete AUXclass' },
  { 1, 'in D3DGRAPHICS destructor' }, { 1, 'Thread ended...' }, { 1, 'AuxWin Thread ended normal way' },
  { 0x14, 'Delete AppRep' } }, 'EOapp', true)"
ctl wait-gone 10000 || fail "the window is still there after EOapp"
end_case

########################################################################################
# The engine and APU dials

# The twelve dials, 150 x Scale wide faces on a 4 x 3 grid of a 800 x 600 back buffer. The
# needle's value and the sub-dial pointer's value come from argument n of EngineStatus (E n)
# or APUStatus (A n). A sub-dial pointer turns about its pivot, given in units from the dial's
# centre (scaled with the dial).
#  dial          law            needle  sub   pivot x     pivot y     X     Y    Scale
DIALS='
LeftFanSpeed     FanSpeedLaw    E1      -     -           -           -315  190  1
RightFanSpeed    FanSpeedLaw    E2      -     -           -           -105  190  1
LeftFuelFlow     FuelFlowLaw    E3      -     -           -            105  190  1
RightFuelFlow    FuelFlowLaw    E4      -     -           -            315  190  1
EGTleft          EngineTempLaw  E5      E6    39          0           -315    0  1
EGTright         EngineTempLaw  E7      E8    39          0           -105    0  1
CoreRPMl         CoreRpmLaw     E9      A3    -29.249998  29.249998    105    0  1
CoreRPMr         CoreRpmLaw     E10     A4    -29.249998  29.249998    315    0  0.8
OilPressL        OilPressLaw    E11     -     -           -           -315 -190  1
OilPressR        OilPressLaw    E12     -     -           -           -105 -190  1
APU_EGT          ApuEgtLaw      A2      -     -           -            105 -190  1
APU_RPM          ApuRpmLaw      A1      -     -           -            315 -190  1
'
# Values sent one set after the other: each needle moves well away from where it was, the
# ones it leaves in the upper half of its face, clear of the face's lettering.
#     EngineStatus 1 .. 12                                   APUStatus 1 .. 6
SETS='
A     0    0.2  0.3  0.5  0.45 0.1  0.6  0.6  0    0.2  0.4  1      0.1  0    0.1  0.3  0  0
B     0.7  0.9  0.8  0.95 0.9  0.35 1    0.85 0.3  1    0.8  0.5    0.8  0.7  0.35 0.55 0  0
C     0.3  0.5  0.1  0    0.1  0.6  0.2  0.1  0.9  0.5  0.1  0.2    0.4  0.3  0.6  0.8  0  0
'
declare -A VALUES # VALUES[set]: the 18 values
while read -r name values; do [ -n "$name" ] && VALUES[$name]=$values; done <<<"$SETS"

# value SET SOURCE: the value SOURCE (E n / A n) has in SET
value() {
  local v
  read -r -a v <<<"${VALUES[$1]}"
  case $2 in
    E*) echo "${v[$((${2#E} - 1))]}" ;;
    A*) echo "${v[$((${2#A} + 11))]}" ;;
  esac
}
# lua_lists SET: the set as the Lua tables ENGINE and APU
lua_lists() {
  local v
  read -r -a v <<<"${VALUES[$1]}"
  local IFS=,
  echo "ENGINE = { ${v[*]:0:12} }; APU = { ${v[*]:12:6} }"
}
# expectations SET [PREVIOUS]: lib/dial_pixels.lua's lines for the dials showing SET after
# PREVIOUS
expectations() {
  local dial law needle sub px py x y scale old
  while read -r dial law needle sub px py x y scale; do
    [ -n "$dial" ] || continue
    old=
    [ -n "${2:-}" ] && old=$(value "$2" "$needle")
    echo "needle $dial FanNeedle $law $x $y $scale $(value "$1" "$needle") $old"
    if [ "$sub" != - ]; then
      old=
      [ -n "${2:-}" ] && old=$(value "$2" "$sub")
      echo "pointer $dial.sub $x $y $px $py $scale $(value "$1" "$sub") $old"
    fi
  done <<<"$DIALS"
}
# shows NAME SET [PREVIOUS]: takes screenshot NAME.png and finds the dials showing SET (and
# not PREVIOUS) in it; what it found goes to NAME.txt, the failures to NAME.fail
shows() {
  expectations "$2" "${3:-}" >"$1.expected"
  shot "$1" || return 1
  client_ppm "$1" | lua5.1 "$here/lib/dial_pixels.lua" "$laws" "$ww" "$wh" "$1.expected" "$1.marks" \
    >"$1.txt" 2>&1
  grep '^FAIL ' "$1.txt" >"$1.fail"
  [ -s "$1.txt" ] && [ ! -s "$1.fail" ]
}
# look NAME SET [PREVIOUS] [SECONDS]: until the screen shows SET (default within 10 s); the
# failures of the last look go to the case. NAME_samples.png shows the client area with the
# samples taken: green where a needle should be, red where it should have gone from.
look() {
  local line status=0
  poll "${4:-10}" shows "$1" "$2" "${3:-}" || status=1
  draw_marks "$1" "$1.marks" "$1_samples.png"
  [ $status = 0 ] && return 0
  [ -s "$1.txt" ] || { fail "$1: no result from dial_pixels.lua"; return 1; }
  while IFS= read -r line; do fail "$1: ${line#FAIL }"; done <"$1.fail"
  return 1
}

layout=("[window]" "WindowRect=100 80 800 600")
while read -r dial law needle sub px py x y scale; do
  [ -n "$dial" ] && layout+=("[$dial]" "PosDim=$x $y $(awk "BEGIN { w = 150 * $scale; print w, w }") $scale")
done <<<"$DIALS"

begin "needles go where their laws put them, and leave where they were"
write_ini "${layout[@]}"
rm -f "$log" # a new start writes a new log
step "T.load()"
device=$(wait_device) || fail "device: $device"
if find_window; then
  [ "$wl $wt $ww $wh" = "100 80 800 600" ] || fail "window rectangle $wl $wt $ww $wh, expected 100 80 800 600"
  step "
$(lua_lists A)
function H.feed()
  Panels.EngineStatus(unpack(ENGINE))
  Panels.APUStatus(unpack(APU))
  Panels.ADIStatus(0, 0, 0, 0, 0, 0, 0, 0, 1, 1)
end
H.feed()"
  look dials_A A
  step "$(lua_lists B); H.feed()"
  look dials_B B A
else
  fail "no panel window within $((window_ms / 1000)) s"
fi
end_case

begin "new values wait for ADIStatus"
if [ -f dials_B.png ]; then
  step "
H.feed = nil
$(lua_lists C)
Panels.EngineStatus(unpack(ENGINE))
Panels.APUStatus(unpack(APU))"
  sleep 0.5
  look dials_C_before_ADIStatus B A 0
  step "Panels.ADIStatus(0, 0, 0, 0, 0, 0, 0, 0, 1, 1)"
  look dials_C C B
else
  fail "no dials to look at"
fi
end_case

nodisplay_case # the host of the dials holding the desktop meanwhile
step "Panels.EOapp(); H.stop()"
poll 5 eval '! host_running' || echo "FAIL host: the Lua host did not end"
echo DONE
