"""Legend sheets of the lamps: IndicatorLegends (2 x 6 cells) and CautionLegends (4 x 12).

A lamp is drawn as a quad of the lamp colour with its legend cell blended over it. So a cell
is opaque dark grey with a thin opaque border, and its lettering (and symbol) is cut out of
it: alpha 0 inside the letters, soft at their edges, so the lamp colour shows through.
"""
import math

import cairo

import draw

CELL = (34, 34, 34)
BORDER = (0, 0, 0)
BORDER_WIDTH = 2.0

# Cell k is column k mod 2, row k div 2; a tuple names a symbol instead of lettering.
INDICATOR_CELLS = (
    ("chevron-down",), "READY",
    ("broken-ring",), "LATCHED",
    ("chevron-up",), "DISCONNECT",
    "GUN READY", "MARKER BEACON",
    "STEERING ENGAGED", "CANOPY UNLOCKED",
    "MASTER CAUTION", None,
)

# Row by row from the top, four columns each; None is a blank lamp.
CAUTION_CELLS = (
    "ENG START CYCLE", "L-HYD PRESS", "R-HYD PRESS", "GUN UNSAFE",
    "ANTI-SKID", "L-HYD RES", "R-HYD RES", "OXY LOW",
    "ELEV DISENG", None, "SEAT NOT ARMED", "BLEED AIR LEAK",
    "AIL DISENG", "L-AIL TAB", "R-AIL TAB", "SERVICE AIR HOT",
    "PITCH SAS", "L-ENG HOT", "R-ENG HOT", "WINDSHIELD HOT",
    "YAW SAS", "L-ENG OIL PRESS", "R-ENG OIL PRESS", "CICU",
    "GCAS", "L-MAIN PUMP", "R-MAIN PUMP", None,
    "LASTE", "L-WING PUMP", "R-WING PUMP", "HARS",
    "IFF MODE-4", "L-MAIN FUEL LOW", "R-MAIN FUEL LOW", "L-R TKS UNEQUAL",
    "EAC", "L-FUEL PRESS", "R-FUEL PRESS", "NAV",
    "STALL SYS", "L-CONV", "R-CONV", "CADC",
    "APU GEN", "L-GEN", "R-GEN", "INST INV",
)


def cell_box(width, height, columns, rows, k):
    """(x0, y0, x1, y1) of cell k, in pixels (cell edges need not fall on whole pixels)."""
    col, row = k % columns, k // columns
    return (width * col / columns, height * row / rows,
            width * (col + 1) / columns, height * (row + 1) / rows)


def _symbol(ctx, name, cx, cy, size):
    ctx.save()
    ctx.set_line_width(size * 0.16)
    ctx.set_line_join(cairo.LINE_JOIN_MITER)
    ctx.set_line_cap(cairo.LINE_CAP_BUTT)
    if name in ("chevron-down", "chevron-up"):
        s = 1 if name == "chevron-down" else -1
        ctx.move_to(cx - size * 0.55, cy - s * size * 0.28)
        ctx.line_to(cx, cy + s * size * 0.28)
        ctx.line_to(cx + size * 0.55, cy - s * size * 0.28)
    elif name == "broken-ring":
        r = size * 0.42
        for i in range(4):
            a = math.radians(45 + 90 * i)
            ctx.new_sub_path()
            ctx.arc(cx, cy, r, a - math.radians(30), a + math.radians(30))
    else:
        raise ValueError("unknown legend symbol %r" % (name,))
    ctx.stroke()
    ctx.restore()


def _sheet(entry, columns, rows, cells, cap_px, margin_px):
    w, h = entry.width, entry.height
    canvas = draw.Canvas(w, h, CELL)
    ctx = canvas.ctx
    # Thin opaque borders round every cell.
    draw.set_colour(ctx, BORDER)
    ctx.set_line_width(BORDER_WIDTH)
    half = BORDER_WIDTH / 2.0
    for i in range(1, columns):
        ctx.move_to(w * i / columns, 0)
        ctx.line_to(w * i / columns, h)
    for i in range(1, rows):
        ctx.move_to(0, h * i / rows)
        ctx.line_to(w, h * i / rows)
    ctx.rectangle(half, half, w - BORDER_WIDTH, h - BORDER_WIDTH)
    ctx.stroke()
    # Lettering and symbols, cut out of the cells.
    draw.set_font(ctx, 100, bold=True)
    scale = cap_px / draw.cap_height(ctx)
    draw.set_font(ctx, 100 * scale, bold=True)
    ctx.set_operator(cairo.OPERATOR_CLEAR)
    for k, content in enumerate(cells):
        if content is None:
            continue
        x0, y0, x1, y1 = cell_box(w, h, columns, rows, k)
        cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
        if isinstance(content, tuple):
            _symbol(ctx, content[0], cx, cy, min(x1 - x0, y1 - y0) * 0.62)
            continue
        usable = (x1 - x0) - 2 * margin_px
        lines = draw.split_lines(ctx, content, usable)
        draw.lines_path(ctx, lines, cx, cy, usable, cap_px * 1.6)
        ctx.fill()
    out = canvas.rgba()
    out[out[:, :, 3] == 0, :3] = CELL   # matte colour for filtering
    return out


def indicator_legends(entry):
    return _sheet(entry, 2, 6, INDICATOR_CELLS, cap_px=12.0, margin_px=9.0)


def caution_legends(entry):
    return _sheet(entry, 4, 12, CAUTION_CELLS, cap_px=9.5, margin_px=6.0)
