# shellcheck shell=bash
# Sourced by the Windows-tier shell tests that play boards: the board emulators, stand-ins for
# the board maker's iowkit.dll and spinkit.dll (tests/windows/tools/*_emulator.c).
#   build_kit NAME    builds build/wintools/NAME.dll (iowkit or spinkit) from
#                     tools/NAME_emulator.c when it is missing or older than its source;
#                     prints "FAIL setup: ..." and exits when it does not build
# Needs $top (the repository).
build_kit() {
  local kit=$top/build/wintools/$1.dll source=$top/tests/windows/tools/$1_emulator.c
  if [ ! -f "$kit" ] || [ "$source" -nt "$kit" ]; then
    mkdir -p "$(dirname "$kit")"
    if ! x86_64-w64-mingw32-gcc -O2 -s -Wall -shared -static-libgcc -o "$kit.$$" "$source"; then
      rm -f "$kit.$$"
      echo "FAIL setup: $1_emulator.c does not build"
      exit 1
    fi
    mv -f "$kit.$$" "$kit"
  fi
}
