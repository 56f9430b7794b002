#!/usr/bin/python3
"""Draws the tactical display's bezel as the display composes it, to check by eye that the
lit option lamps show through the windows of their buttons and the legends read at the
display's usual sizes.

    /usr/bin/python3 -B tools/artgen/mfd_check.py OUTPUT_FOLDER

writes MfdBezel_check.png: the display with the options it starts with (paths, relative
lines, 500 KT, 2.5 NM, 10 S) and with other options lit, over the panel's clear colour;
each at the picture's own size (512 pixels) and shown as a pilot sees it, at slot widths
of 300 and 450 pixels. Layers as the display draws them: the clear colour; the screen
(black, a cross and the range rings, clipped to the screen square); the green lamp
squares (60 x 60 gauge units) of the options that are on; the bezel, alpha-blended.
"""
import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import catalogue  # noqa: E402
import draw  # noqa: E402  (pins the fonts before cairo draws any text)
import cairo  # noqa: E402
import sheet  # noqa: E402
from pictures import mfd_bezel as mb, solids  # noqa: E402

BACKGROUND = (53, 53, 64)      # the panel's clear colour
LAMP = tuple(int(c * 0xC0 / 255.0) for c in solids.LAMP_GREEN)   # lit at ambient 0xC0C0C0
# Slot widths in pixels; None draws the picture pixel for pixel (slot width 512 / 1.1).
SIZES = (None, 450, 300)
GAP = 14
CAPTION_H = 24

# Caption and the lit lamps, (edge, number): the options the display starts with, then
# others.
STATES = (
    ("start: PATH REL, 500 KT, 2.5 NM, 10 S",
     (("left", 1), ("left", 2), ("right", 4), ("bottom", 1), ("top", 3))),
    ("RDR ROSE, 60 KT, 50 NM, 60 S, left 5",
     (("left", 3), ("left", 4), ("left", 5), ("right", 1), ("bottom", 5), ("top", 5))),
)


def compose(ctx, ox, oy, px_per_unit, lit, bezel):
    """The display with its centre at (ox, oy) pixels."""
    ctx.save()
    ctx.translate(ox, oy)
    ctx.scale(px_per_unit, -px_per_unit)          # gauge units, y up
    # The map behind the screen, clipped to it.
    ctx.save()
    ctx.rectangle(-mb.SCREEN, -mb.SCREEN, 2 * mb.SCREEN, 2 * mb.SCREEN)
    ctx.clip()
    draw.set_colour(ctx, (0, 0, 0))
    ctx.paint()
    draw.set_colour(ctx, (40, 120, 40))
    ctx.set_line_width(1.0 / px_per_unit)
    ctx.move_to(0, -200)
    ctx.line_to(0, 200)
    ctx.move_to(-200, 0)
    ctx.line_to(200, 0)
    ctx.stroke()
    ctx.arc(0, 0, 120, 0, 6.2832)
    ctx.stroke()
    ctx.restore()
    # The lamps, behind the bezel.
    draw.set_colour(ctx, LAMP)
    by_key = {(b.edge, b.number): b for b in mb.buttons()}
    for key in lit:
        x, y = by_key[key].lamp
        ctx.rectangle(x - mb.LAMP_HALF, y - mb.LAMP_HALF, 2 * mb.LAMP_HALF, 2 * mb.LAMP_HALF)
    ctx.fill()
    # The bezel over its quad.
    ctx.translate(-mb.HALF, mb.HALF)
    s = 2 * mb.HALF / bezel.get_width()
    ctx.scale(s, -s)
    ctx.set_source_surface(bezel, 0, 0)
    ctx.get_source().set_filter(cairo.FILTER_BILINEAR if px_per_unit * s > 0.99
                                else cairo.FILTER_GOOD)
    ctx.paint()
    ctx.restore()


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("out_dir")
    args = parser.parse_args(argv)
    os.makedirs(args.out_dir, exist_ok=True)
    entry = catalogue.BY_NAME["MfdBezel"]
    bezel = sheet._surface(entry.paint(entry))
    sides = [entry.width if s is None else s * 1.1 for s in SIZES]
    width = int(sum(sides) + GAP * (len(sides) + 1))
    height = int(len(STATES) * (sides[0] + CAPTION_H + GAP) + GAP)
    canvas = draw.Canvas(width, height, BACKGROUND)
    ctx = canvas.ctx
    y = GAP
    for caption, lit in STATES:
        draw.set_font(ctx, 14, mono=True)
        draw.set_colour(ctx, (230, 230, 230))
        ctx.move_to(GAP, y + 16)
        ctx.show_text(caption)
        x = GAP
        for side in sides:
            compose(ctx, x + side / 2.0, y + CAPTION_H + side / 2.0, side / (2 * mb.HALF),
                    lit, bezel)
            x += side + GAP
        y += sides[0] + CAPTION_H + GAP
    path = os.path.join(args.out_dir, "MfdBezel_check.png")
    canvas.surface.write_to_png(path)
    print(path)


if __name__ == "__main__":
    main()
