#!/usr/bin/python3
"""Draws the control box faces and the clock face with what the panel draws over them, to
check by eye that knobs point at their legends and read-outs sit in their windows.

    /usr/bin/python3 -B tools/artgen/box_check.py OUTPUT_FOLDER

writes VhfBoxFace_check.png, UhfBoxFace_check.png, TacanBoxFace_check.png: each face several
times, with its read-out (glyphs from DigitStrip and DigitStripPointed, placed as the panel
places them) and its knobs (RadioKnob, turned as the panel turns them) at every position;
and ClockFace_check.png: the clock face with its seven-segment time, seconds, labels and
seconds mark at a few times. Pictures at three pixels a box unit and four pixels a clock
unit, filtered as the panel filters the textures.
"""
import argparse
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import catalogue  # noqa: E402
import draw  # noqa: E402  (pins the fonts before cairo draws any text)
import cairo  # noqa: E402
import sheet  # noqa: E402
from pictures import boxes, clock  # noqa: E402

BOX_ZOOM = 3.0       # pixels a box unit
CLOCK_ZOOM = 4.0     # pixels a clock unit
GAP = 10
CAPTION_H = 22
BACKGROUND = (53, 53, 64)     # the panel's clear colour
WHITE = (255, 255, 255)


def picture(name):
    entry = catalogue.BY_NAME[name]
    return entry, sheet._surface(entry.paint(entry))


