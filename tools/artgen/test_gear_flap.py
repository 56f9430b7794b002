"""Tests of the landing gear and flap panel's face (GearFlapPanel): what the panel draws
behind and in front of it lands where the face is made for it. The gear-down lamps show
through clear windows, the flap marks stand on the rays the pointer takes for their values,
and every switch and handle position falls inside its slot.

Positions are read from instruments/gear_flap_layout.h and the meshes (the face's quad, the
lamps' blocks, the pointer) from render/gauge_meshes.cpp, as the DLL compiles them. The
face is read back from the .bmp bytes the DLL carries.

Run from this folder:  /usr/bin/python3 -B -m unittest -v test_gear_flap
"""
import math
import os
import re
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import numpy as np  # noqa: E402

import bmp  # noqa: E402
import catalogue  # noqa: E402
import generate  # noqa: E402
from adi_check import flat_mesh  # noqa: E402
from pictures import gear_flap  # noqa: E402

REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
HEADER = os.path.join(REPO, "instruments", "gear_flap_layout.h")
DOT_RADIUS = 3.375         # DotDisc, times the dot's size (screen pixels: units at Scale 1)
FLAP_DEGREES = 20.0        # the pointer's value 1
INK = 150                  # grey above this is lettering or a mark
SLOT_DARK = 24             # ... at most this inside a slot
CLEAR, OPAQUE = 4, 255
WINDOW_EDGE = 1.6          # a window may hide this much of its lamp's edge
CORNER_PX = 12             # the plate's rounded corners may be clear


def header_layout(path=HEADER):
    """{name: value} of the `// GEAR_FLAP Name` lines."""
    with open(path) as f:
        text = f.read()
    rows = re.findall(r"constexpr\s+float\s+(\w+)\s*=\s*([-+0-9.eE]+)f?\s*;"
                      r"\s*//\s*GEAR_FLAP\s+(\w+)", text)
    return {name: float(np.float32(value)) for name, value, _ in rows}


def extent(mesh):
    return mesh[:, 0].min(), mesh[:, 0].max(), mesh[:, 1].min(), mesh[:, 1].max()


def grey(rgba):
    return rgba[:, :, :3].max(axis=2).astype(int)


class Face:
    """A rendered face and the gauge units of its pixels' centres."""

    def __init__(self, rgba, layout, quad):
        self.rgba, self.v = rgba, layout
        self.qx0, self.qx1, self.qy0, self.qy1 = quad
        self.h, self.w = rgba.shape[:2]
        py, px = np.mgrid[0:self.h, 0:self.w]
        self.x = self.qx0 + (px + 0.5) * (self.qx1 - self.qx0) / self.w
        self.y = self.qy1 - (py + 0.5) * (self.qy1 - self.qy0) / self.h
        self.alpha = rgba[:, :, 3].astype(int)
        self.grey = grey(rgba)

    def sample(self, x, y):
        """Bilinear grey at gauge units (x, y)."""
        fx = (x - self.qx0) * self.w / (self.qx1 - self.qx0) - 0.5
        fy = (self.qy1 - y) * self.h / (self.qy1 - self.qy0) - 0.5
        x0, y0 = int(math.floor(fx)), int(math.floor(fy))
        tx, ty = fx - x0, fy - y0
        g = self.grey
        top = g[y0, x0] * (1 - tx) + g[y0, x0 + 1] * tx
        bottom = g[y0 + 1, x0] * (1 - tx) + g[y0 + 1, x0 + 1] * tx
        return top * (1 - ty) + bottom * ty

    def polar(self):
        """Radius and angle (degrees counter-clockwise from 3 o'clock) of every pixel round
        the flap pointer's pivot."""
        dx, dy = self.x - self.v["FlapPivotX"], self.y - self.v["FlapPivotY"]
        return np.hypot(dx, dy), np.degrees(np.arctan2(dy, dx)), dx, dy


