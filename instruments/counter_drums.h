#pragma once
// Counter drums: the rolling number wheels of the fuel total, the altimeter's counter and
// pressure-setting window and the HSI's range and course windows. Every drum is the same
// cylinder (`DigitDrum` with `DrumDigits`, digit 0 at the top of the picture) turned about
// its own axis so that the wanted digit faces the viewer; its axis lies behind the face by
// less than its radius, so only a band around its front shows through the face.
#include "panel/gauge_layout.h"

struct GaugeDrawContext;
struct PanelState;

// Angle that brings the middle of digit d (0 to 9, fractional while rolling) to the front.
constexpr float DrumDigitStep = 0.62831855f;  // 36 degrees a digit
constexpr float DrumDigitMiddle = 0.31415927f;

// An angle reduced into (0, 2 pi]: the drums turn the same either way, only the number
// passed on is normalised.
float ReduceDrumAngle(float angle);

// The odometer law: five drum angles, out[0] units to out[4] ten-thousands. A drum moves on
// to its next digit only while the drum to its right passes from 9 to 0, together with the
// units. Single precision throughout.
void RollDigits(float x, float out[5]);

// One drum of the fuel total (index 0 to 4 from the left), in the fuel gauge's slot.
void DrawFuelDrum(GaugeDrawContext& context, float angle, int index);
// One drum of an HSI window (index 0 hundreds to 2 units) at the window's x offset, 90 x Scale
// above the centre. Its axis lies 29 x Scale behind the HSI's face, so its front stands
// 1 x Scale in front of the face at every scale and a band of about 7.7 x Scale either side
// of the axis shows through the window.
void DrawHsiDrum(GaugeDrawContext& context, float angle, int index, float xOffset);
struct AltimeterDrum;
// Where a drum of the altimeter lies across the face, in gauge units at Scale 1: its left end
// and its width. Each counter's window is the span its drums would cover at their pitch
// (10.714286 x Sx from XOffset) widened 1.3 times, as the counter is drawn stretched
// sideways; widened in place they overlapped their neighbours by 0.3 of a pitch, which hid
// a part of every digit but the last. The window is shared out evenly among the counter's
// drums instead: the same window, no drum over another.
struct DrumPlace {
    float Left, Width;
};
DrumPlace AltimeterDrumPlace(const AltimeterDrum& drum);
// One drum of the altimeter: value is its position as a fraction of a turn (digit d at rest
// is d / 10); its place across the face from AltimeterDrumPlace, Sy and Sz size the drum.
void DrawAltimeterDrum(GaugeDrawContext& context, const GaugeSlot& slot, float value,
                       const AltimeterDrum& drum);
// The fuel total: ten-thousands to tens of FuelStatus1 + FuelStatus2, and a fixed 0.
void DrawFuelTotal(GaugeDrawContext& context);

// HSI window offsets.
constexpr float HsiRangeWindowX = -138.6f;
constexpr float HsiCourseWindowX = 106.45715f;

// The altimeter's drums, in drawing order.
enum class AltimeterDrumValue {
    Status2, Status3, Status4, Status5, Status6, Status7, Status8, FixedZero
};
struct AltimeterDrum {
    AltimeterDrumValue Value;
    int Index;
    float XOffset, YOffset, Sx, Sy, Sz;
};
constexpr int AltimeterDrumCount = 9;
extern const AltimeterDrum AltimeterDrums[AltimeterDrumCount];
// The value a drum of the table shows, from the panel state.
double AltimeterDrumPosition(const PanelState& state, AltimeterDrumValue value);
