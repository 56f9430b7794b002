#!/usr/bin/env bash
# The flight and fuel instruments, the radio and TACAN boxes and the clock as the panel window
# shows them, read back from the screen. The Windows Lua runs lib/host.lua, which keeps the
# module running as the simulator's export script does and runs the Lua steps this script
# drops into the folder; this script takes screenshots of the X screen and looks at the
# client area with lib/dial_pixels.lua (needles, knob stripes, the seconds mark) and
# lib/readout_pixels.lua (digits, knob corners).
#
# Digits are read by comparison: first the panel draws ten reference pictures, the n-th with
# every counter drum, glyph and clock digit at n (fuel total 11111 n, frequency digits all n,
# ...), then each cell of a test picture must look most like the reference of its own digit,
# and clearly more than like any other. So the test knows where the cells are, not what the
# art looks like.
#
# Run by run.sh (tests/windows/run.sh instrument_pixels) in a fresh working folder holding
# Tormikade.dll, check.lua and Config\Export\, on its virtual display and Wine prefix. The
# screenshots (ref_N.png, A.png, B.png) and the pictures of where the samples were taken
# (*_samples.png: lime dots where a needle should be, red dots where it should have gone
# from, boxes around the digits read, lime when right and red when not, cyan dots at the
# knobs' corners) stay in the folder.
# Prints "PASS name" / "FAIL name: details" / "SKIP ..." and ends with "DONE".
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
source "$here/lib/screen.sh"
needs_private_display instrument_pixels
pixel_test_setup instrument_pixels

laws=$top/instruments/flight_laws.h

########################################################################################
# Layout and values

# A back buffer of 1000 x 680; every gauge at scale 1 (the boxes' and the clock's layouts are
# exact there).
#  gauge              X     Y     W    H
LAYOUT='
FuelGauge          -375   220   200  200
Speedometer        -125   220   200  200
Altimeter           125   220   200  200
Variometer          375   220   200  200
AcceleratiomMeter  -375     0   200  200
AOAgauge           -160     0   150  150
DigiClock            20     0   150  150
TACAN_Box           250     0   240  120
VHF1_Box           -340  -220   240  120
UHF_Box             -80  -220   240  120
VHF2_Box            180  -220   240  120
'
declare -A X Y W H
settings=("[window]" "WindowRect=60 40 1000 680")
while read -r gauge x y w h; do
  [ -n "$gauge" ] || continue
  X[$gauge]=$x Y[$gauge]=$y W[$gauge]=$w H[$gauge]=$h
  settings+=("[$gauge]" "PosDim=$x $y $w $h 1")
done <<<"$LAYOUT"

