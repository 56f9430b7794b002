#include "instruments/dial_gauges.h"

#include "instruments/draw_context.h"
#include "render/gauge_meshes.h"

namespace {
constexpr double kDegreesToRadians = 0.017453292519943295;
}

#define DIAL_LAW(name, face, start, span) const DialLaw name = {start, span};
#include "instruments/dial_laws.h"
#undef DIAL_LAW

float DialAngle(const DialLaw& law, double value) {
    return law.Start - static_cast<float>(value) * law.Span;
}

// The fan dials multiply in double: the span is 315 degrees in radians, then the product
// is converted.
float FanDialAngle(double value) {
    return FanSpeedLaw.Start - static_cast<float>(value * 315 * kDegreesToRadians);
}

void DrawDial(GaugeDrawContext& context, const GaugeSlot& slot, GpuTexture* face, float angle) {
    DrawDevice& device = context.Device;
    const GaugeMeshes& meshes = context.Meshes;
    BeginInstrument(context, slot);

    // The face sits on its lower-left corner, half its scaled size from the needle's pivot:
    // centred on (X, Y) whatever Width says (Width and Height only say where the mouse
    // grabs the gauge).
    device.SetTexture(0, face);
    device.SetStreamSource(meshes.DialQuad150);
    const float half = 75.0f * slot.Scale;
    device.SetWorld(context.ScaleMatrix *
                    MatrixTranslation(slot.X - half, slot.Y - half, context.GaugeDepth));
    device.DrawPrimitive(PrimitiveTriangleStrip, 0, 2);

    device.SetTexture(0, context.Textures.PlainWhite);
    device.SetStreamSource(meshes.FanNeedle);
    device.SetWorld(context.ScaleMatrix * MatrixRotationZ(angle) *
                    MatrixTranslation(slot.X, slot.Y, context.GaugeDepth - 4.0f));
    device.DrawPrimitive(PrimitiveTriangleStrip, 0, 3);
}

void DrawSubDialNeedle(GaugeDrawContext& context, const GaugeSlot& slot, float dx, float dy,
                       float turns10) {
    DrawDevice& device = context.Device;
    context.ScaleMatrix = MatrixScaling(slot.Scale, slot.Scale, slot.Scale);
    const float angle = static_cast<float>(turns10 * -36.0 * kDegreesToRadians);
    // The pointer turns about its own pivot; the pivot's offset scales with the dial.
    device.SetWorld(MatrixRotationZ(angle) * MatrixTranslation(dx, dy, 0.0f) * context.ScaleMatrix *
                    MatrixTranslation(slot.X, slot.Y, context.GaugeDepth - 0.5f));
    device.SetStreamSource(context.Meshes.SubDialNeedle);
    device.SetTexture(0, context.Textures.PlainWhite);
    device.DrawPrimitive(PrimitiveTriangleStrip, 0, 3);
}

namespace {
void DrawPair(GaugeDrawContext& context, int first, GpuTexture* firstFace, const DialLaw& firstLaw,
              double firstValue, GpuTexture* secondFace, const DialLaw& secondLaw,
              double secondValue) {
    DrawDial(context, context.Slots[first], firstFace, DialAngle(firstLaw, firstValue));
    DrawDial(context, context.Slots[first + 1], secondFace, DialAngle(secondLaw, secondValue));
}

void DrawDialWithSubDial(GaugeDrawContext& context, int slot, GpuTexture* face, const DialLaw& law,
                         double value, float dx, float dy, double subValue) {
    DrawDial(context, context.Slots[slot], face, DialAngle(law, value));
    DrawSubDialNeedle(context, context.Slots[slot], dx, dy, static_cast<float>(subValue) * 10.0f);
}
}  // namespace

void DrawFuelFlowPair(GaugeDrawContext& context) {
    const PanelState& s = context.State;
    DrawPair(context, SlotLeftFuelFlow, context.Textures.FuelFlowFace, FuelFlowLaw, s.EngineStatus3,
             context.Textures.FuelFlowFace, FuelFlowLaw, s.EngineStatus4);
}

void DrawApuPair(GaugeDrawContext& context) {
    const PanelState& s = context.State;
    DrawPair(context, SlotAPU_EGT, context.Textures.ApuEgtFace, ApuEgtLaw, s.APUStatus2,
             context.Textures.ApuRpmFace, ApuRpmLaw, s.APUStatus1);
}

void DrawEgtPair(GaugeDrawContext& context) {
    const PanelState& s = context.State;
    GpuTexture* face = context.Textures.EngineTempFace;
    DrawDialWithSubDial(context, SlotEGTleft, face, EngineTempLaw, s.EngineStatus5,
                        EngineTempSubDialX, EngineTempSubDialY, s.EngineStatus6);
    DrawDialWithSubDial(context, SlotEGTright, face, EngineTempLaw, s.EngineStatus7,
                        EngineTempSubDialX, EngineTempSubDialY, s.EngineStatus8);
}

void DrawCoreRpmPair(GaugeDrawContext& context) {
    const PanelState& s = context.State;
    GpuTexture* face = context.Textures.CoreRpmFace;
    DrawDialWithSubDial(context, SlotCoreRPMl, face, CoreRpmLaw, s.EngineStatus9, CoreRpmSubDialX,
                        CoreRpmSubDialY, s.APUStatus3);
    DrawDialWithSubDial(context, SlotCoreRPMr, face, CoreRpmLaw, s.EngineStatus10, CoreRpmSubDialX,
                        CoreRpmSubDialY, s.APUStatus4);
}

void DrawOilPressPair(GaugeDrawContext& context) {
    const PanelState& s = context.State;
    DrawPair(context, SlotOilPressL, context.Textures.OilPressFace, OilPressLaw, s.EngineStatus11,
             context.Textures.OilPressFace, OilPressLaw, s.EngineStatus12);
}
