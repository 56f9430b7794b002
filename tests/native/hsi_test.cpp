// The horizontal situation indicator through the recording device: its layers with their
// meshes, textures, depths and blending, where the turning parts point, the deviation bar on
// its dots, the flags, the range and course counters, the drums against the face at every
// scale, and its place in the paint.
#include "instruments/hsi.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "instruments/counter_drums.h"
#include "tests/native/instrument_fixture.h"

namespace {

constexpr float Pitch = 10.714286f;  // one drum's width

class HsiTest : public InstrumentTest {
protected:
    static constexpr float X = 120, Y = -40;

    void PlaceHsi(float scale, float width = 300, float height = 300) {
        Place(SlotHSI, X, Y, width, height, scale);
    }
    void SetFlags(int32_t bits) { panel.State.HSIdirections8 = bits; }

    // A point of a mesh through a draw's world matrix.
    static Vec3 At(const RecordedDraw& d, Vec3 p) { return TransformPoint(p, d.world()); }
    // Degrees clockwise from 12 o'clock of a mesh point about the HSI's centre, in [0, 360).
    static double BearingOf(const RecordedDraw& d, Vec3 p) {
        const Vec3 w = At(d, p);
        double degrees = std::atan2(w.x - X, w.y - Y) * 180.0 / M_PI;
        if (degrees < 0) degrees += 360.0;
        return degrees >= 359.995 ? 0.0 : degrees;
    }
    static double RadiusOf(const RecordedDraw& d, Vec3 p) {
        const Vec3 w = At(d, p);
        return std::hypot(w.x - X, w.y - Y);
    }

    // The draws of a buffer's range starting at `first`.
    std::vector<RecordedDraw> DrawsOf(GpuBuffer* buffer, uint32_t first) const {
        std::vector<RecordedDraw> found;
        for (const RecordedDraw& d : InstrumentTest::DrawsOf(buffer))
            if (d.First == first) found.push_back(d);
        return found;
    }
    using InstrumentTest::DrawsOf;

