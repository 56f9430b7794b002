"""The flight and fuel instrument faces: FuelGaugeFace, AirspeedFace (with AirspeedTape),
AltimeterFace, VviFace, AccelFace and AoaFace.

Each is a round A-10C instrument in a square picture: a grey bezel ring, a near-black face,
white marks and upright white numerals, the instrument's name and unit, and the windows where
the parts drawn behind or in front of the face show through: the counter drums of the fuel
total and of the altimeter, the airspeed tape, the angle-of-attack OFF flag.

Layout is in the panel units of the quad the face is shown on (200 x 200 for DialQuad200,
150 x 150 for the angle of attack's DialQuad150), x right, y up, origin at the pivot, and is
turned into pixels at picture width / quad size.

Where the marks go. A needle turns by angle = Start - value x Span (radians, counter-clockwise,
0 at 12 o'clock), Start and Span read from instruments/flight_laws.h, the table the DLL
compiles. The value is what the export script sends: the simulator's own needle argument for
the A-10C (pounds for the fuel needles). The simulator maps knots, ft/min, g and units to
those arguments by the value tables of its cockpit definition (mainpanel_init.lua of the
A-10C), interpolating linearly between their entries; the tables are copied below, so every
printed value stands exactly where the needle shows it, the non-linear parts included.

Windows. A drum's axis lies behind the face by less than its radius, so only a band round its
front comes through the face (depth test): half as high as radius x sin(acos(depth / radius)).
The airspeed ring likewise comes through over a band left and right of its front. The windows
printed here are that band and a thin black margin, framed in grey.
"""
import math
import os
import re
from collections import namedtuple

import cairo
import numpy as np

import draw
from pictures import engine_dials

LAWS_FILE = os.path.join(engine_dials.REPO, "instruments", "flight_laws.h")

_LAW = re.compile(r"^[ \t]*FLIGHT_LAW\(\s*(\w+)\s*,\s*(\w+)\s*,\s*([-+0-9.eE]+)([fF]?)\s*,"
                  r"\s*([-+0-9.eE]+)([fF]?)\s*\)", re.MULTILINE)


def read_laws(path=LAWS_FILE):
    """{face name: (Start, Span)} of the FLIGHT_LAW lines, as the DLL holds them: a constant
    written with an f suffix is a float, one without is a double."""
    with open(path) as f:
        text = f.read()
    laws = {}
    for _, face, start, start_f, span, span_f in _LAW.findall(text):
        def number(s, is_float):
            return float(np.float32(s)) if is_float else float(s)
        laws[face] = (number(start, start_f), number(span, span_f))
    if not laws:
        raise SystemExit("artgen: no FLIGHT_LAW lines in %s" % path)
    return laws


def law_of(face, laws=None):
    laws = read_laws() if laws is None else laws
    if face not in laws:
        raise SystemExit("artgen: no FLIGHT_LAW for %s in %s" % (face, LAWS_FILE))
    return laws[face]


def bearing(law, value):
    """Degrees clockwise from 12 o'clock of the needle at value."""
    start, span = law
    return math.degrees(value * span - start)


# --- the A-10C's scales: printed value -> the needle value the simulator sends ----------
# From the A-10C's cockpit definition (Cockpit/Scripts/mainpanel_init.lua): arguments 48
# (AirspeedNeedle), 12 (Variometer), 15 (Accelerometer_main, and 902 / 903 for the two
# short needles), 4 (AOA_Units), 51 (Altimeter_100_footPtr, 0..1000 ft). The fuel needles
# take pounds (the simulator's arguments 88 and 89 run 0..1 over 0..6000 lb, linearly).

SCALES_FILE = os.path.join(engine_dials.REPO, "instruments", "flight_scales.h")
_POINT = re.compile(r"^[ \t]*SCALE_POINT\(\s*(\w+)\s*,\s*([-+0-9.eE]+)\s*,\s*([-+0-9.eE]+)\s*\)",
                    re.MULTILINE)


