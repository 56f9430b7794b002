#include "panel/gauge_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "panel/aux_win.h"
#include "script/module.h"
#include "support/settings_file.h"
#include "tests/native/temp_folder.h"

namespace {

class GaugeLayoutTest : public ::testing::Test {
protected:
    void Load(const std::string& text) {
        folder.Write("Brasselin.ini", text);
        settings = new SETTINGS_FILE(".\\Config\\Export\\Brasselin.ini");
        TheSettings = settings;
        panel.ReadGaugeLayout();
    }
    void TearDown() override {
        TheSettings = nullptr;
        delete settings;
    }
    WorkingFolder folder;
    SETTINGS_FILE* settings = nullptr;
    ZT4_AUX_WIN panel{0, 0, 800, 600};
};

TEST_F(GaugeLayoutTest, OnlyCompleteLinesConfigureAGauge) {
    Load("[HSI]\r\nPosDim=1 2 3 4\r\n[FuelGauge]\r\nPosDim=-10 20.5 200 210 0.75 ; left\r\n"
         "[SAMAFmfd]\r\nPosDim=1 2 3 4 5\r\n");
    EXPECT_EQ(panel.FoundMask, (uint64_t{1} << SlotFuelGauge) | (uint64_t{1} << SlotSAMAFmfd));
    const GaugeSlot& hsi = panel.Slots[SlotHSI];
    EXPECT_EQ(hsi.X, 0.0f);  // four numbers: the defaults, over the partly read ones
    EXPECT_EQ(hsi.Width, 300.0f);
    EXPECT_STREQ(hsi.Name, "HSI");
    const GaugeSlot& fuel = panel.Slots[SlotFuelGauge];
    EXPECT_EQ(fuel.X, -10.0f);
    EXPECT_EQ(fuel.Y, 20.5f);
    EXPECT_EQ(fuel.Scale, 0.75f);
    EXPECT_STREQ(panel.Slots[SlotAcceleratiomMeter].Name, "AcceleratiomMeter");
    EXPECT_EQ(panel.Slots[SlotLeftFuelFlow].Width, 240.0f);
}

TEST_F(GaugeLayoutTest, HitTestAtTheEdgesAndOverlaps) {
    Load("[HSI]\r\nPosDim=100 50 200 100 0.5\r\n[Horizon]\r\nPosDim=-200 -200 100 100 1\r\n"
         "[Altimeter]\r\nPosDim=-200 -200 100 100 1\r\n");
    struct Case {
        int x, y;
        float cx, cy;
        int slot;
    };
    const Case cases[] = {
        {460, 250, 60, 50, SlotHSI},
        // 50 is not inside (100 - 50, ...): the HSI is missed, and the default rectangle
        // of the first unconfigured gauge at the centre is hit instead.
        {450, 250, 50, 50, SlotAPU_EGT},
        {200, 500, -200, -200, SlotAltimeter},  // overlapping: the lower slot number
        // Only the default rectangle of an unconfigured gauge: it is picked all the same.
        {795, 5, 395, 295, SlotFuelGauge},
        {5, 5, -395, 295, -1},
    };
    for (const auto& c : cases) {
        const CentredPoint p = CentredMouse(c.x, c.y, 800, 600);
        EXPECT_EQ(p.X, c.cx) << c.x << "," << c.y;
        EXPECT_EQ(p.Y, c.cy) << c.x << "," << c.y;
        EXPECT_EQ(HitTest(panel.Slots, p), c.slot) << c.x << "," << c.y;
    }
    EXPECT_EQ(CentredMouse(0, 0, 801, 601).X, -400.0f);  // halves truncated
}

TEST_F(GaugeLayoutTest, CtrlDragMovesAndSavesTheGauge) {
    Load("[window]\r\nWindowRect=0 0 800 600\r\n[HSI]\r\nPosDim=100 50 200 100 0.5\r\n");
    panel.OnLeftButtonDown(460, 250, true, 800, 600);
    ASSERT_EQ(panel.State.DragSlot.Get(), SlotHSI);
    panel.OnMouseMove(465, 252, true, 800, 600);
    panel.OnMouseMove(470, 255, true, 800, 600);
    panel.OnMouseMove(480, 300, false, 800, 600);  // Ctrl let go: no move
    panel.OnLeftButtonUp();
    EXPECT_EQ(panel.Slots[SlotHSI].X, 110.0f);
    EXPECT_EQ(panel.Slots[SlotHSI].Y, 45.0f);
    const std::string saved = folder.Read("Brasselin.ini");
    EXPECT_NE(saved.find("PosDim=110.00 45.00 200.00 100.00 0.50"), std::string::npos) << saved;
    EXPECT_NE(saved.find("WindowRect=0 0 800 600"), std::string::npos);
    EXPECT_EQ(panel.WinFlags.load() & WinDragging, 0u);
}

TEST_F(GaugeLayoutTest, ClicksThatDragNothingWriteNothing) {
    const std::string text = "[HSI]\r\nPosDim=100 50 200 100 0.5\r\n[Horizon]\r\nPosDim=0 0 1 1 1\r\n";
    Load(text);
    // Ctrl on an empty spot, then a plain click on the gauge.
    panel.OnLeftButtonDown(5, 5, true, 800, 600);
    EXPECT_EQ(panel.State.DragSlot.Get(), -1);
    panel.OnMouseMove(50, 50, true, 800, 600);
    panel.OnLeftButtonUp();
    panel.OnLeftButtonDown(460, 250, false, 800, 600);
    panel.OnMouseMove(470, 260, true, 800, 600);
    panel.OnLeftButtonUp();
    EXPECT_EQ(folder.Read("Brasselin.ini"), text);
    EXPECT_EQ(panel.Slots[SlotHSI].X, 100.0f);
}

TEST_F(GaugeLayoutTest, ResizingScalesTheView) {
    Load("");
    panel.OnSizing(400, 300);
    EXPECT_EQ(panel.ScaleX, 2.0);
    EXPECT_EQ(panel.ScaleY, 2.0);
    EXPECT_EQ(panel.ViewLeft, -200.0);
    EXPECT_EQ(panel.ViewTop, 150.0);
}
}  // namespace
