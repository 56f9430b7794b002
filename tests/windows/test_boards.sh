#!/usr/bin/env bash
# The radio boxes, the TACAN box and the SpinWarrior knobs with the board emulators: stand-ins
# for the board maker's iowkit.dll and spinkit.dll (tools/iowkit_emulator.c and
# tools/spinkit_emulator.c, built into build/wintools/ when missing or older than their
# source) that play the boards of a scenario and record what the module does to them. Each
# case, boards/<name>.lua, runs in the Windows Lua in a folder of its own (case_<name>/ here)
# with Tormikade.dll in Config\Export\ as installed, and the emulators placed as the case's
# first line says:
#   -- layout: export    beside Tormikade.dll, in Config\Export\
#   -- layout: program   beside the host program (a copy of lua.exe and lua.dll in bin\)
#   -- layout: cwd       only in the working folder, where the module must not load them from
#   -- layout: none      nowhere
# Its second line may say which emulators (iowkit.dll only when it does not):
#   -- kits: iow spin    both;  -- kits: spin   only spinkit.dll
# The case finds the emulators' folder in BOARDS_KIT_DIR. Up to four cases run at once.
# Run by run.sh (tests/windows/run.sh boards) in a fresh working folder holding Tormikade.dll
# and check.lua, with its Wine prefix and display.
# Prints "PASS name" / "FAIL name: details" and ends with "DONE".
# Some cases wait out the module's 10 s stop on purpose; on a busy machine they take longer.
# run.sh time limit: 120 s
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
if [ -z "${WINEPREFIX:-}" ] || [ -z "${DISPLAY:-}" ] || [ ! -f Tormikade.dll ]; then
  echo "FAIL setup: run this through tests/windows/run.sh boards"
  exit 1
fi
winlua=$top/build/winlua
wintools=$top/build/wintools
source "$here/lib/kits.sh"
build_kit iowkit
build_kit spinkit
limit=${TORMIKADE_BOARD_CASE_TIMEOUT:-40} # seconds per case
parallel=4

# run_case NAME: lays out case_NAME/ and runs the case there; its output goes to
# case_NAME/results.txt, with a FAIL line of its own when it did not end properly.
run_case() {
  local name=$1 dir=case_$1 file=$here/boards/$1.lua layout kits kit kitdir lua=$winlua/lua.exe rc
  local dlls=()
  layout=$(sed -n '1s/^-- layout: *//p' "$file")
  kits=$(sed -n '2s/^-- kits: *//p' "$file")
  rm -rf "$dir"
  mkdir -p "$dir/Config/Export"
  cp Tormikade.dll "$dir/Config/Export/"
  cp check.lua "$here/boards/boards.lua" "$dir/"
  cp "$file" "$dir/case.lua"
  for kit in ${kits:-iow}; do
    case $kit in
      iow) dlls+=("$wintools/iowkit.dll") ;;
      spin) dlls+=("$wintools/spinkit.dll") ;;
      *) echo "FAIL $name: unknown kit '$kit'" >"$dir/results.txt"; return ;;
    esac
  done
  case $layout in
    export) cp "${dlls[@]}" "$dir/Config/Export/"; kitdir='Config\Export\' ;;
    program)
      mkdir -p "$dir/bin"
      cp "$winlua/lua.exe" "$winlua/lua.dll" "${dlls[@]}" "$dir/bin/"
      lua=bin/lua.exe
      kitdir='bin\'
      ;;
    cwd) cp "${dlls[@]}" "$dir/"; kitdir= ;;
    none) kitdir= ;;
    *) echo "FAIL $name: unknown layout '$layout'" >"$dir/results.txt"; return ;;
  esac
  (cd "$dir" && BOARDS_KIT_DIR=$kitdir timeout "$limit" wine "$lua" case.lua >stdout.txt 2>stderr.txt)
  rc=$?
  tr -d '\r' <"$dir/stdout.txt" | grep -E '^(PASS|FAIL|DONE)' >"$dir/results.txt"
  # Wine's server ends a process with SIGKILL (137) when its Unix side has not exited 1 s
  # after its last thread ended, as on a busy machine: after DONE that is a finished case.
  [ $rc -eq 137 ] && grep -qx DONE "$dir/results.txt" && rc=0
  local problem=
  if [ $rc -eq 124 ]; then
    problem="timed out after $limit s"
  elif [ $rc -ne 0 ]; then
    problem="ended with exit status $rc"
  elif ! grep -qx DONE "$dir/results.txt"; then
    problem="ended early (no DONE)"
  fi
  if [ -n "$problem" ]; then
    echo "FAIL $name: $problem: $(tr -d '\r' <"$dir/stderr.txt" | tail -n 3 | tr '\n' '|')" >>"$dir/results.txt"
  fi
}

names=()
for file in "$here"/boards/*.lua; do
  name=$(basename "$file" .lua)
  [ "$name" = boards ] && continue # the helpers
  names+=("$name")
done
for name in "${names[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge $parallel ]; do wait -n; done
  run_case "$name" &
done
wait
for name in "${names[@]}"; do
  grep -E '^(PASS|FAIL) ' "case_$name/results.txt" 2>/dev/null | sed -E "s/^(PASS|FAIL) /\1 $name: /"
  grep -qE '^(PASS|FAIL) ' "case_$name/results.txt" 2>/dev/null || echo "FAIL $name: reported nothing"
done
echo DONE
