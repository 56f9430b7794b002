"""The standby attitude indicator: StbyPitchTape (the skin of its drum) and StbyAdiBezel.

The drum. StbyDrum is a drum of radius 52.5 about the x axis, x -37.5 .. 37.5, open over the
40 degrees facing the viewer: for k = 0 .. 18 its edge rows lie at the angle
t = 160 - k x 160/9 degrees (y = 52.5 sin t, z = 52.5 cos t, z away from the viewer) with
v = k / 18, u 0 at the left end and 1 at the right. The panel puts its axis one radius
behind the face and turns it about x by SAI_AOAstatus1 x 160 degrees. A turn by a carries
the drum's angle t to t - a, so the viewer, looking straight in through the open side, sees
the inside of the back of the drum: at the instrument centre the point t = a, that is
v = (160 - a) / 320, and at a height y above the centre t = a + asin(y / 52.5), a larger t
and so a smaller v. The skin is therefore seen upright and not mirrored: v runs down the
screen as down the picture, u left to right (the inside of a drum about x mirrors neither).

The pitch law. SAI_AOAstatus1 is the A-10C's standby pitch argument (63 in its cockpit
definition): pitch -90 .. 90 degrees as -1 .. 1, linearly. Pitch P (degrees, nose up
positive) turns the drum by a = P / 90 x 160 degrees, so the centre shows
    v = 0.5 - P / 180:
+90 at the top edge, the horizon in the middle, -90 at the bottom; the sky (light grey,
black marks) above, the ground (black, white marks) below. Nose up turns the drum so that
the horizon sinks below the centre, as it should. Away from the centre the drum's curve
crowds the marks together (a mark dP from the centre stands 52.5 sin(dP x 16/9) from it).

The bezel, on DialQuad150 (150 units square, centred on the instrument): a transparent
window round the centre, a bank scale below it and the caging knob in the lower right
corner of the case. The window is no wider than the drum, WINDOW_RADIUS inside the drum's half width
of 37.5, so that at any bank the drum fills it (the circular mask's disc, 46.6 units, would
show the panel beside the drum's ends). The roll pointer (BankPointers triangle 2, scaled
0.4875: base at 36.6, point at 46.8 below the centre) turns with the drum by
SAI_AOAstatus2 x -180 degrees; the A-10C's standby bank argument (64) is bank -180 .. 180
degrees as -1 .. 1, so the pointer stands off 6 o'clock by the bank angle itself, and the
marks stand at 0, 10, 20, 30, 60 and 90 degrees either side of 6 o'clock, just outside the
pointer's point.
"""
import math

import cairo

import draw
from pictures import engine_dials

# --- the drum and its law ------------------------------------------------------------------

DRUM_RADIUS = 52.5
DRUM_HALF_WIDTH = 37.5
DRUM_FIRST_ANGLE = 160.0                # degrees, at v = 0
DRUM_SWEEP = 320.0                      # degrees from v = 0 to v = 1
DEGREES_PER_UNIT = 160.0                # of SAI_AOAstatus1
PITCH_PER_UNIT = 90.0                   # the A-10C's argument: pitch degrees per unit


def pitch_v(pitch):
    """v of the skin at the instrument centre when the drum shows pitch (degrees)."""
    a = pitch / PITCH_PER_UNIT * DEGREES_PER_UNIT
    return (DRUM_FIRST_ANGLE - a) / DRUM_SWEEP


def pitch_marks():
    """(pitch, half length in units, kind) of the marks: the horizon across the drum, a long
    mark every 10 degrees (numbered) and a short one every 5, from -85 to 85."""
    out = [(0, DRUM_HALF_WIDTH + 1.0, "horizon")]
    for p in range(5, 90, 5):
        for s in (1, -1):
            out.append((s * p, 11.0 if p % 10 == 0 else 5.5, "long" if p % 10 == 0 else "short"))
    return sorted(out)


