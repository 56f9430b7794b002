#!/usr/bin/env bash
# Shows the panel without the simulator: installs what is missing (tools/setup.sh: compilers,
# Wine, the virtual display, the art generator's packages, the Windows Lua host), brings
# Tormikade.dll up to date, lays out a work folder as the simulator has it
# (build/demo-run/Config/Export/ with the DLL and the sample Brasselin.ini) and runs
# demo/demo_export.lua there with the Windows Lua under Wine.
#   tools/run-panel.sh [seconds]      (default 20)
# The sample puts the window right of a 1920 x 1080 main screen; to see it elsewhere (on a
# single screen, or on the 1920 x 1080 virtual display), give the place for this run:
#   TORMIKADE_WINDOW_RECT="100 100 1280 1024" tools/run-panel.sh
# TORMIKADE_LAYOUT names another settings file to run with instead of the sample
# demo/Config/Export/Brasselin.ini (a path from the top of the checkout, or absolute); it is
# copied into the work folder as Brasselin.ini, e.g. for the smaller 1280 x 1024 layout:
#   TORMIKADE_LAYOUT=demo/Config/Export/Brasselin-1280x1024.ini tools/run-panel.sh
# Without a screen it runs on a virtual display and saves a screenshot of the panel at each
# moment the demo names (build/demo-run/screenshots/), and all of them on one page
# (build/demo-run/flight_contact_sheet.png). At the end it prints the module's log,
# build/demo-run/Config/Export/Brasselin.log.
# TORMIKADE_DEMO_AIRCRAFT flies the sortie as another aircraft, one without a clickable
# cockpit, through the pilot's export script demo/Export.lua (its generic profile), e.g.
#   TORMIKADE_DEMO_AIRCRAFT=Su-25T tools/run-panel.sh
# TORMIKADE_WIN_BUILD (see tools/build.sh) and TORMIKADE_DEMO_RUN (instead of build/demo-run)
# let a second run go beside the first, with its own TORMIKADE_WINEPREFIX.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
case "$seconds" in ''|*[!0-9.]*) echo "run-panel: seconds must be a number, not '$seconds'" >&2; exit 2;; esac
layout=${TORMIKADE_LAYOUT:-demo/Config/Export/Brasselin.ini}
case "$layout" in /*) ;; *) layout="$top/$layout";; esac
if [ ! -f "$layout" ]; then echo "run-panel: no settings file $layout (TORMIKADE_LAYOUT)" >&2; exit 2; fi

# Both steps are quick when there is nothing to do: setup skips what is installed, and the
# build is incremental (it rebuilds the DLL only when it is missing or older than its sources).
echo "run-panel: checking what the build and the run need (tools/setup.sh)"
bash "$top/tools/setup.sh"
echo "run-panel: bringing Tormikade.dll up to date (tools/build.sh dll)"
"$top/tools/build.sh" dll
dll="$top/${TORMIKADE_WIN_BUILD:-build/win}/Tormikade.dll"
if [ ! -f "$dll" ]; then echo "run-panel: the build left no $dll" >&2; exit 1; fi

run="$top/${TORMIKADE_DEMO_RUN:-build/demo-run}"
rm -rf "$run"
mkdir -p "$run/Config/Export"
cp "$dll" "$run/Config/Export/"
cp "$layout" "$run/Config/Export/Brasselin.ini"
echo "run-panel: settings from ${layout#"$top/"}"
cp "$top/demo/demo_export.lua" "$top/demo/Export.lua" "$run/"
aircraft=${TORMIKADE_DEMO_AIRCRAFT:-A-10C}
case "$aircraft" in ''|*[!A-Za-z0-9._\ -]*) echo "run-panel: no aircraft name: '$aircraft' (TORMIKADE_DEMO_AIRCRAFT)" >&2; exit 2;; esac
if [ -n "${TORMIKADE_WINDOW_RECT:-}" ]; then
  sed -i "s/^WindowRect=.*/WindowRect=${TORMIKADE_WINDOW_RECT}   ; set by run-panel.sh/" \
    "$run/Config/Export/Brasselin.ini"
fi
echo "run-panel: panel window at $(sed -n 's/^WindowRect=\([-0-9 ]*\).*/\1/p' "$run/Config/Export/Brasselin.ini" | head -n 1)(left top width height)"

# shellcheck source=tools/wine-env.sh
source "$top/tools/wine-env.sh"
read -r wl wt ww wh < <(sed -n 's/^WindowRect=\([-0-9 ]*\).*/\1/p' "$run/Config/Export/Brasselin.ini" | head -n 1)
headless=0
if [ -z "${DISPLAY:-}" ]; then
  # No screen: a virtual one, wide enough for the main screen and the panel's monitor.
  headless=1
  sw=$(( wl + ww > 1920 ? wl + ww : 1920 )); sh=$(( wt + wh > 1080 ? wt + wh : 1080 ))
  start_virtual_display "${sw}x${sh}x24"
fi

echo "run-panel: running demo_export.lua for $seconds s in $run, flown as $aircraft"
shots="$run/screenshots"
[ $headless = 0 ] || mkdir -p "$shots"
# The demo names the moments worth looking at afterwards on lines "[screenshot] FILE  what" and
# holds the picture a moment; on the virtual display a screenshot of the panel window's place
# is saved then, as screenshots/FILE, once the panel has had the time to paint that moment.
shoot() {
  local file=${1#"[screenshot] "}
  file=${file%% *}
  case "$file" in ''|*[!A-Za-z0-9._-]*) return 0;; esac
  sleep 0.3
  import -window root -crop "${ww}x${wh}+$(( wl < 0 ? 0 : wl ))+$(( wt < 0 ? 0 : wt ))" \
    "$shots/$file" 2>/dev/null || true
}
status=0
run_lua "$run" demo_export.lua "$seconds" "$aircraft" | while IFS= read -r line; do
  line=${line%$'\r'}
  printf '%s\n' "$line"
  case "$line" in "[screenshot] "*) [ $headless = 0 ] || shoot "$line";; esac
done || status=$?
if [ $headless = 1 ]; then
  echo "run-panel: screenshots of the panel in $shots:"
  ls "$shots" 2>/dev/null | sed 's/^/  /'
  # The flight on one page: every screenshot, in the order taken, with what it shows.
  mapfile -t pictures < <(ls "$shots"/panel-*.png 2>/dev/null)
  if [ ${#pictures[@]} -gt 0 ] && command -v montage >/dev/null; then
    sheet="$run/flight_contact_sheet.png"
    options=(-background '#202020' -fill white -pointsize 18)
    font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf  # ImageMagick's own default may be missing
    [ -f "$font" ] && options+=(-font "$font")
    for p in "${pictures[@]}"; do options+=(-label "$(basename "$p" .png | sed 's/^panel-//')" "$p"); done
    if montage "${options[@]}" -tile 3x -geometry 640x360+6+6 "$sheet" 2>/dev/null; then
      echo "run-panel: the flight on one page: $sheet"
    fi
  fi
fi

log="$run/Config/Export/Brasselin.log"
echo
if [ -f "$log" ]; then
  echo "run-panel: the module's log, $log:"
  tr -d '\r' <"$log"
else
  echo "run-panel: no log was written ($log is missing)"
fi
exit "$status"
