"""HsiFace: the fixed face of the horizontal situation indicator, behind its turning parts.

The panel shows the face as a square of 300 x 300 units centred on the instrument (x right,
y up); everything here is laid out in those units and drawn at 512 / 300 pixels a unit. The
compass card (CompassCard, radius 105) turns in front of it and is transparent between its
marks, so the face shows round the card's printing; the course arrow, deviation bar, dots
and TO/FROM triangles are drawn over the middle; the heading marker rides just outside the
card (radii 105 to 116.55) and the bearing pointers' heads and tails outside it up to 126.

What the face carries:

- a black dial out to radius DIAL_RADIUS inside a grey ring, on a dark square case;
- the lubber line at 12 o'clock and the fixed index marks every 45 degrees, outside the band
  the heading marker sweeps, so it never covers them (the lubber line reaches into the band
  and is covered only while the marker passes under it);
- the miniature aircraft at the centre, amber, so that it shows under the white arrow;
- the range window (upper left) and the course window (upper right), each a black band
  exactly where the three counter drums come through the face, framed in grey, with their
  legends above them, and the heading and course knobs in the lower corners.

The windows. A drum (radius 30, 75/7 wide) turns about an axis at y = 90, 29 units behind
the face (the drawer keeps it 29 x Scale behind the face, so its front always stands 1 x Scale
in front of it), and only the band where the drum is in front of the face comes through it
(the depth test hides the rest): 30 sin(acos(29 / 30)) = 7.68 above and below y = 90. The
three drums of a window touch each other, from x = -138.6 (range) and x = 106.45715
(course).

The range flag (HsiRangeFlag) covers the range window when it shows; the power flag
(FlagPointerSet quad A, x 117..147, y 15..75) shows at the right edge; nothing is printed
under either that would be missed.
"""
import math

import cairo

import draw
from pictures import engine_dials
from pictures.flight_dials import Box, band_half_height

UNITS = 300.0

# --- geometry the panel draws with ---------------------------------------------------------

DRUM_RADIUS = 30.0
DRUM_WIDTH = 10.714285850524902
DRUM_AXIS_Y = 90.0
DRUM_AXIS_DEPTH = 29.0                  # behind the face
RANGE_DRUMS_X = -138.6
COURSE_DRUMS_X = 106.45715
CARD_PRINT = 0.975 * 105.0               # the card's marks end here (CompassCardQuad: 105)
MARKER_REACH = math.hypot(11.7, 116.55)  # corners of HsiFlagQuad, turned round the centre


def _counter(x0):
    h = band_half_height(DRUM_RADIUS, DRUM_AXIS_DEPTH)
    return Box(x0, DRUM_AXIS_Y - h, x0 + 3 * DRUM_WIDTH, DRUM_AXIS_Y + h)


RANGE_WINDOW = _counter(RANGE_DRUMS_X)
COURSE_WINDOW = _counter(COURSE_DRUMS_X)
WINDOW_MARGIN = 0.8                     # black round the band
WINDOW_FRAME = 2.2                      # grey frame round that

# --- layout ----------------------------------------------------------------------------------

CASE = engine_dials.CORNER
CASE_EDGE = (70, 72, 77)
RING_LIGHT = engine_dials.BEZEL_LIGHT
RING_DARK = engine_dials.BEZEL_DARK
DIAL = (10, 10, 11)                     # the black of the dial; the heading marker's notch
INK = engine_dials.INK
FRAME = (118, 120, 124)
WINDOW = (0, 0, 0)
AIRCRAFT = (255, 168, 24)
KNOB_DARK = (30, 30, 32)
KNOB_LIGHT = (84, 85, 90)

DIAL_RADIUS = 126.5                      # bearing pointer 1 reaches 126
RING_OUTER = 130.0
LUBBER = dict(inner=CARD_PRINT + 0.8, outer=125.5, width=2.6)
INDEX_MARKS = dict(inner=MARKER_REACH + 1.5, outer=125.0, width=2.0)   # every 45 but 0
KNOBS = (("HDG", -124.0, -124.0), ("CRS", 124.0, -124.0))  # legend, centre
KNOB_RADIUS = 15.0
LEGEND_CAP = 6.5


def index_bearings():
    """Bearings (degrees clockwise from 12 o'clock) of the fixed index marks."""
    return [45 * k for k in range(1, 8)]


def _canvas(entry):
    canvas = draw.Canvas(entry.width, entry.height)
    ctx = canvas.ctx
    ctx.translate(entry.width / 2.0, entry.height / 2.0)
    ctx.scale(entry.width / UNITS, entry.height / UNITS)
    return canvas, ctx


def _text(ctx, text, x, y_up, cap, bold=True):
    draw.set_font(ctx, 100, bold=bold)
    s = cap / draw.cap_height(ctx)
    draw.text_path(ctx, text, x, -y_up, s, s, vertical="cap")


