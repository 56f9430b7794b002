"""The main attitude indicator (Horizon): AdiBallSkin, the skin of its bowl, and AdiBezel and
AdiMask, the front bezel and the front mask drawn over everything.

The bowl. AdiBall is the far half of a sphere of radius 130: a vertex at longitude L and
latitude P (P about the x axis) lies at (130 sin L, 130 cos L sin P, 130 cos L cos P) with
u = (L + 50 deg) / 100 deg and v = (90 deg - P) / 180 deg. The viewer looks into it from the
front (the camera is orthographic, x right, y up), so at rest u runs left to right and v top to
bottom on the screen: the skin is drawn as it is to be seen, not mirrored. The Horizon turns the
bowl about x by PitchPerUnit x ADIStatus1 (D3DX convention: y' = y cos a - z sin a,
z' = y sin a + z cos a), which only shifts the latitudes: latitude P then shows at
y = 130 cos L sin(P - a), and the centre of the instrument shows latitude a. Turning about z
by BankPerUnit x ADIStatus2 then turns the whole picture.

The A-10C's cockpit definition sends the ADI pitch as argument 17, -90 .. 90 degrees of pitch
(nose up positive) to 1 .. -1. With PitchPerUnit -90 degrees a unit, a pitch of p degrees turns
the bowl by p degrees and brings latitude p to the centre: the mark for pitch p is printed at
latitude p, v = (90 - p) / 180. Higher pitches lie above the centre on the screen, so the sky
(positive pitch, the upper half of the skin) stands above the horizon, and the horizon sinks when
the nose comes up. PitchPerUnit and BankPerUnit are read from instruments/attitude.cpp, the code
the DLL compiles.

The skin is drawn in degrees of longitude and latitude; one degree either way is the same
length (130 pi / 180 units) at the centre of the view, so numerals drawn upright in degrees stand
upright and undistorted there and are foreshortened towards the rim as on a real ball.

The bezel and the mask. Both are shown on AdiBezelQuad (x -150 .. 150, y -177.678 .. 141.309
round the pivot), the bezel at depth -1 behind the flags and pointers, the mask at -4 in front of
everything. The bezel carries all the printing: the ball window, the bank scale above and below
the window (marks where the bank pointers point at 10, 20, 30, 45, 60 and 90 degrees of bank
either way), the glide-slope scale on the left, the inclinometer tube and the turn marks below.
The mask is the same picture, transparent over the ball window and over every place where a
part drawn between the two shows at some value: the glide-slope pointer and its flag, the three
flags, the steering triangle on the lower bank scale, the inclinometer ball, the turn index. It
hides the steering bars outside the window: parked at +-1 they are out of sight, but for the
pitch bar at -1, which crosses the inclinometer's tube.
"""
import functools
import math
import os
import re

import cairo
import numpy as np

import draw
from pictures import engine_dials

ATTITUDE_FILE = os.path.join(engine_dials.REPO, "instruments", "attitude.cpp")


def read_attitude_laws(path=ATTITUDE_FILE):
    """(PitchPerUnit, BankPerUnit) in radians per unit, as the DLL's floats hold them."""
    with open(path) as f:
        text = f.read()
    out = []
    for name in ("PitchPerUnit", "BankPerUnit"):
        m = re.search(r"constexpr\s+float\s+%s\s*=\s*([-+0-9.eE]+)[fF]?\s*;" % name, text)
        if m is None:
            raise SystemExit("artgen: no %s in %s" % (name, path))
        out.append(float(np.float32(m.group(1))))
    return tuple(out)


# The A-10C's argument 17: pitch -90 .. 90 degrees (nose up) to 1 .. -1.
PITCH_ARGUMENT = ((-90.0, 90.0), (1.0, -1.0))


def pitch_value(pitch):
    """ADIStatus1 for a pitch of `pitch` degrees, nose up positive."""
    return float(np.interp(pitch, *PITCH_ARGUMENT))


