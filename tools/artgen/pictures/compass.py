"""CompassCard: the turning compass rose of the HSI, white on a transparent background.

North (0) at the top, bearings growing clockwise. A tick every 5 degrees, a longer one every
10; the cardinal letters N E S W and the bearings 3 6 12 15 21 24 30 33 (tens of degrees),
each standing upright as seen from the centre of the card.
"""
import math

import draw

WHITE = (255, 255, 255)
LABELS = {0: "N", 30: "3", 60: "6", 90: "E", 120: "12", 150: "15", 180: "S",
          210: "21", 240: "24", 270: "W", 300: "30", 330: "33"}

# Radii as a share of half the picture width.
TICK_OUTER = 0.975
LONG_TICK_INNER = 0.865
SHORT_TICK_INNER = 0.92
LABEL_RADIUS = 0.74
LABEL_CAP_HEIGHT = 0.115
LETTER_CAP_HEIGHT = 0.13


def compass_card(entry):
    w, h = entry.width, entry.height
    canvas = draw.Canvas(w, h)
    ctx = canvas.ctx
    cx, cy = w / 2.0, h / 2.0
    half = min(w, h) / 2.0
    draw.set_colour(ctx, WHITE)
    draw.radial_ticks(ctx, cx, cy, half * TICK_OUTER, half * LONG_TICK_INNER,
                      range(0, 360, 10), half * 0.018)
    draw.radial_ticks(ctx, cx, cy, half * TICK_OUTER, half * SHORT_TICK_INNER,
                      range(5, 360, 10), half * 0.013)
    draw.set_font(ctx, 100, bold=True)
    cap = draw.cap_height(ctx)
    for bearing, label in sorted(LABELS.items()):
        size = LETTER_CAP_HEIGHT if label.isalpha() else LABEL_CAP_HEIGHT
        scale = half * size / cap
        x, y = draw.polar(cx, cy, half * LABEL_RADIUS, bearing)
        draw.text_path(ctx, label, x, y, scale, scale, rotate=math.radians(bearing),
                       vertical="cap")
    ctx.fill()
    out = canvas.rgba()
    out[:, :, :3] = WHITE   # white everywhere, so filtering never darkens the edges
    return out
