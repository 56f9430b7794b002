"""AdiParts: the parts atlas of the attitude indicators and the gear panel: the bank pointer
triangles, the inclinometer ball, the corner OFF flag and grey and green blocks.

Regions (u, v in 0..1 of the 256 x 256 picture) are the ones the meshes sample. The pointers
and the flag are drawn in gauge units through the affine map each mesh triangle makes between
its gauge-frame corners and its texture corners, so they look on the panel as drawn here: the
bank pointers white inside a black edge (they show over the light sky and the black ground
alike), the flag red with OFF along its diagonal edge, reading from its upper left corner down
to the right, the tops of the letters towards the middle of the instrument.
"""
import math

import cairo

import draw

BACKGROUND = (48, 48, 48)
POINTER = (255, 255, 255)
POINTER_EDGE = (12, 12, 12)
FLAG_RED = (214, 28, 28)
FLAG_EDGE = (120, 12, 12)
LETTERING = (255, 255, 255)
GREY = (128, 128, 128)
GREEN = (30, 200, 40)

# (gauge x, y, u, v) of the mesh triangles: BankPointers triangle 1 (and 3, the steering
# triangle, which samples the same region) and triangle 2.
BANK_TRIANGLE_UP = ((0.0, 96.0, 0.16075, 0.0), (6.3, 75.0, 0.322, 0.45875),
                    (-6.3, 75.0, 0.0, 0.45875))
BANK_TRIANGLE_DOWN = ((-6.3, -75.0, 0.18375, 0.0), (6.3, -75.0, 0.5, 0.0),
                      (0.0, -96.0, 0.34275, 0.45875))
POINTER_EDGE_WIDTH = 0.9       # gauge units
BALL_CENTRE = (0.875, 0.12093)
BALL_RADIUS = 0.12093
# The corner flag of AdiFlagParts, a fan round its first vertex.
OFF_FLAG = ((-97.5, -97.5, 0.0, 1.0), (-97.5, -52.5, 0.0, 0.539), (-84.0, -52.5, 0.1414, 0.539),
            (-52.5, -84.0, 0.5273, 0.8671), (-52.5, -97.5, 0.5273, 1.0))
OFF_CAP = 10.5                 # gauge units
OFF_FROM_EDGE = 13.5           # the lettering's middle lies this far from the diagonal edge
FLAG_EDGE_WIDTH = 1.4
GREY_BLOCK = (0.539, 0.475, 1.0, 0.716)
GREEN_BLOCK = (0.539, 0.726, 1.0, 1.0)                                     # GearDownQuad

BLEED = 0.6                    # pixels
TRIANGLE_BLEED = 1.3           # pixels: the pointers' black edge reaches past the mesh


def _affine(corners, w, h):
    """The cairo matrix taking gauge units (y up) to the pixels of a triangle's texture."""
    (x0, y0, u0, v0), (x1, y1, u1, v1), (x2, y2, u2, v2) = corners
    px = [u0 * w, u1 * w, u2 * w]
    py = [v0 * h, v1 * h, v2 * h]
    det = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0)
    a = ((px[1] - px[0]) * (y2 - y0) - (px[2] - px[0]) * (y1 - y0)) / det
    c = ((px[2] - px[0]) * (x1 - x0) - (px[1] - px[0]) * (x2 - x0)) / det
    b = ((py[1] - py[0]) * (y2 - y0) - (py[2] - py[0]) * (y1 - y0)) / det
    d = ((py[2] - py[0]) * (x1 - x0) - (py[1] - py[0]) * (x2 - x0)) / det
    return cairo.Matrix(a, b, c, d, px[0] - a * x0 - c * y0, py[0] - b * x0 - d * y0)


def _texture_triangle(ctx, corners, w, h, grow):
    """The triangle's texture region, grown by `grow` pixels about its centre."""
    pts = [(u * w, v * h) for _, _, u, v in corners]
    cx = sum(p[0] for p in pts) / 3.0
    cy = sum(p[1] for p in pts) / 3.0
    ctx.new_path()
    for i, (x, y) in enumerate(pts):
        d = math.hypot(x - cx, y - cy)
        k = (d + grow) / d
        (ctx.move_to if i == 0 else ctx.line_to)(cx + (x - cx) * k, cy + (y - cy) * k)
    ctx.close_path()


def inset_triangle(points, distance):
    """The triangle whose sides lie `distance` inside those of the given one."""
    (ax, ay), (bx, by), (cx, cy) = points
    la = math.hypot(bx - cx, by - cy)
    lb = math.hypot(ax - cx, ay - cy)
    lc = math.hypot(ax - bx, ay - by)
    p = la + lb + lc
    ix, iy = (la * ax + lb * bx + lc * cx) / p, (la * ay + lb * by + lc * cy) / p
    area = abs((bx - ax) * (cy - ay) - (cx - ax) * (by - ay)) / 2.0
    k = (2.0 * area / p - distance) / (2.0 * area / p)
    return [(ix + (x - ix) * k, iy + (y - iy) * k) for x, y in points]


