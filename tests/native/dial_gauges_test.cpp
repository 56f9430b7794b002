// The engine and APU dials through the recording device: where the needles point, where
// the faces and sub-dials sit, and which dials the paint draws.
#include "instruments/dial_gauges.h"

#include <cmath>
#include <vector>

#include "tests/native/instrument_fixture.h"

namespace {

class DialTest : public InstrumentTest {
protected:
    using InstrumentTest::Place;
    void Place(int slot, float x, float y, float width, float scale) {
        Place(slot, x, y, width, width, scale);
    }
    // Degrees clockwise from 12 o'clock of the first vertex (the tip) around a centre.
    double TipBearing(const RecordedDraw& needle, float cx, float cy) const {
        return Bearing(needle, cx, cy);
    }
    float TipDistance(const RecordedDraw& needle, float cx, float cy) const {
        return Distance(needle, cx, cy);
    }
};

TEST_F(DialTest, NeedleLaws) {
    struct Case {
        const char* name;
        int slot;
        void (*set)(PanelState&, double);
        double value;
        double bearing;  // clockwise from 12 o'clock
    };
    auto fanLeft = [](PanelState& s, double v) { s.EngineStatus1 = v; };
    auto fuelLeft = [](PanelState& s, double v) { s.EngineStatus3 = v; };
    auto coreLeft = [](PanelState& s, double v) { s.EngineStatus9 = v; };
    auto oilRight = [](PanelState& s, double v) { s.EngineStatus12 = v; };
    auto apuEgt = [](PanelState& s, double v) { s.APUStatus2 = v; };
    auto apuRpm = [](PanelState& s, double v) { s.APUStatus1 = v; };
    auto egtRight = [](PanelState& s, double v) { s.EngineStatus7 = v; };
    const Case cases[] = {
        {"fan at rest", SlotLeftFanSpeed, fanLeft, 0.0, 45.0},
        {"fan full", SlotLeftFanSpeed, fanLeft, 1.0, 0.0},
        {"fan twice over", SlotLeftFanSpeed, fanLeft, 2.0, 315.0},
        {"fuel flow at rest", SlotLeftFuelFlow, fuelLeft, 0.0, 150.0},
        {"fuel flow full", SlotLeftFuelFlow, fuelLeft, 1.0, 90.0},
        {"core speed half", SlotCoreRPMl, coreLeft, 0.5, 135.0},
        {"oil pressure at rest", SlotOilPressR, oilRight, 0.0, 135.0},
        {"APU temperature at rest", SlotAPU_EGT, apuEgt, 0.0, 90.0},
        {"APU speed full", SlotAPU_RPM, apuRpm, 1.0, 330.0},
        {"engine temperature at rest", SlotEGTright, egtRight, 0.0, 360.0 - 228.25 + 360.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int slot = SlotLeftFanSpeed; slot <= SlotOilPressR; ++slot)
            Place(slot, -300.0f + 40 * slot, 100.0f - 20 * slot, 150.0f, 1.0f);
        PanelState& s = panel.State;
        c.set(s, c.value);
        Paint();
        const GaugeSlot& slot = panel.Slots[c.slot];
        // The needles are drawn in slot order; find the one centred on this slot.
        bool found = false;
        for (const RecordedDraw& d : DrawsOf(panel.Meshes.FanNeedle)) {
            if (d.world().m[3][0] != slot.X || d.world().m[3][1] != slot.Y) continue;
            found = true;
            double expected = std::fmod(c.bearing, 360.0);
            double got = TipBearing(d, slot.X, slot.Y);
            if (std::fabs(got - 360.0) < 0.01) got = 0.0;
            if (std::fabs(expected - 360.0) < 0.01) expected = 0.0;
            EXPECT_NEAR(got, expected, 0.01);
            EXPECT_NEAR(TipDistance(d, slot.X, slot.Y), 60.0f, 1e-3);
            EXPECT_EQ(d.world().m[3][2], -4.0f);
        }
        EXPECT_TRUE(found);
        c.set(s, 0.0);
    }
}

TEST_F(DialTest, SubDialTurnsOnceForEachWholeValue) {
    Place(SlotCoreRPMl, 100, 50, 150, 1);
    panel.State.EngineStatus9 = 0.5;
    panel.State.APUStatus3 = 0.25;
    Paint();
    const std::vector<RecordedDraw> pointers = DrawsOf(panel.Meshes.SubDialNeedle);
    ASSERT_EQ(pointers.size(), 2u);  // both core speed dials, each after its own face
    const float px = 100 - 29.249998f, py = 50 + 29.249998f;
    EXPECT_NEAR(TipBearing(pointers[0], px, py), 90.0, 0.01);  // 3 o'clock of the sub-dial
    EXPECT_NEAR(TipDistance(pointers[0], px, py), 12.5f, 1e-3);
    EXPECT_EQ(pointers[0].world().m[3][2], -0.5f);
}

TEST_F(DialTest, ScaledDialAndAnOffCentreFace) {
    Place(SlotEGTleft, 10, 20, 300, 2);
    Paint();
    const RecordedDraw face = DrawsOf(panel.Meshes.DialQuad150).at(0);
    const std::vector<Vec3> corners = graphics.Recorder.worldVertices(face);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const Vec3& v : corners) {
        minX = std::fmin(minX, v.x), maxX = std::fmax(maxX, v.x);
        minY = std::fmin(minY, v.y), maxY = std::fmax(maxY, v.y);
    }
    EXPECT_EQ(minX, -140.0f);  // 300 wide, centred on (10, 20)
    EXPECT_EQ(maxX, 160.0f);
    EXPECT_EQ(minY, -130.0f);
    EXPECT_EQ(maxY, 170.0f);
    EXPECT_EQ(face.texture(), panel.Textures.EngineTempFace);
    const RecordedDraw needle = DrawsOf(panel.Meshes.FanNeedle).at(0);
    EXPECT_NEAR(TipDistance(needle, 10, 20), 120.0f, 1e-3);
    const RecordedDraw pointer = DrawsOf(panel.Meshes.SubDialNeedle).at(0);
    EXPECT_EQ(pointer.world().m[3][0], 10 + 78.0f);  // the pivot, 39 x 2 right of centre
    EXPECT_EQ(pointer.world().m[3][1], 20.0f);

