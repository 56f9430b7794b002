#!/usr/bin/env bash
# A caution tile looks the same in any layout: the same lit tile, alone in its window and
# after the standby attitude indicator (which is drawn before the lamps and leaves full light
# behind it), must show the same pixels. Each layout is its own run of lib/host.lua, borderless so
# that the client area is the back buffer; the tile's pictures (tile_alone.png,
# tile_after_horizon.png) stay in the folder.
# Run by run.sh (tests/windows/run.sh tile_light_pixels) in a fresh working folder holding
# Tormikade.dll, check.lua and Config\Export\, on its virtual display and Wine prefix.
# Prints "PASS name" / "FAIL name: details" / "SKIP ..." and ends with "DONE".
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
source "$here/lib/screen.sh"
needs_private_display tile_light_pixels
pixel_test_setup tile_light_pixels
echo 'H.feed = nil' >host_feed.lua

# A window of 640 x 480 at 40 40; WarnPanel11 at (150, 0), scale 1.5 (100 x 45.5); the
# standby attitude indicator, where it is, at (-150, 0), scale 1. The tile's client pixels, 4 in from its edges.
TILE_CROP=140x60+400+210
# settled NAME: two screenshots in a row the same
settled() {
  shot "$1" && client_ppm "$1" >"$1.ppm" && shot "$1.again" && cmp -s "$1.ppm" <(client_ppm "$1.again")
}
# tile NAME SETTINGS...: runs the panel with these sections, lights the tile, and leaves its
# pixels in NAME.ppm
tile() {
  local name=$1
  shift
  write_ini "[window]" "WindowRect=40 40 640 480" "Borderless=1" \
    "[WarnPanel11]" "PosDim=150 0 100 45 1.5" "$@"
  start_host
  find_window || { fail "$name: no panel window"; stop_host; return 1; }
  step "Panels.CautionFlags(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.1, 0, 0, 0, 0)
Panels.ADIStatus(0.1, 0.05, 0, 0, 0, 0, 0, 0, 1, 1)" || { stop_host; return 1; }
  poll 10 settled "$name" || fail "$name: the picture did not settle"
  convert "$name.png" -crop "$(client_crop)" +repage -crop "$TILE_CROP" +repage "$name.tile.png"
  convert "$name.tile.png" -depth 8 ppm:- >"$name.ppm.tile"
  step "Panels.EOapp() H.stop()" || true
  poll 10 eval '! host_running' || fail "$name: the Lua host did not end"
  stop_host
}

begin "a lit tile shows the same light alone and after the standby attitude indicator"
if tile tile_alone && tile tile_after_horizon "[StbyHorizon]" "PosDim=-150 0 150 150 1"; then
  if ! cmp -s tile_alone.ppm.tile tile_after_horizon.ppm.tile; then
    differing=$(compare -metric AE tile_alone.tile.png tile_after_horizon.tile.png null: 2>&1)
    fail "the tile's pixels differ after the standby attitude indicator: $differing of 8400 (tile_alone.tile.png, tile_after_horizon.tile.png)"
  fi
  [ "$(convert tile_alone.tile.png -unique-colors txt:- | wc -l)" -gt 3 ] || fail "the tile is not drawn (tile_alone.tile.png)"
fi
end_case
echo DONE
