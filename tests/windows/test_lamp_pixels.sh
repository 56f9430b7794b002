#!/usr/bin/env bash
# The lamps as the panel window shows them, read back from the screen by colour: the ten
# indicator tiles and the master caution (CautionFlags), the 48 lamps of the caution panel
# (the SetCautionPanel sweep), and the gear panel: its gear-down lamps, flap pointer and gear
# handle knob (GearFlapStatus, CautionFlags 12 and 14). The Windows Lua runs lib/host.lua,
# which keeps the module running and runs the Lua steps this script drops into the folder;
# this script takes screenshots of the X screen and looks at the client area with
# lib/lamp_pixels.lua.
#
# Where a lamp's colour shows through its legend is found, not written down: two reference
# pictures, every lamp dark and every lamp lit, differ there (see lib/lamp_pixels.lua). Every
# other picture must then be, lamp by lamp, as the lit reference inside the lamps it lights
# and as the dark one everywhere else in and around the lamps.
#
# The host feeds nothing by itself here (host_feed.lua): each step sends the whole set of the
# lamps' values and ADIStatus, which repaints.
#
# Run by run.sh (tests/windows/run.sh lamp_pixels) in a fresh working folder holding
# Tormikade.dll, check.lua and Config\Export\, on its virtual display and Wine prefix. The
# screenshots (NAME.png) and the pictures of where the samples were taken (NAME_samples.png:
# the lamps' quads outlined yellow where lit was expected, blue where dark, red where wrong;
# magenta dots on lettering, cyan dots on the legend beside it, lime / red dots on the
# pointer's and the knob's samples) stay in the folder.
# Prints "PASS name" / "FAIL name: details" / "SKIP ..." and ends with "DONE".
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd) # for lib/driver.sh
source "$here/lib/screen.sh"
needs_private_display lamp_pixels
pixel_test_setup lamp_pixels

calc() { awk "BEGIN { print $* }"; }

########################################################################################
# Layout: a back buffer of 1200 x 640. The tiles in two rows of five at scale 1.5 (100 x
# 45.5 each), the master caution below them (1.3 times a tile), the gear panel below that at
# scale 1, the caution panel on the right at scale 1 (390 x 505.44). Nothing else: lamps
# alone must draw (they set their own vertex format and material).
BACK_W=1200 BACK_H=640
TILE_SCALE=1.5 MC_X=-320 MC_Y=95
CP_X=320 CP_Y=0 CP_SCALE=1
GF_X=-320 GF_Y=-170 GF_SCALE=1
settings=("[window]" "WindowRect=60 40 $BACK_W $BACK_H")
# tile_place C R: the centre of WarnPanel C R
tile_place() { echo "$((-540 + 110 * ($1 - 1))) $((240 - 60 * ($2 - 1)))"; }
for c in 1 2 3 4 5; do
  for r in 1 2; do
    settings+=("[WarnPanel$c$r]" "PosDim=$(tile_place $c $r) 100 45 $TILE_SCALE")
  done
done
settings+=("[WarnPanelMC]" "PosDim=$MC_X $MC_Y 130 60 $TILE_SCALE"
  "[MainWarningPanel]" "PosDim=$CP_X $CP_Y 390 506 $CP_SCALE"
  "[GearFlap]" "PosDim=$GF_X $GF_Y 173 280 $GF_SCALE")
write_ini "${settings[@]}"
echo 'H.feed = nil' >host_feed.lua

