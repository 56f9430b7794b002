#include "instruments/flight_instruments.h"

#include <cmath>

#include "instruments/approach_steering.h"
#include "instruments/atmosphere.h"
#include "instruments/counter_drums.h"
#include "instruments/draw_context.h"
#include "instruments/layer_drawing.h"

#define FLIGHT_LAW(name, face, start, span) const FlightLaw name = {start, span};
#include "instruments/flight_laws.h"
#undef FLIGHT_LAW

namespace {
// Each scale's rows of the table: SCALE_POINT keeps the rows of the scale whose ROW macro
// emits them.
#define SCALE_POINT(scale, reading, value) ROW_##scale(reading, value)
#define ROW_AirspeedScale(reading, value) {reading, value},
#define ROW_VerticalSpeedScale(reading, value)
const ScalePoint AirspeedPoints[] = {
#include "instruments/flight_scales.h"
};
#undef ROW_AirspeedScale
#undef ROW_VerticalSpeedScale
#define ROW_AirspeedScale(reading, value)
#define ROW_VerticalSpeedScale(reading, value) {reading, value},
const ScalePoint VerticalSpeedPoints[] = {
#include "instruments/flight_scales.h"
};
#undef ROW_AirspeedScale
#undef ROW_VerticalSpeedScale
#undef SCALE_POINT

template <int N>
constexpr int CountOf(const ScalePoint (&)[N]) { return N; }
}  // namespace

const PrintedScale AirspeedScale = {AirspeedPoints, CountOf(AirspeedPoints)};
const PrintedScale VerticalSpeedScale = {VerticalSpeedPoints, CountOf(VerticalSpeedPoints)};

double NeedleValue(const PrintedScale& scale, double reading) {
    const ScalePoint* p = scale.Points;
    if (scale.Count < 2) return scale.Count == 1 ? p[0].Value : 0.0;
    int i = 0;  // the segment from point i to i + 1 that holds the reading (or the end one)
    while (i < scale.Count - 2 && reading > p[i + 1].Reading) ++i;
    const double t = (reading - p[i].Reading) / (p[i + 1].Reading - p[i].Reading);
    return p[i].Value + t * (p[i + 1].Value - p[i].Value);
}

namespace {
constexpr double FullScaleSpeed = 291.17555484648335;  // m/s, 566 knots
constexpr double FullScaleKnots = 566.0;
constexpr double SpeedLimitMach = 0.75;
constexpr double MetresPerFoot = 0.304799999536704;
constexpr double MarkerRateLimit = 6000.0;             // ft/min
constexpr float AltimeterDrumReach = 30.0f - 30.0f * 0.94f;  // drum front before the face

// The float laws multiply in single precision, as their constants are floats.
float FloatLaw(const FlightLaw& law, double value) {
    return static_cast<float>(law.Start) -
           static_cast<float>(value) * static_cast<float>(law.Span);
}

// A face sits on its lower-left corner, half its scaled size from the needle's pivot: centred
// on the pivot whatever Width says (Width and Height only say where the mouse grabs it).
void DrawFace(GaugeDrawContext& context, const GaugeSlot& slot, GpuTexture* face, GpuBuffer* quad) {
    DrawDevice& device = context.Device;
    device.SetTexture(0, face);
    device.SetStreamSource(quad);
    const float side = quad == context.Meshes.DialQuad150 ? 150.0f : 200.0f;
    const float half = 0.5f * side * slot.Scale;
    device.SetWorld(context.ScaleMatrix *
                    MatrixTranslation(slot.X - half, slot.Y - half, context.GaugeDepth));
    device.DrawPrimitive(PrimitiveTriangleStrip, 0, 2);
}

// A needle turned about the pivot, in front of the face by `depth` units.
void DrawNeedle(GaugeDrawContext& context, GpuTexture* texture, GpuBuffer* mesh, float angle,
                float x, float y, float depth, PrimitiveType type, uint32_t first, uint32_t count) {
    DrawDevice& device = context.Device;
    device.SetTexture(0, texture);
    device.SetStreamSource(mesh);
    device.SetWorld(context.ScaleMatrix * MatrixRotationZ(angle) *
                    MatrixTranslation(x, y, context.GaugeDepth - depth));
    device.DrawPrimitive(type, first, count);
}
}  // namespace

