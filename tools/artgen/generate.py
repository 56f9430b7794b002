#!/usr/bin/python3
"""Draws every bitmap of Tormikade.dll and writes the resource files.

    /usr/bin/python3 tools/artgen/generate.py OUTPUT_FOLDER

writes into OUTPUT_FOLDER one .bmp file per catalogue entry (catalogue.py), bitmaps.rc (one
`ID BITMAP "Name.bmp"` line each, for windres, which strips the 14-byte file header) and
contact_sheet.png. The output depends only on these sources and Debian's packages: no
timestamps, fixed fonts, so two runs give the same bytes.
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import bmp  # noqa: E402
import catalogue  # noqa: E402
import sheet  # noqa: E402

RC_NAME = "bitmaps.rc"
SHEET_NAME = "contact_sheet.png"


def file_name(entry):
    return entry.name + ".bmp"


def render(entry):
    """The .bmp file bytes of one catalogue entry."""
    rgba = entry.paint(entry)
    if rgba.shape != (entry.height, entry.width, 4):
        raise ValueError("%s painted %s, expected %dx%d" % (entry.name, rgba.shape[:2][::-1],
                                                            entry.width, entry.height))
    if entry.bpp != 32 and (rgba[:, :, 3] != 255).any():
        raise ValueError("%s: a %d-bit picture cannot be transparent" % (entry.name, entry.bpp))
    return bmp.encode(rgba, entry.bpp)


def resource_script(entries):
    lines = ["// Bitmaps of Tormikade.dll, written by tools/artgen/generate.py: do not edit.",
             "// Each is a .bmp file beside this script; windres keeps it without its file header.",
             "",
             "LANGUAGE 0x09, 0x01  // English (United States), as the dialog of res/tormikade.rc",
             ""]
    lines += ['%d BITMAP "%s"' % (e.id, file_name(e)) for e in sorted(entries, key=lambda e: e.id)]
    return "\n".join(lines) + "\n"


def write(path, data):
    mode = "w" if isinstance(data, str) else "wb"
    with open(path, mode, newline="\n" if mode == "w" else None) as f:
        f.write(data)


def generate(out_dir, with_sheet=True):
    os.makedirs(out_dir, exist_ok=True)
    items = []
    for entry in catalogue.ENTRIES:
        data = render(entry)
        write(os.path.join(out_dir, file_name(entry)), data)
        items.append((entry, bmp.Dib(data)))
    write(os.path.join(out_dir, RC_NAME), resource_script(catalogue.ENTRIES))
    if with_sheet:
        sheet.contact_sheet(items, os.path.join(out_dir, SHEET_NAME))


def main(argv=None):
    parser = argparse.ArgumentParser(description="Draw the bitmaps of Tormikade.dll.")
    parser.add_argument("out_dir", help="folder for the .bmp files, bitmaps.rc and the contact sheet")
    parser.add_argument("--no-sheet", action="store_true", help="skip the contact sheet")
    args = parser.parse_args(argv)
    generate(args.out_dir, with_sheet=not args.no_sheet)


if __name__ == "__main__":
    main()
