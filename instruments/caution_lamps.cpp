#include "instruments/caution_lamps.h"

#include "instruments/attitude.h"
#include "instruments/draw_context.h"
#include "instruments/gear_flap_layout.h"
#include "instruments/layer_drawing.h"

const IndicatorLamp IndicatorLamps[11] = {
    // top row: the downward chevron, the broken ring, the upward chevron, GUN READY,
    // STEERING ENGAGED
    {SlotWarnPanel11, 0, 0, true},
    {SlotWarnPanel21, 2, 1, false},
    {SlotWarnPanel31, 4, 2, true},
    {SlotWarnPanel41, 6, 3, false},
    {SlotWarnPanel51, 8, 4, false},
    // bottom row: READY, LATCHED, DISCONNECT, MARKER BEACON, CANOPY UNLOCKED
    {SlotWarnPanel12, 1, 5, false},
    {SlotWarnPanel22, 3, 6, false},
    {SlotWarnPanel32, 5, 7, false},
    {SlotWarnPanel42, 7, 8, false},
    {SlotWarnPanel52, 9, 9, true},
    {SlotWarnPanelMC, 10, 10, true},
};

GpuTexture* IndicatorLampTexture(const GaugeDrawContext& context, const IndicatorLamp& lamp) {
    const uint32_t bits = context.State.CautionBits;
    if (!((bits >> lamp.CautionBit) & 1u)) return context.Textures.LampBlack;
    return lamp.Yellow ? context.Textures.LampYellow : context.Textures.LampGreen;
}

namespace {

// The vertex format and the material: set by each lamp, so that a panel of lamps alone (with
// no instrument drawn before them) draws them too.
// Every lamp drawing sets what it draws with, the light level among it: the gauge drawn
// before may have left another (the attitude indicators leave full light), and a tile must
// look the same in any layout.
void BeginLamps(GaugeDrawContext& context) {
    context.Device.SetFVF(GaugeVertexFormat);
    context.Device.SetMaterial(context.Meshes.GaugeMaterial);
    context.Device.SetRenderState(RsAmbient, AmbientNormal);
}

constexpr float MasterCautionSize = 1.3f;  // times a tile
constexpr double HalfPi = 1.5707963267948966;

// A lamp and its legend cell, quad `cell` of the legend quads, under `sizing`.
void DrawLegendLamp(GaugeDrawContext& context, const GaugeSlot& slot, const Mat4& sizing,
                    GpuTexture* lamp, uint32_t cell) {
    BeginLamps(context);
    DrawDevice& device = context.Device;
    GpuBuffer* quads = context.Meshes.LegendQuads;
    DrawLayer(device, lamp, quads,
              sizing * MatrixTranslation(slot.X, slot.Y, context.GaugeDepth + 1.0f),
              PrimitiveTriangleStrip, 4 * cell, 2);
    BlendOn(device);
    DrawLayer(device, context.Textures.IndicatorLegends, quads,
              sizing * MatrixTranslation(slot.X, slot.Y, context.GaugeDepth),
              PrimitiveTriangleStrip, 4 * cell, 2);
    BlendOff(device);
}

// The world of a dot: its size does not follow the gauge's Scale.
void DrawSwitchDot(GaugeDrawContext& context, float x, float y, float size, GpuTexture* texture) {
    DrawLayer(context.Device, texture, context.Meshes.DotDisc,
              MatrixScaling(size, size, 1.0f) * MatrixTranslation(x, y, context.GaugeDepth - 6.0f),
              PrimitiveTriangleFan, 0, 16);
}

void DrawGearLamp(GaugeDrawContext& context, const GaugeSlot& slot, float dx, float dy) {
    const float s = slot.Scale;
    DrawLayer(context.Device, context.Textures.AdiParts, context.Meshes.GearDownQuad,
              context.ScaleMatrix *
                  MatrixTranslation(slot.X + dx * s, slot.Y + dy * s, context.GaugeDepth + 1.0f),
              PrimitiveTriangleStrip, 0, 2);
}

// The three-position switch: up above 0.15, down below 0.05, in the middle from 0.05 to 0.15.
float ThreePositionHeight(double value) {
    if (value > 0.15) return SwitchUpY;
    if (value < 0.05) return SwitchDownY;
    return SwitchMiddleY;
}

}  // namespace

void DrawIndicatorTile(GaugeDrawContext& context, int column, int row, GpuTexture* lamp) {
    const GaugeSlot& slot = context.Slots[SlotWarnPanel11 + 2 * column + row];
    context.ScaleMatrix = MatrixScaling(slot.Scale, slot.Scale, slot.Scale);
    DrawLegendLamp(context, slot, context.ScaleMatrix, lamp,
                   static_cast<uint32_t>(row + 2 * column));
}

