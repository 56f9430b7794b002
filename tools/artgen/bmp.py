"""Uncompressed Windows DIB files: the exact format the DLL carries as BITMAP resources.

A file is a 14-byte BITMAPFILEHEADER, a 40-byte BITMAPINFOHEADER, the colour table (4-bit
pictures only: 16 entries of blue, green, red, 0) and the rows, bottom row first, each padded
to a multiple of 4 bytes. windres drops the 14-byte file header when it turns the file into a
BITMAP resource, so the resource starts at the information header.

Pictures are handed around as numpy arrays of shape (height, width, 4), rows top first,
channels red, green, blue, alpha (straight, not premultiplied).
"""
import struct

import numpy as np

FILE_HEADER_SIZE = 14
INFO_HEADER_SIZE = 40
BI_RGB = 0
PIXELS_PER_METRE = 2835  # 72 dots per inch

# The sixteen colours of the standard Windows 4-bit palette, as (red, green, blue).
VGA16 = (
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
)


def row_stride(width, bpp):
    return ((width * bpp + 31) // 32) * 4


def _pixel_bytes(rgba, bpp, palette):
    height, width = rgba.shape[:2]
    stride = row_stride(width, bpp)
    bottom_up = rgba[::-1]
    out = np.zeros((height, stride), np.uint8)
    if bpp == 32:
        out[:, :width * 4] = bottom_up[:, :, [2, 1, 0, 3]].reshape(height, width * 4)
    elif bpp == 24:
        out[:, :width * 3] = bottom_up[:, :, [2, 1, 0]].reshape(height, width * 3)
    elif bpp == 4:
        indices = np.full((height, width), -1, np.int16)
        rgb = bottom_up[:, :, :3]
        for i, colour in enumerate(palette):
            hit = np.all(rgb == np.array(colour, np.uint8), axis=2) & (indices < 0)
            indices[hit] = i
        if (indices < 0).any():
            y, x = np.argwhere(indices < 0)[0]
            raise ValueError("colour %s at (%d, %d) is not in the 16-colour palette"
                             % (tuple(rgb[y, x]), x, height - 1 - y))
        if width % 2:
            indices = np.pad(indices, ((0, 0), (0, 1)))
        packed = (indices[:, 0::2] << 4) | indices[:, 1::2]
        out[:, :packed.shape[1]] = packed.astype(np.uint8)
    else:
        raise ValueError("unsupported bit depth %d" % bpp)
    return out.tobytes()


def encode(rgba, bpp, palette=VGA16):
    """The bytes of a .bmp file holding the picture at the given bit depth (4, 24 or 32)."""
    rgba = np.ascontiguousarray(rgba, np.uint8)
    height, width = rgba.shape[:2]
    pixels = _pixel_bytes(rgba, bpp, palette)
    colours = b""
    if bpp == 4:
        if len(palette) != 16:
            raise ValueError("a 4-bit picture needs a 16-entry palette")
        colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    offset = FILE_HEADER_SIZE + INFO_HEADER_SIZE + len(colours)
    info = struct.pack("<IiiHHIIiiII", INFO_HEADER_SIZE, width, height, 1, bpp, BI_RGB,
                       len(pixels), PIXELS_PER_METRE, PIXELS_PER_METRE,
                       16 if bpp == 4 else 0, 0)
    head = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return head + info + colours + pixels


class Dib:
    """A decoded .bmp file (or a BITMAP resource, which lacks the file header)."""

    def __init__(self, data, has_file_header=True):
        base = 0
        if has_file_header:
            magic, self.file_size, _, _, self.pixel_offset = struct.unpack_from("<2sIHHI", data)
            if magic != b"BM":
                raise ValueError("not a BMP file")
            base = FILE_HEADER_SIZE
        (self.header_size, self.width, self.height, self.planes, self.bpp, self.compression,
         self.image_size, _, _, self.colours_used, _) = struct.unpack_from("<IiiHHIIiiII", data, base)
        self.bottom_up = self.height > 0
        height = abs(self.height)
        n_colours = (self.colours_used or (1 << self.bpp)) if self.bpp <= 8 else 0
        table = base + self.header_size
        self.palette = [(data[table + 4 * i + 2], data[table + 4 * i + 1], data[table + 4 * i])
                        for i in range(n_colours)]
        start = table + 4 * n_colours
        if has_file_header and self.pixel_offset != start:
            raise ValueError("pixel offset %d, expected %d" % (self.pixel_offset, start))
        stride = row_stride(self.width, self.bpp)
        rows = np.frombuffer(data, np.uint8, stride * height, start).reshape(height, stride)
        if self.bottom_up:
            rows = rows[::-1]
        w = self.width
        rgba = np.full((height, w, 4), 255, np.uint8)
        if self.bpp == 32:
            rgba[:] = rows[:, :w * 4].reshape(height, w, 4)[:, :, [2, 1, 0, 3]]
        elif self.bpp == 24:
            rgba[:, :, :3] = rows[:, :w * 3].reshape(height, w, 3)[:, :, [2, 1, 0]]
        elif self.bpp == 4:
            nibbles = np.empty((height, stride * 2), np.uint8)
            nibbles[:, 0::2] = rows >> 4
            nibbles[:, 1::2] = rows & 15
            self.indices = nibbles[:, :w]
            rgba[:, :, :3] = np.array(self.palette, np.uint8)[self.indices]
        else:
            raise ValueError("unsupported bit depth %d" % self.bpp)
        self.rgba = rgba
        self.pixel_data_size = stride * height
        self.data_end = start + self.pixel_data_size
