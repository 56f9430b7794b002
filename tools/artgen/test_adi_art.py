"""Tests of the main attitude indicator's art (AdiBallSkin, AdiBezel, AdiMask, AdiParts,
AircraftSymbol, SteeringBars) against the meshes of render/gauge_meshes.cpp and the laws the
Horizon's drawer turns them by (instruments/attitude.cpp), through the A-10C's own argument
tables: pitch -90 .. 90 degrees (nose up) to 1 .. -1 (argument 17), bank in half turns.

The bowl is projected as the panel draws it (orthographic camera, x right, y up, its centre 130
behind the face, back faces culled), so "the mark for 10 degrees at the centre at 10 degrees of
pitch" is checked on what the viewer sees, not on the skin's own layout.

Run from this folder:  /usr/bin/python3 -B -m unittest -v test_adi_art
"""
import functools
import math
import os
import re
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import numpy as np  # noqa: E402

import adi_check as check  # noqa: E402  (mesh reading and the bowl's projection)
import catalogue  # noqa: E402
import draw  # noqa: E402
from test_artgen import bright_runs  # noqa: E402

REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
BEZEL_X, BEZEL_Y = (-150.0, 150.0), (-177.678, 141.309)   # AdiBezelQuad
WINDOW = 98.5            # the ball shows inside this radius (the circular mask opens to 98.7)


def attitude_laws():
    """(PitchPerUnit, BankPerUnit) of instruments/attitude.cpp, as floats."""
    with open(os.path.join(REPO, "instruments", "attitude.cpp")) as f:
        text = f.read()
    return tuple(float(np.float32(re.search(r"constexpr float %s = ([-0-9.]+)f;" % n,
                                             text).group(1)))
                 for n in ("PitchPerUnit", "BankPerUnit"))


def pitch_argument(pitch):
    return float(np.interp(pitch, (-90.0, 90.0), (1.0, -1.0)))


def luminance(rgb):
    rgb = np.asarray(rgb, float)
    return rgb[..., 0] * 0.299 + rgb[..., 1] * 0.587 + rgb[..., 2] * 0.114


def bezel_sample(picture, x, y, nearest=False):
    """Samples of a bezel-sized picture at gauge points (x right, y up round the pivot)."""
    u = (np.asarray(x, float) - BEZEL_X[0]) / (BEZEL_X[1] - BEZEL_X[0])
    v = (BEZEL_Y[1] - np.asarray(y, float)) / (BEZEL_Y[1] - BEZEL_Y[0])
    if nearest:
        h, w = picture.shape[:2]
        return picture[np.clip((v * h).astype(int), 0, h - 1),
                       np.clip((u * w).astype(int), 0, w - 1)].astype(float)
    return check.sample(picture, u, v)


# --- reading numerals: a patch of ink against the text drawn large -------------------------

def _resize(img, h, w):
    """Area-averaged resize of a 2-D array."""
    def weights(n_out, n_in):
        m = np.zeros((n_out, n_in))
        edges = np.linspace(0, n_in, n_out + 1)
        for i in range(n_out):
            a, b = edges[i], edges[i + 1]
            for j in range(int(a), min(int(math.ceil(b)), n_in)):
                m[i, j] = min(b, j + 1) - max(a, j)
        return m / m.sum(axis=1, keepdims=True)
    return weights(h, img.shape[0]) @ img @ weights(w, img.shape[1]).T


def _crop(ink):
    rows, cols = np.nonzero(ink > 0.5 * ink.max())
    return ink[rows.min():rows.max() + 1, cols.min():cols.max() + 1]


@functools.lru_cache(maxsize=None)
def text_ink(text):
    canvas = draw.Canvas(80 * len(text) + 80, 200, (0, 0, 0))
    draw.set_font(canvas.ctx, 100, bold=True)
    draw.text_path(canvas.ctx, text, canvas.width / 2.0, 100)
    draw.set_colour(canvas.ctx, (255, 255, 255))
    canvas.ctx.fill()
    return _crop(canvas.rgba()[:, :, 0].astype(float))