    // Digits of a counter window, hundreds to units (left to right), found by the drums'
    // places; an empty list when the window does not have exactly its three drums.
    std::vector<double> WindowDigits(float windowX, float scale) const {
        std::vector<double> digits(3, -1.0);
        int found = 0;
        for (const RecordedDraw& d : DrawsOf(panel.Meshes.DigitDrum))
            for (int i = 0; i < 3; ++i)
                if (std::fabs(d.world().m[3][0] - ((i * Pitch + windowX) * scale + X)) < 1e-3f) {
                    digits[i] = DigitOfAngle(DrumAngle(d));
                    ++found;
                }
        return found == 3 ? digits : std::vector<double>{};
    }
};

TEST_F(HsiTest, LayersInOrder) {
    // Off-centre, at Scale 2, with a slot size that does not match: the HSI is centred on
    // (X, Y) whatever the Width and Height. Start flags: everything shown.
    const float s = 2;
    PlaceHsi(s, 50, 70);
    SetFlags(-1);
    Paint();
    struct Layer {
        const char* name;
        GpuBuffer* GaugeMeshes::*mesh;
        GpuTexture* TextureSet::*texture;
        PrimitiveType type;
        uint32_t first, count;
        float dx, dy;  // the layer's origin from the centre, before scaling
        float depth;   // behind the gauge depth
        bool blended;
    };
    const PrimitiveType Strip = PrimitiveTriangleStrip, List = PrimitiveTriangleList;
    const float drum = 4 + 29 * s, range = HsiRangeWindowX, course = HsiCourseWindowX;
    const Layer layers[] = {
        {"face", &GaugeMeshes::HsiFaceQuad, &TextureSet::HsiFace, Strip, 0, 2, 0, 0, 4, false},
        {"power flag", &GaugeMeshes::FlagPointerSet, &TextureSet::WarningFlags, Strip, 0, 2, 0,
         0, 4, false},
        {"heading marker", &GaugeMeshes::HsiFlagQuad, &TextureSet::WarningFlags, Strip, 0, 2, 0,
         0, 4, false},
        {"card", &GaugeMeshes::CompassCardQuad, &TextureSet::CompassCard, Strip, 0, 2, 0, 0, 4,
         true},
        {"course flag", &GaugeMeshes::HsiOffFlag, &TextureSet::WarningFlags, Strip, 0, 2, 0, 0,
         4, false},
        {"arrow head", &GaugeMeshes::CourseArrow, &TextureSet::PlainWhite, Strip, 0, 5, 0, 0, 4,
         false},
        {"arrow tail", &GaugeMeshes::CourseArrow, &TextureSet::PlainWhite, Strip, 7, 2, 0, 0, 4,
         false},
        {"TO", &GaugeMeshes::ToFromArrows, &TextureSet::PlainWhite, List, 0, 1, 0, 0, 4, false},
        {"FROM", &GaugeMeshes::ToFromArrows, &TextureSet::PlainWhite, List, 3, 1, 0, 0, 4,
         false},
        {"deviation bar", &GaugeMeshes::DeviationBar, &TextureSet::PlainWhite, Strip, 0, 2, 0, 0,
         4, false},
        {"dot", &GaugeMeshes::DotDisc, &TextureSet::PlainWhite, PrimitiveTriangleFan, 0, 16,
         28.875f, 0, 4, false},
        {"dot", &GaugeMeshes::DotDisc, &TextureSet::PlainWhite, PrimitiveTriangleFan, 0, 16,
         57.75f, 0, 4, false},
        {"dot", &GaugeMeshes::DotDisc, &TextureSet::PlainWhite, PrimitiveTriangleFan, 0, 16,
         -28.875f, 0, 4, false},
        {"dot", &GaugeMeshes::DotDisc, &TextureSet::PlainWhite, PrimitiveTriangleFan, 0, 16,
         -57.75f, 0, 4, false},
        {"range hundreds", &GaugeMeshes::DigitDrum, &TextureSet::DrumDigits, Strip, 0, 128,
         range, 90, drum, false},
        {"range tens", &GaugeMeshes::DigitDrum, &TextureSet::DrumDigits, Strip, 0, 128,
         range + Pitch, 90, drum, false},
        {"range units", &GaugeMeshes::DigitDrum, &TextureSet::DrumDigits, Strip, 0, 128,
         range + 2 * Pitch, 90, drum, false},
        {"range flag", &GaugeMeshes::HsiRangeFlag, &TextureSet::WarningFlags, Strip, 0, 2, 0, 0,
         -1.1f, false},
        {"course units", &GaugeMeshes::DigitDrum, &TextureSet::DrumDigits, Strip, 0, 128,
         course + 2 * Pitch, 90, drum, false},
        {"course tens", &GaugeMeshes::DigitDrum, &TextureSet::DrumDigits, Strip, 0, 128,
         course + Pitch, 90, drum, false},
        {"course hundreds", &GaugeMeshes::DigitDrum, &TextureSet::DrumDigits, Strip, 0, 128,
         course, 90, drum, false},
        {"pointer 1 head", &GaugeMeshes::BearingPointer1, &TextureSet::WarningFlags, Strip, 0, 3,
         0, 0, 3.6f, false},
        {"pointer 1 tail", &GaugeMeshes::BearingPointer1, &TextureSet::WarningFlags, Strip, 5, 2,
         0, 0, 3.6f, false},
        {"pointer 2 head", &GaugeMeshes::BearingPointer2, &TextureSet::WarningFlags, Strip, 0, 3,
         0, 0, 3.75f, false},
        {"pointer 2 tail", &GaugeMeshes::BearingPointer2, &TextureSet::WarningFlags, Strip, 5, 2,
         0, 0, 3.75f, false},
    };
    const std::vector<RecordedDraw>& draws = Draws();
    ASSERT_EQ(draws.size(), std::size(layers));
    for (size_t i = 0; i < draws.size(); ++i) {
        const Layer& l = layers[i];
        const RecordedDraw& d = draws[i];
        SCOPED_TRACE(testing::Message() << i << " " << l.name);
        EXPECT_EQ(d.buffer(), panel.Meshes.*l.mesh);
        EXPECT_EQ(d.texture(), panel.Textures.*l.texture);
        EXPECT_EQ(d.Primitive, l.type);
        EXPECT_EQ(d.First, l.first);
        EXPECT_EQ(d.Count, l.count);
        EXPECT_NEAR(d.world().m[3][0], X + l.dx * s, 1e-3);
        EXPECT_NEAR(d.world().m[3][1], Y + l.dy * s, 1e-3);
        EXPECT_NEAR(d.world().m[3][2], l.depth, 1e-4);
        // Scaled by the slot's Scale, whatever the turn.
        EXPECT_NEAR(std::hypot(d.world().m[0][0], d.world().m[0][1], d.world().m[0][2]), s,
                    1e-5);
        EXPECT_EQ(d.State.renderState(RsAlphaBlendEnable), l.blended ? 1u : 0u);
        if (l.blended) {
            EXPECT_EQ(d.State.renderState(RsSrcBlend), uint32_t{BlendSrcAlpha});
            EXPECT_EQ(d.State.renderState(RsDestBlend), uint32_t{BlendInvSrcAlpha});
        }
        EXPECT_EQ(d.State.Format, GaugeVertexFormat);
    }
    EXPECT_EQ(graphics.Recorder.state().renderState(RsAlphaBlendEnable), 0u);
    // The face is 300 x Scale square on the centre.
    EXPECT_NEAR(World(draws[0], 0).x, X - 300, 1e-3);
    EXPECT_NEAR(World(draws[0], 3).y, Y - 300, 1e-3);
    // Each of the three drawers sets the vertex format and material for itself.
    EXPECT_EQ(graphics.Recorder.countCalls(DeviceCall::SetFVF), 3u);
    EXPECT_EQ(graphics.Recorder.countCalls(DeviceCall::SetMaterial), 3u);
}

TEST_F(HsiTest, TurningPartsPointClockwiseByTheirFraction) {
    struct Case {
        const char* name;
        RDouble PanelState::*field;
        double value;
        GpuBuffer* GaugeMeshes::*mesh;
        uint32_t first;
        Vec3 point;      // of the mesh
        double bearing;  // clockwise from 12 o'clock
    };
    const Vec3 cardTop = {0, 105, 0}, marker = {0, -110.775f, 0}, arrowTip = {0, 94.5f, 0};
    const Case cases[] = {
        {"card at rest", &PanelState::HSIdirections1, 0, &GaugeMeshes::CompassCardQuad, 0,
         cardTop, 0},
        {"card a quarter: its top at 3 o'clock", &PanelState::HSIdirections1, 0.25,
         &GaugeMeshes::CompassCardQuad, 0, cardTop, 90},
        {"card more than a turn", &PanelState::HSIdirections1, 1.625,
         &GaugeMeshes::CompassCardQuad, 0, cardTop, 225},
        {"card backwards", &PanelState::HSIdirections1, -0.25, &GaugeMeshes::CompassCardQuad, 0,
         cardTop, 270},
        {"heading marker 0 at 12 o'clock", &PanelState::HSIdirections5, 0,
         &GaugeMeshes::HsiFlagQuad, 0, marker, 0},
        {"heading marker 0.5 at 6 o'clock", &PanelState::HSIdirections5, 0.5,
         &GaugeMeshes::HsiFlagQuad, 0, marker, 180},
        {"heading marker 0.25 at 3 o'clock", &PanelState::HSIdirections5, 0.25,
         &GaugeMeshes::HsiFlagQuad, 0, marker, 90},
        {"course arrow", &PanelState::HSIdirections4, 0.25, &GaugeMeshes::CourseArrow, 0,
         arrowTip, 90},
        {"course arrow's tail", &PanelState::HSIdirections4, 0.25, &GaugeMeshes::CourseArrow, 7,
         {0, -94.5f, 0}, 270},
        {"TO with the course", &PanelState::HSIdirections4, 0.125, &GaugeMeshes::ToFromArrows, 0,
         {0, 47.0662f, 0}, 45},
        {"FROM with the course", &PanelState::HSIdirections4, 0.125, &GaugeMeshes::ToFromArrows,
         3, {0, -47.0662f, 0}, 225},
        {"course flag with the course", &PanelState::HSIdirections4, 0.5,
         &GaugeMeshes::HsiOffFlag, 0, {0, 30, 0}, 180},
        {"bearing pointer 1", &PanelState::HSIdirections2, 0.25, &GaugeMeshes::BearingPointer1,
         0, {0, 126, 0}, 90},
        {"bearing pointer 1's tail", &PanelState::HSIdirections2, 0.25,
         &GaugeMeshes::BearingPointer1, 5, {0, -115.5f, 0}, 270},
        {"bearing pointer 2", &PanelState::HSIdirections3, 0.5, &GaugeMeshes::BearingPointer2, 0,
         {0, 120.225f, 0}, 180},
    };
    const float s = 1.5f;
    PlaceHsi(s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel.State.*c.field = c.value;
        Paint();
        const std::vector<RecordedDraw> found = DrawsOf(panel.Meshes.*c.mesh, c.first);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_NEAR(BearingOf(found[0], c.point), c.bearing, 1e-3);
        EXPECT_NEAR(RadiusOf(found[0], c.point), std::hypot(c.point.x, c.point.y) * s, 1e-3);
        panel.State.*c.field = 0.0;
    }

    // Each part turns with its own value only: a turned card leaves the arrow, the marker
    // and the pointers where they were.
    panel.State.HSIdirections1 = 0.25;
    Paint();
    EXPECT_NEAR(BearingOf(DrawsOf(panel.Meshes.CourseArrow, 0).at(0), arrowTip), 0, 1e-3);
    EXPECT_NEAR(BearingOf(DrawsOf(panel.Meshes.HsiFlagQuad, 0).at(0), marker), 0, 1e-3);
    EXPECT_NEAR(BearingOf(DrawsOf(panel.Meshes.BearingPointer1, 0).at(0), {0, 126, 0}), 0,
                1e-3);
}

TEST_F(HsiTest, DeviationBarSitsOnItsDot) {
    struct Case {
        double deviation, course;
        int dot;  // the dot it sits on, in drawing order (28.875, 57.75, -28.875, -57.75); -1
                  // none
    };
    const Case cases[] = {
        {1, 0, 1},       // outer right dot
        {-0.5, 0, 2},    // inner left dot
        {1, 0.25, 1},    // the cross axis turns with the course
        {-0.5, 0.25, 2},
        {0.5, 0.6, 0},
        {0, 0.3, -1},    // on the arrow
    };
    const float s = 2;
    PlaceHsi(s);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.deviation << " at course " << c.course);
        panel.State.HSIdirections6 = c.deviation;
        panel.State.HSIdirections4 = c.course;
        Paint();
        const RecordedDraw bar = DrawsOf(panel.Meshes.DeviationBar).at(0);
        const RecordedDraw arrow = DrawsOf(panel.Meshes.CourseArrow, 0).at(0);
        const std::vector<RecordedDraw> dots = DrawsOf(panel.Meshes.DotDisc);
        ASSERT_EQ(dots.size(), 4u);
        // The cross axis: +x of the arrow's mesh, turned clockwise with the course.
        const double turn = -2 * M_PI * c.course;
        auto onAxis = [&](double offset) {
            return Vec3{static_cast<float>(X + offset * s * std::cos(turn)),
                        static_cast<float>(Y + offset * s * std::sin(turn)), 0};
        };
        // The four dots: 28.875 and 57.75 x Scale either side of the arrow.
        const double offsets[] = {28.875, 57.75, -28.875, -57.75};
        for (int i = 0; i < 4; ++i) {
            const Vec3 p = At(dots[i], {0, 0, 0}), expected = onAxis(offsets[i]);
            EXPECT_NEAR(p.x, expected.x, 1e-3) << "dot " << i;
            EXPECT_NEAR(p.y, expected.y, 1e-3) << "dot " << i;
        }
        // The bar's middle: deviation x 57.75 x Scale along the cross axis.
        const Vec3 middle = At(bar, {0, 0, 0}), expected = onAxis(c.deviation * 57.75);
        EXPECT_NEAR(middle.x, expected.x, 1e-3);
        EXPECT_NEAR(middle.y, expected.y, 1e-3);
        if (c.dot >= 0) {
            const Vec3 dot = At(dots[c.dot], {0, 0, 0});
            EXPECT_NEAR(middle.x, dot.x, 1e-3);
            EXPECT_NEAR(middle.y, dot.y, 1e-3);
        }
        // Along the arrow, filling the gap of its shaft.
        const Vec3 barTop = At(bar, {0, 51.975f, 0}), arrowEnd = At(arrow, {0, 51.975f, 0});
        const Vec3 arrowMiddle = At(arrow, {0, 0, 0});
        EXPECT_NEAR(barTop.x - middle.x, arrowEnd.x - arrowMiddle.x, 1e-3);
        EXPECT_NEAR(barTop.y - middle.y, arrowEnd.y - arrowMiddle.y, 1e-3);
    }
}

