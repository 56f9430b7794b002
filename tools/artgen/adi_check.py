#!/usr/bin/python3
"""Draws the main attitude indicator (Horizon) as the panel composes it, to check by eye that it
reads right.

    /usr/bin/python3 -B tools/artgen/adi_check.py OUTPUT_FOLDER

writes Horizon_check.png: the instrument in a few states (pitch and bank, steering bars,
glide slope, slip, turn, steering triangle, flags), each at two pixels a unit and below at one
(the size on the panel at scale 1).

The layers are those of the Horizon's drawer in its order: the lit bowl (AdiBall with
AdiBallSkin, turned about x by PitchPerUnit x ADIStatus1, then about z by BankPerUnit x
ADIStatus2, its centre 130 behind the face), the bank pointers, the steering triangle, the
circular mask, the bezel, the three flags, the glide-slope pointer, the turn index, the
inclinometer ball, the miniature aircraft, the two steering bars and the front mask. They are
drawn with the device's rules: orthographic camera (x right, y up, z away), depth test
less-or-equal with depth written for every pixel drawn (transparent ones too), back faces
(counter-clockwise on the screen) culled, alpha blending where the drawer turns it on, and the
brightness each layer is drawn at (the bowl lit by light 0 through its normals, per vertex). The
flat meshes are read from render/gauge_meshes.cpp; the bowl and the inclinometer ball are built
by the formulas that file uses. Textures are sampled bilinearly and wrap, as the sampler does.
"""
import argparse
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
from pictures import adi, engine_dials  # noqa: E402

MESHES_FILE = os.path.join(engine_dials.REPO, "render", "gauge_meshes.cpp")
F32 = np.float32

# --- meshes ------------------------------------------------------------------------------

_NUMBER = r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?"


def _function_body(text, name):
    m = re.search(r"void Fill%s\(Vertices& out\)\s*\{" % name, text)
    if m is None:
        raise SystemExit("adi_check: no Fill%s in %s" % (name, MESHES_FILE))
    depth, i = 1, m.end()
    while depth:
        depth += {"{": 1, "}": -1}.get(text[i], 0)
        i += 1
    return re.sub(r"//[^\n]*", "", text[m.end():i - 1])


def _numbers(s):
    return [float(F32(v)) for v in re.findall(_NUMBER, s)]


def flat_mesh(name, path=MESHES_FILE):
    """The vertices (x, y, z, u, v) of Fill<name>, from its Quad and Points calls, in order."""
    with open(path) as f:
        body = _function_body(f.read(), name)
    out = []
    for call in re.finditer(r"\b(Quad|WhiteQuad|Points)\(out,", body):
        rest = body[call.end():]
        if call.group(1) == "Points":
            inner = rest[:rest.index("});")]
            for point in re.findall(r"\{([^{}]*)\}", inner):
                x, y, u, v = (_numbers(point) + [0.0, 0.0])[:4]
                out.append((x, y, 0.0, u, v))
        else:
            args = _numbers(rest[:rest.index(");")])
            x0, x1, y0, y1 = args[:4]
            if call.group(1) == "WhiteQuad":
                u0 = u1 = v0 = v1 = 0.0
                z = 0.0
            else:
                u0, u1, v0, v1, z = (args[4:] + [0.0, 1.0, 0.0, 1.0, 0.0][len(args) - 4:])[:5]
            out += [(x0, y1, z, u0, v0), (x1, y1, z, u1, v0), (x0, y0, z, u0, v1),
                    (x1, y0, z, u1, v1)]
    return np.array(out, float)


def adi_ball():
    """AdiBall: (x, y, z, nx, ny, nz, u, v) of its 400 vertices, in single precision: 8 strips
    of 25 rows, latitudes +180 .. -180 about the pitch axis, the skin from its top row to its
    bottom over +90 .. -90 and mirrored beyond."""
    pi = F32(3.14159265358979)
    step = F32(5.0) * pi / F32(72.0)
    rows = []
    for j in range(8):
        west = F32(-0.8726646) + F32(j) * step
        east = west + step
        for i in range(25):
            lat = pi - F32(i) * pi / F32(12.0)
            from_top = abs(i - 6) if i <= 18 else 30 - i
            v = F32(from_top) / F32(12.0)
            for lon, u in ((west, F32(j) / F32(8.0)), (east, F32(j + 1) / F32(8.0))):
                p = np.array([F32(130.0) * np.sin(lon), F32(130.0) * np.cos(lon) * np.sin(lat),
                              F32(130.0) * np.cos(lon) * np.cos(lat)], F32)
                n = p / np.sqrt((p * p).sum())
                rows.append(list(p) + list(n) + [u, v])
    return np.array(rows, float)