def bank_value(bank):
    """ADIStatus2 for a bank of `bank` degrees: half turns, 0 wings level."""
    return bank / 180.0


def centre_latitude(value, laws=None):
    """Latitude (degrees) of the bowl that shows at the centre at ADIStatus1 = value."""
    pitch_per_unit = (laws or read_attitude_laws())[0]
    return math.degrees(pitch_per_unit * value)


def pitch_mark_v(pitch, laws=None):
    """v of the skin where the mark for `pitch` degrees is printed."""
    return (90.0 - centre_latitude(pitch_value(pitch), laws)) / 180.0


def bank_pointer_bearing(bank, tip=(0.0, 96.0), laws=None):
    """Bearing (degrees clockwise from 12 o'clock) of a bank pointer's tip at `bank` degrees."""
    bank_per_unit = (laws or read_attitude_laws())[1]
    a = bank_per_unit * bank_value(bank)
    x = tip[0] * math.cos(a) - tip[1] * math.sin(a)
    y = tip[0] * math.sin(a) + tip[1] * math.cos(a)
    return math.degrees(math.atan2(x, y)) % 360.0


# --- the skin ---------------------------------------------------------------------------

LONGITUDES = (-50.0, 50.0)       # u 0 .. 1
SKY = (200, 202, 206)
GROUND = (14, 14, 14)
SKY_INK = (8, 8, 8)
GROUND_INK = (240, 240, 240)
HORIZON = (255, 255, 255)

# Degrees of longitude and latitude.
HORIZON_HALF = 0.5               # the white horizon line
HORIZON_EDGE = 0.35              # ... and a black edge on the sky side
MARK_HALF = 0.28                 # half the thickness of a pitch mark
TEN_HALF_LENGTH = 13.0           # marks every 10 degrees reach this far either side
FIVE_HALF_LENGTH = 5.0           # ... the ones between them this far
NUMERAL_AT = 19.5                # numerals centred this far left and right of the middle
NUMERAL_CAP = 3.4
NUMERAL_CONDENSE = 0.9
LADDER_LIMIT = 85                # marks up to here each way; numerals up to 80


def ladder():
    """(pitch, kind) of every printed pitch mark: 'ten' (with numerals) or 'five'."""
    return [(p, "ten" if p % 10 == 0 else "five")
            for p in range(-LADDER_LIMIT, LADDER_LIMIT + 1, 5) if p != 0]


def ball_skin(entry):
    w, h = entry.width, entry.height
    laws = read_attitude_laws()
    canvas = draw.Canvas(w, h, SKY)
    ctx = canvas.ctx
    # Degrees: x = longitude, y = -latitude, so that v grows downwards.
    span = LONGITUDES[1] - LONGITUDES[0]
    ctx.scale(w / span, h / 180.0)
    ctx.translate(-LONGITUDES[0], 90.0)

    def latitude(pitch):
        return centre_latitude(pitch_value(pitch), laws)

    def band(lat0, lat1, half_length, colour):
        draw.set_colour(ctx, colour)
        ctx.rectangle(-half_length, -max(lat0, lat1), 2 * half_length, abs(lat1 - lat0))
        ctx.fill()

    # The ground: every latitude below the horizon's, drawn a little past the skin's edges.
    horizon = latitude(0.0)
    down = -1.0 if latitude(-10.0) < horizon else 1.0
    band(horizon, horizon + down * 200.0, 60.0, GROUND)
    band(horizon - HORIZON_HALF, horizon + HORIZON_HALF, 60.0, HORIZON)
    band(horizon - down * HORIZON_HALF, horizon - down * (HORIZON_HALF + HORIZON_EDGE), 60.0,
         SKY_INK)

    for pitch, kind in ladder():
        ink = SKY_INK if pitch > 0 else GROUND_INK
        lat = latitude(pitch)
        half = TEN_HALF_LENGTH if kind == "ten" else FIVE_HALF_LENGTH
        band(lat - MARK_HALF, lat + MARK_HALF, half, ink)
        if kind == "ten" and abs(pitch) <= 80:
            draw.set_font(ctx, 100, bold=True)
            s = NUMERAL_CAP / draw.cap_height(ctx)
            for side in (-1, 1):
                draw.text_path(ctx, "%d" % abs(pitch), side * NUMERAL_AT, -lat,
                               NUMERAL_CONDENSE * s, s, vertical="cap")
            draw.set_colour(ctx, ink)
            ctx.fill()
    return canvas.rgba()


