#!/usr/bin/env bash
# Soak: the demo flight over and over in one Windows Lua host under Wine, for a long time, with
# the module painting all the while; checks that the host's memory and handles stay flat.
#   tools/soak.sh [seconds]      (default 3600)
# The host flies demo/demo_export.lua again and again, each sortie (about seven minutes of
# aircraft time) compressed into TORMIKADE_SOAK_FLIGHT seconds (default 20), and ends the
# mission every TORMIKADE_SOAK_FLIGHTS_PER_MISSION flights (default 2): Panels.EOapp(), then a
# new require("Tormikade") starts the module anew in the same process, as the next mission
# does in the simulator. An hour is 180 flights in 90 missions.
#
# Every TORMIKADE_SOAK_INTERVAL seconds (default 5) it takes the host's counts from outside
# with a small Windows helper (tests/windows/tools/proccount.c, built with MinGW): private
# bytes, working set and handle count (GetProcessMemoryInfo and GetProcessHandleCount; under
# Wine, which leaves those two at 0, the private anonymous memory and the process's entries in
# the system's handle list), the threads, and from /proc the resident memory of the Linux
# process that runs the host. They go into soak.csv in the work folder, one row a sample, with
# the flight and mission under way and where in the mission it was: "start" (the mission's
# first flight: window, device and textures being made), "flying" (its later flights) or
# "stop" (EOapp under way). The module's log of each mission is kept in missions.log.
#
# At each mission's end, with the module stopped, the host also tells what the mission left
# behind: the blocks in use in the process's Windows heaps (tests/windows/tools/heapcount.c),
# where the module, Lua and Wine's Windows side allocate, and glibc's malloc in use in the
# Linux process (tests/windows/tools/mallinfo_watch.c, preloaded), where Wine's GL side and
# Mesa do; the watcher then hands glibc's free pages back, which it would otherwise keep
# resident as a high-water mark. These are the figures a leak shows in, whatever the heaps'
# fragments do.
#
# At the end it prints a summary and checks that private bytes (only where the missions' ends
# were not measured, see below) and handles stay flat: the mean
# of the samples of the last tenth of the run may be at most 1 percent (TORMIKADE_SOAK_LIMIT)
# (and, for the handles, one handle) above the first sample after the first minute (TORMIKADE_SOAK_SETTLE seconds; in runs shorter
# than twice that, the first sample after half the run). Both are taken from the "flying"
# samples only, so that a mission's start and end, whose memory comes and goes, are not held
# against the steady flights (whatever a mission leaves behind still shows in the flights of
# the missions after it). The Linux resident memory, the working set and the threads are
# shown beside them but not checked. It also checks the missions' ends: the Windows heaps
# (less Lua's own) may keep at most TORMIKADE_SOAK_MISSION_BYTES (default 1024) bytes a
# mission, glibc's malloc four times that (the slope over the missions from the second on;
# Wine keeps a block or two of its own for every window and device made, about 200 to 400
# bytes a mission). The check is about growth, not speed: a slow
# machine paints fewer frames, and the run still takes the seconds given.
# Exit status: 0 flat, 1 something grew (or the run failed), 2 bad use.
#
# Where it works (all relative to the top of the checkout, or absolute):
#   TORMIKADE_WIN_BUILD    the DLL's build folder (default build/win; see tools/build.sh)
#   TORMIKADE_SOAK_DIR     the work folder (default build/soak), made anew at each run
#   TORMIKADE_WINEPREFIX   the Wine prefix (default build/wineprefix; see tools/wine-env.sh);
#                          the soak must be the only Lua host running in it
# Without a screen it runs on a virtual display of its own, like tools/run-panel.sh.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
seconds=${1:-3600}
flight=${TORMIKADE_SOAK_FLIGHT:-20}
per_mission=${TORMIKADE_SOAK_FLIGHTS_PER_MISSION:-2}
interval=${TORMIKADE_SOAK_INTERVAL:-5}
settle=${TORMIKADE_SOAK_SETTLE:-60}
limit=${TORMIKADE_SOAK_LIMIT:-1}
for v in "seconds=$seconds" "TORMIKADE_SOAK_FLIGHT=$flight" \
         "TORMIKADE_SOAK_FLIGHTS_PER_MISSION=$per_mission" "TORMIKADE_SOAK_INTERVAL=$interval" \
         "TORMIKADE_SOAK_SETTLE=$settle"; do
  case "${v#*=}" in ''|*[!0-9]*|0) echo "soak: ${v%%=*} must be a whole number above 0, not '${v#*=}'" >&2; exit 2;; esac
