#!/usr/bin/env bash
# The tactical display (gauge SAMAFmfd) as the panel window shows it, read back from the
# screen by colour, and its push buttons and picking driven with real mouse clicks. The
# Windows Lua runs lib/host.lua with lib/tactical_feed.lua, which reports the own aircraft
# and the entities of entities.txt (below) when a step asks; this script clicks with xdotool,
# takes screenshots of the X screen and looks at the client area with lib/tactical_pixels.lua.
#
# The own aircraft flies 200 m/s along its heading of 1 rad; every entity is reported twice,
# one second apart, and then left alone, so each paint shows the same picture: the squares
# heading-up where their angle from the heading and their distance put them, in their type's
# colours; for the fast one (300 m/s due north, above the 500 kt threshold) its predicted
# path of ten one-second segments, yellow and red in turn, and its yellow relative-motion
# line. The clicks: the bottom row's 5 nm button halves the scale, the PATH button takes the
# paths away, a click on a square picks it (the yellow selection circle); then the window is
# made 1.5 times as large by dragging its corner, as a user does (the back buffer is stretched
# onto the new client area), and the clicks go where the stretched picture shows the buttons
# and the squares.
#
# Run by run.sh (tests/windows/run.sh tactical_display) in a fresh working folder holding
# Tormikade.dll, check.lua and Config\Export\, on its virtual display and Wine prefix. The
# screenshots (NAME.png) and the pictures of where the samples were taken (NAME_marks.png:
# squares framed lime where found and red where not; lime / red dots on the path segments
# and relative-motion lines, cyan where no path was expected; lamps framed lime when lit,
# cyan when dark as expected, red when wrong; yellow / blue dots on the selection circle)
# stay in the folder.
# Prints "PASS name" / "FAIL name: details" / "SKIP ..." and ends with "DONE".
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd) # for lib/driver.sh
source "$here/lib/screen.sh"
needs_private_display tactical_display
pixel_test_setup tactical_display
command -v xdotool >/dev/null || { echo "FAIL setup: xdotool is missing (tools/setup.sh installs it)"; exit 1; }

# A back buffer of 700 x 600 with the display in its middle, 500 pixels wide.
BACK_W=700 BACK_H=600
MFD_X=0 MFD_Y=0 MFD_W=500
write_ini "[window]" "WindowRect=60 40 $BACK_W $BACK_H" "[SAMAFmfd]" "PosDim=$MFD_X $MFD_Y $MFD_W $MFD_W 1"
cp "$here/lib/tactical_feed.lua" host_feed.lua

# The entities: slot, type name, angle clockwise from the own heading (degrees), distance (m),
# speed due north (m/s). The 9M38M1 lies 2 nm straight ahead; the first 9M311 is the one fast
# mover; the second stands still (a square, no path, no type line).
cat >entities.txt <<'ROWS'
1 9M311 149 2743 300
2 9M38M1 0 3704 0
3 AGM-65D 90 2778 0
4 Enfield -45 2222 0
5 9M311 -90 1852 0
ROWS
THRESHOLD=257.2222 # m/s, 500 kt
# The option words: at the start paths, relative lines, 500 kt, 2.5 nm, 10 s.
START=20503

########################################################################################
# Looking at the screen and clicking

