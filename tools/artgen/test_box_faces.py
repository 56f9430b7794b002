"""Tests of the control box faces, the clock face and the radio knob: what the panel draws
over them (read-out glyphs, knobs, seven-segment digits, the seconds mark) lands where the
faces are made for it.

The geometry below is the panel's own: where it puts glyph cells, knobs and digits, and
how it turns the knobs. The pictures are read back from the .bmp bytes the DLL carries.

Run from this folder:  /usr/bin/python3 -B -m unittest -v test_box_faces
"""
import math
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import numpy as np  # noqa: E402

import bmp  # noqa: E402
import catalogue  # noqa: E402
import generate  # noqa: E402
from pictures import boxes  # noqa: E402

# --- the boxes, in box units (240 x 120, y up from the lower-left corner) ---

BOX_W, BOX_H = 240.0, 120.0
GLYPH_W, GLYPH_H = 24.0 * 30.0 / 43.199997, 30.0
# face, origin of the first glyph cell, cells, the blank cell (None: none)
READOUTS = (("VhfBoxFace", (67.2, 73.200005), 7, 3), ("UhfBoxFace", (67.2, 73.200005), 7, 3),
            ("TacanBoxFace", (52.8, 52.8), 3, None))


def radio_mode(m):
    return -90.0 - 45.0 * m


def radio_master(m):
    return -45.0 * m


def tacan_mode(m):
    return -80.0 - 30.0 * m


# face, knob index on the face, centre, angle (degrees counter-clockwise, 0 = stripe up)
# of each value, and the legend of each value as the panel state means it.
KNOBS = (
    ("VhfBoxFace", 0, (62.4, 30.0), radio_mode, ("OFF", "TR", "DF")),
    ("VhfBoxFace", 1, (196.8, 30.0), radio_master, ("EMER FM", "EMER AM", "MAN", "PRE")),
    ("UhfBoxFace", 0, (62.4, 30.0), radio_mode, ("MNL", "PRESET", "GRD")),   # MODE_ 0..2
    ("UhfBoxFace", 1, (196.8, 30.0), radio_master, ("OFF", "MAIN", "BOTH", "ADF")),  # SWT_
    ("TacanBoxFace", 0, (188.4, 54.0), tacan_mode, ("OFF", "REC", "T/R", "A/A REC", "A/A T/R")),
)
KNOB_RIM = 15.0          # the knob covers its 30 x 30 quad's inscribed circle at most
INK = 150                # grey above this is lettering or a mark
DARK_GLYPH_BACK = 16     # ... at most this under the glyph cells

# --- the clock, in units from its centre (150 x 150, y up) ---

CLOCK_UNITS = 150.0
TIME_ORIGIN, SECONDS_ORIGIN = (-26.065418, 0.0), (-10.958752, -18.333334)
SEG_CELL_W, SEG_CELL_H, SEG_PITCH, SEG_HALF_WIDTH = 9.1666667, 18.333334, 18.883333, 1.1458333
MARK_RADII = (32.25, 47.25)
LABEL_RADIUS, LABEL_OFFSET = 54.75, (5.475522, 4.1708336)


def grey(rgba):
    return rgba[:, :, :3].max(axis=2).astype(int)


def digit_boxes(origin, cells, scale):
    """Two rectangles (x0, y0, x1, y1) whose union holds every segment the panel can light
    in a string of cells: the cells grown by the segments' half width across and along,
    the corners left out (a segment narrows to a point at each end)."""
    x, y = origin
    grow = SEG_HALF_WIDTH * scale
    right = x + ((cells - 1) * SEG_PITCH + SEG_CELL_W) * scale
    top = y + SEG_CELL_H * scale
    return ((x - grow, y, right + grow, top), (x, y - grow, right, top + grow))


def inside_boxes(x, y, pair, grow=0.0):
    return np.logical_or.reduce([(x > x0 - grow) & (x < x1 + grow) & (y > y0 - grow) &
                                 (y < y1 + grow) for x0, y0, x1, y1 in pair])


