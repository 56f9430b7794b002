"""WarningFlags: the flag atlas of the Horizon, Speedometer, AOA gauge, Altimeter and HSI,
and the art of the HSI bearing pointers and heading marker.

Every region below is the one a mesh samples (u, v in 0..1 of the 128 x 128 picture); each
is painted a little past its edges so that filtering at a region's rim picks up its own
colour. Later regions are painted over earlier ones where they touch.

The HSI's parts share the top left of the atlas, so they are drawn to fit one another:

- Bearing pointer heads (BearingPointer1 and 2 sample the polygons POINTER1_HEAD and
  POINTER2_HEAD, tip at the top, upright): pointer 1 a solid white needle with a black 1 on
  its shaft, pointer 2 a hollow one, white outline round the black of the dial, with a white
  2 in it, so the two tell apart by shape as well as by number.
- Both pointers' tails sample POINTER_TAIL, a white patch of their own below the pointer
  art, painted well past its edges: a tail is a plain white bar, with no part of a head's
  numeral in it.
- The heading marker (HsiFlagQuad, turned half a turn at heading-marker 0, so the region's
  top row lies against the card's rim and its bottom row outside): a white block the width
  of the quad with a notch in its outer edge. Its top rows are also the bottom of pointer
  1's shaft, which is white as well; the notch is the dial's black (hsi.DIAL), so the
  marker never shows its quad's outline against the face.
"""
import math

import draw
from pictures import hsi

BACKGROUND = (48, 48, 48)
POINTER = (255, 255, 255)
MARKING = (0, 0, 0)
RED = (214, 28, 28)
WHITE = (250, 250, 250)
YELLOW = (255, 204, 0)
BLACK = (12, 12, 12)
DIAL = hsi.DIAL

# Regions as (u0, v0, u1, v1).
POINTER_ART = (0.0, 0.0, 0.5, 0.45)              # heads of both bearing pointers, their tails
POINTER_TAIL = (0.34, 0.60, 0.44, 0.72)           # tail quad of both bearing pointers
TAIL_PATCH = (0.31, 0.57, 0.47, 0.75)             # the white painted round it
POINTER1_HEAD = ((0.125, 0.109), (0.2, 0.25), (0.165, 0.45), (0.09, 0.45), (0.07, 0.25))
POINTER2_HEAD = ((0.375, 0.109), (0.5, 0.25), (0.445, 0.45), (0.304, 0.45), (0.25, 0.25))
BARBER_POLE = (0.633, 0.0, 0.711, 0.781)          # BarberPoleNeedle
OFF_FLAG_TALL = (0.719, 0.0, 1.0, 0.554)          # FlagPointerSet quads (AOA gauge, HSI)
ALTIMETER_FLAG = (0.719, 0.563, 1.0, 0.78)        # AltimeterFlag
HSI_FLAG = (0.0, 0.382, 0.2812, 0.531)            # HsiFlagQuad: the heading marker
HSI_RANGE_FLAG = (0.0, 0.812, 0.42, 1.0)          # HsiRangeFlag
ADI_FLAGS = (0.4453, 0.789, 0.585, 1.0)           # AdiFlagParts quads A and B
HSI_OFF_FLAG = (0.593, 0.812, 1.0, 1.0)           # HsiOffFlag

# Where the pointer art's white field reaches (past POINTER_ART on the right and below, so
# that filtering round the heads finds white), and the parts drawn in it.
POINTER_FIELD = (0.0, 0.0, 0.53, 0.47)
# Pointer heads in panel units: (tip y, widest y, half width there, base y, half width
# there) of BearingPointer1 and 2, to size the numerals as they will be seen.
POINTER1_UNITS = (126.0, 119.7, 4.5, 105.0, 3.375)
POINTER2_UNITS = (120.225, 115.658, 5.85, 105.0, 4.3875)
POINTER1_NUMERAL = dict(y=115.3, cap=5.0)          # on the shaft below the arrowhead
POINTER2_NUMERAL = dict(y=110.0, cap=4.4)
POINTER2_OUTLINE = 1.45                           # units, the hollow pointer's white edge
# The heading marker's notch: centred on the quad, in its outer part (v from the region's
# top; the quad is 23.4 units wide and 11.55 deep).
MARKER_NOTCH = dict(half_width=0.04, top=0.463)

