#pragma once
// A standard atmosphere, for the airspeed indicator's limit needle: pressure and density at
// a height, and the calibrated airspeed of an equivalent airspeed or a Mach number. Heights
// in metres, the sea-level temperature t0 in degrees Celsius, the sea-level pressure p0 in
// bar, speeds in m/s. All in double.
double PressureAt(double h, double t0, double p0);
double DensityAt(double h, double t0, double p0);
double CasFromEas(double h, double t0, double eas, double p0);
double CasFromMach(double h, double t0, double mach, double p0);

// Height of the tropopause over a sea-level temperature t0 (Celsius), in metres.
double TropopauseHeight(double t0);
