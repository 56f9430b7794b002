#!/usr/bin/env bash
# The graphics device failing for real: the Lua host (lib/host.lua) loads tools/d3d_faults.c
# (build/wintools/d3d_faults.dll) before the module, which replaces Direct3D 9's CreateDevice,
# Present, TestCooperativeLevel and Reset in the method tables that Wine's d3d9 shares
# between all its objects, and so makes the panel's device fail on command the way a screen
# lock, a UAC prompt or a full-screen program does. The full sample panel is shown at fixed
# values; after every recovery the screen must equal, pixel for pixel, the picture of the
# same values before the loss. The screenshots stay in the folder.
#
# Run by run.sh (tests/windows/run.sh device_faults) in a fresh working folder holding
# Tormikade.dll, check.lua and Config\Export\, on its virtual display and Wine prefix.
# Prints "PASS name" / "FAIL name: details" / "SKIP ..." and ends with "DONE".
# run.sh time limit: 120 s
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
source "$here/lib/screen.sh"
needs_private_display device_faults
pixel_test_setup device_faults

faults=$top/build/wintools/d3d_faults.dll
source=$here/tools/d3d_faults.c
if [ ! -f "$faults" ] || [ "$source" -nt "$faults" ]; then
  mkdir -p "$(dirname "$faults")"
  x86_64-w64-mingw32-gcc -O2 -s -Wall -shared -static-libgcc -I "$top/build/winlua/include" \
    -o "$faults.$$" "$source" "$top/build/winlua/liblua.dll.a" -ld3d9 && mv -f "$faults.$$" "$faults" ||
    { echo "FAIL setup: d3d_faults.c does not build"; echo DONE; exit 0; }
fi
cp "$faults" .

# The full sample panel, borderless at the top left of the virtual screen.
sed -e 's/^WindowRect=.*/WindowRect=0 0 1920 1080/' "$top/demo/Config/Export/Brasselin.ini" |
  sed 's/$/\r/' >"$ini"
# Before the module: the faults, and a feed of fixed values (set A), so that a picture can be
# compared with one taken before; the creation of the device fails twice.
cat >host_feed.lua <<'EOF'
F = require("d3d_faults")
F.fail_create_device(2)
SETS = {
  A = { fuel = 5230, hsi = 0.17, alt = 0.03, adi = 0.1, bank = 0.05, clock = 37800, chan = 44 },
  B = { fuel = 3100, hsi = 0.42, alt = 0.61, adi = -0.3, bank = -0.2, clock = 41000, chan = 107 },
}
VALUES = SETS.A
H.feed = function()
  local v = VALUES
  Panels.FuelStatus(v.fuel, v.fuel - 40, 0.1, 0.4, 0.2)
  Panels.EngineStatus(0.29, 0.29, 0.1, 0.1, 0.43, 0.7, 0.43, 0.76, 0.56, 0.56, 0.44, 0.44)
  Panels.HSIdirections(v.hsi, 0.3, 0.3, v.hsi, v.hsi, 0, 1, 0)
  Panels.APUStatus(0, 0.015, 0.6, 0.6, 0.2, 0.3)
  Panels.AltimeterStatus(v.alt, 0, 0, 0, 0.3, 0.2, 0.9, 0.2, 0)
  Panels.GearFlapStatus(1, 1, 1, 0.23)
  Panels.MiscParams(43.435, 39.916, 9, 0, 0.2, v.chan)
  Panels.ClockTime(v.clock)
  Panels.ADIStatus(v.adi, v.bank, 0, 0, 0, 0, 0, 0, 1, 1)
end
EOF

