"""GearFlapPanel: the A-10C's landing gear and flap panel.

A dark grey plate with white lettering. Top left, the anti-skid switch (ANTI-SKID / OFF);
top right, the landing and taxi lights switch (LAND / OFF / TAXI); in the middle, the three
gear-down lamps in their black housing (NOSE above, LEFT and RIGHT below); bottom left, the
flap position scale (FLAPS: a quarter arc with marks every 5 degrees, UP, 10 and 20 standing
outside the pointer's sweep, so the pointer never hides them); right, the channel of the
landing gear handle, edged in red (LANDING GEAR, UP at the top, DN at the bottom).

What the panel draws with it. The picture fills the quad GearFlapQuad (x -86.25 .. 86.25,
y -95.59473 .. 184.4625 gauge units round the gauge's centre, y up), so a unit is about 1.48
pixels. Behind it, a green block (GearDownQuad, 22.908 x 51.204) for each gear leg that is
down and locked: the picture is transparent over each block, so the lamp shows through (the
panel's dark background when the lamp is off), and opaque everywhere else on the plate. In front of it: the white flap pointer (FlapPointer, tip
47.46 from its pivot) that turns by -pi/2 x value, from 3 o'clock for value 0 (flaps up) to
6 o'clock for 1 (flaps fully down, 20 degrees); white dots of radius 3.375 x their size
(screen pixels, the same units at the gauge's Scale 1) for the switches' levers; and the
gear handle's knob, a white or red disc that slides down its channel from the handle-up
position. Where they stand is read from instruments/gear_flap_layout.h (its `GEAR_FLAP Name`
lines), the header the DLL compiles, so the lamp windows, the flap marks, the switch slots
and the handle channel lie exactly under them. Every slot holds the dot at each of its
positions with a margin; lettering and marks stay clear of them.

Layout is in gauge units (x right, y up, origin at the gauge's centre), turned into pixels
by the quad's size.
"""
import math
import os
import re
from collections import namedtuple

import cairo
import numpy as np

import draw
from pictures import engine_dials

LAYOUT_FILE = os.path.join(engine_dials.REPO, "instruments", "gear_flap_layout.h")

_LINE = re.compile(r"^[ \t]*constexpr\s+float\s+(\w+)\s*=\s*([-+0-9.eE]+)[fF]?\s*;"
                   r"[ \t]*//[ \t]*GEAR_FLAP[ \t]+(\w+)[ \t]*$", re.MULTILINE)

NAMES = ("GearLampLeftX", "GearLampLeftY", "GearLampNoseX", "GearLampNoseY", "GearLampRightX",
         "GearLampRightY", "FlapPivotX", "FlapPivotY", "SwitchTwoX", "SwitchThreeX1",
         "SwitchThreeX2", "SwitchThreeX3", "SwitchUpY", "SwitchMiddleY", "SwitchDownY",
         "SwitchTwoDotSize", "SwitchThreeDotSize", "GearKnobX", "GearKnobUpY", "GearKnobTravel",
         "GearKnobDotSize")


def read_layout(path=LAYOUT_FILE):
    """{name: value} of the GEAR_FLAP lines, as the floats the DLL holds."""
    with open(path) as f:
        text = f.read()
    layout = {}
    for name, value, tag in _LINE.findall(text):
        if tag != name:
            raise SystemExit("artgen: %s is tagged GEAR_FLAP %s in %s" % (name, tag, path))
        layout[name] = float(np.float32(value))
    missing = [n for n in NAMES if n not in layout]
    if missing:
        raise SystemExit("artgen: no GEAR_FLAP %s in %s" % (", ".join(missing), path))
    return layout


# --- the meshes the panel draws with (render/gauge_meshes.cpp) ------------------------------

QUAD_X = (-86.25, 86.25)                 # GearFlapQuad
QUAD_Y = (-95.59473, 184.4625)
LAMP_HALF = (11.454, 25.60198)           # GearDownQuad, centred on each lamp's position
POINTER_TIP = 47.46                      # FlapPointer, from its pivot
POINTER_ROOT = 8.202                     # ... its shaft starts here
DOT_RADIUS = 3.375                       # DotDisc, times the dot's size
FLAP_DEGREES = 20.0                      # value 1: flaps fully down


def flap_angle(value):
    """The pointer's angle for a flap value: radians counter-clockwise from 3 o'clock."""
    return -math.pi / 2.0 * value


