#!/usr/bin/env bash
# The attitude indicator (Horizon) and the HSI as the panel window shows them, read back from
# the screen: the compass card turning over the HSI face, the bowl turning with pitch and
# bank, the steering triangle flown into place by the script's own position reports, and the
# flags of both instruments at their start values, cleared and set one by one. The Windows
# Lua runs lib/host.lua, which keeps the module running as the simulator's export script does
# and runs the Lua steps this script drops into the folder; this script takes screenshots of
# the X screen and looks at the client area with lib/attitude_pixels.lua.
#
# The host feeds nothing by itself here (host_feed.lua), so the flags keep their start values
# until the first step, and the own position moves only when a step reports one.
#
# Run by run.sh (tests/windows/run.sh attitude_pixels) in a fresh working folder holding
# Tormikade.dll, check.lua and Config\Export\, on its virtual display and Wine prefix. The
# screenshots (NAME.png) and the pictures of where the samples were taken (NAME_samples.png:
# lime / cyan dots where a flag or a triangle was looked for, lime where the steering
# triangle's colour was right and red where not, cyan / magenta dots on the sky and ground
# sides of the expected horizon) stay in the folder.
# Prints "PASS name" / "FAIL name: details" / "SKIP ..." and ends with "DONE".
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd) # for lib/driver.sh
source "$here/lib/screen.sh"
needs_private_display attitude_pixels
pixel_test_setup attitude_pixels

# A back buffer of 1000 x 680, both instruments at scale 1; the standby attitude indicator
# between them at the top, at scale 0.6 (its window 35.5 x 0.6 round its centre).
ADI_X=-250 ADI_Y=0 HSI_X=250 HSI_Y=0 SAI_X=0 SAI_Y=200
write_ini "[window]" "WindowRect=60 40 1000 680" \
  "[Horizon]" "PosDim=$ADI_X $ADI_Y 300 320 1" "[HSI]" "PosDim=$HSI_X $HSI_Y 300 300 1" \
  "[StbyHorizon]" "PosDim=$SAI_X $SAI_Y 150 150 0.6"
echo 'H.feed = nil' >host_feed.lua

########################################################################################
# Looking at the screen

# take NAME: a screenshot NAME.png, its client area in NAME.ppm
take() { shot "$1" && client_ppm "$1" >"$1.ppm"; }
# look NAME: runs lib/attitude_pixels.lua on the lines of NAME.expected; its report in
# NAME.txt, its failures in NAME.fail, its sample marks in NAME.marks; true when nothing failed
look() {
  lua5.1 "$here/lib/attitude_pixels.lua" "$ww" "$wh" "$1.expected" "$1.marks" >"$1.txt" 2>&1
  grep '^FAIL ' "$1.txt" >"$1.fail"
  [ -s "$1.txt" ] && [ ! -s "$1.fail" ]
}
# shows NAME: a new screenshot NAME.png passes the checks of NAME.expected
shows() { take "$1" && look "$1"; }
# steady NAME: a new screenshot NAME.png passes NAME.expected, and one more is the same (the
# panel has finished drawing what it shows)
steady() { shows "$1" && shot "$1.again" && cmp -s "$1.ppm" <(client_ppm "$1.again"); }
# report NAME: NAME_samples.png, and the failures of NAME's last look go to the case
report() {
  draw_marks "$1" "$1.marks" "$1_samples.png"
  rm -f "$1.again.png"
  local line
  [ -s "$1.txt" ] || { fail "$1: no result from the check"; return; }
  while IFS= read -r line; do fail "$1: ${line#FAIL }"; done <"$1.fail"
}
# awaited SECONDS NAME: polls until NAME's picture passes its checks; the failures of the
# last look go to the case
awaited() { poll "$1" steady "$2"; report "$2"; }

# flag_lines NAME FLAG:SHOWN...: the lines for the flags of both instruments in NAME.ppm
flag_lines() {
  local name=$1 f
  shift
  for f in "$@"; do
    case $f in
      adi.*) echo "flag $name.ppm $ADI_X $ADI_Y ${f%:*} ${f#*:}" ;;
      *) echo "flag $name.ppm $HSI_X $HSI_Y ${f%:*} ${f#*:}" ;;
    esac
  done
}

