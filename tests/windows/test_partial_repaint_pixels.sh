#!/usr/bin/env bash
# A paint that draws only what changed leaves the screen exactly as a whole paint would. The
# full sample panel (borderless, so that the client area is the back buffer) goes through the
# same values twice: once as pilots run it, painting only the changed places, and once with
# "PaintChangesOnly=0", painting everything every time. After each step the two screens must
# be equal pixel for pixel. The steps move one needle, then the attitude (the attitude
# indicator, the standby one and the steering marker on the vertical speed indicator), the
# counters and read-outs, a lamp, and everything back; before the attitude step another window
# covers most of the panel and goes again. The screenshots stay in the folder
# (changes-STEP.png, whole-STEP.png).
#
# Run by run.sh (tests/windows/run.sh partial_repaint) in a fresh working folder holding
# Tormikade.dll, check.lua and Config\Export\, on its virtual display and Wine prefix.
# Prints "PASS name" / "FAIL name: details" / "SKIP ..." and ends with "DONE".
# run.sh time limit: 150 s
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
source "$here/lib/screen.sh"
needs_private_display partial_repaint_pixels
pixel_test_setup partial_repaint_pixels

cat >host_feed.lua <<'EOF'
BASE = { fuel = 5230, fan = 0.29, hsi = 0.17, alt = 0.03, adi = 0.1, bank = 0.05, clock = 37800,
         chan = 44, lamp = 0 }
VALUES = {}
for k, v in pairs(BASE) do VALUES[k] = v end
H.feed = function()
  local v = VALUES
  Panels.FuelStatus(v.fuel, v.fuel - 40, 0.1, 0.4, 0.2)
  Panels.EngineStatus(v.fan, 0.29, 0.1, 0.1, 0.43, 0.7, 0.43, 0.76, 0.56, 0.56, 0.44, 0.44)
  Panels.HSIdirections(v.hsi, 0.3, 0.3, v.hsi, v.hsi, 0, 1, 0)
  Panels.APUStatus(0, 0.015, 0.6, 0.6, 0.2, 0.3)
  Panels.AltimeterStatus(v.alt, 0, 0, 0, 0.3, 0.2, 0.9, 0.2, 0)
  Panels.GearFlapStatus(1, 1, 1, 0.23)
  Panels.MiscParams(43.435, 39.916, 9, 0, 0.2, v.chan)
  Panels.ClockTime(v.clock)
  Panels.CautionFlags(v.lamp, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.1, 0, 0, 0, 0)
  Panels.ADIStatus(v.adi, v.bank, 0, 0, 0, 0, 0, 0, 1, 1)
end
-- set{ key = value, ... }: the values change and are fed at once
function set(changes)
  for k, v in pairs(changes) do VALUES[k] = v end
  H.feed()
end
EOF

# The steps, each the Lua that changes the values.
STEPS=(
  "start::"
  "needle::set{ fan = 0.61 }"
  "attitude::set{ adi = -0.25, bank = 0.4 }"
  "counters::set{ fuel = 3100, clock = 41000, chan = 107, alt = 0.61 }"
  "lamp::set{ lamp = 1 }"
  "back::set(BASE)"
)

settled() {
  shot "$1" && client_ppm "$1" >"$1.ppm" && shot "$1.again" && cmp -s "$1.ppm" <(client_ppm "$1.again") &&
    [ "$(convert "$1.ppm" -unique-colors txt:- | wc -l)" -gt 10 ]
}
# Another window over most of the panel for a moment, as a pilot's other program: when it
# goes, Windows asks for the uncovered part, and the next paint of a changed needle must not
# leave it as the other window left it.
covered() { import -window root -crop 1x1+500+400 -depth 8 txt:- 2>/dev/null | grep -qi '#FF00FF'; }
cover_and_uncover() {
  convert -size 900x700 xc:'#FF00FF' cover.png
  display -geometry +100+100 cover.png >/dev/null 2>&1 &
  local viewer=$!
  poll 10 covered || fail "$1: the covering window did not show"
  kill "$viewer" 2>/dev/null
  wait "$viewer" 2>/dev/null
  poll 10 eval '! covered' || fail "$1: the covering window did not go"
}
# paints LINE: the log's line of paint counts
paints() { tr -d '\r' <"$log" | sed -n 's/^ *[0-9a-f]* \[[0-9:.]*\]   \(Paints: .*\)$/\1/p' | tail -1; }

# run MODE CHANGES_ONLY: the sample panel through the steps, a settled screenshot MODE-STEP
# after each; then the module ends and its paint counts are in MODE.paints
run() {
  local mode=$1 changesOnly=$2
  sed -e 's/^WindowRect=.*/WindowRect=0 0 1920 1080/' \
      -e '/^PaintChangesOnly=/d' -e "s/^Borderless=.*/Borderless=1\nPaintChangesOnly=$changesOnly/" \
      "$top/demo/Config/Export/Brasselin.ini" | sed 's/$/\r/' >"$ini"
  rm -f "$log"
  start_host
  find_window || { fail "$mode: no panel window"; stop_host; return 1; }
  [ "$(wait_device)" = ok ] || { fail "$mode: no device"; stop_host; return 1; }
  local entry name lua
  for entry in "${STEPS[@]}"; do
    name=${entry%%::*}
    lua=${entry#*::}
    step "${lua:-H.feed()}" || { stop_host; return 1; }
    poll 10 settled "$mode-$name" || fail "$mode: the picture after '$name' did not settle ($mode-$name.png)"
    [ "$name" = needle ] && cover_and_uncover "$mode"
  done
  step "Panels.EOapp() H.stop()" || true
  poll 10 eval '! host_running' || fail "$mode: the Lua host did not end"
  stop_host
  paints >"$mode.paints"
}

begin "painting only the changes leaves the screen as painting everything"
if run changes 1 && run whole 0; then
  for entry in "${STEPS[@]}"; do
    name=${entry%%::*}
    if ! cmp -s "changes-$name.ppm" "whole-$name.ppm"; then
      differing=$(compare -metric AE "changes-$name.png" "whole-$name.png" null: 2>&1)
      fail "after '$name' $differing pixels differ (changes-$name.png, whole-$name.png)"
    fi
  done
  cmp -s changes-start.ppm changes-needle.ppm && fail "the needle did not move (changes-needle.png)"
  cmp -s changes-needle.ppm changes-attitude.ppm && fail "the attitude did not change (changes-attitude.png)"
  cmp -s changes-start.ppm changes-back.ppm || fail "back at the first values, the screen is not the first (changes-back.png)"
  # The counts: paints in part for the changes, none at all for everything.
  read -r _ inPart _ <<<"$(sed 's/[^0-9.]/ /g' changes.paints)"
  [ -n "${inPart:-}" ] && [ "$inPart" -ge 4 ] || fail "too few paints of the changes only: $(cat changes.paints)"
  grep -q " 0 of the changed places only" whole.paints || fail "with PaintChangesOnly=0 a paint was in part: $(cat whole.paints)"
fi
end_case
echo DONE
