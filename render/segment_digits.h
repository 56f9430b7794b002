#pragma once
// Strings of seven-segment digits (the digital clock): one small mesh, one bar segment drawn
// once per lit segment with its own world matrix, and two colon dots.
//
// A digit cell is SegmentLength wide and twice that tall, with its origin at the lower-left
// corner; cells follow each other every SegmentCellPitch units (before the string's scale).
#include <cstdint>

#include "render/draw_device.h"

constexpr float SegmentLength = 9.1666667f;      // 110 / 12
constexpr float SegmentHalfWidth = 1.1458333f;   // an eighth of the length
constexpr float SegmentCellHeight = 18.333334f;  // two segments
constexpr float SegmentCellPitch = 18.883333f;
constexpr float SegmentColonOffset = 5.184896f;  // colon dots sit this far left of their cell

// Vertex ranges of the digit mesh.
constexpr uint32_t SegmentDigitVertexCount = 22;
constexpr uint32_t SegmentBarFirst = 0;        // TRIANGLESTRIP of 4 triangles
constexpr uint32_t SegmentUpperDotFirst = 14;  // TRIANGLESTRIP of 2 triangles
constexpr uint32_t SegmentLowerDotFirst = 18;  // TRIANGLESTRIP of 2 triangles

// Placement of a segment in its cell: lower end of the upward bar, then its turn about z.
struct SegmentPlacement {
    float X, Y, Rotation;
};
enum SegmentIndex : int {
    SegmentUpperLeft,
    SegmentTop,
    SegmentUpperRight,
    SegmentLowerRight,
    SegmentBottom,
    SegmentLowerLeft,
    SegmentMiddle,
    SegmentCount
};
extern const SegmentPlacement SegmentTable[SegmentCount];

// The vertices of the digit mesh (normals (0, 0, -1), z = 0, no texture coordinates of use).
void FillSegmentDigitMesh(GaugeVertex (&vertices)[SegmentDigitVertexCount]);

class SEGMENT_DIGITS {
public:
    // Builds the digit mesh through the factory. The strings are drawn on the device each
    // draw is handed: the paint's own, so that every call of a paint goes to the one device
    // the paint draws on.
    explicit SEGMENT_DIGITS(DeviceFactory& factory);
    ~SEGMENT_DIGITS();
    SEGMENT_DIGITS(const SEGMENT_DIGITS&) = delete;
    SEGMENT_DIGITS& operator=(const SEGMENT_DIGITS&) = delete;

    // Draws text with its first cell's lower-left corner at (x, y, z), scaled by scale. Each
    // byte but ':' takes one cell and shows the digit of its low four bits (10 .. 15 blank); a
    // ':' draws the colon dots in front of the next cell and takes none. The caller has set the
    // vertex format and material; this binds texture and mesh.
    void DrawString(DrawDevice& device, float x, float y, float z, float scale, const char* text,
                    GpuTexture* texture);
    // The parts of a string, at the origin and scale of the last DrawString.
    void DrawDigit(DrawDevice& device, unsigned value, int cell);  // nothing for a value above 9
    void DrawSegment(DrawDevice& device, int cell, int segment);
    void DrawColon(DrawDevice& device, int cell);

    // Frees the mesh (also done by the destructor).
    void Release();

    DeviceFactory* Factory;
    Mat4 StringScale;
    Vec3 StringOrigin;
    GpuBuffer* SegmentDigitMesh;
};
