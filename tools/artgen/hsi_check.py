#!/usr/bin/python3
"""Draws the HSI and the standby attitude indicator as the panel draws them, to check by eye
that their pictures fit the parts drawn over and behind them.

    /usr/bin/python3 -B tools/artgen/hsi_check.py OUTPUT_FOLDER

writes HSI_check.png and StbyHorizon_check.png: each instrument in a few states, at two
pixels a panel unit and, below, at one (its size on the panel at scale 1).

The pictures are drawn through a small model of the fixed-function pipeline the panel uses:
the meshes of render/gauge_meshes.cpp (copied below from their definitions), world matrices
in the D3DX convention (row vectors, scale x rotation x translation), back faces culled
(counter-clockwise on the screen; every other triangle of a strip reversed), the depth test
less-or-equal with depth written by every drawn triangle, alpha blending where the layer has
it on, bilinear sampling with wrapping texture coordinates, and the colour of an unlit layer
scaled by the ambient level (for the HSI, which sets none of its own, 0xC0, the level after
the device is made), of a lit one by the directional light of the graphics set-up. Layers
follow the instruments' tables, with the gauge at the origin, scale 1, gauge depth 0:

- HSI: face, power flag, heading marker, card, course flag, course arrow, TO and FROM
  triangles, deviation bar, dots, range drums, range flag, course drums, bearing pointers.
- Standby: drum (lit), circular mask, bezel, aircraft symbol, roll pointer, OFF flag.

Sampling is at four points a panel unit, averaged down to the pictures' two and one, which
stands in for the textures' mipmaps.
"""
import argparse
import math
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import catalogue  # noqa: E402
import draw  # noqa: E402  (pins the fonts before cairo draws any text)
import cairo  # noqa: E402
import sheet  # noqa: E402

WORK_UNIT = 4
CLEAR = (0x35, 0x35, 0x40)
GAP = 8
CAPTION_H = 22
LIGHT_TO = np.array([-1.0, 1.0, 1.0]) / math.sqrt(3.0)   # towards the light
LIGHT_AMBIENT = 0.1


# --- matrices (D3DX: row vectors, p' = p M) -------------------------------------------------

def translation(x, y, z):
    m = np.eye(4)
    m[3, :3] = (x, y, z)
    return m


def scaling(s):
    m = np.eye(4)
    m[0, 0] = m[1, 1] = m[2, 2] = s
    return m


def rotation_x(a):
    c, s = math.cos(a), math.sin(a)
    return np.array([[1, 0, 0, 0], [0, c, s, 0], [0, -s, c, 0], [0, 0, 0, 1]], float)


def rotation_z(a):
    c, s = math.cos(a), math.sin(a)
    return np.array([[c, s, 0, 0], [-s, c, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]], float)


# --- meshes: rows of x, y, z, nx, ny, nz, u, v ----------------------------------------------

def flat(points):
    return np.array([(x, y, z, 0, 0, -1, u, v) for x, y, z, u, v in points], float)


def quad(x0, x1, y0, y1, u0=0.0, u1=1.0, v0=0.0, v1=1.0, z=0.0):
    return flat([(x0, y1, z, u0, v0), (x1, y1, z, u1, v0), (x0, y0, z, u0, v1),
                 (x1, y0, z, u1, v1)])


def points(items):
    return flat([(p[0], p[1], 0.0, p[2] if len(p) > 2 else 0.0, p[3] if len(p) > 3 else 0.0)
                 for p in items])


