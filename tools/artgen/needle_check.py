#!/usr/bin/python3
"""Draws the dial faces with their needles over them, to check by eye that the needles read
the printed scales.

    /usr/bin/python3 -B tools/artgen/needle_check.py OUTPUT_FOLDER

writes one <Face>_needles.png per dial face.

Engine and APU dials: the face three times, with the white needle at value 0, 0.5 and 1 (the
needle law of instruments/dial_laws.h, the needle's shape from render/gauge_meshes.cpp), and
on the faces with a sub-dial its pointer at 0, 0.5 and 0.9 of a turn (reading 0, 5 and 9).
Pictures at twice the face's size, pixels kept sharp.

Flight and fuel instruments (flight_check below): the face in a few states, each with its
needles at known readings (through the A-10C's argument tables and the laws of
instruments/flight_laws.h), its counter drums turned to their digits and its tape on its ring,
depth-tested as the panel draws them, so the windows can be seen to frame what shows
through (the limit needle drawn red for its barber pole, the accelerometer's two short
needles grey, the descent marker green). Each state is shown at two pixels a panel unit and,
below, at one (the size on the panel at scale 1), averaged down as the texture's mipmaps
would be.
"""
import argparse
import collections
import math
import os
import re
import sys

import numpy as np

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


# --- flight and fuel instruments --------------------------------------------------------

def mesh_lists(name, path=MESHES_FILE):
    """The (x, y) vertices of every Points(...) list of Fill<name>, one list each, in order
    (texture coordinates after x and y are left out)."""
    with open(path) as f:
        text = f.read()
    m = re.search(r"void Fill%s\(Vertices& out\)\s*\{(.*?)\n\}" % name, text, re.S)
    if m is None:
        raise SystemExit("needle_check: no Fill%s in %s" % (name, path))
    number = r"\s*([-+0-9.eE]+)[fF]?\s*"
    lists = []
    for body in re.findall(r"Points\(out,\s*\{(.*?)\}\);", m.group(1), re.S):
        lists.append([(float(x), float(y)) for x, y in
                      re.findall(r"\{" + number + "," + number + r"(?:,[^}]*)?\}", body)])
    return lists


# Layers, each drawn depth-tested (less-or-equal, a later layer wins a tie) as the panel
# draws them, in the instrument's order. Depths in panel units, smaller is nearer.
Strip = collections.namedtuple("Strip", "points angle depth colour triangles")
Drum = collections.namedtuple("Drum", "x0 width y radius axis_depth angle")
Tape = collections.namedtuple("Tape", "turn")
Flag = collections.namedtuple("Flag", "box uv depth")       # (x0, y0, x1, y1), (u0, v0, u1, v1)

RED = (214, 40, 40)
GREEN = (0, 200, 0)
WORK_UNIT = 4          # render pixels per panel unit, averaged down for the pictures