BLEED = 0.6  # pixels painted past a region's edge


def _px(region, w, h, bleed=BLEED):
    u0, v0, u1, v1 = region
    return (u0 * w - bleed, v0 * h - bleed, (u1 - u0) * w + 2 * bleed, (v1 - v0) * h + 2 * bleed)


def _fill(ctx, box, value):
    draw.set_colour(ctx, value)
    ctx.rectangle(*box)
    ctx.fill()


def _path(ctx, points, w, h):
    ctx.move_to(points[0][0] * w, points[0][1] * h)
    for u, v in points[1:]:
        ctx.line_to(u * w, v * h)
    ctx.close_path()


def off_lettering(ctx, box, stacked, cap_share=0.5, value=WHITE):
    """'OFF' centred in the box, across or as letters stacked top to bottom."""
    x, y, bw, bh = box
    draw.set_font(ctx, 100, bold=True)
    cap = draw.cap_height(ctx)
    if stacked:
        pitch = bh / 3.0
        s = min(pitch * 0.62 / cap, bw * 0.7 / draw.ink_size(ctx, "O")[0])
        for i, letter in enumerate("OFF"):
            draw.text_path(ctx, letter, x + bw / 2.0, y + pitch * (i + 0.5), s, s, vertical="cap")
    else:
        s = min(bh * cap_share / cap, bw * 0.8 / draw.ink_size(ctx, "OFF")[0])
        draw.text_path(ctx, "OFF", x + bw / 2.0, y + bh / 2.0, s, s, vertical="cap")
    draw.set_colour(ctx, value)
    ctx.fill()


def head_point(head, units, y, x=0.0):
    """(u, v) of the point (x, y) panel units of a bearing pointer head, through its mesh:
    the head is the arrowhead (tip, widest row) over the shaft (widest row, base), each
    mapped linearly between the polygon's texture coordinates."""
    tip, right, base_right, base_left, left = head
    y_tip, y_wide, half_wide, y_base, half_base = units
    if y >= y_wide:
        f = (y_tip - y) / (y_tip - y_wide)
        lu = tip[0] + (left[0] - tip[0]) * f
        ru = tip[0] + (right[0] - tip[0]) * f
        v = tip[1] + (right[1] - tip[1]) * f
        half = half_wide * f
    else:
        f = (y_wide - y) / (y_wide - y_base)
        lu = left[0] + (base_left[0] - left[0]) * f
        ru = right[0] + (base_right[0] - right[0]) * f
        v = right[1] + (base_right[1] - right[1]) * f
        half = half_wide + (half_base - half_wide) * f
    t = 0.5 if half == 0 else (x + half) / (2 * half)
    return lu + (ru - lu) * t, v


def _head_scale(head, units, y, w, h):
    """Pixels a panel unit across and along the head at height y."""
    u0, v0 = head_point(head, units, y, -1.0)
    u1, _ = head_point(head, units, y, 1.0)
    _, v1 = head_point(head, units, y - 1.0)
    return (u1 - u0) * w / 2.0, (v1 - v0) * h


def _head_numeral(ctx, text, head, units, numeral, w, h, value):
    sx, sy = _head_scale(head, units, numeral["y"], w, h)
    u, v = head_point(head, units, numeral["y"])
    draw.set_font(ctx, 100, bold=True)
    s = numeral["cap"] / draw.cap_height(ctx)
    draw.text_path(ctx, text, u * w, v * h, s * sx, s * sy, vertical="cap")
    draw.set_colour(ctx, value)
    ctx.fill()


