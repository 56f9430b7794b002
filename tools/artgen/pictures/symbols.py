"""Small symbols of the attitude indicators, on transparent backgrounds: the miniature
aircraft, the steering bars and the standby OFF flag."""
import math

import cairo

import draw
from pictures import warning_flags

SYMBOL = (255, 168, 0)
OUTLINE = (20, 20, 20)
STEERING = (255, 212, 0)

# AircraftSymbolQuad spans x -75..75, y -22.5..15 of the gauge frame: the symbol's centre
# (the pivot of the ball) is at u 0.5, v 15 / 37.5.
AIRCRAFT_SPAN = (-75.0, 75.0, -22.5, 15.0)
# The miniature aircraft, in gauge units (x right, y up, origin at the pivot): each wing runs
# in from its tip along y = 0, then dips into a W whose middle peak is the centre dot.
WING = ((68.0, 0.0), (24.0, 0.0), (15.0, -8.5), (7.0, -1.8))
WING_WIDTH = 4.2
SYMBOL_OUTLINE = 1.2
DOT_RADIUS = 3.4

# SteeringBars regions: (x0, x1, y0, y1) of the bar's mesh in the gauge frame and the
# (u0, u1, v0, v1) it samples. Each bar is drawn centred on the pivot (x = 0 for the bank
# bar, y = 0 for the pitch bar), as long either way as the nearer end of its mesh allows.
PITCH_BAR_MESH = ((-132.3, 47.7, -3.6, 1.8), (0.0, 0.984375, 0.95031, 0.97515))
BANK_BAR_MESH = ((-51.675, 45.825, -50.7, 144.3), (0.41406, 1.0, 0.0, 0.913))
BAR_HALF_WIDTH = 1.6
PITCH_BAR_HALF_LENGTH = 47.2
BANK_BAR_HALF_LENGTH = 50.2


def aircraft_symbol(entry):
    w, h = entry.width, entry.height
    x0, x1, y0, y1 = AIRCRAFT_SPAN
    canvas = draw.Canvas(w, h)
    ctx = canvas.ctx
    # Work in gauge units, y up, origin at the pivot.
    ctx.scale(w / (x1 - x0), h / (y1 - y0))
    ctx.translate(-x0, y1)
    ctx.scale(1, -1)

    def wings():
        for side in (-1, 1):
            ctx.move_to(side * WING[0][0], WING[0][1])
            for x, y in WING[1:]:
                ctx.line_to(side * x, y)

    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    wings()
    draw.set_colour(ctx, OUTLINE)
    ctx.set_line_width(WING_WIDTH + 2 * SYMBOL_OUTLINE)
    ctx.stroke()
    ctx.arc(0, 0, DOT_RADIUS + SYMBOL_OUTLINE, 0, 2 * math.pi)
    ctx.fill()
    wings()
    draw.set_colour(ctx, SYMBOL)
    ctx.set_line_width(WING_WIDTH)
    ctx.stroke()
    ctx.arc(0, 0, DOT_RADIUS, 0, 2 * math.pi)
    ctx.fill()
    out = canvas.rgba()
    out[out[:, :, 3] == 0, :3] = OUTLINE
    # The right half is the left one's mirror image, pixel for pixel (x = 0 is the middle
    # of the picture), so the symbol sits on the pivot to the last pixel.
    out[:, w - w // 2:] = out[:, :w // 2][:, ::-1]
    return out


def _bar(ctx, w, h, mesh, x0, x1, y0, y1):
    """A bar from (x0, y0) to (x1, y1) (gauge units, rounded ends) in its mesh's region."""
    (mx0, mx1, my0, my1), (u0, u1, v0, v1) = mesh
    ctx.save()
    # Gauge units to pixels: x -> u linearly; y from the top of the mesh down to v.
    sx = (u1 - u0) * w / (mx1 - mx0)
    sy = (v1 - v0) * h / (my1 - my0)
    ctx.rectangle(u0 * w, v0 * h, (u1 - u0) * w, (v1 - v0) * h)
    ctx.clip()
    ctx.translate(u0 * w - mx0 * sx, v0 * h + my1 * sy)
    ctx.scale(sx, -sy)
    r = BAR_HALF_WIDTH
    if x1 - x0 > y1 - y0:
        ctx.rectangle(x0 + r, y0 - r, x1 - x0 - 2 * r, 2 * r)
        ctx.arc(x0 + r, y0, r, 0, 2 * math.pi)
        ctx.new_sub_path()
        ctx.arc(x1 - r, y0, r, 0, 2 * math.pi)
    else:
        ctx.rectangle(x0 - r, y0 + r, 2 * r, y1 - y0 - 2 * r)
        ctx.arc(x0, y0 + r, r, 0, 2 * math.pi)
        ctx.new_sub_path()
        ctx.arc(x0, y1 - r, r, 0, 2 * math.pi)
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
    ctx.fill()
    ctx.restore()


def steering_bars(entry):
    w, h = entry.width, entry.height
    canvas = draw.Canvas(w, h)
    ctx = canvas.ctx
    draw.set_colour(ctx, STEERING)
    p, b = PITCH_BAR_HALF_LENGTH, BANK_BAR_HALF_LENGTH
    _bar(ctx, w, h, PITCH_BAR_MESH, -p, p, 0.0, 0.0)
    _bar(ctx, w, h, BANK_BAR_MESH, 0.0, 0.0, -b, b)
    out = canvas.rgba()
    out[out[:, :, 3] == 0, :3] = STEERING
    return out


def stby_off_flag(entry):
    """The standby indicator's OFF flag: red, lettered O F F top to bottom, filling the part
    of StbyOffFlagQuad (x -52.5 .. -16.5, y -36 .. 36 round the instrument centre) that lies
    inside the bezel's window, so that it seems to swing in from behind the bezel at the
    left of the window; transparent elsewhere."""
    from pictures import stby_adi
    w, h = entry.width, entry.height
    x0, x1, y0, y1 = stby_adi.OFF_FLAG_QUAD
    canvas = draw.Canvas(w, h)
    ctx = canvas.ctx
    ctx.scale(w / (x1 - x0), h / (y1 - y0))      # instrument units, y up, centre at 0
    ctx.translate(-x0, y1)
    ctx.scale(1, -1)
    edge = stby_adi.OFF_FLAG_EDGE
    ctx.arc(0, 0, stby_adi.WINDOW_RADIUS + 0.3, 0, 2 * math.pi)
    ctx.clip()
    ctx.rectangle(x0, y0, edge - x0, y1 - y0)
    draw.set_colour(ctx, warning_flags.RED)
    ctx.fill()
    ctx.set_line_width(1.0)
    ctx.move_to(edge - 0.5, y0)
    ctx.line_to(edge - 0.5, y1)
    draw.set_colour(ctx, (130, 12, 12))
    ctx.stroke()
    ctx.reset_clip()
    ctx.scale(1, -1)                             # y down again for the lettering
    draw.set_font(ctx, 100, bold=True)
    s = stby_adi.OFF_FLAG_CAP / draw.cap_height(ctx)
    for i, letter in enumerate("OFF"):
        draw.text_path(ctx, letter, stby_adi.OFF_FLAG_LETTER_X,
                       (i - 1) * stby_adi.OFF_FLAG_PITCH, s, s, vertical="cap")
    draw.set_colour(ctx, warning_flags.WHITE)
    ctx.fill()
    out = canvas.rgba()
    out[out[:, :, 3] == 0, :3] = warning_flags.RED   # the flag's colour, for filtering
    return out
