#!/usr/bin/env bash
# The release archive: tools/package.sh packs the Tormikade.dll of this run (with a picture
# of our own) into release/Tormikade-<VERSION>.zip here; the archive must hold what its
# README.txt lists, the sample files as they are in demo/, and a DLL whose version resource
# (read by Windows' own GetFileVersionInfo) says VERSION and which imports nothing but what
# every Windows has and the simulator's lua.dll. Then a pilot's installation is laid out as
# the README tells, in a Saved Games\DCS folder alone: once with the archive's Export.lua as
# the only export script, under a user name with an umlaut and without Wine's D3DX library,
# and once behind another tool's Export.lua with the README's dofile line; and once as an
# older install left its settings in the simulator's folder. A stand-in of the simulator
# (simulator.lua below, the Windows Lua in the simulator's folder, which holds nothing of the
# panel) runs the export script: LuaExportStart must load the panel from the script's own
# folder, the window must be made, with the settings and the log beside the DLL (or in the
# older install's place), frames go to the panel, a Ctrl-drag is saved into those settings
# (on a display of our own), and LuaExportStop ends it, with nothing written into the
# simulator's folder.
# Run by run.sh (tests/windows/run.sh release) in a fresh working folder holding
# Tormikade.dll and check.lua, with its Wine prefix and display.
# Prints "PASS name" / "FAIL name: details" and ends with "DONE".
# run.sh time limit: 120 s
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
if [ -z "${WINEPREFIX:-}" ] || [ -z "${DISPLAY:-}" ] || [ ! -f Tormikade.dll ]; then
  echo "FAIL setup: run this through tests/windows/run.sh release"
  exit 1
fi
source "$here/lib/driver.sh"
work=$PWD
version=$(tr -d ' \t\r\n' <"$top/VERSION")
name=Tormikade-$version
zipfile=release/$name.zip

# --- the archive ------------------------------------------------------------------------
begin "package.sh makes $name.zip"
convert -size 64x48 xc:'#353540' shot.png 2>/dev/null || printf 'not a picture\n' >shot.png
if ! TORMIKADE_PACKAGE_DLL=$work/Tormikade.dll TORMIKADE_RELEASE=$work/release \
     TORMIKADE_SCREENSHOT=$work/shot.png bash "$top/tools/package.sh" >package.txt 2>&1; then
  fail "package.sh failed: $(tail -n 3 package.txt | tr '\n' ' ')"
fi
made=$(cd release 2>/dev/null && ls -- *.zip 2>/dev/null | tr '\n' ' ')
[ "$made" = "$name.zip " ] || fail "release/ holds '${made% }', not $name.zip"
end_case
if [ ! -f "$zipfile" ]; then echo "DONE"; exit 0; fi

begin "the archive holds what its README lists, and the samples as they are"
problems=$(python3 -B - "$zipfile" "$name" "$top" "$work/Tormikade.dll" "$work/shot.png" <<'EOF'
import os, re, sys, zipfile
path, name, top, dll, shot = sys.argv[1:]
archive = zipfile.ZipFile(path)
files = {}
for info in archive.infolist():
    if not info.filename.startswith(name + "/"):
        print("%s lies outside the folder %s" % (info.filename, name))
    elif not info.is_dir():
        files[info.filename[len(name) + 1:]] = archive.read(info)
readme = files.get("README.txt", b"").decode("utf-8", "replace")
if not readme:
    print("no README.txt")
if not readme.startswith("# Tormikade %s " % name.split("-", 1)[1]):
    print("README.txt does not begin with the version: %r" % readme[:40])
if "@" + "VERSION@" in readme:
    print("README.txt still holds the version placeholder")
listed = set(p.replace("\\", "/") for p in re.findall(r"^\| `([^`]+)` \|", readme, re.M))
for p in sorted(listed - set(files)):
    print("README lists %s, the archive does not hold it" % p)
for p in sorted(set(files) - listed):
    print("the archive holds %s, the README does not list it" % p)
def same(inside, outside):
    with open(outside, "rb") as f:
        if files.get(inside) != f.read():
            print("%s is not %s" % (inside, outside))
panel = "Saved Games/DCS/Scripts/Tormikade/"
same(panel + "Tormikade.dll", dll)
same(panel + "TormikadeExport.lua", os.path.join(top, "demo/Export.lua"))
same("panel.png", shot)
samples = os.path.join(top, "demo/Config/Export")
for ini in sorted(os.listdir(samples)):
    if ini.endswith(".ini"):
        same(panel + ini, os.path.join(samples, ini))
# The Export.lua for pilots who have none runs the panel's script with the README's line.
stub = files.get("Saved Games/DCS/Scripts/Export.lua", b"").decode("utf-8", "replace").replace("\r", "")
lines = [l for l in stub.split("\n") if l and not l.startswith("--")]
wanted = re.findall(r"^ +(dofile\(.*\)) *$", readme.replace("\r", ""), re.M)
if lines != wanted[:1]:
    print("Saved Games/DCS/Scripts/Export.lua runs %r, the README says %r" % (lines, wanted[:1]))
for p in files:
    if not p.startswith("Saved Games/") and "/" in p:
        print("%s lies outside Saved Games" % p)
licence = files.get("LICENSE.txt", b"").decode("utf-8", "replace")
if "MIT License" not in licence or "Copyright (c) 2026 the Tormikade authors" not in licence:
    print("LICENSE.txt is not the MIT licence of the Tormikade authors")
EOF
) || fail "the archive cannot be read"
while IFS= read -r line; do [ -z "$line" ] || fail "$line"; done <<<"$problems"
end_case