class GearFlapFace(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.entry = catalogue.BY_NAME["GearFlapPanel"]
        cls.dib = bmp.Dib(generate.render(cls.entry))
        cls.quad = extent(flat_mesh("GearFlapQuad"))
        cls.lamp = extent(flat_mesh("GearDownQuad"))
        cls.tip = float(flat_mesh("FlapPointer")[0, 0])
        cls.root = float(flat_mesh("FlapPointer")[-1, 0])
        cls.half_width = float(np.abs(flat_mesh("FlapPointer")[:, 1]).max())
        cls.face = Face(cls.dib.rgba, header_layout(), cls.quad)

    def faces(self):
        """The face as compiled, and drawn from a header whose lamp, pivot and switch have
        moved: the art must follow."""
        yield "as compiled", self.face
        with open(HEADER) as f:
            text = f.read()
        moves = {"GearLampNoseY": 6.0, "FlapPivotX": -6.0, "FlapPivotY": 4.0, "SwitchTwoX": -4.0}
        layout = header_layout()
        for name, by in moves.items():
            text, n = re.subn(r"(\b%s\s*=\s*)([-+0-9.eE]+)" % name,
                              lambda m, by=by: "%s%.6f" % (m.group(1), float(m.group(2)) + by),
                              text)
            self.assertEqual(n, 1, name)
            layout[name] = float(np.float32(layout[name] + by))
        folder = tempfile.mkdtemp(prefix="artgen-gear-flap-")
        try:
            path = os.path.join(folder, "gear_flap_layout.h")
            with open(path, "w") as f:
                f.write(text)
            rgba = gear_flap.paint(self.entry, layout_file=path)
        finally:
            shutil.rmtree(folder, ignore_errors=True)
        self.assertEqual(header_layout(path=HEADER), header_layout(), "header untouched")
        yield "moved", Face(rgba, layout, self.quad)

    def lamp_blocks(self, v):
        lx0, lx1, ly0, ly1 = self.lamp
        return [(name, v["GearLamp%sX" % name] + lx0, v["GearLamp%sY" % name] + ly0,
                 v["GearLamp%sX" % name] + lx1, v["GearLamp%sY" % name] + ly1)
                for name in ("Left", "Nose", "Right")]

    @staticmethod
    def outside(face, box):
        """Distance (gauge units) of every pixel centre outside the box, 0 inside."""
        _, x0, y0, x1, y1 = box
        dx = np.maximum(np.maximum(x0 - face.x, face.x - x1), 0)
        dy = np.maximum(np.maximum(y0 - face.y, face.y - y1), 0)
        return np.hypot(dx, dy)

    # --- the picture ---

    def test_picture_is_255_by_415_with_alpha(self):
        self.assertEqual((self.dib.width, abs(self.dib.height), self.dib.bpp), (255, 415, 32))
        self.assertEqual(self.dib.rgba.shape, (415, 255, 4))
        self.assertEqual(self.face.alpha.min(), 0)
        self.assertEqual(self.face.alpha.max(), 255)

    # --- the gear-down lamps ---

    def test_lamp_windows_are_clear_over_each_lamp_and_opaque_round_it(self):
        for label, face in self.faces():
            blocks = self.lamp_blocks(face.v)
            in_any = np.logical_or.reduce([self.outside(face, b) == 0 for b in blocks])
            for box in blocks:
                _, x0, y0, x1, y1 = box
                with self.subTest(face=label, lamp=box[0]):
                    e = WINDOW_EDGE
                    over = ((face.x > x0 + e) & (face.x < x1 - e) & (face.y > y0 + e) &
                            (face.y < y1 - e))
                    self.assertGreater(over.sum(), 1000)
                    self.assertLessEqual(face.alpha[over].max(), CLEAR, "the lamp shows")
                    d = self.outside(face, box)
                    ring = (d > 0) & (d < 4.0) & ~in_any
                    self.assertTrue((face.alpha[ring] == OPAQUE).all(), "a frame round it")

    def test_nothing_but_the_windows_is_see_through(self):
        face = self.face
        in_any = np.logical_or.reduce([self.outside(face, b) == 0
                                       for b in self.lamp_blocks(face.v)])
        py, px = np.mgrid[0:face.h, 0:face.w]
        corner = (((px < CORNER_PX) | (px >= face.w - CORNER_PX)) &
                  ((py < CORNER_PX) | (py >= face.h - CORNER_PX)))
        see_through = (face.alpha < OPAQUE) & ~in_any & ~corner
        self.assertFalse(see_through.any(), "clear at %s" % (np.argwhere(see_through)[:5],))

    # --- the flap scale ---

    def test_flap_marks_lie_on_the_pointer_rays(self):
        # (flap degrees, long mark): the pointer turns by -pi/2 x value, value 1 = 20 degrees.
        cases = ((0, True), (5, False), (10, True), (15, False), (20, True))
        for label, face in self.faces():
            px, py = face.v["FlapPivotX"], face.v["FlapPivotY"]

            def at(r, a, across=0.0):
                return face.sample(px + r * math.cos(a) - across * math.sin(a),
                                   py + r * math.sin(a) + across * math.cos(a))

            for degrees, long_mark in cases:
                a = -math.pi / 2 * (degrees / FLAP_DEGREES)
                with self.subTest(face=label, degrees=degrees):
                    on = [at(r, a) for r in np.arange(43.5, self.tip - 0.3, 0.25)]
                    self.assertGreater(min(on), INK, "a mark up to the pointer's tip")
                    for across in (-3.0, 3.0):
                        beside = [at(r, a, across) for r in np.arange(43.5, 46.0, 0.25)]
                        self.assertLess(max(beside), INK, "the mark is narrow, on the ray")
                    self.assertEqual(at(40.5, a) > INK, long_mark, "long marks for 0, 10, 20")
            for value in (0.125, 0.375, 0.625, 0.875):
                a = -math.pi / 2 * value
                with self.subTest(face=label, between=value):
                    between = [at(r, a) for r in np.arange(38.0, 45.5, 0.25)]
                    self.assertLess(max(between), INK, "no mark between the marks")

    def test_the_pointer_hides_nothing_and_each_numeral_stands_by_its_mark(self):
        tip, half = self.tip, self.half_width + 0.3
        for label, face in self.faces():
            r, deg, dx, dy = face.polar()
            swept = (((dx >= 0) & (dy <= 0) & (r <= tip + 0.5)) |
                     ((np.abs(dy) <= half) & (dx >= 0) & (dx <= tip + 0.5)) |
                     ((np.abs(dx) <= half) & (dy <= 0) & (dy >= -tip - 0.5)))
            marks = np.zeros_like(swept)
            for value in (0.0, 0.25, 0.5, 0.75, 1.0):
                a = -math.pi / 2 * value
                marks |= (r >= 38.0) & (np.abs(-dx * math.sin(a) + dy * math.cos(a)) < 1.8)
            under = swept & (r > self.root) & (r < tip - 1.2) & ~marks
            with self.subTest(face=label):
                self.assertGreater(under.sum(), 1500)
                self.assertLess(face.grey[under].max(), INK - 40, "only plate under the sweep")
            # (degrees, numeral): ink just outside the sweep by the mark's outer end.
            for degrees in (0, 10, 20):
                a = -math.pi / 2 * (degrees / FLAP_DEGREES)
                ex, ey = tip * math.cos(a), tip * math.sin(a)
                near = np.hypot(dx - ex, dy - ey) < 14.0
                with self.subTest(face=label, numeral=degrees):
                    self.assertGreater((near & ~swept & (face.grey > INK)).sum(), 25)

    # --- the switches and the gear handle ---

    def test_slots_hold_every_position_of_the_dots(self):
        for label, face in self.faces():
            v = face.v
            two = DOT_RADIUS * v["SwitchTwoDotSize"]
            three = DOT_RADIUS * v["SwitchThreeDotSize"]
            knob = DOT_RADIUS * v["GearKnobDotSize"]
            lights = [(x, v["Switch%sY" % pos], three) for pos in ("Up", "Middle", "Down")
                      for x in (v["SwitchThreeX1"], v["SwitchThreeX2"], v["SwitchThreeX3"])]
            # (what, dots): every disc the panel draws in that place.
            cases = (
                ("anti-skid set", [(v["SwitchTwoX"], v["SwitchUpY"], two)]),
                ("anti-skid off", [(v["SwitchTwoX"], v["SwitchDownY"], two)]),
                ("lights LAND, OFF, TAXI", lights),
                ("gear handle up to down", [(v["GearKnobX"], v["GearKnobUpY"] -
                                             t * v["GearKnobTravel"], knob)
                                            for t in np.linspace(0.0, 1.0, 9)]),
            )
            for what, dots in cases:
                with self.subTest(face=label, dots=what):
                    inside = np.logical_or.reduce([np.hypot(face.x - x, face.y - y) < r + 0.4
                                                   for x, y, r in dots])
                    self.assertGreater(inside.sum(), 50)
                    self.assertTrue((face.alpha[inside] == OPAQUE).all())
                    self.assertLessEqual(face.grey[inside].max(), SLOT_DARK,
                                         "plain slot under the dot")


class LayoutReading(unittest.TestCase):
    def test_gear_flap_lines_are_read_as_the_dll_compiles_them(self):
        with open(HEADER) as f:
            text = f.read()
        base = re.sub(r"^.*\bFlapPivotX\b.*$", "", text, flags=re.M)
        # (the FlapPivotX line, its value; None: the reader refuses the header)
        cases = (
            ("constexpr float FlapPivotX = -15.525001f;  // GEAR_FLAP FlapPivotX",
             float(np.float32(-15.525001))),
            ("  constexpr float FlapPivotX=1.5e1f; //GEAR_FLAP FlapPivotX", 15.0),
            ("constexpr float FlapPivotX = -15.5f;  // GEAR_FLAP FlapPivotY", None),
            ("// constexpr float FlapPivotX = -15.5f;  // GEAR_FLAP FlapPivotX", None),
        )
        folder = tempfile.mkdtemp(prefix="artgen-gear-layout-")
        try:
            path = os.path.join(folder, "gear_flap_layout.h")
            for line, expected in cases:
                with self.subTest(line=line):
                    with open(path, "w") as f:
                        f.write(base + "\n" + line + "\n")
                    if expected is None:
                        with self.assertRaises(SystemExit):
                            gear_flap.read_layout(path)
                    else:
                        got = gear_flap.read_layout(path)
                        self.assertEqual(got["FlapPivotX"], expected)
                        self.assertEqual(got["GearKnobTravel"], float(np.float32(75.899994)))
        finally:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