# shows NAME OTHER: a new screenshot NAME.png whose client area is OTHER's (NAME.ppm)
shows() { shot "$1" && client_ppm "$1" >"$1.ppm" && cmp -s "$1.ppm" "$2.ppm"; }
# settled NAME: two screenshots in a row the same, and not the background alone
settled() {
  shot "$1" && client_ppm "$1" >"$1.ppm" && shot "$1.again" && cmp -s "$1.ppm" <(client_ppm "$1.again") &&
    [ "$(convert "$1.ppm" -unique-colors txt:- | wc -l)" -gt 10 ]
}
# count LINE: how often the log holds the message LINE
count() { tr -d '\r' <"$log" | grep -c -- "^ *[0-9a-f]* \[[0-9:.]*\]   $1\$"; }
# lose NAME ARGS: a step that loses the device (F.lose(ARGS)) and waits, feeding, until the
# panel paints again ("Vertex buffers made again" once more than before); its lines: the
# counts, then the slowest feed in ms
recovered_before=0
lose() {
  local name=$1
  shift
  recovered_before=$(count "Vertex buffers made again, painting again")
  step "local before = F.counts()
$*
Panels.DisplayVHF1frq(141450000)   -- VHF1 as it was: a paint asked for, as after an unlocked screen
local slowest = 0
H.feed = (function(feed) return function()
  local t = os.clock(); feed(); slowest = math.max(slowest, os.clock() - t) end end)(H.feed)
local lost = H.wait(function() return F.counts().lost == 0 end, 20)
T.check(lost, 'the device was not reset within 20 s')
local c = F.counts()
return { c.present_lost - before.present_lost, c.test_level_lost - before.test_level_lost,
         c.reset_real - before.reset_real, c.reset_failed - before.reset_failed,
         string.format('%.0f', slowest * 1000) }" || return 1
  poll 10 recovered || fail "$name: no line: Vertex buffers made again, painting again"
}
recovered() { [ "$(count "Vertex buffers made again, painting again")" -gt "$recovered_before" ]; }

begin "a device that cannot be made is tried again, and the panel paints"
rm -f "$log"
start_host
find_window || fail "no panel window within $((window_ms / 1000)) s"
poll 20 log_has "Direct3D device made at try 2, painting" || fail "no line: Direct3D device made at try 2, painting"
for line in "No Direct3D device, trying again every 2 s" "Direct3D device try 1 of 150 failed, the next in 2 s"; do
  log_has "$line" || fail "no line: $line"
done
step "local c = F.counts()
T.eq(c.create_device_failed, 2, 'CreateDevice calls failed')
return 'ok'" || true
step "VALUES = SETS.B; H.feed()"
poll 10 settled B || fail "the panel at the values B did not settle (B.png)"
step "VALUES = SETS.A; H.feed()"
poll 10 settled A || fail "the panel at the values A did not settle (A.png)"
cmp -s A.ppm B.ppm && fail "the pictures of A and B are the same"
end_case

# { name, the Lua that loses the device, how many real Resets, how many failed ones }
begin "one loss: the picture afterwards is the picture before, pixel for pixel"
if lose one "F.lose(3)"; then
  # The paint asked for finds the loss by its present, or (nothing having changed, so nothing
  # to present) by asking the device; then nothing is presented until the reset.
  [ "${OUT[0]}" -le 1 ] || fail "Present calls while lost: ${OUT[0]}, expected at most 1 (no paint while lost)"
  [ "${OUT[1]}" = 4 ] || fail "TestCooperativeLevel calls while lost: ${OUT[1]}, expected 4 (3 lost, 1 not reset)"
  [ "${OUT[2]}" = 1 ] || fail "real Resets: ${OUT[2]}, expected 1"
  [ "${OUT[4]}" -lt 50 ] || fail "a feed took ${OUT[4]} ms while the device was lost"
fi
poll 10 shows one A || fail "one.png is not A.png"
end_case

begin "two losses in a row: the picture afterwards is the picture before"
lose two-first "F.lose(2)" && lose two-second "F.lose(2)"
poll 10 shows two A || fail "two.png is not A.png"
end_case

begin "a Reset that fails once: the panel tries again, and the picture is the picture before"
if lose reset "F.fail_reset(1) F.lose(1)"; then
  [ "${OUT[3]}" = 1 ] || fail "failed Resets: ${OUT[3]}, expected 1"
  [ "${OUT[2]}" = 1 ] || fail "real Resets: ${OUT[2]}, expected 1"
fi
log_has "Direct3D device reset failed, trying again" || fail "no line: Direct3D device reset failed, trying again"
poll 10 shows reset A || fail "reset.png is not A.png"
end_case

begin "a loss while the values change: the newest values show afterwards"
lose changing "VALUES = SETS.B F.lose(20)"
poll 10 shows changing B || fail "changing.png is not B.png"
end_case

begin "a loss during the stop: the stop ends the window thread the normal way"
step "F.lose(100000)
local t = os.clock()
Panels.EOapp()
return string.format('%.0f', (os.clock() - t) * 1000)" || true
[ "${OUT[0]:-99999}" -lt 3000 ] || fail "EOapp took ${OUT[0]:-?} ms"
poll 10 log_has "AuxWin Thread ended normal way" || fail "no line: AuxWin Thread ended normal way"
step "H.stop()" || true
end_case
echo DONE