rm -rf unpacked
unzip -q "$zipfile" -d unpacked || echo "FAIL unzip: the archive does not unpack"
root=unpacked/$name

# --- the version resource, as Windows reads it ------------------------------------------
begin "the DLL's version resource says $version"
cat >verinfo.c <<'EOF'
/* Prints the version resource of a file as Windows' file properties read it. */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
int main(int argc, char** argv) {
    DWORD ignored = 0;
    DWORD size = argc == 2 ? GetFileVersionInfoSizeA(argv[1], &ignored) : 0;
    if (size == 0) { printf("error=no version information (%lu)\n", GetLastError()); return 1; }
    char* info = malloc(size);
    if (!info || !GetFileVersionInfoA(argv[1], 0, size, info)) { printf("error=unreadable\n"); return 1; }
    VS_FIXEDFILEINFO* fixed = NULL;
    UINT length = 0;
    if (VerQueryValueA(info, "\\", (void**)&fixed, &length) && fixed && length >= sizeof *fixed)
        printf("FixedFileVersion=%u.%u.%u.%u\nFixedProductVersion=%u.%u.%u.%u\nFileType=%lu\n",
               HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
               HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS),
               HIWORD(fixed->dwProductVersionMS), LOWORD(fixed->dwProductVersionMS),
               HIWORD(fixed->dwProductVersionLS), LOWORD(fixed->dwProductVersionLS),
               fixed->dwFileType);
    WORD* language = NULL;
    if (!VerQueryValueA(info, "\\VarFileInfo\\Translation", (void**)&language, &length) || length < 4) {
        printf("error=no translation\n");
        return 1;
    }
    const char* names[] = {"FileVersion", "ProductVersion", "ProductName", "FileDescription",
                           "LegalCopyright", "OriginalFilename"};
    for (int i = 0; i < 6; i++) {
        char query[128];
        char* value = NULL;
        snprintf(query, sizeof query, "\\StringFileInfo\\%04x%04x\\%s", language[0], language[1], names[i]);
        if (VerQueryValueA(info, query, (void**)&value, &length) && value) printf("%s=%s\n", names[i], value);
    }
    return 0;
}
EOF
if x86_64-w64-mingw32-gcc -O2 -s -Wall -o verinfo.exe verinfo.c -lversion 2>verinfo.txt; then
  resource=$(cd "$root/Saved Games/DCS/Scripts/Tormikade" && wine "$work/verinfo.exe" Tormikade.dll 2>/dev/null | tr -d '\r')
  field() { sed -n "s/^$1=//p" <<<"$resource"; }
  [ -z "$(field error)" ] || fail "$(field error)"
  for f in FileVersion ProductVersion; do
    [ "$(field $f)" = "$version" ] || fail "$f is '$(field $f)', VERSION says $version"
  done
  for f in FixedFileVersion FixedProductVersion; do
    [ "$(field $f)" = "$version.0" ] || fail "$f is '$(field $f)', not $version.0"
  done
  [ "$(field FileType)" = 2 ] || fail "the file type is '$(field FileType)', not 2 (a DLL)"
  [ "$(field ProductName)" = Tormikade ] || fail "ProductName is '$(field ProductName)'"
  [ "$(field OriginalFilename)" = Tormikade.dll ] || fail "OriginalFilename is '$(field OriginalFilename)'"
  [ -n "$(field FileDescription)" ] || fail "no FileDescription"
  [[ $(field LegalCopyright) == *"Tormikade authors"* ]] || fail "LegalCopyright is '$(field LegalCopyright)'"
  # package.sh reads the resource itself before it packs: it must read what Windows reads.
  own=$(bash "$top/tools/package.sh" dll-version "$root/Saved Games/DCS/Scripts/Tormikade/Tormikade.dll" 2>&1)
  for f in FileVersion ProductVersion ProductName FixedFileVersion; do
    [ "$(sed -n "s/^$f=//p" <<<"$own")" = "$(field $f)" ] ||
      fail "package.sh dll-version reads $f as '$(sed -n "s/^$f=//p" <<<"$own")'"
  done
else
  fail "verinfo.c does not build: $(head -n 2 verinfo.txt)"
fi
end_case

begin "the DLL imports only what every Windows has, and the simulator's lua.dll"
imports=$(x86_64-w64-mingw32-objdump -p "$root/Saved Games/DCS/Scripts/Tormikade/Tormikade.dll" 2>/dev/null |
  sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort | tr '\n' ' ')
[ -n "$imports" ] || fail "objdump read no import table"
for library in $imports; do
  case $library in
    d3d9.dll | user32.dll | gdi32.dll | kernel32.dll | msvcrt.dll | lua.dll) ;;
    *) fail "it imports $library (all: $imports)" ;;
  esac
