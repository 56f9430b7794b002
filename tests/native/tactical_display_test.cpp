// The tactical display's picture and buttons on a recording device: rings by range, heading-up
// turning, the beyond-range marker, predicted paths, lamps, and clicks on the buttons and the
// picture at the configured window size and after a resize.
#include <cmath>

#include "instrument_fixture.h"
#include "tactical/samaf_mfd.h"

namespace {

constexpr double OwnLat = 43.45, OwnLon = 39.95;  // degrees
constexpr double Deg = 180.0 / M_PI;
constexpr double Knot = 1852.0 / 3600.0;

// A position `east` and `north` metres from the own aircraft's start, in degrees.
void Offset(double east, double north, double& lat, double& lon) {
    lat = OwnLat + north / EarthRadius * Deg;
    lon = OwnLon + east / (EarthRadius * std::cos(OwnLat / Deg)) * Deg;
}

class TacticalTest : public InstrumentTest {
protected:
    // The display 500 pixels wide at the middle of the 800 x 600 window.
    static constexpr float Width = 500.0f;
    void SetUp() override {
        InstrumentTest::SetUp();
        mfd = new SAMAF_MFD;
        panel.TacDisplay = mfd;
        mfd->AttachDevice(&graphics, nullptr, panel.Textures.LampGreen, panel.Textures.LampRed,
                          panel.Textures.LampYellow);
        Place(SlotSAMAFmfd, 0.0f, 0.0f, Width, Width, 1.0f);
    }
    void TearDown() override {
        mfd->ReleaseDevice();
        InstrumentTest::TearDown();
    }
    // A display of its own for the next case.
    void Fresh() {
        mfd->ReleaseDevice();
        delete mfd;
        mfd = new SAMAF_MFD;
        panel.TacDisplay = mfd;
        mfd->AttachDevice(&graphics, nullptr, panel.Textures.LampGreen, panel.Textures.LampRed,
                          panel.Textures.LampYellow);
    }
    void Own(double time, double east, double north, double heading = 0.0) {
        double lat, lon;
        Offset(east, north, lat, lon);
        mfd->OwnShipReport(1, time, lat, lon, 0.0, heading, 0.0, 0.0);
    }
    void Entity(int slot, uint32_t id, double time, double east, double north, const char* name) {
        double lat, lon;
        Offset(east, north, lat, lon);
        mfd->EntityReport(slot, id, time, lat, lon, 0.0, 0.0, 0.0, 0.0, name);
    }
    std::vector<RecordedDraw> SymbolDraws(uint32_t first, PrimitiveType type) const {
        std::vector<RecordedDraw> found;
        for (const RecordedDraw& d : DrawsOf(mfd->SymbolBuffer))
            if (d.First == first && d.Primitive == type) found.push_back(d);
        return found;
    }
    const TrackState& TrackOfSlot(int slot) const {
        const int k = mfd->TrackOf(slot);
        return mfd->Tracks[k < 0 ? slot : k];
    }
    float PerMetre() const { return mfd->PixelScale / mfd->FrameRange; }

