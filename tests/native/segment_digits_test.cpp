#include "render/segment_digits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tests/native/recording_device.h"

namespace {

// What a digit looks like: lit segments in the order upper left, top, upper right, lower
// right, bottom, lower left, middle.
const char* const Looks[10] = {
    "1111110",  // 0
    "0011000",  // 1
    "0110111",  // 2
    "0111101",  // 3
    "1011001",  // 4
    "1101101",  // 5
    "1101111",  // 6, with its top
    "0111000",  // 7, no upper left
    "1111111",  // 8
    "1111001",  // 9, no bottom
};
const char* const Blank = "0000000";

class SegmentDigitsTest : public ::testing::Test {
protected:
    // Where each drawn bar lies in the string's own units (before origin and scale): its cell and
    // which of the seven places of the cell it fills. A bar that fits no place fails the test.
    std::map<int, std::string> Decode(Vec3 origin = {0, 0, 0}, float scale = 1) const {
        struct Place {
            float x, y;  // middle of the bar within the cell
            bool vertical;
        };
        const float h = SegmentLength / 2;
        const Place places[7] = {{0, 3 * h, true},           {h, 4 * h, false},
                                 {2 * h, 3 * h, true},       {2 * h, h, true},
                                 {h, 0, false},              {0, h, true},
                                 {h, 2 * h, false}};
        std::map<int, std::string> cells;
        for (const RecordedDraw& d : device.draws()) {
            if (d.First != SegmentBarFirst) continue;
            EXPECT_EQ(d.Primitive, PrimitiveTriangleStrip);
            EXPECT_EQ(d.Count, 4u);
            const Vec3 tip = device.worldVertex(d, 0), base = device.worldVertex(d, 5);
            const float x = ((tip.x + base.x) / 2 - origin.x) / scale;
            const float y = ((tip.y + base.y) / 2 - origin.y) / scale;
            const bool vertical = std::fabs(tip.x - base.x) < std::fabs(tip.y - base.y);
            const int cell = static_cast<int>(std::floor((x + 2) / SegmentCellPitch));
            const float inCell = x - cell * SegmentCellPitch;
            std::string& look = cells.emplace(cell, Blank).first->second;
            bool found = false;
            for (int p = 0; p < 7; ++p) {
                if (std::fabs(inCell - places[p].x) < 1e-3f && std::fabs(y - places[p].y) < 1e-3f &&
                    vertical == places[p].vertical) {
                    EXPECT_EQ(look[p], '0') << "segment " << p << " of cell " << cell << " twice";
                    look[p] = '1';
                    found = true;
                }
            }
            EXPECT_TRUE(found) << "a bar at " << x << "," << y << " fits no segment";
        }
        return cells;
    }

    std::vector<RecordedDraw> ColonDraws() const {
        std::vector<RecordedDraw> out;
        for (const RecordedDraw& d : device.draws()) {
            if (d.First != SegmentBarFirst) out.push_back(d);
        }
        return out;
    }