class Scene:
    """A picture of one instrument state, in panel units round the pivot (y up)."""

    def __init__(self, quad, face):
        self.quad = quad
        n = int(round(quad * WORK_UNIT))
        self.n = n
        c = (np.arange(n) + 0.5) / WORK_UNIT - quad / 2.0
        self.x = np.broadcast_to(c[None, :], (n, n))
        self.y = np.broadcast_to(-c[:, None], (n, n))
        self.rgb = self._sample(face, (self.x + quad / 2.0) / quad, (quad / 2.0 - self.y) / quad)
        self.depth = np.zeros((n, n))

    @staticmethod
    def _sample(picture, u, v):
        h, w = picture.shape[:2]
        i = np.clip((u * w).astype(int), 0, w - 1)
        j = np.clip((v * h).astype(int), 0, h - 1)
        return picture[j, i, :3].astype(float)

    def _put(self, rgb, coverage, depth):
        win = (coverage > 0) & (depth <= self.depth)
        c = np.where(win, coverage, 0.0)[:, :, None]
        self.rgb = self.rgb * (1 - c) + rgb * c
        self.depth = np.where(win & (coverage >= 0.5), depth, self.depth)

    def strip(self, layer):
        ctx_surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, self.n, self.n)
        ctx = cairo.Context(ctx_surface)
        ctx.set_antialias(cairo.ANTIALIAS_GRAY)
        c, s = math.cos(layer.angle), math.sin(layer.angle)
        half = self.quad / 2.0
        pts = [((half + x * c - y * s) * WORK_UNIT, (half - (x * s + y * c)) * WORK_UNIT)
               for x, y in layer.points]
        groups = ([pts[i:i + 3] for i in range(0, len(pts) - 2, 3)] if layer.triangles
                  else [pts[i:i + 3] for i in range(len(pts) - 2)])
        for tri in groups:
            ctx.move_to(*tri[0])
            ctx.line_to(*tri[1])
            ctx.line_to(*tri[2])
            ctx.close_path()
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.fill()
        ctx_surface.flush()
        stride = ctx_surface.get_stride()
        a = np.frombuffer(ctx_surface.get_data(), np.uint8).reshape(self.n, stride)
        coverage = a[:, 3::4][:, :self.n] / 255.0
        self._put(np.array(layer.colour, float), coverage, np.full(coverage.shape,
                                                                    float(layer.depth)))

    def drum(self, layer, digits):
        """A counter drum (DigitDrum with DrumDigits): its front band in front of the face."""
        dy = self.y - layer.y
        inside = ((self.x >= layer.x0) & (self.x < layer.x0 + layer.width) &
                  (np.abs(dy) < layer.radius))
        phi = np.arcsin(np.clip(dy / layer.radius, -1, 1))
        depth = np.where(inside, layer.axis_depth - layer.radius * np.cos(phi), np.inf)
        v = ((layer.angle - phi) / (2 * math.pi)) % 1.0
        u = (self.x - layer.x0) / layer.width
        self._put(self._sample(digits, u, v), inside.astype(float), depth)

    def tape(self, layer, tape):
        """The airspeed tape on its ten-sided ring, turned so that u = turn faces the viewer."""
        theta = 2 * math.pi * layer.turn
        rows = (self.y >= 29.0) & (self.y <= 48.0)
        v = (48.0 - self.y) / 19.0
        for k in range(10):
            a0, a1 = math.radians(36 * k) - theta, math.radians(36 * (k + 1)) - theta
            if math.cos((a0 + a1) / 2) <= 0:
                continue
            x0, x1 = 39.6 * math.sin(a0), 39.6 * math.sin(a1)
            z0, z1 = 30.336 - 39.6 * math.cos(a0), 30.336 - 39.6 * math.cos(a1)
            t = (self.x - x0) / (x1 - x0)
            inside = rows & (t >= 0) & (t < 1)
            depth = np.where(inside, z0 + t * (z1 - z0), np.inf)
            self._put(self._sample(tape, 0.1 * (k + t), v), inside.astype(float), depth)

    def flag(self, layer, atlas):
        x0, y0, x1, y1 = layer.box
        u0, v0, u1, v1 = layer.uv
        inside = (self.x >= x0) & (self.x < x1) & (self.y >= y0) & (self.y < y1)
        u = u0 + (self.x - x0) / (x1 - x0) * (u1 - u0)
        v = v0 + (y1 - self.y) / (y1 - y0) * (v1 - v0)
        self._put(self._sample(atlas, u, v), inside.astype(float),
                  np.full(inside.shape, float(layer.depth)))

    def picture(self, unit):
        """RGB rows at `unit` pixels a panel unit (WORK_UNIT divided by a whole number)."""
        k = WORK_UNIT // unit
        n = self.n // k
        return self.rgb[:n * k, :n * k].reshape(n, k, n, k, 3).mean(axis=(1, 3))


def roll_digits(x):
    """Digit positions (units first) of the odometer law the fuel total rolls by."""
    digits = [math.fmod(x, 10.0)]
    power = 10.0
    for _ in range(4):
        carry = math.fmod(x, 1.0) if digits[-1] > 9.0 else 0.0
        digits.append(math.floor(math.fmod(x, power * 10.0) / power) + carry)
        power *= 10.0
    return digits