# The lamps, "name class kind left bottom right top" in back-buffer pixels (the kinds: see
# lib/lamp_pixels.lua): the tiles (CautionFlags bit k lights TILE_BITS[k]), the master
# caution (bit 10), the caution panel's lamps 480 .. 527 (row i, column j is lamp
# 480 + 4 i + j, its cell 97.5 x 42.12 counted from the sheet's top left) and the three
# gear-down lamps (22.9 x 51.2 round their centres).
TILE_BITS=(11 21 31 41 51 12 22 32 42 52)
declare -A TILE_COLOUR=([11]=yellow [31]=yellow [52]=yellow)
box() { calc "$1 - $3 / 2, $2 - $4 / 2, $1 + $3 / 2, $2 + $4 / 2" | tr -d ,; }
{
  for tile in "${TILE_BITS[@]}"; do
    read -r x y <<<"$(tile_place "${tile:0:1}" "${tile:1:1}")"
    echo "region tile$tile ${TILE_COLOUR[$tile]:-green} legend $(box "$x" "$y" "66.66666 * $TILE_SCALE" "30.30302 * $TILE_SCALE")"
  done
  echo "region master yellow legend $(box $MC_X $MC_Y "66.66666 * 1.3 * $TILE_SCALE" "30.30302 * 1.3 * $TILE_SCALE")"
  for i in $(seq 0 11); do
    for j in 0 1 2 3; do
      awk -v x=$CP_X -v y=$CP_Y -v s=$CP_SCALE -v i="$i" -v j="$j" 'BEGIN {
        l = x + s * (-195 + 97.5 * j); t = y + s * (252.72 - 42.12 * i)
        print "region lamp" 480 + 4 * i + j, "green cell", l, t - 42.12 * s, l + 97.5 * s, t }'
    done
  done
  # from instruments/gear_flap_layout.h
  echo "region gear.left green window $(box "$GF_X + -38.8125 * $GF_SCALE" "$GF_Y + 58.812008 * $GF_SCALE" "22.908 * $GF_SCALE" "51.20396 * $GF_SCALE")"
  echo "region gear.nose green window $(box "$GF_X + -15.09375 * $GF_SCALE" "$GF_Y + 70.0143 * $GF_SCALE" "22.908 * $GF_SCALE" "51.20396 * $GF_SCALE")"
  echo "region gear.right green window $(box "$GF_X + 8.625 * $GF_SCALE" "$GF_Y + 58.812008 * $GF_SCALE" "22.908 * $GF_SCALE" "51.20396 * $GF_SCALE")"
} >regions.txt
# The flap pointer's pivot and the gear handle knob's places (up and down), the knob's radius
# (3.375 x 7, whatever the scale).
FLAP_X=$(calc "$GF_X - 15.525001 * $GF_SCALE") FLAP_Y=$(calc "$GF_Y - 23.2875 * $GF_SCALE")
KNOB_X=$(calc "$GF_X + 62.6175 * $GF_SCALE") KNOB_R=23.625
KNOB_UP=$(calc "$GF_Y + 32.774998 * $GF_SCALE") KNOB_DOWN=$(calc "$GF_Y + (32.774998 - 75.899994) * $GF_SCALE")

# lamps_step CAUTION PANEL_LAMPS LEFT NOSE RIGHT FLAPS HANDLE LIGHT: the Lua step that sends
# one whole set: CautionFlags with bit k of CAUTION as argument k + 1 (bit 10 as argument 15),
# 0.1 for the light switch, HANDLE and LIGHT as arguments 12 and 14; the caution panel sweep
# 480 .. 527 with the lamps of the comma list PANEL_LAMPS on ("all" for every lamp); the
# gear panel; ADIStatus last, which repaints.
lamps_step() {
  cat <<EOF
local bits, on = $1, {}
local b = {}
for k = 0, 10 do b[k] = math.floor(bits / 2 ^ k) % 2 end
Panels.CautionFlags(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], 0.1, $7, 0, $8, b[10])
for _, i in ipairs({ ${2/all/} }) do on[i] = true end
for i = 480, 527 do Panels.SetCautionPanel(("$2" == "all" or on[i]) and 1 or 0, i) end
Panels.GearFlapStatus($3, $4, $5, $6)
Panels.ADIStatus(0, 0, 0, 0, 0, 0, 0, 0, 1, 1)
EOF
}

########################################################################################
# Looking at the screen

