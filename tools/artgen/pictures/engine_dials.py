"""The engine and APU dial faces: FanSpeedFace, FuelFlowFace, ApuEgtFace, ApuRpmFace,
EngineTempFace, CoreRpmFace and OilPressFace.

Each is a round instrument in a square picture: a thin grey bezel ring, a near-black face,
white scale marks (long, and for the fuel flow medium, and short), upright white numerals
inside the marks, the instrument's name and unit, and on two of them a small sub-dial.

The panel shows a face as a square of 150 x 150 panel units centred on the needle's pivot;
here everything is laid out in those units (x right, y up, origin at the pivot) and turned
into pixels at 256 / 150 pixels a unit. The white needle reaches from radius 15 to 60; the
marks start just inside its tip and run outwards, the numerals sit inside them.

The needle turns by angle = Start - value x Span (radians, counter-clockwise, 0 at 12
o'clock), value being the fraction of the printed scale. Start and Span are read from
instruments/dial_laws.h, the table the DLL compiles, so the printed scale begins exactly
where value 0 puts the needle and ends where value 1 puts it.

The sub-dial pointers (25 units long, pointed end 12.5 from their pivot) make one clockwise
turn per whole value, a tenth of a turn per mark, the pointed end at 12 o'clock for 0. Their
pivots are read from instruments/dial_gauges.h, so each sub-dial is centred on its pointer:
ten marks inside a thin ring, where the pointer's tip reaches them, and the numerals 0 2 4 6
8 outside it, leaving the middle black for the pointer.
"""
import math
import os
import re
from collections import namedtuple

import cairo
import numpy as np

import draw

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
LAWS_FILE = os.path.join(REPO, "instruments", "dial_laws.h")
GAUGES_FILE = os.path.join(REPO, "instruments", "dial_gauges.h")

_LAW = re.compile(r"^[ \t]*DIAL_LAW\(\s*(\w+)\s*,\s*(\w+)\s*,\s*([-+0-9.eE]+)[fF]?\s*,"
                  r"\s*([-+0-9.eE]+)[fF]?\s*\)", re.MULTILINE)


def read_laws(path=LAWS_FILE):
    """{face name: (Start, Span)} of the DIAL_LAW lines, as the DLL's floats hold them."""
    with open(path) as f:
        text = f.read()
    laws = {}
    for _, face, start, span in _LAW.findall(text):
        laws[face] = (float(np.float32(start)), float(np.float32(span)))
    if not laws:
        raise SystemExit("artgen: no DIAL_LAW lines in %s" % path)
    return laws


_PIVOT = re.compile(r"constexpr\s+float\s+(\w+)SubDialX\s*=\s*([-+0-9.eE]+)[fF]?\s*,"
                    r"\s*\1SubDialY\s*=\s*([-+0-9.eE]+)[fF]?\s*;")


def read_sub_dial_pivots(path=GAUGES_FILE):
    """{dial name: (x, y)} of the sub-dial pointer pivots the DLL uses (<Name>SubDialX and
    <Name>SubDialY of instruments/dial_gauges.h), in panel units from the main pivot."""
    with open(path) as f:
        text = f.read()
    return {name: (float(np.float32(x)), float(np.float32(y)))
            for name, x, y in _PIVOT.findall(text)}


def bearing(law, value):
    """Degrees clockwise from 12 o'clock of the needle at value (a fraction of the scale)."""
    start, span = law
    return math.degrees(value * span - start)


# --- layout, in panel units --------------------------------------------------------------

CORNER = (44, 46, 49)            # the instrument case round the bezel
BEZEL_LIGHT = (150, 152, 156)
BEZEL_DARK = (58, 60, 64)
FACE = (12, 12, 13)
INK = (245, 245, 245)
HUB = (52, 53, 56)
HUB_RIM = (90, 92, 96)

BEZEL_OUTER = 74.5
BEZEL_INNER = 71.5               # the black face inside

MARK_INNER = 59.0                # every mark starts here, just inside the needle's tip (60)
MAJOR_OUTER = 69.0
MEDIUM_OUTER = 66.5
MINOR_OUTER = 64.5
MAJOR_WIDTH = 1.9
MEDIUM_WIDTH = 1.5
MINOR_WIDTH = 1.05
NUMERAL_LIMIT = 55.5             # numerals stay inside this radius
NUMERAL_INNER = 39.0             # ... and outside this one, so the needle's shaft shows
MIN_CONDENSE = 0.8               # a numeral reaching further in is condensed down to this,
MIN_SIZE = 0.8                   # ... then the dial's numerals shrink, down to this share

