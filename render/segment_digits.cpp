#include "render/segment_digits.h"

namespace {

constexpr float HalfPi = 1.57079632679f;

// Lit segments of each digit, in drawing order; -1 ends a list.
constexpr int LitSegments[10][8] = {
    {0, 1, 2, 3, 4, 5, -1},     // 0
    {2, 3, -1},                 // 1
    {1, 2, 6, 5, 4, -1},        // 2
    {1, 2, 6, 3, 4, -1},        // 3
    {0, 6, 2, 3, -1},           // 4
    {1, 0, 6, 3, 4, -1},        // 5
    {1, 0, 5, 4, 3, 6, -1},     // 6, with its top segment
    {1, 2, 3, -1},              // 7, no upper-left segment
    {0, 1, 2, 3, 4, 5, 6, -1},  // 8
    {6, 0, 1, 2, 3, -1},        // 9, no bottom segment
};

GaugeVertex Flat(float x, float y) { return {x, y, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f}; }

// Quad order: top-left, top-right, bottom-left, bottom-right.
void Quad(GaugeVertex* out, float x0, float x1, float y0, float y1) {
    out[0] = Flat(x0, y1);
    out[1] = Flat(x1, y1);
    out[2] = Flat(x0, y0);
    out[3] = Flat(x1, y0);
}

}  // namespace

// A rotation of -pi/2 turns the upward bar into one running to the right.
const SegmentPlacement SegmentTable[SegmentCount] = {
    {0.0f, SegmentLength, 0.0f},               // upper left
    {0.0f, SegmentCellHeight, -HalfPi},        // top
    {SegmentLength, SegmentLength, 0.0f},      // upper right
    {SegmentLength, 0.0f, 0.0f},               // lower right
    {0.0f, 0.0f, -HalfPi},                     // bottom
    {0.0f, 0.0f, 0.0f},                        // lower left
    {0.0f, SegmentLength, -HalfPi},            // middle
};

void FillSegmentDigitMesh(GaugeVertex (&vertices)[SegmentDigitVertexCount]) {
    constexpr float w = SegmentHalfWidth;
    // 0 .. 5: an upward bar from (0, 0) to (0, SegmentLength) with pointed ends.
    vertices[0] = Flat(0.0f, SegmentLength);
    vertices[1] = Flat(w, 7.3333335f);
    vertices[2] = Flat(-w, 7.3333335f);
    vertices[3] = Flat(w, 1.8333334f);
    vertices[4] = Flat(-w, 1.8333334f);
    vertices[5] = Flat(0.0f, 0.0f);
    // 6 .. 13: never drawn; kept so the colon dots stay at their vertex numbers.
    Quad(vertices + 6, -w, w, -w, w);
    Quad(vertices + 10, 0.0f, 220.0f, 0.0f, 110.0f);
    // 14 .. 17 and 18 .. 21: the colon dots.
    Quad(vertices + SegmentUpperDotFirst, -w, w, 9.854167f, 11.0f);
    Quad(vertices + SegmentLowerDotFirst, -w, w, 4.354167f, 5.5f);
}

SEGMENT_DIGITS::SEGMENT_DIGITS(DeviceFactory& factory)
    : Factory(&factory),
      StringScale(MatrixIdentity()),
      StringOrigin{0.0f, 0.0f, 0.0f},
      SegmentDigitMesh(nullptr) {
    GaugeVertex vertices[SegmentDigitVertexCount];
    FillSegmentDigitMesh(vertices);
    SegmentDigitMesh = factory.CreateVertexBuffer(vertices, SegmentDigitVertexCount);
}

SEGMENT_DIGITS::~SEGMENT_DIGITS() { Release(); }

void SEGMENT_DIGITS::Release() {
    if (SegmentDigitMesh) Factory->ReleaseBuffer(SegmentDigitMesh);
    SegmentDigitMesh = nullptr;
}

void SEGMENT_DIGITS::DrawString(DrawDevice& device, float x, float y, float z, float scale,
                                const char* text, GpuTexture* texture) {
    StringOrigin = {x, y, z};
    device.SetTexture(0, texture);
    device.SetStreamSource(SegmentDigitMesh);
    StringScale = MatrixScaling(scale, scale, scale);
    int cell = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == ':') {
            DrawColon(device, cell);
        } else {
            DrawDigit(device, static_cast<unsigned char>(*c) & 15u, cell);
            ++cell;
        }
    }
}

void SEGMENT_DIGITS::DrawDigit(DrawDevice& device, unsigned value, int cell) {
    if (value > 9) return;
    for (const int* segment = LitSegments[value]; *segment >= 0; ++segment) {
        DrawSegment(device, cell, *segment);
    }
}

void SEGMENT_DIGITS::DrawSegment(DrawDevice& device, int cell, int segment) {
    if (segment < 0 || segment >= SegmentCount) return;
    const SegmentPlacement& place = SegmentTable[segment];
    Mat4 world = MatrixRotationZ(place.Rotation);
    world = MatrixMultiply(
        world, MatrixTranslation(static_cast<float>(cell) * SegmentCellPitch + place.X, place.Y,
                                 0.0f));
    world = MatrixMultiply(world, StringScale);
    world = MatrixMultiply(world,
                           MatrixTranslation(StringOrigin.x, StringOrigin.y, StringOrigin.z));
    device.SetWorld(world);
    device.DrawPrimitive(PrimitiveTriangleStrip, SegmentBarFirst, 4);
}

void SEGMENT_DIGITS::DrawColon(DrawDevice& device, int cell) {
    Mat4 world = MatrixTranslation(
        static_cast<float>(cell) * SegmentCellPitch - SegmentColonOffset, 0.0f, 0.0f);
    world = MatrixMultiply(world, StringScale);
    world = MatrixMultiply(world,
                           MatrixTranslation(StringOrigin.x, StringOrigin.y, StringOrigin.z));
    device.SetWorld(world);
    device.DrawPrimitive(PrimitiveTriangleStrip, SegmentUpperDotFirst, 2);
    device.DrawPrimitive(PrimitiveTriangleStrip, SegmentLowerDotFirst, 2);
}