def inclinometer_ball():
    """InclinometerBall: (x, y, z, u, v) of its fan, centre first."""
    pi = F32(3.14159265358979)
    out = [(0.0, -128.20514, 0.0, 0.875, 0.12093)]
    for k in range(17):
        a = F32(k) * pi / F32(8.0)
        s, c = float(np.sin(a)), float(np.cos(a))
        out.append((0.7 * 8.823529 * s, 8.823529 * c - 128.20514, 0.0,
                    0.875 + 0.12093 * s, 0.12093 - 0.12093 * c))
    return np.array(out, float)


def triangles(kind, first, count):
    """Vertex index triples of a draw call, each in the winding the device uses."""
    if kind == "list":
        return [(first + 3 * k, first + 3 * k + 1, first + 3 * k + 2) for k in range(count)]
    if kind == "strip":
        return [(first + k, first + k + 1, first + k + 2) if k % 2 == 0 else
                (first + k + 1, first + k, first + k + 2) for k in range(count)]
    return [(first, first + k + 1, first + k + 2) for k in range(count)]   # fan


# --- transforms (row vectors, D3DX conventions) -------------------------------------------

def rotation_x(a):
    c, s = math.cos(a), math.sin(a)
    return np.array([[1, 0, 0, 0], [0, c, s, 0], [0, -s, c, 0], [0, 0, 0, 1]], float)


def rotation_z(a):
    c, s = math.cos(a), math.sin(a)
    return np.array([[c, s, 0, 0], [-s, c, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]], float)


def translation(x, y, z):
    m = np.eye(4)
    m[3, :3] = (x, y, z)
    return m


def transform(points, world):
    p = np.c_[points, np.ones(len(points))] @ world
    return p[:, :3]


def ball_world(pitch_value, bank_value, laws=None):
    pitch_per_unit, bank_per_unit = laws or adi.read_attitude_laws()
    return (rotation_x(float(F32(pitch_value) * F32(pitch_per_unit))) @
            rotation_z(float(F32(bank_value) * F32(bank_per_unit))) @ translation(0, 0, 130.0))


def ball_uv_at(x, y, pitch_value, bank_value, ball=None, laws=None):
    """u, v (NaN where nothing is drawn) of the bowl at screen points x, y (gauge units round
    the pivot), as the device draws it: the nearest front-facing facet wins."""
    ball = adi_ball() if ball is None else ball
    x, y = np.asarray(x, float), np.asarray(y, float)
    world = ball_world(pitch_value, bank_value, laws)
    p = transform(ball[:, :3], world)
    best = np.full(x.shape, np.inf)
    u, v = np.full(x.shape, np.nan), np.full(x.shape, np.nan)
    x_lo, x_hi, y_lo, y_hi = x.min(), x.max(), y.min(), y.max()
    for j in range(8):
        for a, b, c in triangles("strip", 50 * j, 48):
            (ax, ay, az), (bx, by, bz), (cx, cy, cz) = p[a], p[b], p[c]
            area = (bx - ax) * (cy - ay) - (cx - ax) * (by - ay)
            if area >= 0:          # counter-clockwise on the screen: culled
                continue
            if (max(ax, bx, cx) < x_lo or min(ax, bx, cx) > x_hi or
                    max(ay, by, cy) < y_lo or min(ay, by, cy) > y_hi):
                continue
            wa = ((bx - x) * (cy - y) - (cx - x) * (by - y)) / area
            wb = ((cx - x) * (ay - y) - (ax - x) * (cy - y)) / area
            wc = 1.0 - wa - wb
            inside = (wa >= -1e-9) & (wb >= -1e-9) & (wc >= -1e-9)
            z = wa * az + wb * bz + wc * cz
            win = inside & (z <= best)
            best = np.where(win, z, best)
            u = np.where(win, wa * ball[a, 6] + wb * ball[b, 6] + wc * ball[c, 6], u)
            v = np.where(win, wa * ball[a, 7] + wb * ball[b, 7] + wc * ball[c, 7], v)
    return u, v


