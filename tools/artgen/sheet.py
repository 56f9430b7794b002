"""The contact sheet: every picture, as read back from its .bmp file, on a checkerboard so
that alpha shows, labelled with its id, name and size."""
import cairo
import numpy as np

import draw

COLUMNS = 8
BOX = 256          # pictures are scaled to fit a BOX x BOX square
PAD = 12
LABEL_H = 34
MAX_ZOOM = 8       # small pictures are enlarged, pixel for pixel, at most this much
CHECK = 8
BACKGROUND = (28, 28, 30)
CHECK_LIGHT = (150, 150, 150)
CHECK_DARK = (105, 105, 105)


def _surface(rgba):
    """An ARGB32 surface (premultiplied) of straight-alpha RGBA rows."""
    h, w = rgba.shape[:2]
    a = rgba[:, :, 3].astype(np.uint32)
    bgra = np.empty((h, w, 4), np.uint8)
    for dst, src in ((0, 2), (1, 1), (2, 0)):
        bgra[:, :, dst] = (rgba[:, :, src].astype(np.uint32) * a + 127) // 255
    bgra[:, :, 3] = a
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    stride = surface.get_stride()
    buf = np.zeros((h, stride), np.uint8)
    buf[:, :w * 4] = bgra.reshape(h, w * 4)
    surface.get_data()[:] = buf.tobytes()
    surface.mark_dirty()
    return surface


def contact_sheet(items, path):
    """items: (entry, Dib) pairs. Writes the sheet as PNG to path."""
    rows = (len(items) + COLUMNS - 1) // COLUMNS
    cell_w, cell_h = BOX + 2 * PAD, BOX + LABEL_H + 2 * PAD
    canvas = draw.Canvas(COLUMNS * cell_w, rows * cell_h, BACKGROUND)
    ctx = canvas.ctx
    for i, (entry, dib) in enumerate(items):
        ox, oy = (i % COLUMNS) * cell_w + PAD, (i // COLUMNS) * cell_h + PAD
        zoom = min(BOX / dib.width, BOX / abs(dib.height), MAX_ZOOM)
        if zoom > 1:
            zoom = max(1, int(zoom))
        w, h = dib.width * zoom, abs(dib.height) * zoom
        x, y = ox + (BOX - w) / 2.0, oy + (BOX - h) / 2.0
        # Checkerboard under the picture.
        ctx.save()
        ctx.rectangle(x, y, w, h)
        ctx.clip()
        draw.set_colour(ctx, CHECK_LIGHT)
        ctx.paint()
        draw.set_colour(ctx, CHECK_DARK)
        for cy in range(int(h // CHECK) + 1):
            for cx in range(int(w // CHECK) + 1):
                if (cx + cy) % 2:
                    ctx.rectangle(x + cx * CHECK, y + cy * CHECK, CHECK, CHECK)
        ctx.fill()
        # The picture.
        ctx.translate(x, y)
        ctx.scale(zoom, zoom)
        ctx.set_source_surface(_surface(dib.rgba), 0, 0)
        ctx.get_source().set_filter(cairo.FILTER_NEAREST if zoom >= 1 else cairo.FILTER_GOOD)
        ctx.paint()
        ctx.restore()
        # Label.
        draw.set_font(ctx, 13, mono=True)
        draw.set_colour(ctx, (235, 235, 235))
        ctx.move_to(ox, oy + BOX + 15)
        ctx.show_text("%d %s" % (entry.id, entry.name))
        draw.set_colour(ctx, (170, 170, 175))
        ctx.move_to(ox, oy + BOX + 31)
        ctx.show_text("%dx%dx%d%s" % (dib.width, abs(dib.height), dib.bpp,
                                     "  zoom %g" % zoom if zoom != 1 else ""))
    canvas.surface.write_to_png(path)