def _offset_polygon(points, offsets):
    """The convex polygon (pixels, listed clockwise on the screen) whose edges are moved
    inwards by offsets[i] (negative: outwards) from edge i (points[i] to points[i + 1])."""
    n = len(points)
    lines = []
    for i in range(n):
        (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
        length = math.hypot(x1 - x0, y1 - y0)
        nx, ny = -(y1 - y0) / length, (x1 - x0) / length     # inward for clockwise order
        d = offsets[i]
        lines.append(((x0 + nx * d, y0 + ny * d), (x1 - x0, y1 - y0)))
    out = []
    for i in range(n):
        (p, r), (q, s) = lines[i - 1], lines[i]
        cross = r[0] * s[1] - r[1] * s[0]
        t = ((q[0] - p[0]) * s[1] - (q[1] - p[1]) * s[0]) / cross
        out.append((p[0] + t * r[0], p[1] + t * r[1]))
    return out


def _pointers(ctx, w, h):
    """The white field of the pointer art, the heads drawn in it, the heading marker."""
    _fill(ctx, _px(POINTER_FIELD, w, h), POINTER)

    # The tails' patch: white, with a margin all round for filtering and the smaller mipmaps.
    _fill(ctx, _px(TAIL_PATCH, w, h), POINTER)

    # Heading marker: white over the whole quad but for the notch in its outer edge.
    _fill(ctx, _px(HSI_FLAG, w, h), POINTER)
    u0, v0, u1, v1 = HSI_FLAG
    mid, half = (u0 + u1) / 2.0, MARKER_NOTCH["half_width"]
    _fill(ctx, ((mid - half) * w, MARKER_NOTCH["top"] * h, 2 * half * w,
                (v1 - MARKER_NOTCH["top"]) * h + BLEED), DIAL)

    # Pointer 1: solid white (the field), its number in black on the shaft.
    _head_numeral(ctx, "1", POINTER1_HEAD, POINTER1_UNITS, POINTER1_NUMERAL, w, h, MARKING)

    # Pointer 2: hollow. Its inside is the polygon moved in by the outline's width, open at
    # the base (carried a few pixels past it, so the base filters to the same black).
    pts = [(u * w, v * h) for u, v in POINTER2_HEAD]
    sx, _ = _head_scale(POINTER2_HEAD, POINTER2_UNITS, 110.0, w, h)
    d = POINTER2_OUTLINE * sx
    inside = _offset_polygon(pts, (d, d, -3.0, d, d))
    ctx.move_to(*inside[0])
    for p in inside[1:]:
        ctx.line_to(*p)
    ctx.close_path()
    draw.set_colour(ctx, DIAL)
    ctx.fill()
    _head_numeral(ctx, "2", POINTER2_HEAD, POINTER2_UNITS, POINTER2_NUMERAL, w, h, POINTER)


def warning_flags(entry):
    w, h = entry.width, entry.height
    canvas = draw.Canvas(w, h, BACKGROUND)
    ctx = canvas.ctx

    _pointers(ctx, w, h)

    # Barber pole of the maximum-speed needle: red and white stripes.
    draw.hatch(ctx, *_px(BARBER_POLE, w, h), RED, WHITE, period=14.0, degrees=40.0)

    # OFF flags: a tall one (letters stacked; the AOA gauge's and the HSI's power flag) and
    # the wide one of the HSI's course.
    box = _px(OFF_FLAG_TALL, w, h)
    _fill(ctx, box, RED)
    off_lettering(ctx, _px(OFF_FLAG_TALL, w, h, 0.0), stacked=True)
    box = _px(HSI_OFF_FLAG, w, h)
    _fill(ctx, box, RED)
    off_lettering(ctx, _px(HSI_OFF_FLAG, w, h, 0.0), stacked=False)

    # Warning flags: yellow and black hatching (the altimeter's ten-thousands flag, HSI
    # range, attitude indicator flags).
    draw.hatch(ctx, *_px(ALTIMETER_FLAG, w, h), YELLOW, BLACK, period=12.0)
    draw.hatch(ctx, *_px(HSI_RANGE_FLAG, w, h), YELLOW, BLACK, period=12.0)
    draw.hatch(ctx, *_px(ADI_FLAGS, w, h), YELLOW, BLACK, period=12.0)
    return canvas.rgba()
