#include "instruments/atmosphere.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double LapseRate = 0.00656167979;       // kelvin per metre
constexpr double CelsiusZero = 273.15;
constexpr double TropopauseTemperature = 216.65;  // kelvin
constexpr double GasConstant = 287.053;
constexpr double PressureExponent = 5.25588;
constexpr double StratosphereDecay = -0.000157688;  // per metre above the tropopause
constexpr double SeaLevelDensity = 1.225;
constexpr double ReferencePressure = 1.01325;     // bar
constexpr double SeaLevelSoundSpeed = 340.2940651;  // m/s
constexpr double GammaGasConstant = 401.8742;
constexpr double PascalPerBar = 100000.0;

double TemperatureAt(double h, double t0) {
    return std::max(TropopauseTemperature, t0 + CelsiusZero - h * LapseRate);
}
}  // namespace

double TropopauseHeight(double t0) {
    return (t0 + CelsiusZero - TropopauseTemperature) / LapseRate;
}

double PressureAt(double h, double t0, double p0) {
    const double ht = TropopauseHeight(t0);
    const double k = LapseRate / (t0 + CelsiusZero);
    if (h < ht) return p0 * std::pow(1.0 - k * h, PressureExponent);
    return p0 * std::pow(1.0 - k * ht, PressureExponent) * std::exp((h - ht) * StratosphereDecay);
}

double DensityAt(double h, double t0, double p0) {
    const double ht = TropopauseHeight(t0);
    const double t = TemperatureAt(h, t0);
    if (h < ht) return PressureAt(h, t0, p0) * PascalPerBar / (t * GasConstant);
    return PressureAt(ht, t0, p0) * PascalPerBar / (t * GasConstant) *
           std::exp((h - ht) * StratosphereDecay);
}

double CasFromEas(double h, double t0, double eas, double p0) {
    const double delta = PressureAt(h, t0, p0) / ReferencePressure;
    const double m2 = (eas / SeaLevelSoundSpeed) * (eas / SeaLevelSoundSpeed);
    const double qc = (std::pow(m2 / (delta * 5.0) + 1.0, 3.5) - 1.0) * delta;
    return std::sqrt((std::pow(qc + 1.0, 0.2857142857142857) - 1.0) * 5.0) * SeaLevelSoundSpeed;
}

double CasFromMach(double h, double t0, double mach, double p0) {
    const double t = TemperatureAt(h, t0);
    const double sigma = DensityAt(h, t0, p0) / SeaLevelDensity;
    const double tas = mach * std::sqrt(t * GammaGasConstant);
    const double eas = tas * std::sqrt(sigma);
    return CasFromEas(h, t0, eas, p0);
}