# --- the bezel and the mask ---------------------------------------------------------------

QUAD_X = (-150.0, 150.0)         # AdiBezelQuad round the pivot, x right, y up
QUAD_Y = (-177.678, 141.309)

CORNER = engine_dials.CORNER
BEZEL_LIGHT = engine_dials.BEZEL_LIGHT
BEZEL_DARK = engine_dials.BEZEL_DARK
FACE = engine_dials.FACE
INK = engine_dials.INK
RIM = (104, 106, 111)
GLASS = (214, 214, 204)
TUBE_EDGE = (80, 82, 86)
WIRE = (10, 10, 10)

WINDOW_RADIUS = 98.5             # the ball shows inside (the circular mask opens to about 98.7)
RIM_OUTER = 100.2
PLATE = (-148.0, 148.0, -175.5, 139.5)   # the bezel plate, corners rounded
PLATE_CORNER = 24.0
PLATE_RING = 3.2                 # its grey rim

# The bank scale: marks start just outside the rim; the pointers' tips reach radius 96.
BANK_MARK_INNER = 101.6
BANK_LONG_OUTER = 113.0
BANK_SHORT_OUTER = 107.6
BANK_LONG_WIDTH = 2.3
BANK_SHORT_WIDTH = 1.7
BANK_MARKS = ((10, "short"), (20, "short"), (30, "long"), (45, "small"), (60, "long"),
              (90, "long"))
LEVEL_INDEX = (101.6, 112.4, 4.6)         # the triangle at wings level: tip, base, half base
SMALL_INDEX = (102.0, 108.6, 2.5)         # the triangles at 45 degrees
BANK_TIPS = ((0.0, 96.0), (0.0, -96.0))   # the tips of the upper and lower bank pointers

# Glide slope: the pointer (tip at x -120) moves 63 units a unit; dots at half and full scale.
GS_TRAVEL = 62.999996
GS_DOT_X = -132.5
GS_DOT_RADIUS = 2.3
GS_CENTRE_BAR = (-137.0, -128.5, 1.3)     # x from, x to, half height
GS_LABEL = (-131.0, 80.0, 7.0)            # x, y, cap height

# The inclinometer ball (an ellipse 0.7 x 8.823529 by 8.823529 centred 128.20514 below the
# pivot) swings 15 degrees a unit round the pivot; its tube is the band round that arc.
INCLINOMETER_RADIUS = 128.20514
INCLINOMETER_HALF = (0.7 * 8.823529, 8.823529)
INCLINOMETER_SWING = 15.0
TUBE_HALF = 9.6
WIRE_GAP = 0.8                            # reference wires this far outside a centred ball

# The turn index moves 37.037037 units a unit (a unit is 3 degrees a second); turn marks
# (doghouses) at half scale, the 4-minute turn.
TURN_TRAVEL = 37.037037
DOGHOUSE_X = 0.5 * TURN_TRAVEL
DOGHOUSE = (7.0, -165.0, -159.0, -156.5)  # half width, foot, eaves, ridge
DOGHOUSE_WIDTH = 1.1

SCREWS = ((-134.0, 125.5), (134.0, 125.5), (-134.0, -161.5), (134.0, -161.5))
SCREW_RADIUS = 4.6

# Parts drawn between the bezel and the mask, as the meshes place them (outlines, x right,
# y up) and how each one moves; the mask is transparent over each at every value, with a
# margin for the texture filtering.
GLIDE_SLOPE_POINTER = ((-120.0, 0.0), (-115.5, 4.5), (-105.0, 4.5), (-105.0, -4.5),
                       (-115.5, -4.5))