def clock_digit_boxes():
    boxes_ = [digit_boxes(TIME_ORIGIN, 4, 0.8), digit_boxes(SECONDS_ORIGIN, 2, 0.8)]
    for k in range(12):
        a = (k + 1) * math.radians(30.0)
        origin = (LABEL_RADIUS * math.sin(a) - LABEL_OFFSET[0],
                  LABEL_RADIUS * math.cos(a) - LABEL_OFFSET[1])
        boxes_.append(digit_boxes(origin, 2, 0.35))
    return boxes_


def grow(mask):
    """The mask and its four-neighbours."""
    out = mask.copy()
    out[1:] |= mask[:-1]
    out[:-1] |= mask[1:]
    out[:, 1:] |= mask[:, :-1]
    out[:, :-1] |= mask[:, 1:]
    return out


def near_max(picture):
    """Greatest value of each pixel's 3 x 3 neighbourhood."""
    p = np.pad(picture, 1, mode="edge")
    h, w = picture.shape
    return np.max([p[dy:dy + h, dx:dx + w] for dy in range(3) for dx in range(3)], axis=0)


class Faces(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.rgba = {}
        for name in ("VhfBoxFace", "UhfBoxFace", "TacanBoxFace", "ClockFace", "RadioKnob"):
            entry = catalogue.BY_NAME[name]
            cls.rgba[name] = bmp.Dib(generate.render(entry)).rgba

    # --- the boxes ---

    def box_units(self, name):
        """x, y (box units) of every pixel centre of the face, and its grey."""
        g = grey(self.rgba[name])
        h, w = g.shape
        py, px = np.mgrid[0:h, 0:w]
        return (px + 0.5) * BOX_W / w, BOX_H - (py + 0.5) * BOX_H / h, g

    def polar(self, name, centre):
        """Radius and bearing (degrees clockwise from 12 o'clock) of every pixel round a
        point of the face, and the grey."""
        x, y, g = self.box_units(name)
        dx, dy = x - centre[0], y - centre[1]
        return np.hypot(dx, dy), np.degrees(np.arctan2(dx, dy)) % 360.0, g

    def sample_ray(self, name, centre, bearing, radii):
        """Grey (nearest pixel) along the ray from centre at bearing."""
        g = grey(self.rgba[name])
        h, w = g.shape
        a = math.radians(bearing)
        out = []
        for r in radii:
            x, y = centre[0] + r * math.sin(a), centre[1] + r * math.cos(a)
            if not (0 <= x < BOX_W and 0 < y <= BOX_H):
                break
            out.append(g[int((BOX_H - y) * h / BOX_H), int(x * w / BOX_W)])
        return np.array(out)

    def test_read_out_windows_are_black_behind_the_glyph_cells(self):
        for name, (ox, oy), cells, blank in READOUTS:
            x, y, g = self.box_units(name)
            left, right = ox, ox + cells * GLYPH_W
            bottom, top = oy, oy + GLYPH_H

            def inside(grow, x0=left, x1=right):
                return ((x > x0 - grow) & (x < x1 + grow) & (y > bottom - grow) &
                        (y < top + grow))

            with self.subTest(face=name):
                for i in range(cells):
                    if i == blank:
                        continue
                    cell = inside(1.0, ox + i * GLYPH_W, ox + (i + 1) * GLYPH_W)
                    self.assertLessEqual(g[cell].max(), DARK_GLYPH_BACK, "black round cell %d" % i)
                # A little margin, then a frame that stands out from the black.
                frame = inside(4.6) & ~inside(3.4)
                self.assertGreater(g[frame].min(), 30, "a frame close round the cells")
                self.assertGreater(np.median(g[frame]), 60)
                if blank is not None:
                    # The divider: a post down the middle of the blank cell, black between
                    # it and the cells on either side.
                    mid = ox + (blank + 0.5) * GLYPH_W
                    post = inside(0.0, mid - 0.8, mid + 0.8)
                    self.assertGreater(g[post].min(), 40, "a divider in the blank cell")
                    for side in (-1, 1):
                        gap = inside(0.0, mid + side * 0.32 * GLYPH_W - 1.0,
                                     mid + side * 0.32 * GLYPH_W + 1.0)
                        self.assertLessEqual(g[gap].max(), DARK_GLYPH_BACK,
                                             "black beside the divider")

    def test_every_knob_position_has_an_index_mark_on_its_ray(self):
        for name, _, centre, angle, legends in KNOBS:
            for value in range(len(legends)):
                b = -angle(value) % 360.0
                with self.subTest(face=name, centre=centre, value=value):
                    on = self.sample_ray(name, centre, b, np.arange(16.6, 18.8, 0.2))
                    self.assertGreater(on.min(), INK, "a mark at %.0f degrees" % b)
                    for off in (-9.0, 9.0):
                        beside = self.sample_ray(name, centre, b + off, np.arange(16.6, 18.8, 0.2))
                        self.assertLess(beside.max(), INK, "the mark is narrow")

    def test_each_legend_lies_on_the_ray_of_its_value(self):
        for name, index, centre, angle, legends in KNOBS:
            knob = boxes.BY_NAME[name].knobs[index]
            self.assertEqual([" ".join(lines) for lines in knob.legends], list(legends),
                             "legends in the order of the values")
            r, b, g = self.polar(name, centre)
            bearings = [-angle(v) % 360.0 for v in range(len(legends))]
            step = min(abs(bearings[1] - bearings[0]), 360 - abs(bearings[1] - bearings[0]))
            for value, bv in enumerate(bearings):
                with self.subTest(face=name, legend=legends[value]):
                    # Past the end of the index mark, the ink within half a step of the ray
                    # is the legend: its centre lies on the ray.
                    radii = np.arange(16.6, 40.0, 0.1)
                    along = self.sample_ray(name, centre, bv, radii)
                    mark_end = radii[np.argmax(along < INK)]
                    off = (b - bv + 180.0) % 360.0 - 180.0
                    wedge = (np.abs(off) < step / 2.0) & (r > mark_end + 0.4) & (r < 50.0)
                    ink = wedge & (g > INK)
                    self.assertGreater(ink.sum(), 40, "a legend beyond the mark")
                    weight = g[ink] / g[ink].sum()
                    along_ray = (r[ink] * np.cos(np.radians(off[ink])) * weight).sum()
                    across = (r[ink] * np.sin(np.radians(off[ink])) * weight).sum()
                    self.assertLess(abs(across), 1.2, "on the ray (%.2f units off)" % across)
                    self.assertLess(along_ray, mark_end + 16.0, "next to its mark")
            for value in range(len(legends) - 1):
                mid = (bearings[value] + bearings[value + 1]) / 2.0
                with self.subTest(face=name, between=legends[value:value + 2]):
                    gap = self.sample_ray(name, centre, mid, np.arange(KNOB_RIM, 40.0, 0.2))
                    self.assertLess(gap.max(), INK, "nothing printed between two positions")

    def test_lettering_keeps_clear_of_itself_the_edges_and_the_window(self):
        for face in boxes.FACES:
            blocks = boxes.layout(face)
            x0, y0, x1, y1 = boxes.window_rect(face.readout)
            bezel = boxes.BEZEL
            for i, p in enumerate(blocks):
                with self.subTest(face=face.name, block=p.lines):
                    self.assertGreaterEqual(p.x - p.hw, 3.0)
                    self.assertLessEqual(p.x + p.hw, BOX_W - 3.0)
                    self.assertGreaterEqual(p.y - p.hh, 3.0)
                    self.assertLessEqual(p.y + p.hh, BOX_H - 3.0)
                    self.assertTrue(p.x + p.hw < x0 - bezel or p.x - p.hw > x1 + bezel or
                                    p.y + p.hh < y0 - bezel or p.y - p.hh > y1 + bezel,
                                    "clear of the read-out window")
                    self.assertGreaterEqual(p.sx, 0.8, "condensed at most to 0.8")
                    for q in blocks[i + 1:]:
                        self.assertGreater(boxes.gap(p, q), 2.0, "apart from %s" % (q.lines,))
                    for knob in face.knobs:
                        # Nearest point of the block's box to the knob's centre.
                        dx = max(abs(p.x - knob.centre[0]) - p.hw, 0.0)
                        dy = max(abs(p.y - knob.centre[1]) - p.hh, 0.0)
                        self.assertGreater(math.hypot(dx, dy), 19.5, "clear of the knobs")

    # --- the clock ---

    def clock_units(self):
        g = grey(self.rgba["ClockFace"])
        h, w = g.shape
        py, px = np.mgrid[0:h, 0:w]
        return ((px + 0.5) * CLOCK_UNITS / w - CLOCK_UNITS / 2,
                CLOCK_UNITS / 2 - (py + 0.5) * CLOCK_UNITS / h, g)

    def test_clock_face_is_dark_under_every_segment(self):
        x, y, g = self.clock_units()
        for pair in clock_digit_boxes():
            with self.subTest(box=[round(v, 1) for v in pair[0]]):
                under = inside_boxes(x, y, pair)
                self.assertGreater(under.sum(), 20)
                self.assertLess(g[under].max(), 40)

    def test_time_and_seconds_sit_in_one_framed_window_inside_the_marks_sweep(self):
        x, y, g = self.clock_units()
        r = np.hypot(x, y)
        # Grow the black region from the middle of the time over pixels that are black.
        black = g <= 8
        region = np.zeros_like(black)
        h, w = g.shape
        region[h // 2 - 10, w // 2] = True
        while True:
            grown = grow(region) & black
            if (grown == region).all():
                break
            region = grown
        for pair in clock_digit_boxes()[:2]:
            under = inside_boxes(x, y, pair)
            self.assertTrue(region[under].all(), "time and seconds in the black window")
        self.assertLess(r[region].max(), MARK_RADII[0], "the window keeps inside the sweep")
        # Round the window, within a pixel of its edge, a frame.
        edge = grow(region) & ~region
        self.assertGreater(np.median(near_max(g)[edge]), 60, "a frame round the window")

    def test_seconds_mark_turns_on_a_dark_track(self):
        x, y, g = self.clock_units()
        r = np.hypot(x, y)
        swept = (r > MARK_RADII[0]) & (r < MARK_RADII[1])
        self.assertLess(np.median(g[swept]), 40, "dark where the white mark turns")
        self.assertLess(g[swept].max(), 130, "nothing bright under the mark")
        # A track: lighter than the face round it, the mark's whole length.
        inside = np.median(g[(r > MARK_RADII[0] + 0.5) & (r < MARK_RADII[1] - 0.5)])
        outer = (r > 48.6) & (r < 62.0)
        for pair in clock_digit_boxes()[2:]:
            outer &= ~inside_boxes(x, y, pair, grow=1.0)
        self.assertGreaterEqual(inside, np.median(g[outer]) + 6)

    # --- the knob ---

    def test_radio_knob_has_one_stripe_pointing_up_and_a_clear_outside(self):
        rgba = self.rgba["RadioKnob"]
        a = rgba[:, :, 3].astype(int)
        g = grey(rgba)
        h, w = a.shape
        py, px = np.mgrid[0:h, 0:w]
        dx, dy = px + 0.5 - w / 2.0, h / 2.0 - (py + 0.5)   # y up
        r = np.hypot(dx, dy) / (w / 2.0)                     # 1 at the quad's edge
        self.assertEqual(a[r > 0.995].max(), 0, "transparent outside the knob")
        self.assertEqual(a[r < 0.92].min(), 255, "opaque knob")
        self.assertGreater(((a > 0) & (a < 255)).sum(), 100, "a soft rim")
        bright = (g > 200) & (a == 255)
        self.assertTrue(bright[(np.abs(dx) < 2) & (dy > 0.2 * h / 2) & (dy < 0.9 * h / 2)].all(),
                        "a stripe from near the middle out to the rim, upwards")
        self.assertFalse(bright[(dy < 0.1 * h / 2) | (np.abs(dx) > 0.12 * w / 2)].any(),
                         "nothing else bright, so the knob reads one way")


if __name__ == "__main__":
    unittest.main()