done
case "$limit" in ''|*[!0-9.]*) echo "soak: TORMIKADE_SOAK_LIMIT must be a number of percent, not '$limit'" >&2; exit 2;; esac
if [ "$flight" -gt "$seconds" ]; then flight=$seconds; fi

echo "soak: checking what the build and the run need (tools/setup.sh)"
bash tools/setup.sh || exit 1
echo "soak: bringing Tormikade.dll up to date (tools/build.sh dll)"
tools/build.sh dll || exit 1
win_build=${TORMIKADE_WIN_BUILD:-build/win}
case "$win_build" in /*) ;; *) win_build="$top/$win_build";; esac
dll=$win_build/Tormikade.dll
if [ ! -f "$dll" ]; then echo "soak: the build left no $dll" >&2; exit 1; fi

work=${TORMIKADE_SOAK_DIR:-build/soak}
case "$work" in /*) ;; *) work="$top/$work";; esac
rm -rf "$work"
mkdir -p "$work/Config/Export"
cp "$dll" "$work/Config/Export/"
cp demo/Config/Export/Brasselin.ini "$work/Config/Export/Brasselin.ini"
cp demo/demo_export.lua "$work/"

helper=$work/proccount.exe
x86_64-w64-mingw32-gcc -O2 -s -Wall -o "$helper" tests/windows/tools/proccount.c -lpsapi ||
  { echo "soak: tests/windows/tools/proccount.c does not build" >&2; exit 1; }
# What a mission leaves behind, taken in the host at each mission's end: the Windows heaps'
# blocks in use (tests/windows/tools/heapcount.c, a Lua module) and glibc's malloc in use in
# the Linux process (tests/windows/tools/mallinfo_watch.c, preloaded into it).
x86_64-w64-mingw32-gcc -O2 -s -Wall -shared -static-libgcc -I "$top/build/winlua/include" \
  -o "$work/heapcount.dll" tests/windows/tools/heapcount.c "$top/build/winlua/liblua.dll.a" ||
  { echo "soak: tests/windows/tools/heapcount.c does not build" >&2; exit 1; }
watcher=
if gcc -O2 -Wall -shared -fPIC -o "$work/mallinfo_watch.so" tests/windows/tools/mallinfo_watch.c -lpthread; then
  watcher=$work/mallinfo_watch.so
else
  echo "soak: tests/windows/tools/mallinfo_watch.c does not build; glibc's malloc is not watched"
fi

# The host's script: the demo flown again and again, the module started anew each mission.
# Each flight is a fresh run of demo_export.lua (its aircraft and its export handlers made
# anew); within a mission the script's require finds the running module and its EOapp is held
# back, so that only the last flight of the mission ends the module.
cat >"$work/soak.lua" <<'EOF'
local total, flightSeconds, perMission = tonumber(arg[1]), tonumber(arg[2]), tonumber(arg[3])
local flights = math.max(1, math.floor(total / flightSeconds))
local demo = assert(loadfile("demo_export.lua"))
package.cpath = ".\\?.dll;" .. package.cpath
local heap = require("heapcount")
local watched = os.getenv("MALLINFO_WATCH_DIR") ~= nil
local cpath = package.cpath
local realRequire = require
local module, proxy          -- the module's Panels table and the one the demo is given
local lastOfMission = false
local mission, flight = 0, 0

-- The module writes its log anew at each start: each mission's log is kept in missions.log.
local function keepLog()
  local f = io.open("Config\\Export\\Brasselin.log", "rb")
  if not f then return end
  local text = f:read("*a")
  f:close()
  local out = io.open("missions.log", "ab")
  if out then out:write(string.format("--- mission %d\r\n", mission), text) out:close() end
end

local function note(text)
  local f = io.open("soak-state.txt", "w")
  if f then f:write(text, "\n") f:close() end
end

require = function(name, ...)
  local result = realRequire(name, ...)
  if name == "Tormikade" and type(Panels) == "table" and Panels ~= proxy then
    module = Panels
    proxy = setmetatable({
      EOapp = function(...)
        if not lastOfMission then return end
        note(string.format("%d %d stop", flight, mission))
        return module.EOapp(...)
      end,
    }, { __index = module })
    Panels = proxy
  end
  return result
end

for n = 1, flights do
  local first = (n - 1) % perMission == 0
  lastOfMission = n % perMission == 0 or n == flights
  if first then
    mission = mission + 1
    -- As in the simulator, the global Panels stays the module's own table between missions
    -- (the module registers its functions into it again).
    if module then Panels = module end
    package.loaded.Tormikade, module, proxy = nil, nil, nil
  end
  flight = n
  note(string.format("%d %d %s", n, mission, first and "start" or "flying"))
  print(string.format("[soak] flight %d of %d, mission %d%s (Lua heap %.0f KB)", n, flights,
                      mission, first and ", module started anew" or "", collectgarbage("count")))
  io.stdout:flush()
  package.cpath = cpath
  arg = { [0] = "demo_export.lua", tostring(flightSeconds) }
  demo()
  if lastOfMission then
    keepLog()
    -- What the mission left behind, with the module stopped: the Windows heaps' blocks in
    -- use (the module's, Lua's and Wine's Windows side) and glibc's malloc in use in the Linux
    -- process (Wine's GL side and Mesa), the latter from the preloaded watcher when it runs.
    collectgarbage("collect")
    local luaBytes = collectgarbage("count") * 1024
    local bytes, blocks = heap.inuse()
    local linux = "linux malloc not watched"
    if watched then
      local request = io.open("mallinfo-request", "w")
      if request then
        request:close()
        for _ = 1, 250 do
          local still = io.open("mallinfo-request", "r")
          if not still then break end
          still:close()
          heap.sleep(20)
        end
        local answers = io.open("mallinfo.txt", "r")
        if answers then
          local last
          for line in answers:lines() do last = line end
          answers:close()
          if last then linux = "linux malloc " .. last end
        end
      end
    end
    print(string.format("[soak] mission %d ended: windows heap in use %.0f bytes in %.0f blocks, lua %.0f of them; %s",
                        mission, bytes, blocks, luaBytes, linux))
  end
end
note(string.format("done %d %d", flights, mission))
print(string.format("[soak] done: %d flights in %d missions", flights, mission))
EOF

# glibc's malloc in the Linux process under the host (Wine's and Mesa's side of Direct3D)
# keeps memory freed at a mission's end in its per-thread arenas, and after large frees it
# serves the next large blocks from the heap instead of fresh mappings; a device's worth of
# freed memory can then stay resident for good, a step of about 110 MiB after some missions
# that is not the module's. One arena and a fixed mapping threshold make freed memory go
# back, so that what stays is what is still allocated. Set either variable to override.
export MALLOC_ARENA_MAX=${MALLOC_ARENA_MAX:-1}
export MALLOC_MMAP_THRESHOLD_=${MALLOC_MMAP_THRESHOLD_:-131072}
# shellcheck source=tools/wine-env.sh
source tools/wine-env.sh
# A crashing host ends at once with an exit status instead of waiting in the debugger.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winedbg.exe=d"
read -r wl wt ww wh < <(sed -n 's/^WindowRect=\([-0-9 ]*\).*/\1/p' "$work/Config/Export/Brasselin.ini" | head -n 1)
if [ -z "${DISPLAY:-}" ]; then
  sw=$(( wl + ww > 1920 ? wl + ww : 1920 )); sh=$(( wt + wh > 1080 ? wt + wh : 1080 ))
  start_virtual_display "${sw}x${sh}x24"
