"""The control box faces: VhfBoxFace (the VHF 1 and VHF 2 boxes share it), UhfBoxFace and
TacanBoxFace.

Each face is shown on a quad of 240 x 120 box units, lower-left corner at the box's origin,
the whole picture stretched over it; here everything is laid out in those units (x right,
y up from the lower-left corner) and turned into pixels at width / 240 and height / 120
pixels a unit, so the TacanBoxFace, 245 pixels high, is drawn a little squashed and comes
out right when stretched.

The panel draws onto a face:
- the read-out, as glyph quads 30 units high and 24 x 30 / 43.2 wide, one after the other:
  on the radio boxes seven cells from (67.2, 73.2), the fourth left blank (it falls on the
  divider of the frequency window) and the fifth carrying the decimal point; on the TACAN
  box three cells from (52.8, 52.8). The glyphs are white digits on black, so each face has
  a black window just round its cells, in a bezel, with the divider in the blank cell;
- the knobs (RadioKnob, 30 x 30 units centred on the knob's centre), turned by the knob's
  angle counter-clockwise; the knob's stripe points up at angle 0. Radio boxes: mode knob
  at (62.4, 30), angle -90 - 45 x mode degrees (mode 0 points to 3 o'clock, then clockwise
  an eighth of a turn a step); master knob at (196.8, 30), angle -45 x master (0 points
  up). TACAN box: mode knob at (188.4, 54), angle -80 - 30 x mode.

For every knob position the face carries a short index mark just outside the knob and the
position's legend beyond it, both on the ray where the knob's stripe then points.
"""
import math
from collections import namedtuple

import cairo

import draw

# --- the geometry the panel draws with, in box units ------------------------------------

FACE_W, FACE_H = 240.0, 120.0
GLYPH_H = 30.0
GLYPH_W = 24.0 * GLYPH_H / 43.199997       # 16.667, also the pitch of the cells


def radio_mode_angle(value):
    return -90.0 - 45.0 * value


def radio_master_angle(value):
    return -45.0 * value


def tacan_mode_angle(value):
    return -80.0 - 30.0 * value


def bearing(angle):
    """Bearing (degrees clockwise from 12 o'clock) of a knob's stripe turned by angle
    (degrees, counter-clockwise)."""
    return (-angle) % 360.0


# A read-out: `cells` glyph cells from `origin` (lower-left corner of the first), `blank`
# the index of the cell left empty (None for none).
Readout = namedtuple("Readout", "origin cells blank")
# A knob: its name (lines printed beside it), centre, angle law, the legend of each value
# 0, 1, ... (a tuple of lines), the radius the legends keep outside and their cap height.
Knob = namedtuple("Knob", "name centre angle legends radius cap")
# Title lines: (text, x, y, cap height, bold).
Title = namedtuple("Title", "text x y cap bold")
Face = namedtuple("Face", "name readout knobs titles")

RADIO_READOUT = Readout((67.2, 73.200005), 7, 3)
TACAN_READOUT = Readout((52.8, 52.8), 3, None)
RADIO_MODE_CENTRE = (62.399998, 30.0)
RADIO_MASTER_CENTRE = (196.8, 30.0)
TACAN_MODE_CENTRE = (188.4, 54.0)

