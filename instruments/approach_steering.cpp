#include "instruments/approach_steering.h"

#include <cmath>

#include "script/panel_state.h"

namespace {
constexpr double Pi = 3.14159265358979323846;
constexpr double TwoPi = 2.0 * Pi;
constexpr double BankGain = 1.2;
constexpr double OneOverG = 0.10190724;                  // s^2 / m
constexpr double OutboundWindow = 0.12217304763960307;  // within 7 degrees of the approach
constexpr double InboundWindow = 2.9670597283903604;    // within 10 degrees of landing

double Normalised(double a) {
    double r = std::fmod(a, TwoPi);
    if (r < 0) r += TwoPi;
    return r;
}

// The turn from a to b in (-pi, pi]: positive clockwise.
double SignedTurn(double a, double b) {
    const double d = ClockwiseAngle(a, b);
    return d > Pi ? d - TwoPi : d;
}

double Distance(double x0, double y0, double x1, double y1) {
    const double dx = x1 - x0, dy = y1 - y0;
    return (dx == 0 && dy == 0) ? 0.0 : std::sqrt(dx * dx + dy * dy);
}
}  // namespace

double CoordinatedTurnBank(double v, double r) {
    if (!(v > 0) || !(r > 0)) return 0.0;
    return std::atan(v * v * OneOverG / r);
}

double ClockwiseAngle(double a, double b) {
    const double from = Normalised(a), to = Normalised(b);
    return from <= to ? to - from : to + TwoPi - from;
}

double CrossTrack(double x0, double y0, double course, double x1, double y1) {
    const double delta = SignedTurn(course, Bearing(x0, y0, x1, y1));
    return Distance(x0, y0, x1, y1) * std::sin(delta);
}

double AlongTrack(double x0, double y0, double course, double x1, double y1) {
    const double delta = SignedTurn(course, Bearing(x0, y0, x1, y1));
    return Distance(x0, y0, x1, y1) * std::cos(delta);
}

PlanePoint CourseIntersection(double x1, double y1, double c1, double x2, double y2, double c2) {
    // Point 1 + t (sin c1, cos c1) = point 2 + u (sin c2, cos c2).
    const double ax = std::sin(c1), ay = std::cos(c1), bx = std::sin(c2), by = std::cos(c2);
    const double denominator = ax * by - ay * bx;
    if (denominator == 0) return {x1, y1};
    const double t = ((x2 - x1) * by - (y2 - y1) * bx) / denominator;
    return {x1 + t * ax, y1 + t * ay};
}

void ComputeApproachSteering(PanelState& s, const GeoFrame& frame,
                             std::atomic<uint32_t>& windowFlags) {
    s.RefreshOwnTrack();
    windowFlags.fetch_and(~(ApproachSide | ApproachFar), std::memory_order_acq_rel);
    s.SteeringBank = 0.0;

    const PlanePoint own = Project(frame.M, s.OwnLat, s.OwnLon);
    // Out along the approach, opposite to the landing direction.
    const double approach = Normalised(s.RunwayHeading + Pi);
    const double xt = CrossTrack(0, 0, approach, own.X, own.Y);
    const double at = AlongTrack(0, 0, approach, own.X, own.Y);
    const bool approachSide = at > 0;
    if (at > ApproachFarDistance) windowFlags.fetch_or(ApproachFar, std::memory_order_acq_rel);
    if (approachSide) windowFlags.fetch_or(ApproachSide, std::memory_order_acq_rel);

    const double track = s.OwnTrack;
    const double delta = SignedTurn(track, approach);
    const double turn = std::fabs(delta);
    const double groundSpeed = s.MiscParams4;
    const double side = xt < 0 ? -1.0 : 1.0;

    if (turn < OutboundWindow) {
        // Outbound: a turn as wide as the distance off the centre line brings the aircraft
        // back onto it, heading in.
        const double r = std::fabs(xt) / 2;
        s.SteeringBank = -BankGain * side * CoordinatedTurnBank(groundSpeed, r);
        if (approachSide) s.PatternDistance = Pi * r + at;
        return;
    }
    if (turn > InboundWindow) {
        s.PatternDistance = at;  // inbound: straight in
        return;
    }
    // Intercept: the turn that starts now and rolls out on the centre line.
    const PlanePoint meet = CourseIntersection(own.X, own.Y, track, 0, 0, approach);
    const double toMeet = Distance(own.X, own.Y, meet.X, meet.Y);
    const double radius = std::tan(turn / 2) * toMeet;
    const double meetToField = Distance(meet.X, meet.Y, 0, 0);
    s.PatternDistance = (Pi - turn) * radius + (meetToField - toMeet);
    if (xt < 0 && delta < 0) {
        s.SteeringBank = BankGain * CoordinatedTurnBank(groundSpeed, radius);
    } else if (xt >= 0 && delta > 0) {
        s.SteeringBank = -BankGain * CoordinatedTurnBank(groundSpeed, radius);
    } else {
        s.SteeringBank = -BankGain * side * CoordinatedTurnBank(groundSpeed, std::fabs(xt) / 2);
        if (approachSide) s.PatternDistance = Pi * std::fabs(xt) / 2 + std::fabs(at);
    }
}