float FuelLeftNeedleAngle(double pounds) { return FloatLaw(FuelLeftLaw, pounds); }
float FuelRightNeedleAngle(double pounds) { return -FloatLaw(FuelLeftLaw, pounds); }
float AirspeedNeedleAngle(double fraction) {
    return static_cast<float>(fraction) * -static_cast<float>(AirspeedLaw.Span);
}
float AltimeterNeedleAngle(double fraction) {
    return static_cast<float>(fraction) * -static_cast<float>(AltimeterLaw.Span);
}
float VerticalSpeedNeedleAngle(double fraction) { return FloatLaw(VerticalSpeedLaw, fraction); }
float AccelNeedleAngle(double fraction) {
    return static_cast<float>(AccelLaw.Start - fraction * AccelLaw.Span);
}
float AoaPointerAngle(double fraction) {
    return static_cast<float>(fraction) * -static_cast<float>(AoaLaw.Span);
}

// The dial is not linear in speed: its printed scale is the aircraft's own, so the limit is
// put on it through the same scale points the face is printed from (a plain fraction of the
// 566-knot full scale would read up to some 10 knots low).
double SpeedLimitFraction(const PanelState& s) {
    const double cas =
        CasFromMach(s.MiscParams3, s.StdTemperature, SpeedLimitMach, s.StdPressure);
    return NeedleValue(AirspeedScale, cas / FullScaleSpeed * FullScaleKnots);
}

float DescentMarkerAngle(const PanelState& s) {
    const double groundSpeed = s.MiscParams4;
    if (!(groundSpeed > 0.0)) return 0.0f;
    const double height = s.MiscParams3 - s.FieldElevation;
    const double distance = s.PatternDistance;
    // Seconds to go; NaN while the pattern distance is shorter than the height.
    const double seconds = std::sqrt(distance * distance - height * height) / groundSpeed;
    if (!(seconds > 0.0)) return 0.0f;
    double rate = height / seconds * 60.0 / MetresPerFoot;
    if (std::fabs(rate) > MarkerRateLimit) rate = std::copysign(MarkerRateLimit, rate);
    // Where the needle would show that rate of descent: counter-clockwise from 9 o'clock by
    // the needle's own law on the printed scale (the face is the aircraft's, not logarithmic).
    return static_cast<float>(NeedleValue(VerticalSpeedScale, std::fabs(rate)) *
                              VerticalSpeedLaw.Span);
}

void DrawFuelGauge(GaugeDrawContext& context, double x, double y, double left, double right) {
    const GaugeSlot& slot = context.Slots[SlotFuelGauge];
    BeginInstrument(context, slot);
    DrawFace(context, slot, context.Textures.FuelGaugeFace, context.Meshes.DialQuad200);
    const float px = static_cast<float>(x), py = static_cast<float>(y);
    GpuTexture* white = context.Textures.PlainWhite;
    DrawNeedle(context, white, context.Meshes.FuelNeedle, FuelLeftNeedleAngle(left), px, py, 4.0f,
               PrimitiveTriangleStrip, 0, 1);
    DrawNeedle(context, white, context.Meshes.FuelNeedle, FuelRightNeedleAngle(right), px, py, 4.0f,
               PrimitiveTriangleStrip, 0, 1);
    DrawFuelTotal(context);
}

void DrawSpeedometer(GaugeDrawContext& context) {
    const GaugeSlot& slot = context.Slots[SlotSpeedometer];
    const PanelState& s = context.State;
    const double limit = SpeedLimitFraction(s);
    BeginInstrument(context, slot);
    DrawFace(context, slot, context.Textures.AirspeedFace, context.Meshes.DialQuad200);
    DrawNeedle(context, context.Textures.PlainWhite, context.Meshes.NeedleSet,
               AirspeedNeedleAngle(s.APUStatus5), slot.X, slot.Y, 9.5f, PrimitiveTriangleStrip, 0,
               3);

    // The tape turns on a ring behind the face; its front pokes through the face's window
    // above the pivot. The ring's depth scales with the gauge like its radius, so the same
    // band of it shows at every scale (an unscaled depth would hide the tape below a scale
    // of 0.77 and show it beyond its window above 1).
    DrawDevice& device = context.Device;
    device.SetTexture(0, context.Textures.AirspeedTape);
    device.SetStreamSource(context.Meshes.AirspeedDrum);
    device.SetWorld(context.ScaleMatrix *
                    MatrixRotationY(static_cast<float>(s.APUStatus6) * 6.2831855f) *
                    MatrixTranslation(slot.X, slot.Y, context.GaugeDepth + 30.336f * slot.Scale));
    device.DrawPrimitive(PrimitiveTriangleStrip, 0, 20);

    DrawNeedle(context, context.Textures.WarningFlags, context.Meshes.BarberPoleNeedle,
               AirspeedNeedleAngle(limit), slot.X, slot.Y, 9.4f, PrimitiveTriangleStrip, 0, 3);
}

