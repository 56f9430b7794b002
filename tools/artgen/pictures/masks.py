"""CircleMask: a black square with a transparent disc, drawn over the attitude ball so only
a round window of it shows. The rim of the disc fades over a few pixels."""
import numpy as np

DISC_RADIUS = 0.94   # of half the picture width
FEATHER = 3.0        # pixels over which the rim goes from transparent to opaque


def circle_mask(entry):
    w, h = entry.width, entry.height
    y, x = np.mgrid[0:h, 0:w].astype(np.float64)
    r = np.hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0)
    radius = DISC_RADIUS * w / 2.0
    opacity = np.clip((r - radius) / FEATHER + 0.5, 0.0, 1.0)
    out = np.zeros((h, w, 4), np.uint8)
    out[:, :, 3] = np.rint(opacity * 255).astype(np.uint8)
    return out