# Mode and master values as the panel state holds them. UHF: function switch SWT_OFF,
# SWT_MAIN, SWT_BOTH, SWT_ADF (master 0..3) and mode MODE_MANUAL, MODE_PRESET, MODE_GUARD
# (mode 0..2). VHF: the box's four-position switch is the frequency selector (master 0..3),
# the mode OFF / TR / DF. TACAN: the simulator's mode dial, 0..4.
FACES = (
    Face("VhfBoxFace", RADIO_READOUT,
         (Knob(("MODE",), RADIO_MODE_CENTRE, radio_mode_angle,
               (("OFF",), ("TR",), ("DF",)), 20.6, 5.0),
          Knob(("FREQ", "SEL"), RADIO_MASTER_CENTRE, radio_master_angle,
               (("EMER", "FM"), ("EMER", "AM"), ("MAN",), ("PRE",)), 21.5, 4.8)),
         (Title("VHF", 31.0, 96.0, 10.0, True), Title("AM/FM", 31.0, 80.0, 5.6, True))),
    Face("UhfBoxFace", RADIO_READOUT,
         (Knob(("MODE",), RADIO_MODE_CENTRE, radio_mode_angle,
               (("MNL",), ("PRESET",), ("GRD",)), 20.6, 4.6),
          Knob(("FUNCTION",), RADIO_MASTER_CENTRE, radio_master_angle,
               (("OFF",), ("MAIN",), ("BOTH",), ("ADF",)), 21.5, 4.8)),
         (Title("UHF", 31.0, 96.0, 10.0, True), Title("RADIO", 31.0, 80.0, 5.6, True))),
    Face("TacanBoxFace", TACAN_READOUT,
         (Knob(("MODE",), TACAN_MODE_CENTRE, tacan_mode_angle,
               (("OFF",), ("REC",), ("T/R",), ("A/A", "REC"), ("A/A", "T/R")), 28.0, 4.8),),
         (Title("TACAN", 78.0, 103.0, 8.0, True), Title("CHAN", 26.0, 67.8, 5.0, True))),
)
BY_NAME = {f.name: f for f in FACES}


def blank_cell(readout):
    if readout.blank is None:
        return None
    x, y = readout.origin
    i = readout.blank
    return (x + i * GLYPH_W, y, x + (i + 1) * GLYPH_W, y + GLYPH_H)


# --- the look ---------------------------------------------------------------------------

PANEL = (47, 49, 53)             # dark grey panel
PANEL_LIGHT = (84, 86, 91)       # ... its raised edge, lit from the top left
PANEL_DARK = (24, 25, 27)
INK = (236, 236, 230)
WINDOW = (3, 3, 4)
BEZEL_LIGHT = (132, 134, 139)
BEZEL_DARK = (36, 37, 40)
DIVIDER = (92, 94, 99)
WELL = (30, 31, 34)              # shadow ring round a knob
SCREW_LIGHT = (170, 172, 176)
SCREW_DARK = (70, 72, 76)

EDGE = 2.2                       # raised edge round the face
WINDOW_MARGIN = 2.4              # black round the glyph cells
BEZEL = 2.4                      # the window's bezel, outside the black
DIVIDER_WIDTH = 4.0              # the bar across the blank cell
KNOB_RADIUS = 15.0               # the knob quad's half size; the knob itself is a bit smaller
WELL_RADIUS = 15.6
MARK_INNER = 16.2                # index marks, from the knob's rim out to just short of
MARK_GAP = 1.5                   # ... the legends
MARK_WIDTH = 1.1
LEGEND_PITCH = 1.5               # line pitch of two-line legends, in cap heights
NAME_CAP = 4.4                   # the knob's name, on the side away from its legends
NAME_RADIUS = 20.6
SCREW_RADIUS = 3.3
SCREW_INSET = 7.0
MIN_CONDENSE = 0.8               # a legend that would reach past the face's edge is
SAFE = EDGE + 1.2                # ... condensed to stay this far inside it, and one that
LEGEND_GAP = 3.0                 # ... would come closer than this to its neighbour


def window_rect(readout):
    """(x0, y0, x1, y1) of the black read-out window, box units."""
    x, y = readout.origin
    m = WINDOW_MARGIN
    return (x - m, y - m, x + readout.cells * GLYPH_W + m, y + GLYPH_H + m)



def _measure():
    """A context to measure text with."""
    return draw.Canvas(1, 1).ctx


def _extent(ctx, lines, cap, bold=True, sx=1.0):
    """Half width and half height (units) of a block of centred lines of capitals."""
    draw.set_font(ctx, 100, bold=bold)
    s = cap / draw.cap_height(ctx)
    widest = max(draw.ink_size(ctx, line)[0] for line in lines) * s * sx
    return widest / 2.0, (cap + cap * LEGEND_PITCH * (len(lines) - 1)) / 2.0


# A block of lettering: centred on (x, y), box units, y up; hw, hh its half extents, sx
# its horizontal condensing. Legends carry their knob's index, value and bearing.
Block = namedtuple("Block", "kind lines x y hw hh cap bold sx knob value bearing")


