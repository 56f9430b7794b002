#!/usr/bin/env bash
# Runs every test: the native unit tests (plain, then under AddressSanitizer and
# UndefinedBehaviorSanitizer), a short run of each fuzz target, the Windows tier (the
# real DLL in a Windows Lua under Wine) and a two-minute soak (tools/soak.sh).
# Installs what is missing first.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash tools/setup.sh || exit 1
jobs=$(nproc 2>/dev/null || echo 2)
status=0

echo "== native tests"
tools/build.sh native || exit 1
(cd build/native && ctest --output-on-failure -j"$jobs") || status=1

echo "== native tests under AddressSanitizer and UndefinedBehaviorSanitizer"
tools/build.sh asan || exit 1
(cd build/native-asan && ctest --output-on-failure -j"$jobs") || status=1

echo "== fuzz targets, a short run each (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)"
# From the seed corpus (and what earlier runs kept in build/fuzz/corpus); fails only on a crash
# or a sanitizer's report.
tools/fuzz.sh all 8 || status=1

echo "== Windows tier"
tools/build.sh dll || exit 1
# The DLL may need nothing but what every Windows has (Direct3D 9 among it) and the host's
# lua.dll: no DirectX end-user runtime.
imports=$(x86_64-w64-mingw32-objdump -p build/win/Tormikade.dll | sed -n 's/^\s*DLL Name: //p')
echo "Tormikade.dll imports:" $imports
unexpected=$(echo "$imports" | grep -viE '^(kernel32|user32|gdi32|msvcrt|advapi32|lua|d3d9)\.dll$' || true)
if [ -n "$unexpected" ]; then echo "FAIL unexpected imports: $unexpected"; status=1; fi
bash tests/windows/run.sh || status=1

echo "== soak, two minutes (the demo flown over and over; memory and handles must stay flat)"
tools/soak.sh 120 || status=1

exit $status
