"""Tests of the tactical display's bezel (MfdBezel): the screen is clear where the map is
drawn, the buttons' caps stand where the display takes clicks, and each lamp the display
lights behind the bezel shows through its button and nowhere else.

The geometry below is the display's own, at PixelScale 1, in gauge units (x right, y up,
origin at the centre); the picture fills a quad of +-269.55 units and is read back from the
.bmp bytes the DLL carries.

Run from this folder:  /usr/bin/python3 -B -m unittest -v test_mfd_bezel
"""
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import numpy as np  # noqa: E402

import bmp  # noqa: E402
import catalogue  # noqa: E402
import generate  # noqa: E402
from pictures import mfd_bezel  # noqa: E402

HALF = 269.55                     # the quad MfdBezelQuad
W = 539.1 / 1.1                   # slot width at PixelScale 1
SCREEN = 0.8 * W / 2              # the clipping square's half side
SLOT = W / 2
STEP = W * 0.5 * 1.33 * 0.25      # LampStep; the buttons' step is the same to a pixel
TOLERANCE = (SLOT - SCREEN) * 0.9 * 0.5
LAMP_EDGE = (0.8 * W + W) / 3.8
LAMP_HALF = 30.0                  # SymbolBuffer 47..50
COLUMN_X = {"left": -(SCREEN + SLOT) / 2 - 10, "right": (SCREEN + SLOT) / 2}
ROW_Y = {"top": (SCREEN + SLOT) / 2, "bottom": -(SCREEN + SLOT) / 2}

# What each button does, as its legend should say: edge -> legends of buttons 1..5 (columns
# top to bottom, rows left to right). Left: paths, relative lines, radar list (bit 3),
# compass rose (bit 2), nothing; right: speed threshold, knots; top: prediction time,
# seconds; bottom: range, nautical miles.
LEGENDS = {
    "left": ("PATH", "REL", "RDR", "ROSE", ""),
    "right": ("60 KT", "100", "200", "500", "800"),
    "top": ("3 S", "6", "10", "30", "60"),
    "bottom": ("2.5 NM", "5", "10", "20", "50"),
}

CAP_REACH = 15.0      # scan lines this far from a cap's centre run over its plain face
CAP_HALF_RANGE = (16.5, 20.5)   # ... and meet the dark gap round it this far out
GAP_GREY = 32
INK_GREY = 200
MIN_WINDOW = 40       # clear pixels in each lamp window, at least


def button_places():
    """(edge, number, button centre, lamp centre) of the twenty buttons."""
    out = []
    for edge in ("left", "right", "top", "bottom"):
        for n in range(1, 6):
            if edge in COLUMN_X:
                # Client y grows downward: centre (top + bottom) / 2 - 2 step - 5 + (n - 1) step.
                y = 2 * STEP - (n - 1) * STEP
                out.append((edge, n, (COLUMN_X[edge], y + 5),
                            (LAMP_EDGE if edge == "right" else -LAMP_EDGE, y)))
            else:
                x = -2 * STEP + (n - 1) * STEP
                out.append((edge, n, (x - 5, ROW_Y[edge]),
                            (x, LAMP_EDGE if edge == "top" else -LAMP_EDGE)))
    return out


def in_box(u, v, cx, cy, half):
    return (np.abs(u - cx) <= half) & (np.abs(v - cy) <= half)


