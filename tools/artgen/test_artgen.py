"""Tests of the art generator: the files it writes are the bitmaps the DLL expects.

Run from this folder:  /usr/bin/python3 -B -m unittest -v test_artgen
"""
import hashlib
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import numpy as np  # noqa: E402

import bmp  # noqa: E402
import catalogue  # noqa: E402
import generate  # noqa: E402

# What the panel needs: resource id, name, width, height, bits per pixel.
EXPECTED = (
    (110, "FanSpeedFace", 256, 256, 24), (103, "RadioKnob", 128, 128, 32),
    (105, "VhfBoxFace", 511, 255, 24), (102, "DigitStrip", 256, 32, 24),
    (101, "DigitStripPointed", 256, 32, 24), (104, "UhfBoxFace", 511, 255, 24),
    (106, "FuelGaugeFace", 256, 256, 24), (107, "PlainWhite", 48, 48, 4),
    (109, "DrumDigits", 64, 512, 24), (111, "CompassCard", 512, 512, 32),
    (112, "HsiFace", 512, 512, 24), (113, "WarningFlags", 128, 128, 24),
    (114, "FuelFlowFace", 256, 256, 24), (115, "ApuEgtFace", 256, 256, 24),
    (116, "ApuRpmFace", 256, 256, 24), (117, "EngineTempFace", 256, 256, 24),
    (118, "CoreRpmFace", 256, 256, 24), (119, "OilPressFace", 256, 256, 24),
    (121, "AirspeedTape", 256, 20, 24), (120, "AirspeedFace", 512, 512, 24),
    (122, "AltimeterFace", 512, 512, 24), (123, "VviFace", 512, 512, 24),
    (124, "AdiBallSkin", 256, 618, 24), (125, "AircraftSymbol", 256, 64, 32),
    (126, "AdiBezel", 512, 551, 32), (130, "AdiMask", 512, 551, 32),
    (127, "CircleMask", 512, 512, 32), (128, "AdiParts", 256, 256, 24),
    (129, "SteeringBars", 128, 161, 32), (131, "GearFlapPanel", 255, 415, 32),
    (132, "IndicatorLegends", 255, 337, 32), (134, "LampGreen", 16, 16, 24),
    (135, "LampYellow", 16, 16, 24), (136, "LampBlack", 16, 16, 24),
    (138, "TacanBoxFace", 511, 245, 24), (140, "LampRed", 16, 16, 24),
    (141, "AccelFace", 255, 255, 24), (142, "StbyAdiBezel", 255, 255, 32),
    (143, "StbyPitchTape", 127, 511, 24), (144, "StbyOffFlag", 63, 129, 32),
    (145, "AoaFace", 255, 255, 24), (146, "ClockFace", 255, 255, 24),
    (147, "CautionLegends", 394, 511, 32), (148, "MfdBezel", 512, 512, 32),
    (108, "PlainWhiteSpare", 48, 48, 4), (149, "LampCyan", 18, 19, 4),
)

BRIGHT = 64      # a channel above this counts as ink on the black digit pictures


