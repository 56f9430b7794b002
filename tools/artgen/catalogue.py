"""The bitmaps Tormikade.dll carries: resource id, name (also the file name), size, bit
depth and the function that paints each one. Listed in the order the panel loads them,
then the two that it does not load itself."""
from collections import namedtuple

from pictures import (adi, adi_parts, compass, digits, engine_dials, flight_dials, knob, legends,
                      masks, solids, symbols, warning_flags)
from pictures import boxes, clock  # the control boxes and the digital clock
from pictures import hsi, stby_adi  # the HSI face, the standby attitude indicator
from pictures import gear_flap  # the landing gear and flap panel
from pictures import mfd_bezel  # the tactical display's bezel and its push buttons

Entry = namedtuple("Entry", "id name width height bpp paint")

ENTRIES = (
    Entry(110, "FanSpeedFace", 256, 256, 24, engine_dials.dial_face),
    Entry(103, "RadioKnob", 128, 128, 32, knob.radio_knob),
    Entry(105, "VhfBoxFace", 511, 255, 24, boxes.box_face),
    Entry(102, "DigitStrip", 256, 32, 24, digits.digit_strip),
    Entry(101, "DigitStripPointed", 256, 32, 24, digits.digit_strip_pointed),
    Entry(104, "UhfBoxFace", 511, 255, 24, boxes.box_face),
    Entry(106, "FuelGaugeFace", 256, 256, 24, flight_dials.paint),
    Entry(107, "PlainWhite", 48, 48, 4, solids.solid(solids.WHITE)),
    Entry(109, "DrumDigits", 64, 512, 24, digits.drum_digits),
    Entry(111, "CompassCard", 512, 512, 32, compass.compass_card),
    Entry(112, "HsiFace", 512, 512, 24, hsi.hsi_face),
    Entry(113, "WarningFlags", 128, 128, 24, warning_flags.warning_flags),
    Entry(114, "FuelFlowFace", 256, 256, 24, engine_dials.dial_face),
    Entry(115, "ApuEgtFace", 256, 256, 24, engine_dials.dial_face),
    Entry(116, "ApuRpmFace", 256, 256, 24, engine_dials.dial_face),
    Entry(117, "EngineTempFace", 256, 256, 24, engine_dials.dial_face),
    Entry(118, "CoreRpmFace", 256, 256, 24, engine_dials.dial_face),
    Entry(119, "OilPressFace", 256, 256, 24, engine_dials.dial_face),
    Entry(121, "AirspeedTape", 256, 20, 24, flight_dials.paint),
    Entry(120, "AirspeedFace", 512, 512, 24, flight_dials.paint),
    Entry(122, "AltimeterFace", 512, 512, 24, flight_dials.paint),
    Entry(123, "VviFace", 512, 512, 24, flight_dials.paint),
    Entry(124, "AdiBallSkin", 256, 618, 24, adi.ball_skin),
    Entry(125, "AircraftSymbol", 256, 64, 32, symbols.aircraft_symbol),
    Entry(126, "AdiBezel", 512, 551, 32, adi.bezel),
    Entry(130, "AdiMask", 512, 551, 32, adi.mask),
    Entry(127, "CircleMask", 512, 512, 32, masks.circle_mask),
    Entry(128, "AdiParts", 256, 256, 24, adi_parts.adi_parts),
    Entry(129, "SteeringBars", 128, 161, 32, symbols.steering_bars),
    Entry(131, "GearFlapPanel", 255, 415, 32, gear_flap.paint),
    Entry(132, "IndicatorLegends", 255, 337, 32, legends.indicator_legends),
    Entry(134, "LampGreen", 16, 16, 24, solids.solid(solids.LAMP_GREEN)),
    Entry(135, "LampYellow", 16, 16, 24, solids.solid(solids.LAMP_YELLOW)),
    Entry(136, "LampBlack", 16, 16, 24, solids.solid(solids.LAMP_BLACK)),
    Entry(138, "TacanBoxFace", 511, 245, 24, boxes.box_face),
    Entry(140, "LampRed", 16, 16, 24, solids.solid(solids.LAMP_RED)),
    Entry(141, "AccelFace", 255, 255, 24, flight_dials.paint),
    Entry(142, "StbyAdiBezel", 255, 255, 32, stby_adi.stby_bezel),
    Entry(143, "StbyPitchTape", 127, 511, 24, stby_adi.pitch_tape),
    Entry(144, "StbyOffFlag", 63, 129, 32, symbols.stby_off_flag),
    Entry(145, "AoaFace", 255, 255, 24, flight_dials.paint),
    Entry(146, "ClockFace", 255, 255, 24, clock.clock_face),
    Entry(147, "CautionLegends", 394, 511, 32, legends.caution_legends),
    Entry(148, "MfdBezel", 512, 512, 32, mfd_bezel.paint),
    Entry(108, "PlainWhiteSpare", 48, 48, 4, solids.solid(solids.WHITE)),
    Entry(149, "LampCyan", 18, 19, 4, solids.solid(solids.CYAN)),
)

BY_ID = {e.id: e for e in ENTRIES}
BY_NAME = {e.name: e for e in ENTRIES}
