#!/usr/bin/env bash
# Runs the Windows tests: each tests/windows/test_*.lua runs with the Windows Lua under Wine
# in a fresh working folder build/wintests/<name>/ holding Tormikade.dll, check.lua and an
# empty Config\Export\. Scripts print "PASS name" / "FAIL name: detail" and end with "DONE".
# Each tests/windows/test_*.sh runs with bash in such a folder too, with the same display and
# Wine prefix: these drive the panel window from outside with real input, so they only run on
# the virtual display started here (they print "SKIP ..." when DISPLAY is given, unless
# TORMIKADE_OWN_DISPLAY=1 asks for a display of our own anyway).
#   tests/windows/run.sh                 all scripts
#   tests/windows/run.sh protocol_log    only the scripts whose names contain the words given
# The last line is "windows: N passed, N failed"; the exit status is 1 when anything failed.
# A script may take longer than the limits below when a line of its own says so:
#   # run.sh time limit: SECONDS s
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
cd "$top"

# TORMIKADE_DLL runs the scripts against another build of the module (relative to the top).
dll=${TORMIKADE_DLL:-build/win/Tormikade.dll}
# TORMIKADE_WINTESTS puts the scripts' working folders elsewhere than build/wintests.
results=${TORMIKADE_WINTESTS:-build/wintests}
if [ ! -f "$dll" ]; then
  tools/build.sh dll || { echo "windows: 0 passed, 1 failed"; exit 1; }
fi

source tools/wine-env.sh
# A crashing script ends at once with an exit status instead of waiting in the debugger.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winedbg.exe=d"
start_virtual_display
trap 'stop_virtual_display' EXIT
# The test_*.sh scripts move the pointer and press keys: they run only on a display of our own.
if [ -n "${XVFB_PID:-}" ]; then export TORMIKADE_PRIVATE_DISPLAY=1; else unset TORMIKADE_PRIVATE_DISPLAY; fi
wineserver -p 30 >/dev/null 2>&1 || true # one server for all scripts, ended on exit

limit=${TORMIKADE_TEST_TIMEOUT:-30} # seconds per script
input_limit=${TORMIKADE_INPUT_TEST_TIMEOUT:-60} # seconds per test_*.sh
passed=0
failed=0

# run_script SCRIPT NAME: runs one script in a fresh folder build/wintests/NAME; prints its
# lines and sets pass and fail.
run_script() {
  local script=$1 name=$2
  local dir=$results/$name
  rm -rf "$dir"
  mkdir -p "$dir/Config/Export"
  cp "$dll" "$dir/Tormikade.dll"
  cp "$here/lib/check.lua" "$dir/check.lua"

  start=$(date +%s%N)
  if [ "${script##*.}" = sh ]; then
    script_limit=$input_limit
    own_limit=$(sed -n 's/^# run\.sh time limit: \([0-9][0-9]*\) s$/\1/p' "$script" | head -n 1)
    [ -n "$own_limit" ] && script_limit=$own_limit
    (cd "$dir" && timeout "$script_limit" bash "$script" >stdout.txt 2>stderr.txt)
  else
    script_limit=$limit
    cp "$script" "$dir/test.lua"
    (cd "$dir" && timeout "$script_limit" wine "$WINLUA" test.lua >stdout.txt 2>stderr.txt)
  fi
  rc=$?
  ms=$((($(date +%s%N) - start) / 1000000))
  tr -d '\r' <"$dir/stdout.txt" >"$dir/results.txt"
  # Wine's server ends a process with SIGKILL when its Unix side has not exited 1 s after the
  # last of its threads ended; on a busy machine the exit (the graphics libraries' clean-up)
  # can take that long. A script that printed DONE and was ended so has run to its end.
  if [ $rc -eq 137 ] && [ "${script##*.}" = lua ] && grep -qx DONE "$dir/results.txt"; then
    echo "  [$name] NOTE Wine ended the process (SIGKILL) after its threads had ended"
    rc=0
  fi

  pass=$(grep -c '^PASS ' "$dir/results.txt")
  fail=$(grep -c '^FAIL ' "$dir/results.txt")
  skip=$(grep -c '^SKIP ' "$dir/results.txt")
  grep -E '^(PASS|FAIL|SKIP) ' "$dir/results.txt" | sed "s/^/  [$name] /"
  problem=
  if [ $rc -eq 124 ]; then
    problem="timed out after ${script_limit} s"
  elif [ $rc -ne 0 ]; then
    problem="ended with exit status $rc"
  elif ! grep -qx DONE "$dir/results.txt"; then
    problem="ended early (no DONE)"
  elif [ $((pass + fail + skip)) -eq 0 ]; then
    problem="reported nothing"
  fi
  if [ -n "$problem" ]; then
    echo "  [$name] FAIL script: $problem"
    tr -d '\r' <"$dir/stderr.txt" | tail -n 5 | sed "s/^/  [$name]   /"
    fail=$((fail + 1))
  fi
  printf '%s: %d passed, %d failed (%d.%03d s)\n' "$name" "$pass" "$fail" $((ms / 1000)) $((ms % 1000))
}

for script in "$here"/test_*.lua "$here"/test_*.sh; do
  [ -f "$script" ] || continue
  name=$(basename "$script")
  name=${name%.*}
  name=${name#test_}
  if [ $# -gt 0 ]; then
    wanted=0
    for word in "$@"; do case $name in *"$word"*) wanted=1 ;; esac; done
    [ $wanted = 1 ] || continue
  fi

  # Each script runs once: a script that fails counts as failed (an intermittent failure is a
  # fault to find, not to hide behind a second run).
  run_script "$script" "$name"
  passed=$((passed + pass))
  failed=$((failed + fail))
done

echo "windows: $passed passed, $failed failed"
[ $failed -eq 0 ]
