#!/usr/bin/env bash
# Builds Tormikade.dll (build/win/Tormikade.dll) and the native test build (build/native).
#   tools/build.sh          both
#   tools/build.sh dll      the DLL only
# TORMIKADE_WIN_BUILD puts the DLL's build elsewhere than build/win (relative to the top),
# for a second build beside the first.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
jobs=$(nproc 2>/dev/null || echo 2)
what=${1:-all}
win_build=${TORMIKADE_WIN_BUILD:-build/win}
if [ "$what" = all ] || [ "$what" = dll ]; then
  cmake -S . -B "$win_build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$win_build" -j"$jobs"
fi
if [ "$what" = all ] || [ "$what" = native ]; then
  cmake -S . -B build/native -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build/native -j"$jobs"
fi
if [ "$what" = asan ]; then
  cmake -S . -B build/native-asan -DCMAKE_BUILD_TYPE=Debug -DTORMIKADE_SANITIZE=ON >/dev/null
  cmake --build build/native-asan -j"$jobs"
fi