def drum_angle(digit):
    return digit * 0.62831855 + 0.31415927


def _flight_states(name, laws, meshes):
    """(caption, layers) of each state the check shows for the face."""
    from pictures import flight_dials as fd, warning_flags
    law = laws.get(name)

    def angle(printed, side=1):
        start, span = law
        return side * (start - fd.needle_value(name, printed) * span)

    needle_set = meshes["NeedleSet"]
    long_needle, marker, short_needle = needle_set
    states = []
    if name == "FuelGaugeFace":
        for left, right in ((0, 0), (3000, 3000), (1000, 5500), (6000, 4249.5)):
            layers = [Strip(meshes["FuelNeedle"][0], angle(left), -4, NEEDLE, False),
                      Strip(meshes["FuelNeedle"][0], angle(right, -1), -4, NEEDLE, False)]
            d = roll_digits(float(np.float32(left + right)))
            shown = [d[4], d[3], d[2], d[1], 0.0]
            drums = [Drum(-26.785715 + i * fd.DRUM_WIDTH, fd.DRUM_WIDTH, 36.0, 30.0, 27.999,
                          drum_angle(digit)) for i, digit in enumerate(shown)]
            states.append(("L %g R %g lb" % (left, right), drums + layers))
    elif name == "AirspeedFace":
        barber = 0.876      # the limit needle at sea level: Mach 0.75 over 566 knots
        for knots in (0, 150, 255, 450):
            turn = (knots % 100) / 100.0
            layers = [Tape(turn),
                      Strip(meshes["BarberPoleNeedle"][0], -barber * law[1], -9.4, RED, False),
                      Strip(long_needle, angle(knots), -9.5, NEEDLE, False)]
            states.append(("%d kt" % knots, layers))
    elif name == "AltimeterFace":
        for feet in (0.0, 2500.0, 12750.0, 19960.0):
            # Drum positions as fractions of a turn, rolling like an odometer: the
            # hundreds turn on with the feet, the drums left of them only through 9 to 0.
            hundreds, thousands, ten_thousands = roll_digits(feet / 100.0)[:3]
            drum_values = {0: ten_thousands / 10.0, 1: thousands / 10.0, 2: hundreds / 10.0,
                           3: 0.0, 4: 0.0}
            layers = [Strip(meshes["AltimeterNeedle"][0], angle(feet % 1000.0), -1, NEEDLE,
                            False)]
            for k, (value, (i, xoff, yoff, sx, sy, sz)) in enumerate(zip((0.2, 0.9, 0.9, 0.2),
                                                                         fd.PRESSURE_DRUMS)):
                b = fd.tiled_drum_box(fd.PRESSURE_DRUMS, k)
                layers.append(Drum(b.x0, b.x1 - b.x0, yoff, 30.0 * sy, 28.2 * sz,
                                   value * 2 * math.pi + 0.31415927))
            for i in (1, 2, 3, 4, 0):
                _, xoff, yoff, sx, sy, sz = fd.ALTITUDE_DRUMS[i]
                b = fd.tiled_drum_box(fd.ALTITUDE_DRUMS, i)
                if i == 0 and not feet >= 10000.0:
                    layers.append(Flag((-41.984 * 1.3, -9.0, -31.0 * 1.3, 9.0),
                                       warning_flags.ALTIMETER_FLAG, -0.5))
                    continue
                layers.append(Drum(b.x0, b.x1 - b.x0, yoff, 30.0 * sy, 28.2 * sz,
                                   drum_values[i] * 2 * math.pi + 0.31415927))
            states.append(("%g ft, 29.92" % feet, layers))
    elif name == "VviFace":
        for rate, descent in ((0, None), (1000, 1000), (-2000, 2000), (6000, 6000)):
            layers = [Strip(long_needle, angle(rate), -9.5, NEEDLE, False)]
            caption = "%+d ft/min" % rate
            if descent is not None:
                a = math.log(abs(descent) / 1600.0 + 1.0) * 100.0 * math.pi / 180.0
                layers.append(Strip(marker, a, -9.5, GREEN, True))
                caption += ", marker %d" % descent
            states.append((caption, layers))
    elif name == "AccelFace":
        for main, low, high in ((1.0, -2.0, 5.0), (0.0, -5.0, 10.0), (7.5, 1.0, 3.0)):
            layers = [Strip(long_needle, angle(main), -9.5, NEEDLE, False),
                      Strip(short_needle, angle(low), -9.4, (190, 190, 190), False),
                      Strip(short_needle, angle(high), -9.4, (190, 190, 190), False)]
            states.append(("%g g (%g, %g)" % (main, low, high), layers))
    elif name == "AoaFace":
        pointer = meshes["FlagPointerSet"][0]
        for units, off in ((0, True), (10, False), (20, False), (30, False)):
            # The pointer points to 9 o'clock at rest; the law is in the 12 o'clock frame.
            layers = [Strip(pointer, angle(units) - math.pi / 2, -1, NEEDLE, False)]
            if off:
                layers.append(Flag(fd.AOA_FLAG, warning_flags.OFF_FLAG_TALL, -2))
            states.append(("%d units%s" % (units, ", OFF" if off else ""), layers))
    return states


