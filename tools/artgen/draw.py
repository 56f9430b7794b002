"""Drawing helpers shared by the picture modules: canvases, fonts, text, ticks, hatching.

Everything is drawn with cairo (anti-aliased vector shapes) on ARGB32 surfaces and read back
as straight-alpha RGBA arrays (see bmp.py). Text uses the DejaVu fonts of Debian's
fonts-dejavu-core through a fontconfig file of our own (fonts.conf), with fixed font options,
so the same sources draw the same pixels on every machine with the same Debian packages.
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
FONT_DIR = "/usr/share/fonts/truetype/dejavu"
FONT_FILES = ("DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf")
SANS = "DejaVu Sans"
MONO = "DejaVu Sans Mono"


def _pin_fonts():
    missing = [f for f in FONT_FILES if not os.path.isfile(os.path.join(FONT_DIR, f))]
    if missing:
        raise SystemExit("artgen: missing %s in %s (install Debian's fonts-dejavu-core)"
                         % (", ".join(missing), FONT_DIR))
    # fontconfig reads this when cairo first asks for a font, which is after this import.
    os.environ["FONTCONFIG_FILE"] = os.path.join(HERE, "fonts.conf")


_pin_fonts()

import cairo  # noqa: E402  (after FONTCONFIG_FILE is set)
import numpy as np  # noqa: E402

FONT_OPTIONS = cairo.FontOptions()
FONT_OPTIONS.set_antialias(cairo.ANTIALIAS_GRAY)
FONT_OPTIONS.set_hint_style(cairo.HINT_STYLE_NONE)
FONT_OPTIONS.set_hint_metrics(cairo.HINT_METRICS_OFF)
FONT_OPTIONS.set_subpixel_order(cairo.SUBPIXEL_ORDER_DEFAULT)


def colour(value):
    """(r, g, b) or (r, g, b, a) in 0..255 from a tuple or a '#rrggbb' string."""
    if isinstance(value, str):
        value = value.lstrip("#")
        return tuple(int(value[i:i + 2], 16) for i in range(0, len(value), 2))
    return tuple(value)


def set_colour(ctx, value, alpha=None):
    c = colour(value)
    a = (c[3] / 255.0 if len(c) > 3 else 1.0) if alpha is None else alpha
    ctx.set_source_rgba(c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, a)


class Canvas:
    """A cairo surface of the picture's size with a context set up for drawing."""

    def __init__(self, width, height, background=None):
        self.width, self.height = width, height
        self.surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
        self.ctx = cairo.Context(self.surface)
        self.ctx.set_font_options(FONT_OPTIONS)
        self.ctx.set_antialias(cairo.ANTIALIAS_GRAY)
        if background is not None:
            set_colour(self.ctx, background)
            self.ctx.paint()

    def rgba(self):
        """The picture as straight-alpha RGBA, rows top first."""
        self.surface.flush()
        stride = self.surface.get_stride()
        raw = np.frombuffer(self.surface.get_data(), np.uint8).reshape(self.height, stride)
        bgra = raw[:, :self.width * 4].reshape(self.height, self.width, 4).astype(np.uint32)
        alpha = bgra[:, :, 3]
        out = np.zeros((self.height, self.width, 4), np.uint8)
        safe = np.maximum(alpha, 1)
        for dst, src in ((0, 2), (1, 1), (2, 0)):
            straight = (bgra[:, :, src] * 255 + safe // 2) // safe
            out[:, :, dst] = np.where(alpha > 0, np.minimum(straight, 255), 0)
        out[:, :, 3] = alpha
        return out


def set_font(ctx, size, bold=False, mono=False):
    ctx.select_font_face(MONO if mono else SANS, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)


def cap_height(ctx):
    """Height of a capital letter in the current font, in user units."""
    return -ctx.text_extents("H")[1]


def text_path(ctx, text, cx, cy, sx=1.0, sy=1.0, rotate=0.0, vertical="ink"):
    """Adds the outline of text to the path, its ink box centred on (cx, cy).

    sx, sy scale the glyphs (sx < 1 condenses them); rotate turns them clockwise (radians)
    about the centre. vertical='cap' centres on the capital height instead of the ink, so
    lines of different letters share a baseline.
    """
    xb, yb, w, h, _, _ = ctx.text_extents(text)
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(rotate)
    ctx.scale(sx, sy)
    if vertical == "cap":
        ctx.move_to(-(xb + w / 2.0), cap_height(ctx) / 2.0)
    else:
        ctx.move_to(-(xb + w / 2.0), -(yb + h / 2.0))
    ctx.text_path(text)
    ctx.restore()


def ink_size(ctx, text):
    _, _, w, h, _, _ = ctx.text_extents(text)
    return w, h


def lines_path(ctx, lines, cx, cy, max_width, line_pitch, min_condense=0.6):
    """Adds centred lines of capitals (one or more) to the path, condensing a line that is
    wider than max_width (down to min_condense, then shrinking it as a whole)."""
    top = cy - line_pitch * (len(lines) - 1) / 2.0
    for i, line in enumerate(lines):
        w, _ = ink_size(ctx, line)
        sx = 1.0 if w <= max_width else max_width / w
        sy = 1.0 if sx >= min_condense else sx / min_condense
        text_path(ctx, line, cx, top + i * line_pitch, sx=sx, sy=sy, vertical="cap")


def split_lines(ctx, text, max_width):
    """The text on one line if it fits max_width, else on two lines split at the space that
    makes the longer line shortest."""
    words = text.split()
    if ink_size(ctx, text)[0] <= max_width or len(words) < 2:
        return [text]
    best = None
    for i in range(1, len(words)):
        a, b = " ".join(words[:i]), " ".join(words[i:])
        widest = max(ink_size(ctx, a)[0], ink_size(ctx, b)[0])
        if best is None or widest < best[0]:
            best = (widest, [a, b])
    return best[1]


def polar(cx, cy, r, degrees):
    """Point at radius r and bearing `degrees` (0 at the top, clockwise) around (cx, cy)."""
    a = math.radians(degrees)
    return cx + r * math.sin(a), cy - r * math.cos(a)


def radial_ticks(ctx, cx, cy, r_outer, r_inner, degrees, width):
    """Strokes one tick per bearing in degrees, from r_outer in to r_inner."""
    ctx.save()
    ctx.set_line_width(width)
    ctx.set_line_cap(cairo.LINE_CAP_BUTT)
    for d in degrees:
        ctx.move_to(*polar(cx, cy, r_outer, d))
        ctx.line_to(*polar(cx, cy, r_inner, d))
    ctx.stroke()
    ctx.restore()


def hatch(ctx, x, y, w, h, first, second, period, degrees=45.0):
    """Fills the rectangle with diagonal stripes of two colours, each half a period wide."""
    ctx.save()
    ctx.rectangle(x, y, w, h)
    ctx.clip()
    set_colour(ctx, first)
    ctx.paint()
    set_colour(ctx, second)
    diag = math.hypot(w, h)
    ctx.translate(x + w / 2.0, y + h / 2.0)
    ctx.rotate(math.radians(degrees))
    n = int(diag / period) + 2
    for i in range(-n, n + 1):
        ctx.rectangle(i * period, -diag, period / 2.0, 2 * diag)
    ctx.fill()
    ctx.restore()


def frame(ctx, x, y, w, h, width, value):
    """A rectangular outline lying just inside the rectangle."""
    ctx.save()
    set_colour(ctx, value)
    ctx.set_line_width(width)
    ctx.rectangle(x + width / 2.0, y + width / 2.0, w - width, h - width)
    ctx.stroke()
    ctx.restore()
