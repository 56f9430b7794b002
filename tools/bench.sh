#!/usr/bin/env bash
# Measures what the module's functions cost the export script: runs bench/bench_calls.lua
# with the Windows Lua under Wine in a fresh work folder (build/bench-run/, laid out as the
# simulator's folder with Config/Export/Tormikade.dll). Then what a paint costs: the full
# forty-gauge panel with one needle moving, painted where it changed and painted whole
# (PaintChangesOnly=0), against the same window with no gauge configured, natively with the
# recording device (build/native/paint_bench, with the draw calls and state changes of one
# paint) and under Wine (bench/bench_paint.lua), the time from luaopen_Tormikade to the
# first frame on the screen (bench/first_paint_probe.c, built here with cc and Xlib, watches
# the screen for the panel's background colour), the wall time of Panels.EOapp(), and the
# tactical display's paint, and the export script's frames (bench/bench_frames.lua:
# demo/Export.lua with the A-10C's cockpit in the Windows tests' simulated export
# environment, a quiet mission, then 0, 200 and 2000 units with weapons coming and going, 60
# frames a second with the full panel painting, and again natively with a module that does
# nothing; median, 99th percentile and worst frame, the simulator's own list building left
# out). Ends with a summary of the ratios. Prints figures; always exits 0.
#   tools/bench.sh [calls]     calls per run of one function (default 200000)
# The full panel is the sample demo/Config/Export/Brasselin.ini, placed at the screen's top left; any of the forty gauges it leaves
# out is added in a row along the window's bottom edge.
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

# Work folders laid out as the simulator's: the call costs with a panel that has no gauges
# (so that no paint competes with the script thread for the processor); the paint cost with
# the full panel and with the same window empty (no gauge configured); the tactical display
# alone, 500 pixels wide. Every window on the virtual display's screen.
run="$stem-run"
full="$stem-full"
whole="$stem-whole"
empty="$stem-empty"
tactical="$stem-tactical"
probe_dir="$stem-probe"
frames="$stem-frames"
rm -rf "$run" "$full" "$whole" "$empty" "$tactical" "$probe_dir" "$stem-paint" "$frames"
for dir in "$run" "$full" "$whole" "$empty" "$tactical" "$frames"; do
  mkdir -p "$dir/Config/Export"
  cp "$dll" "$dir/Config/Export/"
done
mkdir -p "$probe_dir"
printf '[window]\r\nWindowRect=0 0 800 600\r\n' >"$run/Config/Export/Brasselin.ini"
printf '[window]\r\nWindowRect=0 0 700 600\r\n[SAMAFmfd]\r\nPosDim=0 0 500 500 1\r\n' \
  >"$tactical/Config/Export/Brasselin.ini"
cp "$top/bench/bench_calls.lua" "$run/"
cp "$top/bench/bench_paint.lua" "$full/"
cp "$top/bench/bench_paint.lua" "$whole/"
cp "$top/bench/bench_paint.lua" "$empty/"
cp "$top/bench/bench_paint.lua" "$tactical/"

