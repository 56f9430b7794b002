#include "instruments/caution_lamps.h"

#include "instruments/attitude.h"
#include "instruments/gear_flap_layout.h"
#include "instruments/layer_drawing.h"
#include "panel/aux_win.h"
#include "render/d3d_graphics.h"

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

GpuTexture* IndicatorLampTexture(const ZT4_AUX_WIN& panel, const IndicatorLamp& lamp) {
    const uint32_t bits = panel.State.CautionBits;
    if (!((bits >> lamp.CautionBit) & 1u)) return panel.Textures.LampBlack;
    return lamp.Yellow ? panel.Textures.LampYellow : panel.Textures.LampGreen;
}

namespace {

// The vertex format and the material: set by each lamp, so that a panel of lamps alone (with
// no instrument drawn before them) draws them too.
// Every lamp drawing sets what it draws with, the light level among it: the gauge drawn
// before may have left another (the attitude indicators leave full light), and a tile must
// look the same in any layout.
void BeginLamps(ZT4_AUX_WIN& panel) {
    panel.Graphics->SetFVF(GaugeVertexFormat);
    panel.Graphics->SetMaterial(panel.Meshes.GaugeMaterial);
    panel.Graphics->SetRenderState(RsAmbient, AmbientNormal);
}

constexpr float MasterCautionSize = 1.3f;  // times a tile
constexpr double HalfPi = 1.5707963267948966;

// A lamp and its legend cell, quad `cell` of the legend quads, under `sizing`.
void DrawLegendLamp(ZT4_AUX_WIN& panel, const GaugeSlot& slot, const Mat4& sizing,
                    GpuTexture* lamp, uint32_t cell) {
    BeginLamps(panel);
    DrawDevice& device = *panel.Graphics;
    GpuBuffer* quads = panel.Meshes.LegendQuads;
    DrawLayer(device, lamp, quads,
              sizing * MatrixTranslation(slot.X, slot.Y, panel.GaugeDepth + 1.0f),
              PrimitiveTriangleStrip, 4 * cell, 2);
    BlendOn(device);
    DrawLayer(device, panel.Textures.IndicatorLegends, quads,
              sizing * MatrixTranslation(slot.X, slot.Y, panel.GaugeDepth), PrimitiveTriangleStrip,
              4 * cell, 2);
    BlendOff(device);
}

// The world of a dot: its size does not follow the gauge's Scale.
void DrawSwitchDot(ZT4_AUX_WIN& panel, float x, float y, float size, GpuTexture* texture) {
    DrawLayer(*panel.Graphics, texture, panel.Meshes.DotDisc,
              MatrixScaling(size, size, 1.0f) * MatrixTranslation(x, y, panel.GaugeDepth - 6.0f),
              PrimitiveTriangleFan, 0, 16);
}

void DrawGearLamp(ZT4_AUX_WIN& panel, const GaugeSlot& slot, float dx, float dy) {
    const float s = slot.Scale;
    DrawLayer(*panel.Graphics, panel.Textures.AdiParts, panel.Meshes.GearDownQuad,
              panel.ScaleMatrix *
                  MatrixTranslation(slot.X + dx * s, slot.Y + dy * s, panel.GaugeDepth + 1.0f),
              PrimitiveTriangleStrip, 0, 2);
}

// The three-position switch: up above 0.15, down below 0.05, in the middle from 0.05 to 0.15.
float ThreePositionHeight(double value) {
    if (value > 0.15) return SwitchUpY;
    if (value < 0.05) return SwitchDownY;
    return SwitchMiddleY;
}

}  // namespace

void DrawIndicatorTile(ZT4_AUX_WIN& panel, int column, int row, GpuTexture* lamp) {
    const GaugeSlot& slot = panel.Slots[SlotWarnPanel11 + 2 * column + row];
    panel.ScaleMatrix = MatrixScaling(slot.Scale, slot.Scale, slot.Scale);
    DrawLegendLamp(panel, slot, panel.ScaleMatrix, lamp, static_cast<uint32_t>(row + 2 * column));
}

void DrawMasterCaution(ZT4_AUX_WIN& panel, GpuTexture* lamp) {
    const GaugeSlot& slot = panel.Slots[SlotWarnPanelMC];
    const float size = MasterCautionSize * slot.Scale;
    DrawLegendLamp(panel, slot, MatrixScaling(size, size, size), lamp, 10);
}

