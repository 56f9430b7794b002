#include "instruments/attitude.h"

#include <cmath>

#include "instruments/approach_steering.h"
#include "instruments/draw_context.h"
#include "instruments/layer_drawing.h"

namespace {
constexpr float PitchPerUnit = -1.5707964f;       // the bowl: -90 degrees per unit
constexpr float BankPerUnit = 3.1415927f;         // 180 degrees per unit
constexpr float StbyPitchPerUnit = 2.7925267f;    // the standby drum: 160 degrees per unit
constexpr float StbyBankPerUnit = -3.1415927f;    // -180 degrees per unit

}  // namespace

void DrawHorizon(GaugeDrawContext& context) {
    const GaugeSlot& slot = context.Slots[SlotHorizon];
    const PanelState& s = context.State;
    const TextureSet& t = context.Textures;
    const GaugeMeshes& m = context.Meshes;
    DrawDevice& device = context.Device;
    const float scale = slot.Scale, x = slot.X, y = slot.Y, depth = context.GaugeDepth;
    BeginInstrument(context, slot);
    const Mat4& S = context.ScaleMatrix;
    const float bank = static_cast<float>(s.ADIStatus2) * BankPerUnit;

    // 1: the bowl, lit by light 0; its centre 130 x Scale behind the face, so that it never
    // comes in front of the face whatever the attitude: the viewer looks into it.
    device.LightEnable(0, true);
    device.SetRenderState(RsAmbient, AmbientUnderLight);
    device.SetTexture(0, t.AdiBallSkin);
    device.SetStreamSource(m.AdiBall);
    device.SetWorld(S * MatrixRotationX(static_cast<float>(s.ADIStatus1) * PitchPerUnit) *
                    MatrixRotationZ(bank) * MatrixTranslation(x, y, depth + 130.0f * scale));
    for (uint32_t strip = 0; strip < AdiBallStrips; ++strip)
        device.DrawPrimitive(PrimitiveTriangleStrip, AdiBallStripVertices * strip,
                             AdiBallStripTriangles);
    device.LightEnable(0, false);
    device.SetRenderState(RsAmbient, AmbientFull);

    // 2: the bank pointers turn with the bowl.
    const Mat4 banked = S * MatrixRotationZ(bank) * MatrixTranslation(x, y, depth);
    DrawLayer(device, t.AdiParts, m.BankPointers, banked, PrimitiveTriangleList, 0, 1);
    device.DrawPrimitive(PrimitiveTriangleList, 3, 1);

    // 3: the steering triangle on the lower bank scale, green far out on the approach side,
    // amber close in.
    const double command = s.SteeringBank;
    if (std::fabs(command) > SteeringShownFrom && std::fabs(command) < SteeringShownTo) {
        const uint32_t flags = context.ReadWindowFlags();
        GpuTexture* colour = t.AdiParts;
        if ((flags & ApproachSide) && (flags & ApproachFar))
            colour = t.LampGreen;
        else if (flags & ApproachSide)
            colour = t.LampYellow;
        DrawLayer(device, colour, m.BankPointers,
                  S * MatrixRotationZ(static_cast<float>(command)) *
                      MatrixTranslation(x, y, depth - 1.5f),
                  PrimitiveTriangleList, 6, 1);
    }

    // 4, 5: the circular mask and the bezel with the bank scale, blended.
    device.SetRenderState(RsAmbient, AmbientNormal);
    BlendOn(device);
    DrawLayer(device, t.CircleMask, m.CircleMaskQuad, S * MatrixTranslation(x, y, depth),
              PrimitiveTriangleStrip, 0, 2);
    DrawLayer(device, t.AdiBezel, m.AdiBezelQuad, S * MatrixTranslation(x, y, depth - 1.0f),
              PrimitiveTriangleStrip, 0, 2);

    // 6 to 8: the three warning flags.
    device.SetRenderState(RsAmbient, AmbientFull);
    const uint32_t adiFlags = s.ADIflags;
    const Mat4 flagPlane = S * MatrixTranslation(x, y, depth - 1.5f);
    if (adiFlags & 4)
        DrawLayer(device, t.WarningFlags, m.AdiFlagParts, flagPlane, PrimitiveTriangleStrip, 0, 2);
    if (adiFlags & 1)
        DrawLayer(device, t.AdiParts, m.AdiFlagParts, flagPlane, PrimitiveTriangleFan, 8, 3);
    if (adiFlags & 2)
        DrawLayer(device, t.WarningFlags, m.AdiFlagParts, flagPlane, PrimitiveTriangleStrip, 4, 2);

    // 9 to 11: glide-slope pointer, turn index, inclinometer ball.
    DrawLayer(device, t.PlainWhite, m.GlideSlopePointer,
              S * MatrixTranslation(x, y + static_cast<float>(s.ADIStatus5) * scale * 62.999996f,
                                    depth - 1.5f),
              PrimitiveTriangleStrip, 0, 3);
    DrawLayer(device, t.PlainWhite, m.TurnIndex,
              S * MatrixTranslation(x + static_cast<float>(s.ADIStatus7) * scale * 37.037037f, y,
                                    depth - 1.5f),
              PrimitiveTriangleStrip, 0, 6);
    DrawLayer(device, t.AdiParts, m.InclinometerBall,
              S * MatrixRotationZ(static_cast<float>(s.ADIStatus6) * 0.2617994f) *
                  MatrixTranslation(x, y, depth - 1.5f),
              PrimitiveTriangleFan, 0, 16);

    // 12 to 14: the miniature aircraft and the steering bars.
    DrawLayer(device, t.AircraftSymbol, m.AircraftSymbolQuad,
              S * MatrixTranslation(x, y, depth - 2.0f),
              PrimitiveTriangleStrip, 0, 2);
    DrawLayer(device, t.SteeringBars, m.PitchSteeringBar,
              S * MatrixTranslation(x, static_cast<float>(y + scale * s.ADIStatus3 * 132.0),
                                    depth - 2.5f),
              PrimitiveTriangleStrip, 0, 2);
    DrawLayer(device, t.SteeringBars, m.BankSteeringBar,
              S * MatrixTranslation(x + scale * static_cast<float>(s.ADIStatus4) * 132.0f, y,
                                    depth - 3.0f),
              PrimitiveTriangleStrip, 0, 2);

    // 15, 16: the front mask over everything, then blending off.
    device.SetRenderState(RsAmbient, AmbientNormal);
    DrawLayer(device, t.AdiMask, m.AdiBezelQuad, S * MatrixTranslation(x, y, depth - 4.0f),
              PrimitiveTriangleStrip, 0, 2);
    BlendOff(device);
}