def read_scales(path=SCALES_FILE):
    """{scale name: (readings, needle values)} of the SCALE_POINT lines of the table the DLL
    compiles (it puts its own limit needle and descent marker on the same scales)."""
    with open(path) as f:
        text = f.read()
    scales = {}
    for name, reading, value in _POINT.findall(text):
        readings, values = scales.setdefault(name, ([], []))
        readings.append(float(reading))
        values.append(float(value))
    if not scales:
        raise SystemExit("artgen: no SCALE_POINT lines in %s" % path)
    return {name: (tuple(r), tuple(v)) for name, (r, v) in scales.items()}


_SCALES = read_scales()
AIRSPEED_KNOTS, AIRSPEED_ARGUMENT = _SCALES["AirspeedScale"]
VERTICAL_SPEED_FPM, VERTICAL_SPEED_ARGUMENT = _SCALES["VerticalSpeedScale"]
ACCEL_G = (-5.0, 10.0)
AOA_UNITS = (0.0, 30.0)
ALTIMETER_FEET_PER_TURN = 1000.0


def needle_value(face, printed):
    """The needle value at which the face's needle shows the printed value (knots, ft/min,
    feet, g, units, pounds)."""
    if face == "AirspeedFace":
        return float(np.interp(printed, AIRSPEED_KNOTS, AIRSPEED_ARGUMENT))
    if face == "VviFace":
        return float(np.interp(printed, VERTICAL_SPEED_FPM, VERTICAL_SPEED_ARGUMENT))
    if face == "AccelFace":
        return (printed - ACCEL_G[0]) / (ACCEL_G[1] - ACCEL_G[0])
    if face == "AoaFace":
        return (printed - AOA_UNITS[0]) / (AOA_UNITS[1] - AOA_UNITS[0])
    if face == "AltimeterFace":
        return printed / ALTIMETER_FEET_PER_TURN
    if face == "FuelGaugeFace":
        return float(printed)
    raise KeyError(face)


def printed_bearing(face, printed, law, side=1):
    """Bearing of the printed value on the face. The fuel gauge's right needle (side -1) is
    the mirror image of the left one."""
    return side * bearing(law, needle_value(face, printed))


# --- windows, from the drum and tape geometry the instruments draw -----------------------

Box = namedtuple("Box", "x0 y0 x1 y1")        # panel units, y up

DRUM_RADIUS = 30.0
DRUM_WIDTH = 10.714285850524902
ALTIMETER_STRETCH = 1.3                      # the altimeter widens its drums by this


def band_half_height(radius, axis_depth):
    """Half height of the band of a drum of that radius, its axis axis_depth behind the
    face, that comes through the face."""
    return radius * math.sin(math.acos(axis_depth / radius))


def _fuel_counter():
    h = band_half_height(DRUM_RADIUS, 27.999)
    left = -26.785715103149414
    return Box(left, 36.0 - h, left + 5 * DRUM_WIDTH, 36.0 + h)


# (index, x offset, y offset, sx, sy, sz) of each altimeter drum, as the altimeter places it:
# left end at index x 10.714286 x sx + x offset, width 10.714286 x sx x 1.3, axis at y offset,
# radius 30 sy, the axis 30 x 0.94 x sz behind the face.
PRESSURE_DRUMS = ((0, 8.0, -25.0, 0.85, 0.7, 0.7), (1, 8.0, -25.0, 0.85, 0.7, 0.7),
                  (2, 10.5, -25.0, 0.85, 0.7, 0.7), (3, 10.5, -25.0, 0.85, 0.7, 0.7))
ALTITUDE_DRUMS = tuple((i, -55.0, 0.0, 1.4, 1.0, 1.0) for i in range(5))


def drum_box(index, xoff, yoff, sx, sy, sz):
    x0 = index * 10.714286 * sx + xoff
    h = band_half_height(DRUM_RADIUS * sy, DRUM_RADIUS * 0.94 * sz)
    return Box(x0, yoff - h, x0 + 10.714286 * sx * ALTIMETER_STRETCH, yoff + h)