done
echo "imports: $imports" >imports.txt
end_case

# --- the installation, started as the simulator does ------------------------------------
cat >simulator.lua <<'EOF'
-- A stand-in of the simulator for the export script: run in the simulator's folder (the
-- working folder), with arg[1] the Saved Games\DCS\ folder (lfs.writedir()), arg[2] the
-- working folder's Windows path, arg[3] a name for the cases and arg[4] where the log must
-- be. It gives the export script what it uses at the start (lfs, log, LoGetModelTime; the
-- other export functions are missing, as the script must bear), runs Saved Games\DCS\
-- Scripts\Export.lua, starts it, feeds frames until the panel window is made, writes
-- window-made.txt and goes on feeding frames until stop-now.txt is there, and stops it.
local T = dofile("..\\..\\check.lua")
local writedir, cwd, variant = arg[1], arg[2], arg[3]
T.LOG = arg[4]
-- The simulator's own module path holds no Tormikade: only what Export.lua adds finds it.
package.cpath = "!\\?.dll;!\\loadall.dll"
local dcslog = {}
log = { INFO = 4, write = function(subsystem, level, text)
  dcslog[#dcslog + 1] = tostring(subsystem) .. " " .. tostring(text)
end }
lfs = { writedir = function() return writedir end, currentdir = function() return cwd end }
local modelTime = 0
function LoGetModelTime() return modelTime end
local function pause(seconds)
  local t = os.clock() + seconds
  while os.clock() < t do end
end
local function has(msg)
  for _, e in ipairs(T.entries()) do if e.msg == msg then return true end end
  return false
end
local function frame()
  modelTime = modelTime + 0.05
  LuaExportAfterNextFrame()
end

T.case(variant .. ": LuaExportStart loads the panel from the script's folder", function()
  local ok, err = pcall(dofile, writedir .. "Scripts\\Export.lua")
  T.check(ok, "Export.lua: " .. tostring(err))
  T.check(type(LuaExportStart) == "function", "Export.lua made no LuaExportStart")
  ok, err = pcall(LuaExportStart)
  T.check(ok, "LuaExportStart: " .. tostring(err))
  T.check(type(Panels) == "table", "no Panels after LuaExportStart")
  local said = table.concat(dcslog, " | ")
  -- the module names its files in UTF-8, the simulator's Lua its paths as given
  T.check(type(Panels) == "table" and said:find("TORMIKADE panel loaded; settings " .. tostring(Panels.settingsFile) ..
                    ", log " .. tostring(Panels.logFile), 1, true), "dcs.log says: " .. said)
  T.check(not said:find("version", 1, true), "dcs.log tells of versions that differ: " .. said)
  T.check(not said:find("cannot write", 1, true), "dcs.log: " .. said)
end)

T.case(variant .. ": the panel window is made and fed", function()
  if type(Panels) ~= "table" then return T.fail("the panel did not start") end
  local made = false
  local limit = os.clock() + 20
  while os.clock() < limit do
    frame()
    if has("Leaving ZT4_AUX_WIN WM_CREATE") then made = true; break end
    pause(0.05)
  end
  T.check(made, "no \"Leaving ZT4_AUX_WIN WM_CREATE\" in " .. T.LOG)
  for _ = 1, 10 do frame() end
  T.check(has("luaopen_Tormikade"), "the log does not say the module started")
  T.check(has("Export.lua: started"), "the log has no \"Export.lua: started\"")
  T.check(not has("Did not find Brasselin.ini"), "the module did not find the archive's Brasselin.ini")
  T.check(not table.concat(dcslog, " "):find("cycle failed", 1, true),
          "a cycle failed: " .. table.concat(dcslog, " | "))
  local log = T.read_log()
  if log then
    T.eq(log.first[1] and log.first[1].msg, "Tormikade " .. tostring(T.VERSION), "the log's first line")
    T.eq(log.first[2] and log.first[2].msg, "Settings read from " .. tostring(Panels.settingsFile), "the log's second line")
  end
end)

T.write_file("window-made.txt", "made\n")
local limit = os.clock() + 60
while not T.file_exists("stop-now.txt") and os.clock() < limit do
  frame()
  pause(0.05)
end

T.case(variant .. ": LuaExportStop ends the panel", function()
  local ok, err = pcall(LuaExportStop)
  T.check(ok, "LuaExportStop: " .. tostring(err))
  local log = T.read_log()
  if not log then return end
  local wanted = { "Export.lua: stopped", "EndOfApplication", "Delete AUXclass",
                   "AuxWin Thread ended normal way", "Delete AppRep" }
  local i = 1
  for _, e in ipairs(log.entries) do
    if e.msg == wanted[i] then i = i + 1 end
  end
  T.check(i > #wanted, "the log has no " .. string.format("%q", tostring(wanted[i])) ..
          " (in the order of a stop)")
  if OtherTool then
    T.eq(OtherTool.start, 1, "the other tool's LuaExportStart calls")
    T.check(OtherTool.after >= 10, "the other tool's LuaExportAfterNextFrame ran "
            .. OtherTool.after .. " times")
    T.eq(OtherTool.stop, 1, "the other tool's LuaExportStop calls")
  end
end)
T.done()
EOF

[ -n "${TORMIKADE_PRIVATE_DISPLAY:-}" ] && command -v xdotool >/dev/null && build_panelctl && can_drag=1 || can_drag=

# The settings of step 3 for the cases: a framed window of 800 x 600 with one gauge, HSI,
# 200 x 100 pixels at half scale around (100, 50) from the client area's centre.
small_layout=$'[window]\r\nWindowRect=200 150 800 600\r\n[HSI]\r\nPosDim=100 50 200 100 0.5\r\n'

# ctrl_drag: a Ctrl-drag of HSI by 10 to the right and 5 down (its PosDim then begins with
# 110.00), as tests/windows/test_panel_window_input.sh makes them
ctrl_drag() {
  local _w _l _t _ww _wh _c cx cy cw ch x y i cmd
  read -r _w _l _t _ww _wh _c cx cy cw ch _ < <(ctl wait-window 10000) || return 1
  x=$((cx + cw / 2 + 60)) y=$((cy + ch / 2 - 30))
  cmd=(mousemove "$x" "$y" sleep 0.05 keydown ctrl sleep 0.05 mousedown 1 sleep 0.05)
  for i in 1 2 3 4 5; do cmd+=(mousemove $((x + 10 * i / 5)) $((y + 5 * i / 5)) sleep 0.03); done
  cmd+=(mouseup 1 sleep 0.03 keyup ctrl)
  xdotool "${cmd[@]}"
}

# install VARIANT: lays out sim_VARIANT/ as a pilot's machine after the README's steps and
# runs the simulator's stand-in there; its PASS and FAIL lines are this test's.
#   alone                the archive's Export.lua; the user's folder is called Jürgen, and
#                        Wine's D3DX library is switched off
#   behind-another-tool  another tool's Export.lua ending in the README's dofile line
#   older-settings-kept  an older install's Brasselin.ini left in the simulator's folder
install() {
  local variant=$1 sim=$work/sim_$1 user=pilot overrides=${WINEDLLOVERRIDES:-}
  [ "$variant" = alone ] && user=Jürgen && overrides="${overrides:+$overrides;}d3dx9_43=d"
  local saved="$sim/Users/$user/Saved Games/DCS" game="$sim/DCS World"
  rm -rf "$sim"
  mkdir -p "$saved/Scripts" "$game"
  # step 1: the panel's folder; step 3: the pilot's window and layout
  cp -r "$root/Saved Games/DCS/Scripts/Tormikade" "$saved/Scripts/"
  printf '%s' "$small_layout" >"$saved/Scripts/Tormikade/Brasselin.ini"
  local settings="$saved/Scripts/Tormikade/Brasselin.ini" winlog='Scripts\Tormikade\Brasselin.log'
  case $variant in
    alone | older-settings-kept) cp "$root/Saved Games/DCS/Scripts/Export.lua" "$saved/Scripts/" ;;
    behind-another-tool)
      local line
      line=$(tr -d '\r' <"$root/README.txt" | sed -n 's/^ *\(dofile(.*)\) *$/\1/p' | head -n 1)
      [ -n "$line" ] || { echo "FAIL $variant: the README gives no dofile line"; return; }
      {
        echo '-- another tool'"'"'s export script, installed before the panel'
        echo 'OtherTool = { start = 0, after = 0, stop = 0 }'
        echo 'function LuaExportStart() OtherTool.start = OtherTool.start + 1 end'
        echo 'function LuaExportAfterNextFrame() OtherTool.after = OtherTool.after + 1 end'
        echo 'function LuaExportStop() OtherTool.stop = OtherTool.stop + 1 end'
        echo "$line"
      } >"$saved/Scripts/Export.lua"
      ;;
  esac
  if [ "$variant" = older-settings-kept ]; then
    mkdir -p "$game/Config/Export"
    printf '%s' "$small_layout" >"$game/Config/Export/Brasselin.ini"
    printf '[window]\r\nWindowRect=0 0 10 10\r\n' >"$saved/Scripts/Tormikade/Brasselin.ini"
    settings="$game/Config/Export/Brasselin.ini" winlog='Config\Export\Brasselin.log'
  fi
  local before
  before=$(cd "$game" && find . -type f | sort | xargs -r md5sum)
  local winsim="Z:${sim//\//\\}" logpath
  logpath=$winlog
  [ "$variant" = older-settings-kept ] || logpath="$winsim\\Users\\$user\\Saved Games\\DCS\\$winlog"
  rm -f "$game/window-made.txt" "$game/stop-now.txt"
  (cd "$game" && WINEDLLOVERRIDES=$overrides timeout 90 wine "$top/build/winlua/lua.exe" ../../simulator.lua \
     "$winsim\\Users\\$user\\Saved Games\\DCS\\" "$winsim\\DCS World" "$variant" "$logpath" \
     >"$work/run_$variant.txt" 2>&1) &
  local stand_in=$!
  poll 40 test -f "$game/window-made.txt"
  begin "$variant: a Ctrl-drag is saved in $( [ "$variant" = older-settings-kept ] && echo "the simulator's folder" || echo "the settings beside the DLL")"
  if [ -z "$can_drag" ]; then
    echo "SKIP $variant: the Ctrl-drag needs a display of our own and xdotool"
  elif [ -f "$game/window-made.txt" ]; then
    ctrl_drag || fail "no panel window"
    poll 10 grep -q "PosDim=110.00 45.00" "$settings" || fail "the settings after the drag: $(tr '\r\n' '  ' <"$settings")"
    end_case
  else
    fail "the panel window was not made"
    end_case
  fi
  touch "$game/stop-now.txt"
  wait "$stand_in"
  local rc=$?
  tr -d '\r' <"$work/run_$variant.txt" | grep -E '^(PASS|FAIL) '
  # Wine's server ends a process with SIGKILL (137) when its Unix side has not exited 1 s
  # after its last thread ended, as on a busy machine: after DONE the stand-in has finished.
  [ $rc -eq 137 ] && tr -d '\r' <"$work/run_$variant.txt" | grep -qx DONE && rc=0
  if [ $rc -ne 0 ] || ! tr -d '\r' <"$work/run_$variant.txt" | grep -qx DONE; then
    echo "FAIL $variant: the simulator's stand-in ended with status $rc before its end:" \
      "$(tr -d '\r' <"$work/run_$variant.txt" | tail -n 2 | tr '\n' ' ')"
  fi
  begin "$variant: the simulator's folder holds nothing new of the panel"
  rm -f "$game/window-made.txt" "$game/stop-now.txt"
  local after
  after=$(cd "$game" && find . -type f | sort | xargs -r md5sum)
  if [ "$variant" = older-settings-kept ]; then
    # the older install's place: its settings (now with the drag) and its log, nothing else
    [ "$(cd "$game" && find . -type f | sort | tr '\n' ' ')" = "./Config/Export/Brasselin.ini ./Config/Export/Brasselin.log " ] ||
      fail "the simulator's folder holds $(cd "$game" && find . -type f | tr '\n' ' ')"
    [ ! -f "$saved/Scripts/Tormikade/Brasselin.log" ] || fail "a log beside the DLL as well"
  else
    [ "$after" = "$before" ] || fail "files written in the simulator's folder: $(cd "$game" && find . -type f | tr '\n' ' ')"
    [ -f "$saved/Scripts/Tormikade/Brasselin.log" ] || fail "no Brasselin.log beside the DLL"
  fi
  end_case
}
install alone
install behind-another-tool
install older-settings-kept
echo "DONE"