Dot = namedtuple("Dot", "x y r")         # a dot's disc, gauge units


class Geometry:
    """Where the panel puts its lamps, pointer and dots, from the layout's values."""

    def __init__(self, layout=None):
        v = read_layout() if layout is None else layout
        self.lamps = tuple((name, v["GearLamp%sX" % key], v["GearLamp%sY" % key])
                           for name, key in (("NOSE", "Nose"), ("LEFT", "Left"),
                                             ("RIGHT", "Right")))
        self.pivot = (v["FlapPivotX"], v["FlapPivotY"])
        self.switch_ys = (v["SwitchUpY"], v["SwitchMiddleY"], v["SwitchDownY"])
        self.two_x = v["SwitchTwoX"]
        self.two_r = DOT_RADIUS * v["SwitchTwoDotSize"]
        self.three_xs = (v["SwitchThreeX1"], v["SwitchThreeX2"], v["SwitchThreeX3"])
        self.three_r = DOT_RADIUS * v["SwitchThreeDotSize"]
        self.knob_x = v["GearKnobX"]
        self.knob_ys = (v["GearKnobUpY"], v["GearKnobUpY"] - v["GearKnobTravel"])
        self.knob_r = DOT_RADIUS * v["GearKnobDotSize"]

    def lamp_box(self, cx, cy):
        """(x0, y0, x1, y1) of a lamp's green block."""
        return (cx - LAMP_HALF[0], cy - LAMP_HALF[1], cx + LAMP_HALF[0], cy + LAMP_HALF[1])

    def two_dots(self):
        """The anti-skid lever: set (up), off (down)."""
        up, _, down = self.switch_ys
        return (Dot(self.two_x, up, self.two_r), Dot(self.two_x, down, self.two_r))

    def three_dots(self):
        """The lights lever at LAND, OFF and TAXI: three dots side by side at each."""
        return tuple(tuple(Dot(x, y, self.three_r) for x in self.three_xs)
                     for y in self.switch_ys)

    def knob_dots(self):
        """The gear handle's knob, handle up and handle down (it slides between them)."""
        return tuple(Dot(self.knob_x, y, self.knob_r) for y in self.knob_ys)


# --- the look -------------------------------------------------------------------------------

PLATE = (60, 63, 67)
PLATE_EDGE = (96, 99, 104)
INK = (240, 240, 236)
SLOT = (10, 10, 11)
SLOT_RIM = (112, 114, 118)
HOUSING = (24, 24, 26)
HOUSING_RIM = (104, 106, 110)
HUB = (52, 53, 56)
HUB_RIM = (90, 92, 96)
SCREW = (120, 122, 126)
SCREW_SLOT = (40, 41, 44)
WARNING_RED = (200, 30, 26)

PLATE_CORNER = 7.0
PLATE_EDGE_WIDTH = 1.2

WINDOW_INSET = 1.0          # each lamp window, inside its green block (the block's edge hides)
HOUSING_GROW = 3.2          # the housing round the three windows
LEGEND_CAP = 6.0            # cap height of the lettering
TITLE_CAP = 5.4             # ... of the switches' and the handle's names
MIN_CONDENSE = 0.85         # lettering narrowed to fit its room down to this, then smaller
WORD_MARGIN = 1.2           # between a word and the marks or edges beside it
SLOT_MARGIN = 1.3           # a slot's edge, beyond the dot's disc
SLOT_RIM_WIDTH = 1.0
DETENT_GAP = 1.6            # the short mark at each switch position, beside the slot
DETENT_LENGTH = 3.2
DETENT_WIDTH = 1.0
WARNING_WIDTH = 1.3         # the red edge of the handle's channel
TITLE_GAP = 6.5             # between the handle's name and UP

HUB_RADIUS = POINTER_ROOT   # the pointer's cap; the pointer's shaft starts at its edge
MARK_OUTER = POINTER_TIP + 0.15   # the marks end where the pointer's tip reaches
ARC_WIDTH = 0.9
MAJOR_INNER, MAJOR_WIDTH = 39.5, 1.9
MINOR_INNER, MINOR_WIDTH = 42.8, 1.3
NUMERAL_RADIUS = 55.5       # 10 and 20 stand out beyond their marks' ends
UP_AT = (40.5, 7.8)         # UP above its mark, from the pivot
NUMERAL_CAP = 6.4
FLAP_MARKS = ((0, "UP"), (5, None), (10, "10"), (15, None), (20, "20"))   # degrees, numeral