def tiled_drum_box(drums, k):
    """Drum k of a counter (PRESSURE_DRUMS or ALTITUDE_DRUMS) as the altimeter draws it: the
    counter's window (the union of its drums' boxes) shared out evenly among them, so that no
    drum covers its neighbour's digit (instruments/counter_drums.cpp, AltimeterDrumPlace)."""
    window = _union([drum_box(*d) for d in drums])
    width = (window.x1 - window.x0) / len(drums)
    first = min(d[0] for d in drums)
    b = drum_box(*drums[k])
    x0 = window.x0 + (drums[k][0] - first) * width
    return Box(x0, b.y0, x0 + width, b.y1)


def _union(boxes):
    return Box(min(b.x0 for b in boxes), min(b.y0 for b in boxes),
               max(b.x1 for b in boxes), max(b.y1 for b in boxes))


TAPE_RADIUS = 39.6
TAPE_AXIS_DEPTH = 30.336
TAPE_BOTTOM, TAPE_TOP = 29.0, 48.0


def _tape_window():
    half = TAPE_RADIUS * math.sin(math.acos(TAPE_AXIS_DEPTH / TAPE_RADIUS))
    return Box(-half, TAPE_BOTTOM, half, TAPE_TOP)


FUEL_COUNTER = _fuel_counter()
ALTITUDE_COUNTER = _union([drum_box(*d) for d in ALTITUDE_DRUMS])
PRESSURE_COUNTER = _union([drum_box(*d) for d in PRESSURE_DRUMS])
TAPE_WINDOW = _tape_window()
AOA_FLAG = Box(15.0, -12.75, 26.25, 12.0)     # FlagPointerSet quad B


# --- colours ------------------------------------------------------------------------------

CORNER = engine_dials.CORNER
BEZEL_LIGHT = engine_dials.BEZEL_LIGHT
BEZEL_DARK = engine_dials.BEZEL_DARK
FACE = engine_dials.FACE
INK = engine_dials.INK
HUB = engine_dials.HUB
HUB_RIM = engine_dials.HUB_RIM
WINDOW = (0, 0, 0)
FRAME = (118, 120, 124)


# --- drawing helpers (cairo units: panel units with y down) -------------------------------

def _canvas(entry, quad):
    canvas = draw.Canvas(entry.width, entry.height)
    ctx = canvas.ctx
    ctx.translate(entry.width / 2.0, entry.height / 2.0)
    ctx.scale(entry.width / quad, entry.height / quad)
    return canvas, ctx


def _case_and_bezel(ctx, outer, inner):
    draw.set_colour(ctx, CORNER)
    ctx.paint()
    ring = cairo.LinearGradient(-outer, -outer, outer, outer)
    for stop, c in ((0.0, BEZEL_LIGHT), (1.0, BEZEL_DARK)):
        ring.add_color_stop_rgb(stop, *(v / 255.0 for v in c))
    ctx.arc(0, 0, outer, 0, 2 * math.pi)
    ctx.set_source(ring)
    ctx.fill()
    ctx.arc(0, 0, inner, 0, 2 * math.pi)
    draw.set_colour(ctx, FACE)
    ctx.fill()


def _text(ctx, text, x, y_up, cap, bold=False, condense=1.0):
    """Text, capitals cap units high, centred on (x, y) (y up)."""
    draw.set_font(ctx, 100, bold=bold)
    s = cap / draw.cap_height(ctx)
    draw.text_path(ctx, text, x, -y_up, condense * s, s, vertical="cap")


def _numeral(ctx, text, degrees, limit, cap, max_width):
    """An upright numeral towards `degrees` whose box just stays inside radius `limit`;
    condensed to max_width if it is wider."""
    draw.set_font(ctx, 100, bold=True)
    s = cap / draw.cap_height(ctx)
    width = draw.ink_size(ctx, text)[0] * s
    condense = min(1.0, max_width / width)
    hw, hh = width * condense / 2.0, cap / 2.0
    a = math.radians(degrees)
    r = limit - (abs(math.sin(a)) * hw + abs(math.cos(a)) * hh)
    x, y = draw.polar(0, 0, r, degrees)
    draw.text_path(ctx, text, x, y, condense * s, s, vertical="cap")


MarkSet = namedtuple("MarkSet", "inner outer width")