TURN_INDEX = ((-8.33333, -144.0), (8.33333, -144.0), (8.33333, -149.0), (5.83333, -151.5),
              (5.83333, -154.0), (-5.83333, -154.0), (-5.83333, -151.5), (-8.33333, -149.0))
STEERING_TRIANGLE = ((0.0, -96.0), (6.3, -117.0), (-6.3, -117.0))
STEERING_SHOWN = (5.0, 90.0)              # degrees either way
FLAG_QUAD_A = ((-125.0, 15.0), (-110.0, 15.0), (-110.0, -15.0), (-125.0, -15.0))
FLAG_QUAD_B = ((-15.0, 113.2075), (15.0, 105.7075), (15.0, 90.7075), (-15.0, 98.2075))
CORNER_FLAG = ((-97.5, -97.5), (-97.5, -52.5), (-84.0, -52.5), (-52.5, -84.0), (-52.5, -97.5))
HOLE_MARGIN = 1.0


def _turned(points, degrees):
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    return [(x * c - y * s, x * s + y * c) for x, y in points]


def _moved(points, dx, dy):
    return [(x + dx, y + dy) for x, y in points]


def _ellipse(cx, cy, rx, ry, n=32):
    return [(cx + rx * math.sin(2 * math.pi * k / n), cy + ry * math.cos(2 * math.pi * k / n))
            for k in range(n)]


def _steps(lo, hi, step):
    n = max(1, int(math.ceil((hi - lo) / step)))
    return [lo + (hi - lo) * k / n for k in range(n + 1)]


def moving_parts():
    """{part: [outline, ...]}: every place each part takes over its range (gauge units)."""
    ball = _ellipse(0.0, -INCLINOMETER_RADIUS, *INCLINOMETER_HALF)
    steering = []
    for side in (-1, 1):
        for d in _steps(STEERING_SHOWN[0], STEERING_SHOWN[1], 0.25):
            steering.append(_turned(STEERING_TRIANGLE, side * d))
    return {
        "glide slope pointer": [_moved(GLIDE_SLOPE_POINTER, 0.0, GS_TRAVEL * t)
                                for t in _steps(-1.0, 1.0, 0.01)],
        "turn index": [_moved(TURN_INDEX, TURN_TRAVEL * t, 0.0) for t in _steps(-1.0, 1.0, 0.01)],
        "inclinometer ball": [_turned(ball, INCLINOMETER_SWING * t)
                              for t in _steps(-1.0, 1.0, 0.01)],
        "steering triangle": steering,
        "glide slope flag": [list(FLAG_QUAD_A)],
        "course flag": [list(FLAG_QUAD_B)],
        "attitude flag": [list(CORNER_FLAG)],
    }


def _gauge_context(canvas):
    """The canvas's context in gauge units with y down (cairo y = -gauge y)."""
    ctx = canvas.ctx
    ctx.scale(canvas.width / (QUAD_X[1] - QUAD_X[0]), canvas.height / (QUAD_Y[1] - QUAD_Y[0]))
    ctx.translate(-QUAD_X[0], QUAD_Y[1])
    return ctx


def _polygon(ctx, points):
    ctx.move_to(points[0][0], -points[0][1])
    for x, y in points[1:]:
        ctx.line_to(x, -y)
    ctx.close_path()


def _rounded_rect(ctx, x0, x1, y0, y1, r):
    top, bottom = -y1, -y0
    ctx.new_sub_path()
    ctx.arc(x1 - r, top + r, r, -math.pi / 2, 0)
    ctx.arc(x1 - r, bottom - r, r, 0, math.pi / 2)
    ctx.arc(x0 + r, bottom - r, r, math.pi / 2, math.pi)
    ctx.arc(x0 + r, top + r, r, math.pi, 1.5 * math.pi)
    ctx.close_path()