TEST_F(HsiTest, FlagsFollowTheirBits) {
    struct Case {
        int32_t bits;
        bool to, from, range, course, power;
    };
    const Case cases[] = {
        {-1, true, true, true, true, true},  // start value: everything shows
        {0, false, false, false, false, false},
        {1, true, false, false, false, false},
        {2, false, true, false, false, false},
        {4, false, false, true, false, false},
        {8, false, false, false, true, false},
        {16, false, false, false, false, true},
        {32 | 64 | 128 | 0x10000, false, false, false, false, false},  // other bits mean nothing
        {16 | 2, false, true, false, false, true},
    };
    PlaceHsi(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        SetFlags(c.bits);
        Paint();
        const struct {
            const char* name;
            std::vector<RecordedDraw> draws;
            bool shown;
        } flags[] = {
            {"TO", DrawsOf(panel.Meshes.ToFromArrows, 0), c.to},
            {"FROM", DrawsOf(panel.Meshes.ToFromArrows, 3), c.from},
            {"range", DrawsOf(panel.Meshes.HsiRangeFlag), c.range},
            {"course", DrawsOf(panel.Meshes.HsiOffFlag), c.course},
            {"power", DrawsOf(panel.Meshes.FlagPointerSet), c.power},
        };
        for (const auto& f : flags) EXPECT_EQ(f.draws.size(), f.shown ? 1u : 0u) << f.name;
        // Whatever shows, the heading marker and the pointers keep the flag sheet and the
        // arrow its white.
        EXPECT_EQ(DrawsOf(panel.Meshes.HsiFlagQuad).at(0).texture(), panel.Textures.WarningFlags);
        EXPECT_EQ(DrawsOf(panel.Meshes.CourseArrow).at(0).texture(), panel.Textures.PlainWhite);
        for (const RecordedDraw& d : DrawsOf(panel.Meshes.BearingPointer2))
            EXPECT_EQ(d.texture(), panel.Textures.WarningFlags);
        const int shown = c.to + c.from + c.range + c.course + c.power;
        EXPECT_EQ(Draws().size(), 20u + shown);
    }
}

