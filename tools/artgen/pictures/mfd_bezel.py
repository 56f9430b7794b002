"""MfdBezel: the bezel of the tactical display, twenty push buttons round a square screen.

A dark grey plate with rounded corners and four fasteners, a transparent screen in the
middle (the moving map is drawn behind it, clipped to that square) with a thin black rim,
and five push buttons along each edge. Each cap carries its white legend and, above it, a
small transparent window: the display draws a green lamp square behind the bezel for every
option that is on, and it shows through there.

What the display draws with it, in gauge units (x right, y up, origin at the display's
centre; one unit is a screen pixel at PixelScale 1). The picture fills a quad of
+-HALF units, so a unit is 512 / 539.1 pixels. From the slot width W (= 539.1 / 1.1 at
PixelScale 1):
- the screen square is +-0.4 W (SCREEN), the slot itself +-W / 2 (SLOT);
- the buttons: columns at the midpoint of the screen and slot edges (the left one 10 pixels
  further out), rows at the same midpoints; along an edge the buttons stand 0.16625 W apart
  (STEP) about the middle, shifted 5 pixels toward button 1 (columns count top to bottom,
  rows left to right); a click counts within 0.45 x (slot edge - screen edge) (TOLERANCE) of
  a button's centre in both directions;
- the option lamps: 60 x 60 squares behind the bezel, at +-1.8 W / 3.8 (LAMP_EDGE) on the
  edge's axis and STEP apart along it, without the 5-pixel shift.
So each cap's window lies where its lamp square and its click square overlap.

The legends: left column PATH (predicted paths), REL (relative-motion lines), RDR (radar
sites), ROSE (compass rose), the fifth button does nothing; right column the speed above
which a track gets its extras, 60 100 200 500 800 KT; top row the prediction time,
3 6 10 30 60 S; bottom row the range, 2.5 5 10 20 50 NM. The unit is printed once, under
the first value of its group.
"""
import math
from collections import namedtuple

import cairo

import draw

# --- the geometry the display draws with, gauge units --------------------------------------

PIXEL = 1.0                                # the few pixel offsets, at PixelScale 1
HALF = 269.55                              # the picture's quad
WIDTH = 539.1 / 1.1                        # the slot width W at PixelScale 1
SCREEN = 0.8 * WIDTH * 0.5                 # 196.04
SLOT = WIDTH / 2.0                         # 245.05
MID = (SCREEN + SLOT) / 2.0                # 220.55: columns and rows, between the two edges
LEFT_X = -MID - 10.0 * PIXEL
RIGHT_X = MID
TOP_Y = MID
BOTTOM_Y = -MID
STEP = WIDTH * 0.5 * 1.33 * 0.25           # 81.48, buttons and lamps along an edge
SHIFT = 5.0 * PIXEL                        # buttons sit this much toward button 1
TOLERANCE = (SLOT - SCREEN) * 0.9 * 0.5    # 22.05
LAMP_EDGE = 1.8 * WIDTH / 3.8              # 232.16
LAMP_HALF = 30.0

# A button: the edge it is on ('left', 'right', 'top', 'bottom'), its number 1..5, its
# centre, the centre of its lamp square and its legend lines (() for none).
Button = namedtuple("Button", "edge number centre lamp legend")

LEGENDS = {
    "left": (("PATH",), ("REL",), ("RDR",), ("ROSE",), ()),
    "right": (("60", "KT"), ("100",), ("200",), ("500",), ("800",)),
    "top": (("3", "S"), ("6",), ("10",), ("30",), ("60",)),
    "bottom": (("2.5", "NM"), ("5",), ("10",), ("20",), ("50",)),
}


def along(n):
    """Offset of button or lamp n (1..5) from the middle of its edge, toward button 5."""
    return (n - 3) * STEP