def _index_triangle(ctx, bearing, tip, base, half):
    """A triangle on the bearing, its tip at radius tip pointing in, its base at radius base."""
    a = math.radians(bearing)
    ux, uy = math.sin(a), math.cos(a)          # outwards, gauge units
    px, py = uy, -ux                           # along the scale
    _polygon(ctx, [(tip * ux, tip * uy),
                   (base * ux + half * px, base * uy + half * py),
                   (base * ux - half * px, base * uy - half * py)])


def bank_scale_bearings(laws=None):
    """{(bank, kind): [bearing of the upper scale's mark, of the lower one's]} for each mark
    either way, with kind 'level' at 0."""
    out = {}
    for bank, kind in ((0, "level"),) + BANK_MARKS:
        for sign in ((1,) if bank == 0 else (1, -1)):
            out[(sign * bank, kind)] = [bank_pointer_bearing(sign * bank, tip, laws)
                                        for tip in BANK_TIPS]
    return out


def _bank_scale(ctx, laws):
    draw.set_colour(ctx, INK)
    outer = {"long": BANK_LONG_OUTER, "short": BANK_SHORT_OUTER}
    width = {"long": BANK_LONG_WIDTH, "short": BANK_SHORT_WIDTH}
    for (bank, kind), bearings in bank_scale_bearings(laws).items():
        for b in bearings:
            if kind == "level":
                _index_triangle(ctx, b, *LEVEL_INDEX)
                ctx.fill()
            elif kind == "small":
                _index_triangle(ctx, b, *SMALL_INDEX)
                ctx.fill()
            else:
                # radial_ticks works with y down: a bearing clockwise on the screen is
                # clockwise in cairo's frame too.
                draw.radial_ticks(ctx, 0, 0, outer[kind], BANK_MARK_INNER, [b], width[kind])


def _glide_slope_scale(ctx):
    draw.set_colour(ctx, INK)
    for y in (-2, -1, 1, 2):
        ctx.arc(GS_DOT_X, -y * GS_TRAVEL / 2.0, GS_DOT_RADIUS, 0, 2 * math.pi)
        ctx.fill()
    x0, x1, half = GS_CENTRE_BAR
    ctx.rectangle(x0, -half, x1 - x0, 2 * half)
    ctx.fill()
    x, y, cap = GS_LABEL
    draw.set_font(ctx, 100, bold=True)
    s = cap / draw.cap_height(ctx)
    draw.text_path(ctx, "GS", x, -y, s, s, vertical="cap")
    ctx.fill()


def _inclinometer_tube(ctx):
    r, half = INCLINOMETER_RADIUS, TUBE_HALF
    a0 = math.radians(90.0 - INCLINOMETER_SWING)     # cairo angles: clockwise from +x, y down
    a1 = math.radians(90.0 + INCLINOMETER_SWING)

    def tube(grow):
        ctx.new_sub_path()
        ctx.arc(0, 0, r + half + grow, a0, a1)
        ctx.arc(r * math.cos(a1), r * math.sin(a1), half + grow, a1, a1 + math.pi)
        ctx.arc_negative(0, 0, r - half - grow, a1, a0)
        ctx.arc(r * math.cos(a0), r * math.sin(a0), half + grow, a0 + math.pi, a0 + 2 * math.pi)
        ctx.close_path()

    tube(0.9)
    draw.set_colour(ctx, TUBE_EDGE)
    ctx.fill()
    tube(0.0)
    glass = cairo.LinearGradient(0, r - half, 0, r + half)
    for stop, c in ((0.0, (170, 170, 162)), (0.35, GLASS), (1.0, (188, 188, 180))):
        glass.add_color_stop_rgb(stop, *(v / 255.0 for v in c))
    ctx.set_source(glass)
    ctx.fill()
    # Two wires, just clear of a centred ball.
    offset = math.degrees(math.asin((INCLINOMETER_HALF[0] + WIRE_GAP) / r))
    draw.set_colour(ctx, WIRE)
    draw.radial_ticks(ctx, 0, 0, r + half, r - half, [180.0 - offset, 180.0 + offset], 0.9)