    SAMAF_MFD* mfd = nullptr;  // owned by the panel
};

TEST_F(TacticalTest, RangeRingsEveryFiveMilesToTheCorner) {
    const struct {
        double scale;
        size_t rings;
    } cases[] = {{24, 0}, {48, 1}, {96, 2}, {192, 5}, {480, 14}};
    Own(0, 0, 0);
    mfd->SetEntityCount(1);
    for (const auto& c : cases) {
        mfd->RangeScale = c.scale;
        Paint();
        EXPECT_EQ(SymbolDraws(8, PrimitiveLineStrip).size(), c.rings) << c.scale;
        EXPECT_EQ(SymbolDraws(0, PrimitiveLineList).size(), 1u) << "the cross";
    }
}

TEST_F(TacticalTest, TheDirectionFlownPointsUp) {
    // Slow: the reported heading (1 rad) points up. Faster than 3 kt: the own track's course
    // (here due east, from two reports) does.
    const struct {
        double ownSpeed;  // m/s, eastward
        double up;        // bearing that points up
    } cases[] = {{2 * Knot, 1.0}, {20.0, M_PI / 2}};
    for (const auto& c : cases) {
        Fresh();
        Own(0, 0, 0, 1.0);
        Paint();
        Own(1, c.ownSpeed, 0, 1.0);
        // An entity 3 km from the own aircraft along the bearing that must point up.
        Entity(1, 700, 1, c.ownSpeed + 3000 * std::sin(c.up), 3000 * std::cos(c.up), "TRUCK");
        mfd->SetEntityCount(2);
        Paint();  // the own track learns its speed
        Paint();
        const TrackState& t = TrackOfSlot(1);
        EXPECT_NEAR(t.ScreenX, 0.0f, 0.2f) << c.ownSpeed;
        EXPECT_NEAR(t.ScreenY, 3000.0f * PerMetre(), 0.2f) << c.ownSpeed;
    }
}

TEST_F(TacticalTest, AFastEntityBeyondTheRangeGetsAMarkerOnTheRangeCircle) {
    Own(0, 0, 0);
    Entity(1, 700, 0, 0, -11112, "9M311");  // 6 nm south
    mfd->SetEntityCount(2);
    Paint();
    Own(1, 0, 0);
    Entity(1, 700, 1, 600, -11112, "9M311");  // 600 m/s eastward: a fast mover
    Paint();
    const std::vector<RecordedDraw> markers = SymbolDraws(51, PrimitiveTriangleList);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].texture(), panel.Textures.LampRed);  // the square's colour
    // On the 2.5 nm circle, below the centre (heading north up), its tip toward the centre.
    const Vec3 tip = World(markers[0], 2), base = World(markers[0], 0);
    const float r = static_cast<float>(mfd->PixelScale * 4629.999988725 / mfd->FrameRange);
    EXPECT_NEAR(std::hypot((base.x + World(markers[0], 1).x) / 2, (base.y + World(markers[0], 1).y) / 2), r, 0.5f);
    EXPECT_GT(tip.y, base.y);
    EXPECT_NEAR(tip.x, 0.0f, 0.5f + 0.06f * r);  // almost straight below
    // The scissor keeps the square itself to the screen square.
    EXPECT_EQ(markers[0].State.renderState(RsScissorTestEnable), 1u);
}

TEST_F(TacticalTest, APredictedPathBendsByTheAveragedTurnRate) {
    // 300 m/s, turning right at 0.1 rad/s, one report a second and one paint per report.
    const double v = 300.0, rate = 0.1;
    double east = 0, north = -2000, course = 0.0;
    Own(0, 0, 0);
    mfd->SetEntityCount(2);
    for (int t = 0; t <= 15; ++t) {
        Own(t, 0, 0);
        Entity(1, 700, t, east, north, "9M38M1");
        Paint();
        east += v * std::sin(course + rate / 2);
        north += v * std::cos(course + rate / 2);
        course += rate;
    }
    std::vector<RecordedDraw> segments = SymbolDraws(45, PrimitiveLineList);
    // The own aircraft's path first (green, of no length: it stands still), then the
    // entity's, then its relative-motion line.
    ASSERT_EQ(segments.size(), 21u);
    for (int n = 0; n < 10; ++n) EXPECT_EQ(segments[n].texture(), panel.Textures.LampGreen);
    segments.erase(segments.begin(), segments.begin() + 10);
    const float length = static_cast<float>(v) * PerMetre();
    double previous = 0.0;
    for (int n = 0; n < 10; ++n) {
        const RecordedDraw& s = segments[n];
        EXPECT_EQ(s.texture(), n % 2 == 0 ? panel.Textures.LampYellow : panel.Textures.LampRed) << n;
        const Vec3 a = World(s, 0), b = World(s, 1);
        EXPECT_NEAR(std::hypot(b.x - a.x, b.y - a.y), length, 0.02f) << n;
        const double bearing = std::atan2(b.x - a.x, b.y - a.y);
        if (n > 0) {
            EXPECT_NEAR(bearing - previous, rate, 0.01) << n;  // clockwise on the screen
            // each segment starts where the one before ended
            const Vec3 end = World(segments[n - 1], 1);
            // (each is drawn 0.7 of its second's turn round, so the joins are not exact)
            EXPECT_NEAR(a.x, end.x, 0.5f) << n;
            EXPECT_NEAR(a.y, end.y, 0.5f) << n;
        }
        previous = bearing;
    }
}