# The needles and the clock, one set a row: r0 .. r9 are the references (below), A and B
# the test pictures, shown in this order. Fuel in pounds (left and right tanks, the total
# goes to the counter), the others the script's values: airspeed APUStatus 5, altimeter
# AltimeterStatus 1, vertical speed AltimeterStatus 9, accelerometer AccelStatus 1 (its short
# needles stay at 0, at 4:30), angle of attack SAI_AOAstatus 5 (OFF flag hidden), clock
# seconds. From one row to the next the airspeed needle moves more than 30 degrees at least,
# so a picture with all needles on their new rays is a new frame. The fuel needles keep at
# least 50 degrees off 12 o'clock and the altimeter needle off its counter and pressure
# windows, so that they never cover a digit being read. The references put
# every needle at one of two places by turns, A and B elsewhere: so where a needle of A or B
# has gone from, the picture two sets before (r8 for A, r9 for B) shows the bare face.
#      fuel left  fuel right  airspeed  altimeter  vertical  accel  aoa   clock
NEEDLE_SETS='
r0     0          0           0.1       0.05       -0.5      0.2    0.1   0
r1     11111      0           0.5       0.55       0.7       0.8    0.6   40271
r2     11111      11111       0.1       0.05       -0.5      0.2    0.1   80542
r3     17000      16333       0.5       0.55       0.7       0.8    0.6   120813
r4     30000      14444       0.1       0.05       -0.5      0.2    0.1   161084
r5     42000      13555       0.5       0.55       0.7       0.8    0.6   201355
r6     56000      10666       0.1       0.05       -0.5      0.2    0.1   237966
r7     66000      11777       0.5       0.55       0.7       0.8    0.6   278237
r8     80000      8888        0.1       0.05       -0.5      0.2    0.1   318508
r9     98000      1999        0.5       0.55       0.7       0.8    0.6   358779
A      3000       9340        0.25      0.1        0.3       0.35   0.2   45296.7
B      12000      28670       0.6       0.5        -0.2      0.9    0.9   4029
'
# The read-outs of A and B: the altimeter's drum positions AltimeterStatus 2 .. 8 (digit d at
# d / 10; A's ten-thousands below 0.1 shows the hatch flag), the radio frequencies in Hz, the
# TACAN channel and mode (MiscParams 6, and 5 x 10), and the knobs (mode and master of each
# box: one step turns a knob 45 degrees, the TACAN knob 30). Reference n shows digit n in
# every cell, and its knobs as A has them.
#    altimeter 2 .. 8                    VHF1       UHF        VHF2       TACAN  knobs: VHF1 UHF VHF2
READOUT_SETS='
A    0.05 0.4 0.7 0.2 0.9 0.9 0.2        121500000  251025000  342950000  7 2    0 0  1 2  2 1
B    0.1  0.2 0.5 0.5 0.1 0.0 0.3        118975000  305525000  251029000  126 3  1 1  2 3  3 2
'
declare -A NEEDLES READOUTS
while read -r name values; do [ -n "$name" ] && NEEDLES[$name]=$values; done <<<"$NEEDLE_SETS"
while read -r name values; do [ -n "$name" ] && READOUTS[$name]=$values; done <<<"$READOUT_SETS"

calc() { awk "BEGIN { print $* }"; }