def raw_pixel(data, x, y):
    """(b, g, r[, a]) of the pixel x, y (y from the top) read straight from the file bytes,
    assuming the rows are stored bottom row first."""
    offset, = struct.unpack_from("<I", data, 10)
    width, height, _, bpp = struct.unpack_from("<iiHH", data, 18)
    stride = (width * bpp + 31) // 32 * 4
    at = offset + (height - 1 - y) * stride + x * bpp // 8
    return tuple(data[at:at + bpp // 8])


def ink(rgb):
    return rgb.max(axis=2) > BRIGHT


# --- the engine and APU dials: laws and pivots as the DLL compiles them ---

REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
DIAL_FACES = ((110, "FanSpeedFace"), (114, "FuelFlowFace"), (115, "ApuEgtFace"),
              (116, "ApuRpmFace"), (117, "EngineTempFace"), (118, "CoreRpmFace"),
              (119, "OilPressFace"))
SUB_DIALS = ((117, "EngineTemp"), (118, "CoreRpm"))   # face id, <Name>SubDialX / Y
DIAL_UNIT = 256 / 150.0        # pixels per panel unit: the face is shown 150 units square
MARK_RADII = (59.6, 63.8)      # panel units: every scale mark spans this band
LONG_MARK_RADIUS = 67.8        # ... only the long marks reach out here
MARK_SCAN_RADIUS = 62.0
SUB_MARK_RADIUS = 12.3         # sub-dial: every mark crosses this circle
SUB_RING_BAND = (13.0, 14.2)   # ... the ring lies in this band
SUB_DARK_RADIUS = 9.5          # ... black inside this radius, round the pointer's pivot
SUB_NUMERAL_BAND = (14.7, 20.8)
SUB_CLEAR_RADII = (21.8, 22.5)  # ... the main face's printing keeps outside this
NEEDLE_CLEAR = (18.0, 37.0)    # panel units out from the pivot
ANGLE_TOLERANCE = 0.25         # degrees
# The numerals at the two ends of each printed scale (value 0 and value 1).
PRINTED_ENDS = {"FanSpeedFace": ("0", "100"), "FuelFlowFace": ("0", "5"),
                "ApuEgtFace": ("0", "10"), "ApuRpmFace": ("0", "100"),
                "EngineTempFace": ("1", "11"), "CoreRpmFace": ("0", "100"),
                "OilPressFace": ("0", "100")}
NUMERAL_BAND = (34.0, 57.0)    # panel units: the numerals lie between these radii


def dial_laws():
    """{face: (Start, Span)} of instruments/dial_laws.h, the DLL's needle laws."""
    with open(os.path.join(REPO, "instruments", "dial_laws.h")) as f:
        text = f.read()
    rows = re.findall(r"^\s*DIAL_LAW\(\s*\w+\s*,\s*(\w+)\s*,\s*([^,\s]+?)f?\s*,"
                      r"\s*([^,\s)]+?)f?\s*\)", text, re.M)
    return {face: (float(start), float(span)) for face, start, span in rows}


def sub_dial_pivots():
    """{name: (x, y)} of the sub-dial pointer pivots in instruments/dial_gauges.h."""
    with open(os.path.join(REPO, "instruments", "dial_gauges.h")) as f:
        text = f.read()
    rows = re.findall(r"(\w+)SubDialX = ([^,\s]+?)f, \1SubDialY = ([^;\s]+?)f;", text)
    return {name: (float(x), float(y)) for name, x, y in rows}


def needle_bearing(law, value):
    """Degrees clockwise from 12 o'clock of the needle at value: angle = Start - value x
    Span, counter-clockwise."""
    start, span = law
    return math.degrees(value * span - start)


def sample(picture, cx, cy, radius, degrees):
    """Bilinear samples of a 2-D picture at radius (panel units) and bearings (degrees,
    clockwise from the top) around (cx, cy) panel units from the centre, y up."""
    a = np.radians(np.asarray(degrees, float))
    x = 128 + (cx + radius * np.sin(a)) * DIAL_UNIT - 0.5
    y = 128 - (cy + radius * np.cos(a)) * DIAL_UNIT - 0.5
    x0, y0 = np.floor(x).astype(int), np.floor(y).astype(int)
    fx, fy = x - x0, y - y0
    p = picture.astype(float)
    return (p[y0, x0] * (1 - fx) * (1 - fy) + p[y0, x0 + 1] * fx * (1 - fy) +
            p[y0 + 1, x0] * (1 - fx) * fy + p[y0 + 1, x0 + 1] * fx * fy)


def digit_ink(digit):
    """Ink (sum of grey) of a digit drawn 100 pixels high in the numeral font."""
    import draw
    canvas = draw.Canvas(200, 200, (0, 0, 0))
    draw.set_font(canvas.ctx, 100, bold=True)
    draw.text_path(canvas.ctx, digit, 100, 100)
    draw.set_colour(canvas.ctx, (255, 255, 255))
    canvas.ctx.fill()
    return float(canvas.rgba()[:, :, :3].max(axis=2).sum())


def bright_runs(values, degrees, threshold=128):
    """Brightness-weighted centres and widths (degrees) of the runs above threshold along
    a full circle sampled at the evenly spaced bearings."""
    step = degrees[1] - degrees[0]
    lit = values > threshold
    if lit.all():
        return []
    shift = int(np.argmin(lit))          # start the walk on a dark sample
    lit, values = np.roll(lit, -shift), np.roll(values, -shift)
    runs, i = [], 0
    while i < len(lit):
        if not lit[i]:
            i += 1
            continue
        j = i
        while j < len(lit) and lit[j]:
            j += 1
        w = values[i:j]
        centre = degrees[0] + (shift + (np.arange(i, j) * w).sum() / w.sum()) * step
        runs.append((centre % 360.0, (j - i) * step))
        i = j
    return runs


class GeneratedArt(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.out = tempfile.mkdtemp(prefix="artgen-test-")
        generate.generate(cls.out)
        cls.data, cls.dib = {}, {}
        for entry in catalogue.ENTRIES:
            with open(os.path.join(cls.out, generate.file_name(entry)), "rb") as f:
                cls.data[entry.id] = f.read()
            cls.dib[entry.id] = bmp.Dib(cls.data[entry.id])

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.out, ignore_errors=True)

    def alpha(self, res_id):
        return self.dib[res_id].rgba[:, :, 3]

    # --- the catalogue and the file format ---

    def test_catalogue_matches_the_panel(self):
        got = [(e.id, e.name, e.width, e.height, e.bpp) for e in catalogue.ENTRIES]
        self.assertEqual(sorted(got), sorted(EXPECTED))

    def test_every_file_is_an_uncompressed_bottom_up_dib(self):
        for res_id, name, width, height, bpp in EXPECTED:
            with self.subTest(name=name):
                data = self.data[res_id]
                magic, file_size, _, _, offset = struct.unpack_from("<2sIHHI", data, 0)
                (header, w, h, planes, depth, compression, image_size, _, _, used,
                 _) = struct.unpack_from("<IiiHHIIiiII", data, 14)
                colours = 16 if bpp == 4 else 0
                stride = (width * bpp + 31) // 32 * 4
                self.assertEqual(magic, b"BM")
                self.assertEqual(header, 40)
                self.assertEqual((w, h, planes, depth, compression), (width, height, 1, bpp, 0))
                self.assertGreater(h, 0, "rows must be stored bottom-up")
                self.assertEqual(used, colours)
                self.assertEqual(offset, 14 + 40 + 4 * colours)
                self.assertEqual(image_size, stride * height)
                self.assertEqual(file_size, len(data))
                self.assertEqual(len(data), offset + stride * height)

    def test_rows_are_stored_bottom_row_first(self):
        # (id, x, y from the top, channel index, expected test on the raw byte)
        cases = (
            (129, 64, 154, 3, lambda a: a == 255),   # pitch steering bar near the bottom
            (129, 60, 5, 3, lambda a: a == 0),
            (128, 20, 110, 2, lambda r: r > 200),    # white bank pointer triangle at the top
            (128, 20, 250, 1, lambda g: g < 80),     # red corner flag at the bottom
            (109, 32, 3, 0, lambda b: b == 0),       # black margin above digit 0
        )
        for res_id, x, y, channel, check in cases:
            with self.subTest(id=res_id, x=x, y=y):
                self.assertTrue(check(raw_pixel(self.data[res_id], x, y)[channel]))

    def test_padding_bytes_of_rows_are_zero(self):
        for res_id, name, width, height, bpp in EXPECTED:
            used = (width * bpp + 7) // 8
            stride = (width * bpp + 31) // 32 * 4
            if stride == used:
                continue
            with self.subTest(name=name):
                offset, = struct.unpack_from("<I", self.data[res_id], 10)
                rows = np.frombuffer(self.data[res_id], np.uint8, stride * height, offset)
                self.assertFalse(rows.reshape(height, stride)[:, used:].any())

    def test_four_bit_pictures_have_a_16_colour_palette_and_one_colour(self):
        cases = ((107, (255, 255, 255)), (108, (255, 255, 255)), (149, (0, 255, 255)))
        for res_id, rgb in cases:
            with self.subTest(id=res_id):
                dib = self.dib[res_id]
                self.assertEqual(len(dib.palette), 16)
                self.assertEqual(len(set(dib.palette)), 16)
                self.assertTrue((dib.rgba[:, :, :3] == rgb).all())

    def test_lamps_are_solid_colours(self):
        # (id, test on the single colour)
        cases = (
            (134, lambda r, g, b: g > 200 and r < 100 and b < 100),
            (135, lambda r, g, b: r > 200 and g > 150 and b < 60),
            (136, lambda r, g, b: r == g == b == 0),
            (140, lambda r, g, b: r > 200 and g < 80 and b < 80),
        )
        for res_id, check in cases:
            with self.subTest(id=res_id):
                rgb = self.dib[res_id].rgba[:, :, :3].reshape(-1, 3)
                self.assertEqual(len(np.unique(rgb, axis=0)), 1)
                self.assertTrue(check(*rgb[0].tolist()))

    def test_opaque_pictures_are_fully_opaque_when_read(self):
        for res_id, name, _, _, bpp in EXPECTED:
            if bpp != 32:
                self.assertTrue((self.alpha(res_id) == 255).all(), name)

    # --- transparency of the 32-bit pictures ---

    def test_alpha_at_known_points(self):
        # (id, x, y, lowest alpha, highest alpha)
        cases = (
            (127, 256, 256, 0, 0), (127, 256, 30, 0, 0),          # CircleMask disc
            (127, 0, 0, 255, 255), (127, 511, 256, 255, 255), (127, 256, 2, 255, 255),
            (111, 0, 0, 0, 0), (111, 511, 511, 0, 0),             # CompassCard background
            (111, 256, 256, 0, 0),                                 # ... and its open centre
            (111, 256, 14, 255, 255), (111, 255, 20, 255, 255),   # the north tick
            (126, 256, 244, 0, 0), (126, 5, 5, 255, 255),          # AdiBezel window, frame
            (126, 256, 100, 0, 0), (126, 256, 540, 255, 255),
            (130, 256, 244, 0, 0), (130, 506, 545, 255, 255),      # AdiMask
            (142, 127, 127, 0, 0), (142, 3, 250, 255, 255),        # StbyAdiBezel
            (148, 256, 256, 0, 0), (148, 2, 256, 255, 255),        # MfdBezel screen, frame
            (103, 0, 0, 0, 0), (103, 127, 127, 0, 0), (103, 64, 64, 255, 255),   # RadioKnob
            (103, 64, 10, 255, 255),
            (125, 2, 2, 0, 0), (125, 128, 25, 255, 255),           # AircraftSymbol dot
            (129, 10, 10, 0, 0), (129, 64, 154, 255, 255),         # SteeringBars
            (129, 92, 75, 255, 255),
            (144, 31, 64, 255, 255),                               # StbyOffFlag
            (131, 127, 5, 255, 255), (131, 105, 169, 0, 0),        # GearFlapPanel plate, nose lamp
        )
        for res_id, x, y, lo, hi in cases:
            with self.subTest(id=res_id, x=x, y=y):
                a = int(self.alpha(res_id)[y, x])
                self.assertTrue(lo <= a <= hi, "alpha %d, expected %d..%d" % (a, lo, hi))

    def test_soft_edges_where_a_shape_meets_transparency(self):
        for res_id in (127, 111, 103, 126, 132, 147):
            with self.subTest(id=res_id):
                a = self.alpha(res_id)
                self.assertGreater(((a > 0) & (a < 255)).sum(), 50)

    def test_circle_mask_is_a_disc(self):
        a = self.alpha(127).astype(int)
        y, x = np.mgrid[0:512, 0:512]
        r = np.hypot(x + 0.5 - 256, y + 0.5 - 256)
        self.assertTrue((a[r < 235] == 0).all())
        self.assertTrue((a[r > 246] == 255).all())
        ring = a[(r > 236) & (r < 245)]
        self.assertTrue(ring.min() < ring.max())
        self.assertTrue((self.dib[127].rgba[:, :, :3] == 0).all(), "the mask is black")

    def test_compass_card_marks(self):
        a = self.alpha(111)
        rgb = self.dib[111].rgba[:, :, :3]
        self.assertTrue((rgb == 255).all(), "the card is white; alpha carries the shapes")

        def opaque_near(radius_share, bearing, reach=1.5):
            angle = math.radians(bearing)
            x = 256 + radius_share * 256 * math.sin(angle)
            y = 256 - radius_share * 256 * math.cos(angle)
            r = int(math.ceil(reach))
            patch = a[int(y) - r:int(y) + r + 1, int(x) - r:int(x) + r + 1]
            return patch.max() == 255

        for bearing in range(0, 360, 5):
            with self.subTest(tick=bearing):
                self.assertTrue(opaque_near(0.95, bearing), "a tick every 5 degrees")
                self.assertEqual(opaque_near(0.89, bearing), bearing % 10 == 0,
                                 "long ticks every 10 degrees only")
                self.assertFalse(opaque_near(0.95, bearing + 2.5, reach=1),
                                 "ticks stand apart")
        for bearing in range(0, 360, 15):
            with self.subTest(label=bearing):
                self.assertEqual(opaque_near(0.74, bearing, reach=8), bearing % 30 == 0,
                                 "labels every 30 degrees only")

    # --- legend sheets ---

    def check_legend_sheet(self, res_id, columns, rows, blank):
        dib = self.dib[res_id]
        a = self.alpha(res_id)
        w, h = dib.width, abs(dib.height)
        for k in range(columns * rows):
            col, row = k % columns, k // columns
            x0, x1 = w * col / columns, w * (col + 1) / columns
            y0, y1 = h * row / rows, h * (row + 1) / rows
            inner = a[int(y0) + 3:int(math.ceil(y1)) - 3, int(x0) + 3:int(math.ceil(x1)) - 3]
            with self.subTest(cell=k):
                self.assertEqual(int(a[int(y0) + 3, int(x0) + 3]), 255, "cell corner opaque")
                cut = (inner == 0).sum()
                if k in blank:
                    self.assertEqual(int(inner.min()), 255, "blank cell has no lettering")
                else:
                    self.assertGreater(cut / inner.size, 0.01, "lettering cut out (alpha 0)")
        # Borders, and a band along each of them, stay opaque: lettering keeps to its cell.
        for i in range(columns + 1):
            x = min(int(round(w * i / columns)), w - 1)
            band = a[:, max(0, x - 3):x + 3]
            self.assertEqual(int(band.min()), 255, "column border %d" % i)
        for i in range(rows + 1):
            y = min(int(round(h * i / rows)), h - 1)
            band = a[max(0, y - 3):y + 3, :]
            self.assertEqual(int(band.min()), 255, "row border %d" % i)

    def test_indicator_legends(self):
        self.check_legend_sheet(132, 2, 6, blank={11})

    def test_caution_legends(self):
        self.check_legend_sheet(147, 4, 12, blank={9, 27})

    def test_legend_texts_follow_the_panel_layout(self):
        from pictures import legends
        self.assertEqual(len(legends.CAUTION_CELLS), 48)
        self.assertEqual(legends.CAUTION_CELLS[0:4],
                         ("ENG START CYCLE", "L-HYD PRESS", "R-HYD PRESS", "GUN UNSAFE"))
        self.assertEqual(legends.CAUTION_CELLS[44:48], ("APU GEN", "L-GEN", "R-GEN", "INST INV"))
        self.assertEqual(legends.CAUTION_CELLS[35], "L-R TKS UNEQUAL")
        self.assertEqual(legends.INDICATOR_CELLS[1::2],
                         ("READY", "LATCHED", "DISCONNECT", "MARKER BEACON",
                          "CANOPY UNLOCKED", None))
        self.assertEqual(legends.INDICATOR_CELLS[10], "MASTER CAUTION")

    # --- digits ---

    def check_strip(self, res_id):
        rgb = self.dib[res_id].rgba[:, :, :3]
        bright = ink(rgb)
        cell = 25.6
        areas = []
        for k in range(10):
            lo, hi = cell * k + 0.2 * cell, cell * k + 0.8 * cell
            first, last = int(math.floor(cell * k)), int(math.ceil(cell * (k + 1)))
            cols = np.arange(first, min(last, 256))
            shown = (cols >= math.ceil(lo)) & (cols + 1 <= math.floor(hi))
            with self.subTest(id=res_id, digit=k):
                block = bright[:, cols]
                self.assertFalse(block[:, ~shown].any(),
                                 "ink outside u %.2f..%.2f" % (0.02 + 0.1 * k, 0.08 + 0.1 * k))
                self.assertTrue(block[:, shown].any(), "digit present")
                xs = cols[block.any(axis=0)]
                centre = (xs.min() + xs.max() + 1) / 2.0
                self.assertAlmostEqual(centre, cell * (k + 0.5), delta=1.0, msg="centred")
                areas.append(int(block.sum()))
        self.assertEqual((int(np.argmin(areas)), int(np.argmax(areas))), (7, 8),
                         "the 7 has the least ink and the 8 the most: the cells are in order")
        return bright

    def test_digit_strip_cells(self):
        self.check_strip(102)

    def test_pointed_digit_strip_cells_start_with_a_point(self):
        # The point stands in front of the digit: "124" then ".5" "0" "0" reads 124.500.
        bright = self.check_strip(101)
        plain = ink(self.dib[102].rgba[:, :, :3])
        for k in range(10):
            cols = slice(int(25.6 * k), int(25.6 * (k + 1)))
            xs = np.nonzero(bright[:, cols].any(axis=0))[0]
            left = bright[:, cols][:, xs.min():xs.min() + 2]
            with self.subTest(digit=k):
                self.assertFalse(left[:20].any(), "leftmost ink is a point near the baseline")
                self.assertTrue(left[20:].any())
        self.assertFalse((bright == plain).all())

    def test_drum_digits_one_per_tenth(self):
        bright = ink(self.dib[109].rgba[:, :, :3])
        cell = 512 / 10.0
        rows = np.arange(512)
        areas = []
        for k in range(10):
            inside = (rows >= cell * k + 2) & (rows < cell * (k + 1) - 2)
            own = (rows >= math.floor(cell * k)) & (rows < math.ceil(cell * (k + 1)))
            with self.subTest(digit=k):
                self.assertTrue(bright[inside].any(), "digit present")
                self.assertFalse(bright[own & ~inside].any(), "digit kept inside its tenth")
                areas.append(int(bright[inside].sum()))
        self.assertEqual((int(np.argmin(areas)), int(np.argmax(areas))), (7, 8),
                         "the 7 has the least ink and the 8 the most: the cells are in order")

    # --- atlases ---

    @staticmethod
    def classify(rgb):
        r, g, b = (int(c) for c in rgb)
        if r > 200 and g > 200 and b > 200:
            return "white"
        if r < 40 and g < 40 and b < 40:
            return "black"
        if r > 170 and g < 70 and b < 70:
            return "red"
        if r > 200 and 150 < g < 230 and b < 60:
            return "yellow"
        if g > 150 and r < 90 and b < 90:
            return "green"
        if abs(r - g) < 12 and abs(g - b) < 12 and 90 < r < 170:
            return "grey"
        return "other"

    def region_classes(self, res_id, u0, v0, u1, v1):
        rgba = self.dib[res_id].rgba
        h, w = rgba.shape[:2]
        x0, x1 = int(math.ceil(u0 * w)) + 1, int(math.floor(u1 * w)) - 1
        y0, y1 = int(math.ceil(v0 * h)) + 1, int(math.floor(v1 * h)) - 1
        pixels = rgba[y0:y1, x0:x1, :3].reshape(-1, 3)
        counts = {}
        for p in map(tuple, pixels):
            c = self.classify(p)
            counts[c] = counts.get(c, 0) + 1
        return {c: n / len(pixels) for c, n in counts.items()}

    def test_atlas_regions_hold_their_art(self):
        # (id, what, u0, v0, u1, v1, {colour: least share}, greatest share of other colours)
        cases = (
            (113, "pointer 1 head", 0.1, 0.15, 0.17, 0.25, {"white": 0.9}, 0.05),
            (113, "pointer 2 head (hollow)", 0.3, 0.15, 0.45, 0.25, {"white": 0.2, "black": 0.5},
             0.15),
            (113, "pointer 1 marking", 0.09, 0.25, 0.17, 0.37, {"white": 0.4, "black": 0.1}, 0.5),
            (113, "pointer 2 marking", 0.33, 0.25, 0.42, 0.37, {"white": 0.1, "black": 0.5}, 0.2),
            (113, "tail", 0.0, 0.0, 0.2812, 0.2, {"white": 0.9}, 0.05),
            (113, "barber pole", 0.633, 0.0, 0.711, 0.781, {"red": 0.3, "white": 0.3}, 0.25),
            (113, "tall OFF flag", 0.719, 0.0, 1.0, 0.554, {"red": 0.5, "white": 0.1}, 0.25),
            (113, "wide OFF flag", 0.593, 0.812, 1.0, 1.0, {"red": 0.5, "white": 0.1}, 0.25),
            (113, "altimeter flag", 0.719, 0.563, 1.0, 0.78, {"yellow": 0.3, "black": 0.3}, 0.25),
            (113, "HSI range flag", 0.0, 0.812, 0.42, 1.0, {"yellow": 0.3, "black": 0.3}, 0.25),
            (113, "attitude flags", 0.4453, 0.789, 0.585, 1.0, {"yellow": 0.3, "black": 0.3}, 0.3),
            (113, "heading marker", 0.0, 0.382, 0.2812, 0.531, {"white": 0.75, "black": 0.08},
             0.1),
            (128, "green block", 0.539, 0.726, 1.0, 1.0, {"green": 1.0}, 0.0),
            (128, "grey block", 0.539, 0.475, 1.0, 0.716, {"grey": 1.0}, 0.0),
            (128, "bank pointer 1", 0.13, 0.2, 0.19, 0.43, {"white": 1.0}, 0.0),
            (128, "bank pointer 2", 0.24, 0.03, 0.44, 0.08, {"white": 1.0}, 0.0),
            (128, "corner OFF flag", 0.0, 0.72, 0.5273, 1.0, {"red": 0.6, "white": 0.05}, 0.2),
        )
        for res_id, what, u0, v0, u1, v1, least, others in cases:
            with self.subTest(what=what):
                shares = self.region_classes(res_id, u0, v0, u1, v1)
                for c, share in least.items():
                    self.assertGreaterEqual(shares.get(c, 0.0), share - 1e-9, (c, shares))
                rest = sum(s for c, s in shares.items() if c not in least)
                self.assertLessEqual(rest, others + 1e-9, shares)

    def test_inclinometer_ball_fills_the_disc_the_mesh_samples(self):
        rgb = self.dib[128].rgba[:, :, :3].astype(int)
        y, x = np.mgrid[0:256, 0:256]
        r = np.hypot(x + 0.5 - 0.875 * 256, y + 0.5 - 0.12093 * 256) / (0.12093 * 256)
        ball = rgb[r < 0.95].max(axis=1)
        self.assertLess(ball.max(), 130, "a dark ball")
        self.assertLess(ball.mean(), 45)
        self.assertGreater(ball.std(), 5, "shaded, not flat")
        self.assertLess(ball.min(), 16)

    def test_bank_pointer_triangles_follow_the_mesh(self):
        rgb = self.dib[128].rgba[:, :, :3]
        # Just outside each triangle's long edges the background shows.
        for x, y in ((58, 40), (30, 5), (82, 110), (127, 40), (10, 60)):
            with self.subTest(x=x, y=y):
                self.assertNotEqual(self.classify(rgb[y, x]), "white")

    # --- engine and APU dials ---

    def dial_grey(self, res_id):
        return self.dib[res_id].rgba[:, :, :3].max(axis=2)

    def scale_fractions(self, res_id, law, radius):
        """Fractions of the scale (0 at the needle's start) of the marks crossing the circle
        of that radius, in order."""
        bearings = np.arange(0.0, 360.0, 0.05)
        runs = bright_runs(sample(self.dial_grey(res_id), 0, 0, radius, bearings), bearings)
        start, span = needle_bearing(law, 0), math.degrees(law[1])
        out = []
        for centre, _ in runs:
            d = (centre - start) % 360.0
            out.append(d - 360.0 if d > 358.0 else d)
        return sorted(d / span for d in out)

    def test_dial_laws_are_read_for_every_face(self):
        from pictures import engine_dials
        laws = dial_laws()
        drawn = engine_dials.read_laws()
        self.assertEqual(sorted(laws), sorted(name for _, name in DIAL_FACES))
        self.assertEqual(sorted(drawn), sorted(laws))
        for name, (start, span) in laws.items():
            with self.subTest(face=name):
                self.assertTrue(0 < span < 2 * math.pi, "a scale of less than one turn")
                self.assertAlmostEqual(drawn[name][0], start, places=6)
                self.assertAlmostEqual(drawn[name][1], span, places=6)
        pivots = sub_dial_pivots()
        self.assertEqual(sorted(pivots), sorted(p for _, p in SUB_DIALS))
        self.assertEqual(engine_dials.read_sub_dial_pivots().keys(), pivots.keys())

    def test_dial_scale_ends_where_the_needle_points_at_0_and_1(self):
        laws = dial_laws()
        radii = np.linspace(MARK_RADII[0], MARK_RADII[1], 15)
        beyond = np.linspace(MARK_RADII[0] - 0.5, LONG_MARK_RADIUS + 1.0, 25)
        for res_id, name in DIAL_FACES:
            law = laws[name]
            grey = self.dial_grey(res_id)
            span_deg = math.degrees(law[1])
            for value in (0.0, 0.5, 1.0):
                with self.subTest(face=name, value=value):
                    b = needle_bearing(law, value)
                    along = [sample(grey, 0, 0, r, [b])[0] for r in radii]
                    self.assertGreater(min(along), 150, "a mark under the needle's tip")
            for past in (2.5, 4.0, 8.0, 15.0):
                for value in (-past / span_deg, 1 + past / span_deg):
                    with self.subTest(face=name, past=past, value=round(value, 3)):
                        b = needle_bearing(law, value)
                        out = [sample(grey, 0, 0, r, [b])[0] for r in beyond]
                        self.assertLess(max(out), 60, "nothing printed past the scale's end")

    def test_dial_marks_run_evenly_from_the_start_to_the_end(self):
        laws = dial_laws()
        for res_id, name in DIAL_FACES:
            law = laws[name]
            span_deg = math.degrees(law[1])
            every = self.scale_fractions(res_id, law, MARK_SCAN_RADIUS)
            long = self.scale_fractions(res_id, law, LONG_MARK_RADIUS)
            with self.subTest(face=name):
                self.assertGreaterEqual(len(every), 21, "minor marks between the long ones")
                self.assertGreaterEqual(len(long), 6)
                self.assertLess(len(long), len(every))
                self.assertEqual((len(every) - 1) % (len(long) - 1), 0,
                                 "every long mark is one of the marks")
                for marks in (every, long):
                    n = len(marks) - 1
                    worst = max(abs(f - k / n) for k, f in enumerate(marks)) * span_deg
                    self.assertLess(worst, ANGLE_TOLERANCE,
                                    "marks %d apart, from value 0 to 1" % n)

    def test_dial_numerals_at_the_scale_ends_are_the_printed_range(self):
        # The ink of a numeral against the same text drawn large tells which it is: "0"
        # and "5", "1" and "11", "0" and "100" differ. Numerals of two or three digits may
        # be drawn condensed (down to 0.8), so the two ends agree to within 0.7 .. 1.1.
        laws = dial_laws()
        y, x = np.mgrid[0:256, 0:256]
        ux, uy = (x + 0.5 - 128) / DIAL_UNIT, (128 - y - 0.5) / DIAL_UNIT
        r = np.hypot(ux, uy)
        b = np.degrees(np.arctan2(ux, uy))
        band = (r > NUMERAL_BAND[0]) & (r < NUMERAL_BAND[1])
        for res_id, name in DIAL_FACES:
            law = laws[name]
            grey = self.dial_grey(res_id).astype(float)
            ratios = []
            for value, text in zip((0.0, 1.0), PRINTED_ENDS[name]):
                # From the end mark 12 degrees out into the gap and 13 degrees into the
                # scale, short of the next numeral.
                d = (b - needle_bearing(law, value) + 180.0) % 360.0 - 180.0
                inward = d if value == 0.0 else -d
                sector = band & (inward > -12.0) & (inward < 13.0)
                area = grey[sector]
                ratios.append((area - np.median(area)).clip(0).sum() / digit_ink(text))
            with self.subTest(face=name, ends=PRINTED_ENDS[name]):
                self.assertGreater(min(ratios), 0, "numerals at both ends")
                self.assertTrue(0.7 < ratios[1] / ratios[0] < 1.1,
                                "ink ratio end / start %.2f" % (ratios[1] / ratios[0]))

    def test_dial_faces_are_dark_where_the_needle_sweeps(self):
        laws = dial_laws()
        y, x = np.mgrid[0:256, 0:256]
        ux, uy = (x + 0.5 - 128) / DIAL_UNIT, (128 - y - 0.5) / DIAL_UNIT
        r = np.hypot(ux, uy)
        b = np.degrees(np.arctan2(ux, uy))
        for res_id, name in DIAL_FACES:
            rgb = self.dib[res_id].rgba[:, :, :3].astype(int)
            grey = rgb.max(axis=2)
            law = laws[name]
            frac = ((b - needle_bearing(law, 0)) % 360.0) / math.degrees(law[1])
            swept = (r > 15) & (r < 58) & (frac <= 1)
            with self.subTest(face=name):
                self.assertLess(np.median(grey[r < 70]), 25, "a near-black face")
                self.assertLess((grey[swept] > 128).mean(), 0.15, "mostly dark under the needle")
                self.assertGreater((grey[(r > 59) & (r < 70)] > 200).mean(), 0.05, "white marks")
                self.assertLessEqual(int((rgb.max(axis=2) - rgb.min(axis=2)).max()), 8,
                                     "white and greys only")
                self.assertGreater(int(grey[(r > 72.3) & (r < 73.7)].min()), 45, "a bezel ring")

    def test_sub_dials_have_ten_marks_round_their_pointer_pivot(self):
        pivots = sub_dial_pivots()
        bearings = np.arange(0.0, 360.0, 0.25)
        y, x = np.mgrid[0:256, 0:256]
        for res_id, pivot in SUB_DIALS:
            cx, cy = pivots[pivot]
            grey = self.dial_grey(res_id)
            with self.subTest(pivot=pivot):
                runs = bright_runs(sample(grey, cx, cy, SUB_MARK_RADIUS, bearings), bearings)
                self.assertEqual(len(runs), 10, "ten marks")
                for k, (centre, _) in enumerate(sorted(runs, key=lambda run: (run[0] + 18) % 360)):
                    off = (centre - 36.0 * k + 180.0) % 360.0 - 180.0
                    self.assertLess(abs(off), 1.5, "mark %d at %.1f degrees" % (k, centre))
                widest = max(runs, key=lambda run: run[1])[0]
                self.assertLess(min(widest, 360 - widest), 1.5, "the 0 mark is the bold one")
                ring = np.max([sample(grey, cx, cy, r, bearings[::20])
                               for r in np.arange(SUB_RING_BAND[0], SUB_RING_BAND[1], 0.1)], axis=0)
                self.assertGreater(ring.min(), 150, "a ring round the marks")
                inside = [sample(grey, cx, cy, r, bearings).max()
                          for r in np.arange(0.5, SUB_DARK_RADIUS, 0.5)]
                self.assertLess(max(inside), 60, "dark round the pointer's pivot")
                around = [sample(grey, cx, cy, r, bearings).max() for r in SUB_CLEAR_RADII]
                self.assertLess(max(around), 60, "the main face keeps clear of the sub-dial")
            # Numerals at the even marks, just outside the ring. The digits differ in ink
            # (2 < 4 < 6 < 0 < 8): each numeral's ink, against the same digit drawn large,
            # tells which digit stands at which mark.
            ux = (x + 0.5 - 128) / DIAL_UNIT - cx
            uy = (128 - y - 0.5) / DIAL_UNIT - cy
            r = np.hypot(ux, uy)
            b = np.degrees(np.arctan2(ux, uy))
            band = (r > SUB_NUMERAL_BAND[0]) & (r < SUB_NUMERAL_BAND[1])
            ratios = {}
            for k in range(10):
                off = np.abs((b - 36.0 * k + 180.0) % 360.0 - 180.0)
                with self.subTest(pivot=pivot, mark=k):
                    if k % 2:
                        self.assertLess(grey[band & (off < 10)].max(), 60, "no numeral at odd marks")
                        continue
                    area = grey[band & (off < 25)].astype(float)
                    self.assertGreater(area.max(), 150, "a numeral at even marks")
                    ratios[k] = (area - np.median(area)).clip(0).sum() / digit_ink(str(k))
            middle = float(np.median(list(ratios.values()))) if ratios else 0.0
            for k, ratio in ratios.items():
                with self.subTest(pivot=pivot, digit=k):
                    self.assertAlmostEqual(ratio / middle, 1.0, delta=0.05,
                                           msg="digit %d at mark %d, clockwise from the top"
                                           % (k, k))

    def test_needle_shows_against_a_dark_face_in_the_upper_half(self):
        # Lettering keeps to the lower half and the numerals to the rim, so a needle in the
        # upper half of its dial crosses only black between the pivot and the numerals.
        laws = dial_laws()
        radii = np.arange(NEEDLE_CLEAR[0], NEEDLE_CLEAR[1], 0.5)
        for res_id, name in DIAL_FACES:
            law = laws[name]
            grey = self.dial_grey(res_id)
            bearings = [needle_bearing(law, v) for v in np.linspace(0.0, 1.0, 401)]
            upper = [d for d in bearings if math.cos(math.radians(d)) > 0.05]
            with self.subTest(face=name):
                self.assertTrue(upper)
                worst = max(sample(grey, 0, 0, r, upper).max() for r in radii)
                self.assertLess(worst, 60)

    # --- determinism and the resource files ---

    def test_two_runs_write_the_same_bytes(self):
        second = tempfile.mkdtemp(prefix="artgen-test-again-")
        try:
            subprocess.run([sys.executable, "-B", os.path.join(HERE, "generate.py"), second],
                           check=True)
            names = sorted(os.listdir(self.out))
            self.assertEqual(names, sorted(os.listdir(second)))
            for name in names:
                with self.subTest(file=name):
                    with open(os.path.join(self.out, name), "rb") as f:
                        first_hash = hashlib.sha256(f.read()).hexdigest()
                    with open(os.path.join(second, name), "rb") as f:
                        self.assertEqual(hashlib.sha256(f.read()).hexdigest(), first_hash)
        finally:
            shutil.rmtree(second, ignore_errors=True)

    def test_resource_script_lists_every_bitmap(self):
        with open(os.path.join(self.out, generate.RC_NAME)) as f:
            lines = [l for l in f.read().splitlines()
                     if l and not l.startswith(("//", "LANGUAGE "))]
        expected = sorted('%d BITMAP "%s.bmp"' % (i, n) for i, n, _, _, _ in EXPECTED)
        self.assertEqual(sorted(lines), expected)

    def test_windres_makes_bitmap_resources_without_the_file_header(self):
        windres = shutil.which("x86_64-w64-mingw32-windres")
        if windres is None:
            self.skipTest("x86_64-w64-mingw32-windres is not installed")
        res = os.path.join(self.out, "check.res")
        try:
            subprocess.run([windres, "-O", "res", "-I", self.out,
                            os.path.join(self.out, generate.RC_NAME), res], check=True)
            with open(res, "rb") as f:
                found = parse_res(f.read())
        finally:
            if os.path.exists(res):
                os.remove(res)
        bitmaps = {name: data for (rtype, name), data in found.items() if rtype == 2}
        self.assertEqual(sorted(bitmaps), sorted(i for i, _, _, _, _ in EXPECTED))
        for res_id, data in bitmaps.items():
            with self.subTest(id=res_id):
                self.assertEqual(data, self.data[res_id][14:])
                dib = bmp.Dib(data, has_file_header=False)
                self.assertTrue((dib.rgba == self.dib[res_id].rgba).all())

    def test_contact_sheet_is_a_png_showing_every_picture(self):
        import sheet
        with open(os.path.join(self.out, generate.SHEET_NAME), "rb") as f:
            head = f.read(24)
        self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
        width, height = struct.unpack(">II", head[16:24])
        rows = (len(EXPECTED) + sheet.COLUMNS - 1) // sheet.COLUMNS
        self.assertEqual(width, sheet.COLUMNS * (sheet.BOX + 2 * sheet.PAD))
        self.assertEqual(height, rows * (sheet.BOX + sheet.LABEL_H + 2 * sheet.PAD))

    def test_fonts_are_pinned_to_dejavu(self):
        fc_match = shutil.which("fc-match")
        if fc_match is None:
            self.skipTest("fontconfig tools are not installed")
        env = dict(os.environ, FONTCONFIG_FILE=os.path.join(HERE, "fonts.conf"))
        cases = (("DejaVu Sans", "DejaVuSans.ttf"), ("DejaVu Sans:bold", "DejaVuSans-Bold.ttf"),
                 ("DejaVu Sans Mono", "DejaVuSansMono.ttf"), ("Liberation Sans", "DejaVuSans.ttf"))
        for pattern, expected in cases:
            with self.subTest(pattern=pattern):
                out = subprocess.run([fc_match, "-f", "%{file}", pattern], env=env, check=True,
                                     capture_output=True, text=True).stdout
                self.assertEqual(os.path.basename(out), expected)


def parse_res(data):
    """{(type id, name id): data} of a Win32 .res file with integer types and names."""
    found = {}
    at = 0
    while at + 8 <= len(data):
        size, header_size = struct.unpack_from("<II", data, at)
        fields = data[at + 8:at + header_size]

        def ordinal(pos):
            marker, = struct.unpack_from("<H", fields, pos)
            if marker == 0xFFFF:
                return struct.unpack_from("<H", fields, pos + 2)[0], pos + 4
            end = pos
            while struct.unpack_from("<H", fields, end)[0]:
                end += 2
            return fields[pos:end].decode("utf-16-le"), end + 2

        rtype, pos = ordinal(0)
        name, pos = ordinal(pos)
        if size:
            found[(rtype, name)] = data[at + header_size:at + header_size + size]
        at += header_size + size
        at = (at + 3) & ~3
    return found


class DialLawReader(unittest.TestCase):
    """The engine dials' reader of the DLL's law table, on lines the table may hold."""

    def test_lines_of_the_law_table(self):
        from pictures import engine_dials
        # (line, {face: (Start, Span)} read from it)
        cases = (
            ("DIAL_LAW(ALaw, AFace, -0.7853982f, 5.497787143782138f)  // 315 degrees",
             {"AFace": (-0.7853982, 5.497787143782138)}),
            ("DIAL_LAW(ALaw,AFace,0.0f,4.712389f)", {"AFace": (0.0, 4.712389)}),
            ("  DIAL_LAW( ALaw , AFace ,  3.983714F ,  4.320039 )", {"AFace": (3.983714, 4.320039)}),
            ("DIAL_LAW(ALaw, AFace, -1.5e0f, 2.5E+0f)", {"AFace": (-1.5, 2.5)}),
            ("// DIAL_LAW(ALaw, AFace, 1.0f, 2.0f)", {}),
            ("#define DIAL_LAW(name, face, start, span) const DialLaw name = {start, span};", {}),
        )
        folder = tempfile.mkdtemp(prefix="artgen-laws-")
        try:
            path = os.path.join(folder, "laws.h")
            for line, expected in cases:
                with self.subTest(line=line):
                    with open(path, "w") as f:
                        f.write("DIAL_LAW(OtherLaw, OtherFace, 1.0f, 1.0f)\n" + line + "\n")
                    got = engine_dials.read_laws(path)
                    got.pop("OtherFace")
                    self.assertEqual(sorted(got), sorted(expected))
                    for face, (start, span) in expected.items():
                        self.assertAlmostEqual(got[face][0], start, places=6)
                        self.assertAlmostEqual(got[face][1], span, places=6)
        finally:
            shutil.rmtree(folder, ignore_errors=True)


class BmpWriter(unittest.TestCase):
    """The writer on its own, against sizes and depths the catalogue does not have."""

    def test_round_trip_and_row_padding(self):
        rng = np.random.default_rng(7)
        palette = np.array(bmp.VGA16, np.uint8)
        # (bits per pixel, width, height, expected bytes per row)
        cases = ((24, 1, 3, 4), (24, 2, 2, 8), (24, 3, 1, 12), (24, 511, 2, 1536),
                 (32, 1, 2, 4), (32, 3, 3, 12), (4, 1, 2, 4), (4, 9, 2, 8), (4, 19, 3, 12))
        for bpp, width, height, stride in cases:
            with self.subTest(bpp=bpp, width=width):
                rgba = rng.integers(0, 256, (height, width, 4), dtype=np.uint8)
                if bpp == 4:
                    rgba[:, :, :3] = palette[rng.integers(0, 16, (height, width))]
                if bpp != 32:
                    rgba[:, :, 3] = 255
                data = bmp.encode(rgba, bpp)
                self.assertEqual(len(data), 54 + (64 if bpp == 4 else 0) + stride * height)
                self.assertTrue((bmp.Dib(data).rgba == rgba).all())
                if bpp != 4:
                    for x, y in ((0, 0), (width - 1, height - 1)):
                        bgr = tuple(int(c) for c in rgba[y, x, 2::-1])
                        self.assertEqual(raw_pixel(data, x, y)[:3], bgr)

    def test_four_bit_pixels_outside_the_palette_are_refused(self):
        rgba = np.full((2, 2, 4), 255, np.uint8)
        rgba[0, 0, :3] = (1, 2, 3)
        with self.assertRaises(ValueError):
            bmp.encode(rgba, 4)


if __name__ == "__main__":
    unittest.main()
