"""RadioKnob: a round, knurled control knob seen from the front, with a white pointer stripe
pointing up; transparent outside the knob, with a soft anti-aliased rim."""
import math

import cairo

import draw

KNURLS = 36
STRIPE_WIDTH = 0.15      # of the knob's radius
STRIPE_START = 0.14      # ... and starting this share of the radius from the centre


def radio_knob(entry):
    w, h = entry.width, entry.height
    canvas = draw.Canvas(w, h)
    ctx = canvas.ctx
    cx, cy = w / 2.0, h / 2.0
    r = min(w, h) / 2.0 - 2.0

    # Knurled skirt: alternating light and dark wedges round the rim, over a whole disc
    # so that the anti-aliased seams between wedges stay opaque.
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    draw.set_colour(ctx, (38, 38, 40))
    ctx.fill()
    for i in range(KNURLS):
        a0 = 2 * math.pi * i / KNURLS
        a1 = 2 * math.pi * (i + 1) / KNURLS
        ctx.move_to(cx, cy)
        ctx.arc(cx, cy, r, a0, a1)
        ctx.close_path()
        draw.set_colour(ctx, (70, 70, 72) if i % 2 else (38, 38, 40))
        ctx.fill()
    # Face: a shaded disc, lit from the top left.
    face = r * 0.80
    shade = cairo.RadialGradient(cx - face * 0.35, cy - face * 0.35, face * 0.1, cx, cy, face)
    shade.add_color_stop_rgb(0.0, 0.36, 0.36, 0.37)
    shade.add_color_stop_rgb(1.0, 0.12, 0.12, 0.13)
    ctx.arc(cx, cy, face, 0, 2 * math.pi)
    ctx.set_source(shade)
    ctx.fill_preserve()
    ctx.set_line_width(1.5)
    draw.set_colour(ctx, (10, 10, 10))
    ctx.stroke()
    # Pointer stripe from near the centre out across the skirt, at the top only, so the
    # knob reads one way; a dark edge keeps it clear when the knob is drawn small.
    stripe = r * STRIPE_WIDTH
    ctx.rectangle(cx - stripe / 2.0, cy - r + 1.0, stripe, r * (1.0 - STRIPE_START) - 1.0)
    ctx.set_line_width(1.6)
    draw.set_colour(ctx, (8, 8, 8))
    ctx.stroke_preserve()
    draw.set_colour(ctx, (245, 245, 245))
    ctx.fill()
    # Round outline, then cut everything outside the knob away (soft edge from the
    # anti-aliased circle).
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_line_width(1.2)
    draw.set_colour(ctx, (15, 15, 15))
    ctx.stroke()
    ctx.set_operator(cairo.OPERATOR_DEST_IN)
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    draw.set_colour(ctx, (0, 0, 0))
    ctx.fill()
    out = canvas.rgba()
    out[out[:, :, 3] == 0, :3] = (15, 15, 15)   # matte colour of the rim for filtering
    return out
