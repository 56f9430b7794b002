"""Neutral stand-ins for the pictures whose real art is still to come: a dark grey face
with a thin border, the picture's name, id and size, and (for the 32-bit bezels and masks)
its transparent window, so a panel drawn with them shows every gauge in place."""
import cairo

import draw

FACE = (56, 56, 60)
BORDER = (130, 130, 136)
LETTERING = (200, 200, 205)
WINDOW_RIM = (100, 100, 106)


class Ellipse:
    """A transparent elliptic window: centre and radii as shares of width and height."""

    def __init__(self, cx, cy, rx, ry):
        self.cx, self.cy, self.rx, self.ry = cx, cy, rx, ry

    def path(self, ctx, w, h, grow=0.0):
        ctx.save()
        ctx.translate(self.cx * w, self.cy * h)
        ctx.scale(self.rx * w + grow, self.ry * h + grow)
        ctx.arc(0, 0, 1, 0, 6.283185307179586)
        ctx.restore()

    def centre(self, w, h):
        return self.cx * w, self.cy * h


class Rect:
    """A transparent rectangular window: corners as shares of width and height."""

    def __init__(self, x0, y0, x1, y1):
        self.x0, self.y0, self.x1, self.y1 = x0, y0, x1, y1

    def path(self, ctx, w, h, grow=0.0):
        ctx.rectangle(self.x0 * w - grow, self.y0 * h - grow,
                      (self.x1 - self.x0) * w + 2 * grow, (self.y1 - self.y0) * h + 2 * grow)

    def centre(self, w, h):
        return (self.x0 + self.x1) * w / 2.0, (self.y0 + self.y1) * h / 2.0


def label_lines(entry):
    return [entry.name, "%d  %dx%dx%d" % (entry.id, entry.width, entry.height, entry.bpp)]


def draw_label(ctx, lines, cx, cy, max_w, max_h):
    """Lines of small lettering centred on (cx, cy) within max_w x max_h."""
    draw.set_font(ctx, 100)
    cap = draw.cap_height(ctx)
    widest = max(draw.ink_size(ctx, s)[0] for s in lines)
    pitch_caps = 1.8
    cap_px = min(18.0, max(9.0, min(max_w, max_h * 2) / 22.0))
    s = min(cap_px / cap, max_w / widest, max_h / (cap * (1 + pitch_caps * (len(lines) - 1)) * 1.3))
    draw.set_font(ctx, 100 * s)
    pitch = cap * s * pitch_caps
    top = cy - pitch * (len(lines) - 1) / 2.0
    for i, line in enumerate(lines):
        draw.text_path(ctx, line, cx, top + i * pitch, vertical="cap")
    draw.set_colour(ctx, LETTERING)
    ctx.fill()


def placeholder(window=None, label_at=(0.5, 0.5, 0.8), buttons=0):
    """The paint function of a stand-in face. label_at places the lettering: centre and
    greatest height, as shares of width and height; buttons puts that many push buttons on
    each side of a rectangular window."""

    def paint(entry):
        w, h = entry.width, entry.height
        canvas = draw.Canvas(w, h, FACE)
        ctx = canvas.ctx
        draw.frame(ctx, 0, 0, w, h, 1.5 if min(w, h) < 64 else 2.0, BORDER)
        if buttons:
            _buttons(ctx, window, w, h, buttons)
        lines = label_lines(entry)
        if h < 48:
            lines = ["   ".join(lines)]
        draw_label(ctx, lines, label_at[0] * w, label_at[1] * h, w * 0.9, h * label_at[2])
        if window is not None:
            window.path(ctx, w, h, grow=2.0)
            draw.set_colour(ctx, WINDOW_RIM)
            ctx.fill()
            ctx.set_operator(cairo.OPERATOR_CLEAR)
            window.path(ctx, w, h)
            ctx.fill()
            ctx.set_operator(cairo.OPERATOR_OVER)
        out = canvas.rgba()
        if window is not None:
            out[out[:, :, 3] == 0, :3] = WINDOW_RIM
        return out

    return paint


def _buttons(ctx, window, w, h, per_side):
    """Square push buttons along the four sides of a rectangular window."""
    x0, y0, x1, y1 = window.x0 * w, window.y0 * h, window.x1 * w, window.y1 * h
    size = min(x0, y0) * 0.45
    gap_out = min(x0, y0) * 0.5
    for i in range(per_side):
        t = (i + 0.5) / per_side
        bx, by = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
        for cx, cy in ((bx, gap_out), (bx, h - gap_out), (gap_out, by), (w - gap_out, by)):
            ctx.rectangle(cx - size / 2.0, cy - size / 2.0, size, size)
    draw.set_colour(ctx, (90, 90, 96))
    ctx.fill_preserve()
    draw.set_colour(ctx, (20, 20, 20))
    ctx.set_line_width(1.5)
    ctx.stroke()