TEST_F(HsiTest, RangeCounter) {
    struct Case {
        double range;
        std::vector<double> digits;  // hundreds, tens, units
    };
    const Case cases[] = {
        {12.5, {0, 1, 2.5}},     // the units drum halfway to 3
        {0, {0, 0, 0}},
        {199.5, {1.5, 9.5, 9.5}},  // rolling over together
        {1234, {2, 3, 4}},       // from 1000 on the last three digits
    };
    for (float s : {1.0f, 2.0f}) {
        PlaceHsi(s);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.range << " at Scale " << s);
            panel.State.HSIdirections7 = c.range;
            Paint();
            const std::vector<double> digits = WindowDigits(HsiRangeWindowX, s);
            ASSERT_EQ(digits.size(), 3u);
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(digits[i], c.digits[i], 2e-3) << "drum " << i;
            for (const RecordedDraw& d : DrawsOf(panel.Meshes.DigitDrum))
                EXPECT_NEAR(d.world().m[3][1], Y + 90 * s, 1e-3);
        }
    }
}

TEST_F(HsiTest, CourseWindowReadsTheArrowOnTheCard) {
    struct Case {
        double card, course;
        std::vector<double> digits;  // hundreds, tens, units
    };
    const Case cases[] = {
        {0.25, 0, {2, 7, 0}},
        {0.25, 0.25, {0, 0, 0}},  // a full 360 shows as 0
        {0, 0.25, {0, 9, 0}},
        {1.75, 0.5, {2, 7, 0}},   // whole turns fall away
        {0.5, 0.5 + 12.5 / 360, {0, 1, 2.5}},  // the units drum rolls with the card
        {0, -0.0001, {3, 5.964, 9.964}},       // 359.964: still counting
        {0, -0.00001, {0, 0, 0}},              // 359.9964: shown as 0, not stuck at 9 to 0
    };
    PlaceHsi(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "card " << c.card << " course " << c.course);
        panel.State.HSIdirections1 = c.card;
        panel.State.HSIdirections4 = c.course;
        Paint();
        const std::vector<double> digits = WindowDigits(HsiCourseWindowX, 1);
        ASSERT_EQ(digits.size(), 3u);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(digits[i], c.digits[i], 2e-3) << "drum " << i;
    }
}