def buttons():
    """The twenty buttons, edge by edge, 1 to 5."""
    out = []
    for edge in ("left", "right", "top", "bottom"):
        for n in range(1, 6):
            t = along(n)
            if edge in ("left", "right"):
                x = LEFT_X if edge == "left" else RIGHT_X
                lx = -LAMP_EDGE if edge == "left" else LAMP_EDGE
                centre, lamp = (x, -t + SHIFT), (lx, -t)
            else:
                y = TOP_Y if edge == "top" else BOTTOM_Y
                ly = LAMP_EDGE if edge == "top" else -LAMP_EDGE
                centre, lamp = (t - SHIFT, y), (t, ly)
            out.append(Button(edge, n, centre, lamp, LEGENDS[edge][n - 1]))
    return tuple(out)


# --- the look, gauge units ------------------------------------------------------------

BODY_HALF = 268.3            # the plate, just inside the picture
BODY_CORNER = 34.0
BODY = (50, 52, 56)
BODY_LIGHT = (96, 98, 104)   # its raised edge, lit from the top left
BODY_DARK = (20, 21, 23)
BODY_EDGE = 3.2
RIM = (8, 8, 9)              # black round the screen
RIM_WIDTH = 2.6
CAP_HALF = 18.0              # caps 36 units square
CAP_CORNER = 4.0
CAP_BEVEL = 2.0
CAP_LIGHT = (112, 114, 120)
CAP_DARK = (40, 42, 45)
CAP_FACE = (66, 68, 73)
WELL = (16, 16, 18)          # the gap round a cap
WELL_WIDTH = 2.2
INK = (238, 238, 232)
LEGEND_CAP = 9.2             # cap height of a legend
UNIT_CAP = 6.6               # ... of the unit under the first value
LEGEND_WIDTH = 29.0          # widest a legend line may be (condensed to fit)
LEGEND_Y = -3.0              # legend centre, up from the cap centre (one line)
VALUE_Y = 1.5                # ... with a unit under it
UNIT_Y = -9.8
WINDOW_W, WINDOW_H = 20.0, 4.0
WINDOW_Y = 12.8              # the window's centre, up from the cap centre
WINDOW_RIM = 1.2
SCREW_AT = 240.0
SCREW_RADIUS = 6.0
SCREW_LIGHT = (150, 152, 157)
SCREW_DARK = (52, 54, 58)


def window_rect(button):
    """(x0, y0, x1, y1) of the button's lamp window, gauge units, y up."""
    cx, cy = button.centre
    y = cy + WINDOW_Y
    return (cx - WINDOW_W / 2.0, y - WINDOW_H / 2.0, cx + WINDOW_W / 2.0, y + WINDOW_H / 2.0)