void DrawStbyHorizon(GaugeDrawContext& context) {
    const GaugeSlot& slot = context.Slots[SlotStbyHorizon];
    const PanelState& s = context.State;
    const TextureSet& t = context.Textures;
    const GaugeMeshes& m = context.Meshes;
    DrawDevice& device = context.Device;
    const float scale = slot.Scale, x = slot.X, y = slot.Y, depth = context.GaugeDepth;
    BeginInstrument(context, slot);
    const Mat4& S = context.ScaleMatrix;
    const float bank = static_cast<float>(s.SAI_AOAstatus2) * StbyBankPerUnit;

    // 1: the drum, lit; its axis one radius behind the face.
    device.LightEnable(0, true);
    device.SetRenderState(RsAmbient, AmbientUnderLight);
    DrawLayer(device, t.StbyPitchTape, m.StbyDrum,
              S * MatrixRotationX(static_cast<float>(s.SAI_AOAstatus1) * StbyPitchPerUnit) *
                  MatrixRotationZ(bank) * MatrixTranslation(x, y, depth + 52.5f * scale),
              PrimitiveTriangleStrip, 0, StbyDrumTriangles);
    device.LightEnable(0, false);
    device.SetRenderState(RsAmbient, AmbientFull);
    BlendOn(device);

    // 2 to 5: mask, bezel, aircraft symbol, roll pointer.
    const Mat4 small = MatrixScaling(0.4875f, 0.4875f, 0.4875f);
    DrawLayer(device, t.CircleMask, m.CircleMaskQuad,
              S * MatrixScaling(0.4725f, 0.4725f, 0.4725f) * MatrixTranslation(x, y, depth + 0.1f),
              PrimitiveTriangleStrip, 0, 2);
    // (centred on the instrument by its own size, whatever Width says)
    DrawLayer(device, t.StbyAdiBezel, m.DialQuad150,
              S * MatrixTranslation(x - 75.0f * slot.Scale, y - 75.0f * slot.Scale, depth),
              PrimitiveTriangleStrip, 0, 2);
    DrawLayer(device, t.AircraftSymbol, m.AircraftSymbolQuad,
              S * small * MatrixTranslation(x, y, depth - 2.0f), PrimitiveTriangleStrip, 0, 2);
    DrawLayer(device, t.AdiParts, m.BankPointers,
              S * small * MatrixRotationZ(bank) * MatrixTranslation(x, y, depth - 1.0f),
              PrimitiveTriangleList, 3, 1);

    // 6: the OFF flag (its quad lies 2 in front of the others).
    if (s.SAI_AOAstatus3 != 0)
        DrawLayer(device, t.StbyOffFlag, m.StbyOffFlagQuad, S * MatrixTranslation(x, y, depth),
                  PrimitiveTriangleStrip, 0, 2);
    BlendOff(device);
}
