"""ClockFace: the face of the digital clock.

The panel shows the face as a square of 150 x 150 units centred on the clock's centre and
draws everything else over it in white: the time "HH:MM" and the seconds "SS" in
seven-segment digits, twelve seconds labels "05" .. "60" round a ring, and a thin diamond
seconds mark from radius 32.25 to 47.25 that turns 6 degrees clockwise a second. The face
is what lies behind them: a case and bezel like the engine dials', a black display window
round the time and seconds, a darker grey ring track where the seconds mark turns, with a
dot for every second, and the near-black face under the labels.

Here everything is laid out in those units (x right, y up, origin at the centre) and drawn
at 255 / 150 pixels a unit. `segment_polygons` gives the outlines of the white segments as
the panel places them, so that tests and previews can lay them over the face.
"""
import math

import cairo

import draw
from pictures import engine_dials

UNITS = 150.0

# --- the seven-segment digits, as the panel draws them ------------------------------------

SEGMENT = ((0.0, 0.0), (1.1458333, 1.8333334), (1.1458333, 7.3333335), (0.0, 9.1666667),
           (-1.1458333, 7.3333335), (-1.1458333, 1.8333334))
DOTS = (((-1.1458333, 9.854167), (1.1458333, 11.0)), ((-1.1458333, 4.354167), (1.1458333, 5.5)))
CELL_PITCH = 18.883333
COLON_SHIFT = -5.184896
L, H = 9.1666667, 18.333334
# (x, y, rotation) of segments 0..6: upper left, top, upper right, lower right, bottom,
# lower left, middle.
SEGMENT_TABLE = ((0, L, 0), (0, H, -math.pi / 2), (L, L, 0), (L, 0, 0), (0, 0, -math.pi / 2),
                 (0, 0, 0), (0, L, -math.pi / 2))
LIT = {0: (0, 1, 2, 3, 4, 5), 1: (2, 3), 2: (1, 2, 6, 5, 4), 3: (1, 2, 6, 3, 4),
       4: (0, 6, 2, 3), 5: (1, 0, 6, 3, 4), 6: (1, 0, 5, 4, 3, 6), 7: (1, 2, 3),
       8: (0, 1, 2, 3, 4, 5, 6), 9: (6, 0, 1, 2, 3)}

TIME_ORIGIN = (-26.065418, 0.0)
SECONDS_ORIGIN = (-10.958752, -18.333334)
TEXT_SCALE = 0.8
LABEL_RADIUS = 54.75
LABEL_OFFSET = (5.475522, 4.1708336)
LABEL_SCALE = 0.35
LABELS = tuple("%02d" % (5 * (k + 1)) for k in range(12))
MARK_INNER, MARK_OUTER = 32.25, 47.25
MARK = ((0.0, 47.25), (0.975, 45.0), (0.0, 32.25), (-0.975, 45.0))


def label_origin(k):
    """Lower-left corner of label k (0 .. 11), as the panel computes it."""
    a = (k + 1) * 0.5235988
    return (LABEL_RADIUS * math.sin(a) - LABEL_OFFSET[0],
            LABEL_RADIUS * math.cos(a) - LABEL_OFFSET[1])


def segment_polygons(text, x, y, scale):
    """Outlines ((x, y) lists, clock units, y up) of the white shapes that the panel draws
    for text at (x, y) with the scale: lit segments of each digit, a cell per character,
    and the two colon dots in front of the next cell for ':' (which takes no cell)."""
    out = []
    cell = 0
    for c in text:
        if c == ":":
            dx = cell * CELL_PITCH + COLON_SHIFT
            for (x0, y0), (x1, y1) in DOTS:
                out.append([(x + (px + dx) * scale, y + py * scale)
                            for px, py in ((x0, y0), (x1, y0), (x1, y1), (x0, y1))])
            continue
        for s in LIT.get(ord(c) & 15, ()):
            sx, sy, r = SEGMENT_TABLE[s]
            cr, sr = math.cos(r), math.sin(r)
            out.append([(x + (px * cr - py * sr + cell * CELL_PITCH + sx) * scale,
                         y + (px * sr + py * cr + sy) * scale) for px, py in SEGMENT])
        cell += 1
    return out


