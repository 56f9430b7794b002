#include "instruments/hsi.h"

#include <cmath>

#include "instruments/counter_drums.h"
#include "instruments/draw_context.h"
#include "instruments/layer_drawing.h"
#include "render/gauge_meshes.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2.0 * kPi;

// A fraction of a turn clockwise as a rotation about z (counter-clockwise positive), worked
// out in double and handed to the device in single precision.
Mat4 Clockwise(double turns) { return MatrixRotationZ(static_cast<float>(-kTwoPi * turns)); }

// The heading marker sits below the centre in its mesh: half a turn brings it to 12 o'clock.
Mat4 HeadingMarkerTurn(double turns) {
    return MatrixRotationZ(static_cast<float>(kPi - kTwoPi * turns));
}

// Scale, vertex format and material at the start of each of the three drawers (the scale
// left as the first set it when asked).
void BeginHsiPart(GaugeDrawContext& context, bool setScale) {
    if (setScale) {
        BeginInstrument(context, context.Slots[SlotHSI]);
        return;
    }
    context.Device.SetFVF(GaugeVertexFormat);
    context.Device.SetMaterial(context.Meshes.GaugeMaterial);
}

void Draw(DrawDevice& device, GpuBuffer* mesh, const Mat4& world, PrimitiveType type,
          uint32_t first, uint32_t count) {
    device.SetStreamSource(mesh);
    device.SetWorld(world);
    device.DrawPrimitive(type, first, count);
}

bool FlagSet(const GaugeDrawContext& context, int32_t bit) {
    return (context.State.HSIdirections8.Get() & bit) != 0;
}

}  // namespace

float HsiCourseDegrees(double card, double course) {
    double d = std::fmod(card * kTwoPi - course * kTwoPi, kTwoPi);
    if (d < 0.0) d += kTwoPi;
    float c = 360.0f - static_cast<float>(d * 180.0 / kPi);
    // A course a hair short of a full turn would park the drums between 9 and 0: show 0.
    if (c > 359.99) c = 0.0f;
    return c;
}

void DrawHsi(GaugeDrawContext& context) {
    const GaugeSlot& slot = context.Slots[SlotHSI];
    const PanelState& s = context.State;
    const GaugeMeshes& meshes = context.Meshes;
    const TextureSet& textures = context.Textures;
    DrawDevice& device = context.Device;
    BeginHsiPart(context, true);
    const Mat4& S = context.ScaleMatrix;
    const Mat4 T = MatrixTranslation(slot.X, slot.Y, context.GaugeDepth + HsiFaceDepth);
    const Mat4 ST = S * T;

    device.SetTexture(0, textures.HsiFace);
    Draw(device, meshes.HsiFaceQuad, ST, PrimitiveTriangleStrip, 0, 2);

    // The power flag and the heading marker share the flag sheet, bound once for both.
    device.SetTexture(0, textures.WarningFlags);
    if (FlagSet(context, HsiPowerFlagBit))
        Draw(device, meshes.FlagPointerSet, ST, PrimitiveTriangleStrip, 0, 2);
    Draw(device, meshes.HsiFlagQuad, HeadingMarkerTurn(s.HSIdirections5) * ST,
         PrimitiveTriangleStrip, 0, 2);

    // The card's picture is round on a transparent square.
    BlendOn(device);
    device.SetTexture(0, textures.CompassCard);
    Draw(device, meshes.CompassCardQuad, Clockwise(s.HSIdirections1) * ST,
         PrimitiveTriangleStrip, 0, 2);
    BlendOff(device);

    // Everything that turns with the course.
    const Mat4 course = Clockwise(s.HSIdirections4) * ST;
    if (FlagSet(context, HsiCourseFlagBit)) {
        device.SetTexture(0, textures.WarningFlags);
        Draw(device, meshes.HsiOffFlag, course, PrimitiveTriangleStrip, 0, 2);
    }
    device.SetTexture(0, textures.PlainWhite);
    Draw(device, meshes.CourseArrow, course, PrimitiveTriangleStrip, 0, 5);
    Draw(device, meshes.CourseArrow, course, PrimitiveTriangleStrip, 7, 2);
    if (FlagSet(context, HsiToBit))
        Draw(device, meshes.ToFromArrows, course, PrimitiveTriangleList, 0, 1);
    if (FlagSet(context, HsiFromBit))
        Draw(device, meshes.ToFromArrows, course, PrimitiveTriangleList, 3, 1);
    const float deviation = static_cast<float>(s.HSIdirections6 * HsiFullDeviation);
    Draw(device, meshes.DeviationBar, MatrixTranslation(deviation, 0.0f, 0.0f) * course,
         PrimitiveTriangleStrip, 0, 2);
    const double dots[] = {HsiDotSpacing, HsiFullDeviation, -HsiDotSpacing, -HsiFullDeviation};
    for (double dot : dots)
        Draw(device, meshes.DotDisc,
             MatrixTranslation(static_cast<float>(dot), 0.0f, 0.0f) * course,
             PrimitiveTriangleFan, 0, 16);

    DrawHsiCounters(context);
    DrawBearingPointers(context);
}

void DrawHsiCounters(GaugeDrawContext& context) {
    const GaugeSlot& slot = context.Slots[SlotHSI];
    const PanelState& s = context.State;
    DrawDevice& device = context.Device;
    BeginHsiPart(context, false);

    // Range, upper left: hundreds, tens, units.
    float a[5];
    RollDigits(static_cast<float>(s.HSIdirections7), a);
    DrawHsiDrum(context, a[2], 0, HsiRangeWindowX);
    DrawHsiDrum(context, a[1], 1, HsiRangeWindowX);
    DrawHsiDrum(context, a[0], 2, HsiRangeWindowX);
    if (FlagSet(context, HsiRangeFlagBit)) {
        device.SetTexture(0, context.Textures.WarningFlags);
        Draw(device, context.Meshes.HsiRangeFlag,
             context.ScaleMatrix *
                 MatrixTranslation(slot.X, slot.Y, context.GaugeDepth + HsiRangeFlagDepth),
             PrimitiveTriangleStrip, 0, 2);
    }

    // Course, upper right, its units drum rolling with the card.
    RollDigits(HsiCourseDegrees(s.HSIdirections1, s.HSIdirections4), a);
    DrawHsiDrum(context, a[0], 2, HsiCourseWindowX);
    DrawHsiDrum(context, a[1], 1, HsiCourseWindowX);
    DrawHsiDrum(context, a[2], 0, HsiCourseWindowX);
}

void DrawBearingPointers(GaugeDrawContext& context) {
    const GaugeSlot& slot = context.Slots[SlotHSI];
    const PanelState& s = context.State;
    const GaugeMeshes& meshes = context.Meshes;
    DrawDevice& device = context.Device;
    BeginHsiPart(context, true);
    const Mat4& S = context.ScaleMatrix;
    device.SetTexture(0, context.Textures.WarningFlags);

    const struct {
        GpuBuffer* Mesh;
        double Turns;
        float Depth;
    } pointers[] = {{meshes.BearingPointer1, s.HSIdirections2, HsiPointer1Depth},
                    {meshes.BearingPointer2, s.HSIdirections3, HsiPointer2Depth}};
    for (const auto& p : pointers) {
        const Mat4 world = Clockwise(p.Turns) * S *
                           MatrixTranslation(slot.X, slot.Y, context.GaugeDepth + p.Depth);
        Draw(device, p.Mesh, world, PrimitiveTriangleStrip, 0, 3);  // head
        Draw(device, p.Mesh, world, PrimitiveTriangleStrip, 5, 2);  // tail
    }
}
