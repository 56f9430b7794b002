#include "instruments/readouts.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "instruments/draw_context.h"
#include "instruments/layer_drawing.h"
#include "render/gauge_meshes.h"
#include "render/segment_digits.h"

namespace {

constexpr double kPi = 3.141592653589793;

// The labels of the clock's seconds ring, from one o'clock round to twelve.
const char* const ClockLabelTexts[ClockLabelCount] = {"05", "10", "15", "20", "25", "30",
                                                      "35", "40", "45", "50", "55", "60"};

// Truncation toward zero to 32 bits as the processor converts: NaN, infinities and values
// out of range give the lowest number, without the undefined behaviour of a plain cast.
int32_t TruncateToInt(double v) {
    if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(v);
}

float GlyphScale(float height) { return height / DigitGlyphHeight; }

// The character of one decimal digit; a "digit" above 9 (the first digit of a frequency
// from 1000 MHz on) has no glyph and gives a blank.
char DigitCharacter(uint32_t digit) { return digit <= 9 ? static_cast<char>('0' + digit) : ' '; }


void DrawKnob(DrawDevice& device, float angle, float x, float y, float z, const Mat4& scale) {
    device.SetWorld(MatrixRotationZ(angle) * MatrixTranslation(x, y, z) * scale);
    device.DrawPrimitive(PrimitiveTriangleStrip, 0, 2);
}

}  // namespace

float DrawDigitGlyph(GaugeDrawContext& context, float x, float y, float height, char character,
                     bool pointed) {
    const float k = GlyphScale(height);
    const float next = x + k * DigitGlyphWidth;
    if (character < '0' || character > '9') return next;  // no glyph: a blank cell
    DrawDevice& device = context.Device;
    const GaugeMeshes& meshes = context.Meshes;
    device.SetFVF(GaugeVertexFormat);
    device.SetMaterial(meshes.GaugeMaterial);
    device.SetStreamSource(meshes.DigitQuads[character & 15]);
    device.SetTexture(0,
                      pointed ? context.Textures.DigitStripPointed : context.Textures.DigitStrip);
    device.SetWorld(MatrixScaling(k, k, 1.0f) * MatrixTranslation(x, y, context.GaugeDepth - 2.0f));
    device.DrawPrimitive(PrimitiveTriangleStrip, 0, 2);
    return next;
}

float DrawDigitText(GaugeDrawContext& context, float x, float y, float height, const char* format,
                    ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (length < 0) return x;
    for (const char* c = text; *c != '\0'; ++c)
        x = DrawDigitGlyph(context, x, y, height, *c, false);
    return x;
}

void DrawFrequency(GaugeDrawContext& context, float x, float y, float height, uint32_t f) {
    x = DrawDigitGlyph(context, x, y, height, DigitCharacter(f / 100000000u), false);
    x = DrawDigitGlyph(context, x, y, height, DigitCharacter(f % 100000000u / 10000000u), false);
    x = DrawDigitGlyph(context, x, y, height, DigitCharacter(f % 10000000u / 1000000u), false);
    x = x + GlyphScale(height) * DigitGlyphWidth;  // the divider of the frequency window
    x = DrawDigitGlyph(context, x, y, height, DigitCharacter(f % 1000000u / 100000u), true);
    x = DrawDigitGlyph(context, x, y, height, DigitCharacter(f % 100000u / 10000u), false);
    // Channels are 25 kHz apart, so the last cell is 5 for .x25 and .x75 (thousandths 5 to 8)
    // and 0 otherwise.
    const uint32_t thousandths = f % 10000u / 1000u;
    DrawDigitGlyph(context, x, y, height, thousandths >= 5 && thousandths <= 8 ? '5' : '0', false);
}

float DrawCoordinateReadout(GaugeDrawContext& context, float x, float y, float height,
                            double degrees, bool threeDigits) {
    const float gap = height * DigitGlyphWidth / DigitGlyphHeight * 0.2f;  // a fifth of a glyph
    const int32_t whole = TruncateToInt(degrees);
    x = threeDigits ? DrawDigitText(context, x, y, height, "%03d", whole)
                    : DrawDigitText(context, x, y, height, "%02d", whole);
    x += gap;
    const double minutes = std::fmod(degrees, 1.0) * 60;
    x = DrawDigitText(context, x, y, height, "%02d", TruncateToInt(minutes));
    x += gap;
    // Thousandths of a minute always take three digits: 45.005 must not read as 45.05.
    return DrawDigitText(context, x, y, height, "%03d",
                         TruncateToInt(std::fmod(minutes, 1.0) * 1000));
}

void DrawRadioBox(GaugeDrawContext& context, GpuTexture* face, uint32_t frequency, uint32_t mode,
                  uint32_t master, int slotIndex) {
    const GaugeSlot& slot = context.Slots[slotIndex];
    const float s = slot.Scale;
    const Mat4 scale = MatrixScaling(s, s, 1.0f);
    const float x0 = slot.X - slot.Width / 2, y0 = slot.Y - slot.Height / 2;  // lower left
    DrawDevice& device = context.Device;
    const GaugeMeshes& meshes = context.Meshes;
    device.SetFVF(GaugeVertexFormat);
    device.SetMaterial(meshes.GaugeMaterial);

    // The face and the knobs are scaled after their translation, so a scaled box grows and
    // moves away from the panel's centre. We place the frequency the same way: its corner at
    // the face's point (x0 + dx, y0 + dy), scaled, and its height scaled, so that the digits
    // stay in the face's window whatever the box's scale. At scale 1 this is the plain layout.
    device.SetTexture(0, face);
    device.SetStreamSource(meshes.BoxFaceQuad);
    device.SetWorld(MatrixTranslation(x0, y0, context.GaugeDepth) * scale);
    device.DrawPrimitive(PrimitiveTriangleStrip, 0, 2);

    DrawFrequency(context, (x0 + 67.2f) * s, (y0 + 73.200005f) * s, 30.0f * s, frequency);

    BlendOn(device);
    device.SetTexture(0, context.Textures.RadioKnob);
    device.SetStreamSource(meshes.KnobQuad);
    DrawKnob(device, -1.5707964f - static_cast<float>(mode) * 0.7853982f, x0 + 62.399998f,
             y0 + 30.0f, context.GaugeDepth - 1.0f, scale);
    DrawKnob(device, static_cast<float>(master) * -0.7853982f, x0 + 196.8f, y0 + 30.0f,
             context.GaugeDepth - 1.0f, scale);
    BlendOff(device);
}

