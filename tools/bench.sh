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

run="$top/build/bench-run"
rm -rf "$run"
mkdir -p "$run/Config/Export"
cp "$dll" "$run/Config/Export/"
cp "$top/demo/Config/Export/Brasselin.ini" "$run/Config/Export/"
# On the virtual display's one screen, so the panel window is on screen while it paints.
sed -i 's/^WindowRect=.*/WindowRect=0 0 1280 1024/' "$run/Config/Export/Brasselin.ini"
cp "$top/bench/bench_calls.lua" "$run/"

# shellcheck source=tools/wine-env.sh
source "$top/tools/wine-env.sh"
if [ -z "${DISPLAY:-}" ]; then start_virtual_display; fi

run_lua "$run" bench_calls.lua "$calls" 2>&1 | tr -d '\r' || echo "bench: the Lua host ended with an error"

echo
echo "== repaints: what the window thread pays per paint"
if [ -x "$top/build/native/paint_bench" ]; then
  "$top/build/native/paint_bench" || true
else
  echo "bench: build/native/paint_bench is missing (tools/build.sh native builds it)"
fi
cp "$top/bench/bench_paint.lua" "$run/"
run_lua "$run" bench_paint.lua 3 2>&1 | tr -d '\r' || echo "bench: the Lua host ended with an error"
exit 0