# load_set SET: sets the globals of SET: fuel_l fuel_r speed alt1 vvi accel aoa clock, alt
# (AltimeterStatus 2 .. 8), vhf1 uhf vhf2, chan tmode, knobs (the six knob values).
load_set() {
  read -r fuel_l fuel_r speed alt1 vvi accel aoa clock <<<"${NEEDLES[$1]}"
  local -a v
  if [ -n "${READOUTS[$1]:-}" ]; then
    read -r -a v <<<"${READOUTS[$1]}"
  else # reference n: digit n everywhere; the TACAN mode and the knobs of A
    local n=${1#r} d ten
    local -a a
    read -r -a a <<<"${READOUTS[A]}"
    d=$(calc "$n / 10") ten=$d
    [ "$n" = 0 ] && ten=1 # a whole turn shows 0 too, and keeps the hatch flag away
    local hz=$((n * 111111000))
    v=("$ten" "$d" "$d" "$d" "$d" "$d" "$d" "$hz" "$hz" "$hz" $((n * 111)) "${a[@]:11}")
  fi
  alt=("${v[@]:0:7}")
  vhf1=${v[7]} uhf=${v[8]} vhf2=${v[9]} chan=${v[10]} tmode=${v[11]}
  knobs=("${v[@]:12:6}")
}

# lua_set SET: the Lua step that shows SET: every value, then the radio read-outs (each call
# asks for a repaint), VHF1's frequency last, then ADIStatus, which ends a cycle. The host
# feeds the same values ten times a second from then on (which repaints nothing). The paint
# draws the VHF1 box first of all: a frame with VHF1's new frequency is one whose paint began
# after the step had stored everything; earlier frames may show a part of the set only.
lua_set() {
  load_set "$1"
  local IFS=,
  cat <<EOF
function send()
  Panels.FuelStatus($fuel_l, $fuel_r, 0, 0, 0)
  Panels.APUStatus(0, 0, 0, 0, $speed, 0.3)
  Panels.AltimeterStatus($alt1, ${alt[*]}, $vvi)
  Panels.AccelStatus($accel, 0, 0)
  Panels.SAI_AOAstatus(0, 0, 0, 0, $aoa)
  Panels.MiscParams(43.435, 39.916, 300, 120, $tmode / 10, $chan)
  Panels.ClockTime($clock)
end
function H.feed()
  send()
  Panels.ADIStatus(0, 0, 0, 0, 0, 0, 0, 0, 1, 1)
end
send()
Panels.DisplayVHF1mode(${knobs[0]}); Panels.DisplayVHF1master(${knobs[1]})
Panels.DisplayUHFmode(${knobs[2]}); Panels.DisplayUHFmaster(${knobs[3]})
Panels.DisplayVHF2mode(${knobs[4]}); Panels.DisplayVHF2master(${knobs[5]})
Panels.DisplayUHFfrq($uhf); Panels.DisplayVHF2frq($vhf2); Panels.DisplayVHF1frq($vhf1)
Panels.ADIStatus(0, 0, 0, 0, 0, 0, 0, 0, 1, 1)
EOF
}

# The knobs: "label x y" of their centres, in the order of knobs[] (box corner + offset).
knob_places() {
  local box
  for box in VHF1 UHF VHF2; do
    local x0 y0
    x0=$(calc "${X[${box}_Box]} - ${W[${box}_Box]} / 2") y0=$(calc "${Y[${box}_Box]} - ${H[${box}_Box]} / 2")
    echo "$box.mode $(calc "$x0 + 62.399998") $(calc "$y0 + 30")"
    echo "$box.master $(calc "$x0 + 196.8") $(calc "$y0 + 30")"
  done
  echo "TACAN $(calc "${X[TACAN_Box]} - ${W[TACAN_Box]} / 2 + 188.4") $(calc "${Y[TACAN_Box]} - ${H[TACAN_Box]} / 2 + 54")"
}
# knob_angles: the knobs' angles of the loaded set in degrees, counter-clockwise, in the order
# of knob_places
knob_angles() {
  echo "$(calc "-90 - 45 * ${knobs[0]}") $(calc "-45 * ${knobs[1]}")" \
    "$(calc "-90 - 45 * ${knobs[2]}") $(calc "-45 * ${knobs[3]}")" \
    "$(calc "-90 - 45 * ${knobs[4]}") $(calc "-45 * ${knobs[5]}")" \
    "$(calc "-80 - 30 * $tmode")"
}

# needle_lines SET [PREVIOUS]: lib/dial_pixels.lua's lines for the needles of SET (dark where
# those of PREVIOUS were)
needle_lines() {
  load_set "$1"
  local -A now=([l]=$fuel_l [r]=$fuel_r [s]=$speed [a]=$alt1 [v]=$vvi [c]=$accel [o]=$aoa) old=()
  if [ -n "${2:-}" ]; then
    load_set "$2"
    old=([l]=$fuel_l [r]=$fuel_r [s]=$speed [a]=$alt1 [v]=$vvi [c]=$accel [o]=$aoa)
  fi
  local g
  g=FuelGauge
  echo "needle fuel.left FuelNeedle FuelLeftLaw ${X[$g]} ${Y[$g]} 1 ${now[l]} ${old[l]:-}"
  echo "needle fuel.right FuelNeedle -FuelLeftLaw ${X[$g]} ${Y[$g]} 1 ${now[r]} ${old[r]:-}"
  g=Speedometer
  echo "needle airspeed NeedleSet AirspeedLaw ${X[$g]} ${Y[$g]} 1 ${now[s]} ${old[s]:-}"
  g=Altimeter
  echo "needle altimeter AltimeterNeedle AltimeterLaw ${X[$g]} ${Y[$g]} 1 ${now[a]} ${old[a]:-}"
  g=Variometer
  echo "needle vertical NeedleSet VerticalSpeedLaw ${X[$g]} ${Y[$g]} 1 ${now[v]} ${old[v]:-}"
  g=AcceleratiomMeter
  echo "needle accel NeedleSet AccelLaw ${X[$g]} ${Y[$g]} 1 ${now[c]} ${old[c]:-}"
  g=AOAgauge
  echo "needle aoa AoaPointer AoaLaw ${X[$g]} ${Y[$g]} 1 ${now[o]} ${old[o]:-}"
}
# Seconds mark: 6 degrees clockwise per whole second of the clock.
mark_bearing() { calc "int($1) % 60 * 6"; }
mark_lines() {
  load_set "$1"
  local bearing old_bearing=''
  bearing=$(mark_bearing "$clock")
  [ -n "${2:-}" ] && { load_set "$2"; old_bearing=$(mark_bearing "$clock"); }
  echo "ray clock.seconds SecondMark ${X[DigiClock]} ${Y[DigiClock]} 1 $bearing $old_bearing"
}
# Knob stripes: pointing up at angle 0, so the bearing is minus the angle.
knob_lines() {
  load_set "$1"
  local -a now old=()
  read -r -a now <<<"$(knob_angles)"
  [ -n "${2:-}" ] && { load_set "$2"; read -r -a old <<<"$(knob_angles)"; }
  local i=0 label x y
  while read -r label x y; do
    echo "ray $label.stripe KnobStripe $x $y 1 $(calc "-(${now[$i]})") ${old[$i]:+$(calc "-(${old[$i]})")}"
    i=$((i + 1))
  done < <(knob_places)
}
# digit_lines SET: lib/readout_pixels.lua's lines for the read-outs of SET
digit_lines() {
  load_set "$1"
  echo "references ref_%d.ppm"
  local g=FuelGauge
  echo "fuel_total ${X[$g]} ${Y[$g]} 1 $(calc "$fuel_l + $fuel_r")"
  g=Altimeter
  echo "altimeter ${X[$g]} ${Y[$g]} 1 ${alt[*]}"
  for g in VHF1 UHF VHF2; do
    local hz=${g,,}
    echo "frequency $g ${X[${g}_Box]} ${Y[${g}_Box]} ${W[${g}_Box]} ${H[${g}_Box]} 1 ${!hz}"
  done
  [ "$1" = A ] && echo "decimal_point VHF1 ${X[VHF1_Box]} ${Y[VHF1_Box]} ${W[VHF1_Box]} ${H[VHF1_Box]} 1"
  echo "tacan ${X[TACAN_Box]} ${Y[TACAN_Box]} ${W[TACAN_Box]} ${H[TACAN_Box]} 1 $chan"
  echo "clock ${X[DigiClock]} ${Y[DigiClock]} 1 $clock"
}
# corner_lines SET OTHER: lib/readout_pixels.lua's lines for the corners of the knobs of
# both sets, compared between the pictures of SET and OTHER
corner_lines() {
  echo "other $2.ppm"
  local set label x y i
  local -a angles
  for set in "$1" "$2"; do
    load_set "$set"
    read -r -a angles <<<"$(knob_angles)"
    i=0
    while read -r label x y; do
      echo "corners $label $x $y 1 ${angles[$i]}"
      i=$((i + 1))
    done < <(knob_places)
  done
}

########################################################################################
# Looking at the screen

# check NAME KIND: runs the checker of KIND on NAME.ppm; its report in NAME.KIND.txt, its
# failures in NAME.KIND.fail, its sample marks in NAME.KIND.marks. True when it ran and found
# nothing wrong. Old rays look as in the picture face[NAME] (when set).
declare -A face=([A]=ref_8 [B]=ref_9)
check() {
  local name=$1 kind=$2
  case $kind in
    digits | corners)
      lua5.1 "$here/lib/readout_pixels.lua" "$ww" "$wh" "$name.$kind.expected" "$name.ppm" \
        "$name.$kind.marks" >"$name.$kind.txt" 2>&1 ;;
    *)
      lua5.1 "$here/lib/dial_pixels.lua" "$laws" "$ww" "$wh" "$name.$kind.expected" "$name.$kind.marks" \
        ${face[$name]:+"${face[$name]}.ppm"} <"$name.ppm" >"$name.$kind.txt" 2>&1 ;;
  esac
  grep '^FAIL ' "$name.$kind.txt" >"$name.$kind.fail"
  [ -s "$name.$kind.txt" ] && [ ! -s "$name.$kind.fail" ]
}
# shows NAME KIND...: a new screenshot NAME.png (NAME.ppm its client area) passes the checks
# of every KIND (their NAME.KIND.expected written beforehand)
shows() {
  local name=$1 kind status=0
  shift
  shot "$name" && client_ppm "$name" >"$name.ppm" || return 1
  for kind in "$@"; do check "$name" "$kind" || status=1; done
  return $status
}
# settled NAME PREVIOUS: a new screenshot NAME.png whose VHF1 frequency differs from that of
# PREVIOUS.ppm (every reference changes all its digits), and a second one the same: the panel
# has drawn the whole set (see lua_set). NAME.ppm its client area.
vhf1_window() { # the VHF1 frequency's glyphs in client pixels, as a crop geometry
  awk -v x="${X[VHF1_Box]}" -v y="${Y[VHF1_Box]}" -v w="${W[VHF1_Box]}" -v h="${H[VHF1_Box]}" \
    -v bw="$ww" -v bh="$wh" -v cw="$cw" -v ch="$ch" 'BEGIN {
      left = x - w / 2 + 67.2; top = y - h / 2 + 73.2 + 30
      x0 = int((bw / 2 + left) * cw / bw); y0 = int((bh / 2 - top) * ch / bh)
      printf "%dx%d+%d+%d\n", 7 * 16.667 * cw / bw, 30 * ch / bh, x0, y0 }'
}
settled() {
  shot "$1" && client_ppm "$1" >"$1.ppm" || return 1
  cmp -s <(convert "$1.ppm" -crop "$(vhf1_window)" ppm:-) <(convert "$2.ppm" -crop "$(vhf1_window)" ppm:-) &&
    return 1
  shot "$1.again" && cmp -s "$1.ppm" <(client_ppm "$1.again")
}
# awaited NAME COMMAND...: polls COMMAND for the picture NAME of a set just sent. A repaint
# request that the window drops leaves it showing a part of the set: when COMMAND has not held
# within 8 s (a paint and two screenshots take well under one on an idle machine, more on a
# busy one; a dropped request never paints), VHF1's frequency (the set's last value) is sent
# once more, as the export script's next cycle would, and COMMAND gets 5 s more. NAME then goes to lost_repaints, for the case
# of lost repaints to report; the other cases see the set as drawn in the end.
lost_repaints=()
awaited() {
  local name=$1
  shift
  poll 8 "$@" && return 0
  step "Panels.DisplayVHF1frq($vhf1)" || return 1
  poll 5 "$@" || return 1
  lost_repaints+=("$name")
}
# samples NAME KIND...: NAME_samples.png, the client area with the samples of the KINDs
samples() {
  local name=$1 kind
  shift
  for kind in "$@"; do cat "$name.$kind.marks" 2>/dev/null; done >"$name.marks"
  draw_marks "$name" "$name.marks" "${name}_samples.png"
}
# failures NAME KIND: the failures of NAME's last check of KIND go to the case
failures() {
  local line
  [ -s "$1.$2.txt" ] || { fail "$1: no result from the $2 check"; return; }
  while IFS= read -r line; do fail "$1: ${line#FAIL }"; done <"$1.$2.fail"
}