void DrawCautionPanel(ZT4_AUX_WIN& panel) {
    const GaugeSlot& slot = panel.Slots[SlotMainWarningPanel];
    BeginLamps(panel);
    DrawDevice& device = *panel.Graphics;
    GpuBuffer* quads = panel.Meshes.CautionPanelQuads;
    const float s = slot.Scale;
    const Mat4 sizing = MatrixScaling(s, s, s);
    DrawLayer(device, panel.Textures.LampBlack, quads,
              sizing * MatrixTranslation(slot.X, slot.Y, panel.GaugeDepth + 2.0f),
              PrimitiveTriangleStrip, 0, 2);

    // The cells of the 390 x 505.44 sheet, 97.5 x 42.12 each, placed by their top-left corner.
    device.SetTexture(0, panel.Textures.LampGreen);
    device.SetStreamSource(quads);
    const uint32_t lo = panel.State.CautionPanelLo, hi = panel.State.CautionPanelHi;
    for (int i = 0; i < 12; ++i) {
        for (int j = 0; j < 4; ++j) {
            const bool lit = i < 8 ? (lo >> (4 * i + j)) & 1u : (hi >> (4 * (i - 8) + j)) & 1u;
            if (!lit) continue;
            device.SetWorld(sizing * MatrixTranslation(slot.X + s * (-195.0f + 97.5f * j),
                                                       slot.Y + s * (252.72f - 42.12f * i),
                                                       panel.GaugeDepth + 1.0f));
            device.DrawPrimitive(PrimitiveTriangleStrip, 4, 2);
        }
    }

    BlendOn(device);
    DrawLayer(device, panel.Textures.CautionLegends, quads,
              sizing * MatrixTranslation(slot.X, slot.Y, panel.GaugeDepth), PrimitiveTriangleStrip,
              0, 2);
    BlendOff(device);
}

void DrawGearFlap(ZT4_AUX_WIN& panel) {
    const GaugeSlot& slot = panel.Slots[SlotGearFlap];
    const PanelState& state = panel.State;
    DrawDevice& device = *panel.Graphics;
    const float s = slot.Scale, x = slot.X, y = slot.Y;
    BeginLamps(panel);
    panel.ScaleMatrix = MatrixScaling(s, s, s);
    device.SetRenderState(RsAmbient, AmbientFull);

    // The gear-down lamps lie behind the face and show through its windows.
    const uint32_t gear = state.GearFlags;
    if (gear & 1u) DrawGearLamp(panel, slot, GearLampLeftX, GearLampLeftY);
    if (gear & 2u) DrawGearLamp(panel, slot, GearLampNoseX, GearLampNoseY);
    if (gear & 4u) DrawGearLamp(panel, slot, GearLampRightX, GearLampRightY);

    device.SetRenderState(RsAmbient, AmbientNormal);
    BlendOn(device);
    DrawLayer(device, panel.Textures.GearFlapPanel, panel.Meshes.GearFlapQuad,
              panel.ScaleMatrix * MatrixTranslation(x, y, panel.GaugeDepth),
              PrimitiveTriangleStrip, 0, 2);
    BlendOff(device);

    // Flaps up points to 3 o'clock, fully down to 6 o'clock.
    const double flapAngle = -HalfPi * state.GearFlapStatus4;
    DrawLayer(device, panel.Textures.PlainWhite, panel.Meshes.FlapPointer,
              panel.ScaleMatrix * MatrixRotationZ(static_cast<float>(flapAngle)) *
                  MatrixTranslation(x + FlapPivotX * s, y + FlapPivotY * s,
                                    panel.GaugeDepth - 2.0f),
              PrimitiveTriangleStrip, 0, 3);

    // The dots grow and shrink with the gauge, as everything else on it does.
    const float twoY = state.CautionFlags13 != 0 ? SwitchUpY : SwitchDownY;
    DrawSwitchDot(panel, x + SwitchTwoX * s, y + twoY * s, SwitchTwoDotSize * s, panel.Textures.PlainWhite);
    const float threeY = y + ThreePositionHeight(state.CautionFlags11) * s;
    for (float dotX : {SwitchThreeX1, SwitchThreeX2, SwitchThreeX3})
        DrawSwitchDot(panel, x + dotX * s, threeY, SwitchThreeDotSize * s, panel.Textures.PlainWhite);
    const float knobY =
        y + (GearKnobUpY - static_cast<float>(state.CautionFlags12) * GearKnobTravel) * s;
    DrawSwitchDot(panel, x + GearKnobX * s, knobY, GearKnobDotSize * s,
                  state.CautionFlags14 != 0 ? panel.Textures.LampRed : panel.Textures.PlainWhite);
}