fi
host_pid=
watch_pid=
cleanup() {
  [ -z "$watch_pid" ] || kill "$watch_pid" 2>/dev/null
  [ -z "$host_pid" ] || kill "$host_pid" 2>/dev/null
  stop_virtual_display
}
trap cleanup EXIT
wineserver -p 30 >/dev/null 2>&1 || true

flights=$(( seconds / flight )); [ "$flights" -ge 1 ] || flights=1
echo "soak: $seconds s in $work: $flights flights of $flight s, a mission every $per_mission flights," \
     "a sample every $interval s"
csv=$work/soak.csv
echo "seconds,flight,mission,phase,win_private_bytes,win_working_set_bytes,win_handles,win_threads,linux_rss_kb,linux_rss_anon_kb" >"$csv"

t0=$(date +%s%N)
(cd "$work" && if [ -n "$watcher" ]; then export LD_PRELOAD="$watcher${LD_PRELOAD:+:$LD_PRELOAD}" MALLINFO_WATCH_DIR="$work"; fi
 exec wine "$WINLUA" soak.lua "$seconds" "$flight" "$per_mission" >host.txt 2>host-err.txt) &
host_pid=$!

# The host's Windows process id (from the helper, in this prefix) and the Linux process that
# runs it (the one of this prefix whose command line runs soak.lua).
wpid=$(wine "$helper" pid lua.exe 20000 2>"$work/proccount-err.txt" | tr -d '\r')
if [ -z "$wpid" ]; then
  echo "soak: FAIL: no single lua.exe in the Wine prefix $WINEPREFIX: $(tr -d '\r' <"$work/proccount-err.txt")"
  exit 1
