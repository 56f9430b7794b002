#!/usr/bin/env bash
# Builds the release archive for pilots, build/release/Tormikade-<version>.zip, the version
# taken from the file VERSION (the same number is in the DLL's version resource and in the
# export script). Everything goes into the simulator's folder in the user profile, Saved
# Games\DCS, which the pilot may write without administrator rights:
#   Tormikade-<version>/README.txt                     the pilot's guide (docs/PILOT_README.md)
#   Tormikade-<version>/panel.png                      a picture of the panel
#   Tormikade-<version>/LICENSE.txt
#   Tormikade-<version>/Saved Games/DCS/Scripts/Export.lua
#                      for pilots who have none: one line that runs the panel's export script
#   Tormikade-<version>/Saved Games/DCS/Scripts/Tormikade/Tormikade.dll
#   Tormikade-<version>/Saved Games/DCS/Scripts/Tormikade/TormikadeExport.lua
#                      the export script (demo/Export.lua); it loads the DLL from its own folder
#   Tormikade-<version>/Saved Games/DCS/Scripts/Tormikade/*.ini
#                      every sample layout (demo/Config/Export); the module reads Brasselin.ini
#                      beside itself and writes its log there
#   tools/package.sh                    builds the DLL (tools/build.sh dll) and the archive
#   tools/package.sh dll-version DLL    prints the version resource of DLL, NAME=VALUE a line
# Environment (folders and files relative to the top of the checkout, or absolute):
#   TORMIKADE_WIN_BUILD    the DLL's build folder (default build/win, see tools/build.sh)
#   TORMIKADE_PACKAGE_DLL  package this Tormikade.dll as it is instead of building one
#   TORMIKADE_RELEASE      where the archive goes (default build/release)
#   TORMIKADE_SCREENSHOT   the picture of the panel; by default the newest
#                          build/demo-run*/screenshots/*.png, and without one a short run of
#                          the demo on a virtual display (tools/run-panel.sh, in
#                          <release>/demo-run with the Wine prefix TORMIKADE_WINEPREFIX, by
#                          default build/wineprefix-release) takes one; "new" always
#                          takes one that way, of this build.
# The archive is made with zip, or with Python's zipfile where zip is missing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" = dll-version ] && [ $# -eq 2 ]; then
  set -- "$1" "$(realpath -m -- "$2")"  # the DLL is named from the caller's folder
fi
cd "$top"