TEST_F(TacticalTest, LampsShowTheOptionsThatAreOn) {
    Own(0, 0, 0);
    mfd->SetEntityCount(1);
    mfd->DisplayOptions = StartOptions | OptionSpare;
    Paint();
    const std::vector<RecordedDraw> lamps = SymbolDraws(47, PrimitiveTriangleStrip);
    ASSERT_EQ(lamps.size(), 6u);  // bits 0, 1, 4, 8, 10, 17
    const float edge = 1.8f * Width / 3.8f, step = Width * 0.5f * 1.33f * 0.25f;
    const float expected[6][2] = {
        {-edge, 2 * step}, {-edge, step}, {-edge, -2 * step},  // paths, relative lines, spare
        {edge, -step},                                         // 500 kt
        {-2 * step, -edge},                                    // 2.5 nm
        {0, edge},                                             // 10 s
    };
    for (int i = 0; i < 6; ++i) {
        const Vec3 c = World(lamps[i], 0);  // the lamp's top-left corner, 30 x PixelScale out
        EXPECT_NEAR(c.x + 30 * mfd->PixelScale, expected[i][0], 0.01f) << i;
        EXPECT_NEAR(c.y - 30 * mfd->PixelScale, expected[i][1], 0.01f) << i;
        EXPECT_GT(c.z, World(DrawsOf(panel.Meshes.MfdBezelQuad).at(0), 0).z);  // behind the bezel
    }
}

// Clicks, in client pixels of the 800 x 600 window; the display's centre is at (400, 300).
class TacticalClickTest : public TacticalTest {
protected:
    void SetUp() override {
        TacticalTest::SetUp();
        Own(0, 0, 0);
        Entity(1, 700, 0, 1000, 0, "TRUCK");
        mfd->SetEntityCount(2);
        Paint();
    }
    // Client pixel of a point of the back buffer, with the window stretched by `stretch`.
    int Client(double backBuffer, double stretch) const { return static_cast<int>(std::lround(backBuffer * stretch)); }
    // A click at client pixel (x, y) of the window stretched by `client`.
    int Click(int x, int y) {
        return mfd->ClickSamafMfd(panel, x, y, static_cast<int>(800 * client), static_cast<int>(600 * client));
    }
    double client = 1.0;
    // Centre of button n along an edge, in back-buffer pixels.
    double Along(int n) const {
        return 300 - 2 * mfd->ButtonStepY - 5 + (n - 1) * mfd->ButtonStepY;
    }
};

TEST_F(TacticalClickTest, ButtonsSetTheirOptions) {
    // Each case starts from the start options; a resized window (the client area 1.5 times
    // the configured size) must give the same result.
    for (double stretch : {1.0, 1.5}) {
        client = stretch;
        const double left = mfd->LeftColumnX, right = mfd->RightColumnX;
        const double top = mfd->TopRowY, bottom = mfd->BottomRowY;
        const double rowAlong4 = 400 - 2 * mfd->ButtonStepX - 5 + 3 * mfd->ButtonStepX;
        const struct {
            const char* what;
            double x, y;
            int result;
            uint32_t options;
        } cases[] = {
            {"left 1: paths off", left, Along(1), 1, StartOptions & ~OptionPaths},
            {"left 4: rose on", left, Along(4), 1, StartOptions | OptionCompassRose},
            {"left 5: nothing", left, Along(5), 1, StartOptions},
            {"right 4: 500 kt", right, Along(4), 1, StartOptions},
            {"right 1: 60 kt", right, Along(1), 1, (StartOptions & ~0x3E0u) | 0x20u},
            {"bottom 4: 20 nm", rowAlong4, bottom, 1, (StartOptions & ~0x7C00u) | 0x2000u},
            {"top 4: 30 s", rowAlong4, top, 1, (StartOptions & ~0xF8000u) | 0x40000u},
            {"beside every button", left, Along(1) + mfd->ButtonStepY / 2.0, 0, StartOptions},
        };
        for (const auto& c : cases) {
            mfd->DisplayOptions = StartOptions;
            EXPECT_EQ(Click(Client(c.x, stretch), Client(c.y, stretch)), c.result)
                << c.what << " at " << stretch;
            EXPECT_EQ(mfd->DisplayOptions, c.options) << c.what << " at " << stretch;
        }
        mfd->DisplayOptions = StartOptions;
        Click(Client(right, stretch), Client(Along(5), stretch));
        EXPECT_DOUBLE_EQ(mfd->SpeedThreshold, 411.5555545533333);
        Click(Client(rowAlong4, stretch), Client(bottom, stretch));
        EXPECT_DOUBLE_EQ(mfd->RangeScale, 192.0);
        EXPECT_DOUBLE_EQ(mfd->RangeMetres, 37039.9999098);
        Click(Client(rowAlong4, stretch), Client(top, stretch));
        EXPECT_DOUBLE_EQ(mfd->PredictSeconds, 30.0);
        // back to the start values for the next stretch
        Click(Client(right, stretch), Client(Along(4), stretch));
        Click(Client(400 - 2 * mfd->ButtonStepX - 5, stretch), Client(bottom, stretch));
        Click(Client(400 - 5, stretch), Client(top, stretch));
    }
}

