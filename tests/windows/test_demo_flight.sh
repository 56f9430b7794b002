#!/usr/bin/env bash
# The main job's demo flight (demo/demo_export.lua), briefly, as the A-10C it drives the panel
# for and as another aircraft (Su-25T), which it flies through the pilot's export script
# (demo/Export.lua) on the simulator's flight functions alone: each run ends normally, and
# the log says what drove the panel.
# Run by run.sh (tests/windows/run.sh demo_flight) in a fresh working folder holding
# Tormikade.dll, check.lua and Config\Export\, on its virtual display and Wine prefix.
# Prints "PASS name" / "FAIL name: details" and ends with "DONE".
# run.sh time limit: 90 s
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
source "$here/lib/driver.sh"
cp Tormikade.dll Config/Export/
cp "$top/demo/demo_export.lua" "$top/demo/Export.lua" .
cp "$top/demo/Config/Export/Brasselin.ini" Config/Export/
sed -i 's/^WindowRect=.*/WindowRect=0 0 1920 1080/' Config/Export/Brasselin.ini
log=Config/Export/Brasselin.log
has() { tr -d '\r' <"$log" | grep -q -- "^ *[0-9a-f]* \[[0-9:.]*\]   $1\$"; }

# fly NAME AIRCRAFT LINE...: a 4 s flight as AIRCRAFT; the log must hold every LINE
fly() {
  local name=$1 aircraft=$2 line
  shift 2
  begin "the demo flown as $name"
  rm -f "$log"
  timeout 60 wine "$top/build/winlua/lua.exe" demo_export.lua 4 "$aircraft" >"flight-$name.txt" 2>&1 ||
    fail "the flight ended with status $?: $(tr -d '\r' <"flight-$name.txt" | tail -n 2 | tr '\n' '|')"
  for line in "$@" "AuxWin Thread ended normal way"; do has "$line" || fail "no log line: $line"; done
  end_case
}
fly A-10C A-10C "demo_export.lua: started, 4 s" "demo_export.lua: stopped after [0-9]* cycles"
fly Su-25T Su-25T "Export.lua: started" "Export.lua: Su-25T, the simulator's flight functions (generic profile)" \
  "Export.lua: stopped"
echo DONE
