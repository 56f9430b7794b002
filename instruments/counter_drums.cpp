#include "instruments/counter_drums.h"

#include <cmath>
#include <cstddef>

#include "instruments/draw_context.h"
#include "instruments/hsi.h"

namespace {
constexpr float TwoPi = 6.2831855f;
constexpr double DrumPitch = 10.714285850524902;  // width of one drum
}  // namespace

float ReduceDrumAngle(float angle) {
    float a = std::fmod(angle, TwoPi);
    if (a < 0.0f) a += TwoPi;
    if (a == 0.0f) a = TwoPi;
    return a;
}

void RollDigits(float x, float out[5]) {
    float digit[5];
    digit[0] = std::fmod(x, 10.0f);
    float power = 10.0f;
    for (int k = 1; k < 5; ++k) {
        const float carry = digit[k - 1] > 9.0f ? std::fmod(x, 1.0f) : 0.0f;
        digit[k] = std::floor(std::fmod(x, power * 10.0f) / power) + carry;
        power *= 10.0f;
    }
    for (int k = 0; k < 5; ++k)
        out[k] = ReduceDrumAngle(digit[k] * DrumDigitStep + DrumDigitMiddle);
}

namespace {
void DrawDrum(GaugeDrawContext& context, const Mat4& world) {
    DrawDevice& device = context.Device;
    device.SetTexture(0, context.Textures.DrumDigits);
    device.SetStreamSource(context.Meshes.DigitDrum);
    device.SetWorld(world);
    device.DrawPrimitive(PrimitiveTriangleStrip, 0, 128);
}
}  // namespace

void DrawFuelDrum(GaugeDrawContext& context, float angle, int index) {
    const GaugeSlot& slot = context.Slots[SlotFuelGauge];
    const double s = slot.Scale;
    const float px = static_cast<float>((index * DrumPitch - 26.785715103149414) * s + slot.X);
    const float py = static_cast<float>(36.0 * s + slot.Y);
    const float pz = 27.999f * slot.Scale + context.GaugeDepth;
    DrawDrum(context, MatrixRotationX(angle) * context.ScaleMatrix * MatrixTranslation(px, py, pz));
}

void DrawHsiDrum(GaugeDrawContext& context, float angle, int index, float xOffset) {
    const GaugeSlot& slot = context.Slots[SlotHSI];
    const double s = slot.Scale;
    const float px = static_cast<float>((index * DrumPitch + xOffset) * s + slot.X);
    const float py = static_cast<float>(90.0 * s + slot.Y);
    // The HSI's face lies a fixed HsiFaceDepth behind the gauge depth at every scale, while
    // the drum's radius grows with the scale: the axis is placed from the face, 29 x Scale
    // behind it, so the front of the drum always stands 1 x Scale in front of the face and
    // the same band shows through the window at every scale (33 at Scale 1). Placed from
    // the gauge depth instead, the drums would sink behind the face from a Scale of 4/3 on.
    const float pz = context.GaugeDepth + HsiFaceDepth + 29.0f * slot.Scale;
    DrawDrum(context, MatrixRotationX(angle) * context.ScaleMatrix * MatrixTranslation(px, py, pz));
}

namespace {
DrumPlace PlaceInCounter(const AltimeterDrum& drum) {
    constexpr float Length = 10.714286f, Stretch = 1.3f;
    float left = 1e9f, right = -1e9f;
    int drums = 0, first = 1 << 20;
    for (const AltimeterDrum& d : AltimeterDrums) {
        if (d.YOffset != drum.YOffset) continue;  // the other counter
        const float x0 = static_cast<float>(d.Index) * Length * d.Sx + d.XOffset;
        left = std::fmin(left, x0);
        right = std::fmax(right, x0 + Length * d.Sx * Stretch);
        ++drums;
        if (d.Index < first) first = d.Index;
    }
    const float width = (right - left) / static_cast<float>(drums);
    return {left + static_cast<float>(drum.Index - first) * width, width};
}
}  // namespace