def _turn_marks(ctx):
    half, foot, eaves, ridge = DOGHOUSE
    draw.set_colour(ctx, INK)
    ctx.set_line_width(DOGHOUSE_WIDTH)
    ctx.set_line_join(cairo.LINE_JOIN_MITER)
    for x in (-DOGHOUSE_X, DOGHOUSE_X):
        ctx.move_to(x - half, -foot)
        ctx.line_to(x - half, -eaves)
        ctx.line_to(x, -ridge)
        ctx.line_to(x + half, -eaves)
        ctx.line_to(x + half, -foot)
        ctx.stroke()


def _screws(ctx):
    for x, y in SCREWS:
        ctx.arc(x, -y, SCREW_RADIUS, 0, 2 * math.pi)
        draw.set_colour(ctx, (70, 72, 76))
        ctx.fill_preserve()
        draw.set_colour(ctx, (24, 24, 26))
        ctx.set_line_width(0.8)
        ctx.stroke()
        ctx.set_line_width(1.1)
        ctx.move_to(x - SCREW_RADIUS * 0.7, -y + SCREW_RADIUS * 0.7)
        ctx.line_to(x + SCREW_RADIUS * 0.7, -y - SCREW_RADIUS * 0.7)
        ctx.stroke()


@functools.lru_cache(maxsize=None)
def _bezel_art(width, height):
    laws = read_attitude_laws()
    canvas = draw.Canvas(width, height, CORNER)
    ctx = _gauge_context(canvas)
    x0, x1, y0, y1 = PLATE
    _rounded_rect(ctx, x0, x1, y0, y1, PLATE_CORNER)
    ring = cairo.LinearGradient(x0, -y1, x1, -y0)
    for stop, c in ((0.0, BEZEL_LIGHT), (1.0, BEZEL_DARK)):
        ring.add_color_stop_rgb(stop, *(v / 255.0 for v in c))
    ctx.set_source(ring)
    ctx.fill()
    g = PLATE_RING
    _rounded_rect(ctx, x0 + g, x1 - g, y0 + g, y1 - g, PLATE_CORNER - g)
    draw.set_colour(ctx, FACE)
    ctx.fill()
    _screws(ctx)
    ctx.arc(0, 0, RIM_OUTER, 0, 2 * math.pi)
    draw.set_colour(ctx, RIM)
    ctx.fill()
    _bank_scale(ctx, laws)
    _glide_slope_scale(ctx)
    _inclinometer_tube(ctx)
    _turn_marks(ctx)
    # The ball window.
    ctx.set_operator(cairo.OPERATOR_CLEAR)
    ctx.arc(0, 0, WINDOW_RADIUS, 0, 2 * math.pi)
    ctx.fill()
    out = canvas.rgba()
    out[out[:, :, 3] == 0, :3] = FACE
    out.setflags(write=False)
    return out


@functools.lru_cache(maxsize=None)
def _holes(width, height):
    """Coverage (0..1) of the places the mask leaves open besides the ball window."""
    canvas = draw.Canvas(width, height)
    ctx = _gauge_context(canvas)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_width(2.0 * HOLE_MARGIN)
    draw.set_colour(ctx, (255, 255, 255))
    for outlines in moving_parts().values():
        for points in outlines:
            _polygon(ctx, points)
            ctx.fill_preserve()
            ctx.stroke()
    cover = canvas.rgba()[:, :, 3] / 255.0
    cover.setflags(write=False)
    return cover


def bezel(entry):
    return np.array(_bezel_art(entry.width, entry.height))


def mask(entry):
    out = np.array(_bezel_art(entry.width, entry.height))
    open_ = _holes(entry.width, entry.height)
    out[:, :, 3] = np.rint(out[:, :, 3] * (1.0 - open_)).astype(np.uint8)
    return out
