"""Tests of the HSI's pictures and the standby attitude indicator's: the HSI face's windows lie
where the counter drums come through it and its marks where the turning parts need them,
the flag atlas's pointer and marker art fits the meshes that sample it, the standby drum's
skin carries each pitch mark where the drum shows it at the instrument centre, and the
standby bezel's bank marks stand where the roll pointer points.

Run from this folder:  /usr/bin/python3 -B -m unittest -v test_hsi_art
"""
import math
import os
import re
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import numpy as np  # noqa: E402

import catalogue  # noqa: E402
from test_artgen import bright_runs, digit_ink  # noqa: E402

REPO = os.path.normpath(os.path.join(HERE, "..", ".."))


def cpp_float(path, name):
    """The value of `constexpr float name = ...f;` in a source file of the DLL."""
    with open(os.path.join(REPO, path)) as f:
        m = re.search(r"constexpr\s+float\s+%s\s*=\s*([-+0-9.eE]+)[fF]?\s*;" % name, f.read())
    if m is None:
        raise AssertionError("no constexpr float %s in %s" % (name, path))
    return float(np.float32(m.group(1)))


def paint(name):
    entry = catalogue.BY_NAME[name]
    return entry.paint(entry)


def sample_xy(picture, x, y):
    """Bilinear samples of a picture (2-D or with channels) at pixel coordinates (centres at
    .5), clamped at the edges."""
    x, y = np.asarray(x, float) - 0.5, np.asarray(y, float) - 0.5
    h, w = picture.shape[:2]
    x0 = np.clip(np.floor(x).astype(int), 0, w - 2)
    y0 = np.clip(np.floor(y).astype(int), 0, h - 2)
    fx, fy = np.clip(x - x0, 0, 1), np.clip(y - y0, 0, 1)
    p = picture.astype(float)
    if p.ndim == 3:
        fx, fy = fx[..., None], fy[..., None]
    return (p[y0, x0] * (1 - fx) * (1 - fy) + p[y0, x0 + 1] * fx * (1 - fy) +
            p[y0 + 1, x0] * (1 - fx) * fy + p[y0 + 1, x0 + 1] * fx * fy)


def at_units(picture, units, x, y):
    """Samples of a square picture shown `units` wide centred on the origin, at points in
    those units (y up)."""
    n = picture.shape[1]
    k = n / units
    return sample_xy(picture, n / 2.0 + np.asarray(x) * k, n / 2.0 - np.asarray(y) * k)


def on_circle(picture, units, radius, bearings):
    a = np.radians(np.asarray(bearings, float))
    return at_units(picture, units, radius * np.sin(a), radius * np.cos(a))


def runs_along(values, positions, threshold=128):
    """Value-weighted centres of the runs above threshold along a line of samples."""
    lit = np.r_[False, values > threshold, False]
    edges = np.flatnonzero(np.diff(lit.astype(int)))
    out = []
    for i, j in zip(edges[::2], edges[1::2]):
        w = values[i:j]
        out.append(float((positions[i:j] * w).sum() / w.sum()))
    return out


def angle_off(a, b):
    return (np.asarray(a) - b + 180.0) % 360.0 - 180.0


