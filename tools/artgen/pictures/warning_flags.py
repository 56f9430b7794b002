"""WarningFlags: the flag atlas of the Horizon, Speedometer, AOA gauge, Altimeter and HSI,
and the art of the HSI bearing pointers.

Every region below is the one a mesh samples (u, v in 0..1 of the 128 x 128 picture); each
is painted a little past its edges so that filtering at a region's rim picks up its own
colour. Later regions are painted over earlier ones where they touch.
"""
import draw

BACKGROUND = (48, 48, 48)
POINTER = (255, 255, 255)
MARKING = (0, 0, 0)
RED = (214, 28, 28)
WHITE = (250, 250, 250)
YELLOW = (255, 204, 0)
BLACK = (12, 12, 12)

# Regions as (u0, v0, u1, v1).
POINTER_ART = (0.0, 0.0, 0.5, 0.45)              # heads of both bearing pointers, their tails
POINTER_TAIL = (0.0, 0.0, 0.2812, 0.359)          # tail quad of both bearing pointers
POINTER1_HEAD = ((0.125, 0.109), (0.2, 0.25), (0.165, 0.45), (0.09, 0.45), (0.07, 0.25))
POINTER2_HEAD = ((0.375, 0.109), (0.5, 0.25), (0.445, 0.45), (0.304, 0.45), (0.25, 0.25))
BARBER_POLE = (0.633, 0.0, 0.711, 0.781)          # BarberPoleNeedle
OFF_FLAG_TALL = (0.719, 0.0, 1.0, 0.554)          # FlagPointerSet quads (AOA gauge, HSI)
ALTIMETER_FLAG = (0.719, 0.563, 1.0, 0.78)        # AltimeterFlag
HSI_FLAG = (0.0, 0.382, 0.2812, 0.531)            # HsiFlagQuad
HSI_RANGE_FLAG = (0.0, 0.812, 0.42, 1.0)          # HsiRangeFlag
ADI_FLAGS = (0.4453, 0.789, 0.585, 1.0)           # AdiFlagParts quads A and B
HSI_OFF_FLAG = (0.593, 0.812, 1.0, 1.0)           # HsiOffFlag

BLEED = 0.6  # pixels painted past a region's edge


def _px(region, w, h, bleed=BLEED):
    u0, v0, u1, v1 = region
    return (u0 * w - bleed, v0 * h - bleed, (u1 - u0) * w + 2 * bleed, (v1 - v0) * h + 2 * bleed)


def _fill(ctx, box, value):
    draw.set_colour(ctx, value)
    ctx.rectangle(*box)
    ctx.fill()


def _polygon(ctx, points, w, h, value, grow=0.8):
    ctx.move_to(points[0][0] * w, points[0][1] * h)
    for u, v in points[1:]:
        ctx.line_to(u * w, v * h)
    ctx.close_path()
    draw.set_colour(ctx, value)
    ctx.fill_preserve()
    ctx.set_line_width(2 * grow)
    ctx.stroke()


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


def _numeral(ctx, text, u, v, w, h, cap_px):
    draw.set_font(ctx, 100, bold=True)
    s = cap_px / draw.cap_height(ctx)
    draw.text_path(ctx, text, u * w, v * h, s, s, vertical="cap")
    draw.set_colour(ctx, MARKING)
    ctx.fill()


def warning_flags(entry):
    w, h = entry.width, entry.height
    canvas = draw.Canvas(w, h, BACKGROUND)
    ctx = canvas.ctx

    # Bearing pointers: white art, the heads marked 1 and 2 on their shafts.
    _fill(ctx, _px(POINTER_ART, w, h), POINTER)

    # Barber pole of the maximum-speed needle: red and white stripes.
    draw.hatch(ctx, *_px(BARBER_POLE, w, h), RED, WHITE, period=14.0, degrees=40.0)

    # OFF flags: a tall one (letters stacked) and a wide one.
    box = _px(OFF_FLAG_TALL, w, h)
    _fill(ctx, box, RED)
    off_lettering(ctx, _px(OFF_FLAG_TALL, w, h, 0.0), stacked=True)
    box = _px(HSI_OFF_FLAG, w, h)
    _fill(ctx, box, RED)
    off_lettering(ctx, _px(HSI_OFF_FLAG, w, h, 0.0), stacked=False)

    # Warning flags: red and white hatching (HSI), yellow and black hatching (the
    # altimeter's ten-thousands flag, HSI range, attitude indicator flags).
    draw.hatch(ctx, *_px(ALTIMETER_FLAG, w, h), YELLOW, BLACK, period=12.0)
    draw.hatch(ctx, *_px(HSI_RANGE_FLAG, w, h), YELLOW, BLACK, period=12.0)
    draw.hatch(ctx, *_px(ADI_FLAGS, w, h), YELLOW, BLACK, period=12.0)
    draw.hatch(ctx, *_px(HSI_FLAG, w, h), RED, WHITE, period=12.0)

    # The HSI flag shares a few rows with the shaft of pointer 1: the pointer keeps them.
    _polygon(ctx, POINTER1_HEAD, w, h, POINTER)
    _numeral(ctx, "1", 0.1312, 0.325, w, h, cap_px=11.0)
    _numeral(ctx, "2", 0.3745, 0.325, w, h, cap_px=11.0)
    return canvas.rgba()