TEST_F(HsiTest, DrumFrontsStandJustBeforeTheFaceAtEveryScale) {
    for (float s : {0.5f, 1.0f, 4.0f / 3.0f, 2.0f, 3.0f}) {
        SCOPED_TRACE(s);
        PlaceHsi(s);
        SetFlags(-1);
        panel.State.HSIdirections7 = 37.5;
        Paint();
        const float face = DrawsOf(panel.Meshes.HsiFaceQuad).at(0).world().m[3][2];
        EXPECT_FLOAT_EQ(face, 4.0f);  // the face does not move back with the scale
        const std::vector<RecordedDraw> drums = DrawsOf(panel.Meshes.DigitDrum);
        ASSERT_EQ(drums.size(), 6u);
        for (const RecordedDraw& d : drums) {
            // Axis 29 x Scale behind the face, radius 30 x Scale: front 1 x Scale before it.
            EXPECT_NEAR(d.world().m[3][2] - 30 * s, face - s, 1e-4);
            EXPECT_LT(DrumFront(d), face - 0.9f * s);
        }
        // The range flag still covers the range drums.
        const float flag = DrawsOf(panel.Meshes.HsiRangeFlag).at(0).world().m[3][2];
        for (int i = 0; i < 3; ++i) EXPECT_LT(flag, DrumFront(drums[i]));
    }
    // At Scale 1 the drums' axes lie exactly 33 behind the gauge depth.
    PlaceHsi(1);
    Paint();
    for (const RecordedDraw& d : DrawsOf(panel.Meshes.DigitDrum))
        EXPECT_EQ(d.world().m[3][2], 33.0f);
}