# take NAME: a screenshot NAME.png, its client area in NAME.ppm
take() { shot "$1" && client_ppm "$1" >"$1.ppm"; }
# look NAME: lib/tactical_pixels.lua on NAME.expected; report in NAME.txt, failures in NAME.fail
look() {
  lua5.1 "$here/lib/tactical_pixels.lua" $BACK_W $BACK_H $MFD_X $MFD_Y $MFD_W entities.txt \
    "$1.expected" "$1.marks" >"$1.txt" 2>&1
  grep '^FAIL ' "$1.txt" >"$1.fail"
  [ -s "$1.txt" ] && [ ! -s "$1.fail" ]
}
# steady NAME: a new screenshot passes NAME.expected, and one more is the same
steady() { take "$1" && look "$1" && shot "$1.again" && cmp -s "$1.ppm" <(client_ppm "$1.again"); }
# awaited NAME LINE...: NAME.expected from the lines; polls until a screenshot passes; the
# failures of the last look go to the case, the sample marks to NAME_marks.png
awaited() {
  local name=$1
  shift
  printf '%s\n' "$@" | sed "s/ PIC / $name.ppm /" >"$name.expected"
  poll 10 steady "$name"
  draw_marks "$name" "$name.marks" "${name}_marks.png"
  rm -f "$name.again.png"
  local line
  [ -s "$name.txt" ] || { fail "$name: no result from the check"; return; }
  while IFS= read -r line; do fail "${line#FAIL }"; done <"$name.fail"
}

# Screen point of back-buffer point (X, Y) from the window centre (y up), where the stretched
# picture shows it.
screen_point() {
  awk -v x="$1" -v y="$2" -v W=$BACK_W -v H=$BACK_H -v ox="$ox" -v oy="$oy" -v cw="$cw" -v ch="$ch" \
    'BEGIN { printf "%d %d\n", ox + (W / 2 + x) * cw / W, oy + (H / 2 - y) * ch / H }'
}
# click X Y: a plain left click there
click() {
  local sx sy
  read -r sx sy < <(screen_point "$1" "$2")
  xdotool mousemove "$sx" "$sy" sleep 0.05 mousedown 1 sleep 0.05 mouseup 1 sleep 0.03
}
# The buttons sit under their lamps: lamp (column, row) as the bezel places them.
lamp_point() {
  awk -v c="$1" -v r="$2" -v X=$MFD_X -v Y=$MFD_Y -v W=$MFD_W 'BEGIN {
    step = W * 0.5 * 1.33 * 0.25; edge = (0.8 * W + W) / 3.8
    x = c == 0 ? X - edge : c == 6 ? X + edge : X - 2 * step + (c - 1) * step
    y = r == 0 ? Y + edge : r == 6 ? Y - edge : Y + 2 * step - (r - 1) * step
    printf "%.2f %.2f\n", x, y }'
}
# button left|right|top|bottom N: a click on the button
button() {
  local c r
  case $1 in
    left) c=0 r=$2 ;; right) c=6 r=$2 ;; top) c=$2 r=0 ;; bottom) c=$2 r=6 ;;
  esac
  click $(lamp_point $c $r)
}
# square_point SLOT RANGESCALE: where entity SLOT's square is drawn
square_point() {
  awk -v s="$1" -v rs="$2" -v X=$MFD_X -v Y=$MFD_Y -v W=$MFD_W '$1 == s {
    r = $4 * (W / 539.1 * 1.1) / rs; a = $3 * 3.141592653589793 / 180
    printf "%.2f %.2f\n", X + r * sin(a), Y + r * cos(a) }' entities.txt
}
type_lines() { tr -d '\r' <"$log" 2>/dev/null | grep -c -- "^ *ff \[[0-9:.]*\]   TYPE: ----$1---- status: $2\$"; }

########################################################################################

begin "the display comes up in its own window"
rm -f "$log"
start_host
device=$(wait_device) || fail "device: $device"
window=0
if find_window; then
  window=1
  [ "$wl $wt $ww $wh" = "60 40 $BACK_W $BACK_H" ] || fail "window rectangle $wl $wt $ww $wh"
else
  fail "no panel window within $((window_ms / 1000)) s"
fi
end_case
[ $window = 1 ] || { step "Panels.EOapp(); H.stop()"; echo DONE; exit 0; }

