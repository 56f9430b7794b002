"""AdiParts: the parts atlas of the attitude indicators and the gear panel: the bank pointer
triangles, the inclinometer ball, the corner OFF flag and grey and green blocks.

Regions (u, v in 0..1 of the 256 x 256 picture) are the ones the meshes sample.
"""
import math

import cairo

import draw

BACKGROUND = (48, 48, 48)
POINTER = (255, 255, 255)
FLAG_RED = (214, 28, 28)
GREY = (128, 128, 128)
GREEN = (30, 200, 40)

BANK_TRIANGLE_UP = ((0.16075, 0.0), (0.322, 0.45875), (0.0, 0.45875))     # triangles 1, 3
BANK_TRIANGLE_DOWN = ((0.18375, 0.0), (0.5, 0.0), (0.34275, 0.45875))     # triangle 2
BALL_CENTRE = (0.875, 0.12093)
BALL_RADIUS = 0.12093
OFF_FLAG = ((0.0, 1.0), (0.0, 0.539), (0.1414, 0.539), (0.5273, 0.8671), (0.5273, 1.0))
GREY_BLOCK = (0.539, 0.475, 1.0, 0.716)
GREEN_BLOCK = (0.539, 0.726, 1.0, 1.0)                                     # GearDownQuad

BLEED = 0.6


def _triangle(ctx, points, w, h):
    ctx.move_to(points[0][0] * w, points[0][1] * h)
    for u, v in points[1:]:
        ctx.line_to(u * w, v * h)
    ctx.close_path()
    draw.set_colour(ctx, POINTER)
    ctx.fill_preserve()
    ctx.set_line_width(1.4)
    ctx.stroke()


def _block(ctx, region, w, h, value):
    u0, v0, u1, v1 = region
    ctx.rectangle(u0 * w - BLEED, v0 * h - BLEED, (u1 - u0) * w + 2 * BLEED, (v1 - v0) * h + 2 * BLEED)
    draw.set_colour(ctx, value)
    ctx.fill()


def adi_parts(entry):
    w, h = entry.width, entry.height
    canvas = draw.Canvas(w, h, BACKGROUND)
    ctx = canvas.ctx

    _triangle(ctx, BANK_TRIANGLE_UP, w, h)
    _triangle(ctx, BANK_TRIANGLE_DOWN, w, h)

    # Inclinometer ball: black, with a soft highlight at the top left.
    cx, cy, r = BALL_CENTRE[0] * w, BALL_CENTRE[1] * h, BALL_RADIUS * w
    ctx.arc(cx, cy, r + 1.0, 0, 2 * math.pi)
    draw.set_colour(ctx, (8, 8, 8))
    ctx.fill()
    shine = cairo.RadialGradient(cx - r * 0.35, cy - r * 0.4, r * 0.05, cx, cy, r)
    shine.add_color_stop_rgb(0.0, 0.42, 0.42, 0.44)
    shine.add_color_stop_rgb(0.45, 0.12, 0.12, 0.13)
    shine.add_color_stop_rgb(1.0, 0.03, 0.03, 0.03)
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source(shine)
    ctx.fill()

    # Corner OFF flag: red, lettered along its diagonal edge.
    ctx.rectangle(-1, OFF_FLAG[1][1] * h - BLEED - 1, OFF_FLAG[3][0] * w + BLEED + 1,
                  h - OFF_FLAG[1][1] * h + BLEED + 2)
    draw.set_colour(ctx, FLAG_RED)
    ctx.fill()
    (u0, v0), (u1, v1) = OFF_FLAG[2], OFF_FLAG[3]
    slope = math.atan2((v1 - v0) * h, (u1 - u0) * w)
    draw.set_font(ctx, 100, bold=True)
    s = 22.0 / draw.cap_height(ctx)
    draw.text_path(ctx, "OFF", 0.215 * w, 0.835 * h, s, s, rotate=slope, vertical="cap")
    draw.set_colour(ctx, (255, 255, 255))
    ctx.fill()

    _block(ctx, GREY_BLOCK, w, h, GREY)
    _block(ctx, GREEN_BLOCK, w, h, GREEN)
    return canvas.rgba()
