#pragma once
// Plane and sphere geometry for the own track, the approach steering and the tactical
// display. Angles in radians; latitude positive north, longitude positive east; plane
// coordinates in metres, x east, y north; bearings clockwise from north in [0, 2 pi).
#include <cstdint>

constexpr double EarthRadius = 6370763.561;

struct GeoFrame {
    uint32_t Flags = 0;      // bit 0: built
    double M[9] = {};        // rows; columns are east, north and up in Earth-fixed axes
    double RefLat = 0.0;
    double RefLon = 0.0;
};

struct PlanePoint {
    double X;
    double Y;
};

// Twelve (stride, p, q) triples, one after the other; an entry is named by the index of its
// first integer (0, 3, ..., 33).
extern const int AxisRotationTable[36];

double Bearing(double x0, double y0, double x1, double y1);
double RotateAxes(int entry, double angle, double M[9]);
void InitGeoFrame(GeoFrame& frame, double latitude, double longitude);
PlanePoint Project(const double M[9], double latitude, double longitude);
double PlaneDistance(const GeoFrame& frame, double lat1, double lon1, double lat2, double lon2);
double FrameBearing(const GeoFrame& frame, double lat1, double lon1, double lat2, double lon2);
double MidpointBearing(double lat1, double lon1, double lat2, double lon2);
