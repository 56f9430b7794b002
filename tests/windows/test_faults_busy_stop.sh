#!/usr/bin/env bash
# A mission that ends as it begins on a machine whose cores are all busy: the module is
# required and Panels.EOapp() called at once, a few times over, while two busy loops per core
# run and the simulator's process has a lower priority than they (as when the machine loads a
# mission), so that making the window takes seconds. The stop waits for the window that is being made and then ends the window thread
# the normal way ("AuxWin Thread ended normal way", never "AuxWin Thread did not respond...");
# afterwards, with the cores free again, the module starts, makes its window and ends as ever.
# Run by run.sh (tests/windows/run.sh faults_busy_stop) in a fresh working folder holding
# Tormikade.dll, check.lua and Config\Export\, on its display and Wine prefix.
# Prints "PASS name" / "FAIL name: details" and ends with "DONE".
# The stop's waits are counted in polls of 20 ms, which take much longer on starved cores
# (more so when other programs load the machine too): a round takes from seconds to a minute.
# run.sh time limit: 150 s
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
if [ -z "${WINEPREFIX:-}" ] || [ -z "${DISPLAY:-}" ] || [ ! -f Tormikade.dll ]; then
  echo "FAIL setup: run this through tests/windows/run.sh faults_busy_stop"
  exit 1
fi
lua=$top/build/winlua/lua.exe
printf '[window]\r\nWindowRect=100 100 640 480\r\n[HSI]\r\nPosDim=0 0 300 300 1\r\n' >Config/Export/Brasselin.ini

# The busy loops; only these are ended, by their ids.
busy=()
stop_busy() {
  local pid
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${busy[@]}"; do wait "$pid" 2>/dev/null; done
  busy=()
}
trap stop_busy EXIT

# The Lua side: ROUNDS starts, each stopped at once; or one start that waits for its window.
cat >stops.lua <<'LUA'
local T = dofile("check.lua")
local clock = os.clock -- wall-clock seconds in the Windows C library
local rounds, mode = tonumber(arg[1]), arg[2]

local function pause(seconds)
  local t = clock() + seconds
  while clock() < t do end
end

local function wait_line(cat, msg, seconds)
  local limit = clock() + seconds
  repeat
    if T.count_lines(T.entries(), cat, msg) > 0 then return true end
    pause(0.01)
  until clock() > limit
  return false
end

local expected = T.start_lines(true)
for _, x in ipairs(T.SHUT_DOWN) do expected[#expected + 1] = x end
local WAITING = "AuxWin Thread still making its window, waiting for it"

local begun, longest = clock(), 0
for round = 1, rounds do
  -- a few rounds, as many as fit in 20 s: a round on busy cores takes from a few seconds to
  -- twenty (the more so when other programs keep the machine busy too), and the next one
  -- starts only when one as long as the longest so far still fits
  if round > 1 and clock() - begun + longest > 20 then break end
  local round_started = clock()
  local name = mode == "at-once" and "round " .. round .. ": require and EOapp at once, all cores busy"
    or "with the cores free: the module starts, makes its window and ends the normal way"
  T.case(name, function()
    local started = clock()
    T.load()
    local loaded = clock() - started
    if mode ~= "at-once" then
      T.check(loaded < 3, string.format("require took %.1f s", loaded))
      T.check(wait_line(1, "Leaving ZT4_AUX_WIN WM_CREATE", 20), "no window within 20 s")
      T.returns("GetTACANmode", { 3 }, Panels.GetTACANmode)
    end
    local stopping = clock()
    Panels.EOapp()
    local stop = clock() - stopping
    local log = T.read_log()
    if not log then return end
    T.write_file(mode .. "_" .. round .. ".log", log.raw) -- each start makes the log anew
    T.log_is(log.entries, expected, "log", true)
    T.eq(T.count_lines(log.entries, 1, "AuxWin Thread did not respond..."), 0, "\"did not respond\" lines")
    -- with its window made before the stop, the stop had no window to wait for
    if mode ~= "at-once" then T.eq(T.count_lines(log.entries, 1, WAITING), 0, "\"waiting for it\" lines") end
    print(string.format("  EOapp took %.2f s; %d \"waiting for it\" lines", stop,
      T.count_lines(log.entries, 1, WAITING)))
  end)
  longest = math.max(longest, clock() - round_started)
end
T.done()
LUA

# run_stops NICENESS ROUNDS MODE: the Lua side in this folder at that niceness; its lines, and
# a FAIL if it did not end.
run_stops() {
  local niceness=$1
  shift
  timeout 100 nice -n "$niceness" wine "$lua" stops.lua "$@" >stops.txt 2>stops_err.txt
  local rc=$?
  # the log of the last start, for a look after a failure (the next start makes it anew)
  cp Config/Export/Brasselin.log "last_$2.log" 2>/dev/null
  tr -d '\r' <stops.txt | grep -v '^DONE$'
  # Wine's server ends a process with SIGKILL (137) when its Unix side has not exited 1 s
  # after its last thread ended, as on these busy cores: after DONE the script has finished.
  [ $rc -eq 137 ] && tr -d '\r' <stops.txt | grep -qx DONE && rc=0
  if [ $rc -ne 0 ]; then
    echo "FAIL lua: stops.lua $* ended with status $rc: $(tr -d '\r' <stops_err.txt | tail -n 3 | tr '\n' '|')"
  elif ! tr -d '\r' <stops.txt | grep -qx DONE; then
    echo "FAIL lua: stops.lua $* ended early"
  fi
}

cores=$(nproc)
for ((i = 0; i < 2 * cores; i++)); do
  sh -c 'while :; do :; done' &
  busy+=($!)
done
run_stops 10 3 at-once
stop_busy

run_stops 0 1 wait
echo DONE
