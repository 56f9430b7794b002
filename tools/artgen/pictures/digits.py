"""Digit pictures: the read-out strips of the radio boxes and the counter drum.

DigitStrip / DigitStripPointed: ten equal cells across, digit k in cell k. A read-out quad
shows only the middle 60 percent of a cell (u from 0.02 + 0.1 k to 0.08 + 0.1 k), so each
digit, and in the pointed strip the decimal point in front of it (at its lower left: the
radio boxes draw the tenths of a megahertz with it, so 124.500 reads with its point), is
centred in and kept inside those columns. White digits on black, like the lit read-out of a
radio control box.

DrumDigits: digits 0 to 9 stacked top to bottom, one per tenth of the height, white on black;
the drum mesh wraps the picture round a cylinder, stretching it across, so the digits are
drawn wide.
"""
import draw

INK = (255, 255, 255)
BACKGROUND = (0, 0, 0)
DIGITS = "0123456789"

# Share of the cell the read-out shows, and the margin kept clear inside it on each side.
SHOWN_FROM, SHOWN_TO = 0.2, 0.8
STRIP_SIDE_MARGIN = 1.2   # pixels
STRIP_INK_HEIGHT = 26.0   # pixels of the 32-pixel strip
DRUM_INK_HEIGHT = 0.70    # of the cell height
DRUM_WIDTH_FACTOR = 2.0   # horizontal stretch against the font's own proportions
DRUM_MAX_WIDTH = 0.80     # of the picture width


def _scales(ctx, labels, ink_height, max_width, width_factor=1.0):
    """(sx, sy) drawing every label with the same glyph size: the tallest label ink_height
    high, the widest no wider than max_width."""
    widths, heights = zip(*(draw.ink_size(ctx, s) for s in labels))
    sy = ink_height / max(heights)
    sx = min(sy * width_factor, max_width / max(widths))
    return sx, sy


def _strip(entry, prefix):
    canvas = draw.Canvas(entry.width, entry.height, BACKGROUND)
    ctx = canvas.ctx
    draw.set_font(ctx, 100, bold=True)
    labels = [prefix + d for d in DIGITS]
    cell = entry.width / 10.0
    shown = cell * (SHOWN_TO - SHOWN_FROM)
    sx, sy = _scales(ctx, labels, STRIP_INK_HEIGHT, shown - 2 * STRIP_SIDE_MARGIN)
    for k, label in enumerate(labels):
        draw.text_path(ctx, label, cell * (k + 0.5), entry.height / 2.0, sx, sy)
    draw.set_colour(ctx, INK)
    ctx.fill()
    return canvas.rgba()


def digit_strip(entry):
    return _strip(entry, "")


def digit_strip_pointed(entry):
    return _strip(entry, ".")


def drum_digits(entry):
    canvas = draw.Canvas(entry.width, entry.height, BACKGROUND)
    ctx = canvas.ctx
    draw.set_font(ctx, 100, bold=True)
    cell = entry.height / 10.0
    sx, sy = _scales(ctx, DIGITS, cell * DRUM_INK_HEIGHT, entry.width * DRUM_MAX_WIDTH,
                     DRUM_WIDTH_FACTOR)
    for k, digit in enumerate(DIGITS):
        draw.text_path(ctx, digit, entry.width / 2.0, cell * (k + 0.5), sx, sy)
    draw.set_colour(ctx, INK)
    ctx.fill()
    return canvas.rgba()
