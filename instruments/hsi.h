#pragma once
// The horizontal situation indicator (`HSI`): a fixed face with lubber line and aircraft
// symbol, a compass card turning with the heading, the heading marker, the course arrow with
// its deviation bar, dots and TO/FROM triangles, two bearing pointers, the range and course
// counters and four warning flags. Every angle arrives as a fraction of a turn; each element
// turns clockwise by its fraction.
//
// The whole instrument lies behind the plane of the other gauges' faces: its face and the
// parts on it at HsiFaceDepth behind the gauge depth, the bearing pointers a little in front
// of the card, the range flag in front of everything.
#include <cstdint>

struct GaugeDrawContext;

// Depths behind the gauge depth (smaller is nearer).
constexpr float HsiFaceDepth = 4.0f;        // face, card, arrow, dots, flags on the card
constexpr float HsiPointer1Depth = 3.6f;    // bearing pointer 1
constexpr float HsiPointer2Depth = 3.75f;   // bearing pointer 2
constexpr float HsiRangeFlagDepth = -1.1f;  // in front of the range drums

// Bits of HSIdirections8; other bits mean nothing. The start value -1 shows them all.
constexpr int32_t HsiToBit = 1;
constexpr int32_t HsiFromBit = 2;
constexpr int32_t HsiRangeFlagBit = 4;
constexpr int32_t HsiCourseFlagBit = 8;
constexpr int32_t HsiPowerFlagBit = 16;

// Across the course arrow: a deviation of 1 puts the bar on the outer dot.
constexpr double HsiDotSpacing = 28.875;
constexpr double HsiFullDeviation = 57.75;

// The course the arrow points at on the card, in degrees [0, 359.99], as the course window
// shows it: (course - card) turns modulo one turn, with a reading just short of 360 shown
// as 0.
float HsiCourseDegrees(double card, double course);

// Face, flags, heading marker, card, course arrow with its bar and dots, then the counters
// and the bearing pointers.
void DrawHsi(GaugeDrawContext& context);
// The range and course windows and the range flag, at the scale DrawHsi left.
void DrawHsiCounters(GaugeDrawContext& context);
// The two bearing pointers, in front of the card.
void DrawBearingPointers(GaugeDrawContext& context);
