// The paint's one device: every gauge draws through the context on the device the paint is
// handed, so that another device (one that records what changed, say) can stand in for the
// panel's own. A draw that reached the panel's graphics by another way (the segment digits'
// own device, the tactical display's) would be missing from the stand-in and show on the
// screen unasked.
#include <cstring>

#include "instrument_fixture.h"
#include "render/segment_digits.h"
#include "tactical/samaf_mfd.h"

namespace {

// The same draw of the same mesh range, with the same texture and world. (A paint sends each
// gauge the states it takes from the gauges before it first, so the two devices see more
// calls than the direct drawing makes; what each draw sees must agree.)
bool SameDraw(const RecordedDraw& a, const RecordedDraw& b) {
    return a.Primitive == b.Primitive && a.First == b.First && a.Count == b.Count &&
           a.texture() == b.texture() && a.buffer() == b.buffer() &&
           std::memcmp(&a.world(), &b.world(), sizeof(Mat4)) == 0;
}

// Every one of the forty gauges at its start place, the clock with its digits and the
// tactical display with a fast mover, so that each kind of drawing takes part.
class PaintDeviceTest : public InstrumentTest {
protected:
    void SetUp() override {
        InstrumentTest::SetUp();
        panel.SegmentDigits = new SEGMENT_DIGITS(graphics);
        BuildClockLabels(panel.ClockLabelPositions);
        panel.FoundMask = (uint64_t{1} << GaugeSlotCount) - 1;
        mfd = new SAMAF_MFD;
        mfd->AttachDevice(&graphics, nullptr, panel.Textures.LampGreen, panel.Textures.LampRed,
                          panel.Textures.LampYellow);
        panel.TacDisplay = mfd;
        for (int t = 0; t < 2; ++t) {
            mfd->OwnShipReport(1, 100.0 + t, 43.45 + 0.002 * t, 39.95, 0, 0, 0, 0);
            mfd->SetEntityCount(2);
            mfd->EntityReport(1, 7, 100.0 + t, 43.46, 39.95 + 0.004 * t, 0, 0, 0, 0, "9M311");
        }
        panel.State.ClockSeconds = 45296.0;  // 12:34:56
        // Paints until the tactical display's turn-rate history has filled: from then on
        // each paint of these values makes the same calls.
        for (int i = 0; i < 12; ++i) RepaintPanel(panel);
    }
    void TearDown() override {
        mfd->ReleaseDevice();
        panel.TacDisplay = nullptr;
        delete mfd;
        delete panel.SegmentDigits;
        panel.SegmentDigits = nullptr;
        InstrumentTest::TearDown();
    }
    SAMAF_MFD* mfd = nullptr;
};

TEST_F(PaintDeviceTest, EveryCallOfThePaintGoesToTheDeviceHandedIn) {
    Paint();
    const std::vector<RecordedDraw> own = graphics.Recorder.draws();
    ASSERT_FALSE(own.empty());
    const auto drawsWith = [&](GpuBuffer* mesh) {
        for (const RecordedDraw& d : graphics.Recorder.draws())
            if (d.buffer() == mesh) return true;
        return false;
    };
    EXPECT_TRUE(drawsWith(panel.SegmentDigits->SegmentDigitMesh)) << "the clock's digits";
    EXPECT_TRUE(drawsWith(mfd->SymbolBuffer)) << "the tactical display's picture";

    RecordingDevice standIn;
    graphics.Recorder.clearCalls();
    DrawConfiguredGauges(panel, standIn);
    EXPECT_TRUE(graphics.Recorder.calls().empty())
        << graphics.Recorder.calls().size() << " calls reached the panel's own device";
    const std::vector<RecordedDraw>& handedIn = standIn.draws();
    ASSERT_EQ(handedIn.size(), own.size());
    for (size_t i = 0; i < own.size(); ++i)
        ASSERT_TRUE(SameDraw(handedIn[i], own[i])) << "draw " << i << " differs";
}

}  // namespace