def _inside(x, y, hw, hh):
    return (x - hw >= SAFE and x + hw <= FACE_W - SAFE and
            y - hh >= SAFE and y + hh <= FACE_H - SAFE)


def _on_ray(ctx, lines, centre, degrees, radius, cap, bold, sx=1.0):
    """Centre, half extents and condensing of a block on the ray from centre at bearing
    degrees, its box just clear of the circle of radius; condensed (from sx down to
    MIN_CONDENSE) if that keeps it on the face."""
    a = math.radians(degrees)
    while True:
        hw, hh = _extent(ctx, lines, cap, bold, sx)
        r = radius + abs(math.sin(a)) * hw + abs(math.cos(a)) * hh
        x, y = centre[0] + r * math.sin(a), centre[1] + r * math.cos(a)
        if _inside(x, y, hw, hh) or sx <= MIN_CONDENSE:
            return x, y, hw, hh, sx
        sx = round(sx - 0.01, 2)


def gap(a, b):
    """Clearance between the boxes of two blocks (negative where they overlap)."""
    return max(abs(a.x - b.x) - a.hw - b.hw, abs(a.y - b.y) - a.hh - b.hh)


def _legends(ctx, i, knob):
    """The knob's legends, the wider of two that come closer than LEGEND_GAP condensed
    until they do not (down to MIN_CONDENSE)."""
    condense = [1.0] * len(knob.legends)
    while True:
        blocks = []
        for value, lines in enumerate(knob.legends):
            b = bearing(knob.angle(value))
            x, y, hw, hh, sx = _on_ray(ctx, lines, knob.centre, b, knob.radius, knob.cap, True,
                                       condense[value])
            condense[value] = sx
            blocks.append(Block("legend", lines, x, y, hw, hh, knob.cap, True, sx, i, value, b))
        crowded = [(p, q) for p in blocks for q in blocks
                   if p.value < q.value and gap(p, q) < LEGEND_GAP]
        wider = [max(pair, key=lambda blk: blk.hw) for pair in crowded]
        wider = [blk for blk in wider if condense[blk.value] > MIN_CONDENSE]
        if not wider:
            return blocks
        condense[wider[0].value] = round(condense[wider[0].value] - 0.01, 2)


def _name_bearing(knob):
    """The middle of the largest gap between the knob's legend bearings: where its name
    goes, away from the legends."""
    ordered = sorted(bearing(knob.angle(v)) for v in range(len(knob.legends)))
    widest, start = max(((ordered[(i + 1) % len(ordered)] - b) % 360.0 or 360.0, b)
                        for i, b in enumerate(ordered))
    return (start + widest / 2.0) % 360.0


def layout(face):
    """Every block of lettering on the face: the legends of each knob (on the ray the
    knob's stripe points along for the value), the knobs' names and the titles."""
    ctx = _measure()
    blocks = []
    for i, knob in enumerate(face.knobs):
        blocks += _legends(ctx, i, knob)
        b = _name_bearing(knob)
        x, y, hw, hh, sx = _on_ray(ctx, knob.name, knob.centre, b, NAME_RADIUS, NAME_CAP, False)
        blocks.append(Block("name", knob.name, x, y, hw, hh, NAME_CAP, False, sx, i, None, b))
    for t in face.titles:
        hw, hh = _extent(ctx, (t.text,), t.cap, t.bold)
        blocks.append(Block("title", (t.text,), t.x, t.y, hw, hh, t.cap, t.bold, 1.0,
                            None, None, None))
    return blocks


def _lines(ctx, block):
    """Adds the block's centred lines of capitals to the path (drawing units, y down)."""
    draw.set_font(ctx, 100, bold=block.bold)
    s = block.cap / draw.cap_height(ctx)
    pitch = block.cap * LEGEND_PITCH
    top = block.y + pitch * (len(block.lines) - 1) / 2.0
    for i, line in enumerate(block.lines):
        draw.text_path(ctx, line, block.x, FACE_H - (top - i * pitch), s * block.sx, s,
                       vertical="cap")


