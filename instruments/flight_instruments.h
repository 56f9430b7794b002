#pragma once
// The round flight and fuel instruments that are more than a needle on a dial: the fuel
// quantity gauge with its total counter, the airspeed indicator with its turning tape and
// limit needle, the altimeter with its drums and hatch flag, the vertical speed indicator
// with its descent marker, the accelerometer and the angle-of-attack gauge with its OFF
// flag. Each turns normalised needle positions of the panel state into angles by a fixed
// law (instruments/flight_laws.h); the faces carry the printed scales.
struct GaugeDrawContext;
struct PanelState;

struct FlightLaw {
    double Start;
    double Span;
};
#define FLIGHT_LAW(name, face, start, span) extern const FlightLaw name;
#include "instruments/flight_laws.h"
#undef FLIGHT_LAW

// A printed scale: the needle value that shows a reading, linear between the points.
struct ScalePoint {
    double Reading;
    double Value;
};
struct PrintedScale {
    const ScalePoint* Points;
    int Count;
};
extern const PrintedScale AirspeedScale;       // knots
extern const PrintedScale VerticalSpeedScale;  // feet per minute
// The needle value for a reading; beyond the ends the end segments go on.
double NeedleValue(const PrintedScale& scale, double reading);

// Needle angles (radians, counter-clockwise, 0 at the mesh's own rest direction).
float FuelLeftNeedleAngle(double pounds);
float FuelRightNeedleAngle(double pounds);
float AirspeedNeedleAngle(double fraction);
float AltimeterNeedleAngle(double fraction);
float VerticalSpeedNeedleAngle(double fraction);
float AccelNeedleAngle(double fraction);
float AoaPointerAngle(double fraction);  // the pointer rests at 9 o'clock

// The limit needle's position: the calibrated airspeed of Mach 0.75 at the panel's altitude,
// as the needle value that shows it on the airspeed scale.
double SpeedLimitFraction(const PanelState& state);
// The variometer marker's angle counter-clockwise from 9 o'clock: the vertical speed needed
// to reach the field over the remaining pattern distance, where the needle would show it.
float DescentMarkerAngle(const PanelState& state);

void DrawFuelGauge(GaugeDrawContext& context, double x, double y, double left, double right);
void DrawSpeedometer(GaugeDrawContext& context);
void DrawAltimeter(GaugeDrawContext& context);
void DrawVariometer(GaugeDrawContext& context);
void DrawAccelerometer(GaugeDrawContext& context);
void DrawAoaGauge(GaugeDrawContext& context);