########################################################################################

begin "the attitude indicator and the HSI come up in their own window"
rm -f "$log"
start_host # which loads the module
device=$(wait_device) || fail "device: $device"
window=0
if find_window; then
  window=1
  [ "$wl $wt $ww $wh" = "60 40 1000 680" ] || fail "window rectangle $wl $wt $ww $wh, expected 60 40 1000 680"
else
  fail "no panel window within $((window_ms / 1000)) s"
fi
end_case

# The flags: at the start values (ADIflags 7, HSIdirections8 -1) all of them show; cleared
# (ADIStatus 8 .. 10 = 0, HSIdirections 8 = 0) none; then each bit by itself, in two halves.
#        name       ADIStatus 8 9 10  HSIdirections8   flags shown (1) and cleared (0)
FLAG_CASES='
flags_start     -     -               adi.left:1 adi.top:1 adi.off:1 hsi.power:1 hsi.range:1 hsi.course:1 hsi.to:1 hsi.from:1
flags_cleared   0,0,0 0               adi.left:0 adi.top:0 adi.off:0 hsi.power:0 hsi.range:0 hsi.course:0 hsi.to:0 hsi.from:0
flags_half1     1,0,1 21              adi.left:1 adi.top:0 adi.off:1 hsi.power:1 hsi.range:1 hsi.course:0 hsi.to:1 hsi.from:0
flags_half2     0,1,0 10              adi.left:0 adi.top:1 adi.off:0 hsi.power:0 hsi.range:0 hsi.course:1 hsi.to:0 hsi.from:1
'
begin "flags show at their start values, clear, and show bit by bit"
if [ $window = 1 ]; then
  while read -r name adi hsi shown; do
    [ -n "$name" ] || continue
    # shellcheck disable=SC2086
    flag_lines "$name" $shown >"$name.expected"
    if [ "$adi" != - ]; then
      step "Panels.HSIdirections(0, 0, 0, 0, 0, 0, 0, $hsi)
Panels.ADIStatus(0, 0, 0, 0, 0, 0, 0, $adi)" || break
    fi
    awaited 10 "$name"
  done <<<"$FLAG_CASES"
fi
end_case

# The bowl: pitch and bank as ADIStatus 1 and 2 (the steering bars moved off the ball, the
# flags cleared); each set differs from the one before, so a picture that passes is new. A
# pitched bowl's horizon is looked for from where the level one of the same bank had it.
#        name        pitch  bank  level picture of the same bank
HORIZON_CASES='
level        0      0     -
nose_up      0.1    0     level
nose_down   -0.1    0     level
bank_left    0      0.5   -
bank_pitch   0.1    0.5   bank_left
bank_right   0     -0.5   -
inverted     0      1     -
'
begin "the bowl turns with bank and pitch moves the horizon"
if [ $window = 1 ]; then
  while read -r name pitch bank level; do
    [ -n "$name" ] || continue
    [ "$level" = - ] && level= || level=$level.ppm
    echo "horizon $name.ppm $ADI_X $ADI_Y $pitch $bank $level" >"$name.expected"
    step "Panels.ADIStatus($pitch, $bank, 1, 1, 0, 0, 0, 0, 0, 0)" || break
    awaited 10 "$name"
  done <<<"$HORIZON_CASES"
fi
end_case

