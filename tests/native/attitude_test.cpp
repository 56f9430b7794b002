// The approach steering and the two attitude instruments through the recording device: the
// steering cases, the layers of both instruments with their textures, transforms, light and
// blending, the steering triangle's colours and the flags.
#include "instruments/attitude.h"

#include <cmath>

#include "instruments/approach_steering.h"
#include "tests/native/instrument_fixture.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

class AttitudeTest : public InstrumentTest {
protected:
    // Puts the aircraft `along` metres out along the approach (opposite to the landing
    // direction) and `across` metres right of its centre line (looking out along the
    // approach), flying `track` at `groundSpeed`.
    void FlyAt(double along, double across, double track, double groundSpeed) {
        const double crs = std::fmod(panel.State.RunwayHeading + Pi, 2 * Pi);
        const double x = along * std::sin(crs) + across * std::sin(crs + Pi / 2);
        const double y = along * std::cos(crs) + across * std::cos(crs + Pi / 2);
        // The position whose projection on the panel's frame is (x, y), by Newton steps.
        double lat = panel.GeoFrame.RefLat + y / EarthRadius;
        double lon = panel.GeoFrame.RefLon + x / (EarthRadius * std::cos(lat));
        for (int i = 0; i < 4; ++i) {
            const PlanePoint p = Project(panel.GeoFrame.M, lat, lon);
            const PlanePoint pLat = Project(panel.GeoFrame.M, lat + 1e-7, lon);
            const PlanePoint pLon = Project(panel.GeoFrame.M, lat, lon + 1e-7);
            const double a = (pLat.X - p.X) / 1e-7, b = (pLon.X - p.X) / 1e-7;
            const double c = (pLat.Y - p.Y) / 1e-7, d = (pLon.Y - p.Y) / 1e-7;
            const double ex = x - p.X, ey = y - p.Y, det = a * d - b * c;
            lat += (d * ex - b * ey) / det;
            lon += (a * ey - c * ex) / det;
        }
        panel.State.OwnLat = lat;
        panel.State.OwnLon = lon;
        panel.State.OwnTrack = std::fmod(track + 4 * Pi, 2 * Pi);
        panel.State.MiscParams4 = groundSpeed;
    }
    double Approach() const { return std::fmod(panel.State.RunwayHeading + Pi, 2 * Pi); }
    uint32_t Bits() const { return panel.WinFlags.load() & (ApproachSide | ApproachFar); }
};

TEST(ApproachGeometry, SupportFunctions) {
    EXPECT_NEAR(ClockwiseAngle(0.1, 0.3), 0.2, 1e-12);
    EXPECT_NEAR(ClockwiseAngle(0.3, 0.1), 2 * Pi - 0.2, 1e-12);
    EXPECT_NEAR(ClockwiseAngle(-0.1, 0.1), 0.2, 1e-12);
    EXPECT_NEAR(ClockwiseAngle(7 * Pi, Pi), 0.0, 1e-9);
    EXPECT_EQ(CoordinatedTurnBank(0, 100), 0.0);
    EXPECT_EQ(CoordinatedTurnBank(100, 0), 0.0);
    EXPECT_NEAR(CoordinatedTurnBank(100, 500), std::atan(2.0381448), 1e-9);
    // A point 3 east, 4 north of a course due north: 3 right, 4 ahead; behind and left too.
    EXPECT_NEAR(CrossTrack(0, 0, 0, 3, 4), 3, 1e-12);
    EXPECT_NEAR(AlongTrack(0, 0, 0, 3, 4), 4, 1e-12);
    EXPECT_NEAR(CrossTrack(1, 1, Pi / 2, 0, 3), -2, 1e-12);
    EXPECT_NEAR(AlongTrack(1, 1, Pi / 2, 0, 3), -1, 1e-12);
    EXPECT_EQ(CrossTrack(5, 5, 1, 5, 5), 0.0);
    const PlanePoint meet = CourseIntersection(10, 0, 3 * Pi / 2, 0, -5, 0);  // west; north
    EXPECT_NEAR(meet.X, 0, 1e-9);
    EXPECT_NEAR(meet.Y, 0, 1e-9);
}

