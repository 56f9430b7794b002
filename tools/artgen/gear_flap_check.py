#!/usr/bin/python3
"""Draws the landing gear and flap panel as the panel composes it, to check by eye that the
lamps show through their windows, the flap pointer points at its marks and the switch and
handle dots sit in their slots.

    /usr/bin/python3 -B tools/artgen/gear_flap_check.py OUTPUT_FOLDER

writes GearFlapPanel_check.png: the panel in a few states, each at actual size (one pixel a
gauge unit, the gauge's Scale 1) and enlarged. Layers as the panel draws them: the clear
colour; the green gear-down blocks (GearDownQuad) at full light; the face (GearFlapQuad)
at ambient 0xC0C0C0, alpha-blended; the flap pointer (FlapPointer turned by -pi/2 x value
about FlapPivot), the switch dots and the gear handle knob (DotDisc of radius 3.375 x size)
in front, also at ambient 0xC0C0C0. The meshes are read from render/gauge_meshes.cpp, the
positions from instruments/gear_flap_layout.h.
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
from adi_check import flat_mesh  # noqa: E402
from pictures import adi_parts, gear_flap, solids  # noqa: E402

BACKGROUND = (53, 53, 64)     # the panel's clear colour
AMBIENT = 0xC0 / 255.0        # the face, the pointer and the dots are lit at this
ZOOMS = (1.0, 3.0)            # pixels a gauge unit: actual size, enlarged
GAP = 12
CAPTION_H = 34

# Caption, gear lamps lit (nose, left, right), flap value, anti-skid set, lights switch
# (0 LAND, 1 OFF, 2 TAXI), gear handle value (0 up, 1 down), handle lamp red.
STATES = (
    ("gear down, flaps 10, lights OFF", (1, 1, 1), 0.5, True, 1, 1.0, False),
    ("gear up, flaps UP, LAND, anti-skid off", (0, 0, 0), 0.0, False, 0, 0.0, False),
    ("in transit: nose only, flaps 20, TAXI", (1, 0, 0), 1.0, True, 2, 0.5, True),
)


def _scale_of(mesh):
    xs, ys = mesh[:, 0], mesh[:, 1]
    return xs.min(), xs.max(), ys.min(), ys.max()


def compose(ctx, ox, oy, zoom, state, face, entry, geo, meshes):
    """One state of the panel with its top-left corner at (ox, oy) pixels."""
    _, lamps, flap, anti_skid, lights, handle, red = state
    qx0, qx1, qy0, qy1 = _scale_of(meshes["GearFlapQuad"])
    lx0, lx1, ly0, ly1 = _scale_of(meshes["GearDownQuad"])
    ctx.save()
    ctx.translate(ox, oy)
    ctx.rectangle(0, 0, (qx1 - qx0) * zoom, (qy1 - qy0) * zoom)
    ctx.clip()
    draw.set_colour(ctx, BACKGROUND)
    ctx.paint()
    # Gauge units, y up.
    ctx.translate(-qx0 * zoom, qy1 * zoom)
    ctx.scale(zoom, -zoom)
    draw.set_colour(ctx, adi_parts.GREEN)
    for (_, x, y), lit in zip(geo.lamps, lamps):
        if lit:
            ctx.rectangle(x + lx0, y + ly0, lx1 - lx0, ly1 - ly0)
    ctx.fill()
    ctx.save()
    ctx.translate(qx0, qy1)
    ctx.scale((qx1 - qx0) / entry.width, -(qy1 - qy0) / entry.height)
    ctx.set_source_surface(face, 0, 0)
    ctx.get_source().set_filter(cairo.FILTER_GOOD)
    ctx.paint()
    ctx.restore()

    white = tuple(int(round(c * AMBIENT)) for c in solids.WHITE)
    pointer = meshes["FlapPointer"]
    a = gear_flap.flap_angle(flap)
    ctx.save()
    ctx.translate(*geo.pivot)
    ctx.rotate(a)
    for i in range(len(pointer) - 2):      # the strip's triangles
        for k in (0, 1, 2):
            x, y = pointer[i + k, :2]
            (ctx.move_to if k == 0 else ctx.line_to)(x, y)
        ctx.close_path()
    ctx.restore()
    draw.set_colour(ctx, white)
    ctx.fill()

    def dot(d, colour):
        ctx.arc(d.x, d.y, d.r, 0, 2 * math.pi)
        draw.set_colour(ctx, colour)
        ctx.fill()

    up, down = geo.two_dots()
    dot(up if anti_skid else down, white)
    for d in geo.three_dots()[lights]:
        dot(d, white)
    knob_up, knob_down = geo.knob_dots()
    knob = knob_up._replace(y=knob_up.y + (knob_down.y - knob_up.y) * handle)
    dot(knob, tuple(int(round(c * AMBIENT)) for c in solids.LAMP_RED) if red else white)
    ctx.restore()


def gear_flap_check(path):
    entry = catalogue.BY_NAME["GearFlapPanel"]
    rgba = entry.paint(entry)
    darker = rgba.copy()
    darker[:, :, :3] = (darker[:, :, :3].astype(int) * 0xC0 + 127) // 255
    face = sheet._surface(darker)
    geo = gear_flap.Geometry()
    meshes = {n: flat_mesh(n) for n in ("GearFlapQuad", "GearDownQuad", "FlapPointer")}
    qx0, qx1, qy0, qy1 = _scale_of(meshes["GearFlapQuad"])
    sizes = [(int(math.ceil((qx1 - qx0) * z)), int(math.ceil((qy1 - qy0) * z))) for z in ZOOMS]
    column = sum(w for w, _ in sizes) + GAP * len(sizes)
    height = max(h for _, h in sizes) + CAPTION_H + GAP
    canvas = draw.Canvas(GAP + len(STATES) * column, GAP + height, (30, 30, 34))
    ctx = canvas.ctx
    for i, state in enumerate(STATES):
        ox = GAP + i * column
        for zoom, (w, h) in zip(ZOOMS, sizes):
            compose(ctx, ox, GAP, zoom, state, face, entry, geo, meshes)
            ox += w + GAP
        draw.set_font(ctx, 13, mono=True)
        draw.set_colour(ctx, (235, 235, 235))
        ctx.move_to(GAP + i * column, GAP + height - 14)
        ctx.show_text(state[0])
    canvas.surface.write_to_png(path)


def main(argv=None):
    parser = argparse.ArgumentParser(description="The gear and flap panel as the panel draws it.")
    parser.add_argument("out_dir")
    args = parser.parse_args(argv)
    os.makedirs(args.out_dir, exist_ok=True)
    path = os.path.join(args.out_dir, "GearFlapPanel_check.png")
    gear_flap_check(path)
    print(path)


if __name__ == "__main__":
    main()