def _rounded(ctx, x0, y0, x1, y1, r):
    """A rounded rectangle path (drawing units, y down)."""
    ctx.new_sub_path()
    ctx.arc(x1 - r, y0 + r, r, -math.pi / 2, 0)
    ctx.arc(x1 - r, y1 - r, r, 0, math.pi / 2)
    ctx.arc(x0 + r, y1 - r, r, math.pi / 2, math.pi)
    ctx.arc(x0 + r, y0 + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def _gradient(x0, y0, x1, y1, light, dark):
    g = cairo.LinearGradient(x0, y0, x1, y1)
    for stop, c in ((0.0, light), (1.0, dark)):
        g.add_color_stop_rgb(stop, *(v / 255.0 for v in c))
    return g


def _body(ctx):
    b, r = BODY_HALF, BODY_CORNER
    _rounded(ctx, -b, -b, b, b, r)
    ctx.set_source(_gradient(-b, -b, b, b, BODY_LIGHT, BODY_DARK))
    ctx.fill()
    e = BODY_EDGE
    _rounded(ctx, -b + e, -b + e, b - e, b - e, r - e)
    draw.set_colour(ctx, BODY)
    ctx.fill()
    # The screen's rim: a black frame, its outer edge caught by the light at the bottom
    # right (the screen lies a little deeper than the plate).
    s = SCREEN + RIM_WIDTH
    ctx.rectangle(-s - 0.8, -s - 0.8, 2 * s + 1.6, 2 * s + 1.6)
    ctx.set_source(_gradient(-s, -s, s, s, BODY_DARK, BODY_LIGHT))
    ctx.fill()
    ctx.rectangle(-s, -s, 2 * s, 2 * s)
    draw.set_colour(ctx, RIM)
    ctx.fill()


def _screws(ctx):
    for sx in (-1, 1):
        for sy in (-1, 1):
            x, y, r = sx * SCREW_AT, sy * SCREW_AT, SCREW_RADIUS
            ctx.arc(x, y, r + 1.0, 0, 2 * math.pi)
            draw.set_colour(ctx, BODY_DARK)
            ctx.fill()
            ctx.arc(x, y, r, 0, 2 * math.pi)
            ctx.set_source(_gradient(x - r, y - r, x + r, y + r, SCREW_LIGHT, SCREW_DARK))
            ctx.fill()
            ctx.save()
            ctx.translate(x, y)
            ctx.rotate(math.radians(30 if sx == sy else -30))
            ctx.rectangle(-r * 0.8, -0.6, r * 1.6, 1.2)
            draw.set_colour(ctx, BODY_DARK)
            ctx.fill()
            ctx.restore()


def _cap(ctx, button):
    cx, cy = button.centre[0], -button.centre[1]          # drawing units, y down
    h = CAP_HALF
    _rounded(ctx, cx - h - WELL_WIDTH, cy - h - WELL_WIDTH, cx + h + WELL_WIDTH,
             cy + h + WELL_WIDTH, CAP_CORNER + WELL_WIDTH)
    draw.set_colour(ctx, WELL)
    ctx.fill()
    _rounded(ctx, cx - h, cy - h, cx + h, cy + h, CAP_CORNER)
    ctx.set_source(_gradient(cx - h, cy - h, cx + h, cy + h, CAP_LIGHT, CAP_DARK))
    ctx.fill()
    i = h - CAP_BEVEL
    _rounded(ctx, cx - i, cy - i, cx + i, cy + i, CAP_CORNER - CAP_BEVEL / 2.0)
    draw.set_colour(ctx, CAP_FACE)
    ctx.fill()
    x0, y0, x1, y1 = window_rect(button)
    m = WINDOW_RIM
    ctx.rectangle(x0 - m, -y1 - m, x1 - x0 + 2 * m, y1 - y0 + 2 * m)
    draw.set_colour(ctx, RIM)
    ctx.fill()


def _line(ctx, text, x, y, cap):
    """One centred line of capitals, its cap height `cap`, condensed to LEGEND_WIDTH."""
    draw.set_font(ctx, 100, bold=True)
    s = cap / draw.cap_height(ctx)
    w = draw.ink_size(ctx, text)[0] * s
    sx = s * min(1.0, LEGEND_WIDTH / w)
    draw.text_path(ctx, text, x, y, sx, s, vertical="cap")


def _legend(ctx, button):
    cx, cy = button.centre
    if len(button.legend) == 1:
        _line(ctx, button.legend[0], cx, -(cy + LEGEND_Y), LEGEND_CAP)
    elif button.legend:
        value, unit = button.legend
        _line(ctx, value, cx, -(cy + VALUE_Y), LEGEND_CAP)
        _line(ctx, unit, cx, -(cy + UNIT_Y), UNIT_CAP)


def paint(entry):
    w, h = entry.width, entry.height
    canvas = draw.Canvas(w, h)
    ctx = canvas.ctx
    # Gauge units, origin at the centre, y down (so text stands upright).
    ctx.translate(w / 2.0, h / 2.0)
    ctx.scale(w / (2 * HALF), h / (2 * HALF))
    _body(ctx)
    _screws(ctx)
    every = buttons()
    for b in every:
        _cap(ctx, b)
    for b in every:
        _legend(ctx, b)
    draw.set_colour(ctx, INK)
    ctx.fill()
    # The screen and the lamp windows are cut right through.
    ctx.set_operator(cairo.OPERATOR_CLEAR)
    ctx.rectangle(-SCREEN, -SCREEN, 2 * SCREEN, 2 * SCREEN)
    for b in every:
        x0, y0, x1, y1 = window_rect(b)
        ctx.rectangle(x0, -y1, x1 - x0, y1 - y0)
    ctx.fill()
    out = canvas.rgba()
    out[out[:, :, 3] == 0, :3] = RIM    # matte colour for filtering
    return out