########################################################################################

begin "the instruments come up in their own window"
write_ini "${settings[@]}"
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

# reference_values_wrong N: what in the table keeps reference N from showing N everywhere
reference_values_wrong() {
  load_set "r$1"
  [ "$(calc "$fuel_l + $fuel_r")" = $(($1 * 11111)) ] || echo "fuel $fuel_l + $fuel_r is not $(($1 * 11111))"
  local hms expect
  hms=$(calc "int($clock / 3600) \" \" int($clock % 3600 / 60) \" \" $clock % 60")
  expect="$((11 * $1)) $((10 * ($1 % 6) + $1)) $((10 * ($1 % 6) + $1))"
  [ "$hms" = "$expect" ] || echo "clock $clock is $hms, not $expect"
}

# The references: each taken once the panel has drawn it (the read-outs change from one to
# the next); their needles are checked on the new rays only.
begin "needles stand on their laws' rays for the ten reference sets"
references=0
if [ $window = 1 ]; then
  shot before && client_ppm before >before.ppm
  previous=before
  for n in 0 1 2 3 4 5 6 7 8 9; do
    wrong=$(reference_values_wrong $n)
    [ -z "$wrong" ] || fail "reference $n: $wrong (the test's table)"
    step "$(lua_set "r$n")" || break
    load_set "r$n"
    if awaited "ref_$n" settled "ref_$n" "$previous"; then
      references=$((references + 1))
      needle_lines "r$n" >"ref_$n.needles.expected"
      check "ref_$n" needles || failures "ref_$n" needles
      samples "ref_$n" needles
    else
      fail "ref_$n: no settled picture with the set's VHF1 frequency within 13 s (ref_$n.png)"
    fi
    previous=ref_$n
  done
  rm -f ./*.again.png
fi
[ $references = 10 ] || fail "only $references of the 10 reference pictures were taken"
end_case

# Sets A and B, each checked in full: needles and the seconds mark (bright on their new rays;
# their old rays as the picture two sets before shows them), the knobs' stripes (bright, and
# dark where they were), the digits of every read-out, and in B the corners of the knobs (as
# they were in A). A picture is taken until all of them hold (5 s at most, see awaited).
declare -A step_failures
for set in A B; do
  previous=r9 kinds="needles mark knobs digits"
  [ $set = B ] && previous=A kinds="$kinds corners"
  needle_lines $set $previous >"$set.needles.expected"
  mark_lines $set $previous >"$set.mark.expected"
  knob_lines $set "$([ $set = B ] && echo A)" >"$set.knobs.expected"
  digit_lines $set >"$set.digits.expected"
  [ $set = B ] && corner_lines B A >"B.corners.expected"
  if [ $references = 10 ]; then
    failures=()
    # shellcheck disable=SC2086
    step "$(lua_set $set)" && load_set $set && awaited $set shows $set $kinds
    step_failures[$set]="${failures[*]}"
    # shellcheck disable=SC2086
    samples $set $kinds
  fi
done

# case NAME KIND...: the failures of A's and B's last checks of the KINDs
report_case() {
  local name=$1 set kind
  shift
  begin "$name"
  if [ $references = 10 ]; then
    for set in A B; do
      [ -z "${step_failures[$set]:-}" ] || fail "$set: ${step_failures[$set]}"
      for kind in "$@"; do
        [ -f "$set.$kind.expected" ] || continue
        failures "$set" "$kind"
      done
    done
  else
    fail "no references to compare with"
  fi
  end_case
}
report_case "needles go where their laws put them, and leave where they were" needles
report_case "counter drums and glyphs show their digits" digits
report_case "knobs turn with their values: the stripe moves, the face around the knob stays" knobs corners
report_case "the clock's seconds mark turns 6 degrees a second" mark

# A read-out set while the window paints: the paint under way may have read the old value, so
# the request must bring another paint. Each try asks for a paint (VHF2's frequency), waits a
# little, so that the paint may be under way, and sets VHF1's frequency to the digits of a
# reference; VHF1 must then show them as that reference does. The waits sweep the first
# milliseconds of a paint, in which it reads the VHF1 box. The pictures of the sets above
# must not have needed a second request either.
# vhf1_like NAME N: a new screenshot NAME.png whose VHF1 frequency looks as in ref_N.ppm
vhf1_like() {
  shot "$1" && cmp -s <(convert "$1.png" -crop "$(client_crop)" +repage -crop "$vhf1" ppm:-) "ref_$2.vhf1.ppm"
}
begin "a frequency set while the window paints is shown all the same"
if [ $references = 10 ]; then
  vhf1=$(vhf1_window)
  for n in 1 2 3 4 5 6 7 8 9; do convert "ref_$n.ppm" -crop "$vhf1" "ref_$n.vhf1.ppm"; done
  n=0
  for wait_ms in 0 0.5 1 1.5 2 2.5 3 3.5 4 5 6 8 10; do
    n=$((n % 9 + 1))
    step "
Panels.DisplayVHF2frq($((n * 10000000 + 100000000)))
H.pause($wait_ms / 1000)
Panels.DisplayVHF1frq($((n * 111111000)))" || break
    if ! poll 8 vhf1_like "repaint_$wait_ms" $n; then
      fail "VHF1 does not show $((n * 111111000)) Hz within 8 s when DisplayVHF1frq came $wait_ms ms after DisplayVHF2frq: the repaint it asked for was lost (repaint_$wait_ms.png)"
      break
    fi
  done
else
  fail "no references to compare with"
fi
[ ${#lost_repaints[@]} = 0 ] ||
  fail "the pictures ${lost_repaints[*]} showed their whole set only after DisplayVHF1frq was sent once more"
end_case

step "Panels.EOapp(); H.stop()"
poll 5 eval '! host_running' || echo "FAIL host: the Lua host did not end"
echo DONE