MESHES = {
    "HsiFaceQuad": quad(-150, 150, -150, 150),
    "CompassCardQuad": quad(-105, 105, -105, 105),
    "CircleMaskQuad": quad(-105, 105, -105, 105),
    "DialQuad150": quad(0, 150, 0, 150),
    "AircraftSymbolQuad": quad(-75, 75, -22.5, 15),
    "HsiFlagQuad": quad(-11.7, 11.7, -116.55, -105, 0.0, 0.2812, 0.382, 0.531),
    "HsiRangeFlag": quad(-137.214, -107.214, 83.1, 98.1, 0.0, 0.42, 0.812, 1.0),
    "HsiOffFlag": quad(-39, -9, 15, 30, 0.593, 1.0, 0.812, 1.0),
    "StbyOffFlagQuad": quad(-52.5, -16.5, -36, 36, z=-2.0),
    "FlagPointerSetA": quad(117, 147, 15, 75, 0.719, 1.0, 0.0, 0.554),
    "DeviationBar": quad(-1.5, 1.5, -51.975, 51.975),
    "CourseArrow": np.vstack([points([(0, 94.5), (4.5, 75.6), (-4.5, 75.6), (1.5, 56.7),
                                      (-1.5, 56.7), (1.5, 51.975), (-1.5, 51.975)]),
                              quad(-1.5, 1.5, -94.5, -51.975)]),
    "ToFromArrows": points([(0, 47.0662), (5.85, 36.9338), (-5.85, 36.9338),
                            (0, -47.0662), (-5.85, -36.9338), (5.85, -36.9338)]),
    "BearingPointer1": np.vstack([points([(0, 126, 0.125, 0.109), (4.5, 119.7, 0.2, 0.25),
                                          (-4.5, 119.7, 0.07, 0.25), (3.375, 105, 0.165, 0.45),
                                          (-3.375, 105, 0.09, 0.45)]),
                                  quad(-3.375, 3.375, -115.5, -105.0, 0.34, 0.44, 0.60, 0.72)]),
    "BearingPointer2": np.vstack([points([(0, 120.225, 0.375, 0.109),
                                          (5.85, 115.658, 0.5, 0.25),
                                          (-5.85, 115.658, 0.25, 0.25),
                                          (4.3875, 105, 0.445, 0.45),
                                          (-4.3875, 105, 0.304, 0.45)]),
                                  quad(-4.3875, 4.3875, -112.613, -105.0, 0.34, 0.44, 0.60,
                                       0.72)]),
    "BankPointers": points([(0, 96, 0.16075, 0), (6.3, 75, 0.322, 0.45875),
                            (-6.3, 75, 0, 0.45875), (-6.3, -75, 0.18375, 0), (6.3, -75, 0.5, 0),
                            (0, -96, 0.34275, 0.45875), (0, -96, 0.16075, 0),
                            (6.3, -117, 0.322, 0.45875), (-6.3, -117, 0, 0.45875)]),
}


def _dot_disc():
    rows = [(0.0, 0.0, 0.0, 0.2, 0.2)]
    for k in range(17):
        a = k * math.pi / 8.0
        rows.append((3.375 * math.sin(a), 3.375 * math.cos(a), 0.0, 0.2 + 0.2 * math.sin(a),
                     0.2 + 0.2 * math.cos(a)))
    return flat(rows)


def _digit_drum():
    rows = []
    for k in range(64):
        a = 2 * math.pi - k * math.pi / 32.0
        s, c = math.sin(a), math.cos(a)
        rows.append((0.0, 30 * s, -30 * c, 0.0, s, -c, 0.0, k / 64.0))
        rows.append((10.714286, 30 * s, -30 * c, 0.0, s, -c, 1.0, k / 64.0))
    first, second = list(rows[0]), list(rows[1])
    first[7] = second[7] = 1.0
    return np.array(rows + [first, second], float)


def stby_drum():
    """StbyDrum: the tape from 160 down to -160 degrees, then closed round behind the viewer
    in the tape's end colours (ground to -180, sky on to 160), 22 rows."""
    rows = []

    def row(t, v):
        s, c = math.sin(t), math.cos(t)
        rows.append((-37.5, 52.5 * s, 52.5 * c, 0.0, s, c, 0.0, v))
        rows.append((37.5, 52.5 * s, 52.5 * c, 0.0, s, c, 1.0, v))
    for k in range(19):
        row(8 * math.pi / 9 - k * 8 * math.pi / 81, k / 18.0)
    row(-math.pi, 1.0 - 1.0 / 1024.0)
    row(-math.pi, 1.0 / 1024.0)
    row(-math.pi - math.pi / 9, 1.0 / 1024.0)
    return np.array(rows, float)


MESHES["DotDisc"] = _dot_disc()
MESHES["DigitDrum"] = _digit_drum()
MESHES["StbyDrum"] = stby_drum()


def triangles(primitive, first, count):
    """Vertex index triples of the draw call, in the winding the culling judges."""
    out = []
    for i in range(count):
        if primitive == "strip":
            a, b, c = first + i, first + i + 1, first + i + 2
            out.append((b, a, c) if i % 2 else (a, b, c))
        elif primitive == "list":
            out.append((first + 3 * i, first + 3 * i + 1, first + 3 * i + 2))
        else:                                       # fan
            out.append((first, first + i + 1, first + i + 2))
    return out


