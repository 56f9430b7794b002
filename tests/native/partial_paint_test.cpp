// The panel's paints of what changed: a needle that moves redraws its dial and whatever
// overlaps it, clipped to that place, and nothing else; a paint with nothing changed draws
// nothing; and a whole paint comes where the picture cannot be trusted (the first frame, a
// reset device, a dragged gauge, the setting off).
#include <algorithm>
#include <functional>
#include <set>

#include "instrument_fixture.h"

namespace {

class PartialPaintTest : public InstrumentTest {
protected:
    void SetUp() override {
        InstrumentTest::SetUp();
        panel.WindowRect[2] = 1000;
        panel.WindowRect[3] = 600;
        // Two fan dials side by side, the clock half over the left one's right edge.
        Place(SlotLeftFanSpeed, -300, 0, 150, 150, 1);
        Place(SlotRightFanSpeed, 300, 0, 150, 150, 1);
        Place(SlotDigiClock, -200, 0, 100, 100, 1);
        SetFans(0.3, 0.3);
    }
    void TearDown() override {
        // A reset makes the segment digits anew (the fixture makes none of its own).
        delete panel.SegmentDigits;
        panel.SegmentDigits = nullptr;
        InstrumentTest::TearDown();
    }
    void SetFans(double left, double right) {
        double engine[12] = {left, right, 0.3, 0.3, 0.6, 0.2, 0.6, 0.2, 0.8, 0.8, 0.4, 0.4};
        panel.State.UpdateEngine(engine);
    }
    // A paint as the window thread makes it for a request: whatever changed.
    void PaintChanges() {
        graphics.Recorder.clearCalls();
        RepaintPanel(panel);
    }
    // The slots whose textures the paint drew with (each dial face has its own).
    std::set<GpuTexture*> TexturesDrawn() const {
        std::set<GpuTexture*> seen;
        for (const RecordedDraw& d : Draws()) seen.insert(d.texture());
        return seen;
    }
    // Back-buffer pixels of a slot's rectangle (1000 x 600, y up from the centre).
    PixelRect SlotPixels(int slot) const {
        const GaugeSlot& s = panel.Slots[slot];
        const float w = s.Width * s.Scale / 2, h = s.Height * s.Scale / 2;
        return {static_cast<int32_t>(500 + s.X - w), static_cast<int32_t>(300 - s.Y - h),
                static_cast<int32_t>(500 + s.X + w), static_cast<int32_t>(300 - s.Y + h)};
    }
    static bool Inside(const PixelRect& inner, const PixelRect& outer) {
        return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
               inner.Bottom <= outer.Bottom;
    }
};

TEST_F(PartialPaintTest, ANeedleRedrawsItsDialAndWhatOverlapsItThere) {
    PaintChanges();
    EXPECT_TRUE(graphics.ClearedRects.empty()) << "the first paint is whole";
    const size_t wholeDraws = Draws().size();
    ASSERT_GT(wholeDraws, 0u);

    // Nothing changed: nothing begun, nothing presented.
    const int begun = graphics.FramesBegun;
    PaintChanges();
    EXPECT_EQ(graphics.FramesBegun, begun);
    EXPECT_TRUE(Draws().empty());
    EXPECT_EQ(panel.Paint.Painted.Unchanged, 1u);

    // The left needle moves: one place, inside the left dial (the needle's sweep), cleared
    // and presented; the right dial is not drawn, the clock over the edge is, clipped there.
    SetFans(0.7, 0.3);
    PaintChanges();
    ASSERT_EQ(graphics.ClearedRects.size(), 1u);
    const PixelRect place = graphics.ClearedRects[0];
    EXPECT_EQ(graphics.PresentedRects, graphics.ClearedRects);
    PixelRect dial = SlotPixels(SlotLeftFanSpeed);
    dial = {dial.Left - FrameRecorder::Margin - 1, dial.Top - FrameRecorder::Margin - 1,
            dial.Right + FrameRecorder::Margin + 1, dial.Bottom + FrameRecorder::Margin + 1};
    EXPECT_TRUE(Inside(place, dial)) << place.Left << " " << place.Top << " " << place.Right << " " << place.Bottom;
    const std::set<GpuTexture*> drawn = TexturesDrawn();
    EXPECT_EQ(drawn.count(panel.Textures.FanSpeedFace), 1u);
    EXPECT_LT(Draws().size(), wholeDraws);
    for (const RecordedDraw& d : Draws()) {
        EXPECT_EQ(d.State.renderState(RsScissorTestEnable), 1u);
        const ScissorRect s = d.State.Scissor;
        EXPECT_TRUE(Inside(PixelRect{s.Left, s.Top, s.Right, s.Bottom}, place));
        // Every draw is of the left dial or the clock: none lies right of the centre.
        EXPECT_LT(World(d, 0).x, 0.0f);
    }
    const bool clockDrawn = std::any_of(Draws().begin(), Draws().end(), [&](const RecordedDraw& d) {
        return World(d, 0).x > -260.0f && d.texture() != panel.Textures.FanSpeedFace;
    });
    if (Overlap(place, SlotPixels(SlotDigiClock))) EXPECT_TRUE(clockDrawn) << "the clock overlaps the place";
    // The device's scissor test is off again afterwards, as a whole paint leaves it.
    EXPECT_EQ(graphics.Recorder.state().renderState(RsScissorTestEnable, 7), 0u);
}

TEST_F(PartialPaintTest, WholePaintsWhereThePictureCannotBeTrusted) {
    PaintChanges();
    struct Case {
        const char* name;
        std::function<void()> event;
    };
    const Case cases[] = {
        {"a gauge dragged", [&] {
             panel.SetWinFlags(WinDragging);
             panel.State.DragSlot = SlotRightFanSpeed;
             panel.OnMouseMove(10, 10, true, 1000, 600);
             panel.ClearWinFlags(WinDragging);
         }},
        {"the window resized", [&] { panel.OnSizing(900, 500); }},
        {"the device reset", [&] {
             graphics.LoseOnPresent = true;
             graphics.State = D3DGRAPHICS::DeviceState::NeedsReset;
             SetFans(0.1, 0.1);
             PaintChanges();  // lost at its present
             graphics.LoseOnPresent = false;
         }},
        {"the setting off", [&] { panel.Paint.ChangesOnly = false; }},
    };
    for (const Case& c : cases) {
        c.event();
        PaintChanges();
        EXPECT_TRUE(graphics.ClearedRects.empty()) << c.name << ": a paint in part";
        EXPECT_FALSE(Draws().empty()) << c.name << ": nothing drawn";
        EXPECT_TRUE(graphics.PresentedRects.empty()) << c.name;
    }
    // With the setting off even an unchanged paint is whole.
    const int begun = graphics.FramesBegun;
    PaintChanges();
    EXPECT_EQ(graphics.FramesBegun, begun + 1);
}

}  // namespace