TEST_F(AttitudeTest, SteeringCases) {
    const double crs = Approach(), landing = panel.State.RunwayHeading;
    const double outboundBank = 1.2 * std::atan(10000 * 0.10190724 / 500);    // 1.338
    const double interceptBank = 1.2 * std::atan(10000 * 0.10190724 / 1000);  // 0.954
    struct Case {
        const char* name;
        double along, across, track, speed;
        double bank, distance;
        uint32_t bits;
    };
    const uint32_t both = ApproachSide | ApproachFar;
    const Case cases[] = {
        {"2000 m out, inbound", 2000, 0, landing, 100, 0, 2000, both},
        {"1000 m right, 2000 m out, outbound", 2000, 1000, crs, 100, -outboundBank,
         500 * Pi + 2000, both},
        {"500 m out: approach side, not far", 500, 0, landing, 100, 0, 500, ApproachSide},
        {"500 m past the field: neither", -500, 0, landing, 100, 0, -500, 0},
        {"outbound without ground speed", 2000, 1000, crs, 0, 0, 500 * Pi + 2000, both},
        {"intercept from the left", 3000, -1000, crs + Pi / 2, 100, interceptBank,
         Pi / 2 * 1000 + 2000, both},
        {"intercept from the right", 3000, 1000, crs - Pi / 2, 100, -interceptBank,
         Pi / 2 * 1000 + 2000, both},
        {"left and turning away", 3000, -1000, crs - Pi / 2, 100, outboundBank,
         500 * Pi + 3000, both},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel.State.PatternDistance = -1;
        FlyAt(c.along, c.across, c.track, c.speed);
        ComputeApproachSteering(panel.State, panel.GeoFrame, panel.WinFlags);
        EXPECT_NEAR(panel.State.SteeringBank, c.bank, 2e-4);
        EXPECT_NEAR(panel.State.PatternDistance, c.distance, 0.5);
        EXPECT_EQ(Bits(), c.bits);
    }
    // Outbound past the field the path length is left as it was.
    panel.State.PatternDistance = 1234;
    FlyAt(-800, 300, crs, 100);
    ComputeApproachSteering(panel.State, panel.GeoFrame, panel.WinFlags);
    EXPECT_EQ(panel.State.PatternDistance, 1234.0);
}

class HorizonTest : public AttitudeTest {
protected:
    void SetUp() override {
        AttitudeTest::SetUp();
        Place(SlotHorizon, 40, -30, 300, 320, 1);
    }
    // The draws with this mesh, in order.
    std::vector<RecordedDraw> Layers(GpuBuffer* mesh) const { return DrawsOf(mesh); }
    // The rotation about z of a world matrix without scaling (counter-clockwise, degrees).
    static double TurnOf(const RecordedDraw& d, float scale = 1) {
        return std::atan2(d.world().m[0][1] / scale, d.world().m[0][0] / scale) * 180 / Pi;
    }
};

TEST_F(HorizonTest, LayersInOrderWithLightAndBlending) {
    panel.State.ADIflags = 7;
    FlyAt(2000, 0, panel.State.RunwayHeading, 100);  // straight in: no steering triangle
    Paint();
    const TextureSet& t = panel.Textures;
    std::vector<GpuTexture*> textures;
    for (const RecordedDraw& d : Draws()) textures.push_back(d.texture());
    std::vector<GpuTexture*> expected(8, t.AdiBallSkin);
    for (GpuTexture* layer : {t.AdiParts, t.AdiParts, t.CircleMask, t.AdiBezel, t.WarningFlags,
                              t.AdiParts, t.WarningFlags, t.PlainWhite, t.PlainWhite, t.AdiParts,
                              t.AircraftSymbol, t.SteeringBars, t.SteeringBars, t.AdiMask})
        expected.push_back(layer);
    EXPECT_EQ(textures, expected);

    const std::vector<RecordedDraw>& draws = Draws();
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(draws[i].State.lightEnabled(0));
        EXPECT_EQ(draws[i].State.renderState(RsAmbient), AmbientUnderLight);
        EXPECT_EQ(draws[i].First, 50u * i);
        EXPECT_EQ(draws[i].Count, 48u);
        EXPECT_FLOAT_EQ(draws[i].world().m[3][2], 130.0f);  // behind the face
    }
    for (size_t i = 8; i < draws.size(); ++i) EXPECT_FALSE(draws[i].State.lightEnabled(0));
    EXPECT_EQ(draws[8].State.renderState(RsAlphaBlendEnable), 0u);  // pointers: not blended
    for (size_t i = 10; i < draws.size(); ++i)
        EXPECT_EQ(draws[i].State.renderState(RsAlphaBlendEnable), 1u) << i;
    EXPECT_EQ(draws.back().State.renderState(RsAmbient), AmbientNormal);
    EXPECT_FLOAT_EQ(draws.back().world().m[3][2], -4.0f);  // the front mask over everything
    EXPECT_EQ(graphics.Recorder.state().renderState(RsAlphaBlendEnable), 0u);
}