def _marks(ctx, bearings_by_kind, sets):
    """Strokes the marks: {kind: [bearing, ...]} with {kind: MarkSet}."""
    draw.set_colour(ctx, INK)
    for kind, bearings in bearings_by_kind.items():
        if bearings:
            m = sets[kind]
            draw.radial_ticks(ctx, 0, 0, m.outer, m.inner, bearings, m.width)


def _window(ctx, box, margin, frame):
    """A black window over the box (y up) and a margin round it, in a grey frame."""
    x0, y0, x1, y1 = box.x0 - margin, box.y0 - margin, box.x1 + margin, box.y1 + margin
    draw.set_colour(ctx, FRAME)
    ctx.rectangle(x0 - frame, -(y1 + frame), x1 - x0 + 2 * frame, y1 - y0 + 2 * frame)
    ctx.fill()
    draw.set_colour(ctx, WINDOW)
    ctx.rectangle(x0, -y1, x1 - x0, y1 - y0)
    ctx.fill()


def _hub(ctx, radius):
    ctx.arc(0, 0, radius, 0, 2 * math.pi)
    draw.set_colour(ctx, HUB)
    ctx.fill_preserve()
    ctx.set_line_width(0.8)
    draw.set_colour(ctx, HUB_RIM)
    ctx.stroke()


def _steps(low, high, step):
    """low, low + step, ... up to high, without float drift."""
    n = int(round((high - low) / step))
    return [low + k * step for k in range(n + 1)]


def _kind(v, major, medium):
    if abs(v / major - round(v / major)) < 1e-9:
        return "major"
    if medium and abs(v / medium - round(v / medium)) < 1e-9:
        return "medium"
    return "minor"


def _by_kind(items):
    out = {"major": [], "medium": [], "minor": []}
    for b, kind in items:
        out[kind].append(b)
    return out


# --- the printed scales -------------------------------------------------------------------
# Each scale lists (printed value, kind) of its marks and (printed value, text) of its
# numerals; the faces' tests read them to know what to look for.

def fuel_marks():
    """Pounds: a mark every 250, medium marks every 500, long ones every 1000, 0 to 6000."""
    return [(v, _kind(v, 1000, 500)) for v in _steps(0, 6000, 250)]