# take NAME: a screenshot NAME.png, its client area in NAME.ppm
take() { shot "$1" && client_ppm "$1" >"$1.ppm"; }
# settled NAME: two screenshots the same, in NAME.png / NAME.ppm
settled() { take "$1" && shot "$1.again" && cmp -s "$1.ppm" <(client_ppm "$1.again"); }
# look NAME: lib/lamp_pixels.lua on the lamps and the lines of NAME.checks; its report in
# NAME.txt, its failures in NAME.fail, its sample marks in NAME.marks; true when nothing failed
look() {
  { echo "refs dark.ppm lit.ppm"; cat regions.txt "$1.checks"; } >"$1.expected"
  lua5.1 "$here/lib/lamp_pixels.lua" "$BACK_W" "$BACK_H" "$1.expected" "$1.marks" >"$1.txt" 2>&1
  grep '^FAIL ' "$1.txt" >"$1.fail"
  [ -s "$1.txt" ] && [ ! -s "$1.fail" ]
}
# steady NAME: two new screenshots the same (the panel has finished drawing what it shows),
# NAME.png passing NAME.checks
steady() { settled "$1" && look "$1"; }
# report NAME: NAME_samples.png, and the failures of NAME's last look go to the case
report() {
  draw_marks "$1" "$1.marks" "$1_samples.png"
  rm -f "$1.again.png"
  local line
  [ -s "$1.txt" ] || { fail "$1: no result from the check"; return; }
  while IFS= read -r line; do fail "$1: ${line#FAIL }"; done <"$1.fail"
}
# shown NAME STEP_ARGS...: sends the set of lamps_step STEP_ARGS and polls until the picture
# NAME passes NAME.checks (10 s at most); the failures of the last look go to the case
shown() {
  local name=$1
  shift
  step "$(lamps_step "$@")" || return 1
  poll 10 steady "$name"
  report "$name"
}

########################################################################################

begin "the lamps come up in their own window"
rm -f "$log"
start_host # which loads the module
device=$(wait_device) || fail "device: $device"
window=0
if find_window; then
  window=1
  [ "$wl $wt $ww $wh" = "60 40 $BACK_W $BACK_H" ] ||
    fail "window rectangle $wl $wt $ww $wh, expected 60 40 $BACK_W $BACK_H"
else
  fail "no panel window within $((window_ms / 1000)) s"
fi
end_case

# The references: every lamp dark, then every lamp lit (knob up and white, flaps up in both).
# The lit picture differs from the dark one in the lamps, so a lit picture that passes the
# references' checks is new. The dark set differs from the start values (which light the
# gear lamps and put the handle down) in the gear panel. So the dark set is sent once the
# start values are drawn (a steady picture with the knob down and white and the nose gear
# lamp lit: a change that comes while the window paints may wait for the next change), and
# the dark picture is a steady one with the knob up and the nose gear lamp out.
# square X Y SIZE: the crop geometry of the client pixels round the back-buffer point (X, Y)
square() {
  awk -v x="$1" -v y="$2" -v n="$3" -v bw=$BACK_W -v bh=$BACK_H -v cw="$cw" -v ch="$ch" 'BEGIN {
    printf "%dx%d+%d+%d\n", n, n, (bw / 2 + x) * cw / bw - n / 2, (bh / 2 - y) * ch / bh - n / 2 }'
}
# least NAME GEOMETRY / most_green NAME GEOMETRY: in NAME.ppm, the least channel value / the
# most green there
least() { convert "$1.ppm" -crop "$2" +repage -format '%[fx:int(minima * 255)]' info:; }
most_green() { convert "$1.ppm" -crop "$2" +repage -format '%[fx:int(maxima.g * 255)]' info:; }
NOSE=$(calc "$GF_X - 15.09375 * $GF_SCALE") NOSE_Y=$(calc "$GF_Y + 70.0143 * $GF_SCALE")
start_shown() {
  settled start && [ "$(least start "$(square "$KNOB_X" "$KNOB_DOWN" 6)")" -ge 150 ] &&
    [ "$(most_green start "$(square "$NOSE" "$NOSE_Y" 10)")" -ge 150 ]
}
dark_set_shown() {
  settled dark && [ "$(least dark "$(square "$KNOB_X" "$KNOB_UP" 6)")" -ge 150 ] &&
    [ "$(most_green dark "$(square "$NOSE" "$NOSE_Y" 10)")" -lt 90 ]
}
begin "every lamp's colour shows through the clear parts of its legend, in its colour, and nowhere else"
refs=0
if [ $window = 1 ]; then
  poll 10 start_shown || fail "start: no steady picture with the knob down and the gear lamps lit within 10 s (start.png)"
  rm -f start.again.png
  if step "$(lamps_step 0 '' 0 0 0 0 0 0)"; then
    if poll 10 dark_set_shown; then
      rm -f dark.again.png
      echo references >lit.checks
      step "$(lamps_step 2047 all 1 1 1 0 0 0)" && poll 10 steady lit && refs=1
      report lit
    else
      fail "dark: no steady picture with the knob up and the gear lamps out within 10 s (dark.png)"
    fi
  fi