def sample(picture, u, v):
    """Bilinear samples (float RGBA) of a picture at u, v, wrapping as the sampler does."""
    h, w = picture.shape[:2]
    x = np.asarray(u, float) * w - 0.5
    y = np.asarray(v, float) * h - 0.5
    x0, y0 = np.floor(x).astype(int), np.floor(y).astype(int)
    fx, fy = (x - x0)[..., None], (y - y0)[..., None]
    p = picture.astype(float)
    xa, xb, ya, yb = x0 % w, (x0 + 1) % w, y0 % h, (y0 + 1) % h
    return (p[ya, xa] * (1 - fx) * (1 - fy) + p[ya, xb] * fx * (1 - fy) +
            p[yb, xa] * (1 - fx) * fy + p[yb, xb] * fx * fy)


# --- the frame ------------------------------------------------------------------------------

LIGHT = np.array([-1.0, 1.0, 1.0]) / math.sqrt(3.0)    # towards light 0
CLEAR = (0x35, 0x35, 0x40)
WORK_UNIT = 4                                          # render pixels a unit
FRAME = (-150.0, 150.0, -178.0, 142.0)                 # x0, x1, y0, y1 round the pivot


class Frame:
    def __init__(self):
        x0, x1, y0, y1 = FRAME
        self.w = int(round((x1 - x0) * WORK_UNIT))
        self.h = int(round((y1 - y0) * WORK_UNIT))
        self.rgb = np.empty((self.h, self.w, 3))
        self.rgb[:] = CLEAR
        self.depth = np.full((self.h, self.w), np.inf)

    def triangle(self, p, uv, texture, light, blend):
        """p: 3 x 3 screen points (gauge units, z depth); uv: 3 x 2; light: 3 per-vertex
        brightness factors; texture: RGBA picture; blend: alpha blending on."""
        (ax, ay, az), (bx, by, bz), (cx, cy, cz) = p
        area = (bx - ax) * (cy - ay) - (cx - ax) * (by - ay)
        if area >= 0:
            return
        x0, x1, y0, y1 = FRAME
        i0 = max(int(math.floor((min(ax, bx, cx) - x0) * WORK_UNIT)), 0)
        i1 = min(int(math.ceil((max(ax, bx, cx) - x0) * WORK_UNIT)), self.w)
        j0 = max(int(math.floor((y1 - max(ay, by, cy)) * WORK_UNIT)), 0)
        j1 = min(int(math.ceil((y1 - min(ay, by, cy)) * WORK_UNIT)), self.h)
        if i0 >= i1 or j0 >= j1:
            return
        xs = x0 + (np.arange(i0, i1) + 0.5) / WORK_UNIT
        ys = y1 - (np.arange(j0, j1) + 0.5) / WORK_UNIT
        x, y = np.meshgrid(xs, ys)
        wa = ((bx - x) * (cy - y) - (cx - x) * (by - y)) / area
        wb = ((cx - x) * (ay - y) - (ax - x) * (cy - y)) / area
        wc = 1.0 - wa - wb
        inside = (wa >= 0) & (wb >= 0) & (wc >= 0)
        z = wa * az + wb * bz + wc * cz
        depth = self.depth[j0:j1, i0:i1]
        win = inside & (z <= depth)
        if not win.any():
            return
        u = wa * uv[0][0] + wb * uv[1][0] + wc * uv[2][0]
        v = wa * uv[0][1] + wb * uv[1][1] + wc * uv[2][1]
        texel = sample(texture, u, v)
        bright = np.clip(wa * light[0] + wb * light[1] + wc * light[2], 0, 1)[..., None]
        src = texel[..., :3] * bright
        dst = self.rgb[j0:j1, i0:i1]
        if blend:
            a = texel[..., 3:4] / 255.0
            src = src * a + dst * (1 - a)
        self.rgb[j0:j1, i0:i1] = np.where(win[..., None], src, dst)
        self.depth[j0:j1, i0:i1] = np.where(win, z, depth)

    def draw(self, vertices, world, tris, texture, ambient, blend, normals=None):
        p = transform(vertices[:, :3], world)
        uv = vertices[:, -2:]
        if normals is None:
            light = np.full(len(vertices), ambient)
        else:
            n = normals @ world[:3, :3]
            light = np.clip(ambient + np.maximum(n @ LIGHT, 0.0), 0.0, 1.0)
        for t in tris:
            self.triangle(p[list(t)], uv[list(t)], texture, light[list(t)], blend)

    def picture(self, unit):
        k = WORK_UNIT // unit
        h, w = self.h // k, self.w // k
        return self.rgb[:h * k, :w * k].reshape(h, k, w, k, 3).mean(axis=(1, 3))