// The places follow from the fixed table alone: worked out once, not at every paint.
DrumPlace AltimeterDrumPlace(const AltimeterDrum& drum) {
    static const struct Places {
        DrumPlace Of[AltimeterDrumCount];
        Places() {
            for (int i = 0; i < AltimeterDrumCount; ++i) Of[i] = PlaceInCounter(AltimeterDrums[i]);
        }
    } places;
    const std::ptrdiff_t i = &drum - AltimeterDrums;
    if (i >= 0 && i < AltimeterDrumCount) return places.Of[i];
    return PlaceInCounter(drum);  // a drum not of the table
}

void DrawAltimeterDrum(GaugeDrawContext& context, const GaugeSlot& slot, float value,
                       const AltimeterDrum& drum) {
    const DrumPlace place = AltimeterDrumPlace(drum);
    const float s = slot.Scale;
    const float px = place.Left * s + slot.X;
    const float py = s * drum.YOffset + slot.Y;
    const float pz = drum.Sz * 30.0f * 0.94f * s + context.GaugeDepth;
    const float angle = value * TwoPi + DrumDigitMiddle;
    DrawDrum(context, MatrixScaling(place.Width / 10.714286f, drum.Sy, drum.Sz) *
                          MatrixRotationX(angle) * MatrixScaling(s, s, s) *
                          MatrixTranslation(px, py, pz));
}

void DrawFuelTotal(GaugeDrawContext& context) {
    DrawDevice& device = context.Device;
    const float total = static_cast<float>(context.State.FuelStatus1 + context.State.FuelStatus2);
    float a[5];
    RollDigits(total, a);
    device.SetFVF(GaugeVertexFormat);
    device.SetMaterial(context.Meshes.GaugeMaterial);
    // Ten-thousands to tens; the units are not shown, a 0 stands in their place.
    DrawFuelDrum(context, a[4], 0);
    DrawFuelDrum(context, a[3], 1);
    DrawFuelDrum(context, a[2], 2);
    DrawFuelDrum(context, a[1], 3);
    DrawFuelDrum(context, DrumDigitMiddle, 4);
}

// Pressure setting (four small drums, a gap for the printed decimal point between the second
// and the third), then the altitude counter: thousands, hundreds, two fixed zeros, and the
// ten-thousands last (the altimeter shows its hatch flag instead while that is below 0.1).
const AltimeterDrum AltimeterDrums[AltimeterDrumCount] = {
    {AltimeterDrumValue::Status8, 0, 8.0f, -25.0f, 0.85f, 0.7f, 0.7f},
    {AltimeterDrumValue::Status7, 1, 8.0f, -25.0f, 0.85f, 0.7f, 0.7f},
    {AltimeterDrumValue::Status6, 2, 10.5f, -25.0f, 0.85f, 0.7f, 0.7f},
    {AltimeterDrumValue::Status5, 3, 10.5f, -25.0f, 0.85f, 0.7f, 0.7f},
    {AltimeterDrumValue::Status3, 1, -55.0f, 0.0f, 1.4f, 1.0f, 1.0f},
    {AltimeterDrumValue::Status4, 2, -55.0f, 0.0f, 1.4f, 1.0f, 1.0f},
    {AltimeterDrumValue::FixedZero, 3, -55.0f, 0.0f, 1.4f, 1.0f, 1.0f},
    {AltimeterDrumValue::FixedZero, 4, -55.0f, 0.0f, 1.4f, 1.0f, 1.0f},
    {AltimeterDrumValue::Status2, 0, -55.0f, 0.0f, 1.4f, 1.0f, 1.0f},
};

double AltimeterDrumPosition(const PanelState& state, AltimeterDrumValue value) {
    const RDouble* status = state.AltimeterStatus;  // AltimeterStatus1 at index 0
    switch (value) {
    case AltimeterDrumValue::Status2: return status[1];
    case AltimeterDrumValue::Status3: return status[2];
    case AltimeterDrumValue::Status4: return status[3];
    case AltimeterDrumValue::Status5: return status[4];
    case AltimeterDrumValue::Status6: return status[5];
    case AltimeterDrumValue::Status7: return status[6];
    case AltimeterDrumValue::Status8: return status[7];
    case AltimeterDrumValue::FixedZero: break;
    }
    return 0.0;
}