def _case_and_dial(ctx):
    draw.set_colour(ctx, CASE)
    ctx.paint()
    half = UNITS / 2.0
    draw.set_colour(ctx, CASE_EDGE)
    ctx.set_line_width(3.0)
    ctx.rectangle(-half + 1.5, -half + 1.5, UNITS - 3.0, UNITS - 3.0)
    ctx.stroke()
    ring = cairo.LinearGradient(-RING_OUTER, -RING_OUTER, RING_OUTER, RING_OUTER)
    for stop, c in ((0.0, RING_LIGHT), (1.0, RING_DARK)):
        ring.add_color_stop_rgb(stop, *(v / 255.0 for v in c))
    ctx.arc(0, 0, RING_OUTER, 0, 2 * math.pi)
    ctx.set_source(ring)
    ctx.fill()
    ctx.arc(0, 0, DIAL_RADIUS, 0, 2 * math.pi)
    draw.set_colour(ctx, DIAL)
    ctx.fill()


def _lubber_and_index(ctx):
    draw.set_colour(ctx, INK)
    m = INDEX_MARKS
    draw.radial_ticks(ctx, 0, 0, m["outer"], m["inner"], index_bearings(), m["width"])
    m = LUBBER
    ctx.rectangle(-m["width"] / 2.0, -m["outer"], m["width"], m["outer"] - m["inner"])
    ctx.fill()


def _aircraft(ctx):
    """A top view of a small aircraft round the centre, nose up."""
    ctx.save()
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    draw.set_colour(ctx, AIRCRAFT)
    for (x0, y0, x1, y1, width) in ((0.0, 13.0, 0.0, -13.0, 3.4),      # fuselage
                                    (-16.0, 1.5, 16.0, 1.5, 3.4),      # wings
                                    (-6.5, -11.5, 6.5, -11.5, 2.6)):   # tailplane
        ctx.set_line_width(width)
        ctx.move_to(x0, -y0)
        ctx.line_to(x1, -y1)
        ctx.stroke()
    ctx.restore()


def _window(ctx, box):
    m, f = WINDOW_MARGIN, WINDOW_FRAME
    x0, y0, x1, y1 = box.x0 - m, box.y0 - m, box.x1 + m, box.y1 + m
    draw.set_colour(ctx, FRAME)
    ctx.rectangle(x0 - f, -(y1 + f), x1 - x0 + 2 * f, y1 - y0 + 2 * f)
    ctx.fill()
    draw.set_colour(ctx, WINDOW)
    ctx.rectangle(x0, -y1, x1 - x0, y1 - y0)
    ctx.fill()


def _knob(ctx, x, y_up):
    """A knurled set knob seen from the front, its pointer line up."""
    cx, cy, r = x, -y_up, KNOB_RADIUS
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    draw.set_colour(ctx, KNOB_DARK)
    ctx.fill()
    for i in range(0, 32, 2):
        a0, a1 = 2 * math.pi * i / 32, 2 * math.pi * (i + 1) / 32
        ctx.move_to(cx, cy)
        ctx.arc(cx, cy, r, a0, a1)
        ctx.close_path()
    draw.set_colour(ctx, KNOB_LIGHT)
    ctx.fill()
    top = r * 0.78
    shade = cairo.RadialGradient(cx - top * 0.35, cy - top * 0.35, top * 0.1, cx, cy, top)
    shade.add_color_stop_rgb(0.0, 0.34, 0.34, 0.36)
    shade.add_color_stop_rgb(1.0, 0.11, 0.11, 0.12)
    ctx.arc(cx, cy, top, 0, 2 * math.pi)
    ctx.set_source(shade)
    ctx.fill()
    draw.set_colour(ctx, INK)
    ctx.rectangle(cx - 1.0, cy - top + 1.0, 2.0, top * 0.7)
    ctx.fill()


def hsi_face(entry):
    canvas, ctx = _canvas(entry)
    _case_and_dial(ctx)
    _lubber_and_index(ctx)
    _aircraft(ctx)
    for box, legend in ((RANGE_WINDOW, "RANGE"), (COURSE_WINDOW, "COURSE")):
        _window(ctx, box)
        draw.set_colour(ctx, INK)
        _text(ctx, legend, (box.x0 + box.x1) / 2.0,
              box.y1 + WINDOW_MARGIN + WINDOW_FRAME + 4.5 + LEGEND_CAP / 2.0, LEGEND_CAP)
        ctx.fill()
    for legend, x, y in KNOBS:
        _knob(ctx, x, y)
        draw.set_colour(ctx, INK)
        _text(ctx, legend, x, y + KNOB_RADIUS + 4.5 + LEGEND_CAP / 2.0, LEGEND_CAP)
        ctx.fill()
    return canvas.rgba()