def best_reading(ink, candidates):
    """The candidate (name, template) whose ink, fitted to the patch's ink box, correlates
    best with the patch; and the margin over the next best."""
    patch = _crop(ink)
    scores = []
    for name, template in candidates:
        t = _resize(template, *patch.shape)
        a, b = patch - patch.mean(), t - t.mean()
        scores.append((float((a * b).sum() / math.sqrt((a * a).sum() * (b * b).sum())), name))
    scores.sort(reverse=True)
    return scores[0][1], scores[0][0] - scores[1][0]


def readings(text, others=()):
    """Candidates: the text upright, turned half round, mirrored, and other texts."""
    t = text_ink(text)
    out = [(text, t), (text + " turned", np.rot90(t, 2)), (text + " mirrored", t[:, ::-1])]
    return out + [(o, text_ink(o)) for o in others if o != text]


class AdiArt(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.laws = attitude_laws()
        cls.pictures = {}
        for name in ("AdiBallSkin", "AdiBezel", "AdiMask", "AdiParts", "AircraftSymbol",
                     "SteeringBars"):
            entry = catalogue.BY_NAME[name]
            cls.pictures[name] = entry.paint(entry)
        cls.ball = check.adi_ball()
        cls.meshes = {n: check.flat_mesh(n) for n in
                      ("BankPointers", "AdiFlagParts", "GlideSlopePointer", "TurnIndex",
                       "AircraftSymbolQuad", "PitchSteeringBar", "BankSteeringBar")}
        cls.meshes["InclinometerBall"] = check.inclinometer_ball()

    def seen(self, x, y, pitch, bank=0.0):
        """RGB of the bowl seen at screen points at `pitch` degrees and `bank` half turns."""
        u, v = check.ball_uv_at(x, y, pitch_argument(pitch), bank, self.ball, self.laws)
        self.assertFalse(np.isnan(u).any(), "the bowl covers the points")
        return check.sample(self.pictures["AdiBallSkin"], u, v)[..., :3]

    # --- the bowl ---

    def test_the_bowl_fills_the_window_at_every_attitude(self):
        # Every pitch a pilot flies, up to straight up and down, at every bank (inverted
        # included): no point of the window lacks the bowl (it had a hole past 40 degrees).
        r, a = np.meshgrid(np.linspace(0.0, WINDOW, 12), np.radians(np.arange(0.0, 360.0, 7.5)))
        x, y = r * np.sin(a), r * np.cos(a)
        for pitch in range(-90, 91, 15):
            for bank in (0.0, 0.25, 0.5, 0.75, 1.0, -0.5):
                with self.subTest(pitch=pitch, bank=bank):
                    u, _ = check.ball_uv_at(x, y, pitch_argument(pitch), bank, self.ball, self.laws)
                    self.assertEqual(int(np.isnan(u).sum()), 0, "points of the window without the bowl")

    def test_mark_for_the_pitch_stands_at_the_centre(self):
        # (pitch, what counts as the mark's ink: dark on the sky, light on the ground, the
        # white horizon line)
        cases = [(0, "white")] + [(p, "dark" if p > 0 else "light")
                                  for p in (5, -5, 10, -10, 30, -30, 60, -60, 85)]
        ys = np.arange(-6.0, 6.0001, 0.05)
        for pitch, kind in cases:
            xs = np.array([-3.0, -1.5, 0.0, 1.5, 3.0])
            x, y = np.meshgrid(xs, ys)
            lum = luminance(self.seen(x, y, pitch)).mean(axis=1)
            ink = {"dark": 100.0 - lum, "light": lum - 150.0, "white": lum - 230.0}[kind]
            ink = np.clip(ink, 0.0, None)
            with self.subTest(pitch=pitch):
                self.assertGreater(ink.max(), 20.0, "a mark near the centre")
                lit = ink > 0
                self.assertLess(ys[lit].max() - ys[lit].min(), 2.5, "one thin mark")
                centre = float((ys * ink).sum() / ink.sum())
                self.assertLess(abs(centre), 0.35, "mark %.2f units off the centre" % centre)

    def test_sky_above_the_horizon_at_every_pitch(self):
        # Between the marks, d degrees of arc above the centre (along the circle through the
        # bowl's poles left and right: x = 130 sin L, y = 130 cos L sin d), the bowl shows the
        # sky where the pitch + d is above the horizon.
        offsets = np.arange(-42.5, 42.6, 5.0)
        lon = np.radians(np.arange(-45.0, 45.1, 1.0))
        for pitch in (0, 20, -20, 35, -35):
            d = np.radians(offsets)[:, None]
            x = np.broadcast_to(130.0 * np.sin(lon), (len(offsets), len(lon)))
            y = 130.0 * np.cos(lon) * np.sin(d)
            lum = np.median(luminance(self.seen(x, y, pitch)), axis=1)
            for d, l in zip(offsets, lum):
                if abs(pitch + d) > 87.5:
                    continue
                with self.subTest(pitch=pitch, above_centre=d):
                    if pitch + d > 0:
                        self.assertGreater(l, 150, "sky at pitch %+.1f" % (pitch + d))
                    else:
                        self.assertLess(l, 50, "ground at pitch %+.1f" % (pitch + d))

    def test_numerals_stand_upright_by_their_marks(self):
        # Every 10 degrees, on both sides of the ladder, the numeral (without sign) reads
        # upright and unmirrored beside its mark. The patch is sampled on the bowl round the
        # mark's latitude, N - pitch degrees of arc from the centre (x = 130 sin L,
        # y = 130 cos L sin(N - pitch + d)), rows from the top down, columns left to right.
        texts = ["%d" % n for n in range(10, 90, 10)]
        step = 0.1                                         # degrees
        for pitch in (0, 25, -40, 60):
            for n in range(-80, 81, 10):
                if n == 0 or abs(n - pitch) > 30:
                    continue
                d = np.radians(np.arange(n - pitch + 3.2, n - pitch - 3.2, -step))
                for side in (-1, 1):
                    lon = np.radians(np.arange(4.0, 40.0, step))
                    lon = lon if side > 0 else -lon[::-1]
                    lon, lat = np.meshgrid(lon, d)
                    lum = luminance(self.seen(130.0 * np.sin(lon),
                                              130.0 * np.cos(lon) * np.sin(lat), pitch))
                    ink = np.clip(110.0 - lum if n > 0 else lum - 110.0, 0.0, None)
                    # The numeral: from the columns holding ink more than 1.1 degrees tall
                    # (a mark line is thinner) out to the last inked column either side.
                    inked = (ink > 40).sum(axis=0)
                    tall = inked * step > 1.1
                    with self.subTest(pitch=pitch, numeral=n, side=side):
                        self.assertTrue(tall.any(), "a numeral beside the mark")
                        c0, c1 = np.nonzero(tall)[0][[0, -1]]
                        while c0 > 0 and inked[c0 - 1]:
                            c0 -= 1
                        while c1 < len(inked) - 1 and inked[c1 + 1]:
                            c1 += 1
                        name, margin = best_reading(ink[:, c0:c1 + 1],
                                                    readings("%d" % abs(n), texts))
                        self.assertEqual(name, "%d" % abs(n))
                        self.assertGreater(margin, 0.04)

    # --- the bank scale ---

    def test_bank_marks_stand_where_the_pointers_point(self):
        pointers = self.meshes["BankPointers"]
        tips = (pointers[0, :2], pointers[5, :2])       # triangle 1 (top), triangle 2 (bottom)
        bank_per_unit = np.float32(self.laws[1])

        def bearing(tip, bank):
            a = float(np.float32(bank / 180.0) * bank_per_unit)
            x = tip[0] * math.cos(a) - tip[1] * math.sin(a)
            y = tip[0] * math.sin(a) + tip[1] * math.cos(a)
            return math.degrees(math.atan2(x, y)) % 360.0

        grey = luminance(self.pictures["AdiBezel"][:, :, :3])
        alpha = self.pictures["AdiBezel"][:, :, 3]
        grey = np.where(alpha > 0, grey, 0.0)[:, :, None]
        arc = np.arange(0.0, 360.0, 0.05)
        # (radius: banks whose marks cross it), every bank either way and for both pointers
        cases = ((105.0, (0, 10, 20, 30, 45, 60, 90)), (111.0, (0, 30, 60, 90)))
        for radius, banks in cases:
            a = np.radians(arc)
            values = bezel_sample(grey, radius * np.sin(a), radius * np.cos(a))[:, 0]
            runs = bright_runs(values, arc)
            expected = []          # the two pointers share the marks at 90 degrees
            for b in sorted(bearing(t, s * b) for t in tips for b in banks for s in (1, -1)):
                if not expected or b - expected[-1] > 0.1:
                    expected.append(b)
            with self.subTest(radius=radius):
                self.assertEqual(len(runs), len(expected), "one mark per bank angle")
                got = np.array([c for c, _ in runs])
                for e in expected:
                    off = np.abs((got - e + 180.0) % 360.0 - 180.0).min()
                    self.assertLess(off, 0.3, "mark for the pointer at %.1f degrees" % e)

    # --- the bezel and the mask ---

    def part_cover(self, step=0.5):
        """Grid (x, y) over the bezel and {part: where it shows at some value}."""
        xs = np.arange(BEZEL_X[0] + step / 2, BEZEL_X[1], step)
        ys = np.arange(BEZEL_Y[1] - step / 2, BEZEL_Y[0], -step)
        gx, gy = np.meshgrid(xs, ys)

        def fill(cover, tri):
            (ax, ay), (bx, by), (cx, cy) = tri
            i0 = max(int((min(ax, bx, cx) - xs[0]) / step) - 1, 0)
            i1 = int((max(ax, bx, cx) - xs[0]) / step) + 2
            j0 = max(int((ys[0] - max(ay, by, cy)) / step) - 1, 0)
            j1 = int((ys[0] - min(ay, by, cy)) / step) + 2
            x, y = gx[j0:j1, i0:i1], gy[j0:j1, i0:i1]
            d1 = (bx - ax) * (y - ay) - (by - ay) * (x - ax)
            d2 = (cx - bx) * (y - by) - (cy - by) * (x - bx)
            d3 = (ax - cx) * (y - cy) - (ay - cy) * (x - cx)
            inside = ((d1 >= 0) & (d2 >= 0) & (d3 >= 0)) | ((d1 <= 0) & (d2 <= 0) & (d3 <= 0))
            cover[j0:j1, i0:i1] |= inside

        def placed(mesh, tris, world):
            p = check.transform(mesh[:, :3], world)[:, :2]
            return [p[list(t)] for t in tris]

        m = self.meshes
        strip, fan, lst = (lambda f, n: check.triangles("strip", f, n),
                           lambda f, n: check.triangles("fan", f, n),
                           lambda f, n: check.triangles("list", f, n))
        values = np.linspace(-1.0, 1.0, 201)
        parts = {
            "glide slope pointer": [placed(m["GlideSlopePointer"], strip(0, 3),
                                           check.translation(0, t * 62.999996, 0))
                                    for t in values],
            "turn index": [placed(m["TurnIndex"], strip(0, 6),
                                  check.translation(t * 37.037037, 0, 0)) for t in values],
            "inclinometer ball": [placed(m["InclinometerBall"], fan(0, 16),
                                         check.rotation_z(t * 0.2617994)) for t in values],
            "steering triangle": [placed(m["BankPointers"], lst(6, 1),
                                         check.rotation_z(math.radians(s * d)))
                                  for s in (1, -1) for d in np.arange(5.0, 90.01, 0.25)],
            "bank pointers": [placed(m["BankPointers"], lst(0, 1) + lst(3, 1),
                                     check.rotation_z(math.radians(d)))
                              for d in np.arange(0.0, 360.0, 0.5)],
            "flags": [placed(m["AdiFlagParts"], strip(0, 2) + strip(4, 2) + fan(8, 3),
                             np.eye(4))],
        }
        cover = {}
        for name, placements in parts.items():
            c = np.zeros(gx.shape, bool)
            for tris in placements:
                for tri in tris:
                    fill(c, tri)
            cover[name] = c
        # The miniature aircraft: where its picture is not transparent.
        sym = self.pictures["AircraftSymbol"]
        q = m["AircraftSymbolQuad"]
        u = (gx - q[0, 0]) / (q[1, 0] - q[0, 0])
        v = (q[0, 1] - gy) / (q[0, 1] - q[2, 1])
        on = (u >= 0) & (u < 1) & (v >= 0) & (v < 1)
        a = sym[np.clip((v * sym.shape[0]).astype(int), 0, sym.shape[0] - 1),
                np.clip((u * sym.shape[1]).astype(int), 0, sym.shape[1] - 1), 3]
        cover["miniature aircraft"] = on & (a > 0)
        return gx, gy, cover

    @staticmethod
    def dilate(cover, cells):
        out = cover.copy()
        for dj in range(-cells, cells + 1):
            for di in range(-cells, cells + 1):
                if di * di + dj * dj <= cells * cells:
                    out |= np.roll(np.roll(cover, dj, 0), di, 1)
        return out

    def test_mask_opens_wherever_a_part_shows_and_nowhere_else(self):
        gx, gy, cover = self.part_cover()
        alpha = bezel_sample(self.pictures["AdiMask"][:, :, 3:], gx, gy, nearest=True)[..., 0]
        r = np.hypot(gx, gy)
        for name, c in cover.items():
            with self.subTest(part=name):
                self.assertTrue(c.any())
                self.assertEqual(int(alpha[c].max()), 0, "the mask is open over the %s" % name)
        self.assertEqual(int(alpha[r < WINDOW - 1.0].max()), 0, "open over the ball window")
        shown = np.zeros(gx.shape, bool)
        for c in cover.values():
            shown |= c
        elsewhere = ~self.dilate(shown, 5) & (r > WINDOW + 2.5)      # 2.5 units clear
        self.assertGreater(elsewhere.mean(), 0.3)
        self.assertEqual(int(alpha[elsewhere].min()), 255, "opaque everywhere else")

    def test_bezel_has_a_round_window_and_the_mask_shows_it(self):
        gx, gy, _ = self.part_cover(step=1.0)
        r = np.hypot(gx, gy)
        bezel, mask = self.pictures["AdiBezel"], self.pictures["AdiMask"]
        a = bezel_sample(bezel[:, :, 3:], gx, gy, nearest=True)[..., 0]
        self.assertEqual(int(a[r < WINDOW - 1.0].max()), 0)
        self.assertEqual(int(a[r > WINDOW + 1.0].min()), 255)
        # Where the mask is opaque it is the bezel, so it cannot be told from it.
        opaque = mask[:, :, 3] == 255
        self.assertTrue((mask[opaque, :3] == bezel[opaque, :3]).all())

    def test_steering_bars_park_out_of_sight(self):
        # (mesh, direction it moves in, parked values): the bar's picture at x or y = 132 x
        # value lies under the opaque mask. (Parked at -1 the pitch bar crosses the
        # inclinometer's tube, which the mask leaves open.)
        bars = self.pictures["SteeringBars"]
        mask = self.pictures["AdiMask"]
        for name, axis, parked in (("BankSteeringBar", 0, (1.0, -1.0)),
                                   ("PitchSteeringBar", 1, (1.0,))):
            q = self.meshes[name]
            (x0, y1), (x1, y0) = q[0, :2], q[3, :2]
            (u0, v0), (u1, v1) = q[0, 3:], q[3, 3:]
            h, w = bars.shape[:2]
            jj, ii = np.nonzero(bars[:, :, 3] > 0)
            u, v = (ii + 0.5) / w, (jj + 0.5) / h
            inside = (u >= u0) & (u <= u1) & (v >= v0) & (v <= v1)
            x = x0 + (u[inside] - u0) / (u1 - u0) * (x1 - x0)
            y = y1 - (v[inside] - v0) / (v1 - v0) * (y1 - y0)
            for value in parked:
                with self.subTest(bar=name, value=value):
                    px = x + (132.0 * value if axis == 0 else 0.0)
                    py = y + (132.0 * value if axis == 1 else 0.0)
                    a = bezel_sample(mask[:, :, 3:], px, py, nearest=True)[..., 0]
                    self.assertEqual(int(a.min()), 255)

    # --- the parts atlas ---

    def atlas_at(self, corners, points):
        """AdiParts samples at gauge points inside a mesh triangle ((x, y, u, v) corners)."""
        (ax, ay, au, av), (bx, by, bu, bv), (cx, cy, cu, cv) = corners
        x, y = points[:, 0], points[:, 1]
        det = (bx - ax) * (cy - ay) - (cx - ax) * (by - ay)
        wb = ((x - ax) * (cy - ay) - (cx - ax) * (y - ay)) / det
        wc = ((bx - ax) * (y - ay) - (x - ax) * (by - ay)) / det
        wa = 1 - wb - wc
        u = wa * au + wb * bu + wc * cu
        v = wa * av + wb * bv + wc * cv
        return check.sample(self.pictures["AdiParts"], u, v)[:, :3], (wa, wb, wc)

    def test_bank_pointers_are_light_inside_a_dark_edge(self):
        # So that a pointer shows on the light sky and on the black ground alike.
        m = self.meshes["BankPointers"]
        for first in (0, 3, 6):
            corners = [tuple(m[first + k, [0, 1, 3, 4]]) for k in range(3)]
            pts = np.array(corners)[:, :2]
            lo, hi = pts.min(axis=0), pts.max(axis=0)
            g = np.stack(np.meshgrid(np.arange(lo[0], hi[0], 0.1),
                                     np.arange(lo[1], hi[1], 0.1)), -1).reshape(-1, 2)
            rgb, _ = self.atlas_at(corners, g)
            # Distance of each point inside the triangle from its nearest side.
            dist = np.full(len(g), np.inf)
            for k in range(3):
                (x0, y0), (x1, y1) = pts[k], pts[(k + 1) % 3]
                nx, ny = y1 - y0, x0 - x1
                n = math.hypot(nx, ny)
                side = ((g[:, 0] - x0) * nx + (g[:, 1] - y0) * ny) / n
                ref = ((pts[(k + 2) % 3][0] - x0) * nx + (pts[(k + 2) % 3][1] - y0) * ny) / n
                dist = np.minimum(dist, side * np.sign(ref))
            lum = luminance(rgb)
            with self.subTest(triangle=first // 3 + 1):
                self.assertGreater(lum[dist > 1.6].min(), 230, "light inside")
                self.assertLess(lum[(dist > 0.15) & (dist < 0.5)].max(), 60, "a dark edge")

    def test_corner_flag_is_red_with_off_along_its_diagonal(self):
        flag = self.meshes["AdiFlagParts"][8:13]
        corners = [tuple(flag[k, [0, 1, 3, 4]]) for k in range(5)]
        edge0, edge1 = np.array(corners[2][:2]), np.array(corners[3][:2])
        along = (edge1 - edge0) / np.linalg.norm(edge1 - edge0)
        inward = np.array([-along[1], along[0]])            # towards the instrument's middle
        if inward @ (-edge0) < 0:
            inward = -inward
        # The flag seen on the panel: each fan triangle shows its own part of the atlas.
        step = 0.2
        g = np.stack(np.meshgrid(np.arange(-97.5, -52.5, step),
                                 np.arange(-97.5, -52.5, step)), -1).reshape(-1, 2)
        rgb = np.zeros((len(g), 3))
        shown = np.zeros(len(g), bool)
        for k in range(1, 4):
            tri = (corners[0], corners[k], corners[k + 1])
            part, w = self.atlas_at(tri, g)
            inside = (w[0] >= 0) & (w[1] >= 0) & (w[2] >= 0) & ~shown
            rgb[inside], shown = part[inside], shown | inside
        rgb = rgb[shown]
        pts = g[shown]
        red = (rgb[:, 0] > 170) & (rgb[:, 1] < 70) & (rgb[:, 2] < 70)
        white = rgb.min(axis=1) > 200
        self.assertGreater(red.mean(), 0.6, "a red flag")
        self.assertGreater(white.sum() * step * step, 60.0, "lettering")
        # The lettering's long axis runs along the diagonal edge.
        p = pts[white] - pts[white].mean(axis=0)
        _, vecs = np.linalg.eigh(p.T @ p)
        axis = vecs[:, -1]
        self.assertGreater(abs(float(axis @ along)), math.cos(math.radians(6)))
        # Read in the frame of the edge (rows from the middle outwards), it says OFF.
        c = pts[white].mean(axis=0)
        s, t = np.meshgrid(np.arange(-22.0, 22.0, 0.25), np.arange(12.0, -12.0, -0.25))
        q = c + s[..., None] * along + t[..., None] * inward
        ink = np.zeros(s.shape)
        for k in range(1, 4):
            tri = (corners[0], corners[k], corners[k + 1])
            part, w = self.atlas_at(tri, q.reshape(-1, 2))
            inside = ((w[0] >= 0) & (w[1] >= 0) & (w[2] >= 0)).reshape(s.shape)
            ink = np.where(inside, np.clip(part.min(axis=1) - 100.0, 0, None).reshape(s.shape),
                           ink)
        name, margin = best_reading(ink, readings("OFF", ("ON", "FFO")))
        self.assertEqual(name, "OFF")
        self.assertGreater(margin, 0.03)

    # --- the miniature aircraft and the steering bars ---

    def test_miniature_aircraft_is_centred_on_the_pivot(self):
        sym = self.pictures["AircraftSymbol"]
        a = sym[:, :, 3].astype(float)
        h, w = a.shape
        q = self.meshes["AircraftSymbolQuad"]
        x = q[0, 0] + (np.arange(w) + 0.5) / w * (q[1, 0] - q[0, 0])
        y = q[0, 1] - (np.arange(h) + 0.5) / h * (q[0, 1] - q[2, 1])
        self.assertTrue((np.abs(a - a[:, ::-1]) <= 1).all(), "the same either side of x = 0")
        # The dot over the pivot, and the wings along y = 0 outboard.
        pivot = (int(np.argmin(np.abs(y))), int(np.argmin(np.abs(x))))
        self.assertEqual(a[pivot], 255)
        self.assertGreater(sym[pivot][0], 200, "an orange-yellow dot")
        wing = (np.abs(x) > 30) & (np.abs(x) < 62)
        centres = (a[:, wing] * y[:, None]).sum(axis=0) / a[:, wing].sum(axis=0)
        self.assertLess(np.abs(centres).max(), 0.3, "wings along the pivot's level")
        self.assertEqual(a[:2].max() + a[-2:].max() + a[:, :2].max() + a[:, -2:].max(), 0,
                         "transparent round the symbol")

    def test_steering_bars_cross_at_the_pivot(self):
        bars = self.pictures["SteeringBars"]
        h, w = bars.shape[:2]
        a = bars[:, :, 3].astype(float)
        jj, ii = np.mgrid[0:h, 0:w]
        u, v = (ii + 0.5) / w, (jj + 0.5) / h
        claimed = np.zeros(a.shape, bool)
        # (mesh, index of the coordinate across the bar)
        for name, across in (("PitchSteeringBar", 1), ("BankSteeringBar", 0)):
            q = self.meshes[name]
            (x0, y1), (x1, y0) = q[0, :2], q[3, :2]
            (u0, v0), (u1, v1) = q[0, 3:], q[3, 3:]
            inside = (u >= u0) & (u <= u1) & (v >= v0) & (v <= v1)
            claimed |= inside
            x = x0 + (u - u0) / (u1 - u0) * (x1 - x0)
            y = y1 - (v - v0) / (v1 - v0) * (y1 - y0)
            weight = np.where(inside, a, 0.0)
            with self.subTest(bar=name):
                self.assertGreater(weight.sum(), 0)
                cx = float((weight * x).sum() / weight.sum())
                cy = float((weight * y).sum() / weight.sum())
                centre_across, centre_along = (cy, cx) if across == 1 else (cx, cy)
                self.assertLess(abs(centre_across), 0.25, "the bar runs through the pivot")
                self.assertLess(abs(centre_along), 1.0, "as long either side of it")
        grown = claimed | np.roll(claimed, 1, 0) | np.roll(claimed, -1, 0)
        self.assertEqual(a[~grown].max(), 0, "nothing outside the two bars' regions")


if __name__ == "__main__":
    unittest.main()