def fuel_numerals():
    return [(v, "%d" % (v // 1000)) for v in range(0, 6001, 1000)]


def airspeed_marks():
    """Knots: a mark every 10 from 0 to 550, long ones every 50 and at 0."""
    return [(v, _kind(v, 50, 0)) for v in _steps(0, 550, 10)]


def airspeed_numerals():
    return [(v, "%d" % v) for v in range(50, 551, 50)]


def altimeter_marks():
    """Feet in the turn: a mark every 20, long ones every 100."""
    return [(v, _kind(v, 100, 0)) for v in _steps(0, 980, 20)]


def altimeter_numerals():
    return [(v, "%d" % (v // 100)) for v in range(0, 1000, 100)]


def vvi_marks():
    """ft/min, climb and descent alike: every 100 up to 2000, every 500 on to 6000; long
    marks at 0, 500, 1000, 1500, 2000 and every 1000 above."""
    rates = _steps(0, 2000, 100) + _steps(2500, 6000, 500)
    out = []
    for v in rates:
        kind = "major" if (v <= 2000 and v % 500 == 0) or v % 1000 == 0 else "minor"
        out.append((v, kind))
        if v:
            out.append((-v, kind))
    return sorted(out)


def vvi_numerals():
    texts = {0: "0", 500: ".5", 1000: "1", 1500: "1.5", 2000: "2", 3000: "3", 4000: "4",
             5000: "5", 6000: "6"}
    out = [(0, "0")]
    for v in sorted(texts):
        if v:
            out += [(v, texts[v]), (-v, texts[v])]
    return sorted(out)


def accel_marks():
    """g: a mark every half g from -5 to 10, long ones every g."""
    return [(v, _kind(v, 1.0, 0)) for v in _steps(-5.0, 10.0, 0.5)]


def accel_numerals():
    return [(v, "%d" % v) for v in range(-5, 11)]


def aoa_marks():
    """Units: a mark every unit from 0 to 30, medium every 5, long every 10."""
    return [(v, _kind(v, 10, 5)) for v in _steps(0, 30, 1)]


def aoa_numerals():
    return [(v, "%d" % v) for v in range(0, 31, 5)]


SCALES = {
    "FuelGaugeFace": (fuel_marks, fuel_numerals),
    "AirspeedFace": (airspeed_marks, airspeed_numerals),
    "AltimeterFace": (altimeter_marks, altimeter_numerals),
    "VviFace": (vvi_marks, vvi_numerals),
    "AccelFace": (accel_marks, accel_numerals),
    "AoaFace": (aoa_marks, aoa_numerals),
}


# --- the faces ----------------------------------------------------------------------------
# Radii in panel units. The marks of every dial start just inside the tip of its needle and
# run outwards to the bezel; the numerals stand inside them.

FUEL = dict(bezel=(99.0, 95.5), marks={"major": MarkSet(83.5, 93.0, 2.3),
                                       "medium": MarkSet(83.5, 90.5, 1.8),
                                       "minor": MarkSet(83.5, 88.5, 1.4)},
            numeral_limit=80.5, numeral_cap=13.0)


def fuel_gauge_face(entry):
    """Fuel quantity: the left tank's scale up the left half (0 near 6 o'clock to 6 near 12),
    the right tank's its mirror image, the total counter's window at the top, L and R."""
    law = law_of(entry.name)
    canvas, ctx = _canvas(entry, 200.0)
    _case_and_bezel(ctx, *FUEL["bezel"])
    for side in (1, -1):
        marks = [(printed_bearing(entry.name, v, law, side), kind) for v, kind in fuel_marks()]
        _marks(ctx, _by_kind(marks), FUEL["marks"])
        for v, text in fuel_numerals():
            _numeral(ctx, text, printed_bearing(entry.name, v, law, side),
                     FUEL["numeral_limit"], FUEL["numeral_cap"], 20.0)
        ctx.fill()
    _window(ctx, FUEL_COUNTER, 0.8, 2.2)
    draw.set_colour(ctx, INK)
    # Inside radius 45 (where the needles start) the lettering is never covered.
    _text(ctx, "L", -31.0, 3.0, 11.0, bold=True)
    _text(ctx, "R", 31.0, 3.0, 11.0, bold=True)
    _text(ctx, "FUEL QTY", 0.0, -17.0, 7.5, bold=True)
    _text(ctx, "LBS X 1000", 0.0, -29.0, 6.5)
    ctx.fill()
    return canvas.rgba()


AIRSPEED = dict(bezel=(99.0, 95.5), marks={"major": MarkSet(76.5, 90.0, 2.0),
                                           "minor": MarkSet(76.5, 83.5, 1.2)},
                numeral_limit=73.5, numeral_cap=11.0, hub=7.0)


def airspeed_face(entry):
    """Airspeed, knots: 0 at 12 o'clock, numerals every 50 from 50 to 550, the tape's window
    above the pivot with an index over its middle."""
    law = law_of(entry.name)
    canvas, ctx = _canvas(entry, 200.0)
    _case_and_bezel(ctx, *AIRSPEED["bezel"])
    marks = [(printed_bearing(entry.name, v, law), kind) for v, kind in airspeed_marks()]
    _marks(ctx, _by_kind(marks), AIRSPEED["marks"])
    for v, text in airspeed_numerals():
        _numeral(ctx, text, printed_bearing(entry.name, v, law), AIRSPEED["numeral_limit"],
                 AIRSPEED["numeral_cap"], 25.0)
    ctx.fill()
    _window(ctx, TAPE_WINDOW, 0.8, 2.0)
    # The index: a white wedge on the frame, its point at the tape's middle.
    top = TAPE_WINDOW.y1 + 0.8
    draw.set_colour(ctx, INK)
    ctx.move_to(0.0, -top)
    ctx.line_to(-3.4, -(top + 6.0))
    ctx.line_to(3.4, -(top + 6.0))
    ctx.close_path()
    ctx.fill()
    _text(ctx, "KNOTS", 0.0, -26.0, 8.0, bold=True)
    _text(ctx, "AIRSPEED", 0.0, -38.0, 6.5)
    ctx.fill()
    _hub(ctx, AIRSPEED["hub"])
    return canvas.rgba()


TAPE_TICKS = ((4.0, 1.2), (8.0, 1.8))   # pixels: (length, width) every 2 knots, every 10


def airspeed_tape(entry):
    """The tape of the airspeed indicator's window: knots within the hundred, 0 to 100 once
    across (u = knots / 100, the tape wraps round its ring, so the 0 at u = 0 and the 0 at
    u = 1 are the two halves of one numeral); marks every 2 knots along the top edge, longer
    every 10, the tens below them."""
    w, h = entry.width, entry.height
    canvas = draw.Canvas(w, h, WINDOW)
    ctx = canvas.ctx
    draw.set_colour(ctx, INK)
    ctx.set_line_cap(cairo.LINE_CAP_BUTT)
    for k in range(0, 51):
        length, width = TAPE_TICKS[1] if k % 5 == 0 else TAPE_TICKS[0]
        x = w * k / 50.0
        ctx.set_line_width(width)
        ctx.move_to(x, 0.0)
        ctx.line_to(x, length)
        ctx.stroke()
    draw.set_font(ctx, 100, bold=True)
    cap = 8.6
    s = cap / draw.cap_height(ctx)
    for k in range(0, 11):
        text = "%d" % ((k % 10) * 10)
        draw.text_path(ctx, text, w * k / 10.0, 14.4, 0.9 * s, s, vertical="cap")
    ctx.fill()
    return canvas.rgba()


ALTIMETER = dict(bezel=(99.0, 95.5), marks={"major": MarkSet(82.5, 93.0, 2.1),
                                            "minor": MarkSet(82.5, 87.5, 1.2)},
                 numeral_limit=79.5, numeral_cap=15.0)


def altimeter_face(entry):
    """Altimeter: 0 to 9 hundred feet round the dial, the altitude counter's window across
    the middle and the pressure setting's window below right of the pivot."""
    law = law_of(entry.name)
    canvas, ctx = _canvas(entry, 200.0)
    _case_and_bezel(ctx, *ALTIMETER["bezel"])
    marks = [(printed_bearing(entry.name, v, law), kind) for v, kind in altimeter_marks()]
    _marks(ctx, _by_kind(marks), ALTIMETER["marks"])
    for v, text in altimeter_numerals():
        _numeral(ctx, text, printed_bearing(entry.name, v, law), ALTIMETER["numeral_limit"],
                 ALTIMETER["numeral_cap"], 20.0)
    ctx.fill()
    _window(ctx, ALTITUDE_COUNTER, 0.8, 2.0)
    _window(ctx, PRESSURE_COUNTER, 0.6, 1.6)
    draw.set_colour(ctx, INK)
    _text(ctx, "ALT", 0.0, 40.0, 9.0, bold=True)
    _text(ctx, "100 FEET", 0.0, 26.0, 6.5)
    # The pressure setting reads inches of mercury to the hundredth.
    p = PRESSURE_COUNTER
    _text(ctx, "IN HG", (p.x0 + p.x1) / 2.0, p.y0 - 9.5, 6.0, bold=True)
    ctx.fill()
    return canvas.rgba()


VVI = dict(bezel=(99.0, 95.5), marks={"major": MarkSet(76.5, 90.0, 2.0),
                                      "minor": MarkSet(76.5, 83.5, 1.2)},
           numeral_limit=73.5, numeral_cap=12.0, hub=7.0)


def vvi_face(entry):
    """Vertical velocity, thousands of ft/min: 0 at 9 o'clock, climb clockwise up the
    left half and over the top, descent counter-clockwise down and under, 6 either way
    near 3 o'clock."""
    law = law_of(entry.name)
    canvas, ctx = _canvas(entry, 200.0)
    _case_and_bezel(ctx, *VVI["bezel"])
    marks = [(printed_bearing(entry.name, v, law), kind) for v, kind in vvi_marks()]
    _marks(ctx, _by_kind(marks), VVI["marks"])
    for v, text in vvi_numerals():
        _numeral(ctx, text, printed_bearing(entry.name, v, law), VVI["numeral_limit"],
                 VVI["numeral_cap"], 20.0)
    ctx.fill()
    draw.set_colour(ctx, INK)
    _text(ctx, "UP", -25.0, 24.0, 8.0, bold=True)
    _text(ctx, "DOWN", -25.0, -24.0, 8.0, bold=True)
    for text, y, cap, bold in (("VERTICAL", 17.0, 6.0, True), ("VELOCITY", 7.5, 6.0, True),
                               ("1000 FT", -8.0, 5.8, False), ("PER MIN", -17.0, 5.8, False)):
        _text(ctx, text, 28.0, y, cap, bold=bold)
    ctx.fill()
    _hub(ctx, VVI["hub"])
    return canvas.rgba()


ACCEL = dict(bezel=(99.0, 95.5), marks={"major": MarkSet(76.5, 90.0, 2.3),
                                        "minor": MarkSet(76.5, 83.5, 1.5)},
             numeral_limit=73.5, numeral_cap=12.0, hub=7.0)


def accel_face(entry):
    """Accelerometer, g: -5 to 10 round the dial, 1 g at 9 o'clock."""
    law = law_of(entry.name)
    canvas, ctx = _canvas(entry, 200.0)
    _case_and_bezel(ctx, *ACCEL["bezel"])
    marks = [(printed_bearing(entry.name, v, law), kind) for v, kind in accel_marks()]
    _marks(ctx, _by_kind(marks), ACCEL["marks"])
    for v, text in accel_numerals():
        _numeral(ctx, text, printed_bearing(entry.name, v, law), ACCEL["numeral_limit"],
                 ACCEL["numeral_cap"], 18.0)
    ctx.fill()
    draw.set_colour(ctx, INK)
    _text(ctx, "G", 0.0, 30.0, 14.0, bold=True)
    _text(ctx, "ACCEL", 0.0, -30.0, 8.0, bold=True)
    ctx.fill()
    _hub(ctx, ACCEL["hub"])
    return canvas.rgba()


AOA = dict(bezel=(74.5, 71.5), marks={"major": MarkSet(58.5, 69.0, 1.9),
                                      "medium": MarkSet(58.5, 66.5, 1.5),
                                      "minor": MarkSet(58.5, 64.0, 1.1)},
           numeral_limit=55.0, numeral_cap=9.5, hub=4.5)


def aoa_face(entry):
    """Angle of attack, units: 0 at 9 o'clock, on counter-clockwise through 6 and 3 o'clock
    to 30 at 12; the OFF flag's slot right of the pivot; the name in the quarter the pointer
    never reaches."""
    law = law_of(entry.name)
    canvas, ctx = _canvas(entry, 150.0)
    _case_and_bezel(ctx, *AOA["bezel"])
    marks = [(printed_bearing(entry.name, v, law), kind) for v, kind in aoa_marks()]
    _marks(ctx, _by_kind(marks), AOA["marks"])
    for v, text in aoa_numerals():
        _numeral(ctx, text, printed_bearing(entry.name, v, law), AOA["numeral_limit"],
                 AOA["numeral_cap"], 14.0)
    ctx.fill()
    _window(ctx, AOA_FLAG, 0.6, 1.2)
    draw.set_colour(ctx, INK)
    _text(ctx, "AOA", -25.0, 27.0, 8.0, bold=True)
    _text(ctx, "UNITS", -25.0, 16.0, 5.5, bold=True)
    ctx.fill()
    _hub(ctx, AOA["hub"])
    return canvas.rgba()


FACES = {
    "FuelGaugeFace": fuel_gauge_face,
    "AirspeedFace": airspeed_face,
    "AirspeedTape": airspeed_tape,
    "AltimeterFace": altimeter_face,
    "VviFace": vvi_face,
    "AccelFace": accel_face,
    "AoaFace": aoa_face,
}


def paint(entry):
    return FACES[entry.name](entry)