def solid(colour):
    return np.array([[list(colour) + [255]]], np.uint8)


class State(dict):
    """ADIStatus1 .. 7, ADIflags, SteeringBank (radians) and the approach bits."""

    defaults = dict(pitch=0.0, bank=0.0, pitch_bar=0.0, bank_bar=0.0, glide_slope=0.0,
                    slip=0.0, turn=0.0, flags=0, steering=0.0, side=False, far=False)

    def __init__(self, **kw):
        super().__init__(self.defaults)
        self.update(kw)


AMBIENT_LIT = 0x30 / 255.0 + 0.1      # the global ambient level under the light plus light 0's
FULL, NORMAL = 1.0, 0xC0 / 255.0


def compose(state, pictures=None, meshes=None, laws=None):
    """A Frame with the Horizon drawn in the state, as its drawer draws it at scale 1."""
    pictures = pictures or load_pictures()
    meshes = meshes or load_meshes()
    laws = laws or adi.read_attitude_laws()
    f = Frame()
    ball = meshes["AdiBall"]
    world = ball_world(state["pitch"], state["bank"], laws)
    tris = [t for j in range(8) for t in triangles("strip", 50 * j, 48)]
    f.draw(np.c_[ball[:, :3], ball[:, 6:]], world, tris, pictures["AdiBallSkin"], AMBIENT_LIT,
           False, normals=ball[:, 3:6])
    bank = rotation_z(float(F32(state["bank"]) * F32(laws[1])))
    f.draw(meshes["BankPointers"], bank, triangles("list", 0, 1) + triangles("list", 3, 1),
           pictures["AdiParts"], FULL, False)
    command = state["steering"]
    if math.radians(5) < abs(command) < math.radians(90):
        colour = pictures["AdiParts"]
        if state["side"] and state["far"]:
            colour = pictures["LampGreen"]
        elif state["side"]:
            colour = pictures["LampYellow"]
        f.draw(meshes["BankPointers"], rotation_z(command) @ translation(0, 0, -1.5),
               triangles("list", 6, 1), colour, FULL, False)
    f.draw(meshes["CircleMaskQuad"], np.eye(4), triangles("strip", 0, 2), pictures["CircleMask"],
           NORMAL, True)
    f.draw(meshes["AdiBezelQuad"], translation(0, 0, -1), triangles("strip", 0, 2),
           pictures["AdiBezel"], NORMAL, True)
    flag_plane = translation(0, 0, -1.5)
    flags = meshes["AdiFlagParts"]
    if state["flags"] & 4:
        f.draw(flags, flag_plane, triangles("strip", 0, 2), pictures["WarningFlags"], FULL, True)
    if state["flags"] & 1:
        f.draw(flags, flag_plane, triangles("fan", 8, 3), pictures["AdiParts"], FULL, True)
    if state["flags"] & 2:
        f.draw(flags, flag_plane, triangles("strip", 4, 2), pictures["WarningFlags"], FULL, True)
    white = pictures["PlainWhite"]
    f.draw(meshes["GlideSlopePointer"], translation(0, state["glide_slope"] * 62.999996, -1.5),
           triangles("strip", 0, 3), white, FULL, True)
    f.draw(meshes["TurnIndex"], translation(state["turn"] * 37.037037, 0, -1.5),
           triangles("strip", 0, 6), white, FULL, True)
    f.draw(meshes["InclinometerBall"], rotation_z(state["slip"] * 0.2617994) @ flag_plane,
           triangles("fan", 0, 16), pictures["AdiParts"], FULL, True)
    f.draw(meshes["AircraftSymbolQuad"], translation(0, 0, -2), triangles("strip", 0, 2),
           pictures["AircraftSymbol"], FULL, True)
    f.draw(meshes["PitchSteeringBar"], translation(0, state["pitch_bar"] * 132.0, -2.5),
           triangles("strip", 0, 2), pictures["SteeringBars"], FULL, True)
    f.draw(meshes["BankSteeringBar"], translation(state["bank_bar"] * 132.0, 0, -3),
           triangles("strip", 0, 2), pictures["SteeringBars"], FULL, True)
    f.draw(meshes["AdiBezelQuad"], translation(0, 0, -4), triangles("strip", 0, 2),
           pictures["AdiMask"], NORMAL, True)
    return f


