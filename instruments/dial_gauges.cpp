#include "instruments/dial_gauges.h"

#include "panel/aux_win.h"
#include "render/d3d_graphics.h"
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

void DrawDial(ZT4_AUX_WIN& panel, const GaugeSlot& slot, GpuTexture* face, float angle) {
    DrawDevice& device = *panel.Graphics;
    const GaugeMeshes& meshes = panel.Meshes;
    panel.ScaleMatrix = MatrixScaling(slot.Scale, slot.Scale, slot.Scale);
    device.SetFVF(GaugeVertexFormat);
    device.SetMaterial(meshes.GaugeMaterial);

    // The face sits on its lower-left corner, half its scaled size from the needle's pivot:
    // centred on (X, Y) whatever Width says (Width and Height only say where the mouse
    // grabs the gauge).
    device.SetTexture(0, face);
    device.SetStreamSource(meshes.DialQuad150);
    const float half = 75.0f * slot.Scale;
    device.SetWorld(panel.ScaleMatrix *
                    MatrixTranslation(slot.X - half, slot.Y - half, panel.GaugeDepth));
    device.DrawPrimitive(PrimitiveTriangleStrip, 0, 2);

    device.SetTexture(0, panel.Textures.PlainWhite);
    device.SetStreamSource(meshes.FanNeedle);
    device.SetWorld(panel.ScaleMatrix * MatrixRotationZ(angle) *
                    MatrixTranslation(slot.X, slot.Y, panel.GaugeDepth - 4.0f));
    device.DrawPrimitive(PrimitiveTriangleStrip, 0, 3);
}

void DrawSubDialNeedle(ZT4_AUX_WIN& panel, const GaugeSlot& slot, float dx, float dy,
                       float turns10) {
    DrawDevice& device = *panel.Graphics;
    panel.ScaleMatrix = MatrixScaling(slot.Scale, slot.Scale, slot.Scale);
    const float angle = static_cast<float>(turns10 * -36.0 * kDegreesToRadians);
    // The pointer turns about its own pivot; the pivot's offset scales with the dial.
    device.SetWorld(MatrixRotationZ(angle) * MatrixTranslation(dx, dy, 0.0f) * panel.ScaleMatrix *
                    MatrixTranslation(slot.X, slot.Y, panel.GaugeDepth - 0.5f));
    device.SetStreamSource(panel.Meshes.SubDialNeedle);
    device.SetTexture(0, panel.Textures.PlainWhite);
    device.DrawPrimitive(PrimitiveTriangleStrip, 0, 3);
}

namespace {
void DrawPair(ZT4_AUX_WIN& panel, int first, GpuTexture* firstFace, const DialLaw& firstLaw,
              double firstValue, GpuTexture* secondFace, const DialLaw& secondLaw,
              double secondValue) {
    DrawDial(panel, panel.Slots[first], firstFace, DialAngle(firstLaw, firstValue));
    DrawDial(panel, panel.Slots[first + 1], secondFace, DialAngle(secondLaw, secondValue));
}

void DrawDialWithSubDial(ZT4_AUX_WIN& panel, int slot, GpuTexture* face, const DialLaw& law,
                         double value, float dx, float dy, double subValue) {
    DrawDial(panel, panel.Slots[slot], face, DialAngle(law, value));
    DrawSubDialNeedle(panel, panel.Slots[slot], dx, dy, static_cast<float>(subValue) * 10.0f);
}
}  // namespace

void DrawFuelFlowPair(ZT4_AUX_WIN& panel) {
    const PanelState& s = panel.State;
    DrawPair(panel, SlotLeftFuelFlow, panel.Textures.FuelFlowFace, FuelFlowLaw, s.EngineStatus3,
             panel.Textures.FuelFlowFace, FuelFlowLaw, s.EngineStatus4);
}

void DrawApuPair(ZT4_AUX_WIN& panel) {
    const PanelState& s = panel.State;
    DrawPair(panel, SlotAPU_EGT, panel.Textures.ApuEgtFace, ApuEgtLaw, s.APUStatus2,
             panel.Textures.ApuRpmFace, ApuRpmLaw, s.APUStatus1);
}

void DrawEgtPair(ZT4_AUX_WIN& panel) {
    const PanelState& s = panel.State;
    GpuTexture* face = panel.Textures.EngineTempFace;
    DrawDialWithSubDial(panel, SlotEGTleft, face, EngineTempLaw, s.EngineStatus5,
                        EngineTempSubDialX, EngineTempSubDialY, s.EngineStatus6);
    DrawDialWithSubDial(panel, SlotEGTright, face, EngineTempLaw, s.EngineStatus7,
                        EngineTempSubDialX, EngineTempSubDialY, s.EngineStatus8);
}

void DrawCoreRpmPair(ZT4_AUX_WIN& panel) {
    const PanelState& s = panel.State;
    GpuTexture* face = panel.Textures.CoreRpmFace;
    DrawDialWithSubDial(panel, SlotCoreRPMl, face, CoreRpmLaw, s.EngineStatus9, CoreRpmSubDialX,
                        CoreRpmSubDialY, s.APUStatus3);
    DrawDialWithSubDial(panel, SlotCoreRPMr, face, CoreRpmLaw, s.EngineStatus10, CoreRpmSubDialX,
                        CoreRpmSubDialY, s.APUStatus4);
}

void DrawOilPressPair(ZT4_AUX_WIN& panel) {
    const PanelState& s = panel.State;
    DrawPair(panel, SlotOilPressL, panel.Textures.OilPressFace, OilPressLaw, s.EngineStatus11,
             panel.Textures.OilPressFace, OilPressLaw, s.EngineStatus12);
}
