#include "instruments/hsi.h"

#include <cmath>

#include "instruments/counter_drums.h"
#include "instruments/layer_drawing.h"
#include "panel/aux_win.h"
#include "render/d3d_graphics.h"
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

// Scale, vertex format and material at the start of each of the three drawers.
void BeginHsiPart(ZT4_AUX_WIN& panel, bool setScale) {
    const GaugeSlot& slot = panel.Slots[SlotHSI];
    if (setScale) panel.ScaleMatrix = MatrixScaling(slot.Scale, slot.Scale, slot.Scale);
    panel.Graphics->SetFVF(GaugeVertexFormat);
    panel.Graphics->SetMaterial(panel.Meshes.GaugeMaterial);
}

void Draw(DrawDevice& device, GpuBuffer* mesh, const Mat4& world, PrimitiveType type,
          uint32_t first, uint32_t count) {
    device.SetStreamSource(mesh);
    device.SetWorld(world);
    device.DrawPrimitive(type, first, count);
}

bool FlagSet(const ZT4_AUX_WIN& panel, int32_t bit) {
    return (panel.State.HSIdirections8.Get() & bit) != 0;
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

void DrawHsi(ZT4_AUX_WIN& panel) {
    const GaugeSlot& slot = panel.Slots[SlotHSI];
    const PanelState& s = panel.State;
    const GaugeMeshes& meshes = panel.Meshes;
    const TextureSet& textures = panel.Textures;
    DrawDevice& device = *panel.Graphics;
    BeginHsiPart(panel, true);
    const Mat4& S = panel.ScaleMatrix;
    const Mat4 T = MatrixTranslation(slot.X, slot.Y, panel.GaugeDepth + HsiFaceDepth);
    const Mat4 ST = S * T;

    device.SetTexture(0, textures.HsiFace);
    Draw(device, meshes.HsiFaceQuad, ST, PrimitiveTriangleStrip, 0, 2);

    // The power flag and the heading marker share the flag sheet, bound once for both.
    device.SetTexture(0, textures.WarningFlags);
    if (FlagSet(panel, HsiPowerFlagBit))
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
    if (FlagSet(panel, HsiCourseFlagBit)) {
        device.SetTexture(0, textures.WarningFlags);
        Draw(device, meshes.HsiOffFlag, course, PrimitiveTriangleStrip, 0, 2);
    }
    device.SetTexture(0, textures.PlainWhite);
    Draw(device, meshes.CourseArrow, course, PrimitiveTriangleStrip, 0, 5);
    Draw(device, meshes.CourseArrow, course, PrimitiveTriangleStrip, 7, 2);
    if (FlagSet(panel, HsiToBit))
        Draw(device, meshes.ToFromArrows, course, PrimitiveTriangleList, 0, 1);
    if (FlagSet(panel, HsiFromBit))
        Draw(device, meshes.ToFromArrows, course, PrimitiveTriangleList, 3, 1);
    const float deviation = static_cast<float>(s.HSIdirections6 * HsiFullDeviation);
    Draw(device, meshes.DeviationBar, MatrixTranslation(deviation, 0.0f, 0.0f) * course,
         PrimitiveTriangleStrip, 0, 2);
    const double dots[] = {HsiDotSpacing, HsiFullDeviation, -HsiDotSpacing, -HsiFullDeviation};
    for (double dot : dots)
        Draw(device, meshes.DotDisc,
             MatrixTranslation(static_cast<float>(dot), 0.0f, 0.0f) * course,
             PrimitiveTriangleFan, 0, 16);

    DrawHsiCounters(panel);
    DrawBearingPointers(panel);
}

void DrawHsiCounters(ZT4_AUX_WIN& panel) {
    const GaugeSlot& slot = panel.Slots[SlotHSI];
    const PanelState& s = panel.State;
    DrawDevice& device = *panel.Graphics;
    BeginHsiPart(panel, false);

    // Range, upper left: hundreds, tens, units.
    float a[5];
    RollDigits(static_cast<float>(s.HSIdirections7), a);
    DrawHsiDrum(panel, a[2], 0, HsiRangeWindowX);
    DrawHsiDrum(panel, a[1], 1, HsiRangeWindowX);
    DrawHsiDrum(panel, a[0], 2, HsiRangeWindowX);
    if (FlagSet(panel, HsiRangeFlagBit)) {
        device.SetTexture(0, panel.Textures.WarningFlags);
        Draw(device, panel.Meshes.HsiRangeFlag,
             panel.ScaleMatrix *
                 MatrixTranslation(slot.X, slot.Y, panel.GaugeDepth + HsiRangeFlagDepth),
             PrimitiveTriangleStrip, 0, 2);
    }

    // Course, upper right, its units drum rolling with the card.
    RollDigits(HsiCourseDegrees(s.HSIdirections1, s.HSIdirections4), a);
    DrawHsiDrum(panel, a[0], 2, HsiCourseWindowX);
    DrawHsiDrum(panel, a[1], 1, HsiCourseWindowX);
    DrawHsiDrum(panel, a[2], 0, HsiCourseWindowX);
}

void DrawBearingPointers(ZT4_AUX_WIN& panel) {
    const GaugeSlot& slot = panel.Slots[SlotHSI];
    const PanelState& s = panel.State;
    const GaugeMeshes& meshes = panel.Meshes;
    DrawDevice& device = *panel.Graphics;
    BeginHsiPart(panel, true);
    const Mat4& S = panel.ScaleMatrix;
    device.SetTexture(0, panel.Textures.WarningFlags);

    const struct {
        GpuBuffer* Mesh;
        double Turns;
        float Depth;
    } pointers[] = {{meshes.BearingPointer1, s.HSIdirections2, HsiPointer1Depth},
                    {meshes.BearingPointer2, s.HSIdirections3, HsiPointer2Depth}};
    for (const auto& p : pointers) {
        const Mat4 world = Clockwise(p.Turns) * S *
                           MatrixTranslation(slot.X, slot.Y, panel.GaugeDepth + p.Depth);
        Draw(device, p.Mesh, world, PrimitiveTriangleStrip, 0, 3);  // head
        Draw(device, p.Mesh, world, PrimitiveTriangleStrip, 5, 2);  // tail
    }
}
