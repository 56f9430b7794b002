#!/usr/bin/env bash
# Measures what the module's functions cost the export script: runs bench/bench_calls.lua
# with the Windows Lua under Wine in a fresh work folder (build/bench-run/, laid out as the
# simulator's folder with Config/Export/Tormikade.dll). Prints figures; always exits 0.
#   tools/bench.sh [calls]     calls per run of one function (default 200000)
# For a second checkout's builds beside the first: TORMIKADE_DLL (default build/win/
# Tormikade.dll), TORMIKADE_PAINT_BENCH (default build/native/paint_bench), TORMIKADE_BENCH_RUN
# (the work folders' stem, default build/bench; all relative to the top) and, as for every
# Wine script, TORMIKADE_WINEPREFIX.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
calls=${1:-200000}
case "$calls" in ''|*[!0-9]*) echo "bench: calls must be a whole number, not '$calls'"; exit 0;; esac

in_top() { case $1 in /*) echo "$1" ;; *) echo "$top/$1" ;; esac; }
dll=$(in_top "${TORMIKADE_DLL:-build/win/Tormikade.dll}")
paint_bench=$(in_top "${TORMIKADE_PAINT_BENCH:-build/native/paint_bench}")
stem=$(in_top "${TORMIKADE_BENCH_RUN:-build/bench}")
if [ ! -f "$dll" ]; then
  echo "bench: building Tormikade.dll"
  "$top/tools/build.sh" dll || { echo "bench: the DLL did not build, nothing measured"; exit 0; }
fi

# Two work folders laid out as the simulator's: the call costs with a panel that has no
# gauges (so that no paint competes with the script thread for the processor), the paint
# cost with the sample layout. Both windows on the virtual display's screen.
# A third one has the tactical display alone, 500 pixels wide.
run="$stem-run"
paint="$stem-paint"
tactical="$stem-tactical"
rm -rf "$run" "$paint" "$tactical"
mkdir -p "$run/Config/Export" "$paint/Config/Export" "$tactical/Config/Export"
cp "$dll" "$run/Config/Export/"
cp "$dll" "$paint/Config/Export/"
cp "$dll" "$tactical/Config/Export/"
printf '[window]\r\nWindowRect=0 0 800 600\r\n' >"$run/Config/Export/Brasselin.ini"
sed 's/^WindowRect=.*/WindowRect=0 0 1280 1024/' "$top/demo/Config/Export/Brasselin.ini" \
  >"$paint/Config/Export/Brasselin.ini"
printf '[window]\r\nWindowRect=0 0 700 600\r\n[SAMAFmfd]\r\nPosDim=0 0 500 500 1\r\n' \
  >"$tactical/Config/Export/Brasselin.ini"
cp "$top/bench/bench_calls.lua" "$run/"
cp "$top/bench/bench_paint.lua" "$paint/"
cp "$top/bench/bench_paint.lua" "$tactical/"

# shellcheck source=tools/wine-env.sh
source "$top/tools/wine-env.sh"
if [ -z "${DISPLAY:-}" ]; then start_virtual_display; fi

run_lua "$run" bench_calls.lua "$calls" 2>&1 | tr -d '\r' || echo "bench: the Lua host ended with an error"

echo
echo "== repaints: what the window thread pays per paint"
if [ -x "$paint_bench" ]; then
  "$paint_bench" "$top/demo/Config/Export/Brasselin.ini" || true
else
  echo "bench: $paint_bench is missing (tools/build.sh native builds it)"
fi
run_lua "$paint" bench_paint.lua 3 2>&1 | tr -d '\r' || echo "bench: the Lua host ended with an error"
for entities in 0 50 255; do
  rm -f "$tactical/Config/Export/Brasselin.log"
  run_lua "$tactical" bench_paint.lua 3 "$entities" 2>&1 | tr -d '\r' ||
    echo "bench: the Lua host ended with an error"
done
exit 0