TEST_F(TacticalClickTest, AClickInThePicturePicksTheNearestEntityWithinTenPixels) {
    const TrackState& truck = TrackOfSlot(1);
    const double x = 400 + truck.ScreenX, y = 300 - truck.ScreenY;  // back-buffer pixels
    for (double stretch : {1.0, 2.0}) {
        client = stretch;
        const struct {
            double dx;
            bool picked;
        } cases[] = {{0.0, true}, {9.9, true}, {10.0, false}, {-9.5, true}};
        for (const auto& c : cases) {
            // Client pixels are whole: aim in back-buffer pixels where the stretch lands exactly.
            const double clientX = (x + c.dx) * stretch;
            if (std::fabs(clientX - std::round(clientX)) > 1e-6) continue;
            Click(static_cast<int>(std::round(clientX)), Client(y, stretch));
            EXPECT_EQ(mfd->Selected == &truck, c.picked) << c.dx << " at " << stretch;
        }
    }
    // The pick shows the entity's position instead of the own one, and a circle round it.
    client = 1.0;
    Click(static_cast<int>(x), static_cast<int>(y));
    ASSERT_EQ(mfd->Selected, &truck);
    Paint();
    const std::vector<RecordedDraw> circle = SymbolDraws(8, PrimitiveLineStrip);
    ASSERT_EQ(circle.size(), 1u);
    EXPECT_EQ(circle[0].texture(), panel.Textures.LampYellow);
    // One entity only: a click in the picture just clears the pick.
    mfd->SetEntityCount(1);
    Click(static_cast<int>(x), static_cast<int>(y));
    EXPECT_EQ(mfd->Selected, nullptr);
}

TEST_F(TacticalClickTest, ThePictureEndsOnTheScreenSquaresRightEdge) {
    const int right = mfd->ScreenRect[2];
    mfd->DisplayOptions = StartOptions;
    EXPECT_EQ(Click(right, 300), 0);  // inside: a pick, no button
    EXPECT_EQ(mfd->DisplayOptions, StartOptions);
    // The clipping square is in back-buffer pixels whatever the window's size.
    panel.OnSizing(1600, 1200);
    Paint();
    const std::vector<RecordedDraw> cross = SymbolDraws(0, PrimitiveLineList);
    ASSERT_EQ(cross.size(), 1u);
    const ScissorRect& s = cross[0].State.Scissor;
    EXPECT_EQ(s.Left, 400 - 200);
    EXPECT_EQ(s.Right, 400 + 200);
    EXPECT_EQ(s.Top, 300 - 200);
    EXPECT_EQ(s.Bottom, 300 + 200);
}

TEST(TacticalBeforePaint, NoButtonActsBeforeTheFirstPaint) {
    ZT4_AUX_WIN panel{0, 0, 800, 600};
    SAMAF_MFD mfd;
    for (int x : {0, 10, 400}) {
        mfd.ClickSamafMfd(panel, x, 300, 800, 600);
        EXPECT_EQ(mfd.DisplayOptions, StartOptions);
    }
}

}  // namespace
