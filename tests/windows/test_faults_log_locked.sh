#!/usr/bin/env bash
# The log held by another program without sharing (a viewer or a backup tool that locks it),
# by a small helper built here (holdlog.exe) that holds the file until told to let go:
#  - held at the start: the module starts without a log (none of its lines are written, also
#    once the file is free again) and the panel works; the next start has its log again;
#  - held while the module runs: the lines of that time are lost, the script's calls return
#    at once, and the lines after are written whole;
#  - the settings beside the module held at the start: the panel starts with its defaults,
#    and the log beside the module says why.
# Run by run.sh (tests/windows/run.sh faults_log_locked) in a fresh working folder holding
# Tormikade.dll, check.lua and Config\Export\, on its display and Wine prefix.
# Prints "PASS name" / "FAIL name: details" and ends with "DONE".
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
if [ -z "${DISPLAY:-}" ] || [ -z "${WINEPREFIX:-}" ] || [ ! -f Tormikade.dll ]; then
  echo "FAIL setup: run this through tests/windows/run.sh faults_log_locked"
  exit 1
fi
source "$here/lib/driver.sh"
build_panelctl || { echo "FAIL setup: panelctl.c does not build"; exit 1; }
log=Config/Export/Brasselin.log
printf '[window]\r\nWindowRect=100 100 640 480\r\n' >Config/Export/Brasselin.ini

# holdlog.exe PATH: opens PATH for reading and writing without sharing, prints "held", holds
# it until a file "release" appears beside it in the working folder, then closes it.
cat >holdlog.c <<'C'
#include <windows.h>
#include <stdio.h>
int main(int argc, char** argv) {
    HANDLE f;
    if (argc < 2) return 2;
    f = CreateFileA(argv[1], GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (f == INVALID_HANDLE_VALUE) { printf("failed %lu\n", GetLastError()); return 1; }
    printf("held\n");
    fflush(stdout);
    while (GetFileAttributesA("release") == INVALID_FILE_ATTRIBUTES) Sleep(10);
    CloseHandle(f);
    printf("released\n");
    return 0;
}
C
x86_64-w64-mingw32-gcc -O2 -s -o holdlog.exe holdlog.c || { echo "FAIL setup: holdlog.c does not build"; exit 1; }

holder=
hold() { # [FILE]: the log unless another file is named
  rm -f release holder.txt
  wine holdlog.exe "${1:-Config\Export\Brasselin.log}" >holder.txt 2>/dev/null &
  holder=$!
  poll 10 grep -q held holder.txt
}
release() {
  touch release
  [ -n "$holder" ] && wait "$holder" 2>/dev/null
  holder=
}
stop_all() {
  [ -n "$holder" ] && { touch release; kill "$holder" 2>/dev/null; wait "$holder" 2>/dev/null; }
  stop_host
}
trap stop_all EXIT
has_message() { tr -d '\r' <"$log" 2>/dev/null | grep -q -- "^ *[0-9a-f]* \[[0-9:.]*\]   $1\$"; }

########################################################################################

begin "a log held at the start: the module runs without a log, and the panel works"
printf 'a line of the viewer that holds the file\r\n' >"$log"
if hold; then
  start_host
  poll 15 grep -q 'host: module loaded' host.txt || fail "the module did not load"
  ctl wait-window $window_ms >/dev/null || fail "no panel window"
  step "
T.returns('GetTACANmode', { 3 }, Panels.GetTACANmode)
T.eq(Panels.logWritable, false, 'Panels.logWritable (the export script tells the pilot)')
local t = os.clock()
for i = 1, 100 do Panels.Protocol(48, 'no log ' .. i) end
T.check(os.clock() - t < 1, string.format('100 Protocol calls took %.2f s', os.clock() - t))"
  release
  step "
Panels.Protocol(48, 'after the file is free')
Panels.ADIStatus(0.1, 0, 0, 0, 0, 0, 0, 0, 0, 0)
T.eq(T.read_file(T.LOG), 'a line of the viewer that holds the file\r\n', 'the log file')"
  ctl wait-window 1000 >/dev/null || fail "the panel window is gone"
else
  fail "the helper could not hold the log: $(cat holder.txt)"
fi
end_case

begin "the next start makes its log and window again and ends the normal way"
step "
Panels.EOapp()
T.load()
T.check(H.wait_line(1, 'Leaving ZT4_AUX_WIN WM_CREATE', 1, H.WINDOW_S), 'no window')
local log = T.read_log()
if log then T.log_is(log.entries, T.start_lines(true), 'start') end"
ctl wait-window $window_ms >/dev/null || fail "no panel window"
end_case

begin "a log held while the module runs: its lines are lost, the calls return, later lines are whole"
if hold; then
  step "
local t = os.clock()
for i = 1, 100 do Panels.Protocol(48, 'while held ' .. i) end
T.check(os.clock() - t < 2, string.format('100 Protocol calls took %.2f s', os.clock() - t))
T.returns('GetTACANmode', { 3 }, Panels.GetTACANmode)
return string.format('%.2f ms a call', (os.clock() - t) * 10)"
  echo "  Protocol while the log is held: ${OUT[*]}"
  ctl wait-window 1000 >/dev/null || fail "the panel window is gone"
  release
  step "
local mark = T.log_mark()
Panels.Protocol(48, 'after the file is free')
local added = T.log_since(mark)
T.log_is(added, { { 0x30, 'after the file is free' } }, 'log after the release', true)"
  has_message "while held 1" && fail "a line written while the file was held"
  tr -d '\r' <"$log" | grep -q 'viewer' && fail "the viewer's line in the log"
else
  fail "the helper could not hold the log: $(cat holder.txt)"
fi
end_case

begin "settings beside the module held by another program: defaults, and the log says why"
rm -f Config/Export/Brasselin.ini
printf '[window]\r\nWindowRect=120 120 640 480\r\n' >Brasselin.ini
if hold 'Brasselin.ini'; then
  step "
Panels.EOapp()
T.load()
T.check(T.LOG ~= T.LOG_WITH_SETTINGS, 'the log is ' .. T.LOG)
T.check(H.wait_line(1, 'Leaving ZT4_AUX_WIN WM_CREATE', 1, H.WINDOW_S), 'no window')
local log = T.read_log()
if log then
  local second = log.first[2] and log.first[2].msg or ''
  T.check(second:match('^Settings file %a:\\\\.*\\\\Brasselin%.ini cannot be read: another program holds it %(Windows error 32%); the panel has its defaults$'),
          'second line ' .. second)
  T.log_is(log.entries, T.start_lines(false), 'start')
end"
  ctl wait-window $window_ms >/dev/null || fail "no panel window"
  release
else
  fail "the helper could not hold the settings: $(cat holder.txt)"
fi
end_case

begin "the module ends the normal way"
step "
local mark = T.log_mark()
Panels.EOapp()
T.log_is(T.log_since(mark), T.SHUT_DOWN, 'shutdown', true)
H.stop()"
poll 5 eval '! host_running' || fail "the Lua host did not end"
end_case
echo DONE