TEST_F(HsiTest, PaintOrderAfterTheEngineDialsBeforeTheAirspeed) {
    Place(SlotOilPressL, -300, 0, 150, 150, 1);
    Place(SlotSpeedometer, 300, 0, 200, 200, 1);
    Paint();
    EXPECT_TRUE(DrawsOf(panel.Meshes.HsiFaceQuad).empty());  // not configured: not drawn

    PlaceHsi(1);
    Paint();
    const std::vector<RecordedDraw>& draws = Draws();
    size_t first = draws.size(), last = 0, lastOil = 0, firstAirspeed = draws.size();
    const std::vector<GpuBuffer*> hsiMeshes = {
        panel.Meshes.HsiFaceQuad,   panel.Meshes.FlagPointerSet, panel.Meshes.HsiFlagQuad,
        panel.Meshes.CompassCardQuad, panel.Meshes.HsiOffFlag,   panel.Meshes.CourseArrow,
        panel.Meshes.ToFromArrows,  panel.Meshes.DeviationBar,   panel.Meshes.DotDisc,
        panel.Meshes.DigitDrum,     panel.Meshes.HsiRangeFlag,   panel.Meshes.BearingPointer1,
        panel.Meshes.BearingPointer2};
    for (size_t i = 0; i < draws.size(); ++i) {
        const RecordedDraw& d = draws[i];
        if (std::find(hsiMeshes.begin(), hsiMeshes.end(), d.buffer()) != hsiMeshes.end()) {
            first = std::min(first, i);
            last = std::max(last, i);
        }
        if (d.texture() == panel.Textures.OilPressFace) lastOil = i;
        if (d.texture() == panel.Textures.AirspeedFace) firstAirspeed = std::min(firstAirspeed, i);
    }
    ASSERT_LT(first, draws.size());
    EXPECT_EQ(draws[first].buffer(), panel.Meshes.HsiFaceQuad);
    EXPECT_EQ(draws[last].buffer(), panel.Meshes.BearingPointer2);
    EXPECT_LT(lastOil, first);
    EXPECT_EQ(draws[first - 1].buffer(), panel.Meshes.FanNeedle);  // the last oil needle
    EXPECT_EQ(last + 1, firstAirspeed);
    EXPECT_EQ(last - first + 1, 25u);  // in one piece
}

}  // namespace
