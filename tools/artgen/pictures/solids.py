"""Solid colours: the white of needles and pointers and the lamp colours.

A lamp is a lamp-colour quad with a legend cell blended over it, so these colours are what
shows through the lettering of a lit legend.
"""
import numpy as np

WHITE = (255, 255, 255)
LAMP_GREEN = (40, 235, 40)
LAMP_YELLOW = (255, 214, 0)
LAMP_BLACK = (0, 0, 0)
LAMP_RED = (240, 32, 24)
CYAN = (0, 255, 255)   # a colour of the standard 4-bit palette, index 14


def solid(rgb):
    def paint(entry):
        out = np.empty((entry.height, entry.width, 4), np.uint8)
        out[:, :, :3] = rgb
        out[:, :, 3] = 255
        return out
    return paint