    RecordingDevice device;
    SEGMENT_DIGITS digits{device};
    GpuTexture* const white = FakeTexture(7);
};

TEST_F(SegmentDigitsTest, MeshIsOneUpwardBarAndTwoColonDots) {
    ASSERT_EQ(device.buffers().size(), 1u);
    EXPECT_EQ(digits.SegmentDigitMesh, device.buffers()[0]);
    const std::vector<GaugeVertex>& v = device.vertices(digits.SegmentDigitMesh);
    ASSERT_EQ(v.size(), 22u);
    for (const GaugeVertex& p : v) {
        EXPECT_EQ(p.z, 0.0f);
        EXPECT_EQ(p.nz, -1.0f);
    }
    // The bar from (0, 0) to (0, 110 / 12), pointed at both ends, an eighth as wide each side.
    EXPECT_FLOAT_EQ(v[0].y, 110.0f / 12);
    EXPECT_EQ(v[0].x, 0.0f);
    EXPECT_EQ(v[5].x, 0.0f);
    EXPECT_EQ(v[5].y, 0.0f);
    for (int i = 1; i <= 4; ++i) EXPECT_FLOAT_EQ(std::fabs(v[i].x), 110.0f / 12 / 8) << i;
    // The dots: squares of the bar's width, in quad order.
    struct Dot {
        int first;
        float bottom, top;
    };
    for (const Dot& dot : {Dot{14, 9.854167f, 11}, Dot{18, 4.354167f, 5.5f}}) {
        const float bottom = dot.bottom;
        EXPECT_FLOAT_EQ(v[dot.first].x, -1.1458333f) << dot.first;
        EXPECT_FLOAT_EQ(v[dot.first].y, dot.top) << dot.first;
        EXPECT_FLOAT_EQ(v[dot.first + 1].x, 1.1458333f) << dot.first;
        EXPECT_FLOAT_EQ(v[dot.first + 2].y, bottom) << dot.first;
        EXPECT_FLOAT_EQ(v[dot.first + 3].x, 1.1458333f) << dot.first;
        EXPECT_FLOAT_EQ(v[dot.first + 3].y, bottom) << dot.first;
    }
    // Clockwise on the screen, like every gauge mesh: bar triangles 0 .. 3, dot triangles.
    auto crossZ = [&v](int a, int b, int c) {
        return (v[b].x - v[a].x) * (v[c].y - v[a].y) - (v[b].y - v[a].y) * (v[c].x - v[a].x);
    };
    for (int t = 0; t < 4; ++t) {
        EXPECT_LT(t % 2 ? crossZ(t + 1, t, t + 2) : crossZ(t, t + 1, t + 2), 0) << t;
    }
    for (int first : {14, 18}) {
        EXPECT_LT(crossZ(first, first + 1, first + 2), 0) << first;
        EXPECT_LT(crossZ(first + 2, first + 1, first + 3), 0) << first;
    }
}

TEST(SegmentDigitsLifetime, MeshIsReleasedOnce) {
    RecordingDevice device;
    {
        SEGMENT_DIGITS digits(device);
        digits.Release();
        EXPECT_EQ(digits.SegmentDigitMesh, nullptr);
    }
    EXPECT_EQ(device.liveBufferCount(), 0u);
    EXPECT_EQ(device.countCalls(DeviceCall::ReleaseBuffer), 1u);
    {
        SEGMENT_DIGITS digits(device);
    }
    EXPECT_EQ(device.liveBufferCount(), 0u);
    EXPECT_EQ(device.badReleases(), 0u);
}

TEST_F(SegmentDigitsTest, EmptyTextBindsTextureAndMeshButDrawsNothing) {
    device.clearCalls();  // the mesh's creation
    digits.DrawString(device, 10, 20, -1, 1, "", white);
    ASSERT_EQ(device.calls().size(), 2u);
    EXPECT_EQ(device.calls()[0].Type, DeviceCall::SetTexture);
    EXPECT_EQ(device.calls()[0].Stage, 0u);
    EXPECT_EQ(device.calls()[0].Texture, white);
    EXPECT_EQ(device.calls()[1].Type, DeviceCall::SetStreamSource);
    EXPECT_EQ(device.calls()[1].Buffer, digits.SegmentDigitMesh);
}

TEST_F(SegmentDigitsTest, EachDigitLightsItsSegments) {
    for (unsigned digit = 0; digit < 10; ++digit) {
        device.clearCalls();
        const char text[2] = {static_cast<char>('0' + digit), '\0'};
        digits.DrawString(device, 0, 0, 0, 1, text, white);
        const std::map<int, std::string> cells = Decode();
        ASSERT_EQ(cells.size(), 1u) << digit;
        EXPECT_EQ(cells.begin()->first, 0) << digit;
        EXPECT_EQ(cells.begin()->second, Looks[digit]) << digit;
        for (const RecordedDraw& d : device.draws()) {
            EXPECT_EQ(d.texture(), white);
            EXPECT_EQ(d.buffer(), digits.SegmentDigitMesh);
        }
    }
}

TEST_F(SegmentDigitsTest, EightyEightLightsFourteenSegments) {
    digits.DrawString(device, 0, 0, 0, 1, "88", white);
    EXPECT_EQ(device.draws().size(), 14u);
    const std::map<int, std::string> expected = {{0, Looks[8]}, {1, Looks[8]}};
    EXPECT_EQ(Decode(), expected);
}

TEST_F(SegmentDigitsTest, TextMapsBytesToCellsByTheirLowFourBits) {
    struct Case {
        const char* text;
        std::map<int, std::string> cells;
    };
    const Case cases[] = {
        {"1-2", {{0, Looks[1]}, {2, Looks[2]}}},   // '-' leaves its cell blank
        {" 7", {{0, Looks[0]}, {1, Looks[7]}}},    // a blank shows 0
        {"/;=?J5", {{5, Looks[5]}}},               // low bits 15, 11, 13, 15, 10: blank
        {"A", {{0, Looks[1]}}},                    // 0x41: low bits 1
        {"\xB9", {{0, Looks[9]}}},                 // a byte above 127 all the same
        {":9", {{0, Looks[9]}}},                   // the colon takes no cell
    };
    for (const Case& c : cases) {
        device.clearCalls();
        digits.DrawString(device, 0, 0, 0, 1, c.text, white);
        EXPECT_EQ(Decode(), c.cells) << c.text;
    }
}

TEST_F(SegmentDigitsTest, ClockTextPutsTheColonBetweenTheSecondAndThirdDigits) {
    digits.DrawString(device, 0, 0, 0, 1, "12:34", white);
    const std::map<int, std::string> expected = {
        {0, Looks[1]}, {1, Looks[2]}, {2, Looks[3]}, {3, Looks[4]}};
    EXPECT_EQ(Decode(), expected);
    const std::vector<RecordedDraw> colon = ColonDraws();
    ASSERT_EQ(colon.size(), 2u);
    struct Dot {
        uint32_t first;
        float centreY;
    };
    const Dot dots[] = {{SegmentUpperDotFirst, (9.854167f + 11) / 2},
                        {SegmentLowerDotFirst, (4.354167f + 5.5f) / 2}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(colon[i].Primitive, PrimitiveTriangleStrip);
        EXPECT_EQ(colon[i].First, dots[i].first);
        EXPECT_EQ(colon[i].Count, 2u);
        Vec3 centre{0, 0, 0};
        for (const Vec3& p : device.worldVertices(colon[i])) {
            centre.x += p.x / 4;
            centre.y += p.y / 4;
        }
        EXPECT_NEAR(centre.x, 32.58177f, 1e-4f);
        EXPECT_NEAR(centre.y, dots[i].centreY, 1e-5f);
    }
    // Drawn after the second digit and before the third.
    EXPECT_EQ(colon[1].CallIndex, colon[0].CallIndex + 1);  // one world matrix for both
    std::size_t digitDrawsBefore = 0;
    for (const RecordedDraw& d : device.draws()) {
        digitDrawsBefore += d.CallIndex < colon[0].CallIndex ? 1 : 0;
    }
    EXPECT_EQ(digitDrawsBefore, 2u + 5u);  // "1" and "2"
}

TEST_F(SegmentDigitsTest, ScaleAndOriginPlaceTheCells) {
    const Vec3 origin{-120, 40, -1};
    digits.DrawString(device, origin.x, origin.y, origin.z, 0.8f, "88", white);
    const std::map<int, std::string> expected = {{0, Looks[8]}, {1, Looks[8]}};
    EXPECT_EQ(Decode(origin, 0.8f), expected);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    float secondCellLeft = 1e9f;
    for (const RecordedDraw& d : device.draws()) {
        // Each segment's end points (tip and base of the bar; the bar's width left out).
        for (uint32_t i : {0u, 5u}) {
            const Vec3 p = device.worldVertex(d, i);
            EXPECT_FLOAT_EQ(p.z, -1) << i;
            if (p.x < origin.x + 12) {
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
            } else {
                secondCellLeft = std::min(secondCellLeft, p.x);
            }
        }
    }
    EXPECT_NEAR(minX, origin.x, 1e-4f);
    EXPECT_NEAR(minY, origin.y, 1e-4f);
    EXPECT_NEAR(maxX - minX, 7.3333336f, 1e-4f);
    EXPECT_NEAR(maxY - minY, 14.666667f, 1e-4f);
    EXPECT_NEAR(secondCellLeft - minX, 15.106666f, 1e-4f);
    // The string scale and origin are kept for the single-cell draws.
    EXPECT_FLOAT_EQ(digits.StringScale.m[0][0], 0.8f);
    EXPECT_FLOAT_EQ(digits.StringOrigin.y, 40);
}

TEST_F(SegmentDigitsTest, DigitAboveNineDrawsNothing) {
    digits.DrawString(device, 0, 0, 0, 1, "", white);
    for (unsigned value : {10u, 11u, 15u, 200u}) {
        digits.DrawDigit(device, value, 0);
        EXPECT_EQ(device.draws().size(), 0u) << value;
    }
    digits.DrawDigit(device, 9, 3);
    const std::map<int, std::string> expected = {{3, Looks[9]}};
    EXPECT_EQ(Decode(), expected);
}

TEST_F(SegmentDigitsTest, SingleSegmentAndColonDraws) {
    digits.DrawString(device, 5, 0, 0, 2, "", white);
    digits.DrawSegment(device, 1, SegmentTop);
    ASSERT_EQ(device.draws().size(), 1u);
    // The top bar of cell 1 runs to the right from the cell's top-left corner, scaled about
    // the string's origin.
    const Vec3 base = device.worldVertex(device.draws()[0], 5);
    const Vec3 tip = device.worldVertex(device.draws()[0], 0);
    EXPECT_NEAR(base.x, 5 + 2 * SegmentCellPitch, 1e-4f);
    EXPECT_NEAR(base.y, 2 * SegmentCellHeight, 1e-4f);
    EXPECT_NEAR(tip.x - base.x, 2 * SegmentLength, 1e-4f);
    EXPECT_NEAR(tip.y, base.y, 1e-4f);

    digits.DrawColon(device, 0);  // in front of the first cell: left of the origin
    const std::vector<RecordedDraw> colon = ColonDraws();
    ASSERT_EQ(colon.size(), 2u);
    const Vec3 corner = device.worldVertex(colon[0], 0);  // top-left of the upper dot
    EXPECT_NEAR(corner.x, 5 + 2 * (-5.184896f - 1.1458333f), 1e-4f);
    EXPECT_NEAR(corner.y, 2 * 11.0f, 1e-4f);
}

}  // namespace