# --- the pipeline ---------------------------------------------------------------------------

def sample(texture, u, v):
    """Bilinear samples (RGBA, 0..1) of the texture at u, v, wrapping."""
    h, w = texture.shape[:2]
    x, y = u * w - 0.5, v * h - 0.5
    x0, y0 = np.floor(x).astype(int), np.floor(y).astype(int)
    fx, fy = (x - x0)[:, None], (y - y0)[:, None]
    t = texture

    def at(i, j):
        return t[j % h, i % w]

    return (at(x0, y0) * (1 - fx) * (1 - fy) + at(x0 + 1, y0) * fx * (1 - fy) +
            at(x0, y0 + 1) * (1 - fx) * fy + at(x0 + 1, y0 + 1) * fx * fy)


class Frame:
    """The back buffer round one instrument, sample rows top first, in panel units."""

    def __init__(self, half):
        self.half = half
        n = int(round(2 * half * WORK_UNIT))
        self.n = n
        c = (np.arange(n) + 0.5) / WORK_UNIT - half
        self.xs, self.ys = c, -c
        self.rgb = np.empty((n, n, 3))
        self.rgb[:] = np.array(CLEAR, float) / 255.0
        self.depth = np.full((n, n), np.inf)

    def draw(self, mesh, primitive, first, count, world, texture=None, blend=False,
             ambient=1.0, lit=False):
        """One draw call: texture an RGBA float array (None for the plain white one)."""
        verts = MESHES[mesh] if isinstance(mesh, str) else mesh
        pos = np.c_[verts[:, :3], np.ones(len(verts))] @ world
        if lit:
            normals = np.c_[verts[:, 3:6], np.zeros(len(verts))] @ world
            normals = normals[:, :3] / np.linalg.norm(normals[:, :3], axis=1, keepdims=True)
            shade = np.clip(ambient + LIGHT_AMBIENT + np.maximum(normals @ LIGHT_TO, 0), 0, 1)
        else:
            shade = np.full(len(verts), min(ambient, 1.0))
        for a, b, c in triangles(primitive, first, count):
            self._triangle(pos[[a, b, c]], verts[[a, b, c], 6:8], shade[[a, b, c]], texture,
                           blend)

    def _triangle(self, p, uv, shade, texture, blend):
        (x0, y0), (x1, y1), (x2, y2) = p[:, :2]
        area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0)
        if area >= 0:            # counter-clockwise on the screen (y up): culled
            return
        lo = lambda v: max(0, int(math.floor((v + self.half) * WORK_UNIT)))
        hi = lambda v: min(self.n, int(math.ceil((v + self.half) * WORK_UNIT)) + 1)
        cols = slice(lo(min(x0, x1, x2)), hi(max(x0, x1, x2)))
        rows = slice(lo(-max(y0, y1, y2)), hi(-min(y0, y1, y2)))
        if cols.start >= cols.stop or rows.start >= rows.stop:
            return
        gx, gy = np.meshgrid(self.xs[cols], self.ys[rows])
        w0 = ((x1 - gx) * (y2 - gy) - (x2 - gx) * (y1 - gy)) / area
        w1 = ((x2 - gx) * (y0 - gy) - (x0 - gx) * (y2 - gy)) / area
        w2 = 1.0 - w0 - w1
        inside = (w0 >= 0) & (w1 >= 0) & (w2 >= 0)
        if not inside.any():
            return
        w = np.stack([w0[inside], w1[inside], w2[inside]], axis=1)
        z = w @ p[:, 2]
        depth = self.depth[rows, cols]
        rgb = self.rgb[rows, cols]
        passed = z <= depth[inside] + 1e-6     # a tie goes to the later layer
        if not passed.any():
            return
        w, z = w[passed], z[passed]
        if texture is None:
            texel = np.ones((len(z), 4))
        else:
            u, v = w @ uv[:, 0], w @ uv[:, 1]
            texel = sample(texture, u, v)
        colour = texel[:, :3] * (w @ shade)[:, None]
        alpha = texel[:, 3:4] if blend else 1.0
        idx = np.argwhere(inside)[passed]
        old = rgb[idx[:, 0], idx[:, 1]]
        rgb[idx[:, 0], idx[:, 1]] = colour * alpha + old * (1 - alpha)
        depth[idx[:, 0], idx[:, 1]] = z

    def picture(self, unit):
        k = WORK_UNIT // unit
        n = self.n // k
        return self.rgb[:n * k, :n * k].reshape(n, k, n, k, 3).mean(axis=(1, 3))


