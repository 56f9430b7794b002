#!/usr/bin/env bash
# The boxes set the cockpit, and the panel shows the cockpit's new state: the Lua host
# (lib/host.lua) loads the module, the board emulator (tools/iowkit_emulator.c) plays the
# radio boxes and the TACAN box, and the pilot's export script (demo/Export.lua) runs in the
# host against a simulated A-10C cockpit (export/a10c_cockpit.lua) parked on TACAN 19 OFF,
# UHF 300.000 OFF and VHF AM 121.000. The boxes say TACAN 44 T/R, UHF 251.000 MAIN MNL and
# VHF1 124.525 MAN; once the script has set the cockpit, the three boxes on the screen must
# look exactly as a panel told those values directly (TACAN read-out 044), and unlike one told
# the parked cockpit's. The screenshots (parked.png, told.png, flown.png) stay in the folder.
#
# Run by run.sh (tests/windows/run.sh cockpit_readouts) in a fresh working folder holding
# Tormikade.dll, check.lua and Config\Export\, on its virtual display and Wine prefix.
# Prints "PASS name" / "FAIL name: details" / "SKIP ..." and ends with "DONE".
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
source "$here/lib/screen.sh"
needs_private_display cockpit_readouts
pixel_test_setup cockpit_readouts
source "$here/lib/kits.sh"
build_kit iowkit

# The boards beside the module, as a pilot installs the kit's library.
cp "$top/build/wintools/iowkit.dll" .
printf '%s\r\n' "board 0x1503" "board 0x1500" \
  "# UHF 251.0 MAIN, manual; VHF1 mode switch 2 (MAN), 124.525" \
  "report 100 1 00 C2 AE 94 F5 FD B3 FF" \
  "# TACAN T/R, channel 44" \
  "report 100 2 00 3F FF FD FD" >iowkit_scenario.txt
write_ini "[window]" "WindowRect=60 40 800 300" \
  "[VHF1_Box]" "PosDim=-260 0 240 120 1" "[UHF_Box]" "PosDim=0 0 240 120 1" \
  "[TACAN_Box]" "PosDim=260 0 240 120 1"
echo 'H.feed = nil' >host_feed.lua # the steps feed the panel

# tell NAME TACAN_MODE CHANNEL UHF_HZ UHF_MASTER UHF_MODE VHF1_HZ VHF1_MASTER VHF1_MODE: the
# panel told the box read-outs directly; NAME.png, NAME.ppm the settled picture
tell() {
  local name=$1
  step "Panels.MiscParams(43.44, 39.92, 500, 50, $2, $3)
Panels.DisplayUHFmaster($5) Panels.DisplayUHFmode($6) Panels.DisplayUHFfrq($4)
Panels.DisplayVHF1master($8) Panels.DisplayVHF1mode($9) Panels.DisplayVHF1frq($7)
Panels.ADIStatus(0, 0, 0, 0, 0, 0, 0, 0, 1, 1)" || return 1
  poll 10 settled "$name" || { fail "$name: the picture did not settle"; return 1; }
}
# settled NAME: two screenshots in a row the same (NAME.ppm the client area)
settled() {
  shot "$1" && client_ppm "$1" >"$1.ppm" && shot "$1.again" && cmp -s "$1.ppm" <(client_ppm "$1.again")
}
# shows NAME OTHER: a new screenshot NAME.png whose client area is OTHER's
shows() { shot "$1" && client_ppm "$1" >"$1.ppm" && cmp -s "$1.ppm" "$2.ppm"; }

begin "the panel comes up with the box emulator"
rm -f "$log"
start_host
device=$(wait_device) || fail "device: $device"
find_window || fail "no panel window within $((window_ms / 1000)) s"
end_case

begin "the boxes' pictures of the parked cockpit and of the boxes' settings differ"
tell parked 0.0 19 300000000 0 0 121000000 2 0 &&
  tell told 0.2 44 251000000 1 0 124525000 2 0 &&
  cmp -s parked.ppm told.ppm && fail "the two pictures are the same"
end_case

begin "the boxes set the cockpit: TACAN 44 T/R, UHF 251.000 MAIN MNL, VHF AM 124.525 MAN"
step "local top = [[Z:$top/]]
local Sim = dofile(top .. 'tests/windows/export/sim.lua')
sim = Sim.new{ script = top .. 'demo/Export.lua', panels = 'host', cockpit = 'A-10C' }
for n, v in pairs({ [162] = 0.1, [135] = 0.2, [143] = 0.6, [144] = 0.1, [264] = 0.1, [265] = 0.9,
                    [18] = -1 }) do sim.args[n] = v end
sim:start()
H.feed = function() for _ = 1, 5 do sim:frame() end end
local function digit(n) return math.floor((sim.args[n] or 0) * 10 + 0.5) end
local there = H.wait(function()
  return digit(263) * 100 + digit(264) * 10 + digit(265) == 44 and digit(262) == 2
    and GetDevice(54):get_frequency() == 251000000 and digit(168) == 1
    and GetDevice(55):get_frequency() == 124525000
end, 15)
T.check(there, 'the cockpit did not get the boxes\' settings within 15 s')"
end_case

begin "the panel shows the cockpit's new state: TACAN 044 T/R, UHF 251.000, VHF1 124.525, as told directly"
poll 10 shows flown told || fail "the boxes on the screen (flown.png) are not those of told.png"
end_case

begin "the export script ends the module"
step "sim:stop()
H.stop()"
poll 10 log_has "AuxWin Thread ended normal way" || fail "no line: AuxWin Thread ended normal way"
end_case
echo DONE
