# Sourced by the Windows-tier shell tests that drive the panel from outside (test_*.sh, run by
# run.sh in a fresh working folder holding Tormikade.dll, check.lua and Config\Export\):
# cases, polling, the Lua host (host.lua) and panelctl.exe (tools/panelctl.c).
#   begin NAME / fail DETAIL... / end_case     one case: "PASS NAME" or "FAIL NAME: details"
#   poll SECONDS COMMAND...                    runs COMMAND every 20 ms until it succeeds
#   ctl ARGS...                                panelctl.exe ARGS, its output without CRs
#   start_host / step LUA / host_running       host.lua in the background, its steps
#   window_ms                                  the longest wait for a window being made, in ms
# Needs $top (the repository) set; builds build/wintools/panelctl.exe when missing or old.

failures=()
case_name=
# A window is made in well under a second on an idle machine, but in ten seconds and more on
# one whose cores are busy (its device, textures and meshes): waits for one end at this.
window_ms=20000
fail() { failures+=("$*"); }
begin() { case_name=$1; failures=(); }
end_case() {
  if [ ${#failures[@]} -eq 0 ]; then
    echo "PASS $case_name"
  else
    local IFS=$'\x1f'
    local joined="${failures[*]}"
    echo "FAIL $case_name: ${joined//$'\x1f'/; }"
  fi
}

# poll SECONDS COMMAND...: runs COMMAND every 20 ms until it succeeds; its status at the end
poll() {
  local limit=$(($(date +%s%N) + $1 * 1000000000))
  shift
  until "$@"; do
    [ "$(date +%s%N)" -lt "$limit" ] || return 1
    sleep 0.02
  done
}

# panelctl.exe, built when missing or older than its source
build_panelctl() {
  ctl_exe=$top/build/wintools/panelctl.exe
  local src=$top/tests/windows/tools/panelctl.c
  if [ ! -f "$ctl_exe" ] || [ "$src" -nt "$ctl_exe" ]; then
    mkdir -p "$(dirname "$ctl_exe")"
    x86_64-w64-mingw32-gcc -O2 -s -Wall -o "$ctl_exe.$$" "$src" && mv -f "$ctl_exe.$$" "$ctl_exe" ||
      return 1
  fi
}
ctl() { wine "$ctl_exe" "$@" 2>/dev/null | tr -d '\r'; return "${PIPESTATUS[0]}"; }

# The Lua host: lib/host.lua run by the Windows Lua in this folder, output in host.txt.
host_pid=
host_broken=
step_no=0
OUT=() # the lines the last step returned
start_host() {
  cp "$top/tests/windows/lib/host.lua" host.lua
  rm -f step_*.lua step_*.out step_*.part
  step_no=0
  host_broken=
  wine "$top/build/winlua/lua.exe" host.lua >host.txt 2>&1 &
  host_pid=$!
}
host_running() { local s; s=$(ps -o stat= -p "$host_pid" 2>/dev/null) && [[ $s != Z* ]]; }
# step LUA: has the host run LUA (a chunk that may use T and H); its FAIL lines go to the case,
# the lines it returns to OUT. Its status is 1 when anything failed.
step() {
  OUT=()
  if [ -z "$host_pid" ] || [ -n "$host_broken" ] || ! host_running; then
    fail "the Lua host is not running or not answering"
    return 1
  fi
  step_no=$((step_no + 1))
  printf '%s\n' "$1" >"step_$step_no.part"
  mv "step_$step_no.part" "step_$step_no.lua"
  local out=step_$step_no.out
  if ! poll 40 test -f "$out"; then # longer than the waits inside a step (H.WINDOW_S)
    fail "step $step_no got no answer: ${1:0:60}"
    host_broken=1
    return 1
  fi
  local line status=0
  while IFS= read -r line; do
    line=${line%$'\r'}
    if [[ $line == "FAIL "* ]]; then fail "${line#FAIL }"; status=1; else OUT+=("$line"); fi
  done <"$out"
  return $status
}
# Ends the host if it still runs (an EXIT trap).
stop_host() {
  if [ -n "$host_pid" ] && host_running; then
    kill "$host_pid" 2>/dev/null
    wait "$host_pid" 2>/dev/null
  fi
}
