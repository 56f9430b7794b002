"""Small symbols of the attitude indicators, on transparent backgrounds: the miniature
aircraft, the steering bars and the standby OFF flag."""
import cairo

import draw
from pictures import warning_flags

SYMBOL = (255, 196, 0)
OUTLINE = (20, 20, 20)
STEERING = (250, 214, 40)

# AircraftSymbolQuad spans x -75..75, y -22.5..15 of the gauge frame: the symbol's centre
# (the pivot of the ball) is at u 0.5, v 15 / 37.5.
AIRCRAFT_SPAN = (-75.0, 75.0, -22.5, 15.0)

# SteeringBars regions (u0, v0, u1, v1) and where in them the bar runs.
PITCH_BAR = (0.0, 0.95031, 0.984375, 0.97515)
BANK_BAR_U = 0.72461          # x = 0 of BankSteeringBar (x -51.675..45.825, u 0.41406..1)
BANK_BAR_V = (0.0, 0.913)
BANK_BAR_WIDTH = 4.2          # pixels


def aircraft_symbol(entry):
    w, h = entry.width, entry.height
    x0, x1, y0, y1 = AIRCRAFT_SPAN
    canvas = draw.Canvas(w, h)
    ctx = canvas.ctx
    # Work in gauge units, y up, origin at the pivot.
    ctx.scale(w / (x1 - x0), h / (y1 - y0))
    ctx.translate(-x0, y1)
    ctx.scale(1, -1)
    for side in (-1, 1):
        ctx.move_to(side * 68.0, 0.0)
        ctx.line_to(side * 22.0, 0.0)
        ctx.line_to(side * 13.0, -9.0)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    draw.set_colour(ctx, OUTLINE)
    ctx.set_line_width(6.5)
    ctx.stroke_preserve()
    draw.set_colour(ctx, SYMBOL)
    ctx.set_line_width(4.0)
    ctx.stroke()
    ctx.arc(0, 0, 3.6, 0, 6.283185307179586)
    draw.set_colour(ctx, SYMBOL)
    ctx.fill_preserve()
    draw.set_colour(ctx, OUTLINE)
    ctx.set_line_width(1.2)
    ctx.stroke()
    return canvas.rgba()


def steering_bars(entry):
    w, h = entry.width, entry.height
    canvas = draw.Canvas(w, h)
    ctx = canvas.ctx
    draw.set_colour(ctx, STEERING)
    u0, v0, u1, v1 = PITCH_BAR
    ctx.rectangle(u0 * w, v0 * h - 1.5, (u1 - u0) * w, (v1 - v0) * h + 3.0)
    ctx.fill()
    ctx.rectangle(BANK_BAR_U * w - BANK_BAR_WIDTH / 2.0, BANK_BAR_V[0] * h + 1.0,
                  BANK_BAR_WIDTH, (BANK_BAR_V[1] - BANK_BAR_V[0]) * h - 2.0)
    ctx.fill()
    out = canvas.rgba()
    out[out[:, :, 3] == 0, :3] = STEERING
    return out


def stby_off_flag(entry):
    w, h = entry.width, entry.height
    canvas = draw.Canvas(w, h, warning_flags.RED)
    ctx = canvas.ctx
    draw.frame(ctx, 0, 0, w, h, 2.0, (120, 10, 10))
    warning_flags.off_lettering(ctx, (0, h * 0.1, w, h * 0.8), stacked=True)
    return canvas.rgba()
