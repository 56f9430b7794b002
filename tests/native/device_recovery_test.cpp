// A graphics device lost while the panel runs (the screen locked, a full-screen program, a new
// display mode): the panel releases what lives in the device's memory, resets the device when
// it can, makes the vertex buffers anew and paints again; every step is logged once a loss.
#include <string>
#include <vector>

#include "instrument_fixture.h"
#include "render/segment_digits.h"
#include "script/module.h"
#include "support/app_rep.h"
#include "tactical/samaf_mfd.h"
#include "temp_folder.h"

namespace {

class DeviceRecoveryTest : public InstrumentTest {
protected:
    void SetUp() override {
        InstrumentTest::SetUp();
        panel.SegmentDigits = new SEGMENT_DIGITS(graphics);
        panel.TacDisplay = new SAMAF_MFD;
        panel.TacDisplay.load()->AttachDevice(&graphics, nullptr, panel.Textures.LampGreen,
                                              panel.Textures.LampRed, panel.Textures.LampYellow);
        Place(SlotAltimeter, 0, 0, 200, 200, 1);
        Place(SlotDigiClock, 300, 0, 150, 150, 1);
        Place(SlotSAMAFmfd, -300, 0, 300, 300, 1);
    }
    void TearDown() override {
        ReleasePanelResourcesForTest();
        InstrumentTest::TearDown();
    }
    void ReleasePanelResourcesForTest() {
        delete panel.SegmentDigits;
        panel.SegmentDigits = nullptr;
        ReleaseGaugeMeshes(graphics, panel.Meshes);
        panel.TacDisplay.load()->ReleaseDevice();
    }
    bool DrewSomething() const { return !Draws().empty(); }
};

TEST_F(DeviceRecoveryTest, ALostDeviceIsResetAndTheBuffersAreMadeAgain) {
    WorkingFolder folder;
    TheLog = new AppRep(LogFileName);
    TheLog->SetOptions(AppRep::kOptionClockTime);
    const size_t buffers = graphics.Recorder.liveBufferCount();
    ASSERT_GT(buffers, 30u);

    // The present finds the device lost: the frame is gone.
    graphics.LoseOnPresent = true;
    graphics.State = D3DGRAPHICS::DeviceState::Lost;
    Paint();
    EXPECT_TRUE(panel.DeviceLost);
    graphics.LoseOnPresent = false;

    // While the device cannot be reset nothing is drawn, and nothing is released yet.
    Paint();
    Paint();
    EXPECT_FALSE(DrewSomething());
    EXPECT_EQ(graphics.Resets, 0);
    EXPECT_EQ(graphics.Recorder.liveBufferCount(), buffers);

    // A reset that fails: buffers released before it, tried again at the next paint.
    graphics.State = D3DGRAPHICS::DeviceState::NeedsReset;
    graphics.ResetSucceeds = false;
    Paint();
    Paint();
    EXPECT_EQ(graphics.Resets, 2);
    EXPECT_EQ(graphics.ResetBuffersAlive, 0u) << "every vertex buffer released before the reset";
    EXPECT_FALSE(DrewSomething());

    // Then it works: the buffers come back and the panel paints as before.
    graphics.ResetSucceeds = true;
    Paint();
    EXPECT_EQ(graphics.Resets, 3);
    EXPECT_FALSE(panel.DeviceLost);
    EXPECT_EQ(graphics.Recorder.liveBufferCount(), buffers);
    EXPECT_EQ(graphics.Recorder.badReleases(), 0u);
    EXPECT_TRUE(DrewSomething());
    EXPECT_FALSE(DrawsOf(panel.Meshes.DialQuad200).empty());
    EXPECT_FALSE(DrawsOf(panel.TacDisplay.load()->SymbolBuffer).empty());
    for (const RecordedDraw& d : Draws()) EXPECT_TRUE(graphics.Recorder.isLive(d.buffer()));

    const std::vector<std::string> expected = {
        "1 Direct3D device lost, waiting to reset it",
        "1 Direct3D device lost: vertex buffers released",
        "1 Direct3D device reset failed, trying again",
        "1 Direct3D device reset",
        "1 Vertex buffers made again, painting again",
    };
    // A second loss is told again.
    graphics.LoseOnPresent = true;
    Paint();
    graphics.LoseOnPresent = false;
    graphics.State = D3DGRAPHICS::DeviceState::NeedsReset;
    Paint();
    EXPECT_TRUE(DrewSomething());
    delete TheLog;
    TheLog = nullptr;
    std::vector<std::string> twice = expected;
    for (const char* line : {"1 Direct3D device lost, waiting to reset it",
                             "1 Direct3D device lost: vertex buffers released",
                             "1 Direct3D device reset", "1 Vertex buffers made again, painting again"})
        twice.push_back(line);
    EXPECT_EQ(folder.LogMessages(), twice);
}

}  // namespace