# The full panel's settings: the layout's own size, at the screen's top left.
layout="$top/demo/Config/Export/Brasselin.ini"
read -r width height borderless < <(tr -d '\r' <"$layout" | awk -F= '
  /^\[/ { section = $0 }
  section == "[window]" && $1 == "WindowRect" { split($2, r, " "); w = r[3]; h = r[4] }
  section == "[window]" && $1 == "Borderless" { b = $2 + 0 }
  END { print (w > 0 ? w : 1280), (h > 0 ? h : 1024), b + 0 }')
full_ini="$full/Config/Export/Brasselin.ini"
sed "s/^WindowRect=.*/WindowRect=0 0 $width $height/" "$layout" >"$full_ini"
# The forty sections, named in the slot table of panel/gauge_layout.cpp; a missing one gets a
# place of its own along the bottom edge, 0.4 of its usual size.
sections=$(sed -n '/GaugeSlotDefaults\[GaugeSlotCount\] = {/,/^};/p' "$top/panel/gauge_layout.cpp" |
           sed -n 's/^ *{"\([A-Za-z0-9_]*\)".*/\1/p')
added=0
for name in $sections; do
  if ! tr -d '\r' <"$full_ini" | awk -v s="[$name]" '$0 == s { in_s = 1; next } /^\[/ { in_s = 0 }
         in_s && /^PosDim=/ { found = 1 } END { exit !found }'; then
    x=$(( -width / 2 + 40 + 70 * added )); y=$(( -height / 2 + 40 ))
    printf '[%s]\r\nPosDim=%d %d 150 150 0.4\r\n' "$name" "$x" "$y" >>"$full_ini"
    added=$((added + 1))
  fi
done
configured=$(for name in $sections; do
  tr -d '\r' <"$full_ini" | awk -v s="[$name]" '$0 == s { in_s = 1; next } /^\[/ { in_s = 0 }
    in_s && /^PosDim=/ { found = 1 } END { exit !found }' && echo "$name"; done | wc -l)
# The empty panel paints whole at every request (with nothing changed it would draw nothing):
# what a frame costs with no gauge on it.
printf '[window]\r\nWindowRect=0 0 %d %d\r\nBorderless=%d\r\nPaintChangesOnly=0\r\n' "$width" "$height" "$borderless" \
  >"$empty/Config/Export/Brasselin.ini"
# The full panel again, every paint whole (what each paint cost before the panel painted only
# the changed places), to set against the full panel's paints of its one moving needle.
sed -e '/^PaintChangesOnly=/d' -e 's/^WindowRect=.*/&\r\nPaintChangesOnly=0\r/' "$full_ini" >"$whole/Config/Export/Brasselin.ini"

# The first-paint probe, when there is a C compiler with Xlib.
probe="$probe_dir/first_paint_probe"
cc -O2 -o "$probe" "$top/bench/first_paint_probe.c" -lX11 >"$probe_dir/build.log" 2>&1 || rm -f "$probe"

# shellcheck source=tools/wine-env.sh
source "$top/tools/wine-env.sh"
if [ -z "${DISPLAY:-}" ]; then start_virtual_display; fi

out="$probe_dir/output.txt"
: >"$out"
load_start=$(cut -d' ' -f1-3 /proc/loadavg)
run_lua "$run" bench_calls.lua "$calls" 2>&1 | tr -d '\r' | tee -a "$out" ||
  echo "bench: the Lua host ended with an error"

echo
echo "== repaints: what the window thread pays per paint"
echo "full panel: $layout, $configured of 40 gauges configured ($added added by the bench)," \
     "window $width x $height at 0 0; empty panel: the same window, no gauge configured"
if [ -x "$paint_bench" ]; then
  "$paint_bench" "$full_ini" 2>&1 | tee -a "$out" || true
else
  echo "bench: $paint_bench is missing (tools/build.sh native builds it)"
fi

# Seconds since 1970 of a log line's time: the log's first line holds the local date and time
# of its start, every line the time since then.
log_time() {  # LOG TEXT
  tr -d '\r' <"$1" | awk -v text="$2" '
    NR == 1 { start = sprintf("%04d-%02d-%02d %s", $1, $2, $3, $4) }
    index($0, text) && match($0, /\[[0-9]+:[0-9]+:[0-9.]+\]/) {
      split(substr($0, RSTART + 1, RLENGTH - 2), t, ":")
      print start; print t[1] * 3600 + t[2] * 60 + t[3]; exit }' | {
    read -r start || exit 0
    read -r offset || exit 0
    base=$(date -d "$start" +%s.%N 2>/dev/null) || exit 0
    awk -v b="$base" -v o="$offset" 'BEGIN { printf "%.3f\n", b + o }'
  }
}

# One Wine paint run with the probe watching the window's place.
paint_run() {  # DIR WHAT KEY
  local dir=$1 what=$2 key=$3 probe_pid="" probe_out="$probe_dir/$3.probe"
  rm -f "$dir/Config/Export/Brasselin.log"
  : >"$probe_out"
  if [ -x "$probe" ]; then
    "$probe" 0 0 "$width" "$height" 60 >"$probe_out" 2>&1 &
    probe_pid=$!
    for _ in $(seq 1 150); do
      grep -q . "$probe_out" && break
      sleep 0.1
    done
  fi
  run_lua "$dir" bench_paint.lua 3 "$what" 2>&1 | tr -d '\r' | tee -a "$out" ||
    echo "bench: the Lua host ended with an error"
  if [ -n "$probe_pid" ]; then
    kill "$probe_pid" 2>/dev/null
    wait "$probe_pid" 2>/dev/null
  fi
  local opened seen before
  opened=$(log_time "$dir/Config/Export/Brasselin.log" luaopen_Tormikade)
  read -r state seen before _ < <(tail -n 1 "$probe_out" 2>/dev/null) || state=""
  if [ "$state" = painted ] && [ -n "$opened" ]; then
    awk -v o="$opened" -v s="$seen" -v b="$before" -v k="$key" 'BEGIN {
      lo = (b - o) * 1000; hi = (s - o) * 1000; if (lo < 0) lo = 0
      printf "  luaopen_Tormikade to the first frame on the screen: %.0f ms (seen between %.0f and %.0f ms)\n", (lo + hi) / 2, lo, hi
      printf "first-paint %s %.1f %.1f\n", k, lo, hi > "/dev/stderr" }' 2>>"$probe_dir/first-paint.txt" |
      tee -a "$out"
  elif [ ! -x "$probe" ]; then
    echo "  first frame: not measured (no probe: cc with Xlib is needed, see $probe_dir/build.log)"
  else
    echo "  first frame: not measured (probe: ${state:-no answer}; log start: ${opened:-none})"
  fi
}
paint_run "$empty" "the empty panel (no gauge configured), painted whole" empty
paint_run "$full" "the full panel ($configured gauges), one needle moving, painted where it changed" full
paint_run "$whole" "the full panel ($configured gauges), one needle moving, painted whole (PaintChangesOnly=0)" whole

for entities in 0 50 255; do
  rm -f "$tactical/Config/Export/Brasselin.log"
  run_lua "$tactical" bench_paint.lua 3 "$entities" 2>&1 | tr -d '\r' ||
    echo "bench: the Lua host ended with an error"
done

echo
echo "== the export script's frames in a busy mission (the full panel painting)"
cp "$full/Config/Export/Brasselin.ini" "$frames/Config/Export/"
cp "$top/bench/bench_frames.lua" "$top/demo/Export.lua" "$top/tests/windows/export/sim.lua" \
   "$top/tests/windows/export/a10c_cockpit.lua" "$frames/"
if x86_64-w64-mingw32-gcc -O2 -s -Wall -shared -static-libgcc -I "$top/build/winlua/include" \
     -o "$frames/hrclock.dll" "$top/bench/hrclock.c" "$top/build/winlua/liblua.dll.a" 2>"$frames/build.log"; then
  run_lua "$frames" bench_frames.lua "" Export.lua dll 2>&1 | tr -d '\r' | tee -a "$out" ||
    echo "bench: the Lua host ended with an error"
  # The script's own cost, without the software renderer's threads taking the processor
  # from it now and then (under Wine on few cores they make most of the spikes above):
  # Debian's Lua with a module whose functions do nothing.
  if command -v lua5.1 >/dev/null; then
    (cd "$frames" && lua5.1 bench_frames.lua "" Export.lua null) 2>&1 | sed 's/^frames:/frames (native, no module):/' | tee -a "$out"
  fi
else
  echo "bench: bench/hrclock.c does not build (see $frames/build.log): frames not measured"
fi

# The summary: the ratios of this run in one place.
mean_ms() { tr -d '\r' <"$1" 2>/dev/null | sed -n 's/.*Painted [0-9]* frames, \([0-9.]*\) ms each.*/\1/p' | tail -1; }
full_ms=$(mean_ms "$full/Config/Export/Brasselin.log")
whole_ms=$(mean_ms "$whole/Config/Export/Brasselin.log")
empty_ms=$(mean_ms "$empty/Config/Export/Brasselin.log")
echo
echo "== summary"
sed -n 's/^  \([0-9]* of [0-9]* figures meet.*\)/(a) updates against MfdTest: \1/p' "$out"
echo "(b) one export cycle against the same calls to MfdTest (cycle/empty, target 1.30) and"
echo "    against string.format of its values (cycle/format, target 1/50):"
awk '/^\(b\)/ { b = 1 } b && /^  (cycle |-----|each update once|full \(sweep, radios\))/' "$out"
sed -n 's/^  full \/ empty paint: \(.*\)/paint, full \/ empty, native (recording device): \1/p' "$out"
if [ -n "$whole_ms" ] && [ -n "$empty_ms" ]; then
  awk -v f="$whole_ms" -v e="$empty_ms" 'BEGIN {
    printf "paint, full panel painted whole / empty, under Wine: %.1f x (%.3f ms against %.3f ms per paint)\n", (e > 0 ? f / e : 0), f, e }'