# --- the HSI -------------------------------------------------------------------------------
# Counter drums (DigitDrum: radius 30, 75/7 wide, three to a window, side by side) turn about
# an axis 90 above the centre, 29 behind the face; only the band where a drum is in front
# of the face comes through it.
HSI_UNITS = 300.0
DRUM_PITCH = 10.714285850524902
DRUM_RADIUS = 30.0
DRUM_AXIS_Y = 90.0
DRUM_AXIS_BEHIND_FACE = 29.0
CARD_PRINT = 0.975 * 105.0          # the compass card prints nothing further out
MARKER_REACH = math.hypot(11.7, 116.55)   # corners of HsiFlagQuad
POINTER_HEADS = {                   # BearingPointer1 / 2: tip, widest (y, half width), base
    1: ((0.0, 126.0, 0.125, 0.109), (4.5, 119.7, 0.2, 0.25), (-4.5, 119.7, 0.07, 0.25),
        (3.375, 105.0, 0.165, 0.45), (-3.375, 105.0, 0.09, 0.45)),
    2: ((0.0, 120.225, 0.375, 0.109), (5.85, 115.658, 0.5, 0.25), (-5.85, 115.658, 0.25, 0.25),
        (4.3875, 105.0, 0.445, 0.45), (-4.3875, 105.0, 0.304, 0.45)),
}
TAIL_UV = (0.34, 0.60, 0.44, 0.72)
MARKER_UV = (0.0, 0.382, 0.2812, 0.531)
POWER_FLAG = (117.0, 15.0, 147.0, 75.0)


def drum_band(x_offset):
    half = math.sqrt(DRUM_RADIUS ** 2 - DRUM_AXIS_BEHIND_FACE ** 2)
    return (x_offset, DRUM_AXIS_Y - half, x_offset + 3 * DRUM_PITCH, DRUM_AXIS_Y + half)


def strip_uv(verts, x, y):
    """(u, v) at a point (x, y) of a strip's first three triangles (a pointer head), by the
    barycentric weights of the triangle holding it; None outside."""
    for i in range(len(verts) - 2):
        (x0, y0, u0, v0), (x1, y1, u1, v1), (x2, y2, u2, v2) = verts[i:i + 3]
        d = (y1 - y2) * (x0 - x2) + (x2 - x1) * (y0 - y2)
        a = ((y1 - y2) * (x - x2) + (x2 - x1) * (y - y2)) / d
        b = ((y2 - y0) * (x - x2) + (x0 - x2) * (y - y2)) / d
        c = 1 - a - b
        if min(a, b, c) >= -1e-9:
            return a * u0 + b * u1 + c * u2, a * v0 + b * v1 + c * v2
    return None


