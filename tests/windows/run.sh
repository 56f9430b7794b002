#!/usr/bin/env bash
# Runs the Windows tests: each tests/windows/test_*.lua runs with the Windows Lua under Wine
# in a fresh working folder build/wintests/<name>/ holding Tormikade.dll, check.lua and an
# empty Config\Export\. Scripts print "PASS name" / "FAIL name: detail" and end with "DONE".
#   tests/windows/run.sh                 all scripts
#   tests/windows/run.sh protocol_log    only the scripts whose names contain the words given
# The last line is "windows: N passed, N failed"; the exit status is 1 when anything failed.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
cd "$top"

dll=build/win/Tormikade.dll
if [ ! -f "$dll" ]; then
  tools/build.sh dll || { echo "windows: 0 passed, 1 failed"; exit 1; }
fi

source tools/wine-env.sh
# A crashing script ends at once with an exit status instead of waiting in the debugger.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winedbg.exe=d"
start_virtual_display
trap 'stop_virtual_display' EXIT
wineserver -p 30 >/dev/null 2>&1 || true # one server for all scripts, ended on exit

limit=${TORMIKADE_TEST_TIMEOUT:-30} # seconds per script
passed=0
failed=0

for script in "$here"/test_*.lua; do
  name=$(basename "$script" .lua)
  name=${name#test_}
  if [ $# -gt 0 ]; then
    wanted=0
    for word in "$@"; do case $name in *"$word"*) wanted=1 ;; esac; done
    [ $wanted = 1 ] || continue
  fi

  dir=build/wintests/$name
  rm -rf "$dir"
  mkdir -p "$dir/Config/Export"
  cp "$dll" "$dir/Tormikade.dll"
  cp "$here/lib/check.lua" "$dir/check.lua"
  cp "$script" "$dir/test.lua"

  start=$(date +%s%N)
  (cd "$dir" && timeout "$limit" wine "$WINLUA" test.lua >stdout.txt 2>stderr.txt)
  rc=$?
  ms=$((($(date +%s%N) - start) / 1000000))
  tr -d '\r' <"$dir/stdout.txt" >"$dir/results.txt"

  pass=$(grep -c '^PASS ' "$dir/results.txt")
  fail=$(grep -c '^FAIL ' "$dir/results.txt")
  grep -E '^(PASS|FAIL) ' "$dir/results.txt" | sed "s/^/  [$name] /"
  problem=
  if [ $rc -eq 124 ]; then
    problem="timed out after ${limit} s"
  elif [ $rc -ne 0 ]; then
    problem="ended with exit status $rc"
  elif ! grep -qx DONE "$dir/results.txt"; then
    problem="ended early (no DONE)"
  elif [ $((pass + fail)) -eq 0 ]; then
    problem="reported nothing"
  fi
  if [ -n "$problem" ]; then
    echo "  [$name] FAIL script: $problem"
    tr -d '\r' <"$dir/stderr.txt" | tail -n 5 | sed "s/^/  [$name]   /"
    fail=$((fail + 1))
  fi
  printf '%s: %d passed, %d failed (%d.%03d s)\n' "$name" "$pass" "$fail" $((ms / 1000)) $((ms % 1000))
  passed=$((passed + pass))
  failed=$((failed + fail))
done

echo "windows: $passed passed, $failed failed"
[ $failed -eq 0 ]