def mark_polygon(seconds):
    """Outline of the seconds mark at that many seconds (6 degrees clockwise each)."""
    a = -math.radians(6.0 * seconds)
    c, s = math.cos(a), math.sin(a)
    return [(px * c - py * s, px * s + py * c) for px, py in MARK]


# --- the face -----------------------------------------------------------------------------

FACE = (14, 14, 15)               # inside the engine dials' case and bezel
TRACK = (30, 31, 34)
WINDOW = (0, 0, 0)
WINDOW_FRAME = (104, 106, 110)
DOT = (78, 79, 83)
DOT_BOLD = (112, 113, 117)

TRACK_INNER = 32.0               # the mark starts at 32.25 as a point, and ends at
TRACK_OUTER = 47.6               # ... 47.25; the labels' segments reach in to 47.9
DOT_RADIUS = 39.75               # a dot for every second, half way along the mark
DOT_SIZE = 0.5
DOT_BOLD_SIZE = 0.85
# The display window: the time band and, below it, the narrower seconds band, rounded
# off by the inner circle of the track.
TIME_BAND = (-28.6, -1.85, 29.1, 16.7)        # x0, y0, x1, y1
SECONDS_BAND = (-13.4, -20.7, 13.9, 2.0)       # its top hidden in the time band
WINDOW_RADIUS = 31.35            # the frame reaches 32.25, where the mark starts
FRAME_WIDTH = 0.9
CORNER_ROUND = 1.6


def _rounded_rect(ctx, x0, y0, x1, y1, r):
    """Path of a rectangle (clock units, y up) with rounded corners."""
    ctx.new_sub_path()
    ctx.arc(x1 - r, -(y1 - r), r, -math.pi / 2, 0)
    ctx.arc(x1 - r, -(y0 + r), r, 0, math.pi / 2)
    ctx.arc(x0 + r, -(y0 + r), r, math.pi / 2, math.pi)
    ctx.arc(x0 + r, -(y1 - r), r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def _to_units(ctx, width, height):
    ctx.translate(width / 2.0, height / 2.0)
    ctx.scale(width / UNITS, height / UNITS)


def _fill_window(ctx, colour):
    """Fills the window (both bands, rounded, inside WINDOW_RADIUS) with colour."""
    ctx.save()
    ctx.arc(0, 0, WINDOW_RADIUS, 0, 2 * math.pi)
    ctx.clip()
    draw.set_colour(ctx, colour)
    _rounded_rect(ctx, *TIME_BAND, CORNER_ROUND)
    ctx.fill()
    _rounded_rect(ctx, *SECONDS_BAND, CORNER_ROUND)
    ctx.fill()
    ctx.restore()


def _track(ctx):
    ctx.arc(0, 0, TRACK_OUTER, 0, 2 * math.pi)
    ctx.arc_negative(0, 0, TRACK_INNER, 2 * math.pi, 0)
    draw.set_colour(ctx, TRACK)
    ctx.fill()
    for second in range(60):
        x, y = draw.polar(0, 0, DOT_RADIUS, 6.0 * second)
        bold = second % 5 == 0
        ctx.arc(x, y, DOT_BOLD_SIZE if bold else DOT_SIZE, 0, 2 * math.pi)
        draw.set_colour(ctx, DOT_BOLD if bold else DOT)
        ctx.fill()


def _window(ctx):
    # The frame: the window grown by the frame's width, then the window inside it.
    ctx.save()
    ctx.arc(0, 0, WINDOW_RADIUS + FRAME_WIDTH, 0, 2 * math.pi)
    ctx.clip()
    draw.set_colour(ctx, WINDOW_FRAME)
    f = FRAME_WIDTH
    for band in (TIME_BAND, SECONDS_BAND):
        x0, y0, x1, y1 = band
        _rounded_rect(ctx, x0 - f, y0 - f, x1 + f, y1 + f, CORNER_ROUND + f)
        ctx.fill()
    ctx.restore()
    _fill_window(ctx, WINDOW)


def clock_face(entry):
    canvas = draw.Canvas(entry.width, entry.height)
    ctx = canvas.ctx
    _to_units(ctx, entry.width, entry.height)   # y down: text and arcs as drawn
    engine_dials.case_and_bezel(ctx, FACE)
    _track(ctx)
    _window(ctx)
    return canvas.rgba()
