"""Tests of the flight and fuel instrument faces: the printed scales stand where the needle
laws of instruments/flight_laws.h put their values (through the A-10C's own argument tables),
the counter and tape windows lie where the drums and the tape come through the face, and the
airspeed tape carries its numerals at the u they stand for.

Run from this folder:  /usr/bin/python3 -B -m unittest -v test_flight_faces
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

import catalogue  # noqa: E402
from test_artgen import bright_runs, digit_ink  # noqa: E402

REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
FACES = ("FuelGaugeFace", "AirspeedFace", "AltimeterFace", "VviFace", "AccelFace", "AoaFace")
QUAD = {"AoaFace": 150.0}            # panel units the face is shown on; 200 for the others

# The A-10C's cockpit definition maps these readings to needle arguments, linearly in
# between (mainpanel_init.lua: AirspeedNeedle 48, Variometer 12, Accelerometer_main 15,
# AOA_Units 4, Altimeter_100_footPtr 51); the fuel needles take pounds.
KNOTS = ((0, 0.0), (50, 0.048), (100, 0.141), (150, 0.238), (200, 0.333), (250, 0.425),
         (300, 0.521), (350, 0.616), (400, 0.712), (450, 0.807), (500, 0.902), (550, 0.997))
FPM = ((-6000, -1.0), (-2000, -0.5), (-1000, -0.29), (1000, 0.29), (2000, 0.5), (6000, 1.0))


def reading_to_value(face, reading):
    if face == "AirspeedFace":
        return float(np.interp(reading, *zip(*KNOTS)))
    if face == "VviFace":
        return float(np.interp(reading, *zip(*FPM)))
    if face == "AccelFace":
        return (reading + 5.0) / 15.0
    if face == "AoaFace":
        return reading / 30.0
    if face == "AltimeterFace":
        return reading / 1000.0
    return float(reading)          # pounds


def flight_laws():
    """{face: (Start, Span)} of instruments/flight_laws.h."""
    with open(os.path.join(REPO, "instruments", "flight_laws.h")) as f:
        text = f.read()
    rows = re.findall(r"^\s*FLIGHT_LAW\(\s*\w+\s*,\s*(\w+)\s*,\s*([^,\s]+?)f?\s*,"
                      r"\s*([^,\s)]+?)f?\s*\)", text, re.M)
    return {face: (float(start), float(span)) for face, start, span in rows}


def law_bearing(law, value, side=1):
    """Degrees clockwise from 12 o'clock of the needle at value: angle = Start - value x
    Span, counter-clockwise. The fuel gauge's right needle (side -1) is the left one's mirror
    image."""
    start, span = law
    return side * math.degrees(value * span - start)


def sample(picture, quad, cx, cy, radius, degrees):
    """Bilinear samples of a 2-D picture at radius (panel units) and bearings (degrees,
    clockwise from the top) round (cx, cy) panel units from the centre, y up."""
    n = picture.shape[0]
    unit = n / quad
    a = np.radians(np.asarray(degrees, float))
    x = n / 2.0 + (cx + radius * np.sin(a)) * unit - 0.5
    y = n / 2.0 - (cy + radius * np.cos(a)) * unit - 0.5
    return sample_xy(picture, x, y)


def sample_xy(picture, x, y):
    x, y = np.asarray(x, float), np.asarray(y, float)
    x0, y0 = np.floor(x).astype(int), np.floor(y).astype(int)
    fx, fy = x - x0, y - y0
    p = picture.astype(float)
    return (p[y0, x0] * (1 - fx) * (1 - fy) + p[y0, x0 + 1] * fx * (1 - fy) +
            p[y0 + 1, x0] * (1 - fx) * fy + p[y0 + 1, x0 + 1] * fx * fy)


def at_units(picture, quad, x, y):
    """Samples at panel-unit points (y up)."""
    n = picture.shape[0]
    unit = n / quad
    return sample_xy(picture, n / 2.0 + np.asarray(x) * unit - 0.5,
                     n / 2.0 - np.asarray(y) * unit - 0.5)


def angle_off(a, b):
    return (a - b + 180.0) % 360.0 - 180.0


# Where the marks are: every mark of a face crosses the circle of the scan radius; the
# mark band (panel units) is what every mark covers.
MARK_SCAN = {"FuelGaugeFace": 86.0, "AirspeedFace": 80.0, "AltimeterFace": 85.0,
             "VviFace": 80.0, "AccelFace": 80.0, "AoaFace": 61.5}
MARK_BAND = {"FuelGaugeFace": (84.3, 88.0), "AirspeedFace": (77.3, 83.0),
             "AltimeterFace": (83.3, 87.0), "VviFace": (77.3, 83.0),
             "AccelFace": (77.3, 83.0), "AoaFace": (59.3, 63.5)}
ANGLE_TOLERANCE = 0.3      # degrees


def steps(low, high, step):
    return [low + k * step for k in range(int(round((high - low) / step)) + 1)]


# The printed scales, as readings: every mark, in the units the instrument shows.
SCALE_MARKS = {
    "FuelGaugeFace": steps(0, 6000, 250),                         # both halves
    "AirspeedFace": steps(0, 550, 10),
    "AltimeterFace": steps(0, 980, 20),
    "VviFace": sorted({s * v for v in steps(0, 2000, 100) + steps(2500, 6000, 500)
                       for s in (1, -1)}),
    "AccelFace": steps(-5.0, 10.0, 0.5),
    "AoaFace": steps(0, 30, 1),
}


class FlightFaces(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.laws = flight_laws()
        cls.rgba, cls.grey = {}, {}
        for name in FACES + ("AirspeedTape",):
            entry = catalogue.BY_NAME[name]
            rgba = entry.paint(entry)
            cls.rgba[name] = rgba
            cls.grey[name] = rgba[:, :, :3].max(axis=2)

    def bearings(self, face, reading):
        law = self.laws[face]
        value = reading_to_value(face, reading)
        if face == "FuelGaugeFace":
            return [law_bearing(law, value, 1), law_bearing(law, value, -1)]
        return [law_bearing(law, value)]

    # --- the law table ---

    def test_the_faces_read_the_law_table_as_the_dll_compiles_it(self):
        from pictures import flight_dials
        drawn = flight_dials.read_laws()
        self.assertEqual(sorted(drawn), sorted(self.laws))
        self.assertEqual(sorted(drawn), sorted(FACES))
        for face, (start, span) in self.laws.items():
            with self.subTest(face=face):
                self.assertAlmostEqual(drawn[face][0], start, places=6)
                self.assertAlmostEqual(drawn[face][1], span, places=6)
        # Floats are rounded to single precision, constants without the suffix are doubles.
        cases = (
            ("FLIGHT_LAW(ALaw, AFace, 0.1f, 2.5f)", (float(np.float32(0.1)), 2.5)),
            ("FLIGHT_LAW(ALaw, AFace, 3.9269908169872414, 5.8904862255)  // double",
             (3.9269908169872414, 5.8904862255)),
            ("  FLIGHT_LAW( ALaw ,AFace,  -4.712389F , 1e-3 )",
             (float(np.float32(-4.712389)), 1e-3)),
            ("// FLIGHT_LAW(ALaw, AFace, 1.0f, 2.0f)", None),
        )
        folder = tempfile.mkdtemp(prefix="artgen-flight-laws-")
        try:
            path = os.path.join(folder, "laws.h")
            for line, expected in cases:
                with self.subTest(line=line):
                    with open(path, "w") as f:
                        f.write("FLIGHT_LAW(OtherLaw, OtherFace, 1.0f, 1.0f)\n" + line + "\n")
                    got = flight_dials.read_laws(path)
                    self.assertEqual(got.get("AFace"), expected)
        finally:
            shutil.rmtree(folder, ignore_errors=True)

    # --- the printed scales ---

    def test_marks_stand_under_the_needle_at_known_readings(self):
        # (face, reading): the argument tables put these readings at these needle values.
        cases = (
            ("FuelGaugeFace", 0), ("FuelGaugeFace", 3000), ("FuelGaugeFace", 6000),
            ("AirspeedFace", 0), ("AirspeedFace", 50), ("AirspeedFace", 250),
            ("AirspeedFace", 380), ("AirspeedFace", 550),
            ("AltimeterFace", 0), ("AltimeterFace", 260), ("AltimeterFace", 940),
            ("VviFace", 0), ("VviFace", 1000), ("VviFace", 2000), ("VviFace", 4000),
            ("VviFace", 6000), ("VviFace", -1000), ("VviFace", -500), ("VviFace", -6000),
            ("AccelFace", -5), ("AccelFace", 1), ("AccelFace", 10),
            ("AoaFace", 0), ("AoaFace", 10), ("AoaFace", 20), ("AoaFace", 30),
        )
        for face, reading in cases:
            quad = QUAD.get(face, 200.0)
            grey = self.grey[face]
            lo, hi = MARK_BAND[face]
            for b in self.bearings(face, reading):
                with self.subTest(face=face, reading=reading, bearing=round(b, 2)):
                    along = [sample(grey, quad, 0, 0, r, [b])[0] for r in np.linspace(lo, hi, 12)]
                    self.assertGreater(min(along), 150, "a mark all along the needle's tip")
                    arc = np.arange(b - 1.2, b + 1.2001, 0.02)
                    values = sample(grey, quad, 0, 0, MARK_SCAN[face], arc)
                    lit = values > 128
                    w = np.where(lit, values, 0.0)
                    centre = float((arc * w).sum() / w.sum())
                    self.assertLess(abs(centre - b), ANGLE_TOLERANCE, "the mark's centre")

    def test_every_mark_stands_at_its_reading_and_none_elsewhere(self):
        step = 0.02
        arc = np.arange(0.0, 360.0, step)
        for face, readings in SCALE_MARKS.items():
            quad = QUAD.get(face, 200.0)
            values = sample(self.grey[face], quad, 0, 0, MARK_SCAN[face], arc)
            runs = bright_runs(values, arc)
            expected = sorted(b % 360.0 for r in readings for b in self.bearings(face, r))
            with self.subTest(face=face):
                self.assertEqual(len(runs), len(expected), "one mark per printed reading")
                got = np.array([c for c, _ in runs])
                worst = max(np.abs(angle_off(got, e)).min() for e in expected)
                self.assertLess(worst, ANGLE_TOLERANCE, "each reading's mark at its bearing")

    def test_nothing_is_printed_past_the_ends_of_the_scales(self):
        # (face, from, to): bearings of the gaps between the ends of each scale.
        cases = (("FuelGaugeFace", -9.0, 9.0), ("FuelGaugeFace", 172.0, 188.0),
                 ("AirspeedFace", 351.5, 358.5), ("VviFace", 84.0, 96.0),
                 ("AccelFace", 116.0, 131.0), ("AoaFace", -84.0, -6.0))
        for face, b0, b1 in cases:
            quad = QUAD.get(face, 200.0)
            lo, _ = MARK_BAND[face]
            arc = np.arange(b0, b1, 0.1)
            with self.subTest(face=face, gap=(b0, b1)):
                for r in np.linspace(lo - 0.5, quad / 2 * 0.9, 10):
                    self.assertLess(sample(self.grey[face], quad, 0, 0, r, arc).max(), 60)

    def test_numerals_stand_inside_their_marks_in_order(self):
        # The ink of a numeral against the same text drawn large tells which it is ("1" has
        # least ink, "8" and "0" most): uncondensed numerals of one height all give the same
        # ratio when each stands at its own mark.
        # (face, readings and texts, numeral band in panel units)
        cases = (
            ("FuelGaugeFace", [(v, "%d" % (v // 1000)) for v in range(0, 6001, 1000)],
             (62.0, 82.0)),
            ("AltimeterFace", [(v, "%d" % (v // 100)) for v in range(0, 1000, 100)],
             (60.0, 81.0)),
            ("AccelFace", [(v, "%d" % v) for v in range(0, 10)], (55.0, 75.0)),
            ("VviFace", [(v, t) for v, t in ((1000, "1"), (2000, "2"), (3000, "3"),
                                              (4000, "4"), (5000, "5"), (6000, "6"),
                                              (-2000, "2"), (-4000, "4"))], (55.0, 75.0)),
            ("AoaFace", [(0, "0"), (5, "5")], (42.0, 57.0)),
        )
        for face, numerals, (r0, r1) in cases:
            quad = QUAD.get(face, 200.0)
            grey = self.grey[face].astype(float)
            n = grey.shape[0]
            y, x = np.mgrid[0:n, 0:n]
            ux, uy = (x + 0.5 - n / 2) / (n / quad), (n / 2 - y - 0.5) / (n / quad)
            r = np.hypot(ux, uy)
            b = np.degrees(np.arctan2(ux, uy))
            band = (r > r0) & (r < r1)
            ratios = []
            for reading, text in numerals:
                for bearing in self.bearings(face, reading):
                    sector = band & (np.abs(angle_off(b, bearing)) < 9.0)
                    area = grey[sector]
                    ink = (area - np.median(grey[band])).clip(0).sum()
                    ratios.append((reading, bearing, ink / digit_ink(text)))
            middle = float(np.median([q for _, _, q in ratios]))
            for reading, bearing, q in ratios:
                with self.subTest(face=face, reading=reading, bearing=round(bearing, 1)):
                    self.assertAlmostEqual(q / middle, 1.0, delta=0.08)

    # --- windows ---

    def check_window(self, face, band, frame_from=0.3, frame_to=3.5, clear=4.5, index=0.0):
        """The band (x0, y0, x1, y1 panel units, y up) is black; a frame starts a little
        outside it on every side and ends within a few units; the face shows past it. The
        top side is not scanned within `index` of x = 0 (where an index mark may stand)."""
        quad = QUAD.get(face, 200.0)
        grey = self.grey[face]
        x0, y0, x1, y1 = band
        xs = np.linspace(x0 + 0.3, x1 - 0.3, 40)
        ys = np.linspace(y0 + 0.3, y1 - 0.3, 12)
        gx, gy = np.meshgrid(xs, ys)
        self.assertLess(at_units(grey, quad, gx, gy).max(), 30, "black where the band shows")
        # Outwards from each side, at points along it: (start points, outward direction).
        sides = (([(x, y1) for x in xs[2:-2] if abs(x) >= index], (0, 1)),
                 ([(x, y0) for x in xs[2:-2]], (0, -1)),
                 ([(x1, y) for y in ys[1:-1]], (1, 0)),
                 ([(x0, y) for y in ys[1:-1]], (-1, 0)))
        steps_out = np.arange(0.0, clear, 0.1)
        for points, (dx, dy) in sides:
            for px, py in points:
                line = at_units(grey, quad, px + dx * steps_out, py + dy * steps_out)
                lit = np.nonzero(line > 90)[0]
                with self.subTest(face=face, side=(dx, dy), at=(round(px, 1), round(py, 1))):
                    self.assertTrue(len(lit), "a frame round the window")
                    first, last = steps_out[lit[0]], steps_out[lit[-1]]
                    self.assertGreaterEqual(first, frame_from, "the frame clears the band")
                    self.assertLessEqual(last, frame_to, "the frame hugs the band")

    def test_counter_windows_frame_the_drum_bands(self):
        # A drum of radius r whose axis lies d behind the face comes through it over a band
        # of half height r sin(acos(d / r)) round its axis.
        def half(r, d):
            return r * math.sin(math.acos(d / r))
        fuel = half(30.0, 27.999)
        altitude = half(30.0, 30.0 * 0.94)
        pressure = half(21.0, 21.0 * 0.94)
        # Altimeter drums: 10.714286 x sx apart from the x offset, 1.3 times as wide.
        alt_x1 = 4 * 10.714286 * 1.4 - 55.0 + 10.714286 * 1.4 * 1.3
        press_x1 = 3 * 10.714286 * 0.85 + 10.5 + 10.714286 * 0.85 * 1.3
        cases = (
            ("FuelGaugeFace", (-26.785715, 36.0 - fuel, 26.785715, 36.0 + fuel)),
            ("AltimeterFace", (-55.0, -altitude, alt_x1, altitude)),
            ("AltimeterFace", (8.0, -25.0 - pressure, press_x1, -25.0 + pressure)),
        )
        for face, band in cases:
            with self.subTest(face=face, band=[round(v, 2) for v in band]):
                self.check_window(face, band)
        self.assertAlmostEqual(fuel, 10.77, places=2)
        self.assertAlmostEqual(alt_x1, 24.5, places=3)

    def test_tape_window_lies_where_the_ring_comes_through_with_an_index_over_its_middle(self):
        # The ring (radius 39.6, axis 30.336 behind the face) is in front of the face over
        # x within 39.6 sin(acos(30.336 / 39.6)) of the pivot, between y 29 and 48.
        half = 39.6 * math.sin(math.acos(30.336 / 39.6))
        self.assertAlmostEqual(half, 25.45, places=2)
        self.check_window("AirspeedFace", (-half, 29.0, half, 48.0), index=5.0)
        xs = np.arange(-10.0, 10.0, 0.05)
        row = at_units(self.grey["AirspeedFace"], 200.0, xs, np.full(xs.shape, 52.0))
        lit = row > 128
        self.assertTrue(lit.any())
        self.assertLess(abs(float((xs * np.where(lit, row, 0)).sum() / row[lit].sum())), 0.2,
                        "the index points at the middle of the window")

    def test_aoa_flag_has_its_slot_right_of_the_pivot(self):
        self.check_window("AoaFace", (15.0, -12.75, 26.25, 12.0))

    # --- the airspeed tape ---

    def test_tape_numerals_stand_at_the_u_they_read(self):
        grey = self.grey["AirspeedTape"].astype(float)
        h, w = grey.shape
        rows = grey[9:, :]
        cols = np.arange(w)
        ratios = {}
        # Turned by half its length, the tape shows the 0 of both ends whole at u = 0.5.
        rolled = np.roll(rows, w // 2, axis=1)
        for k in range(10):
            picture, centre = (rolled, w / 2.0) if k == 0 else (rows, w * k / 10.0)
            near = np.abs(cols + 0.5 - centre) < w / 20.0
            ink = picture[:, near].sum(axis=0)
            with self.subTest(tens=k):
                self.assertGreater(ink.sum(), 0)
                at = float(((cols[near] + 0.5) * ink).sum() / ink.sum())
                self.assertAlmostEqual(at, centre, delta=0.8, msg="numeral %d0 at u %.1f"
                                       % (k, k / 10.0))
                ratios[k] = ink.sum() / digit_ink("%d" % (k * 10))
        middle = float(np.median(list(ratios.values())))
        for k, q in ratios.items():
            with self.subTest(tens=k, ink=True):
                self.assertAlmostEqual(q / middle, 1.0, delta=0.08, msg="%d0 reads %d0" % (k, k))

    def test_tape_marks_every_two_knots_longer_every_ten(self):
        grey = self.grey["AirspeedTape"].astype(float)
        w = grey.shape[1]
        shift = 3                      # the mark at u = 0 straddles the seam: move it clear
        centres = np.arange(w) + 0.5
        for row, count in ((2, 50), (6, 10)):
            runs = bright_runs(np.roll(grey[row], shift), centres, threshold=100)
            with self.subTest(row=row):
                self.assertEqual(len(runs), count)
                for k, (centre, _) in enumerate(sorted(runs)):
                    self.assertAlmostEqual(centre - shift, w * k / count, delta=0.5,
                                           msg="mark %d of %d" % (k, count))

    # --- pictures ---

    def test_faces_paint_the_same_pixels_every_time(self):
        for name in FACES + ("AirspeedTape",):
            entry = catalogue.BY_NAME[name]
            with self.subTest(face=name):
                self.assertTrue((entry.paint(entry) == self.rgba[name]).all())


if __name__ == "__main__":
    unittest.main()