fi
lpid=
for p in /proc/[0-9]*; do
  { tr '\0' '\n' <"$p/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
    tr '\0' ' ' <"$p/cmdline" | grep -q 'lua\.exe soak\.lua' && lpid=${p#/proc/}; } 2>/dev/null
done
echo "soak: host running, Windows process $wpid, Linux process ${lpid:-unknown}"

# One row a sample: the seconds since the host started, the flight and mission under way, the
# helper's counts, the Linux process's resident memory (all of it, and its private part).
sample_rows() {
  local line state fl=0 mi=0 ph=start rss anon now
  while IFS= read -r line; do
    line=${line%$'\r'}
    set -- $line
    [ "${1:-}" = private ] || continue
    now=$(( ($(date +%s%N) - t0) / 1000000 ))
    state=$(tr -d '\r' <"$work/soak-state.txt" 2>/dev/null) || state=
    case "$state" in done*) break;; [0-9]*) read -r fl mi ph <<<"$state";; esac
    rss=; anon=
    if [ -n "$lpid" ]; then
      rss=$(sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\).*/\1/p' "/proc/$lpid/status" 2>/dev/null)
      anon=$(sed -n 's/^RssAnon:[[:space:]]*\([0-9]*\).*/\1/p' "/proc/$lpid/status" 2>/dev/null)
    fi
    printf '%d.%03d,%s,%s,%s,%s,%s,%s,%s,%s,%s\n' $((now / 1000)) $((now % 1000)) "$fl" "$mi" "$ph" \
      "$2" "$4" "$8" "${10}" "$rss" "$anon" >>"$csv"
  done
}
(wine "$helper" watch "$wpid" $((interval * 1000)) 2>>"$work/proccount-err.txt" | sample_rows) &
watch_pid=$!

