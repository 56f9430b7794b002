#!/usr/bin/python3
"""Checks the bitmaps compiled into Tormikade.dll against the generator's output.

    /usr/bin/python3 tools/artgen/check_dll.py build/win/Tormikade.dll build/win/art

Reads the resource section of the DLL (a PE32+ file) and verifies that every catalogue
entry is there as a BITMAP resource holding exactly its .bmp file without the 14-byte file
header, and that the debug dialog (DIALOG 139) is still there. Exits non-zero on a mismatch.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import catalogue  # noqa: E402

RT_BITMAP = 2
RT_DIALOG = 5
DEBUG_DIALOG = 139


def resources(data):
    """{(type, name): bytes} of a PE file's resources (first language of each)."""
    pe, = struct.unpack_from("<I", data, 0x3C)
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE file")
    _, n_sections, _, _, _, opt_size, _ = struct.unpack_from("<HHIIIHH", data, pe + 4)
    opt = pe + 24
    magic, = struct.unpack_from("<H", data, opt)
    dirs = opt + (112 if magic == 0x20B else 96)
    rsrc_rva, _ = struct.unpack_from("<II", data, dirs + 2 * 8)
    sections = []
    for i in range(n_sections):
        s = opt + opt_size + 40 * i
        vsize, vaddr, raw_size, raw_ptr = struct.unpack_from("<IIII", data, s + 8)
        sections.append((vaddr, max(vsize, raw_size), raw_ptr))

    def at(rva):
        for vaddr, size, raw in sections:
            if vaddr <= rva < vaddr + size:
                return raw + rva - vaddr
        raise ValueError("RVA %#x outside every section" % rva)

    base = at(rsrc_rva)

    def entries(offset):
        named, ids = struct.unpack_from("<HH", data, base + offset + 12)
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", data, base + offset + 16 + 8 * i)
            if name & 0x80000000:
                pos = base + (name & 0x7FFFFFFF)
                length, = struct.unpack_from("<H", data, pos)
                name = data[pos + 2:pos + 2 + 2 * length].decode("utf-16-le")
            yield name, target

    found = {}
    for rtype, t in entries(0):
        for name, n in entries(t & 0x7FFFFFFF):
            _, leaf = next(entries(n & 0x7FFFFFFF))
            rva, size = struct.unpack_from("<II", data, base + leaf)
            found[(rtype, name)] = data[at(rva):at(rva) + size]
    return found


def check(dll_path, art_dir):
    with open(dll_path, "rb") as f:
        found = resources(f.read())
    problems = []
    for entry in catalogue.ENTRIES:
        with open(os.path.join(art_dir, entry.name + ".bmp"), "rb") as f:
            expected = f.read()[14:]
        got = found.get((RT_BITMAP, entry.id))
        if got is None:
            problems.append("BITMAP %d (%s) missing" % (entry.id, entry.name))
        elif got != expected:
            problems.append("BITMAP %d (%s) differs from %s.bmp" % (entry.id, entry.name, entry.name))
    extra = sorted(n for (t, n) in found if t == RT_BITMAP and n not in catalogue.BY_ID)
    if extra:
        problems.append("unexpected BITMAP resources %s" % extra)
    if (RT_DIALOG, DEBUG_DIALOG) not in found:
        problems.append("DIALOG %d missing" % DEBUG_DIALOG)
    bitmaps = sum(1 for (t, _) in found if t == RT_BITMAP)
    return bitmaps, problems


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__.strip().splitlines()[2].strip())
    bitmaps, problems = check(sys.argv[1], sys.argv[2])
    for p in problems:
        print("check_dll: " + p)
    print("check_dll: %d BITMAP resources, dialog %d %s" % (
        bitmaps, DEBUG_DIALOG, "missing" if any("DIALOG" in p for p in problems) else "present"))
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