def frequency_glyphs(f):
    """(cell, digit, pointed) of the glyphs the panel draws for a frequency in Hz: three
    digits of MHz, a blank cell, the tenths with the decimal point, the hundredths and a
    last 5 or 0 (25 kHz steps)."""
    last = 5 if (f % 10000) // 1000 in (5, 6, 7, 8) else 0
    return [(0, f // 100000000, False), (1, (f % 100000000) // 10000000, False),
            (2, (f % 10000000) // 1000000, False), (4, (f % 1000000) // 100000, True),
            (5, (f % 100000) // 10000, False), (6, last, False)]


def channel_glyphs(n):
    return [(i, int(c), False) for i, c in enumerate("%03d" % n)]


class BoxView:
    """One box face drawn in box units at (ox, oy) pixels of the sheet."""

    def __init__(self, ctx, ox, oy):
        self.ctx, self.ox, self.oy = ctx, ox, oy

    def units(self):
        """Sets the context to box units, y up, origin at the box's lower-left corner."""
        self.ctx.translate(self.ox, self.oy + boxes.FACE_H * BOX_ZOOM)
        self.ctx.scale(BOX_ZOOM, -BOX_ZOOM)

    def image(self, surface, w, h, x0, y0, x1, y1, u0=0.0, u1=1.0, angle=0.0, centre=None):
        """Paints the u0..u1 part of a picture over the box rectangle (x0, y0)..(x1, y1), or
        turned by angle (degrees counter-clockwise) about centre."""
        ctx = self.ctx
        ctx.save()
        self.units()
        if centre is not None:
            ctx.translate(*centre)
            ctx.rotate(math.radians(angle))
            ctx.translate(-centre[0], -centre[1])
        ctx.rectangle(x0, y0, x1 - x0, y1 - y0)
        ctx.clip()
        ctx.translate(x0, y1)
        ctx.scale((x1 - x0) / ((u1 - u0) * w), -(y1 - y0) / h)
        ctx.translate(-u0 * w, 0)
        ctx.set_source_surface(surface, 0, 0)
        ctx.get_source().set_filter(cairo.FILTER_GOOD)
        ctx.paint()
        ctx.restore()


def box_check(face, states, path):
    entry, face_pic = picture(face.name)
    knob_entry, knob_pic = picture("RadioKnob")
    strips = {False: picture("DigitStrip"), True: picture("DigitStripPointed")}
    w, h = int(boxes.FACE_W * BOX_ZOOM), int(boxes.FACE_H * BOX_ZOOM)
    columns = 2
    rows = (len(states) + columns - 1) // columns
    canvas = draw.Canvas(columns * (w + GAP) + GAP, rows * (h + CAPTION_H + GAP) + GAP,
                         BACKGROUND)
    ctx = canvas.ctx
    for i, (glyphs, values, caption) in enumerate(states):
        ox = GAP + (i % columns) * (w + GAP)
        oy = GAP + (i // columns) * (h + CAPTION_H + GAP)
        view = BoxView(ctx, ox, oy)
        view.image(face_pic, entry.width, entry.height, 0, 0, boxes.FACE_W, boxes.FACE_H)
        x, y = face.readout.origin
        for cell, digit, pointed in glyphs:
            strip_entry, strip = strips[pointed]
            gx = x + cell * boxes.GLYPH_W
            view.image(strip, strip_entry.width, strip_entry.height, gx, y,
                       gx + boxes.GLYPH_W, y + boxes.GLYPH_H,
                       u0=0.02 + 0.1 * digit, u1=0.08 + 0.1 * digit)
        for knob, value in zip(face.knobs, values):
            cx, cy = knob.centre
            r = boxes.KNOB_RADIUS
            view.image(knob_pic, knob_entry.width, knob_entry.height, cx - r, cy - r,
                       cx + r, cy + r, angle=knob.angle(value), centre=knob.centre)
        draw.set_font(ctx, 13, mono=True)
        draw.set_colour(ctx, (235, 235, 235))
        ctx.move_to(ox, oy + h + 16)
        ctx.show_text(caption)
    canvas.surface.write_to_png(path)


def fill_polygons(ctx, polygons):
    for poly in polygons:
        ctx.move_to(*poly[0])
        for p in poly[1:]:
            ctx.line_to(*p)
        ctx.close_path()
    draw.set_colour(ctx, WHITE)
    ctx.fill()


def clock_check(times, path):
    entry, face_pic = picture("ClockFace")
    size = int(clock.UNITS * CLOCK_ZOOM)
    canvas = draw.Canvas(len(times) * (size + GAP) + GAP, size + CAPTION_H + 2 * GAP,
                         BACKGROUND)
    ctx = canvas.ctx
    for i, (text, seconds_text, seconds, caption) in enumerate(times):
        ox = GAP + i * (size + GAP)
        ctx.save()
        ctx.translate(ox, GAP)
        ctx.scale(size / float(entry.width), size / float(entry.height))
        ctx.set_source_surface(face_pic, 0, 0)
        ctx.get_source().set_filter(cairo.FILTER_GOOD)
        ctx.paint()
        ctx.restore()
        ctx.save()
        ctx.translate(ox + size / 2.0, GAP + size / 2.0)
        ctx.scale(CLOCK_ZOOM, -CLOCK_ZOOM)
        shapes = clock.segment_polygons(text, *clock.TIME_ORIGIN, clock.TEXT_SCALE)
        shapes += clock.segment_polygons(seconds_text, *clock.SECONDS_ORIGIN,
                                         clock.TEXT_SCALE)
        for k, label in enumerate(clock.LABELS):
            shapes += clock.segment_polygons(label, *clock.label_origin(k), clock.LABEL_SCALE)
        shapes.append(clock.mark_polygon(seconds))
        fill_polygons(ctx, shapes)
        ctx.restore()
        draw.set_font(ctx, 13, mono=True)
        draw.set_colour(ctx, (235, 235, 235))
        ctx.move_to(ox, GAP + size + 16)
        ctx.show_text(caption)
    canvas.surface.write_to_png(path)


def main(argv=None):
    parser = argparse.ArgumentParser(description="Read-outs and knobs over the box faces.")
    parser.add_argument("out_dir")
    args = parser.parse_args(argv)
    os.makedirs(args.out_dir, exist_ok=True)
    radio = {
        "VhfBoxFace": ((121500000, 0, 0), (141450000, 1, 1), (124525000, 2, 2),
                       (151975000, 0, 3)),
        "UhfBoxFace": ((342950000, 0, 0), (251025000, 1, 1), (243000000, 2, 2),
                       (225075000, 0, 3)),
    }
    for face in boxes.FACES:
        if face.name in radio:
            states = [(frequency_glyphs(f), (mode, master),
                       "%.3f MHz  mode %d %s  master %d %s" % (
                           f / 1e6, mode, "/".join(face.knobs[0].legends[mode]),
                           master, "/".join(face.knobs[1].legends[master])))
                      for f, mode, master in radio[face.name]]
        else:
            states = [(channel_glyphs(ch), (mode,), "channel %03d  mode %d %s"
                       % (ch, mode, " ".join(face.knobs[0].legends[mode])))
                      for ch, mode in ((7, 0), (19, 1), (120, 2), (129, 3), (77, 4), (0, 2))]
        path = os.path.join(args.out_dir, "%s_check.png" % face.name)
        box_check(face, states, path)
        print(path)
    path = os.path.join(args.out_dir, "ClockFace_check.png")
    clock_check((("00:00", "00", 0, "00:00:00"), ("12:34", "56", 56, "12:34:56"),
                 ("88:88", "88", 8, "every segment, mark at 8 s"),
                 ("07:05", "15", 15, "07:05:15")), path)
    print(path)


if __name__ == "__main__":
    main()