# The bowl at the pitches of a dive attack and a loop, up to straight up and down, upright,
# banked and inverted: it fills its window (it had a hole past about 40 degrees of pitch);
# and the standby indicator's drum at the same attitude fills its own (it showed its open
# side past about 65 degrees).
#        name          pitch   bank
STEEP_CASES='
dive_45        0.5     0
dive_60_bank   0.6667  0.3
climb_60      -0.6667  0
straight_down  1       0
straight_up   -1       0.5
inverted_dive  0.5     1
'
begin "the bowl and the standby drum fill their windows at every pitch, upright, banked and inverted"
if [ $window = 1 ]; then
  while read -r name pitch bank; do
    [ -n "$name" ] || continue
    printf 'filled %s.ppm %s %s\nfilled %s.ppm %s %s 20\n' "$name" $ADI_X $ADI_Y "$name" $SAI_X $SAI_Y >"$name.expected"
    step "Panels.ADIStatus($pitch, $bank, 1, 1, 0, 0, 0, 0, 0, 0) Panels.SAI_AOAstatus(-($pitch), $bank, 0, 0, 0)" || break
    awaited 10 "$name"
  done <<<"$STEEP_CASES"
fi
end_case

# The compass card at 0 and a quarter turn on, the course arrow, the deviation bar and dots
# and both bearing pointers at 45 degrees out of the card's axes, the power flag on (it lies
# in the face outside the card): the second picture's card is the first one's turned 90
# degrees clockwise, and every pixel of the face outside the card (but the course counter,
# which follows the card) and of the card's transparent middle the same.
begin "the compass card turns a quarter turn clockwise over the HSI face"
if [ $window = 1 ]; then
  echo "flag card_0.ppm $HSI_X $HSI_Y hsi.power 1" >card_0.expected
  step "Panels.HSIdirections(0, 0.125, 0.125, 0.125, 0, 0, 0, 16)
Panels.ADIStatus(0, 0, 1, 1, 0, 0, 0, 0, 0, 0)" && awaited 10 card_0
  echo "card card_0.ppm card_quarter.ppm $HSI_X $HSI_Y" >card_quarter.expected
  step "Panels.HSIdirections(0.25, 0.125, 0.125, 0.125, 0, 0, 0, 16)
Panels.ADIStatus(0, 0, 1, 1, 0, 0, 0, 0, 0, 0)" && awaited 10 card_quarter
fi
end_case

# The steering triangle, flown there: five position reports 50 m apart along a straight line
# (the panel takes the own track from the last two) at 100 m/s, ending at the place of the
# case. A position report alone repaints nothing: the step then sets the HSI's range (a
# change, so ADIStatus repaints) and its power flag, on in every other case; the HSI is drawn
# before the steering runs, so a picture with the case's power flag shows the case's steering.
# Bank commands (positive counter-clockwise): outbound 1000 m right -1.2 atan(100^2 / g / 500)
# = -1.338 rad; the intercepts 1000 m off -1.2 atan(100^2 / g / 1000) = -/+0.954 rad.
#        name        along  across  track (deg from the approach)  degrees  colour
STEERING_CASES='
outbound_right  2000   1000    0       -76.66   green
inbound_centre  2000   0       180     0        none
intercept_near  500    1000    -90     -54.68   amber
past_field      -500   -1000   90      54.68    pointer
'
begin "the steering triangle shows where the approach steering puts it, in its colours"
if [ $window = 1 ]; then
  i=0
  while read -r name along across turn degrees colour; do
    [ -n "$name" ] || continue
    i=$((i + 1))
    power=$((i % 2 == 0 ? 16 : 0))
    {
      echo "powerflag $name.ppm $HSI_X $HSI_Y $((power / 16))"
      echo "triangle $name.ppm $ADI_X $ADI_Y $degrees $colour"
    } >"$name.expected"
    positions=$(lua5.1 "$here/lib/approach_positions.lua" "$along" "$across" "$turn" |
      awk '{ printf "Panels.MiscParams(%s, %s, 300, 100, 0, 0)\n", $1, $2 }')
    step "$positions
Panels.HSIdirections(0, 0, 0, 0, 0, 0, $i, $power)
Panels.ADIStatus(0, 0, 1, 1, 0, 0, 0, 0, 0, 0)" || break
    awaited 10 "$name"
  done <<<"$STEERING_CASES"
fi
end_case

step "Panels.EOapp(); H.stop()"
poll 5 eval '! host_running' || echo "FAIL host: the Lua host did not end"
echo DONE