TEST_F(HorizonTest, BankPitchAndTheSmallParts) {
    PanelState& s = panel.State;
    s.ADIStatus2 = 0.5;   // bank: the bowl and pointers turn 90 degrees counter-clockwise
    s.ADIStatus1 = 0.25;  // pitch: the bowl turns 22.5 degrees about x
    s.ADIStatus6 = 1;     // the ball swings 15 degrees counter-clockwise
    s.ADIStatus5 = 0.5, s.ADIStatus7 = -1, s.ADIStatus3 = 0.25, s.ADIStatus4 = -0.5;
    Place(SlotHorizon, 40, -30, 600, 640, 2);
    Paint();
    const RecordedDraw bowl = Layers(panel.Meshes.AdiBall).at(0);
    // The bowl's pole (0, 130, 0) turned by pitch about x, then by bank about z, scaled by 2.
    const Vec3 pole = TransformPoint({0, 130, 0}, bowl.world());
    const double pitch = 0.25 * -90 * Pi / 180;
    EXPECT_NEAR(pole.x, 40 - 2 * 130 * std::cos(pitch), 1e-3);
    EXPECT_NEAR(pole.y, -30, 1e-3);
    EXPECT_NEAR(pole.z, 260 + 2 * 130 * std::sin(pitch), 1e-3);
    const RecordedDraw pointer = Layers(panel.Meshes.BankPointers).at(0);
    EXPECT_NEAR(TurnOf(pointer, 2), 90, 1e-3);
    EXPECT_NEAR(TurnOf(Layers(panel.Meshes.InclinometerBall).at(0), 2), 15, 1e-3);
    EXPECT_FLOAT_EQ(Layers(panel.Meshes.GlideSlopePointer).at(0).world().m[3][1], -30 + 0.5f * 2 * 62.999996f);
    EXPECT_FLOAT_EQ(Layers(panel.Meshes.TurnIndex).at(0).world().m[3][0], 40 - 2 * 37.037037f);
    EXPECT_FLOAT_EQ(Layers(panel.Meshes.PitchSteeringBar).at(0).world().m[3][1], -30 + 2 * 0.25f * 132);
    EXPECT_FLOAT_EQ(Layers(panel.Meshes.BankSteeringBar).at(0).world().m[3][0], 40 - 2 * 0.5f * 132);
}

