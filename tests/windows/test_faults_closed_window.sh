#!/usr/bin/env bash
# The pilot closes the panel window (WM_CLOSE, posted by panelctl) while the simulator goes
# on: every Panels function is called on the panel without a window, a second require keeps
# the running module, EOapp ends the thread the normal way, a second EOapp and the functions
# after it do nothing, and the next start opens the window again.
# (The close box clicked for real, then EOapp: test_panel_window_input.sh; EOapp twice and
# the functions after it on a normal run: test_shutdown_and_restart.lua.)
# Run by run.sh (tests/windows/run.sh faults_closed_window) in a fresh working folder holding
# Tormikade.dll, check.lua and Config\Export\, on its display and Wine prefix.
# Prints "PASS name" / "FAIL name: details" and ends with "DONE".
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
if [ -z "${DISPLAY:-}" ] || [ -z "${WINEPREFIX:-}" ] || [ ! -f Tormikade.dll ]; then
  echo "FAIL setup: run this through tests/windows/run.sh faults_closed_window"
  exit 1
fi
source "$here/lib/driver.sh"
build_panelctl || { echo "FAIL setup: panelctl.c does not build"; exit 1; }
printf '[window]\r\nWindowRect=100 100 640 480\r\n[SAMAFmfd]\r\nPosDim=0 0 300 300 1\r\n[HSI]\r\nPosDim=-200 0 200 200 1\r\n' \
  >Config/Export/Brasselin.ini
trap stop_host EXIT

# Every function of the table but EOapp, with arguments as the export script gives them.
CALLS='
CALLS = {
  { "Protocol", 255, "to the dialog that is not there" }, { "Protocol", 48, "a line" },
  { "GetBox1Data" }, { "GetBox1master" }, { "GetBox2master" }, { "DisplayVHF1frq", 124.5 },
  { "GetBox2Data" }, { "GetBox2mode" }, { "DisplayUHFfrq", 305.25 }, { "DisplayVHF2frq", 30.5 },
  { "DisplayVHF1master", 1 }, { "DisplayVHF1mode", 2 }, { "DisplayVHF2master", 1 },
  { "DisplayVHF2mode", 1 }, { "DisplayUHFmaster", 1 }, { "DisplayUHFmode", 2 }, { "GetCrsDev" },
  { "GetHdgBug" }, { "GetAltimeter" }, { "FuelStatus", 5000, 5000, 0.1, 0.4, 0.2 },
  { "EngineStatus", 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5 },
  { "HSIdirections", 0.17, 0.3, 0.3, 0.17, 0.17, 0, 1, 0 }, { "APUStatus", 0, 0.015, 0.6, 0.6, 0, 0 },
  { "AltimeterStatus", 0.03, 0, 0, 0, 0.3, 0.2, 0.9, 0.2, 0 }, { "ADIStatus", 0.1, 0.2, 0, 0, 0, 0, 0, 0, 1, 1 },
  { "GearFlapStatus", 1, 1, 1, 0.23 }, { "CautionFlags", 0xFFFF, 0xFFFF }, { "MiscParams", 43.4, 39.9, 9, 0, 0.2, 44 },
  { "GetTACANmode" }, { "MfdTest", 1 }, { "GetTACANchan" }, { "GetTestValue" },
  { "AccelStatus", 1, 2, -1 }, { "SAI_AOAstatus", 0.1, 0.2, 0.3 }, { "ClockTime", 37800 },
  { "SetCautionPanel", 1, 1, 1 }, { "OwnShipPosRep", 100, 43, 41, 3000, 1, 0, 0, 1001 },
  { "EntityPosRep", 1, 100, 43.1, 41.1, 0, 0, 0, 0, "E1", 2001 }, { "RepNbrEntityPosRep", 2 },
}
-- Calls them all, rounds times; returns the longest call in seconds.
function call_all(rounds)
  local longest = 0
  for r = 1, rounds do
    for _, c in ipairs(CALLS) do
      local t = os.clock()
      Panels[c[1]](unpack(c, 2))
      longest = math.max(longest, os.clock() - t)
    end
  end
  return longest
end
local covered = { EOapp = true }
for _, c in ipairs(CALLS) do covered[c[1]] = true end
for _, name in ipairs(T.NAMES) do T.check(covered[name], name .. " is not called") end'

start_host
begin "WM_CLOSE closes the window; the thread stays and the log says so"
ctl wait-window $window_ms >/dev/null || fail "no panel window"
step "$CALLS
T.check(H.wait_line(1, 'Leaving ZT4_AUX_WIN WM_CREATE', 1, H.WINDOW_S), 'no window made')
CLOSE_MARK = T.log_mark()"
ctl close-window || fail "panelctl could not post WM_CLOSE"
ctl wait-gone 10000 || fail "the window is still there"
step "
T.check(H.wait_line(1, 'AUXwin destroyed'), 'no \"AUXwin destroyed\"')
T.log_is(T.log_since(CLOSE_MARK), { { 1, 'AUXwin destroyed' } }, 'log after closing')"
end_case

begin "with the window closed every function returns at once, and a second require keeps the module"
step "
local longest = call_all(20)
T.check(longest < 0.5, string.format('the longest call took %.2f s', longest))
T.returns('GetTACANmode', { 3 }, Panels.GetTACANmode)
T.returns('GetBox1master', { -1 }, Panels.GetBox1master)
local mark = T.log_mark()
T.load()
T.log_is(T.log_since(mark), { { 0x30, 'luaopen_Tormikade' } }, 'second require')
T.eq(T.count_lines(H.entries(), 1, 'In ZT4_AUX_WIN constructor'), 1, 'constructor lines')"
ctl wait-gone 500 || fail "a window came back"
end_case

begin "EOapp after the close ends the thread the normal way; a second EOapp and calls after it do nothing"
step "
local mark = T.log_mark()
Panels.EOapp()
T.log_is(T.log_since(mark), T.SHUT_DOWN, 'EOapp', true)
local ended = T.read_file(T.LOG)
T.returns('second EOapp', {}, Panels.EOapp)
call_all(2)
T.returns('GetTACANmode after EOapp', {}, Panels.GetTACANmode)
T.eq(T.read_file(T.LOG), ended, 'log after the second EOapp and the calls')"
end_case

begin "the next start opens the window again and ends the normal way"
step "
T.load()
T.check(H.wait_line(1, 'Leaving ZT4_AUX_WIN WM_CREATE', 1, H.WINDOW_S), 'no window made')
call_all(5)"
ctl wait-window $window_ms >/dev/null || fail "no panel window after the new start"
step "
local mark = T.log_mark()
Panels.EOapp()
T.log_is(T.log_since(mark), T.SHUT_DOWN, 'EOapp', true)
H.stop()"
poll 5 eval '! host_running' || fail "the Lua host did not end"
end_case
echo DONE