class HsiFace(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.rgb = paint("HsiFace")[:, :, :3].astype(float)
        cls.grey = cls.rgb.max(axis=2)
        cls.flags = paint("WarningFlags")[:, :, :3].astype(float)

    def test_windows_are_black_where_the_drums_come_through_and_framed_round_that(self):
        offsets = (cpp_float("instruments/counter_drums.h", "HsiRangeWindowX"),
                   cpp_float("instruments/counter_drums.h", "HsiCourseWindowX"))
        self.assertAlmostEqual(offsets[0] + 3 * DRUM_PITCH, -offsets[1], places=3,
                               msg="the two windows mirror each other")
        for x_offset in offsets:
            x0, y0, x1, y1 = drum_band(x_offset)
            with self.subTest(window=x_offset):
                gx, gy = np.meshgrid(np.linspace(x0 + 0.2, x1 - 0.2, 50),
                                     np.linspace(y0 + 0.2, y1 - 0.2, 14))
                self.assertLess(at_units(self.grey, HSI_UNITS, gx, gy).max(), 25,
                                "black all over the band")
                # Outwards from each side: dark for at least 0.3 units, then a frame that
                # ends within 3.5 units.
                steps = np.arange(0.0, 5.0, 0.1)
                xs, ys = np.linspace(x0 + 1, x1 - 1, 9), np.linspace(y0 + 1, y1 - 1, 5)
                sides = ([(x, y1, 0, 1) for x in xs] + [(x, y0, 0, -1) for x in xs] +
                         [(x1, y, 1, 0) for y in ys] + [(x0, y, -1, 0) for y in ys])
                for px, py, dx, dy in sides:
                    line = at_units(self.grey, HSI_UNITS, px + dx * steps, py + dy * steps)
                    lit = np.nonzero(line > 90)[0]
                    self.assertTrue(len(lit), "a frame beside (%.1f, %.1f)" % (px, py))
                    self.assertGreaterEqual(steps[lit[0]], 0.3, "the frame clears the band")
                    self.assertLessEqual(steps[lit[-1]], 3.5, "the frame hugs the band")

    def test_lubber_line_and_index_marks_every_45_degrees(self):
        arc = np.arange(0.0, 360.0, 0.05)
        runs = bright_runs(on_circle(self.grey, HSI_UNITS, 121.5, arc), arc)
        centres = sorted(c for c, _ in runs)
        self.assertEqual(len(centres), 8, "the lubber line and seven index marks")
        for k, c in enumerate(centres):
            self.assertLess(abs(angle_off(c, 45.0 * k)), 0.3, "mark %d at %.2f" % (k, c))
        # Only the lubber line reaches in through the heading marker's band to the card.
        for r in np.arange(CARD_PRINT + 1.0, MARKER_REACH + 0.5, 1.0):
            runs = bright_runs(on_circle(self.grey, HSI_UNITS, r, arc), arc)
            with self.subTest(radius=r):
                self.assertEqual([round(c) % 360 for c, _ in runs], [0])

    def test_face_is_plain_black_where_the_card_and_the_marker_turn(self):
        # The heading marker's quad is opaque: where it is not white it shows its notch,
        # which must be the black it turns over, or the quad's outline would show.
        y, x = np.mgrid[0:512, 0:512]
        ux, uy = (x + 0.5 - 256) * HSI_UNITS / 512, (256 - y - 0.5) * HSI_UNITS / 512
        r = np.hypot(ux, uy)
        bearing = np.degrees(np.arctan2(ux, uy))
        band = (r > 24.0) & (r < MARKER_REACH + 1.0) & (np.abs(bearing) > 3.0)
        colours = np.unique(self.rgb[band].reshape(-1, 3), axis=0)
        self.assertEqual(len(colours), 1, "one colour between the aircraft and the marks")
        u0, v0, u1, v1 = MARKER_UV
        notch = sample_xy(self.flags, (u0 + u1) / 2 * 128, (v1 - 0.02) * 128)
        self.assertEqual(tuple(notch), tuple(colours[0]), "the marker's notch is the dial")

    def test_miniature_aircraft_at_the_centre_shows_under_the_white_arrow(self):
        rgb = self.rgb

        def patch(x0, x1, y0, y1):
            k = 512 / HSI_UNITS
            return rgb[int(256 - y1 * k):int(256 - y0 * k), int(256 + x0 * k):int(256 + x1 * k)]

        wings = patch(-16, 16, 0, 3).reshape(-1, 3)
        amber = (wings[:, 0] > 200) & (wings[:, 2] < 80)
        self.assertGreater(amber.mean(), 0.5, "amber wings across the centre")
        k = int(round(22 * 512 / HSI_UNITS))
        core = rgb[256 - k:256 + k, 256 - k:256 + k]
        self.assertTrue(np.allclose(core, core[:, ::-1], atol=8), "left and right alike")
        ink = core.max(axis=2) > 60
        self.assertTrue(ink[:ink.shape[0] // 2].any() and ink[ink.shape[0] // 2:].any(),
                        "nose above and tail below the centre")

    def test_nothing_printed_where_the_power_flag_shows(self):
        x0, y0, x1, y1 = POWER_FLAG
        gx, gy = np.meshgrid(np.linspace(x0, x1, 60), np.linspace(y0, y1, 120))
        self.assertLess(at_units(self.grey, HSI_UNITS, gx, gy).max(), 200, "no white marks")


class HsiAtlas(unittest.TestCase):
    """The HSI's parts of WarningFlags, as their meshes sample them."""

    @classmethod
    def setUpClass(cls):
        cls.rgb = paint("WarningFlags")[:, :, :3].astype(float)
        cls.grey = cls.rgb.max(axis=2)
        cls.dial = paint("HsiFace")[256, 256 + int(60 * 512 / 300), :3].astype(float)

    def head(self, n, x, y):
        """Grey of pointer n's head at (x, y) panel units of its mesh; None outside."""
        uv = strip_uv(POINTER_HEADS[n], x, y)
        return None if uv is None else float(sample_xy(self.grey, uv[0] * 128, uv[1] * 128))

    def edge_points(self, n, inset):
        """Points `inset` units inside the outline of pointer n's head."""
        tip, right, left, base_right, base_left = POINTER_HEADS[n]
        out = []
        for (xa, ya, _, _), (xb, yb, _, _) in ((tip, right), (right, base_right),
                                               (base_left, left), (left, tip)):
            length = math.hypot(xb - xa, yb - ya)
            nx, ny = (yb - ya) / length, -(xb - xa) / length     # inwards
            if nx * (0 - xa) + ny * (112 - ya) < 0:
                nx, ny = -nx, -ny
            for t in np.linspace(0.15, 0.85, 6):
                out.append((xa + (xb - xa) * t + nx * inset, ya + (yb - ya) * t + ny * inset))
        return out

    def numeral_ink(self, n, value_of_ink):
        """Ink of the numeral on pointer n's shaft (below the arrowhead, clear of the
        outline), in square panel units of full ink, above the shaft's own colour."""
        tip, right, left, base_right, base_left = POINTER_HEADS[n]
        ys = np.linspace(base_right[1] + 0.6, right[1] - 0.2, 80)
        values, cells = [], []
        for y in ys:
            half = base_right[0] + (right[0] - base_right[0]) * (y - 105.0) / (right[1] - 105.0)
            xs = np.linspace(-half + 2.0, half - 2.0, 40)
            values += [value_of_ink(self.head(n, x, y)) for x in xs]
            cells += [(ys[1] - ys[0]) * (xs[1] - xs[0])] * len(xs)
        values = np.array(values)
        return float((np.clip(values - np.median(values), 0, None) * cells).sum())

    def test_pointer_1_is_solid_white_and_pointer_2_hollow(self):
        for n, inside_white in ((1, True), (2, False)):
            with self.subTest(pointer=n):
                rim = [self.head(n, x, y) for x, y in self.edge_points(n, 0.5)]
                self.assertGreater(min(rim), 200, "white along the outline")
                core = [self.head(n, 0.0, y) for y in np.arange(105.5, 107.5, 0.25)]
                if inside_white:
                    self.assertGreater(min(core), 200)
                else:
                    self.assertLess(max(core), 40, "the dial's black inside the outline")
                    u, v = strip_uv(POINTER_HEADS[2], 0.0, 106.0)
                    got = sample_xy(self.rgb, u * 128, v * 128)
                    self.assertTrue(np.allclose(got, self.dial, atol=3), "as black as the dial")

    def test_pointers_are_numbered_1_and_2_on_their_shafts(self):
        # The ink of each numeral against its digit drawn large at the numeral's size: "2"
        # has 1.18 times the ink of "1", so a missing, doubled or swapped numeral shows.
        import draw
        from pictures import warning_flags as wf
        canvas = draw.Canvas(4, 4)
        draw.set_font(canvas.ctx, 100, bold=True)
        cap_100 = draw.cap_height(canvas.ctx)

        def expected(text, cap):
            return digit_ink(text) / 255.0 * (cap / cap_100) ** 2

        got1 = self.numeral_ink(1, lambda g: (255.0 - g) / 255.0)     # black on white
        got2 = self.numeral_ink(2, lambda g: g / 255.0)               # white on black
        want1 = expected("1", wf.POINTER1_NUMERAL["cap"])
        want2 = expected("2", wf.POINTER2_NUMERAL["cap"])
        self.assertAlmostEqual(got1 / want1, 1.0, delta=0.25)
        self.assertAlmostEqual(got2 / want2, 1.0, delta=0.25)
        self.assertAlmostEqual((got2 / got1) / (want2 / want1), 1.0, delta=0.15)

    def test_tails_are_white_bars(self):
        u0, v0, u1, v1 = TAIL_UV
        us, vs = np.meshgrid(np.linspace(u0 + 0.01, u1 - 0.01, 30), np.linspace(v0 + 0.01,
                                                                              v1 - 0.01, 40))
        g = sample_xy(self.grey, us * 128, vs * 128)
        # White all over, whichever pointer's tail it is: no numeral shows in a tail.
        self.assertGreater(g.min(), 200)

    def test_heading_marker_is_a_notched_block_the_same_either_way_round(self):
        u0, v0, u1, v1 = MARKER_UV
        us = np.linspace(u0 + 0.005, u1 - 0.005, 60)
        vs = np.linspace(v0 + 0.005, v1 - 0.005, 30)
        gu, gv = np.meshgrid(us, vs)
        g = sample_xy(self.grey, gu * 128, gv * 128)
        mirrored = sample_xy(self.grey, (u0 + u1 - gu) * 128, gv * 128)
        self.assertLess(np.abs(g - mirrored).max(), 40, "symmetric about the quad's middle")
        inner = vs < v0 + 0.45 * (v1 - v0)
        self.assertGreater(g[inner].min(), 200, "white along the card's rim (and pointer 1's "
                                                "shaft, which shares these rows)")
        outer = vs > v0 + 0.62 * (v1 - v0)
        outer_middle = g[outer][:, np.abs(us - (u0 + u1) / 2) < 0.02]
        self.assertLess(outer_middle.max(), 40, "a notch in the middle of the outer edge")
        self.assertGreater((g > 200).mean(), 0.7)


# --- the standby attitude indicator -----------------------------------------------------------
# StbyDrum: radius 52.5 about x, x -37.5 .. 37.5; edge rows k = 0 .. 18 at t = 160 - k x 160/9
# degrees (y = 52.5 sin t, z = 52.5 cos t), v = k / 18. The drawer turns it about x by
# SAI_AOAstatus1 x StbyPitchPerUnit; the A-10C sends pitch / 90 degrees (argument 63).

STBY_RADIUS = 52.5
STBY_HALF_WIDTH = 37.5
TAPE_W, TAPE_H = 127, 511


def drum_rows():
    t = np.float32(8 * math.pi / 9) - np.arange(19, dtype=np.float32) * np.float32(8 * math.pi / 81)
    return (np.float32(STBY_RADIUS) * np.sin(t)).astype(float), \
        (np.float32(STBY_RADIUS) * np.cos(t)).astype(float)


def centre_v(pitch_degrees, per_unit):
    """v of the skin under the instrument centre, through the faceted mesh, with the drum
    turned for the pitch."""
    a = float(np.float32(pitch_degrees / 90.0) * np.float32(per_unit))
    y, z = drum_rows()
    y2 = y * math.cos(a) - z * math.sin(a)
    z2 = y * math.sin(a) + z * math.cos(a)
    for k in range(18):
        if y2[k] >= 0.0 > y2[k + 1] and z2[k] + z2[k + 1] > 0:     # the far side, in view
            return (k + y2[k] / (y2[k] - y2[k + 1])) / 18.0
    raise AssertionError("no facet under the centre at pitch %g" % pitch_degrees)


class StandbyDrum(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.per_unit = cpp_float("instruments/attitude.cpp", "StbyPitchPerUnit")
        cls.rgb = paint("StbyPitchTape")[:, :, :3].astype(float)
        cls.grey = cls.rgb.max(axis=2)

    def column(self, x_units):
        """Grey down the skin at x units from the drum's middle, one sample per 0.05 px."""
        ys = np.arange(0.5, TAPE_H - 0.5, 0.05)
        xs = np.full(ys.shape, TAPE_W / 2.0 + x_units * TAPE_W / (2 * STBY_HALF_WIDTH))
        return ys, sample_xy(self.grey, xs, ys)

    def test_the_drum_fills_the_window_at_every_pitch_and_bank(self):
        # The drum as the drawer turns it (hsi_check, with the drawer's mesh): no point of the
        # bezel's window (radius 35.5) without it, up to straight up and down (an open drum
        # showed its opening past about 65 degrees).
        import hsi_check as check
        for pitch in range(-90, 91, 10):
            for bank in (0, 30, 90, 150, 180):  # (not on the diagonal, where this
                frame = check.Frame(40.0)          # rasteriser leaves one-pixel cracks)
                world = (check.rotation_x(pitch / 90.0 * self.per_unit) @
                         check.rotation_z(bank / 180.0 * -math.pi) @ check.translation(0, 0, 52.5))
                frame.draw("StbyDrum", "strip", 0, 42, world)
                y, x = np.meshgrid(frame.ys, frame.xs, indexing="ij")
                window = np.hypot(x, y) < 35.5
                with self.subTest(pitch=pitch, bank=bank):
                    self.assertEqual(int((~np.isfinite(frame.depth[window])).sum()), 0,
                                     "points of the window without the drum")

    def test_the_drum_shows_each_pitch_mark_at_the_centre_at_that_pitch(self):
        ys, g = self.column(0.0)
        sky, ground = np.median(g[ys < TAPE_H * 0.45]), np.median(g[ys > TAPE_H * 0.55])
        self.assertGreater(sky, 150, "light sky above")
        self.assertLess(ground, 50, "dark ground below")
        for pitch in (-85, -60, -45, -30, -15, -10, -5, 0, 5, 10, 25, 40, 70, 85):
            row = centre_v(pitch, self.per_unit) * TAPE_H
            with self.subTest(pitch=pitch):
                near = np.abs(ys - row) < 2.5
                if pitch > 0:
                    self.assertLess(g[near].min(), 60, "a black mark on the sky")
                else:
                    self.assertGreater(g[near].max(), 200, "a white mark")
                # Its middle, weighted by its contrast with the background, at the row.
                weight = np.abs(g[near] - (sky if pitch > 0 else ground))
                if pitch == 0:
                    weight = np.clip(g[near] - sky, 0, None)
                centre = (ys[near] * weight).sum() / weight.sum()
                self.assertLess(abs(centre - row), 0.6, "at row %.1f, not %.1f" % (row, centre))

    def test_marks_every_5_degrees_and_nowhere_else(self):
        ys, g = self.column(0.0)
        sky_part = ys < centre_v(0.0, self.per_unit) * TAPE_H - 3
        ground_part = ys > centre_v(0.0, self.per_unit) * TAPE_H + 3
        found = []
        for part, values in ((sky_part, 255.0 - g), (ground_part, g)):
            found += runs_along(np.where(part, values, 0.0), ys)
        expected = sorted(centre_v(p, self.per_unit) * TAPE_H for p in range(-85, 86, 5) if p)
        self.assertEqual(len(found), len(expected))
        for got, want in zip(sorted(found), expected):
            self.assertLess(abs(got - want), 0.7)

    def test_numerals_beside_the_long_marks_read_their_pitch(self):
        # Ink against the text drawn large, for the numerals right of the middle.
        x_px = TAPE_W / 2.0 + np.arange(12.0, 26.0, 0.25) * TAPE_W / 75.0
        ratios = []
        for pitch in list(range(10, 90, 10)) + list(range(-80, 0, 10)):
            row = centre_v(pitch, self.per_unit) * TAPE_H
            rows = np.arange(row - 7.0, row + 7.0, 0.25)
            gx, gy = np.meshgrid(x_px, rows)
            g = sample_xy(self.grey, gx, gy)
            ink = (255.0 - g) if pitch > 0 else g
            ink = np.clip(ink - np.median(ink), 0, None).sum() * 0.25 * 0.25
            ratios.append((pitch, ink / digit_ink("%d" % abs(pitch))))
        middle = float(np.median([q for _, q in ratios]))
        for pitch, q in ratios:
            with self.subTest(pitch=pitch):
                self.assertAlmostEqual(q / middle, 1.0, delta=0.1)


class StandbyBezelAndFlag(unittest.TestCase):
    UNITS = 150.0

    @classmethod
    def setUpClass(cls):
        cls.bezel = paint("StbyAdiBezel")
        cls.flag = paint("StbyOffFlag")
        cls.per_unit = cpp_float("instruments/attitude.cpp", "StbyBankPerUnit")

    def test_window_is_open_only_where_the_drum_lies_at_every_bank(self):
        a = self.bezel[:, :, 3].astype(float)
        n = a.shape[0]
        y, x = np.mgrid[0:n, 0:n]
        r = np.hypot(x + 0.5 - n / 2, y + 0.5 - n / 2) * self.UNITS / n
        self.assertTrue((a[r < 35.5] == 0).all(), "open over the drum")
        self.assertTrue((a[r > STBY_HALF_WIDTH] == 255).all(),
                        "closed beyond the drum's ends, which turn with the bank")

    def test_bank_marks_where_the_roll_pointer_points(self):
        grey = self.bezel[:, :, :3].max(axis=2).astype(float)
        point = 96.0 * 0.4875               # BankPointers triangle 2's point, scaled
        banks = (0, 10, -10, 20, -20, 30, -30, 60, -60, 90, -90)
        expected = []
        for bank in banks:
            turn = float(np.float32(bank / 180.0) * np.float32(self.per_unit))   # anticlockwise
            x, y = -math.sin(turn) * -point, math.cos(turn) * -point
            bearing = math.degrees(math.atan2(x, y)) % 360.0
            expected.append(bearing)
            with self.subTest(bank=bank):
                along = [at_units(grey, self.UNITS, x * k, y * k)
                         for k in np.linspace((point + 1.0) / point, (point + 4.5) / point, 8)]
                self.assertGreater(min(along), 180, "a mark just beyond the pointer's point")
        arc = np.arange(0.0, 360.0, 0.05)
        runs = bright_runs(on_circle(grey, self.UNITS, point + 2.5, arc), arc)
        self.assertEqual(len(runs), len(banks), "one mark for each bank angle, no others")
        for c, _ in runs:
            self.assertLess(np.abs(angle_off(expected, c)).min(), 0.4)

    def open_radius(self):
        """The largest radius (units) at which the bezel lets anything through."""
        a = self.bezel[:, :, 3]
        n = a.shape[0]
        y, x = np.mgrid[0:n, 0:n]
        r = np.hypot(x + 0.5 - n / 2, y + 0.5 - n / 2) * self.UNITS / n
        return float(r[a < 255].max())

    def test_off_flag_lies_in_the_window_at_its_left(self):
        # StbyOffFlagQuad: x -52.5 .. -16.5, y -36 .. 36 round the instrument centre; the
        # flag is drawn in front of the bezel, so it keeps to the window to seem behind it.
        rgba = self.flag.astype(float)
        h, w = rgba.shape[:2]
        y, x = np.mgrid[0:h, 0:w]
        ux = -52.5 + (x + 0.5) * 36.0 / w
        uy = 36.0 - (y + 0.5) * 72.0 / h
        a = rgba[:, :, 3]
        self.assertTrue((a[np.hypot(ux, uy) > self.open_radius() + 0.8] == 0).all(),
                        "nothing over the bezel")
        row = rgba[h // 2]
        red = (row[:, 0] > 170) & (row[:, 1] < 80) & (row[:, 3] == 255)
        self.assertGreater(red[(ux[h // 2] > -35) & (ux[h // 2] < -32)].mean(), 0.9,
                           "red across the window's left")
        letters = (rgba[:, :, :3].min(axis=2) > 200) & (a > 128)
        runs = runs_along(letters.any(axis=1) * 255.0, np.arange(h, dtype=float))
        self.assertEqual(len(runs), 3, "O F F, one above the other")


if __name__ == "__main__":
    unittest.main()
