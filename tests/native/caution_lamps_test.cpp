// The lamps and the gear and flap panel: which lamp lights in which colour, where the lit
// cells of the caution panel land, and where the gear panel's pointer, switches and handle go.
#include <cmath>

#include "instrument_fixture.h"
#include "instruments/attitude.h"
#include "instruments/gear_flap_layout.h"

namespace {

constexpr float Near = 1e-3f;

class CautionLampTest : public InstrumentTest {
protected:
    // Every tile and the master caution at a place of its own, Scale 1.
    void PlaceAllTiles() {
        for (int slot = SlotWarnPanel11; slot <= SlotWarnPanel52; ++slot)
            Place(slot, 100.0f * (slot - SlotWarnPanel11), 50.0f, 67, 31, 1.0f);
        Place(SlotWarnPanelMC, -200.0f, -100.0f, 87, 40, 1.0f);
    }
    // The lamp quads drawn (the legend quads with a lamp colour), by slot position.
    std::vector<RecordedDraw> LampDraws() const {
        std::vector<RecordedDraw> lamps;
        for (const RecordedDraw& d : DrawsOf(panel.Meshes.LegendQuads))
            if (d.texture() != panel.Textures.IndicatorLegends) lamps.push_back(d);
        return lamps;
    }
};

TEST_F(CautionLampTest, EachCautionBitLightsItsOwnLampInItsColour) {
    PlaceAllTiles();
    struct Case {
        uint32_t bit;
        int slot;
        uint32_t cell;
        bool yellow;
    };
    const Case cases[] = {
        {0, SlotWarnPanel11, 0, true},   {1, SlotWarnPanel21, 2, false}, {2, SlotWarnPanel31, 4, true},
        {3, SlotWarnPanel41, 6, false},  {4, SlotWarnPanel51, 8, false}, {5, SlotWarnPanel12, 1, false},
        {6, SlotWarnPanel22, 3, false},  {7, SlotWarnPanel32, 5, false}, {8, SlotWarnPanel42, 7, false},
        {9, SlotWarnPanel52, 9, true},   {10, SlotWarnPanelMC, 10, true},
    };
    for (const Case& c : cases) {
        panel.State.CautionBits = 1u << c.bit;
        Paint();
        const std::vector<RecordedDraw> lamps = LampDraws();
        ASSERT_EQ(lamps.size(), 11u) << "bit " << c.bit;
        int lit = 0;
        for (const RecordedDraw& d : lamps) {
            if (d.texture() == panel.Textures.LampBlack) continue;
            ++lit;
            EXPECT_EQ(d.texture(), c.yellow ? panel.Textures.LampYellow : panel.Textures.LampGreen)
                << "bit " << c.bit;
            EXPECT_EQ(d.First, 4 * c.cell) << "bit " << c.bit;
            EXPECT_FLOAT_EQ(d.world().m[3][0], panel.Slots[c.slot].X) << "bit " << c.bit;
            EXPECT_FLOAT_EQ(d.world().m[3][1], panel.Slots[c.slot].Y) << "bit " << c.bit;
        }
        EXPECT_EQ(lit, 1) << "bit " << c.bit;
    }
}

TEST_F(CautionLampTest, LegendsLieOverTheirLampsAndTheMasterCautionIsLarger) {
    PlaceAllTiles();
    panel.State.CautionBits = 0;
    Paint();
    const std::vector<RecordedDraw> legends = DrawsWith(panel.Textures.IndicatorLegends);
    const std::vector<RecordedDraw> lamps = LampDraws();
    ASSERT_EQ(legends.size(), 11u);
    ASSERT_EQ(lamps.size(), 11u);
    for (size_t i = 0; i < lamps.size(); ++i) {
        // A dark tile still shows its legend, in front of the same quad.
        EXPECT_EQ(lamps[i].texture(), panel.Textures.LampBlack);
        EXPECT_EQ(legends[i].First, lamps[i].First);
        EXPECT_EQ(legends[i].State.renderState(RsAlphaBlendEnable), 1u);
        EXPECT_LT(World(legends[i], 0).z, World(lamps[i], 0).z);
    }
    // Tiles are 66.67 x 30.30; the master caution 1.3 times that.
    auto width = [&](const RecordedDraw& d) {
        float low = 1e9f, high = -1e9f;
        for (const Vec3& p : graphics.Recorder.worldVertices(d))
            low = std::fmin(low, p.x), high = std::fmax(high, p.x);
        return high - low;
    };
    EXPECT_NEAR(width(lamps[0]), 66.6667f, 0.01f);
    EXPECT_NEAR(width(lamps[10]), 1.3f * 66.6667f, 0.01f);
    EXPECT_EQ(lamps[10].First, 40u);
}

TEST_F(CautionLampTest, LitCellsOfTheCautionPanelCoverTheirLegendCells) {
    struct Case {
        uint32_t lo, hi;
        int row, column;
        float scale;
    };
    const Case cases[] = {
        {1u, 0u, 0, 0, 1.0f},                // bit 0 of the low word: top left
        {0u, 1u << 15, 11, 3, 1.0f},         // bit 15 of the high word: bottom right
        {1u << 31, 0u, 7, 3, 2.0f},          // the last lamp of the low word, at Scale 2
        {0u, 1u << 0, 8, 0, 2.0f},           // the first of the high word
    };
    for (const Case& c : cases) {
        const float x = 30.0f, y = -20.0f, s = c.scale;
        Place(SlotMainWarningPanel, x, y, 390 * s, 505 * s, s);
        panel.State.CautionPanelLo = c.lo;
        panel.State.CautionPanelHi = c.hi;
        Paint();
        const std::vector<RecordedDraw> draws = DrawsOf(panel.Meshes.CautionPanelQuads);
        ASSERT_EQ(draws.size(), 3u) << c.row << "," << c.column;  // background, one cell, sheet
        const RecordedDraw& background = draws[0];
        const RecordedDraw& cell = draws[1];
        const RecordedDraw& sheet = draws[2];
        EXPECT_EQ(background.texture(), panel.Textures.LampBlack);
        EXPECT_EQ(cell.texture(), panel.Textures.LampGreen);
        EXPECT_EQ(sheet.texture(), panel.Textures.CautionLegends);
        // The sheet spans 390 x 505.44 (times Scale); the cell is its (row, column) part.
        float left = 1e9f, right = -1e9f, top = -1e9f, bottom = 1e9f;
        for (uint32_t v = 0; v < 4; ++v) {
            const Vec3 p = World(sheet, v);
            left = std::fmin(left, p.x), right = std::fmax(right, p.x);
            top = std::fmax(top, p.y), bottom = std::fmin(bottom, p.y);
        }
        EXPECT_NEAR(right - left, 390.0f * s, Near);
        EXPECT_NEAR(top - bottom, 505.44f * s, Near);
        float cl = 1e9f, cr = -1e9f, ct = -1e9f, cb = 1e9f;
        for (uint32_t v = 0; v < 4; ++v) {
            const Vec3 p = World(cell, v);
            cl = std::fmin(cl, p.x), cr = std::fmax(cr, p.x);
            ct = std::fmax(ct, p.y), cb = std::fmin(cb, p.y);
        }
        const float cellW = (right - left) / 4, cellH = (top - bottom) / 12;
        EXPECT_NEAR(cl, left + c.column * cellW, 1e-2f) << c.row << "," << c.column;
        EXPECT_NEAR(cr, left + (c.column + 1) * cellW, 1e-2f) << c.row << "," << c.column;
        EXPECT_NEAR(ct, top - c.row * cellH, 1e-2f) << c.row << "," << c.column;
        EXPECT_NEAR(cb, top - (c.row + 1) * cellH, 1e-2f) << c.row << "," << c.column;
        // back to front: background, cells, legends
        EXPECT_GT(World(background, 0).z, World(cell, 0).z);
        EXPECT_GT(World(cell, 0).z, World(sheet, 0).z);
    }
}

// A panel of lamps alone: each sets the vertex format and material its draws need.
TEST_F(CautionLampTest, LampsAloneSetTheirOwnVertexFormatAndMaterial) {
    PlaceAllTiles();
    Place(SlotMainWarningPanel, 300, 0, 390, 505, 1);
    Place(SlotGearFlap, -300, 0, 173, 280, 1);
    panel.State.CautionPanelLo = 1;
    Paint();
    ASSERT_FALSE(Draws().empty());
    for (const RecordedDraw& d : Draws()) {
        EXPECT_EQ(d.State.Format, GaugeVertexFormat);
        EXPECT_TRUE(d.State.MaterialSet);
    }
}

// A tile, the master caution and the caution panel look the same in any layout: their light
// level is their own, not what the gauge drawn before left (the standby attitude indicator,
// drawn before the lamps, leaves full light).
TEST_F(CautionLampTest, LampsSetTheirOwnLightLevelWhateverWasDrawnBefore) {
    PlaceAllTiles();
    Place(SlotMainWarningPanel, 300, 0, 390, 505, 1);
    panel.State.CautionBits = 0x7FF;
    panel.State.CautionPanelLo = 1;
    for (bool horizon : {false, true}) {
        if (horizon) Place(SlotStbyHorizon, -300, 200, 150, 150, 1);
        Paint();
        int lamps = 0;
        for (const RecordedDraw& d : Draws()) {
            const GpuBuffer* mesh = d.State.Stream;
            if (mesh != panel.Meshes.LegendQuads && mesh != panel.Meshes.CautionPanelQuads) continue;
            ++lamps;
            EXPECT_EQ(d.State.renderState(RsAmbient), AmbientNormal) << (horizon ? "after the standby horizon" : "alone");
        }
        EXPECT_GT(lamps, 22) << (horizon ? "after the standby horizon" : "alone");
    }
}

class GearFlapTest : public InstrumentTest {
protected:
    static constexpr float X = 100.0f, Y = -50.0f, S = 0.8f;
    void SetUp() override {
        InstrumentTest::SetUp();
        Place(SlotGearFlap, X, Y, 138, 224, S);
    }
    // The dots in drawing order: anti-skid, the three light-switch dots, the gear knob.
    std::vector<RecordedDraw> Dots() const { return DrawsOf(panel.Meshes.DotDisc); }
};

TEST_F(GearFlapTest, FlapPointerTurnsClockwiseFromThreeOClock) {
    const struct {
        double flaps;
        double bearing;  // degrees clockwise from 12 o'clock
    } cases[] = {{0.0, 90.0}, {0.5, 135.0}, {1.0, 180.0}};
    for (const auto& c : cases) {
        panel.State.GearFlapStatus4 = c.flaps;
        Paint();
        const std::vector<RecordedDraw> pointer = DrawsOf(panel.Meshes.FlapPointer);
        ASSERT_EQ(pointer.size(), 1u);
        const float px = X + FlapPivotX * S, py = Y + FlapPivotY * S;
        EXPECT_NEAR(Bearing(pointer[0], px, py), c.bearing, 1e-3) << c.flaps;
        EXPECT_NEAR(Distance(pointer[0], px, py), 47.46f * S, 1e-3f) << c.flaps;
        EXPECT_EQ(pointer[0].texture(), panel.Textures.PlainWhite);
    }
}

TEST_F(GearFlapTest, SwitchesAndHandleTakeTheirPositions) {
    const struct {
        int antiSkid;
        double lights;
        double handle;
        int handleLight;
        float antiSkidY, lightsY, knobY;  // gauge units from the centre
    } cases[] = {
        {0, 0.10, 1.0, 0, SwitchDownY, SwitchMiddleY, GearKnobUpY - GearKnobTravel},
        {1, 0.05, 0.0, 1, SwitchUpY, SwitchMiddleY, GearKnobUpY},
        {1, 0.15, 0.5, 0, SwitchUpY, SwitchMiddleY, GearKnobUpY - 0.5f * GearKnobTravel},
        {0, 0.16, 0.0, 0, SwitchDownY, SwitchUpY, GearKnobUpY},
        {0, 0.04, 0.0, 0, SwitchDownY, SwitchDownY, GearKnobUpY},
    };
    for (const auto& c : cases) {
        panel.State.CautionFlags13 = c.antiSkid;
        panel.State.CautionFlags11 = c.lights;
        panel.State.CautionFlags12 = c.handle;
        panel.State.CautionFlags14 = c.handleLight;
        Paint();
        const std::vector<RecordedDraw> dots = Dots();
        ASSERT_EQ(dots.size(), 5u);
        const float xs[5] = {SwitchTwoX, SwitchThreeX1, SwitchThreeX2, SwitchThreeX3, GearKnobX};
        const float ys[5] = {c.antiSkidY, c.lightsY, c.lightsY, c.lightsY, c.knobY};
        const float radii[5] = {3.0f, 1.2f, 1.2f, 1.2f, 7.0f};
        for (int i = 0; i < 5; ++i) {
            const Vec3 centre = World(dots[i], 0);
            EXPECT_NEAR(centre.x, X + xs[i] * S, Near) << c.lights << " dot " << i;
            EXPECT_NEAR(centre.y, Y + ys[i] * S, Near) << c.lights << " dot " << i;
            // The dots grow and shrink with the gauge's Scale.
            EXPECT_NEAR(Distance(dots[i], centre.x, centre.y, 1), 3.375f * radii[i] * S, Near) << i;
        }
        EXPECT_EQ(dots[4].texture(), c.handleLight ? panel.Textures.LampRed : panel.Textures.PlainWhite);
        // knob 32.77 x Scale above the centre with the handle up, 43.13 x Scale below it down
        if (c.handle == 0.0) EXPECT_NEAR(World(dots[4], 0).y - Y, 32.775f * S, Near);
        if (c.handle == 1.0) EXPECT_NEAR(World(dots[4], 0).y - Y, -43.125f * S, Near);
    }
}

TEST_F(GearFlapTest, GearLampsShowBehindTheFaceWhenTheirLegIsDown) {
    const float lampX[3] = {GearLampLeftX, GearLampNoseX, GearLampRightX};
    const float lampY[3] = {GearLampLeftY, GearLampNoseY, GearLampRightY};
    for (uint32_t flags = 0; flags < 8; ++flags) {
        panel.State.GearFlags = flags;
        Paint();
        const std::vector<RecordedDraw> lamps = DrawsOf(panel.Meshes.GearDownQuad);
        const std::vector<RecordedDraw> face = DrawsOf(panel.Meshes.GearFlapQuad);
        ASSERT_EQ(face.size(), 1u);
        EXPECT_EQ(face[0].texture(), panel.Textures.GearFlapPanel);
        EXPECT_EQ(face[0].State.renderState(RsAlphaBlendEnable), 1u);
        size_t next = 0;
        for (int leg = 0; leg < 3; ++leg) {
            if (!(flags & (1u << leg))) continue;
            ASSERT_LT(next, lamps.size()) << flags;
            const RecordedDraw& lamp = lamps[next++];
            // the quad is centred on its vertices' middle
            const Vec3 a = World(lamp, 0), b = World(lamp, 3);
            EXPECT_NEAR((a.x + b.x) / 2, X + lampX[leg] * S, Near) << flags << " leg " << leg;
            EXPECT_NEAR((a.y + b.y) / 2, Y + lampY[leg] * S, Near) << flags << " leg " << leg;
            EXPECT_GT(a.z, World(face[0], 0).z);  // behind the face
            EXPECT_EQ(lamp.texture(), panel.Textures.AdiParts);
            EXPECT_EQ(lamp.State.renderState(RsAmbient), 0x00FFFFFFu);
        }
        EXPECT_EQ(next, lamps.size()) << flags;
        EXPECT_EQ(face[0].State.renderState(RsAmbient), 0x00C0C0C0u);
    }
}

}  // namespace