def flight_check(out_dir):
    """Writes <Face>_needles.png for each flight and fuel instrument face; returns the
    paths."""
    from pictures import flight_dials
    laws = flight_dials.read_laws()
    meshes = {name: mesh_lists(name) for name in
              ("FuelNeedle", "NeedleSet", "AltimeterNeedle", "BarberPoleNeedle")}
    meshes["FlagPointerSet"] = mesh_lists("FlagPointerSet")
    pictures = {name: catalogue.BY_NAME[name].paint(catalogue.BY_NAME[name])
                for name in ("DrumDigits", "AirspeedTape", "WarningFlags")}
    paths = []
    for name in ("FuelGaugeFace", "AirspeedFace", "AltimeterFace", "VviFace", "AccelFace",
                 "AoaFace"):
        entry = catalogue.BY_NAME[name]
        quad = 150.0 if name == "AoaFace" else 200.0
        face = entry.paint(entry)
        states = _flight_states(name, laws, meshes)
        shots = []
        for caption, layers in states:
            scene = Scene(quad, face)
            for layer in layers:
                if isinstance(layer, Strip):
                    scene.strip(layer)
                elif isinstance(layer, Drum):
                    scene.drum(layer, pictures["DrumDigits"])
                elif isinstance(layer, Tape):
                    scene.tape(layer, pictures["AirspeedTape"])
                else:
                    scene.flag(layer, pictures["WarningFlags"])
            shots.append((caption, scene.picture(2), scene.picture(1)))
        big = shots[0][1].shape[0]
        small = shots[0][2].shape[0]
        width = len(shots) * (big + GAP) + GAP
        height = GAP + big + CAPTION_H + small + CAPTION_H + GAP
        canvas = np.full((height, width, 4), 255, np.uint8)
        canvas[:, :, :3] = (28, 28, 30)
        for i, (_, large, little) in enumerate(shots):
            ox = GAP + i * (big + GAP)
            canvas[GAP:GAP + big, ox:ox + big, :3] = np.round(large).astype(np.uint8)
            top = GAP + big + CAPTION_H
            canvas[top:top + small, ox:ox + small, :3] = np.round(little).astype(np.uint8)
        surface = sheet._surface(canvas)
        ctx = cairo.Context(surface)
        ctx.set_font_options(draw.FONT_OPTIONS)
        draw.set_font(ctx, 13, mono=True)
        draw.set_colour(ctx, (235, 235, 235))
        for i, (caption, _, _) in enumerate(shots):
            ctx.move_to(GAP + i * (big + GAP), GAP + big + 16)
            ctx.show_text("%s  %s" % (name, caption))
        path = os.path.join(out_dir, "%s_needles.png" % name)
        surface.write_to_png(path)
        paths.append(path)
    return paths


def main(argv=None):
    parser = argparse.ArgumentParser(description="Needles over the dial faces.")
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
    for path in flight_check(args.out_dir):
        print(path)


if __name__ == "__main__":
    main()
