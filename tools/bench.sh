#!/usr/bin/env bash
# Measures what the module's functions cost the export script: runs bench/bench_calls.lua
# with the Windows Lua under Wine in a fresh work folder (build/bench-run/, laid out as the
# simulator's folder with Config/Export/Tormikade.dll). Prints figures; always exits 0.
#   tools/bench.sh [calls]     calls per run of one function (default 200000)
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
calls=${1:-200000}
case "$calls" in ''|*[!0-9]*) echo "bench: calls must be a whole number, not '$calls'"; exit 0;; esac

dll="$top/build/win/Tormikade.dll"
if [ ! -f "$dll" ]; then
  echo "bench: building Tormikade.dll"
  "$top/tools/build.sh" dll || { echo "bench: the DLL did not build, nothing measured"; exit 0; }
fi

# Two work folders laid out as the simulator's: the call costs with a panel that has no
# gauges (so that no paint competes with the script thread for the processor), the paint
# cost with the sample layout. Both windows on the virtual display's screen.
run="$top/build/bench-run"
paint="$top/build/bench-paint"
rm -rf "$run" "$paint"
mkdir -p "$run/Config/Export" "$paint/Config/Export"
cp "$dll" "$run/Config/Export/"
cp "$dll" "$paint/Config/Export/"
printf '[window]\r\nWindowRect=0 0 800 600\r\n' >"$run/Config/Export/Brasselin.ini"
sed 's/^WindowRect=.*/WindowRect=0 0 1280 1024/' "$top/demo/Config/Export/Brasselin.ini" \
  >"$paint/Config/Export/Brasselin.ini"
cp "$top/bench/bench_calls.lua" "$run/"
cp "$top/bench/bench_paint.lua" "$paint/"

# shellcheck source=tools/wine-env.sh
source "$top/tools/wine-env.sh"
if [ -z "${DISPLAY:-}" ]; then start_virtual_display; fi

run_lua "$run" bench_calls.lua "$calls" 2>&1 | tr -d '\r' || echo "bench: the Lua host ended with an error"

echo
echo "== repaints: what the window thread pays per paint"
if [ -x "$top/build/native/paint_bench" ]; then
  "$top/build/native/paint_bench" "$top/demo/Config/Export/Brasselin.ini" || true
else
  echo "bench: build/native/paint_bench is missing (tools/build.sh native builds it)"
fi
run_lua "$paint" bench_paint.lua 3 2>&1 | tr -d '\r' || echo "bench: the Lua host ended with an error"
exit 0