HUB_RADIUS = 6.0

SUB_RING = 13.6
SUB_MARK_INNER = 10.4             # numbered marks; the pointer's tip reaches 12.5
SUB_SHORT_MARK_INNER = 11.4
SUB_MARK_OUTER = 13.6
SUB_MARK_WIDTH = 0.95
SUB_ZERO_WIDTH = 1.4
SUB_RING_WIDTH = 0.7
SUB_NUMERAL_LIMIT = 14.9         # numerals outside the ring: inside it the pointer's
SUB_NUMERAL_CAP = 4.2            # ... pivot stays black, so the pointer shows up
SUB_CLEAR = 21.4                 # face kept black round a sub-dial


# A printed scale, in whole printed units (PPH, degrees, percent): from low to high, a
# mark every `minor`, medium marks every `medium` (0 for none), long marks every `major`
# counted from low, a numeral every `numbered` from low showing value / divisor.
Scale = namedtuple("Scale", "low high minor medium major numbered divisor numeral_cap")
Legend = namedtuple("Legend", "text x y cap bold")
# A sub-dial round the pointer pivot `pivot` of instruments/dial_gauges.h, with numerals at
# every other mark from 0.
SubDial = namedtuple("SubDial", "pivot numerals")
Dial = namedtuple("Dial", "face scale legends sub_dial")

# The name and unit stand in the lower half of every face, so that a needle in the upper
# half, where the dials mostly rest, crosses only black between the pivot and the numerals.
DIALS = (
    Dial("FanSpeedFace", Scale(0, 100, 2, 0, 10, 10, 1, 7.6),
         (Legend("FAN RPM", 0, -21.5, 5.6, True), Legend("% RPM", 0, -31.0, 4.6, False)),
         None),
    Dial("FuelFlowFace", Scale(0, 5000, 100, 500, 1000, 1000, 1000, 10.0),
         (Legend("FUEL FLOW", 0, -21.5, 5.6, True), Legend("PPH x 1000", 0, -31.0, 4.6, False)),
         None),
    Dial("ApuEgtFace", Scale(0, 1000, 20, 0, 100, 200, 100, 10.0),
         (Legend("APU EGT", 0, -21.0, 5.6, True), Legend("\u00b0C x 100", 0, -30.5, 4.6, False)),
         None),
    Dial("ApuRpmFace", Scale(0, 100, 2, 0, 10, 20, 1, 8.8),
         (Legend("APU RPM", 0, -21.0, 5.6, True), Legend("%", 0, -30.5, 5.0, False)),
         None),
    Dial("EngineTempFace", Scale(100, 1100, 20, 0, 100, 200, 100, 10.0),
         (Legend("ITT", 0, -21.0, 6.4, True), Legend("\u00b0C x 100", 0, -31.0, 4.6, False)),
         SubDial("EngineTemp", ("0", "2", "4", "6", "8"))),
    Dial("CoreRpmFace", Scale(0, 100, 2, 0, 10, 10, 1, 7.6),
         (Legend("CORE RPM", 0, -21.5, 5.6, True), Legend("%", 0, -31.0, 5.0, False)),
         SubDial("CoreRpm", ("0", "2", "4", "6", "8"))),
    Dial("OilPressFace", Scale(0, 100, 2, 0, 10, 20, 1, 7.5),
         (Legend("OIL PRESS", 0, -21.5, 5.6, True), Legend("PSI", 0, -31.0, 4.6, False)),
         None),
)
BY_FACE = {d.face: d for d in DIALS}


def marks(scale):
    """(value, kind) of every mark of the scale, kind 'major', 'medium' or 'minor'."""
    out = []
    for v in range(scale.low, scale.high + 1, scale.minor):
        if (v - scale.low) % scale.major == 0:
            out.append((v, "major"))
        elif scale.medium and (v - scale.low) % scale.medium == 0:
            out.append((v, "medium"))
        else:
            out.append((v, "minor"))
    return out