else
  echo "paint, full / empty, under Wine: not measured (a log without paint figures)"
fi
if [ -n "$full_ms" ] && [ -n "$whole_ms" ]; then
  awk -v f="$full_ms" -v w="$whole_ms" 'BEGIN {
    printf "paint, one needle moving, the changed place / the whole panel, under Wine: %.2f (%.3f ms against %.3f ms per paint; goal at most 0.20)\n", (w > 0 ? f / w : 0), f, w }'
fi
sed -n 's/^  full panel  *[0-9.]*  *\([0-9]*\)  *\([0-9]*\)  *\([0-9]*\)$/calls per paint of the full panel: \1 draw calls, \2 state changes (\3 of them redundant)/p' "$out"
for key in empty full; do
  dir=$empty; [ "$key" = full ] && dir=$full
  opened=$(log_time "$dir/Config/Export/Brasselin.log" luaopen_Tormikade)
  created=$(log_time "$dir/Config/Export/Brasselin.log" "Leaving ZT4_AUX_WIN WM_CREATE")
  shown=$(awk -v k="$key" '$2 == k { printf "%.0f to %.0f ms", $3, $4 }' "$probe_dir/first-paint.txt" 2>/dev/null)
  created=$( [ -n "$opened" ] && [ -n "$created" ] &&
             awk -v o="$opened" -v c="$created" 'BEGIN { printf "%.0f ms", (c - o) * 1000 }')
  echo "luaopen_Tormikade to the first frame on the screen, $key panel: ${shown:-not measured}" \
       "(to the end of WM_CREATE in the log: ${created:-not logged})"
done
grep -o 'EOapp took [0-9.]* ms' "$out" | awk '{ t[NR] = $3 } END {
  printf "EOapp, wall time of the call: %s ms (no gauges, 800 x 600, after the call bench), ", t[1]
  printf "%s ms (empty panel), %s ms (full panel)\n", t[2], t[3] }'
echo "the export script's frames, median / 99th percentile / worst (targets: at most 3 and 12 times the median):"
grep -E '^frames[^:]*: +(quiet|[0-9])' "$out" | sed 's/^frames:/  under Wine, the module painting:/; s/^frames (native, no module):/  natively, no module:/'
echo "load average at the start $load_start, at the end $(cut -d' ' -f1-3 /proc/loadavg)" \
     "($(nproc) processors)"
exit 0
