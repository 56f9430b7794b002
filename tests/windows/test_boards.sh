#!/usr/bin/env bash
# The radio boxes and the TACAN box with the board emulator: a stand-in for the board maker's
# iowkit.dll (tools/iowkit_emulator.c, built into build/wintools/iowkit.dll when missing or
# older than its source) that plays the boards of a scenario and records what the module
# does to them. Each case, boards/<name>.lua, runs in the Windows Lua in a folder of its own
# (case_<name>/ here) with Tormikade.dll in Config\Export\ as installed, and the emulator
# placed as the case's first line says:
#   -- layout: export    beside Tormikade.dll, in Config\Export\
#   -- layout: program   beside the host program (a copy of lua.exe and lua.dll in bin\)
#   -- layout: cwd       only in the working folder, where the module must not load it from
#   -- layout: none      nowhere
# The case finds the emulator's folder in BOARDS_KIT_DIR. Up to four cases run at once.
# Run by run.sh (tests/windows/run.sh boards) in a fresh working folder holding Tormikade.dll
# and check.lua, with its Wine prefix and display.
# Prints "PASS name" / "FAIL name: details" and ends with "DONE".
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
if [ -z "${WINEPREFIX:-}" ] || [ -z "${DISPLAY:-}" ] || [ ! -f Tormikade.dll ]; then
  echo "FAIL setup: run this through tests/windows/run.sh boards"
  exit 1
fi
winlua=$top/build/winlua
kit=$top/build/wintools/iowkit.dll
source=$here/tools/iowkit_emulator.c
if [ ! -f "$kit" ] || [ "$source" -nt "$kit" ]; then
  mkdir -p "$(dirname "$kit")"
  if ! x86_64-w64-mingw32-gcc -O2 -s -Wall -shared -static-libgcc -o "$kit.$$" "$source"; then
    rm -f "$kit.$$"
    echo "FAIL setup: iowkit_emulator.c does not build"
    exit 1
  fi
  mv -f "$kit.$$" "$kit"
fi
limit=${TORMIKADE_BOARD_CASE_TIMEOUT:-25} # seconds per case
parallel=4

# run_case NAME: lays out case_NAME/ and runs the case there; its output goes to
# case_NAME/results.txt, with a FAIL line of its own when it did not end properly.
run_case() {
  local name=$1 dir=case_$1 file=$here/boards/$1.lua layout kitdir lua=$winlua/lua.exe rc
  layout=$(sed -n '1s/^-- layout: *//p' "$file")
  rm -rf "$dir"
  mkdir -p "$dir/Config/Export"
  cp Tormikade.dll "$dir/Config/Export/"
  cp check.lua "$here/boards/boards.lua" "$dir/"
  cp "$file" "$dir/case.lua"
  case $layout in
    export) cp "$kit" "$dir/Config/Export/"; kitdir='Config\Export\' ;;
    program)
      mkdir -p "$dir/bin"
      cp "$winlua/lua.exe" "$winlua/lua.dll" "$kit" "$dir/bin/"
      lua=bin/lua.exe
      kitdir='bin\'
      ;;
    cwd) cp "$kit" "$dir/"; kitdir= ;;
    none) kitdir= ;;
    *) echo "FAIL $name: unknown layout '$layout'" >"$dir/results.txt"; return ;;
  esac
  (cd "$dir" && BOARDS_KIT_DIR=$kitdir timeout "$limit" wine "$lua" case.lua >stdout.txt 2>stderr.txt)
  rc=$?
  tr -d '\r' <"$dir/stdout.txt" | grep -E '^(PASS|FAIL|DONE)' >"$dir/results.txt"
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