SCREWS = ((-80.6, 178.6), (80.6, 178.6), (-80.6, -89.6))
SCREW_RADIUS = 2.6


class Units:
    """Gauge units to the picture's pixels."""

    def __init__(self, w, h):
        self.kx = w / (QUAD_X[1] - QUAD_X[0])
        self.ky = h / (QUAD_Y[1] - QUAD_Y[0])
        self.k = (self.kx + self.ky) / 2.0

    def px(self, x, y):
        return (x - QUAD_X[0]) * self.kx, (QUAD_Y[1] - y) * self.ky

    def apply(self, ctx):
        """Sets ctx to draw in gauge units (call inside save / restore)."""
        ctx.translate(-QUAD_X[0] * self.kx, QUAD_Y[1] * self.ky)
        ctx.scale(self.kx, -self.ky)


def _round_rect(ctx, x0, y0, x1, y1, r):
    r = min(r, (x1 - x0) / 2.0, (y1 - y0) / 2.0)
    ctx.new_sub_path()
    ctx.arc(x1 - r, y1 - r, r, 0, math.pi / 2)
    ctx.arc(x0 + r, y1 - r, r, math.pi / 2, math.pi)
    ctx.arc(x0 + r, y0 + r, r, math.pi, 1.5 * math.pi)
    ctx.arc(x1 - r, y0 + r, r, 1.5 * math.pi, 2 * math.pi)
    ctx.close_path()


def _fill(ctx, u, colour, shape):
    """Fills shape(ctx), a path built in gauge units, with colour."""
    ctx.save()
    u.apply(ctx)
    shape(ctx)
    ctx.restore()
    draw.set_colour(ctx, colour)
    ctx.fill()


def slot_box(dots, margin=SLOT_MARGIN):
    """(x0, y0, x1, y1, corner) of the slot holding every disc of dots."""
    r = max(d.r for d in dots)
    return (min(d.x for d in dots) - r - margin, min(d.y for d in dots) - r - margin,
            max(d.x for d in dots) + r + margin, max(d.y for d in dots) + r + margin, r + margin)


def _slot(ctx, u, dots, rim=SLOT_RIM, g=SLOT_RIM_WIDTH):
    x0, y0, x1, y1, r = slot_box(dots)
    _fill(ctx, u, rim, lambda c: _round_rect(c, x0 - g, y0 - g, x1 + g, y1 + g, r + g))
    _fill(ctx, u, SLOT, lambda c: _round_rect(c, x0, y0, x1, y1, r))


class Lettering:
    """Upright white capitals, placed by their centre in gauge units."""

    def __init__(self, ctx, u):
        self.ctx, self.u = ctx, u

    def text(self, text, x, y, cap=LEGEND_CAP, condense=1.0, fit=None):
        """fit: the widest the text may be (gauge units); it is condensed down to
        MIN_CONDENSE to fit, then made smaller."""
        if fit is not None:
            squeeze = min(1.0, fit / self.width(text, cap))
            condense = max(squeeze, MIN_CONDENSE)
            cap *= squeeze / condense
        ctx = self.ctx
        draw.set_font(ctx, 100, bold=True)
        draw.set_font(ctx, 100 * cap * self.u.k / draw.cap_height(ctx), bold=True)
        draw.text_path(ctx, text, *self.u.px(x, y), sx=condense, vertical="cap")
        draw.set_colour(ctx, INK)
        ctx.fill()

    def width(self, text, cap=LEGEND_CAP):
        """Ink width of the text, in gauge units."""
        ctx = self.ctx
        draw.set_font(ctx, 100, bold=True)
        return draw.ink_size(ctx, text)[0] * cap / draw.cap_height(ctx)


def _detents(ctx, u, x_edge, side, ys):
    """Short white marks beside a slot at each of its positions; side -1 left, 1 right."""
    ctx.save()
    u.apply(ctx)
    for y in ys:
        ctx.move_to(x_edge + side * DETENT_GAP, y)
        ctx.line_to(x_edge + side * (DETENT_GAP + DETENT_LENGTH), y)
    ctx.restore()
    ctx.set_line_width(DETENT_WIDTH * u.k)
    ctx.set_line_cap(cairo.LINE_CAP_BUTT)
    draw.set_colour(ctx, INK)
    ctx.stroke()