void DrawTacanBox(GaugeDrawContext& context) {
    const GaugeSlot& slot = context.Slots[SlotTACAN_Box];
    const PanelState& state = context.State;
    const float s = slot.Scale;
    DrawDevice& device = context.Device;
    const GaugeMeshes& meshes = context.Meshes;
    // Usually left in place by the radio boxes, but the TACAN box may be drawn alone.
    BeginInstrument(context, slot);
    const float x0 = slot.X - slot.Width / 2, y0 = slot.Y - slot.Height / 2;

    device.SetTexture(0, context.Textures.TacanBoxFace);
    device.SetStreamSource(meshes.BoxFaceQuad);
    device.SetWorld(MatrixTranslation(x0, y0, context.GaugeDepth) * context.ScaleMatrix);
    device.DrawPrimitive(PrimitiveTriangleStrip, 0, 2);

    BlendOn(device);
    device.SetTexture(0, context.Textures.RadioKnob);
    device.SetStreamSource(meshes.KnobQuad);
    const double knobDegrees = -80.0 - static_cast<double>(state.MiscParams5x10.Get()) * 30.0;
    DrawKnob(device, static_cast<float>(knobDegrees * kPi / 180.0), x0 + 188.4f, y0 + 54.0f,
             context.GaugeDepth - 1.0f, context.ScaleMatrix);
    BlendOff(device);

    // Placed and sized like the face, as the radio boxes' frequencies are.
    DrawDigitText(context, (x0 + 52.8f) * s, (y0 + 52.8f) * s, 30.0f * s, "%03d",
                  static_cast<int>(state.MiscParams6.Get()));
}

void BuildClockLabels(float (&positions)[ClockLabelCount][2]) {
    for (float(&label)[2] : positions) label[0] = label[1] = 0.0f;
    for (int k = 0; k < ClockLabelCount; ++k) {
        const float angle = static_cast<float>(k + 1) * 0.5235988f;  // clockwise from twelve
        float(&label)[2] = positions[k];
        label[0] += 54.75f * std::sin(angle);
        label[1] += 54.75f * std::cos(angle);
        // From the ring point to the lower-left corner of a label roughly centred on it.
        label[0] -= 5.475522f;
        label[1] -= 4.1708336f;
    }
}

void DrawDigiClock(GaugeDrawContext& context) {
    const GaugeSlot& slot = context.Slots[SlotDigiClock];
    const double t = context.State.ClockSeconds;
    const int32_t sec = TruncateToInt(t) % 60;  // negative for a negative time
    char time[32];
    char seconds[16];
    std::snprintf(time, sizeof time, "%02d:%02d", static_cast<int>(TruncateToInt(t / 3600)),
                  static_cast<int>(TruncateToInt(std::fmod(t, 3600) / 60)));
    std::snprintf(seconds, sizeof seconds, "%02d", static_cast<int>(sec));

    const float s = slot.Scale;
    DrawDevice& device = context.Device;
    const GaugeMeshes& meshes = context.Meshes;
    GpuTexture* const white = context.Textures.PlainWhite;
    BeginInstrument(context, slot);

    // The face centred on the clock by its own size, whatever Width says.
    device.SetTexture(0, context.Textures.ClockFace);
    device.SetStreamSource(meshes.DialQuad150);
    device.SetWorld(context.ScaleMatrix *
                    MatrixTranslation(slot.X - 75.0f * s, slot.Y - 75.0f * s, context.GaugeDepth));
    device.DrawPrimitive(PrimitiveTriangleStrip, 0, 2);

    // The digits and labels are placed and sized about the clock's centre by its scale, as
    // the face and the seconds mark are, so a scaled clock keeps its digits in their places
    // on the face. At scale 1 they sit at their plain offsets.
    const float z = context.GaugeDepth - 1.0f;
    if (SEGMENT_DIGITS* digits = context.SegmentDigits) {
        digits->DrawString(device, slot.X - 26.065418f * s, slot.Y, z, 0.8f * s, time, white);
        digits->DrawString(device, slot.X - 10.958752f * s, slot.Y - 18.333334f * s, z, 0.8f * s,
                           seconds, white);
        for (int k = 0; k < ClockLabelCount; ++k) {
            const float(&label)[2] = context.ClockLabelPositions[k];
            digits->DrawString(device, slot.X + label[0] * s, slot.Y + label[1] * s, z, 0.35f * s,
                               ClockLabelTexts[k], white);
        }
    } else {
        device.SetTexture(0, white);  // the mark is white, as the strings leave it
    }

    // Six degrees clockwise per second.
    device.SetStreamSource(meshes.ClockSecondMark);
    device.SetWorld(context.ScaleMatrix *
                    MatrixRotationZ(-(static_cast<float>(sec) * 0.10471976f)) *
                    MatrixTranslation(slot.X, slot.Y, context.GaugeDepth - 0.5f));
    device.DrawPrimitive(PrimitiveTriangleStrip, 0, 2);
}