def _panel(ctx):
    draw.set_colour(ctx, PANEL_DARK)
    ctx.paint()
    edge = cairo.LinearGradient(0, 0, FACE_W, FACE_H)
    for stop, c in ((0.0, PANEL_LIGHT), (1.0, PANEL_DARK)):
        edge.add_color_stop_rgb(stop, *(v / 255.0 for v in c))
    ctx.rectangle(0.6, 0.6, FACE_W - 1.2, FACE_H - 1.2)
    ctx.set_source(edge)
    ctx.fill()
    ctx.rectangle(EDGE, EDGE, FACE_W - 2 * EDGE, FACE_H - 2 * EDGE)
    draw.set_colour(ctx, PANEL)
    ctx.fill()


def _screws(ctx):
    for x in (SCREW_INSET, FACE_W - SCREW_INSET):
        for y in (SCREW_INSET, FACE_H - SCREW_INSET):
            head = cairo.LinearGradient(x - SCREW_RADIUS, y - SCREW_RADIUS,
                                        x + SCREW_RADIUS, y + SCREW_RADIUS)
            for stop, c in ((0.0, SCREW_LIGHT), (1.0, SCREW_DARK)):
                head.add_color_stop_rgb(stop, *(v / 255.0 for v in c))
            ctx.arc(x, y, SCREW_RADIUS, 0, 2 * math.pi)
            ctx.set_source(head)
            ctx.fill_preserve()
            ctx.set_line_width(0.45)
            draw.set_colour(ctx, PANEL_DARK)
            ctx.stroke()
            # The quarter-turn fastener's slot, turned a little off square.
            ctx.save()
            ctx.translate(x, y)
            ctx.rotate(math.radians(-30 if (x < FACE_W / 2) == (y < FACE_H / 2) else 30))
            ctx.rectangle(-SCREW_RADIUS * 0.8, -0.45, SCREW_RADIUS * 1.6, 0.9)
            draw.set_colour(ctx, PANEL_DARK)
            ctx.fill()
            ctx.restore()


def _window(ctx, readout):
    x0, y0, x1, y1 = window_rect(readout)
    top, bottom = FACE_H - y1, FACE_H - y0          # y down
    b = BEZEL
    ring = cairo.LinearGradient(x0 - b, top - b, x1 + b, bottom + b)
    for stop, c in ((0.0, BEZEL_LIGHT), (1.0, BEZEL_DARK)):
        ring.add_color_stop_rgb(stop, *(v / 255.0 for v in c))
    ctx.rectangle(x0 - b, top - b, x1 - x0 + 2 * b, bottom - top + 2 * b)
    ctx.set_source(ring)
    ctx.fill()
    ctx.rectangle(x0, top, x1 - x0, bottom - top)
    draw.set_colour(ctx, WINDOW)
    ctx.fill()
    cell = blank_cell(readout)
    if cell is not None:
        mid = (cell[0] + cell[2]) / 2.0
        ctx.rectangle(mid - DIVIDER_WIDTH / 2.0, top, DIVIDER_WIDTH, bottom - top)
        draw.set_colour(ctx, DIVIDER)
        ctx.fill()
        # A dark line down the middle: two windows meeting at a post.
        ctx.rectangle(mid - 0.3, top, 0.6, bottom - top)
        draw.set_colour(ctx, BEZEL_DARK)
        ctx.fill()


def _knob_seat(ctx, knob):
    cx, cy = knob.centre[0], FACE_H - knob.centre[1]
    ctx.arc(cx, cy, WELL_RADIUS, 0, 2 * math.pi)
    draw.set_colour(ctx, WELL)
    ctx.fill()
    bearings = [bearing(knob.angle(v)) for v in range(len(knob.legends))]
    draw.set_colour(ctx, INK)
    draw.radial_ticks(ctx, cx, cy, knob.radius - MARK_GAP, MARK_INNER, bearings, MARK_WIDTH)


def box_face(entry):
    face = BY_NAME[entry.name]
    canvas = draw.Canvas(entry.width, entry.height)
    ctx = canvas.ctx
    # Box units, y down from the top edge (so text stands upright).
    ctx.scale(entry.width / FACE_W, entry.height / FACE_H)
    _panel(ctx)
    _screws(ctx)
    _window(ctx, face.readout)
    for knob in face.knobs:
        _knob_seat(ctx, knob)
    for block in layout(face):
        _lines(ctx, block)
    draw.set_colour(ctx, INK)
    ctx.fill()
    return canvas.rgba()