void DrawMasterCaution(GaugeDrawContext& context, GpuTexture* lamp) {
    const GaugeSlot& slot = context.Slots[SlotWarnPanelMC];
    const float size = MasterCautionSize * slot.Scale;
    DrawLegendLamp(context, slot, MatrixScaling(size, size, size), lamp, 10);
}

void DrawCautionPanel(GaugeDrawContext& context) {
    const GaugeSlot& slot = context.Slots[SlotMainWarningPanel];
    BeginLamps(context);
    DrawDevice& device = context.Device;
    GpuBuffer* quads = context.Meshes.CautionPanelQuads;
    const float s = slot.Scale;
    const Mat4 sizing = MatrixScaling(s, s, s);
    DrawLayer(device, context.Textures.LampBlack, quads,
              sizing * MatrixTranslation(slot.X, slot.Y, context.GaugeDepth + 2.0f),
              PrimitiveTriangleStrip, 0, 2);

    // The cells of the 390 x 505.44 sheet, 97.5 x 42.12 each, placed by their top-left corner.
    device.SetTexture(0, context.Textures.LampGreen);
    device.SetStreamSource(quads);
    const uint32_t lo = context.State.CautionPanelLo, hi = context.State.CautionPanelHi;
    for (int i = 0; i < 12; ++i) {
        for (int j = 0; j < 4; ++j) {
            const bool lit = i < 8 ? (lo >> (4 * i + j)) & 1u : (hi >> (4 * (i - 8) + j)) & 1u;
            if (!lit) continue;
            device.SetWorld(sizing * MatrixTranslation(slot.X + s * (-195.0f + 97.5f * j),
                                                       slot.Y + s * (252.72f - 42.12f * i),
                                                       context.GaugeDepth + 1.0f));
            device.DrawPrimitive(PrimitiveTriangleStrip, 4, 2);
        }
    }

    BlendOn(device);
    DrawLayer(device, context.Textures.CautionLegends, quads,
              sizing * MatrixTranslation(slot.X, slot.Y, context.GaugeDepth),
              PrimitiveTriangleStrip, 0, 2);
    BlendOff(device);
}

void DrawGearFlap(GaugeDrawContext& context) {
    const GaugeSlot& slot = context.Slots[SlotGearFlap];
    const PanelState& state = context.State;
    DrawDevice& device = context.Device;
    const float s = slot.Scale, x = slot.X, y = slot.Y;
    BeginLamps(context);
    context.ScaleMatrix = MatrixScaling(s, s, s);
    device.SetRenderState(RsAmbient, AmbientFull);

    // The gear-down lamps lie behind the face and show through its windows.
    const uint32_t gear = state.GearFlags;
    if (gear & 1u) DrawGearLamp(context, slot, GearLampLeftX, GearLampLeftY);
    if (gear & 2u) DrawGearLamp(context, slot, GearLampNoseX, GearLampNoseY);
    if (gear & 4u) DrawGearLamp(context, slot, GearLampRightX, GearLampRightY);

    device.SetRenderState(RsAmbient, AmbientNormal);
    BlendOn(device);
    DrawLayer(device, context.Textures.GearFlapPanel, context.Meshes.GearFlapQuad,
              context.ScaleMatrix * MatrixTranslation(x, y, context.GaugeDepth),
              PrimitiveTriangleStrip, 0, 2);
    BlendOff(device);

    // Flaps up points to 3 o'clock, fully down to 6 o'clock.
    const double flapAngle = -HalfPi * state.GearFlapStatus4;
    DrawLayer(
        device, context.Textures.PlainWhite, context.Meshes.FlapPointer,
        context.ScaleMatrix * MatrixRotationZ(static_cast<float>(flapAngle)) *
            MatrixTranslation(x + FlapPivotX * s, y + FlapPivotY * s, context.GaugeDepth - 2.0f),
        PrimitiveTriangleStrip, 0, 3);

    // The dots grow and shrink with the gauge, as everything else on it does.
    const float twoY = state.CautionFlags13 != 0 ? SwitchUpY : SwitchDownY;
    DrawSwitchDot(context, x + SwitchTwoX * s, y + twoY * s, SwitchTwoDotSize * s,
                  context.Textures.PlainWhite);
    const float threeY = y + ThreePositionHeight(state.CautionFlags11) * s;
    for (float dotX : {SwitchThreeX1, SwitchThreeX2, SwitchThreeX3})
        DrawSwitchDot(context, x + dotX * s, threeY, SwitchThreeDotSize * s,
                      context.Textures.PlainWhite);
    const float knobY =
        y + (GearKnobUpY - static_cast<float>(state.CautionFlags12) * GearKnobTravel) * s;
    DrawSwitchDot(
        context, x + GearKnobX * s, knobY, GearKnobDotSize * s,
        state.CautionFlags14 != 0 ? context.Textures.LampRed : context.Textures.PlainWhite);
}