def load_pictures():
    names = ("AdiBallSkin", "AdiParts", "CircleMask", "AdiBezel", "AdiMask", "WarningFlags",
             "AircraftSymbol", "SteeringBars")
    out = {n: catalogue.BY_NAME[n].paint(catalogue.BY_NAME[n]) for n in names}
    out["PlainWhite"] = solid((255, 255, 255))
    out["LampGreen"] = catalogue.BY_NAME["LampGreen"].paint(catalogue.BY_NAME["LampGreen"])
    out["LampYellow"] = catalogue.BY_NAME["LampYellow"].paint(catalogue.BY_NAME["LampYellow"])
    return out


def load_meshes():
    out = {n: flat_mesh(n) for n in ("BankPointers", "CircleMaskQuad", "AdiBezelQuad",
                                     "AdiFlagParts", "GlideSlopePointer", "TurnIndex",
                                     "AircraftSymbolQuad", "PitchSteeringBar",
                                     "BankSteeringBar")}
    out["InclinometerBall"] = inclinometer_ball()
    out["AdiBall"] = adi_ball()
    return out


def states():
    """(caption, State) of each picture of the check."""
    pv, bv = adi.pitch_value, adi.bank_value
    return (
        ("level, bars centred", State()),
        ("pitch +10, bank 30 (ADIStatus2 %.3f), GS +0.5, slip +0.5, turn +0.5, amber"
         % bv(30), State(pitch=pv(10), bank=bv(30), pitch_bar=0.2, bank_bar=-0.3,
                         glide_slope=0.5, slip=0.5, turn=0.5, steering=math.radians(30),
                         side=True)),
        ("pitch -20, bank -45, all flags, steering -60 plain",
         State(pitch=pv(-20), bank=bv(-45), flags=7, steering=math.radians(-60),
               pitch_bar=-0.4, bank_bar=0.5, glide_slope=-1.0, slip=-1.0, turn=-1.0)),
        ("pitch +35, bank -60, bars parked (+1), steering 85 green",
         State(pitch=pv(35), bank=bv(-60), pitch_bar=1.0, bank_bar=1.0,
               steering=math.radians(85), side=True, far=True, glide_slope=1.0, turn=1.0,
               slip=1.0)),
        ("pitch -60, bank 150", State(pitch=pv(-60), bank=bv(150), pitch_bar=-1.0,
                                      bank_bar=-1.0)),
        ("pitch +5, bank 0, bars 0.6 / -0.6", State(pitch=pv(5), pitch_bar=0.6, bank_bar=-0.6)),
    )


GAP = 8
CAPTION_H = 22
COLUMNS = 3


def main(argv=None):
    parser = argparse.ArgumentParser(description="The attitude indicator as the panel draws it.")
    parser.add_argument("out_dir")
    args = parser.parse_args(argv)
    os.makedirs(args.out_dir, exist_ok=True)
    pictures, meshes, laws = load_pictures(), load_meshes(), adi.read_attitude_laws()
    shots = []
    for caption, state in states():
        f = compose(state, pictures, meshes, laws)
        shots.append((caption, f.picture(2), f.picture(1)))
    bh, bw = shots[0][1].shape[:2]
    sh, sw = shots[0][2].shape[:2]
    cell_w, cell_h = bw + GAP, GAP + bh + CAPTION_H + sh + GAP
    rows = (len(shots) + COLUMNS - 1) // COLUMNS
    canvas = np.zeros((rows * cell_h, COLUMNS * cell_w + GAP, 4), np.uint8)
    canvas[:, :, :3] = (28, 28, 30)
    canvas[:, :, 3] = 255
    for i, (_, big, small) in enumerate(shots):
        ox, oy = GAP + (i % COLUMNS) * cell_w, (i // COLUMNS) * cell_h + GAP
        canvas[oy:oy + bh, ox:ox + bw, :3] = np.round(big).astype(np.uint8)
        top = oy + bh + CAPTION_H
        canvas[top:top + sh, ox:ox + sw, :3] = np.round(small).astype(np.uint8)
    surface = sheet._surface(canvas)
    ctx = cairo.Context(surface)
    ctx.set_font_options(draw.FONT_OPTIONS)
    draw.set_font(ctx, 12, mono=True)
    draw.set_colour(ctx, (235, 235, 235))
    for i, (caption, _, _) in enumerate(shots):
        ox, oy = GAP + (i % COLUMNS) * cell_w, (i // COLUMNS) * cell_h + GAP
        ctx.move_to(ox, oy + bh + 15)
        ctx.show_text(caption[:86])
    path = os.path.join(args.out_dir, "Horizon_check.png")
    surface.write_to_png(path)
    print(path)


if __name__ == "__main__":
    main()
