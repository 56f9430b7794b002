#pragma once
// The twelve engine and APU dials: a square face with the printed scale and a white needle
// turning about the face's centre; four of them have a small pointer on a sub-dial. The
// simulator sends needle positions as fractions of the printed scale, so each dial maps its
// value to an angle by one linear law: angle = Start - value x Span (radians,
// counter-clockwise positive).
#include "panel/gauge_layout.h"

struct GaugeDrawContext;
struct GpuTexture;

struct DialLaw {
    float Start;
    float Span;
};

// Laws of the dials (the fan dials compute theirs in double, see FanDialAngle).
#define DIAL_LAW(name, face, start, span) extern const DialLaw name;
#include "instruments/dial_laws.h"
#undef DIAL_LAW

float DialAngle(const DialLaw& law, double value);
float FanDialAngle(double value);

// Sub-dial pivots, before scaling.
constexpr float EngineTempSubDialX = 39.0f, EngineTempSubDialY = 0.0f;
constexpr float CoreRpmSubDialX = -29.249998f, CoreRpmSubDialY = 29.249998f;

void DrawDial(GaugeDrawContext& context, const GaugeSlot& slot, GpuTexture* face, float angle);
void DrawSubDialNeedle(GaugeDrawContext& context, const GaugeSlot& slot, float dx, float dy,
                       float turns10);

void DrawFuelFlowPair(GaugeDrawContext& context);
void DrawApuPair(GaugeDrawContext& context);
void DrawEgtPair(GaugeDrawContext& context);
void DrawCoreRpmPair(GaugeDrawContext& context);
void DrawOilPressPair(GaugeDrawContext& context);
