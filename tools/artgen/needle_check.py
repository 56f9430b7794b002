#!/usr/bin/python3
"""Draws the engine and APU dial faces with their needles over them, to check by eye that
the needle reads the printed scale.

    /usr/bin/python3 -B tools/artgen/needle_check.py OUTPUT_FOLDER

writes one <Face>_needles.png per dial face: the face three times, with the white needle at
value 0, 0.5 and 1 (the needle law of instruments/dial_laws.h, the needle's shape from
render/gauge_meshes.cpp), and on the faces with a sub-dial its pointer at 0, 0.5 and 0.9 of
a turn (reading 0, 5 and 9). Pictures at twice the face's size, pixels kept sharp.
"""
import argparse
import math
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import catalogue  # noqa: E402
import draw  # noqa: E402  (pins the fonts before cairo draws any text)
import cairo  # noqa: E402
import sheet  # noqa: E402
from pictures import engine_dials  # noqa: E402

MESHES_FILE = os.path.join(engine_dials.REPO, "render", "gauge_meshes.cpp")
VALUES = (0.0, 0.5, 1.0)
SUB_VALUES = (0.0, 0.5, 0.9)
ZOOM = 2
GAP = 8
CAPTION_H = 22
NEEDLE = (255, 255, 255)


def mesh_points(name, path=MESHES_FILE):
    """The (x, y) vertices of Fill<name>'s Points(...) list, in order."""
    with open(path) as f:
        text = f.read()
    m = re.search(r"void Fill%s\(Vertices& out\)\s*\{\s*Points\(out,\s*\{(.*?)\}\);" % name,
                  text, re.S)
    if m is None:
        raise SystemExit("needle_check: no Fill%s in %s" % (name, path))
    number = r"\s*([-+0-9.eE]+)[fF]?\s*"
    return [(float(x), float(y)) for x, y in
            re.findall(r"\{" + number + "," + number + r"\}", m.group(1))]


def fill_strip(ctx, points, angle, dx, dy, to_px):
    """Fills a triangle strip turned by angle (counter-clockwise) about its origin, then
    moved to (dx, dy) panel units."""
    c, s = math.cos(angle), math.sin(angle)
    placed = [to_px(dx + x * c - y * s, dy + x * s + y * c) for x, y in points]
    for i in range(len(placed) - 2):
        ctx.move_to(*placed[i])
        ctx.line_to(*placed[i + 1])
        ctx.line_to(*placed[i + 2])
        ctx.close_path()
    draw.set_colour(ctx, NEEDLE)
    ctx.fill()


def check_picture(entry, law, needle, sub_needle, path):
    face = sheet._surface(entry.paint(entry))
    w, h = entry.width * ZOOM, entry.height * ZOOM
    canvas = draw.Canvas(len(VALUES) * (w + GAP) + GAP, h + CAPTION_H + 2 * GAP, (28, 28, 30))
    ctx = canvas.ctx
    dial = engine_dials.BY_FACE[entry.name]
    for i, value in enumerate(VALUES):
        ox, oy = GAP + i * (w + GAP), GAP
        ctx.save()
        ctx.translate(ox, oy)
        ctx.scale(ZOOM, ZOOM)
        ctx.set_source_surface(face, 0, 0)
        ctx.get_source().set_filter(cairo.FILTER_NEAREST)
        ctx.paint()

        def to_px(x, y):
            return (entry.width / 2.0 + x * entry.width / 150.0,
                    entry.height / 2.0 - y * entry.height / 150.0)

        if dial.sub_dial is not None:
            turns = SUB_VALUES[i] * 10.0
            sx, sy = engine_dials.sub_dial_centre(dial.sub_dial)
            fill_strip(ctx, sub_needle, math.radians(-36.0 * turns), sx, sy, to_px)
        start, span = law
        fill_strip(ctx, needle, start - value * span, 0.0, 0.0, to_px)
        ctx.restore()
        draw.set_font(ctx, 13, mono=True)
        draw.set_colour(ctx, (235, 235, 235))
        ctx.move_to(ox, oy + h + 16)
        caption = "%s  value %.1f" % (entry.name, value)
        if dial.sub_dial is not None:
            caption += "  sub %.1f" % SUB_VALUES[i]
        ctx.show_text(caption)
    canvas.surface.write_to_png(path)


def main(argv=None):
    parser = argparse.ArgumentParser(description="Needles over the engine and APU dial faces.")
    parser.add_argument("out_dir")
    args = parser.parse_args(argv)
    os.makedirs(args.out_dir, exist_ok=True)
    laws = engine_dials.read_laws()
    needle = mesh_points("FanNeedle")
    sub_needle = mesh_points("SubDialNeedle")
    for dial in engine_dials.DIALS:
        entry = catalogue.BY_NAME[dial.face]
        path = os.path.join(args.out_dir, "%s_needles.png" % dial.face)
        check_picture(entry, laws[dial.face], needle, sub_needle, path)
        print(path)


if __name__ == "__main__":
    main()