    // A width that does not match the scale (it only says where the mouse grabs the gauge)
    // leaves the face centred on the needle's pivot.
    Place(SlotEGTleft, 10, 20, 200, 1);
    Paint();
    const RecordedDraw centred = DrawsOf(panel.Meshes.DialQuad150).at(0);
    EXPECT_EQ(graphics.Recorder.worldVertex(centred, 2).x, 10 - 75.0f);  // lower-left corner
    EXPECT_EQ(graphics.Recorder.worldVertex(centred, 2).y, 20 - 75.0f);
    EXPECT_EQ(DrawsOf(panel.Meshes.FanNeedle).at(0).world().m[3][0], 10.0f);
}

TEST_F(DialTest, WhichDialsThePaintDraws) {
    struct Case {
        const char* name;
        std::vector<int> configured;
        std::vector<float> needleXs;  // the needles drawn, in order, by their centres
    };
    const Case cases[] = {
        // The second of a pair comes from whatever its slot holds: here its start values.
        {"only the left fuel flow", {SlotLeftFuelFlow}, {0, 400}},
        {"only the right fan", {SlotRightFanSpeed}, {-100}},
        {"nothing", {}, {}},
        {"the second member alone draws nothing", {SlotRightFuelFlow, SlotAPU_RPM}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReadGaugeLayout(nullptr, panel.Slots);
        panel.FoundMask = 0;
        for (int slot : c.configured) Place(slot, -300.0f + 50 * (slot - 1), 0, 150, 1);
        Paint();
        std::vector<float> xs;
        for (const RecordedDraw& d : DrawsOf(panel.Meshes.FanNeedle)) xs.push_back(d.world().m[3][0]);
        EXPECT_EQ(xs, c.needleXs);
        EXPECT_EQ(graphics.FramesPresented, graphics.FramesBegun);
    }
}

TEST_F(DialTest, PaintClearsTheChangeWordAfterTheFrame) {
    panel.State.MarkDirty();
    Paint();
    EXPECT_FALSE(panel.State.IsDirty());
    EXPECT_EQ(graphics.FramesPresented, 1);
}
}  // namespace
