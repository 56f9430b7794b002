#pragma once
// Approach steering: from the own position and track, relative to the reference runway of
// the panel's frame, a bank command for a turn onto the runway's extended centre line and the
// path length still to fly to the runway. The bank command drives the attitude indicator's
// steering triangle; the path length and the approach-side bit drive the vertical speed
// indicator's descent marker. Runs on the window thread, in the paint.
#include <atomic>
#include <cstdint>

#include "geo/geodesy.h"

struct PanelState;

// The bank of a coordinated turn of radius r (m) at speed v (m/s); 0 unless both are
// positive.
double CoordinatedTurnBank(double v, double r);
// The clockwise turn from direction a to direction b, in [0, 2 pi).
double ClockwiseAngle(double a, double b);
// Distance of point 1 from the line through point 0 along `course`: positive to the right
// (cross track), and along that course: positive ahead (along track).
double CrossTrack(double x0, double y0, double course, double x1, double y1);
double AlongTrack(double x0, double y0, double course, double x1, double y1);
// Where the line through point 1 along direction c1 meets the line through point 2 along c2
// (compass directions: 0 along +y, clockwise toward +x). Parallel lines give point 1.
PlanePoint CourseIntersection(double x1, double y1, double c1, double x2, double y2, double c2);

// The steering triangle shows for a command between these (radians, exclusive).
constexpr double SteeringShownFrom = 0.08726646259971647;  // 5 degrees
constexpr double SteeringShownTo = 1.5707963267948966;     // 90 degrees
constexpr double ApproachFarDistance = 925.999997745;      // half a nautical mile, metres

// Bits of the window state (ZT4_AUX_WIN::WinFlags) that the steering sets: the own aircraft
// is on the approach side of the runway, and more than ApproachFarDistance from it.
constexpr uint32_t ApproachFar = 0x4000;
constexpr uint32_t ApproachSide = 0x8000;

// Updates SteeringBank and PatternDistance of the state record and the ApproachSide and
// ApproachFar bits of the window state, from the own position in the panel's frame.
void ComputeApproachSteering(PanelState& state, const GeoFrame& frame,
                             std::atomic<uint32_t>& windowFlags);
