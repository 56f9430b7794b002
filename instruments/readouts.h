#pragma once
// The panel's numeric displays: the three radio control boxes (face, frequency window, mode
// and master knobs), the TACAN box (face, mode knob, three-digit channel), the digital clock
// (hours and minutes, seconds, a ring of seconds labels and a turning seconds mark) and the
// latitude and longitude read-outs of the tactical display.
//
// The boxes and the coordinate read-outs draw textured glyphs: glyph d is DigitQuads[d] with
// DigitStrip (or DigitStripPointed, the digit with a decimal point at its lower left), 24 wide
// and DigitGlyphHeight tall before scaling, lower-left corner at its origin. A glyph of
// height h is scaled by h / DigitGlyphHeight, and glyphs follow each other one glyph width
// apart. The clock draws seven-segment digits through the panel's SEGMENT_DIGITS, on the
// context's device.
#include <cstdint>

struct GaugeDrawContext;
struct GpuTexture;

constexpr float DigitGlyphWidth = 24.0f;
constexpr float DigitGlyphHeight = 43.199997f;

// Number of labels on the clock's seconds ring ("05" at one o'clock ... "60" at twelve).
constexpr int ClockLabelCount = 12;

#if defined(__GNUC__)
#define READOUT_PRINTF(fmt, first) __attribute__((format(printf, fmt, first)))
#else
#define READOUT_PRINTF(fmt, first)
#endif

// One glyph with its lower-left corner at (x, y), just in front of the gauge faces; returns
// the x of the next cell. A character other than '0' .. '9' has no glyph: its cell stays
// blank and nothing is drawn.
float DrawDigitGlyph(GaugeDrawContext& context, float x, float y, float height, char character,
                     bool pointed);

// Formats the text (printf rules, at most 511 characters) and draws it glyph by glyph, plain
// digits; returns the x after the last cell.
float DrawDigitText(GaugeDrawContext& context, float x, float y, float height, const char* format,
                    ...) READOUT_PRINTF(5, 6);

// A frequency in Hz as a radio shows it: hundreds, tens and units of MHz, a blank cell (the
// divider of the box's window), the tenths with the decimal point, the hundredths, and the
// thousandths of a 25 kHz channel (5 or 0). From 1000 MHz on the first cell stays blank.
void DrawFrequency(GaugeDrawContext& context, float x, float y, float height, uint32_t frequency);

// Degrees, whole minutes and thousandths of a minute in three groups, a fifth of a glyph
// apart; the degrees take three digits when threeDigits is set (longitudes), else two. Any
// position and height; returns the x after the last group. A minus sign leaves a blank cell.
float DrawCoordinateReadout(GaugeDrawContext& context, float x, float y, float height,
                            double degrees, bool threeDigits);

// One radio box in gauge slot `slot`: face, frequency, mode knob at -90 degrees - 45 degrees
// per step, master knob at -45 degrees per step. The knob positions are taken as unsigned.
void DrawRadioBox(GaugeDrawContext& context, GpuTexture* face, uint32_t frequency, uint32_t mode,
                  uint32_t master, int slot);

// The TACAN box (slot 32): face, mode knob from MiscParams5x10, channel MiscParams6.
void DrawTacanBox(GaugeDrawContext& context);

// Fills the clock's label positions (the panel's ClockLabelPositions): where each label's
// lower-left corner sits relative to the clock's centre, before the clock's scale. Once, at
// window creation.
void BuildClockLabels(float (&positions)[ClockLabelCount][2]);

// The digital clock (slot 37) showing ClockSeconds; hours are not wrapped at 24.
void DrawDigiClock(GaugeDrawContext& context);