def textures(*names):
    out = {}
    for name in names:
        entry = catalogue.BY_NAME[name]
        out[name] = entry.paint(entry).astype(float) / 255.0
    return out


# --- the HSI ----------------------------------------------------------------------------------

HSI_AMBIENT = 0xC0 / 255.0


def roll_digits(x):
    """Drum angles a[0] (units) .. a[4] of the odometer law."""
    digits = [math.fmod(x, 10.0)]
    power = 10.0
    for _ in range(4):
        carry = math.fmod(x, 1.0) if digits[-1] > 9.0 else 0.0
        digits.append(math.floor(math.fmod(x, power * 10.0) / power) + carry)
        power *= 10.0
    return [d * 0.62831855 + 0.31415927 for d in digits]


def course_degrees(card, course):
    d = math.fmod(card * 2 * math.pi - course * 2 * math.pi, 2 * math.pi)
    if d < 0:
        d += 2 * math.pi
    c = 360.0 - math.degrees(d)
    return 0.0 if c > 359.99 else c


def draw_hsi(state, tex):
    """state: the eight HSIdirections values (fractions of a turn; deviation; range; flags)."""
    card, brg1, brg2, course, marker, deviation, rng, flags = state
    frame = Frame(150.0)
    T = translation(0, 0, 4.0)
    amb = HSI_AMBIENT
    wf = tex["WarningFlags"]
    frame.draw("HsiFaceQuad", "strip", 0, 2, T, tex["HsiFace"], ambient=amb)
    if flags & 16:
        frame.draw("FlagPointerSetA", "strip", 0, 2, T, wf, ambient=amb)
    frame.draw("HsiFlagQuad", "strip", 0, 2, rotation_z(math.pi - 2 * math.pi * marker) @ T, wf,
               ambient=amb)
    frame.draw("CompassCardQuad", "strip", 0, 2, rotation_z(-2 * math.pi * card) @ T,
               tex["CompassCard"], blend=True, ambient=amb)
    R = rotation_z(-2 * math.pi * course) @ T
    if flags & 8:
        frame.draw("HsiOffFlag", "strip", 0, 2, R, wf, ambient=amb)
    frame.draw("CourseArrow", "strip", 0, 5, R, ambient=amb)
    frame.draw("CourseArrow", "strip", 7, 2, R, ambient=amb)
    if flags & 1:
        frame.draw("ToFromArrows", "list", 0, 1, R, ambient=amb)
    if flags & 2:
        frame.draw("ToFromArrows", "list", 3, 1, R, ambient=amb)
    frame.draw("DeviationBar", "strip", 0, 2, translation(deviation * 57.75, 0, 0) @ R,
               ambient=amb)
    for d in (28.875, 57.75, -28.875, -57.75):
        frame.draw("DotDisc", "fan", 0, 16, translation(d, 0, 0) @ R, ambient=amb)
    digits = tex["DrumDigits"]

    def drum(angle, index, xoff):
        world = rotation_x(angle) @ translation(index * 10.714285850524902 + xoff, 90.0, 33.0)
        frame.draw("DigitDrum", "strip", 0, 128, world, digits, ambient=amb)

    a = roll_digits(rng)
    for angle, index in ((a[2], 0), (a[1], 1), (a[0], 2)):
        drum(angle, index, -138.6)
    if flags & 4:
        frame.draw("HsiRangeFlag", "strip", 0, 2, translation(0, 0, -1.1), wf, ambient=amb)
    a = roll_digits(course_degrees(card, course))
    for angle, index in ((a[0], 2), (a[1], 1), (a[2], 0)):
        drum(angle, index, 106.45715)
    for name, value, depth in (("BearingPointer1", brg1, 3.6), ("BearingPointer2", brg2, 3.75)):
        world = rotation_z(-2 * math.pi * value) @ translation(0, 0, depth)
        frame.draw(name, "strip", 0, 3, world, wf, ambient=amb)
        frame.draw(name, "strip", 5, 2, world, wf, ambient=amb)
    return frame


HSI_STATES = (
    ("start: every flag", (0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, -1)),
    ("hdg 000 crs 045 rng 12.5 TO", (0.0, 0.125, 0.6, 0.125, 0.05, 0.5, 12.5, 1)),
    ("hdg 270 crs 300 rng 123 FROM", (0.25, 0.9, 0.3, 0.0833333, 0.97, -1.0, 123.0, 2)),
    ("hdg 147 crs 152 rng 86", (1 - 147 / 360.0, 0.45, 0.02, 5 / 360.0, 0.0, -0.2, 86.0, 1)),
)