def pitch_numerals():
    """(pitch, text) of the numerals, both sides of the long marks."""
    return [(s * p, "%d" % p) for p in range(10, 90, 10) for s in (1, -1)]


SKY = (196, 198, 202)
GROUND = (24, 24, 26)
SKY_INK = (14, 14, 16)
GROUND_INK = (240, 240, 240)
HORIZON = (250, 250, 250)
MARK_WIDTH = {"horizon": 2.2, "long": 1.5, "short": 1.2}    # units at the centre
NUMERAL_X = 18.5                                           # centre, either side
NUMERAL_CAP = 5.0


def pitch_tape(entry):
    w, h = entry.width, entry.height
    canvas = draw.Canvas(w, h)
    ctx = canvas.ctx
    px_per_unit = w / (2 * DRUM_HALF_WIDTH)
    # Units on the screen at the centre, per pitch degree: 52.5 x 16/9 degrees in radians.
    units_per_degree = DRUM_RADIUS * math.radians(DEGREES_PER_UNIT / PITCH_PER_UNIT)
    row_per_unit = h / (180.0 * units_per_degree)

    def row(pitch):
        return pitch_v(pitch) * h

    draw.set_colour(ctx, SKY)
    ctx.rectangle(0, 0, w, row(0))
    ctx.fill()
    draw.set_colour(ctx, GROUND)
    ctx.rectangle(0, row(0), w, h - row(0))
    ctx.fill()
    cx = w / 2.0
    for pitch, half, kind in pitch_marks():
        draw.set_colour(ctx, HORIZON if kind == "horizon" else
                        SKY_INK if pitch > 0 else GROUND_INK)
        thick = MARK_WIDTH[kind] * row_per_unit
        ctx.rectangle(cx - half * px_per_unit, row(pitch) - thick / 2.0, 2 * half * px_per_unit,
                      thick)
        ctx.fill()
    draw.set_font(ctx, 100, bold=True)
    s = NUMERAL_CAP / draw.cap_height(ctx)
    for pitch, text in pitch_numerals():
        for side in (-1, 1):
            draw.text_path(ctx, text, cx + side * NUMERAL_X * px_per_unit, row(pitch),
                           s * px_per_unit, s * row_per_unit, vertical="cap")
        draw.set_colour(ctx, SKY_INK if pitch > 0 else GROUND_INK)
        ctx.fill()
    return canvas.rgba()


# --- the bezel -------------------------------------------------------------------------------

UNITS = 150.0
WINDOW_RADIUS = 36.8
WINDOW_RIM = (WINDOW_RADIUS, WINDOW_RADIUS + 1.6)
POINTER_SCALE = 0.4875
POINTER_POINT = 96.0 * POINTER_SCALE    # 46.8
BANK_PER_UNIT = -180.0                  # degrees of the roll pointer per unit (anticlockwise +)
BANK_MARK_INNER = 47.3
BANK_MARKS = {0: None, 10: 52.5, 20: 52.5, 30: 56.5, 60: 56.5, 90: 56.5}   # outer radius
BANK_MARK_WIDTH = 1.7
ZERO_INDEX = dict(outer=56.0, inner_half=1.0, outer_half=3.8)  # a wedge at 0 degrees
BEZEL = (engine_dials.BEZEL_OUTER, engine_dials.BEZEL_INNER)
KNOB_CENTRE = (63.5, -63.5)
KNOB_RADIUS = 9.0
OFF_FLAG_QUAD = (-52.5, -16.5, -36.0, 36.0)       # StbyOffFlagQuad: x0, x1, y0, y1
OFF_FLAG_EDGE = -18.5                   # the flag's free edge, in the window
OFF_FLAG_LETTER_X = -26.5
OFF_FLAG_CAP = 8.5
OFF_FLAG_PITCH = 12.5