def _pointer(ctx, corners, w, h):
    _texture_triangle(ctx, corners, w, h, TRIANGLE_BLEED)
    draw.set_colour(ctx, POINTER_EDGE)
    ctx.fill()
    ctx.save()
    ctx.set_matrix(_affine(corners, w, h))
    inner = inset_triangle([(x, y) for x, y, _, _ in corners], POINTER_EDGE_WIDTH)
    ctx.move_to(*inner[0])
    for p in inner[1:]:
        ctx.line_to(*p)
    ctx.close_path()
    ctx.restore()
    draw.set_colour(ctx, POINTER)
    ctx.fill()


def _off_flag(ctx, w, h):
    u_right = OFF_FLAG[3][2]
    v_top = OFF_FLAG[1][3]
    ctx.rectangle(-1, v_top * h - BLEED - 1, u_right * w + BLEED + 1, h - v_top * h + BLEED + 2)
    draw.set_colour(ctx, FLAG_RED)
    ctx.fill()
    # Along the diagonal edge, from (-84, -52.5) to (-52.5, -84): the lettering's baseline
    # runs down to the right, the tops of the letters point up to the right.
    (ex0, ey0), (ex1, ey1) = OFF_FLAG[2][:2], OFF_FLAG[3][:2]
    along = math.atan2(ey1 - ey0, ex1 - ex0)             # gauge frame, y up
    nx, ny = -math.sin(along), math.cos(along)           # towards the middle
    mx, my = (ex0 + ex1) / 2.0, (ey0 + ey1) / 2.0
    cx, cy = mx - nx * OFF_FROM_EDGE, my - ny * OFF_FROM_EDGE
    for k in range(1, len(OFF_FLAG) - 1):
        corners = (OFF_FLAG[0], OFF_FLAG[k], OFF_FLAG[k + 1])
        ctx.save()
        _texture_triangle(ctx, corners, w, h, BLEED)
        ctx.clip()
        ctx.set_matrix(_affine(corners, w, h))
        # A dark band along the diagonal edge.
        ctx.move_to(ex0 - 10 * math.cos(along), ey0 - 10 * math.sin(along))
        ctx.line_to(ex1 + 10 * math.cos(along), ey1 + 10 * math.sin(along))
        ctx.set_line_width(2 * FLAG_EDGE_WIDTH)
        draw.set_colour(ctx, FLAG_EDGE)
        ctx.stroke()
        # Text is laid out with y down: flip, then turn the baseline onto `along`.
        ctx.translate(cx, cy)
        ctx.scale(1, -1)
        draw.set_font(ctx, 100, bold=True)
        s = OFF_CAP / draw.cap_height(ctx)
        draw.text_path(ctx, "OFF", 0, 0, s, s, rotate=-along, vertical="cap")
        draw.set_colour(ctx, LETTERING)
        ctx.fill()
        ctx.restore()


def _block(ctx, region, w, h, value):
    u0, v0, u1, v1 = region
    ctx.rectangle(u0 * w - BLEED, v0 * h - BLEED, (u1 - u0) * w + 2 * BLEED, (v1 - v0) * h + 2 * BLEED)
    draw.set_colour(ctx, value)
    ctx.fill()


def adi_parts(entry):
    w, h = entry.width, entry.height
    canvas = draw.Canvas(w, h, BACKGROUND)
    ctx = canvas.ctx

    _pointer(ctx, BANK_TRIANGLE_UP, w, h)
    _pointer(ctx, BANK_TRIANGLE_DOWN, w, h)

    # Inclinometer ball: black, with a soft highlight at the top left.
    cx, cy, r = BALL_CENTRE[0] * w, BALL_CENTRE[1] * h, BALL_RADIUS * w
    ctx.arc(cx, cy, r + 1.0, 0, 2 * math.pi)
    draw.set_colour(ctx, (8, 8, 8))
    ctx.fill()
    shine = cairo.RadialGradient(cx - r * 0.35, cy - r * 0.4, r * 0.05, cx, cy, r)
    shine.add_color_stop_rgb(0.0, 0.42, 0.42, 0.44)
    shine.add_color_stop_rgb(0.45, 0.12, 0.12, 0.13)
    shine.add_color_stop_rgb(1.0, 0.03, 0.03, 0.03)
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source(shine)
    ctx.fill()

    _off_flag(ctx, w, h)
    _block(ctx, GREY_BLOCK, w, h, GREY)
    _block(ctx, GREEN_BLOCK, w, h, GREEN)
    return canvas.rgba()