# dll_version DLL: the version resource of DLL (a PE file), read without Windows:
# FixedFileVersion=a.b.c.d, FixedProductVersion=a.b.c.d and one NAME=VALUE line for each string.
dll_version() {
  python3 -B - "$1" <<'EOF'
import struct, sys

data = open(sys.argv[1], "rb").read()
def fail(why):
    sys.exit("%s: %s" % (sys.argv[1], why))
if data[:2] != b"MZ":
    fail("not a Windows program file")
pe = struct.unpack_from("<I", data, 0x3C)[0]
if data[pe:pe + 4] != b"PE\0\0":
    fail("not a PE file")
sections, = struct.unpack_from("<H", data, pe + 6)
optional_size, = struct.unpack_from("<H", data, pe + 20)
optional = pe + 24
magic, = struct.unpack_from("<H", data, optional)
directories = optional + (112 if magic == 0x20B else 96)
resource_rva, _ = struct.unpack_from("<II", data, directories + 2 * 8)
if resource_rva == 0:
    fail("no resources")
table = []
for i in range(sections):
    s = optional + optional_size + 40 * i
    vsize, va, raw_size, raw = struct.unpack_from("<IIII", data, s + 8)
    table.append((va, max(vsize, raw_size), raw))
def offset(rva):
    for va, size, raw in table:
        if va <= rva < va + size:
            return raw + rva - va
    fail("address %#x lies in no section" % rva)
base = offset(resource_rva)
def entry(directory, wanted=None):
    named, ids = struct.unpack_from("<HH", data, base + directory + 12)
    for i in range(named + ids):
        name, target = struct.unpack_from("<II", data, base + directory + 16 + 8 * i)
        if wanted is None or name == wanted:
            return target & 0x7FFFFFFF
    return None
RT_VERSION = 16
node = entry(0, RT_VERSION)
if node is None:
    fail("no version resource")
node = entry(entry(node))                      # the first name, its first language
rva, size = struct.unpack_from("<II", data, base + node)
blob = data[offset(rva):offset(rva) + size]

def align(p):
    return (p + 3) & ~3
def block(p):
    """One block of the version resource at p: (key, value, children), its end."""
    length, value_length, text = struct.unpack_from("<HHH", blob, p)
    end = p + length
    k = p + 6
    key_end = k
    while blob[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = blob[k:key_end].decode("utf-16-le")
    q = align(key_end + 2)
    if text:
        value = blob[q:min(q + 2 * value_length, end)].decode("utf-16-le", "replace").split("\0")[0]
        q += 2 * value_length
    else:
        value = blob[q:q + value_length]
        q += value_length
    children = []
    q = align(q)
    while q < end:
        child, q = block(q)
        children.append(child)
        q = align(q)
    return (key, value, children), end

(key, fixed, children), _ = block(0)
if key != "VS_VERSION_INFO" or len(fixed) < 24:
    fail("the version resource is damaged")
signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
if signature != 0xFEEF04BD:
    fail("the version resource has no fixed part")
def four(ms, ls):
    return "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
print("FixedFileVersion=" + four(file_ms, file_ls))
print("FixedProductVersion=" + four(product_ms, product_ls))
for key, _, tables in children:
    if key == "StringFileInfo":
        for _, _, strings in tables:
            for name, value, _ in strings:
                print("%s=%s" % (name, value))
EOF
}

if [ "${1:-}" = dll-version ]; then
  [ $# -eq 2 ] || { echo "usage: tools/package.sh dll-version DLL" >&2; exit 2; }
  dll_version "$2"
  exit
fi
[ $# -eq 0 ] || { echo "usage: tools/package.sh   (or tools/package.sh dll-version DLL)" >&2; exit 2; }

started=$(date +%s%N)
version=$(tr -d ' \t\r\n' <VERSION)
if ! [[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]]; then
  echo "package: VERSION must hold major.minor.patch, such as 0.9.0, not '$version'" >&2
  exit 1
fi
name=Tormikade-$version
release=${TORMIKADE_RELEASE:-build/release}
mkdir -p "$release"
release=$(cd "$release" && pwd)
win_build=${TORMIKADE_WIN_BUILD:-build/win}
echo "package: $name"

# The module: built here unless one is given.
if [ -n "${TORMIKADE_PACKAGE_DLL:-}" ]; then
  dll=$TORMIKADE_PACKAGE_DLL
else
  echo "package: bringing $win_build/Tormikade.dll up to date (tools/build.sh dll)"
  bash tools/setup.sh
  TORMIKADE_WIN_BUILD=$win_build tools/build.sh dll
  dll=$win_build/Tormikade.dll
fi
[ -f "$dll" ] || { echo "package: there is no $dll" >&2; exit 1; }

# The DLL must carry the version the archive is named after.
resource=$(dll_version "$dll") || { echo "package: cannot read the version resource of $dll" >&2; exit 1; }
value() { sed -n "s/^$1=//p" <<<"$resource"; }
for field in FileVersion ProductVersion; do
  if [ "$(value $field)" != "$version" ]; then
    echo "package: $dll has $field '$(value $field)', VERSION says $version (rebuild it)" >&2
    exit 1
  fi
done
if [ "$(value FixedFileVersion)" != "$version.0" ] || [ "$(value ProductName)" != Tormikade ]; then
  echo "package: the version resource of $dll does not match VERSION $version:" >&2
  echo "$resource" >&2
  exit 1
fi

# The picture of the panel.
shot=${TORMIKADE_SCREENSHOT:-}
if [ -z "$shot" ]; then
  shot=$(ls -t build/demo-run*/screenshots/*.png 2>/dev/null | head -n 1 || true)
fi
if [ -z "$shot" ] || [ "$shot" = new ]; then
  echo "package: taking a picture of the panel: the demo on a virtual display for 12 s"
  demo_run=$(realpath -m --relative-to="$top" "$release/demo-run")
  env -u DISPLAY TORMIKADE_DEMO_RUN="$demo_run" TORMIKADE_WIN_BUILD="$win_build" \
    TORMIKADE_WINEPREFIX="${TORMIKADE_WINEPREFIX:-build/wineprefix-release}" \
    tools/run-panel.sh 12 >"$release/demo-run.txt" 2>&1 ||
    { echo "package: the demo run failed, see $release/demo-run.txt" >&2; exit 1; }
  shot=$(ls -t "$release/demo-run/screenshots/"*.png 2>/dev/null | head -n 1 || true)
  [ -n "$shot" ] || { echo "package: the demo run took no screenshot, see $release/demo-run.txt" >&2; exit 1; }
fi
[ -f "$shot" ] || { echo "package: there is no screenshot $shot" >&2; exit 1; }
echo "package: the picture of the panel is $shot"

# The folders as they go into the archive.
stage=$release/stage
rm -rf "$stage"
root=$stage/$name
scripts="$root/Saved Games/DCS/Scripts"
panel_dir="$scripts/Tormikade"
mkdir -p "$panel_dir"
script_version=$(sed -n 's/^TormikadeExport = { version = "\([0-9.]*\)" }.*/\1/p' demo/Export.lua)
if [ "$script_version" != "$version" ]; then
  echo "package: demo/Export.lua says version '$script_version', VERSION says $version" >&2
  exit 1
fi
cp demo/Export.lua "$panel_dir/TormikadeExport.lua"
printf '%s\r\n' \
  "-- The Tormikade cockpit panel. If you already have an Export.lua in this folder, do not" \
  "-- replace it with this file: add the dofile line below at the END of yours." \
  "dofile(lfs.writedir() .. [[Scripts\\Tormikade\\TormikadeExport.lua]])" >"$scripts/Export.lua"
cp "$dll" "$panel_dir/Tormikade.dll"
layouts=()
for ini in demo/Config/Export/*.ini; do
  cp "$ini" "$panel_dir/"
  layouts+=("$(basename "$ini")")
done
[ -f "$panel_dir/Brasselin.ini" ] || { echo "package: demo/Config/Export/Brasselin.ini is missing" >&2; exit 1; }
cp "$shot" "$root/panel.png"
sed 's/$/\r/' LICENSE >"$root/LICENSE.txt"

# The pilot's guide, with the version and a line in its table for each further layout (what
# the first comment line of the file says after " - ").
rows=
for ini in "${layouts[@]}"; do
  [ "$ini" = Brasselin.ini ] && continue
  what=$(head -n 1 "demo/Config/Export/$ini" | tr -d '\r' | sed -n 's/^;.* - //p' | sed 's/\.$//')
  rows+="| \`Saved Games\\DCS\\Scripts\\Tormikade\\$ini\` | another layout: ${what:-copy it as Brasselin.ini} |"$'\n'
done
ROWS=$rows awk -v version="$version" '
  { gsub(/@VERSION@/, version) }
  { print }
  /^\| `Saved Games\\DCS\\Scripts\\Tormikade\\Brasselin\.ini` \|/ { printf "%s", ENVIRON["ROWS"] }
' docs/PILOT_README.md | sed 's/$/\r/' >"$root/README.txt"

# The archive.
zipfile=$release/$name.zip
rm -f "$zipfile" "$zipfile.part"
if command -v zip >/dev/null; then
  (cd "$stage" && zip -q -X -r "$zipfile.part" "$name")
else
  python3 -B - "$stage" "$name" "$zipfile.part" <<'EOF'
import os, sys, zipfile
stage, name, target = sys.argv[1:]
with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as archive:
    for folder, dirs, files in os.walk(os.path.join(stage, name)):
        dirs.sort()
        relative = os.path.relpath(folder, stage)
        archive.write(folder, relative)
        for f in sorted(files):
            archive.write(os.path.join(folder, f), os.path.join(relative, f))
EOF
fi
mv "$zipfile.part" "$zipfile"

echo "package: $zipfile holds"
python3 -B - "$zipfile" <<'EOF'
import sys, zipfile
for i in zipfile.ZipFile(sys.argv[1]).infolist():
    if not i.is_dir():
        print("  %10d  %s" % (i.file_size, i.filename))
EOF
ms=$((($(date +%s%N) - started) / 1000000))
printf 'package: done in %d.%03d s\n' $((ms / 1000)) $((ms % 1000))