void DrawAltimeter(GaugeDrawContext& context) {
    const GaugeSlot& slot = context.Slots[SlotAltimeter];
    const PanelState& s = context.State;
    BeginInstrument(context, slot);
    DrawFace(context, slot, context.Textures.AltimeterFace, context.Meshes.DialQuad200);
    // The pointer passes over the counter, whose drums reach 1.8 x Scale in front of the
    // face: it lies 1 unit in front of them, so it never vanishes behind the counter.
    DrawNeedle(context, context.Textures.PlainWhite, context.Meshes.AltimeterNeedle,
               AltimeterNeedleAngle(s.AltimeterStatus[0]), slot.X, slot.Y,
               1.0f + AltimeterDrumReach * slot.Scale, PrimitiveTriangleStrip, 0, 7);

    // The counter is stretched sideways on top of the gauge's own scale (the hatch flag so;
    // each drum has its place and width of its own, see AltimeterDrumPlace).
    const float scale = slot.Scale;
    context.ScaleMatrix = MatrixScaling(1.3f * scale, scale, scale);
    const double tenThousands = s.AltimeterStatus[1];
    for (const AltimeterDrum& drum : AltimeterDrums) {
        if (drum.Value == AltimeterDrumValue::Status2 && !(tenThousands >= 0.1)) {
            // Below 10000 ft (or without a value) the hatch flag covers the drum's place.
            const Mat4 world =
                context.ScaleMatrix * MatrixTranslation(slot.X, slot.Y, context.GaugeDepth - 0.5f);
            DrawLayer(context.Device, context.Textures.WarningFlags, context.Meshes.AltimeterFlag,
                      world, PrimitiveTriangleStrip, 0, 2);
            continue;
        }
        DrawAltimeterDrum(context, slot, static_cast<float>(AltimeterDrumPosition(s, drum.Value)),
                          drum);
    }
}

void DrawVariometer(GaugeDrawContext& context) {
    const GaugeSlot& slot = context.Slots[SlotVariometer];
    BeginInstrument(context, slot);
    DrawFace(context, slot, context.Textures.VviFace, context.Meshes.DialQuad200);
    DrawNeedle(context, context.Textures.PlainWhite, context.Meshes.NeedleSet,
               VerticalSpeedNeedleAngle(context.State.AltimeterStatus9), slot.X, slot.Y, 9.5f,
               PrimitiveTriangleStrip, 0, 3);
    // The descent marker reads the steering result, which the attitude indicator works out
    // later in the paint: it shows the previous frame's.
    if (context.ReadWindowFlags() & ApproachSide)
        DrawNeedle(context, context.Textures.LampGreen, context.Meshes.NeedleSet,
                   DescentMarkerAngle(context.State), slot.X, slot.Y, 9.5f, PrimitiveTriangleList,
                   5, 1);
}

void DrawAccelerometer(GaugeDrawContext& context) {
    const GaugeSlot& slot = context.Slots[SlotAcceleratiomMeter];
    const PanelState& s = context.State;
    BeginInstrument(context, slot);
    DrawFace(context, slot, context.Textures.AccelFace, context.Meshes.DialQuad200);
    GpuTexture* white = context.Textures.PlainWhite;
    DrawNeedle(context, white, context.Meshes.NeedleSet, AccelNeedleAngle(s.AccelStatus1), slot.X,
               slot.Y, 9.5f, PrimitiveTriangleStrip, 0, 3);
    // The two short needles sit just behind the long one.
    DrawNeedle(context, white, context.Meshes.NeedleSet, AccelNeedleAngle(s.AccelStatus2), slot.X,
               slot.Y, 9.4f, PrimitiveTriangleStrip, 8, 3);
    DrawNeedle(context, white, context.Meshes.NeedleSet, AccelNeedleAngle(s.AccelStatus3), slot.X,
               slot.Y, 9.4f, PrimitiveTriangleStrip, 8, 3);
}

void DrawAoaGauge(GaugeDrawContext& context) {
    const GaugeSlot& slot = context.Slots[SlotAOAgauge];
    const PanelState& s = context.State;
    BeginInstrument(context, slot);
    DrawFace(context, slot, context.Textures.AoaFace, context.Meshes.DialQuad150);
    DrawNeedle(context, context.Textures.PlainWhite, context.Meshes.FlagPointerSet,
               AoaPointerAngle(s.SAI_AOAstatus5), slot.X, slot.Y, 1.0f, PrimitiveTriangleStrip, 8,
               3);
    if (s.SAI_AOAstatus4 != 0)
        DrawLayer(
            context.Device, context.Textures.WarningFlags, context.Meshes.FlagPointerSet,
            context.ScaleMatrix * MatrixTranslation(slot.X, slot.Y, context.GaugeDepth - 2.0f),
            PrimitiveTriangleStrip, 4, 2);
}