def _plate(ctx, u):
    x0, x1 = QUAD_X
    y0, y1 = QUAD_Y
    _fill(ctx, u, PLATE_EDGE, lambda c: _round_rect(c, x0, y0, x1, y1, PLATE_CORNER))
    e = PLATE_EDGE_WIDTH
    _fill(ctx, u, PLATE, lambda c: _round_rect(c, x0 + e, y0 + e, x1 - e, y1 - e,
                                                PLATE_CORNER - e))
    for x, y in SCREWS:
        _fill(ctx, u, SCREW, lambda c, x=x, y=y: c.arc(x, y, SCREW_RADIUS, 0, 2 * math.pi))
        ctx.save()
        u.apply(ctx)
        a = math.radians(35.0)
        d = SCREW_RADIUS * 0.8
        ctx.move_to(x - d * math.cos(a), y - d * math.sin(a))
        ctx.line_to(x + d * math.cos(a), y + d * math.sin(a))
        ctx.restore()
        ctx.set_line_width(0.8 * u.k)
        draw.set_colour(ctx, SCREW_SLOT)
        ctx.stroke()


def _switches(ctx, u, geo, ink):
    # Anti-skid: a lever up (ANTI-SKID) or down (OFF); words on the left.
    dots = geo.two_dots()
    _slot(ctx, u, dots)
    x0 = slot_box(dots)[0]
    up, _, down = geo.switch_ys
    _detents(ctx, u, x0 - SLOT_RIM_WIDTH, -1, (up, down))
    words_x = (QUAD_X[0] + PLATE_EDGE_WIDTH + x0 - SLOT_RIM_WIDTH - DETENT_GAP - DETENT_LENGTH) / 2
    pitch = LEGEND_CAP * 1.45
    ink.text("ANTI", words_x, up + pitch / 2)
    ink.text("SKID", words_x, up - pitch / 2)
    ink.text("OFF", words_x, down)

    # Landing and taxi lights: LAND, OFF, TAXI on the right, the switch's name above.
    rows = geo.three_dots()
    dots = [d for row in rows for d in row]
    _slot(ctx, u, dots)
    x0, _, x1, y1, _ = slot_box(dots)
    _detents(ctx, u, x1 + SLOT_RIM_WIDTH, 1, geo.switch_ys)
    left = x1 + SLOT_RIM_WIDTH + DETENT_GAP + DETENT_LENGTH + WORD_MARGIN
    right = QUAD_X[1] - PLATE_EDGE_WIDTH - WORD_MARGIN
    words = ("LAND", "OFF", "TAXI")
    scale = min(1.0, (right - left) / max(ink.width(word) for word in words))
    for word, y in zip(words, geo.switch_ys):
        # One size for the three, each word starting by its mark.
        wide = ink.width(word) * scale
        ink.text(word, left + wide / 2.0, y, fit=wide)
    top = QUAD_Y[1] - PLATE_EDGE_WIDTH
    ink.text("LIGHTS", (x0 + x1) / 2.0, (y1 + SLOT_RIM_WIDTH + top) / 2.0, cap=TITLE_CAP)


def _lamps(ctx, u, geo, ink):
    """The housing round the three windows and the lamps' names; returns the windows."""
    windows = []
    for name, x, y in geo.lamps:
        x0, y0, x1, y1 = geo.lamp_box(x, y)
        windows.append((name, x0 + WINDOW_INSET, y0 + WINDOW_INSET, x1 - WINDOW_INSET,
                        y1 - WINDOW_INSET))

    def housing(c, grow):
        for _, x0, y0, x1, y1 in windows:
            _round_rect(c, x0 - grow, y0 - grow, x1 + grow, y1 + grow, grow + 1.0)

    _fill(ctx, u, HOUSING_RIM, lambda c: housing(c, HOUSING_GROW + 1.0))
    _fill(ctx, u, HOUSING, lambda c: housing(c, HOUSING_GROW))
    # The names: the nose lamp's above it, the main gear's below theirs.
    gap = HOUSING_GROW + 1.0 + LEGEND_CAP * 0.5 + 1.8
    for name, x0, y0, x1, y1 in windows:
        y = y1 + gap if name == "NOSE" else y0 - gap
        ink.text(name, (x0 + x1) / 2.0, y)
    return windows


def flap_numeral_centre(degrees, pivot):
    """Where a flap numeral stands: outside the pointer's sweep, by its mark's outer end
    (outwards along the mark; UP, whose outside is the handle's channel, just above it)."""
    px, py = pivot
    if degrees == 0:
        return px + UP_AT[0], py + UP_AT[1]
    a = flap_angle(degrees / FLAP_DEGREES)
    return px + NUMERAL_RADIUS * math.cos(a), py + NUMERAL_RADIUS * math.sin(a)