# Progress: the soak's own lines of the host's output, as they come.
shown=0
show_progress() {
  local lines i
  mapfile -t lines < <(tr -d '\r' <"$work/host.txt" 2>/dev/null | grep '^\[soak\]')
  for (( i = shown; i < ${#lines[@]}; i++ )); do printf '%s\n' "${lines[i]}"; done
  shown=${#lines[@]}
}
# A host that hangs ends after three times the run and two minutes more.
deadline=$(( $(date +%s) + seconds * 3 + 120 ))
while kill -0 "$host_pid" 2>/dev/null; do
  if [ "$(date +%s)" -gt "$deadline" ]; then
    echo "soak: the host did not end within $(( seconds * 3 + 120 )) s; ending it"
    kill "$host_pid" 2>/dev/null
    break
  fi
  show_progress
  sleep 1
done
show_progress
wait "$host_pid"; host_status=$?
host_pid=
wait "$watch_pid" 2>/dev/null
watch_pid=

done_line=$(tr -d '\r' <"$work/host.txt" | grep '^\[soak\] done:' | tail -n 1)
flown=$(tr -d '\r' <"$work/host.txt" | grep -c '^\[stop\] EOapp called')
missions=$(tr -d '\r' <"$work/host.txt" | grep -c '^\[soak\] mission .* ended')
echo "soak: $flown flights flown in $missions missions; samples in $csv ($(( $(wc -l <"$csv") - 1 )) rows)"
# How the missions ended, from the module's own logs (shown, not checked).
if [ -f "$work/missions.log" ]; then
  ends=$(tr -d '\r' <"$work/missions.log")
  echo "soak: window thread at the missions' ends (missions.log): $(grep -ac 'AuxWin Thread ended normal way' <<<"$ends") ended" \
       "the normal way, $(grep -ac 'AuxWin Thread did not respond' <<<"$ends") did not respond in time;" \
       "board threads killed: $(grep -ac '^ *40 .*killed' <<<"$ends")"
fi
status=0
if [ "$host_status" -ne 0 ] || [ -z "$done_line" ]; then
  echo "soak: FAIL: the host ended with status $host_status before the soak was done; the end of its output:"
  tr -d '\r' <"$work/host.txt" | tail -n 5 | sed 's/^/  /'
  tr -d '\r' <"$work/host-err.txt" | tail -n 5 | sed 's/^/  /'
  status=1
fi

# The summary and the check, from the CSV.
# With the missions' ends measured (the watcher ran), a leak shows there to the byte, and
# private bytes are shown only: they follow the allocators' high-water marks, which rise over
# the first thirty-odd missions of an hour's run and then stay (seen: +1.03 % against the
# first minute, flat within 0.3 MiB over the last 55 missions, while nothing was held).
# Without the watcher they are checked as before.
private_checked=1
[ -s "$work/mallinfo.txt" ] && private_checked=0
awk -F, -v total="$seconds" -v settle="$settle" -v limit="$limit" -v private_checked="$private_checked" '
  NR == 1 { next }
  { last = $1 }
  $4 == "flying" { fm[$3] += $5; fc[$3]++; fh[$3] += $7; if ($3 > maxm) maxm = $3 }
  $4 == "flying" { n++; t[n] = $1; v[n, 1] = $5; v[n, 2] = $7; v[n, 3] = $9 * 1024; v[n, 4] = $8; v[n, 5] = $6 }
  END {
    name[1] = "private bytes"; name[2] = "handles"; name[3] = "Linux RSS"; name[4] = "threads"
    name[5] = "working set"
    checked[1] = private_checked + 0; checked[2] = 1
    # A Wine process'"'"'s own threads and events make its handle count come and go by one
    # from one mission to the next (seen: 52, 52, 53 and 53, 52, 52 in runs without a leak),
    # so handles count as grown only by more than one as well as by more than the limit.
    slack[2] = 1
    if (n < 2) { print "soak: FAIL: fewer than two samples of steady flight (a mission of one flight has none)"; exit 1 }
    base_at = (total >= 2 * settle) ? settle : total / 2
    b = 0
    for (i = 1; i <= n; i++) if (t[i] >= base_at) { b = i; break }
    end_from = 0.9 * last
    if (b == 0 || b == n) { print "soak: FAIL: the run is too short for a baseline at " base_at " s"; exit 1 }
    m = 0
    for (i = n; i > b && t[i] >= end_from; i--) m++
    if (m == 0) m = 1
    printf "soak: baseline the sample at %.0f s, end the mean of the %d samples from %.0f s to %.0f s\n", \
           t[b], m, t[n - m + 1], t[n]
    # Each mission'"'"'s steady flights: the mean of their samples (up to 16 missions shown).
    line = ""; step = maxm > 16 ? (maxm - 1) / 15 : 1; shown_m = 0
    for (x = 1; x <= maxm + 0.001; x += step) {
      mm = int(x + 0.5)
      if (fc[mm] > 0 && mm != shown_m) {
        line = line sprintf(" m%d %.1f/%.1f", mm, fm[mm] / fc[mm] / 1048576, fh[mm] / fc[mm]); shown_m = mm
      }
    }
    if (line != "") print "soak: per mission, private MiB/handles of its steady flights:" line
    bad = 0
    for (k = 1; k <= 5; k++) {
      s = 0; lo = hi = v[b, k]
      for (i = n - m + 1; i <= n; i++) s += v[i, k]
      for (i = b; i <= n; i++) { if (v[i, k] < lo) lo = v[i, k]; if (v[i, k] > hi) hi = v[i, k] }
      e = s / m
      g = v[b, k] > 0 ? 100 * (e - v[b, k]) / v[b, k] : 0
      unit = (k == 2 || k == 4) ? "" : " MiB"
      div = (k == 2 || k == 4) ? 1 : 1048576
      grew = g > limit && e - v[b, k] > slack[k] + 0
      verdict = checked[k] ? (grew ? "GREW" : "flat") : "(shown)"
      printf "soak:   %-13s baseline %10.2f%s  end %10.2f%s  growth %+6.2f %%  (%.2f .. %.2f after the baseline)  %s\n", \
             name[k], v[b, k] / div, unit, e / div, unit, g, lo / div, hi / div, verdict
      if (checked[k] && grew) {
        printf "soak: FAIL: %s grew by %.2f %% (%.2f%s to %.2f%s), more than %s %%\n", \
               name[k], g, v[b, k] / div, unit, e / div, unit, limit
        bad = 1
      }
    }
    exit bad
  }' "$csv" || status=1
# What each mission left behind, from the host's lines at the missions' ends: the Windows
# heaps in use less Lua's own heap (the module's allocations and Wine's Windows side), and
# glibc's malloc in use (Wine's GL side and Mesa). The growth a mission is the slope of a
# straight line through the missions from the second on (the first loads Wine's libraries
# for good); at most TORMIKADE_SOAK_MISSION_BYTES (default 1024) bytes a mission for the
# Windows heaps and four times that for glibc's, whose count moves by a kilobyte or two
# from one mission to the next without any trend.
tr -d '\r' <"$work/host.txt" | awk -v limit="${TORMIKADE_SOAK_MISSION_BYTES:-1024}" '
  /^\[soak\] mission [0-9]+ ended: windows heap in use/ {
    line = $0
    sub(/^\[soak\] mission /, "", line); m = line + 0
    match($0, /in use [0-9]+ bytes/); w = substr($0, RSTART + 7, RLENGTH - 13) + 0
    match($0, /lua [0-9]+ of them/); l = substr($0, RSTART + 4, RLENGTH - 12) + 0
    u = -1
    if (match($0, /in_use [0-9]+/)) u = substr($0, RSTART + 7, RLENGTH - 7) + 0
    n++; mm[n] = m; win[n] = w - l; lin[n] = u
  }
  function slope(values, from,    i, sx, sy, sxx, sxy, k, x) {
    sx = sy = sxx = sxy = k = 0
    for (i = from; i <= n; i++) { x = mm[i]; sx += x; sy += values[i]; sxx += x * x; sxy += x * values[i]; k++ }
    if (k < 2 || k * sxx - sx * sx == 0) return 0
    return (k * sxy - sx * sy) / (k * sxx - sx * sx)
  }
  END {
    if (n < 2) { print "soak: fewer than two missions ended: what a mission leaves behind is not measured"; exit 0 }
    from = n >= 3 ? 2 : 1
    bad = 0
    ws = slope(win, from)
    printf "soak: at the missions'"'"' ends (%d missions, from mission %d): Windows heaps in use less Lua %.0f .. %.0f bytes," \
           " %+.0f bytes a mission  %s\n", n, mm[from], win[from], win[n], ws, (ws > limit ? "GREW" : "flat")
    if (ws > limit) { printf "soak: FAIL: the Windows heaps kept %.0f bytes a mission, more than %d\n", ws, limit; bad = 1 }
    if (lin[from] >= 0 && lin[n] >= 0) {
      ls = slope(lin, from)
      printf "soak: at the missions'"'"' ends: glibc malloc in use %.0f .. %.0f bytes, %+.0f bytes a mission  %s\n", \
             lin[from], lin[n], ls, (ls > 4 * limit ? "GREW" : "flat")
      if (ls > 4 * limit) { printf "soak: FAIL: glibc malloc kept %.0f bytes a mission, more than %d\n", ls, 4 * limit; bad = 1 }
    } else print "soak: glibc malloc in use not measured (the watcher did not run)"
    exit bad
  }' || status=1
if [ $status = 0 ]; then
  if [ "$private_checked" = 1 ]; then
    echo "soak: PASS: private bytes and handles stayed flat, and the missions left nothing behind"
  else
    echo "soak: PASS: handles stayed flat, and the missions left nothing behind"
  fi
fi
exit $status