fi
end_case

# look_for NAME LIT_LAMPS... : NAME.checks for a picture of exactly these lamps lit
look_for() {
  local name=$1
  shift
  echo "picture $name.ppm $*" >"$name.checks"
}

# CautionFlags one bit at a time: bit k lights one tile (bit 10 the master caution), in its
# colour; every other lamp, the caution panel's and the gear's too, stays dark.
begin "each CautionFlags bit lights its own tile, in its colour, and no other lamp"
if [ $refs = 1 ]; then
  for k in $(seq 0 10); do
    lamp=master
    [ $k -lt 10 ] && lamp=tile${TILE_BITS[$k]}
    look_for "bit_$k" $lamp
    shown "bit_$k" $((1 << k)) '' 0 0 0 0 0 0 || break
  done
else
  fail "no reference pictures to compare with"
fi
end_case

# The caution panel sweep, a few sets of lamps at the corners and at the change from the low
# to the high word (511 / 512); each lit lamp lights its own cell of the legend sheet and no
# other, and the tiles stay dark.
#        name         lamps on
PANEL_CASES='
panel_480     480
panel_481     481
panel_511     511
panel_512     512
panel_527     527
panel_mixed   481,511,512,520
'
begin "the caution panel lights exactly the lamps of the sweep, each over its own legend cell"
if [ $refs = 1 ]; then
  while read -r name on; do
    [ -n "$name" ] || continue
    look_for "$name" $(echo "$on" | tr , '\n' | sed 's/^/lamp/')
    shown "$name" 0 "$on" 0 0 0 0 0 0 || break
  done <<<"$PANEL_CASES"
else
  fail "no reference pictures to compare with"
fi
end_case

# The gear panel: the gear lamps lit by GearFlapStatus 1 .. 3 (only at 1.0), the flap
# pointer at GearFlapStatus 4 (0 at 3 o'clock, 0.5 at half past four, 1 at 6 o'clock: one of
# the three rays white, the other two not), the gear handle knob up (CautionFlags 12 = 0) or
# down (1), white, or red with CautionFlags 14 = 1, and not white nor red where it is not.
#        name          left nose right flaps  handle light  knob colour
GEAR_CASES='
gear_down      1    1    1     0      0      0      white
nose_only      0    1    0     0.5    0      1      red
handle_down    0    0    0     1      1      0      white
handle_red     1    0.5  1     1      1      1      red
'
begin "the gear panel shows its lamps, the flap pointer and the handle knob where the values put them"
if [ $refs = 1 ]; then
  while read -r name left nose right flaps handle light colour; do
    [ -n "$name" ] || continue
    lamps=()
    [ "$left" = 1 ] && lamps+=(gear.left)
    [ "$nose" = 1 ] && lamps+=(gear.nose)
    [ "$right" = 1 ] && lamps+=(gear.right)
    look_for "$name" "${lamps[@]}"
    pointer=$(calc "90 * $flaps")
    for degrees in 0 45 90; do
      expect=not-white
      [ "$degrees" = "$pointer" ] && expect=white
      echo "ray $name.ppm flap.$degrees $FLAP_X $FLAP_Y $degrees 10 32 $expect"
    done >>"$name.checks"
    if [ "$handle" = 0 ]; then at=$KNOB_UP away=$KNOB_DOWN; else at=$KNOB_DOWN away=$KNOB_UP; fi
    {
      echo "disc $name.ppm knob $KNOB_X $at $KNOB_R $colour"
      echo "disc $name.ppm knob.away $KNOB_X $away $KNOB_R not-white"
      echo "disc $name.ppm knob.away $KNOB_X $away $KNOB_R not-red"
    } >>"$name.checks"
    shown "$name" 0 '' "$left" "$nose" "$right" "$flaps" "$handle" "$light" || break
  done <<<"$GEAR_CASES"
else
  fail "no reference pictures to compare with"
fi
end_case

step "Panels.EOapp(); H.stop()"
poll 5 eval '! host_running' || echo "FAIL host: the Lua host did not end"
echo DONE