# --- the standby attitude indicator -------------------------------------------------------

STBY_AMBIENT_LIT = 0x30 / 255.0


def draw_stby(pitch, bank, off, tex):
    """pitch, bank in degrees, as the A-10C's arguments carry them (pitch / 90, bank / 180)."""
    frame = Frame(75.0)
    p, b = pitch / 90.0, bank / 180.0
    bank_turn = rotation_z(b * -math.pi)
    frame.draw("StbyDrum", "strip", 0, 42,
               rotation_x(p * 2.7925267) @ bank_turn @ translation(0, 0, 52.5),
               tex["StbyPitchTape"], ambient=STBY_AMBIENT_LIT, lit=True)
    frame.draw("CircleMaskQuad", "strip", 0, 2, scaling(0.4725) @ translation(0, 0, 0.1),
               tex["CircleMask"], blend=True)
    frame.draw("DialQuad150", "strip", 0, 2, translation(-75, -75, 0), tex["StbyAdiBezel"],
               blend=True)
    small = scaling(0.4875)
    frame.draw("AircraftSymbolQuad", "strip", 0, 2, small @ translation(0, 0, -2),
               tex["AircraftSymbol"], blend=True)
    frame.draw("BankPointers", "list", 3, 1, small @ bank_turn @ translation(0, 0, -1),
               tex["AdiParts"], blend=True)
    if off:
        frame.draw("StbyOffFlagQuad", "strip", 0, 2, np.eye(4), tex["StbyOffFlag"], blend=True)
    return frame


STBY_STATES = ((0.0, 0.0, True), (0.0, 0.0, False), (10.0, 0.0, False), (-20.0, 30.0, False),
               (35.0, -60.0, False), (5.0, 90.0, False))


# --- output -----------------------------------------------------------------------------------

def write_sheet(shots, title, path):
    """shots: (caption, Frame). Each at 2 and 1 pixels a unit."""
    pics = [(caption, f.picture(2), f.picture(1)) for caption, f in shots]
    big, small = pics[0][1].shape[0], pics[0][2].shape[0]
    width = len(pics) * (big + GAP) + GAP
    height = GAP + big + CAPTION_H + small + CAPTION_H + GAP
    canvas = np.full((height, width, 4), 255, np.uint8)
    canvas[:, :, :3] = (28, 28, 30)
    for i, (_, large, little) in enumerate(pics):
        ox = GAP + i * (big + GAP)
        canvas[GAP:GAP + big, ox:ox + big, :3] = np.round(large * 255).astype(np.uint8)
        top = GAP + big + CAPTION_H
        canvas[top:top + small, ox:ox + small, :3] = np.round(little * 255).astype(np.uint8)
    surface = sheet._surface(canvas)
    ctx = cairo.Context(surface)
    ctx.set_font_options(draw.FONT_OPTIONS)
    draw.set_font(ctx, 13, mono=True)
    draw.set_colour(ctx, (235, 235, 235))
    for i, (caption, _, _) in enumerate(pics):
        ctx.move_to(GAP + i * (big + GAP), GAP + big + 16)
        ctx.show_text("%s  %s" % (title, caption))
    surface.write_to_png(path)
    return path


def main(argv=None):
    parser = argparse.ArgumentParser(description="The HSI and the standby attitude indicator.")
    parser.add_argument("out_dir")
    args = parser.parse_args(argv)
    os.makedirs(args.out_dir, exist_ok=True)
    tex = textures("HsiFace", "CompassCard", "WarningFlags", "DrumDigits", "StbyPitchTape",
                   "CircleMask", "StbyAdiBezel", "AircraftSymbol", "AdiParts", "StbyOffFlag")
    shots = [(caption, draw_hsi(state, tex)) for caption, state in HSI_STATES]
    print(write_sheet(shots, "HSI", os.path.join(args.out_dir, "HSI_check.png")))
    shots = [("P %+g B %+g%s" % (p, b, " OFF" if off else ""), draw_stby(p, b, off, tex))
             for p, b, off in STBY_STATES]
    print(write_sheet(shots, "SAI", os.path.join(args.out_dir, "StbyHorizon_check.png")))


if __name__ == "__main__":
    main()