def bank_mark_bearings():
    """(bearing of the mark, degrees clockwise from 12 o'clock; bank angle) of the marks the
    roll pointer points at, 6 o'clock for wings level."""
    out = []
    for bank in sorted(BANK_MARKS):
        for s in ((1,) if bank == 0 else (1, -1)):
            out.append(((180.0 + s * bank) % 360.0, s * bank))
    return out


def stby_bezel(entry):
    canvas = draw.Canvas(entry.width, entry.height)
    ctx = canvas.ctx
    ctx.translate(entry.width / 2.0, entry.height / 2.0)
    ctx.scale(entry.width / UNITS, entry.height / UNITS)
    draw.set_colour(ctx, engine_dials.CORNER)
    ctx.paint()
    outer, inner = BEZEL
    ring = cairo.LinearGradient(-outer, -outer, outer, outer)
    for stop, c in ((0.0, engine_dials.BEZEL_LIGHT), (1.0, engine_dials.BEZEL_DARK)):
        ring.add_color_stop_rgb(stop, *(v / 255.0 for v in c))
    ctx.arc(0, 0, outer, 0, 2 * math.pi)
    ctx.set_source(ring)
    ctx.fill()
    ctx.arc(0, 0, inner, 0, 2 * math.pi)
    draw.set_colour(ctx, engine_dials.FACE)
    ctx.fill()
    # A dark bevel round the window.
    ctx.arc(0, 0, WINDOW_RIM[1], 0, 2 * math.pi)
    draw.set_colour(ctx, (48, 49, 52))
    ctx.fill()

    draw.set_colour(ctx, engine_dials.INK)
    for bearing, bank in bank_mark_bearings():
        outer_r = BANK_MARKS[abs(bank)]
        if outer_r is None:
            continue
        draw.radial_ticks(ctx, 0, 0, outer_r, BANK_MARK_INNER, [bearing], BANK_MARK_WIDTH)
    z = ZERO_INDEX
    ctx.move_to(-z["inner_half"], BANK_MARK_INNER)
    ctx.line_to(z["inner_half"], BANK_MARK_INNER)
    ctx.line_to(z["outer_half"], z["outer"])
    ctx.line_to(-z["outer_half"], z["outer"])
    ctx.close_path()
    ctx.fill()

    # The caging knob in the lower right corner of the case.
    kx, ky = KNOB_CENTRE[0], -KNOB_CENTRE[1]
    ctx.arc(kx, ky, KNOB_RADIUS, 0, 2 * math.pi)
    draw.set_colour(ctx, (30, 30, 32))
    ctx.fill()
    for i in range(0, 24, 2):
        ctx.move_to(kx, ky)
        ctx.arc(kx, ky, KNOB_RADIUS, 2 * math.pi * i / 24, 2 * math.pi * (i + 1) / 24)
        ctx.close_path()
    draw.set_colour(ctx, (84, 85, 90))
    ctx.fill()
    top = KNOB_RADIUS * 0.75
    shade = cairo.RadialGradient(kx - top * 0.35, ky - top * 0.35, top * 0.1, kx, ky, top)
    shade.add_color_stop_rgb(0.0, 0.34, 0.34, 0.36)
    shade.add_color_stop_rgb(1.0, 0.11, 0.11, 0.12)
    ctx.arc(kx, ky, top, 0, 2 * math.pi)
    ctx.set_source(shade)
    ctx.fill()
    draw.set_colour(ctx, engine_dials.INK)
    ctx.rectangle(kx - 0.7, ky - top + 0.8, 1.4, top * 0.7)
    ctx.fill()

    # The window.
    ctx.set_operator(cairo.OPERATOR_CLEAR)
    ctx.arc(0, 0, WINDOW_RADIUS, 0, 2 * math.pi)
    ctx.fill()
    ctx.set_operator(cairo.OPERATOR_OVER)
    out = canvas.rgba()
    out[out[:, :, 3] == 0, :3] = (48, 49, 52)     # the rim's colour, for filtering
    return out