def numerals(scale):
    """(value, text) of every numeral of the scale."""
    return [(v, "%d" % (v // scale.divisor))
            for v in range(scale.low, scale.high + 1, scale.numbered)]


def fraction(scale, v):
    return (v - scale.low) / float(scale.high - scale.low)


def sub_dial_bearing(k):
    """Bearing of sub-dial mark k (0..9): a tenth of a clockwise turn each, 0 at the top."""
    return 36.0 * k


# --- drawing -------------------------------------------------------------------------------

def _upright_text(ctx, text, x, y, cap, bold=False, condense=1.0):
    """Adds text, capitals cap units high, its ink centred on (x, y) (y down)."""
    draw.set_font(ctx, 100, bold=bold)
    s = cap / draw.cap_height(ctx)
    draw.text_path(ctx, text, x, y, condense * s, s, vertical="cap")


def _numeral_extent(ctx, text, cap, condense):
    """Half width and half height (units) of a numeral's box as _upright_text draws it."""
    draw.set_font(ctx, 100, bold=True)
    s = cap / draw.cap_height(ctx)
    w, _ = draw.ink_size(ctx, text)
    return w * s * condense / 2.0, cap / 2.0


def _numeral_reach_in(ctx, text, degrees, cap, condense):
    """Distance from the pivot to the nearest point of a main-scale numeral's box."""
    hw, hh = _numeral_extent(ctx, text, cap, condense)
    a = math.radians(degrees)
    r = NUMERAL_LIMIT - (abs(math.sin(a)) * hw + abs(math.cos(a)) * hh)
    x, y = abs(r * math.sin(a)), abs(r * math.cos(a))
    return math.hypot(max(x - hw, 0.0), max(y - hh, 0.0))


def _radial_numeral(ctx, text, cx, cy, degrees, limit, cap, condense=1.0, outside=False):
    """An upright numeral towards `degrees` whose box just stays inside radius `limit` (or
    outside it)."""
    hw, hh = _numeral_extent(ctx, text, cap, condense)
    a = math.radians(degrees)
    reach = abs(math.sin(a)) * hw + abs(math.cos(a)) * hh
    r = limit + reach if outside else limit - reach
    x, y = draw.polar(cx, cy, r, degrees)
    _upright_text(ctx, text, x, y, cap, bold=True, condense=condense)


def case_and_bezel(ctx, face=FACE):
    """The instrument case, the grey bezel ring and the face inside it, on a 150-unit face
    centred on the origin (the clock shares it)."""
    draw.set_colour(ctx, CORNER)
    ctx.paint()
    ring = cairo.LinearGradient(-BEZEL_OUTER, -BEZEL_OUTER, BEZEL_OUTER, BEZEL_OUTER)
    for stop, c in ((0.0, BEZEL_LIGHT), (1.0, BEZEL_DARK)):
        ring.add_color_stop_rgb(stop, *(v / 255.0 for v in c))
    ctx.arc(0, 0, BEZEL_OUTER, 0, 2 * math.pi)
    ctx.set_source(ring)
    ctx.fill()
    ctx.arc(0, 0, BEZEL_INNER, 0, 2 * math.pi)
    draw.set_colour(ctx, face)
    ctx.fill()


def _scale(ctx, dial, law):
    scale = dial.scale
    outer = {"major": MAJOR_OUTER, "medium": MEDIUM_OUTER, "minor": MINOR_OUTER}
    width = {"major": MAJOR_WIDTH, "medium": MEDIUM_WIDTH, "minor": MINOR_WIDTH}
    draw.set_colour(ctx, INK)
    for kind in ("major", "medium", "minor"):
        bearings = [bearing(law, fraction(scale, v)) for v, k in marks(scale) if k == kind]
        if bearings:
            draw.radial_ticks(ctx, 0, 0, outer[kind], MARK_INNER, bearings, width[kind])
    for degrees, text, cap, condense in numeral_layout(ctx, scale, law):
        _radial_numeral(ctx, text, 0, 0, degrees, NUMERAL_LIMIT, cap, condense)
    ctx.fill()


def _fit(ctx, text, degrees, cap, condense):
    """The condensing (down to MIN_CONDENSE) that keeps a numeral outside NUMERAL_INNER, or
    None."""
    while _numeral_reach_in(ctx, text, degrees, cap, condense) < NUMERAL_INNER:
        if condense <= MIN_CONDENSE:
            return None
        condense = round(condense - 0.01, 2)
    return condense


def numeral_layout(ctx, scale, law):
    """(bearing, text, cap height, condensing) of every numeral of the scale. Numerals of two
    or three digits are condensed a little so neighbours stay apart, and more where a wide
    one would reach in towards the pivot (where the needle's shaft has to show); if that is
    not enough, all numerals of the dial are made smaller alike."""
    items = [(bearing(law, fraction(scale, v)), text) for v, text in numerals(scale)]
    base = {1: 1.0, 2: 0.92}
    cap = scale.numeral_cap
    while cap > scale.numeral_cap * MIN_SIZE:
        fits = [_fit(ctx, text, d, cap, base.get(len(text), 0.86)) for d, text in items]
        if None not in fits:
            break
        cap = round(cap - 0.05, 2)
    return [(d, text, cap, _fit(ctx, text, d, cap, base.get(len(text), 0.86)) or MIN_CONDENSE)
            for d, text in items]


def _legends(ctx, dial):
    draw.set_colour(ctx, INK)
    for legend in dial.legends:
        _upright_text(ctx, legend.text, legend.x, -legend.y, legend.cap, legend.bold)
    ctx.fill()


def sub_dial_centre(sub):
    """(x, y) panel units of a sub-dial's centre, y up."""
    pivots = read_sub_dial_pivots()
    if sub.pivot not in pivots:
        raise SystemExit("artgen: no %sSubDialX / %sSubDialY in %s"
                         % (sub.pivot, sub.pivot, GAUGES_FILE))
    return pivots[sub.pivot]


def _sub_dial(ctx, sub):
    x, y = sub_dial_centre(sub)
    cx, cy = x, -y
    ctx.arc(cx, cy, SUB_CLEAR, 0, 2 * math.pi)
    draw.set_colour(ctx, FACE)
    ctx.fill()
    draw.set_colour(ctx, INK)
    ctx.set_line_width(SUB_RING_WIDTH)
    ctx.arc(cx, cy, SUB_RING, 0, 2 * math.pi)
    ctx.stroke()
    step = 10 // len(sub.numerals)
    numbered = [sub_dial_bearing(k) for k in range(step, 10, step)]
    plain = [sub_dial_bearing(k) for k in range(1, 10) if k % step]
    draw.radial_ticks(ctx, cx, cy, SUB_MARK_OUTER, SUB_MARK_INNER, numbered, SUB_MARK_WIDTH)
    draw.radial_ticks(ctx, cx, cy, SUB_MARK_OUTER, SUB_SHORT_MARK_INNER, plain, SUB_MARK_WIDTH)
    draw.radial_ticks(ctx, cx, cy, SUB_MARK_OUTER, SUB_MARK_INNER, [sub_dial_bearing(0)],
                      SUB_ZERO_WIDTH)
    for i, text in enumerate(sub.numerals):
        _radial_numeral(ctx, text, cx, cy, sub_dial_bearing(i * step), SUB_NUMERAL_LIMIT,
                        SUB_NUMERAL_CAP, outside=True)
    ctx.fill()


def _hub(ctx):
    ctx.arc(0, 0, HUB_RADIUS, 0, 2 * math.pi)
    draw.set_colour(ctx, HUB)
    ctx.fill_preserve()
    ctx.set_line_width(0.8)
    draw.set_colour(ctx, HUB_RIM)
    ctx.stroke()


def dial_face(entry):
    dial = BY_FACE[entry.name]
    laws = read_laws()
    if entry.name not in laws:
        raise SystemExit("artgen: no DIAL_LAW for %s in %s" % (entry.name, LAWS_FILE))
    law = laws[entry.name]
    canvas = draw.Canvas(entry.width, entry.height)
    ctx = canvas.ctx
    # Panel units, y down (so text stands upright), origin at the pivot.
    ctx.translate(entry.width / 2.0, entry.height / 2.0)
    ctx.scale(entry.width / 150.0, entry.height / 150.0)
    case_and_bezel(ctx)
    if dial.sub_dial is not None:
        _sub_dial(ctx, dial.sub_dial)
    _scale(ctx, dial, law)
    _legends(ctx, dial)
    _hub(ctx)
    return canvas.rgba()
