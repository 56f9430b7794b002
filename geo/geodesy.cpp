#include "geo/geodesy.h"

#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
}  // namespace

const int AxisRotationTable[36] = {
    1, 0, 3,  1, 3, 0,  1, 3, 6,  1, 6, 3,  1, 6, 0,  1, 0, 6,   // row pairs
    3, 0, 1,  3, 1, 0,  3, 1, 2,  3, 2, 1,  3, 2, 0,  3, 0, 2,   // column pairs
};

double Bearing(double x0, double y0, double x1, double y1) {
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    if (dy >= 0.0) {
        if (dx >= 0.0) {
            if (dy == 0.0) return dx > 0.0 ? kPi / 2.0 : 0.0;
            return std::atan(dx / dy);
        }
        if (dy == 0.0) return 4.71238898038469;
        return std::atan(dx / dy) + kTwoPi;
    }
    return std::atan(dx / dy) + kPi;
}

double RotateAxes(int entry, double angle, double M[9]) {
    double a = std::fmod(angle, kTwoPi);
    if (a < 0.0) a += kTwoPi;
    const double s = std::sin(a);
    const double c = std::cos(a);
    const int stride = AxisRotationTable[entry];
    const int p = AxisRotationTable[entry + 1];
    const int q = AxisRotationTable[entry + 2];
    for (int k = 0; k < 3; ++k) {
        const int i = p + k * stride;
        const int j = q + k * stride;
        const double mi = M[i];
        const double mj = M[j];
        M[i] = c * mi + s * mj;
        M[j] = c * mj - s * mi;
    }
    return a;
}

void InitGeoFrame(GeoFrame& frame, double latitude, double longitude) {
    static const double start[9] = {1, 0, 0, 0, 0, -1, 0, 1, 0};
    for (int i = 0; i < 9; ++i) frame.M[i] = start[i];
    RotateAxes(30, longitude, frame.M);
    RotateAxes(27, latitude, frame.M);
    frame.RefLat = latitude;
    frame.RefLon = longitude;
    frame.Flags |= 1u;
}

PlanePoint Project(const double M[9], double latitude, double longitude) {
    const double r = std::fabs(EarthRadius * std::cos(latitude));
    const double p0 = r * std::sin(longitude);
    const double p1 = -r * std::cos(longitude);
    const double p2 = EarthRadius * std::sin(latitude);
    return {p0 * M[0] + p1 * M[3] + p2 * M[6], p0 * M[1] + p1 * M[4] + p2 * M[7]};
}

double PlaneDistance(const GeoFrame& frame, double lat1, double lon1, double lat2, double lon2) {
    const PlanePoint a = Project(frame.M, lat1, lon1);
    const PlanePoint b = Project(frame.M, lat2, lon2);
    const double dx = b.X - a.X;
    const double dy = b.Y - a.Y;
    if (dx == 0.0 && dy == 0.0) return 0.0;
    return std::sqrt(dx * dx + dy * dy);
}

double FrameBearing(const GeoFrame& frame, double lat1, double lon1, double lat2, double lon2) {
    const PlanePoint a = Project(frame.M, lat1, lon1);
    const PlanePoint b = Project(frame.M, lat2, lon2);
    return Bearing(a.X, a.Y, b.X, b.Y);
}

double MidpointBearing(double lat1, double lon1, double lat2, double lon2) {
    GeoFrame mid;
    InitGeoFrame(mid, (lat1 + lat2) / 2.0, (lon1 + lon2) / 2.0);
    return FrameBearing(mid, lat1, lon1, lat2, lon2);
}
