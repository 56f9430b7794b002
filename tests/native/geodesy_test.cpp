#include "geo/geodesy.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kRefLat = 0.7581527011091908;
constexpr double kRefLon = 0.6968029222969939;

struct BearingCase {
    double dx, dy, expected;
};

TEST(GeodesyTest, BearingCoversEveryQuadrantAndTheAxes) {
    const BearingCase cases[] = {
        {1, 0, kPi / 2},      {-1, 0, 3 * kPi / 2}, {0, -1, kPi},     {0, 1, 0},
        {1, 1, kPi / 4},      {-1, -1, 5 * kPi / 4}, {-1, 1, 7 * kPi / 4}, {1, -1, 3 * kPi / 4},
        {0, 0, 0},
    };
    for (const auto& c : cases) {
        // The start point is away from the origin so that only the differences matter.
        const double b = Bearing(10, 20, 10 + c.dx, 20 + c.dy);
        EXPECT_NEAR(b, c.expected, 1e-12) << "dx=" << c.dx << " dy=" << c.dy;
        EXPECT_GE(b, 0.0);
        EXPECT_LT(b, 2 * kPi);
    }
}

TEST(GeodesyTest, FrameColumnsAreEastNorthUp) {
    GeoFrame f;
    InitGeoFrame(f, kRefLat, kRefLon);
    EXPECT_EQ(f.Flags & 1u, 1u);
    const double sl = std::sin(kRefLat), cl = std::cos(kRefLat);
    const double so = std::sin(kRefLon), co = std::cos(kRefLon);
    const double expected[9] = {co, -sl * so, cl * so,  //
                                so, sl * co,  -cl * co,  //
                                0,  cl,       sl};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(f.M[i], expected[i], 1e-15) << "M[" << i << "]";
}

TEST(GeodesyTest, ProjectionAroundTheReference) {
    GeoFrame f;
    InitGeoFrame(f, kRefLat, kRefLon);
    const PlanePoint origin = Project(f.M, kRefLat, kRefLon);
    EXPECT_NEAR(origin.X, 0.0, 1e-6);
    EXPECT_NEAR(origin.Y, 0.0, 1e-6);
    const PlanePoint north = Project(f.M, kRefLat + 0.0001, kRefLon);
    EXPECT_NEAR(north.X, 0.0, 1e-6);
    EXPECT_NEAR(north.Y, 637.08, 0.01);
    const PlanePoint east = Project(f.M, kRefLat, kRefLon + 0.0001);
    EXPECT_NEAR(east.X, 462.59, 0.01);
    EXPECT_NEAR(east.Y, 0.016, 0.001);
    EXPECT_NEAR(PlaneDistance(f, kRefLat, kRefLon, kRefLat + 0.001, kRefLon), 6370.76, 0.01);
    EXPECT_EQ(PlaneDistance(f, kRefLat, kRefLon, kRefLat, kRefLon), 0.0);
    EXPECT_NEAR(FrameBearing(f, kRefLat, kRefLon, kRefLat, kRefLon + 0.0001), kPi / 2, 1e-4);
}

TEST(GeodesyTest, RotateAxesFoldsTheAngleIntoOneTurn) {
    double a[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    double b[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_NEAR(RotateAxes(21, -kPi / 2, a), 3 * kPi / 2, 1e-15);
    EXPECT_NEAR(RotateAxes(21, 3 * kPi / 2, b), 3 * kPi / 2, 1e-15);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(a[i], b[i], 1e-12);
    // A quarter turn of columns 1 and 0 moves column 0 into column 1 and the negative of
    // column 1 into column 0; column 2 stays.
    double m[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    RotateAxes(21, kPi / 2, m);
    const double expected[9] = {-2, 1, 3, -5, 4, 6, -8, 7, 9};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(m[i], expected[i], 1e-12) << i;
}

TEST(GeodesyTest, MidpointBearing) {
    // Not moving is north.
    EXPECT_EQ(MidpointBearing(kRefLat, kRefLon, kRefLat, kRefLon), 0.0);
    EXPECT_NEAR(MidpointBearing(kRefLat, kRefLon, kRefLat - 0.001, kRefLon), kPi, 1e-9);
    EXPECT_NEAR(MidpointBearing(kRefLat, kRefLon, kRefLat, kRefLon + 0.001), kPi / 2, 1e-3);
    // Across the antimeridian the frame sits at longitude 0, so the plain average of the
    // angles is used: going from 3.1 to -3.1 is measured as a long way west.
    const double b = MidpointBearing(0.0, 3.1, 0.0, -3.1);
    GeoFrame mid;
    InitGeoFrame(mid, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(b, FrameBearing(mid, 0.0, 3.1, 0.0, -3.1));
    EXPECT_NEAR(b, 3 * kPi / 2, 1e-9);
}
}  // namespace