class MfdBezel(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dib = bmp.Dib(generate.render(catalogue.BY_NAME["MfdBezel"]))
        cls.rgba = cls.dib.rgba
        h, w = cls.rgba.shape[:2]
        cls.unit = 2 * HALF / w                       # units a pixel
        py, px = np.mgrid[0:h, 0:w]
        cls.u = (px + 0.5) * cls.unit - HALF
        cls.v = HALF - (py + 0.5) * cls.unit
        cls.alpha = cls.rgba[:, :, 3].astype(int)
        cls.grey = cls.rgba[:, :, :3].max(axis=2).astype(int)

    def pixel(self, u, v):
        return int((HALF - v) / self.unit), int((u + HALF) / self.unit)

    def window_zone(self, lamp, centre):
        """Where a lamp window may be: over the lamp square and inside the click square."""
        return (in_box(self.u, self.v, lamp[0], lamp[1], LAMP_HALF) &
                in_box(self.u, self.v, centre[0], centre[1], TOLERANCE))

    def test_picture_is_512_square_with_alpha(self):
        self.assertEqual((self.dib.width, abs(self.dib.height), self.dib.bpp), (512, 512, 32))
        self.assertEqual((self.alpha.min(), self.alpha.max()), (0, 255))

    def test_screen_is_clear_with_a_dark_rim(self):
        half_px = self.unit / 2
        edge = np.maximum(np.abs(self.u), np.abs(self.v))
        self.assertTrue((self.alpha[edge < SCREEN - half_px] == 0).all(), "clear screen")
        rim = (edge > SCREEN + half_px) & (edge < SCREEN + 2.0)
        self.assertTrue((self.alpha[rim] == 255).all(), "opaque right outside it")
        self.assertLess(self.grey[rim].max(), 40, "a dark rim")

    def test_bezel_is_opaque_but_for_the_lamp_windows(self):
        # Between the screen and the slot's edge, and under every lamp square (which
        # reaches out past the slot's edge), the bezel hides what is behind it.
        edge = np.maximum(np.abs(self.u), np.abs(self.v))
        hides = (edge > SCREEN + self.unit / 2) & (edge <= SLOT)
        zones = np.zeros_like(hides)
        for _, _, centre, lamp in button_places():
            hides |= in_box(self.u, self.v, lamp[0], lamp[1], LAMP_HALF)
            zones |= self.window_zone(lamp, centre)
        hides &= edge > SCREEN + self.unit / 2
        seen = hides & (self.alpha < 255)
        self.assertFalse((seen & ~zones).any(),
                         "see-through at %s" % list(zip(*np.nonzero(seen & ~zones)))[:5])

    def test_each_lamp_shows_through_its_own_button(self):
        for edge, n, centre, lamp in button_places():
            with self.subTest(edge=edge, button=n):
                clear = self.window_zone(lamp, centre) & (self.alpha == 0)
                self.assertGreaterEqual(clear.sum(), MIN_WINDOW, "a window over the lamp")

    def test_caps_stand_where_the_clicks_count(self):
        for edge, n, (cx, cy), _ in button_places():
            with self.subTest(edge=edge, button=n):
                # Out from the cap's centre along a line over its plain face, both ways,
                # to the dark gap round it: the gap lies the same distance either side.
                for axis in (0, 1):
                    reach = []
                    for sign in (-1, 1):
                        d = 0.0
                        while d < 30:
                            d += self.unit / 4
                            u = cx + sign * d if axis == 0 else cx - CAP_REACH
                            v = cy - CAP_REACH if axis == 0 else cy + sign * d
                            if self.grey[self.pixel(u, v)] < GAP_GREY:
                                break
                        reach.append(d)
                    self.assertTrue(CAP_HALF_RANGE[0] <= min(reach) <= max(reach) <=
                                    CAP_HALF_RANGE[1], "a cap of the size, %s" % reach)
                    self.assertLess(abs(reach[1] - reach[0]) / 2, 1.0,
                                    "centred on the button, axis %d: %s" % (axis, reach))

    def test_legends_say_what_the_buttons_do(self):
        by_place = {(b.edge, b.number): b for b in mfd_bezel.buttons()}
        for edge, n, (cx, cy), lamp in button_places():
            with self.subTest(edge=edge, button=n):
                b = by_place[(edge, n)]
                self.assertEqual(" ".join(b.legend), LEGENDS[edge][n - 1])
                self.assertLess(np.hypot(b.centre[0] - cx, b.centre[1] - cy), 0.01)
                self.assertLess(np.hypot(b.lamp[0] - lamp[0], b.lamp[1] - lamp[1]), 0.01)
                cap = in_box(self.u, self.v, cx, cy, 18.0)
                ink = (self.grey > INK_GREY) & (self.alpha == 255)
                self.assertEqual(bool(ink[cap].any()), bool(b.legend), "white lettering on the cap")
                # Lettering stays on its cap: none on the plate round it.
                plate = in_box(self.u, self.v, cx, cy, 26.0) & ~in_box(self.u, self.v, cx, cy, 20.0)
                self.assertFalse(ink[plate].any())


if __name__ == "__main__":
    unittest.main()