# The picture before any click (range scale, threshold, paths, relative lines). From here on
# the host asks for a repaint ten times a second, as the export script's ADIStatus does; the
# reports stay as they are.
begin "the squares stand heading-up where the reports put them, in their types' colours; the fast 9M311 has its path and relative line"
step "TAC.report(); H.feed = TAC.repaint"
awaited start "picture PIC 24 $THRESHOLD 1 1" "lamps PIC $START" "circle PIC 1 24 0"
end_case

begin "the log has the fast 9M311's type line once, and the radar line"
poll 10 eval '[ "$(type_lines 9M311 4)" -ge 1 ]' || fail "no line \"TYPE: ----9M311---- status: 4\""
[ "$(type_lines 9M311 4)" = 1 ] || fail "$(type_lines 9M311 4) lines \"TYPE: ----9M311---- status: 4\""
for name in 9M38M1 AGM-65D Enfield; do
  [ "$(type_lines "$name" '[0-9]*')" = 0 ] || fail "a type line for the slow $name"
done
n=$(tr -d '\r' <"$log" | grep -c '^ *ff \[[0-9:.]*\]   Radar data red from INI file$')
[ "$n" = 1 ] || fail "$n lines \"Radar data red from INI file\""
end_case

# clicks at the configured size, then at 1.5 times: (what, the click, the picture after it)
clicks() {
  local tag=$1
  begin "$tag: bottom row button 2 (5 nm) halves the scale; its lamp lights, the 2.5 nm lamp goes dark"
  button bottom 2
  awaited "${tag}_range5" "picture PIC 48 $THRESHOLD $2 1" "lamps PIC $(printf %x $((0x$3 & ~0x7C00 | 0x800)))"
  end_case

  begin "$tag: left column button 1 (PATH) turns the predicted paths $4"
  button left 1
  awaited "${tag}_path" "picture PIC 48 $THRESHOLD $5 1" "lamps PIC $(printf %x $(((0x$3 & ~0x7C00 | 0x800) ^ 0x1)))"
  end_case

  begin "$tag: a click on a square picks its entity (the selection circle), a click on another moves it"
  for slot in 2 1 3; do
    click $(square_point $slot 48)
    others=()
    for other in 1 2 3; do [ $other = $slot ] || others+=("circle PIC $other 48 0"); done
    awaited "${tag}_pick$slot" "circle PIC $slot 48 1" "${others[@]}"
  done
  end_case

  begin "$tag: bottom row button 1 (2.5 nm) brings the scale back"
  button bottom 1
  awaited "${tag}_range25" "picture PIC 24 $THRESHOLD $5 1" "lamps PIC $(printf %x $((0x$3 ^ 0x1)))"
  end_case
}

clicks configured 1 $START off 0

begin "the window made 1.5 times as large by dragging its corner stretches the picture"
cx=$((wl + ww - 2)) cy=$((wt + wh - 2))
drag=(mousemove $cx $cy sleep 0.1 mousedown 1 sleep 0.1)
for i in 1 2 3 4 5; do drag+=(mousemove $((cx + ww / 2 * i / 5)) $((cy + wh / 2 * i / 5)) sleep 0.05); done
xdotool "${drag[@]}" mouseup 1
want="$((ww * 3 / 2)) $((wh * 3 / 2))"
sized() { find_window && [ "$ww $wh" = "$want" ]; }
poll 10 sized || fail "the window is $ww x $wh after the drag, not ${want/ / x }"
# paths off, 2.5 nm, as the clicks above left them
awaited resized "picture PIC 24 $THRESHOLD 0 1" "lamps PIC $(printf %x $((0x$START ^ 0x1)))"
end_case

clicks stretched 0 $(printf %x $((0x$START ^ 0x1))) on 1

begin "after all these paints the fast 9M311's type line is still there once"
[ "$(type_lines 9M311 4)" = 1 ] || fail "$(type_lines 9M311 4) lines \"TYPE: ----9M311---- status: 4\""
end_case

step "Panels.EOapp(); H.stop()"
poll 5 eval '! host_running' || echo "FAIL host: the Lua host did not end"
echo DONE