TEST_F(HorizonTest, SteeringTriangleColoursAndLimits) {
    const TextureSet& t = panel.Textures;
    struct Case {
        const char* name;
        double bank;      // radians
        uint32_t bits;
        GpuTexture* shown;  // null: no triangle
    };
    const double degree = Pi / 180;
    const Case cases[] = {
        {"far on the approach side: green", -1.338, ApproachSide | ApproachFar, t.LampGreen},
        {"close in: amber", 0.3, ApproachSide, t.LampYellow},
        {"past the field: the pointer colour", 0.3, 0, t.AdiParts},
        {"exactly 5 degrees: hidden", 5 * degree, ApproachSide, nullptr},
        {"exactly 90 degrees: hidden", -90 * degree, ApproachSide, nullptr},
        {"just over 5 degrees", -5.01 * degree, ApproachSide, t.LampYellow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel.ClearWinFlags(ApproachSide | ApproachFar);
        panel.SetWinFlags(c.bits);
        panel.State.SteeringBank = c.bank;
        graphics.Recorder.clearCalls();
        GaugeDrawContext context = DrawContext();
        DrawHorizon(context);
        std::vector<RecordedDraw> triangles;
        for (const RecordedDraw& d : Layers(panel.Meshes.BankPointers))
            if (d.First == 6) triangles.push_back(d);
        ASSERT_EQ(triangles.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(triangles[0].texture(), c.shown);
            EXPECT_NEAR(TurnOf(triangles[0]) * degree, c.bank, 1e-5);
            EXPECT_FLOAT_EQ(triangles[0].world().m[3][2], -1.5f);
        }
    }
}

TEST_F(HorizonTest, FlagsFollowTheirBits) {
    struct Case {
        uint32_t flags;
        std::vector<uint32_t> firsts;  // AdiFlagParts draws, by first vertex
    };
    const Case cases[] = {{7, {0, 8, 4}}, {0, {}}, {1, {8}}, {2, {4}}, {4, {0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        panel.State.ADIflags = c.flags;
        Paint();
        std::vector<uint32_t> firsts;
        for (const RecordedDraw& d : Layers(panel.Meshes.AdiFlagParts)) firsts.push_back(d.First);
        EXPECT_EQ(firsts, c.firsts);
    }
}

TEST_F(HorizonTest, SteeringRunsOnlyWithTheHorizonBeforeItIsDrawn) {
    FlyAt(2000, 1000, Approach(), 100);
    panel.FoundMask = 0;
    panel.ClearWinFlags(ApproachSide | ApproachFar);
    Paint();
    EXPECT_EQ(panel.State.SteeringBank, 0.0);
    EXPECT_EQ(Bits(), 0u);
    Place(SlotHorizon, 0, 0, 300, 320, 1);
    Paint();
    EXPECT_NEAR(panel.State.SteeringBank, -1.338, 1e-3);
    bool triangle = false;
    for (const RecordedDraw& d : Layers(panel.Meshes.BankPointers)) triangle |= d.First == 6;
    EXPECT_TRUE(triangle);  // this frame's command
}

TEST_F(AttitudeTest, StandbyHorizon) {
    Place(SlotStbyHorizon, -100, 50, 150, 150, 1);
    PanelState& s = panel.State;
    s.SAI_AOAstatus2 = 0.5;  // 90 degrees clockwise
    s.SAI_AOAstatus1 = 0.25;
    Paint();
    const TextureSet& t = panel.Textures;
    std::vector<GpuTexture*> textures;
    for (const RecordedDraw& d : Draws()) textures.push_back(d.texture());
    const std::vector<GpuTexture*> expected = {t.StbyPitchTape, t.CircleMask, t.StbyAdiBezel,
                                               t.AircraftSymbol, t.AdiParts, t.StbyOffFlag};
    EXPECT_EQ(textures, expected);
    const RecordedDraw drum = DrawsOf(panel.Meshes.StbyDrum).at(0);
    EXPECT_TRUE(drum.State.lightEnabled(0));
    EXPECT_FLOAT_EQ(drum.world().m[3][2], 52.5f);
    // The drum's x axis turned 90 degrees clockwise by the bank.
    const Vec3 axis = TransformPoint({1, 0, 0}, drum.world());
    EXPECT_NEAR(axis.x - (-100), 0, 1e-4);
    EXPECT_NEAR(axis.y - 50, -1, 1e-4);
    const RecordedDraw roll = DrawsOf(panel.Meshes.BankPointers).at(0);
    EXPECT_EQ(roll.First, 3u);
    EXPECT_NEAR(std::atan2(roll.world().m[0][1], roll.world().m[0][0]) * 180 / Pi, -90, 1e-3);
    EXPECT_NEAR(std::hypot(roll.world().m[0][0], roll.world().m[0][1]), 0.4875, 1e-6);
    const RecordedDraw mask = DrawsOf(panel.Meshes.CircleMaskQuad).at(0);
    EXPECT_EQ(mask.State.renderState(RsAlphaBlendEnable), 1u);
    EXPECT_NEAR(mask.world().m[0][0], 0.4725, 1e-6);
    EXPECT_EQ(graphics.Recorder.state().renderState(RsAlphaBlendEnable), 0u);

    s.SAI_AOAstatus3 = 0;  // the OFF flag goes
    Paint();
    EXPECT_TRUE(DrawsWith(t.StbyOffFlag).empty());
}

TEST_F(AttitudeTest, PaintOrderAfterTheClock) {
    Place(SlotHorizon, 0, 0, 300, 320, 1);
    Place(SlotStbyHorizon, 0, 0, 150, 150, 1);
    Place(SlotDigiClock, 0, 0, 150, 150, 1);
    Paint();
    std::vector<GpuTexture*> faces;
    const TextureSet& t = panel.Textures;
    for (const RecordedDraw& d : Draws())
        if (d.texture() == t.ClockFace || d.texture() == t.StbyPitchTape ||
            d.texture() == t.AdiBallSkin)
            if (faces.empty() || faces.back() != d.texture()) faces.push_back(d.texture());
    EXPECT_EQ(faces, (std::vector<GpuTexture*>{t.ClockFace, t.StbyPitchTape, t.AdiBallSkin}));
}

}  // namespace
