#!/usr/bin/env bash
# Installs everything the build and both test tiers need on a fresh Debian 12 machine,
# then builds the Windows Lua 5.1 test host (lua.exe + lua.dll) from Debian's source package.
# Safe to run again: each step is skipped when its result is already there.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
winlua="$here/build/winlua"

need_root() { if [ "$(id -u)" -ne 0 ]; then echo "sudo"; fi; }
SUDO=$(need_root)

packages=(cmake g++ make pkg-config libgtest-dev googletest liblua5.1-0-dev lua5.1
          g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
          wine64 wine xvfb xauth imagemagick xdotool dpkg-dev
          fonts-dejavu-core python3-cairo python3-numpy fontconfig
          libgl1 libgl1-mesa-dri libglx-mesa0
          clang libclang-rt-14-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# Debian's Lua source package is fetched with apt-get source, which needs deb-src entries.
src_list=/etc/apt/sources.list.d/tormikade-deb-src.sources
added_src=0
if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $SUDO tee "$src_list" >/dev/null
  else
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | $SUDO tee /etc/apt/sources.list.d/tormikade-deb-src.list >/dev/null
  fi
  added_src=1
fi

if [ ${#missing[@]} -gt 0 ] || [ $added_src -eq 1 ] || [ ! -f "$winlua/lua.exe" ]; then
  $SUDO apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The Windows Lua host, built as the simulator has it: lua.dll plus lua.exe linked to it.
if [ ! -f "$winlua/lua.exe" ] || [ ! -f "$winlua/lua.dll" ] || [ ! -f "$winlua/liblua.dll.a" ]; then
  mkdir -p "$winlua/src-pkg"
  ( cd "$winlua/src-pkg" && [ -d lua5.1-5.1.5 ] || apt-get source -qq lua5.1 >/dev/null 2>&1 || apt-get source lua5.1 )
  src=$(ls -d "$winlua"/src-pkg/lua5.1-*/src | head -n 1)
  objdir="$winlua/obj"; mkdir -p "$objdir"
  cc=x86_64-w64-mingw32-gcc
  core=()
  for f in "$src"/*.c; do
    case "$(basename "$f")" in lua.c|luac.c|print.c) continue;; esac
    o="$objdir/$(basename "${f%.c}").o"
    $cc -O2 -DLUA_BUILD_AS_DLL -c "$f" -o "$o"
    core+=("$o")
  done
  $cc -shared -o "$winlua/lua.dll" "${core[@]}" -Wl,--out-implib,"$winlua/liblua.dll.a" -static-libgcc
  $cc -O2 -o "$winlua/lua.exe" "$src/lua.c" "$winlua/liblua.dll.a" -static-libgcc
  mkdir -p "$winlua/include"
  cp "$src"/lua.h "$src"/luaconf.h "$src"/lualib.h "$src"/lauxlib.h "$winlua/include/"
  echo "setup: built $winlua/lua.exe and lua.dll"
fi
echo "setup: done"