def _flap_dial(ctx, u, geo, ink):
    px, py = geo.pivot
    # The arc the pointer's tip runs along, the marks, the numerals.
    ctx.save()
    u.apply(ctx)
    ctx.arc_negative(px, py, MARK_OUTER - ARC_WIDTH / 2, flap_angle(0.0) + 0.012,
                     flap_angle(1.0) - 0.012)
    ctx.restore()
    ctx.set_line_width(ARC_WIDTH * u.k)
    draw.set_colour(ctx, INK)
    ctx.stroke()
    for degrees, numeral in FLAP_MARKS:
        a = flap_angle(degrees / FLAP_DEGREES)
        inner, width = (MAJOR_INNER, MAJOR_WIDTH) if numeral else (MINOR_INNER, MINOR_WIDTH)
        ctx.save()
        u.apply(ctx)
        ctx.move_to(px + inner * math.cos(a), py + inner * math.sin(a))
        ctx.line_to(px + MARK_OUTER * math.cos(a), py + MARK_OUTER * math.sin(a))
        ctx.restore()
        ctx.set_line_width(width * u.k)
        ctx.set_line_cap(cairo.LINE_CAP_BUTT)
        draw.set_colour(ctx, INK)
        ctx.stroke()
        if numeral:
            ink.text(numeral, *flap_numeral_centre(degrees, geo.pivot), cap=NUMERAL_CAP)
    _fill(ctx, u, HUB_RIM, lambda c: c.arc(px, py, HUB_RADIUS, 0, 2 * math.pi))
    _fill(ctx, u, HUB, lambda c: c.arc(px, py, HUB_RADIUS - 1.2, 0, 2 * math.pi))
    # The dial's name, left of it on the pivot's level.
    left = QUAD_X[0] + PLATE_EDGE_WIDTH
    ink.text("FLAPS", (left + px - HUB_RADIUS) / 2.0, py)


def _gear_handle(ctx, u, geo, ink):
    """The handle's channel, edged in red, UP above it, DN below, the name above UP."""
    dots = geo.knob_dots()
    _slot(ctx, u, dots, WARNING_RED, WARNING_WIDTH)
    x0, y0, x1, y1, _ = slot_box(dots)
    cx = (x0 + x1) / 2.0
    gap = WARNING_WIDTH + 2.0 + LEGEND_CAP * 0.5
    ink.text("UP", cx, y1 + gap)
    ink.text("DN", cx, y0 - gap)
    pitch = TITLE_CAP * 1.5
    gear = y1 + gap + LEGEND_CAP * 0.5 + TITLE_GAP + TITLE_CAP * 0.5
    ink.text("GEAR", cx, gear, cap=TITLE_CAP)
    ink.text("LANDING", cx, gear + pitch, cap=TITLE_CAP)


def paint(entry, layout_file=LAYOUT_FILE):
    w, h = entry.width, entry.height
    geo = Geometry(read_layout(layout_file))
    u = Units(w, h)
    canvas = draw.Canvas(w, h)
    ctx = canvas.ctx
    ink = Lettering(ctx, u)
    _plate(ctx, u)
    _gear_handle(ctx, u, geo, ink)
    _switches(ctx, u, geo, ink)
    windows = _lamps(ctx, u, geo, ink)
    _flap_dial(ctx, u, geo, ink)
    # The lamp windows, cut out: the green blocks behind show through.
    ctx.set_operator(cairo.OPERATOR_CLEAR)
    for _, x0, y0, x1, y1 in windows:
        ctx.save()
        u.apply(ctx)
        ctx.rectangle(x0, y0, x1 - x0, y1 - y0)
        ctx.restore()
    ctx.fill()
    out = canvas.rgba()
    # Matte colours for filtering: black in the windows, the plate's outside it.
    clear = out[:, :, 3] == 0
    out[clear, :3] = PLATE
    py, px = np.mgrid[0:h, 0:w]
    for _, x0, y0, x1, y1 in windows:
        (a, b), (c, d) = u.px(x0, y1), u.px(x1, y0)
        inside = (px + 0.5 > a - 1) & (px + 0.5 < c + 1) & (py + 0.5 > b - 1) & (py + 0.5 < d + 1)
        out[inside & clear, :3] = HOUSING
    return out
