// The digital read-outs and control boxes through the recording device: which glyphs the
// frequencies, channels and coordinates show and where, the knob angles, the clock's digits
// and seconds mark, scaled boxes and clocks, and where the paint draws them.
#include "instruments/readouts.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "render/segment_digits.h"
#include "tests/native/instrument_fixture.h"

namespace {

// Tolerance for lengths and for fractions of a cell. It is far below the fifth of a cell that
// makes a gap, so Text cannot take a gap for rounding error.
constexpr float Eps = 2e-3f;

// Lit segments of each seven-segment digit in the order upper left, top, upper right, lower
// right, bottom, lower left, middle.
const char* const Looks[10] = {"1111110", "0011000", "0110111", "0111101", "1011001",
                               "1101101", "1101111", "0111000", "1111111", "1111001"};

// One glyph as read back from its draw. Digit is the index of its quad in panel.Meshes.DigitQuads,
// X and Y are the world matrix's translation, and K is its uniform scale.
struct Glyph {
    int Digit;
    bool Pointed;
    float X, Y, K;
};

// Angle in degrees of a draw's rotation about z (the world's x row is (cos a, sin a) x scale).
double TurnDegrees(const RecordedDraw& d) {
    // A positive scale multiplies both arguments and so drops out: a row of (0, -2) gives -90 just
    // as (0, -1) does. The result lies within -180 to 180, so compare it through AngleDifference
    // and not directly.
    return std::atan2(d.world().m[0][1], d.world().m[0][0]) * 180.0 / M_PI;
}
// a - b brought into (-180, 180].
double AngleDifference(double a, double b) {
    // fmod keeps the sign of its first argument and leaves a value between -360 and 360, so one
    // turn added or taken off is enough. A knob read as 130 and expected at -230 differs by 360,
    // which becomes 0.
    double d = std::fmod(a - b, 360.0);
    if (d > 180.0) d -= 360.0;
    // The test includes -180 itself, so half a turn comes out as +180 whichever way round the
    // angles are given.
    if (d <= -180.0) d += 360.0;
    return d;
}

class ReadoutTest : public InstrumentTest {
protected:
    // The base set-up must come first, because the digits are built on its graphics. The label
    // positions are filled here because the clock tests compare the drawn labels with
    // panel.ClockLabelPositions.
    void SetUp() override {
        InstrumentTest::SetUp();
        panel.SegmentDigits = new SEGMENT_DIGITS(graphics);
        BuildClockLabels(panel.ClockLabelPositions);
    }
    void TearDown() override {
        // The test owns the digits it made with new. The pointer is cleared before the base
        // tear-down, so nothing that runs there can see a freed object.
        delete panel.SegmentDigits;
        panel.SegmentDigits = nullptr;
        InstrumentTest::TearDown();
    }
    // For tests that call a drawing function directly in a loop: without it the draws of earlier
    // cases would be counted with those of the current one.
    void Clear() { graphics.Recorder.clearCalls(); }

    // The glyph draws among the draws, in order; each must be an upright glyph just in front
    // of the faces, with the texture that matches its point.
    std::vector<Glyph> Glyphs(const std::vector<RecordedDraw>& draws) const {
        // A glyph is known by its vertex buffer alone, and the buffer's place in DigitQuads is the
        // digit it shows.
        std::vector<Glyph> glyphs;
        for (const RecordedDraw& d : draws) {
            const auto quad = std::find(std::begin(panel.Meshes.DigitQuads),
                                        std::end(panel.Meshes.DigitQuads), d.buffer());
            // Faces, knobs and other draws are passed over, so a whole box's draws may be handed
            // in. Where a test must show that nothing but glyphs was drawn, it compares the size
            // of the result with the number of draws.
            if (quad == std::end(panel.Meshes.DigitQuads)) continue;
            const Mat4& w = d.world();
            const bool pointed = d.texture() == panel.Textures.DigitStripPointed;
            EXPECT_TRUE(pointed || d.texture() == panel.Textures.DigitStrip);
            // Equal diagonal terms and zeros beside them mean no turn and no stretch, which is why
            // K can be taken from m[0][0] alone below.
            EXPECT_EQ(w.m[0][0], w.m[1][1]);
            EXPECT_EQ(w.m[0][1], 0.0f);
            EXPECT_EQ(w.m[1][0], 0.0f);
            EXPECT_EQ(w.m[2][2], 1.0f);
            EXPECT_EQ(w.m[3][2], -2.0f);
            EXPECT_EQ(d.Primitive, PrimitiveTriangleStrip);
            // Two strip triangles from vertex 0 are the whole four-cornered quad.
            EXPECT_EQ(d.First, 0u);
            EXPECT_EQ(d.Count, 2u);
            EXPECT_EQ(d.State.Format, GaugeVertexFormat);
            glyphs.push_back({static_cast<int>(quad - std::begin(panel.Meshes.DigitQuads)),
                              pointed, w.m[3][0], w.m[3][1], w.m[0][0]});
        }
        return glyphs;
    }

    // The glyphs read from x on, cell by cell: a digit, '.' before a pointed one, ' ' for a
    // blank cell and '|' for a gap of a fifth of a cell. Every glyph must sit at height y with
    // scale k. end receives the x after the last glyph.
    static std::string Text(const std::vector<Glyph>& glyphs, float x, float y, float k,
                            float* end = nullptr) {
        // Both widths grow with k, so the same text is read back at whatever size it was drawn.
        const float cell = k * DigitGlyphWidth, gap = cell * 0.2f;
        std::string text;
        // The x at which the next glyph would stand if nothing were skipped; the distance from
        // here to the real glyph is what gets turned into gaps and blanks.
        float cursor = x;
        for (const Glyph& g : glyphs) {
            EXPECT_EQ(g.Y, y);
            EXPECT_EQ(g.K, k);
            const float way = g.X - cursor;
            bool placed = false;
            // Tries no gap, then one, then two, and takes the first that leaves a whole number of
            // blank cells. A glyph 1.2 cells on fails with no gap, and with one gap leaves 1.0, so
            // it reads as "| ". Five gaps would equal a cell; stopping at two keeps the reading
            // unambiguous.
            for (int gaps = 0; gaps <= 2 && !placed; ++gaps) {
                const float blanks = (way - gaps * gap) / cell;
                // The lower bound lets rounding take a distance of zero slightly below it, while a
                // glyph that really overlaps the one before is refused.
                if (blanks > -Eps && std::fabs(blanks - std::round(blanks)) < Eps) {
                    text += std::string(gaps, '|') + std::string(std::lround(blanks), ' ');
                    placed = true;
                }
            }
            // A glyph off the grid puts a '?' in the text, so the comparison with the expected
            // string fails and shows where.
            if (!placed) text += '?';
            if (g.Pointed) text += '.';
            text += static_cast<char>('0' + g.Digit);
            cursor = g.X + cell;
        }
        // Blank cells after the last glyph leave no draw and are not counted here. With no glyphs
        // at all the end is x itself and the text is empty.
        if (end) *end = cursor;
        return text;
    }

    // The draws of the strings of seven-segment digits, one list per DrawString.
    std::vector<std::vector<RecordedDraw>> Strings() const {
        // Positions in the call list where the segment mesh is bound. The grouping rests on one
        // such bind per string, made before the string's bars are drawn.
        std::vector<std::size_t> starts;
        const std::vector<RecordedCall>& calls = graphics.Recorder.calls();
        for (std::size_t i = 0; i < calls.size(); ++i)
            if (calls[i].Type == DeviceCall::SetStreamSource &&
                calls[i].Buffer == panel.SegmentDigits->SegmentDigitMesh)
                starts.push_back(i);
        // Sized by the binds and not by the draws, so a string without a lit segment keeps its
        // empty list and the later ones keep their index.
        std::vector<std::vector<RecordedDraw>> strings(starts.size());
        for (const RecordedDraw& d : Draws()) {
            if (d.buffer() != panel.SegmentDigits->SegmentDigitMesh) continue;
            // Finds the first bind after the draw; the one before it is the draw's own. With binds
            // at calls 10 and 40, a draw at call 25 finds index 1 and goes to string 0. A bind
            // must therefore be among the recorded calls before the first draw.
            const auto after = std::upper_bound(starts.begin(), starts.end(), d.CallIndex);
            strings[after - starts.begin() - 1].push_back(d);
        }
        return strings;
    }

    // A seven-segment string read back, given where its first cell's lower-left corner lies
    // and its scale: digits, ' ' for a blank cell, ':' for colon dots, '?' for a cell that
    // shows no digit.
    std::string Segments(const std::vector<RecordedDraw>& draws, Vec3 origin, float scale) const {
        // Half a segment is the unit of the grid: a digit is 2h wide and 4h high, measured between
        // the centre lines of its bars.
        const float h = SegmentLength / 2;
        struct Place {
            float x, y;
            bool vertical;
        };
        // Centres of the seven bars from the digit's lower-left corner. The order must stay that
        // of the patterns in Looks, since the index found here is the character set to '1'.
        const Place places[7] = {{0, 3 * h, true},     {h, 4 * h, false}, {2 * h, 3 * h, true},
                                 {2 * h, h, true},     {h, 0, false},     {0, h, true},
                                 {h, 2 * h, false}};
        std::vector<std::string> cells;
        std::vector<int> colons;
        for (const RecordedDraw& d : draws) {
            const Vec3 first = World(d, 0);
            EXPECT_EQ(first.z, origin.z);
            // A colon is two dots but one character, so the lower dot is passed over and the upper
            // one stands for both.
            if (d.First == SegmentLowerDotFirst) continue;
            if (d.First == SegmentUpperDotFirst) {
                // Turns the dot's place into the index of the cell the colon stands before: in
                // "12:34" that is 2.
                const float x = (first.x - origin.x) / scale + SegmentHalfWidth;
                colons.push_back(static_cast<int>(
                    std::lround((x + SegmentColonOffset) / SegmentCellPitch)));
                continue;
            }
            // Vertices 0 and 5 lie at opposite ends of a bar: their mean is its centre, and the
            // longer of their two distances tells whether it is upright.
            const Vec3 base = World(d, 5);
            const float x = ((first.x + base.x) / 2 - origin.x) / scale;
            const float y = ((first.y + base.y) / 2 - origin.y) / scale;
            const bool vertical = std::fabs(first.x - base.x) < std::fabs(first.y - base.y);
            // The 2 added keeps a left-hand bar in its own cell: its centre is at the cell's very
            // start, and rounding could otherwise drop it into the cell before.
            const int cell = static_cast<int>(std::floor((x + 2) / SegmentCellPitch));
            // Checked before the index is used: a negative cell would turn into a huge size in the
            // resize below, and a far stray bar would add a long run of blank cells.
            if (cell < 0 || cell > 20) {
                ADD_FAILURE() << "a segment far outside the string at " << x << "," << y;
                continue;
            }
            // New cells begin with no segment lit, so a cell that was skipped over reads as a
            // blank.
            if (cells.size() <= static_cast<std::size_t>(cell)) cells.resize(cell + 1, "0000000");
            const float inCell = x - cell * SegmentCellPitch;
            bool found = false;
            for (int p = 0; p < 7; ++p) {
                // Place and direction must both fit, so a bar at the right centre but turned by a
                // quarter is reported too.
                if (std::fabs(inCell - places[p].x) < Eps && std::fabs(y - places[p].y) < Eps &&
                    vertical == places[p].vertical) {
                    cells[cell][p] = '1';
                    found = true;
                }
            }
            EXPECT_TRUE(found) << "a bar at " << x << "," << y << " fits no segment";
        }
        std::string text;
        // Runs one step past the last cell so that a colon standing after it is still written.
        for (std::size_t c = 0; c <= cells.size(); ++c) {
            for (int colon : colons)
                if (colon == static_cast<int>(c)) text += ':';
            if (c == cells.size()) break;
            // A dark cell is a blank; a lit pattern that matches none of the ten digits stays '?'
            // and fails the comparison.
            char shown = cells[c] == "0000000" ? ' ' : '?';
            for (int digit = 0; digit < 10; ++digit)
                if (cells[c] == Looks[digit]) shown = static_cast<char>('0' + digit);
            text += shown;
        }
        return text;
    }

    // The glyph draws of each radio box in a paint, after its face; keyed by face order.
    std::vector<std::vector<RecordedDraw>> AfterEachBoxFace() const {
        // Every face opens a new list with itself as element 0. Draws before the first face are
        // dropped, and whatever follows the last face falls into the last list, so the caller
        // should place nothing but boxes.
        std::vector<std::vector<RecordedDraw>> boxes;
        for (const RecordedDraw& d : Draws()) {
            if (d.buffer() == panel.Meshes.BoxFaceQuad) boxes.emplace_back();
            if (!boxes.empty()) boxes.back().push_back(d);
        }
        return boxes;
    }
};

TEST_F(ReadoutTest, FrequencyGlyphs) {
    struct Case {
        uint32_t hz;
        const char* shown;
    };
    // The decimals follow one blank cell, and their point belongs to the first decimal's glyph.
    // The last case is the largest uint32_t, 4294.967295 MHz: the tens and ones show as 94, and
    // the thousandths digit 7 shows as 5.
    const Case cases[] = {
        {121500000u, "121 .500"},
        {342950000u, "342 .950"},
        {251025000u, "251 .025"},
        {251029000u, "251 .020"},  // a thousandths digit of 9 shows 0
        {251075000u, "251 .075"},
        {118000000u, "118 .000"},
        {1215000000u, " 15 .000"},  // from 1000 MHz the first cell stays blank
        {4294967295u, " 94 .965"},
    };
    // The scale follows from the height asked for, here 30, over the glyph's own height.
    const float k = 30.0f / DigitGlyphHeight;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        Clear();
        GaugeDrawContext context = DrawContext();
        DrawFrequency(context, 10.5f, -20.25f, 30.0f, c.hz);
        const std::vector<Glyph> glyphs = Glyphs(Draws());
        EXPECT_EQ(glyphs.size(), Draws().size());  // a blank cell draws nothing at all
        EXPECT_EQ(Text(glyphs, 10.5f, -20.25f, k), c.shown);
    }
}

TEST_F(ReadoutTest, GlyphTextLeavesCharactersWithoutGlyphsBlank) {
    const float k = 12.0f / DigitGlyphHeight;
    GaugeDrawContext context = DrawContext();
    // The formatted text is "4:-/ 2". Its four middle characters have no glyph but still take a
    // cell, so the 2 stands in the sixth cell and the end is six cells on.
    const float end = DrawDigitText(context, 5, 6, 12, "%s%d", "4:-/ ", 2);
    const std::vector<Glyph> glyphs = Glyphs(Draws());
    EXPECT_EQ(glyphs.size(), Draws().size());
    EXPECT_EQ(Text(glyphs, 5, 6, k), "4    2");
    EXPECT_NEAR(end, 5 + 6 * k * DigitGlyphWidth, Eps);
    // A single glyph returns the next cell's x even when it draws nothing.
    EXPECT_EQ(DrawDigitGlyph(context, 1, 0, 43.199997f, '-', false), 1 + DigitGlyphWidth);
}

TEST_F(ReadoutTest, CoordinateGroups) {
    struct Case {
        double degrees;
        bool three;
        const char* shown;
    };
    // Degrees, whole minutes and thousandths of a minute, a gap between them. 43.7543 is 43
    // degrees and 0.7543 x 60 = 45.258 minutes. The sign goes to degrees and minutes alike: -12.5
    // is written as -12 and -30.
    const Case cases[] = {
        {43.7543, false, "43|45|258"},
        {5.5, true, "005|30|000"},
        {41.0, false, "41|00|000"},
        {43.75008334, false, "43|45|005"},  // 45.005 minutes, not 45.05
        {-12.5, false, " 12| 30|000"},    // each minus sign leaves its cell blank
        {-122.25, true, " 122| 15|000"},
    };
    const float x = -300.25f, y = 100, h = 17 * 1.5f, k = h / DigitGlyphHeight;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        Clear();
        GaugeDrawContext context = DrawContext();
        // The returned x must be where the next cell would start. All cases end in a drawn digit,
        // so it can be compared with the end that Text finds.
        const float returned = DrawCoordinateReadout(context, x, y, h, c.degrees, c.three);
        float end = 0;
        EXPECT_EQ(Text(Glyphs(Draws()), x, y, k, &end), c.shown);
        EXPECT_NEAR(returned, end, Eps);
    }
}

TEST_F(ReadoutTest, RadioBoxesShowTheirOwnFieldsAndKnobs) {
    struct Box {
        const char* name;
        int slot;
        GpuTexture* face;
        const char* shown;
        double modeDegrees, masterDegrees;
    };
    // The three radios get different values throughout, so a box that reads another radio's field
    // shows the wrong text or angle. The mode knob stands at -90 less 45 per step (mode 2: -180),
    // the master knob at -45 per step (master 3: -135).
    PanelState& s = panel.State;
    s.VHF1frq = 251025000u;
    s.VHF1mode = 0;
    s.VHF1master = 1;
    s.UHFfrq = 342950000u;
    s.UHFmode = 2;
    s.UHFmaster = 0;
    s.VHF2frq = 121500000u;
    s.VHF2mode = 1;
    s.VHF2master = 3;
    // In paint order.
    const Box boxes[] = {
        {"VHF1", SlotVHF1_Box, panel.Textures.VhfBoxFace, "251 .025", -90, -45},
        {"UHF", SlotUHF_Box, panel.Textures.UhfBoxFace, "342 .950", -180, 0},
        {"VHF2", SlotVHF2_Box, panel.Textures.VhfBoxFace, "121 .500", -135, -135},
    };
    for (int i = 0; i < 3; ++i) Place(boxes[i].slot, -300.0f + 250 * i, 40.0f * i, 240, 120, 1);
    Paint();
    const std::vector<std::vector<RecordedDraw>> drawn = AfterEachBoxFace();
    ASSERT_EQ(drawn.size(), 3u);
    const float k = 30.0f / DigitGlyphHeight;
    for (int i = 0; i < 3; ++i) {
        const Box& box = boxes[i];
        SCOPED_TRACE(box.name);
        const GaugeSlot& slot = panel.Slots[box.slot];
        // Lower-left corner of a 240 x 120 face about the slot's centre; the read-out and knob
        // offsets below count from it.
        const float x0 = slot.X - 120, y0 = slot.Y - 60;
        const std::vector<RecordedDraw>& draws = drawn[i];
        EXPECT_EQ(draws[0].texture(), box.face);
        EXPECT_EQ(World(draws[0], 2).x, x0);  // the face's lower-left corner
        EXPECT_EQ(World(draws[0], 2).y, y0);
        EXPECT_EQ(draws[0].State.renderState(RsAlphaBlendEnable), 0u);
        EXPECT_EQ(Text(Glyphs(draws), x0 + 67.2f, y0 + 73.200005f, k), box.shown);

        std::vector<RecordedDraw> knobs;
        // Blending must be on for the knobs and off for the rest of the box, so the state has to
        // be switched around them.
        for (const RecordedDraw& d : draws) {
            if (d.buffer() == panel.Meshes.KnobQuad) knobs.push_back(d);
            else EXPECT_EQ(d.State.renderState(RsAlphaBlendEnable), 0u);
        }
        ASSERT_EQ(knobs.size(), 2u);
        // In drawing order: the mode knob on the left first, then the master knob on the right.
        const float centres[2][2] = {{x0 + 62.399998f, y0 + 30}, {x0 + 196.8f, y0 + 30}};
        const double degrees[2] = {box.modeDegrees, box.masterDegrees};
        for (int n = 0; n < 2; ++n) {
            const RecordedDraw& knob = knobs[n];
            // The UHF mode knob at -180 may be read back as +180, which a plain comparison would
            // refuse.
            EXPECT_NEAR(AngleDifference(TurnDegrees(knob), degrees[n]), 0.0, 1e-4) << n;
            EXPECT_EQ(knob.world().m[3][0], centres[n][0]);
            EXPECT_EQ(knob.world().m[3][1], centres[n][1]);
            EXPECT_EQ(knob.world().m[3][2], -1.0f);
            EXPECT_EQ(knob.texture(), panel.Textures.RadioKnob);
            EXPECT_EQ(knob.State.renderState(RsAlphaBlendEnable), 1u);
            EXPECT_EQ(knob.State.renderState(RsSrcBlend), uint32_t{BlendSrcAlpha});
            EXPECT_EQ(knob.State.renderState(RsDestBlend), uint32_t{BlendInvSrcAlpha});
        }
    }
    // The state left behind matters as well: blending must be off again once the last knob is
    // drawn.
    EXPECT_EQ(graphics.Recorder.state().renderState(RsAlphaBlendEnable), 0u);
}

TEST_F(ReadoutTest, TacanKnobAndChannel) {
    struct Case {
        uint32_t mode10;
        int32_t channel;
        double knobDegrees;
        const char* shown;
    };
    // The knob stands at -80 less 30 per step, so 5 gives -230. The channel takes three places
    // with leading zeros; -5 becomes "-05", whose minus sign is a blank cell.
    const Case cases[] = {
        {2, 7, -140, "007"},  // MiscParams argument 5 = 0.2
        {0, 126, -80, "126"},
        {5, -5, -230, " 05"},
    };
    Place(SlotTACAN_Box, 30, -70, 240, 120, 1);
    const float x0 = 30 - 120, y0 = -70 - 60, k = 30.0f / DigitGlyphHeight;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        panel.State.MiscParams5x10 = c.mode10;
        panel.State.MiscParams6 = c.channel;
        // The box sets its own vertex format and material before it draws anything (drawn
        // straight onto a device: a paint sends each gauge the state it found first).
        RecordingDevice direct;
        DrawConfiguredGauges(panel, direct);
        const std::vector<RecordedCall>& calls = direct.calls();
        // Stops the test before calls[0] and calls[1] are read from a list that is too short.
        ASSERT_GE(calls.size(), 2u);
        // Paints into the fixture's recorder for the checks on draws below. The list in calls
        // belongs to the direct device and is not touched by this.
        Paint();
        EXPECT_EQ(calls[0].Type, DeviceCall::SetFVF);
        EXPECT_EQ(calls[0].Format, GaugeVertexFormat);
        EXPECT_EQ(calls[1].Type, DeviceCall::SetMaterial);

        const RecordedDraw face = DrawsOf(panel.Meshes.BoxFaceQuad).at(0);
        EXPECT_EQ(face.texture(), panel.Textures.TacanBoxFace);
        EXPECT_EQ(World(face, 2).x, x0);
        const std::vector<RecordedDraw> knobs = DrawsOf(panel.Meshes.KnobQuad);
        ASSERT_EQ(knobs.size(), 1u);
        EXPECT_NEAR(AngleDifference(TurnDegrees(knobs[0]), c.knobDegrees), 0.0, 1e-4);
        EXPECT_EQ(knobs[0].world().m[3][0], x0 + 188.4f);
        EXPECT_EQ(knobs[0].world().m[3][1], y0 + 54.0f);
        EXPECT_EQ(knobs[0].State.renderState(RsAlphaBlendEnable), 1u);
        EXPECT_EQ(Text(Glyphs(Draws()), x0 + 52.8f, y0 + 52.8f, k), c.shown);
        EXPECT_EQ(graphics.Recorder.state().renderState(RsAlphaBlendEnable), 0u);
    }
}

TEST_F(ReadoutTest, ClockLabelsStandOnTheRing) {
    // Label k stands at 30 x (k + 1) degrees, so the first is at one o'clock and the last at
    // twelve.
    for (int k = 0; k < ClockLabelCount; ++k) {
        SCOPED_TRACE(k);
        // The ring point is the label's lower-left corner moved back by its half size.
        const float x = panel.ClockLabelPositions[k][0] + 5.475522f;
        const float y = panel.ClockLabelPositions[k][1] + 4.1708336f;
        EXPECT_NEAR(std::hypot(x, y), 54.75, 1e-4);
        // x comes first in atan2 here, which measures clockwise from the top: a point straight to
        // the right gives 90. The twelfth label reads as about 0 against an expected 360, which
        // AngleDifference makes equal.
        double bearing = std::atan2(x, y) * 180.0 / M_PI;
        EXPECT_NEAR(AngleDifference(bearing, 30.0 * (k + 1)), 0.0, 1e-4);
    }
}

// Uses no fixture, because ReadoutTest builds the labels itself and would hide a creation that
// forgets them.
TEST(ClockLabelsAtCreation, AreBuiltWithTheTextures) {
    RecordingGraphics graphics;
    ZT4_AUX_WIN panel{0, 0, 800, 600};
    panel.Graphics = &graphics;
    CreateRenderingResources(panel);
    EXPECT_NEAR(panel.ClockLabelPositions[11][0], -5.475522f, 1e-4);  // "60" at twelve
    EXPECT_NEAR(panel.ClockLabelPositions[11][1], 54.75f - 4.1708336f, 1e-4);
    // Without the fixture the test must free the digits itself, and it takes its local graphics
    // object out of the panel before the panel is destroyed.
    delete panel.SegmentDigits;
    panel.SegmentDigits = nullptr;
    panel.Graphics = nullptr;
}

TEST(WindowCreation, AStopRequestedMeanwhileEndsTheLoading) {
    // The mission ended while the window was still being made: the stop waits for the
    // window thread, so it loads no more pictures and builds no meshes.
    RecordingGraphics graphics;
    ZT4_AUX_WIN panel{0, 0, 800, 600};
    panel.Graphics = &graphics;
    // Must be set before the call below, so that the creation finds the request already made.
    panel.SetWinFlags(WinStopRequested);
    CreateRenderingResources(panel);
    for (const TextureEntry& entry : TextureCatalogue)
        EXPECT_EQ(panel.Textures.*entry.Field, nullptr) << entry.Name;
    // The digits are made even when a stop is requested, so they still have to be deleted at the
    // end.
    EXPECT_EQ(graphics.Recorder.countCalls(DeviceCall::CreateVertexBuffer), 1u);  // the digits'
    EXPECT_EQ(panel.Meshes.DialQuad200, nullptr);
    delete panel.SegmentDigits;
    panel.SegmentDigits = nullptr;
    panel.Graphics = nullptr;
}

TEST_F(ReadoutTest, ClockDigitsAndSecondsMark) {
    struct Case {
        double seconds;
        const char* time;
        const char* sec;
        double markBearing;  // clockwise from 12 o'clock
    };
    // 45296.7 is 12 x 3600 + 34 x 60 + 56.7. The fraction is dropped for the mark as well: it
    // stands at 56 x 6 = 336 degrees, not at 340.2. At -1 the mark goes back 6 degrees from
    // twelve, to 354.
    const Case cases[] = {
        {45296.7, "12:34", "56", 336},
        {0, "00:00", "00", 0},
        {90061, "25:01", "01", 6},  // hours go on past 24
        {-1, "00:00", " 1", 354},   // the minus sign leaves a blank cell
    };
    // Away from the centre, so a part drawn without the slot's offset is noticed.
    const float X = -40, Y = 25;
    Place(SlotDigiClock, X, Y, 150, 150, 1);
    const char* const labels[ClockLabelCount] = {"05", "10", "15", "20", "25", "30",
                                                 "35", "40", "45", "50", "55", "60"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        panel.State.ClockSeconds = c.seconds;
        Paint();
        const RecordedDraw face = DrawsOf(panel.Meshes.DialQuad150).at(0);
        EXPECT_EQ(face.texture(), panel.Textures.ClockFace);
        EXPECT_EQ(World(face, 2).x, X - 75);

        const std::vector<std::vector<RecordedDraw>> strings = Strings();
        // The time, the seconds and then the labels. The indexes used below depend on this order.
        ASSERT_EQ(strings.size(), 2u + ClockLabelCount);
        EXPECT_EQ(Segments(strings[0], {X - 26.065418f, Y, -1}, 0.8f), c.time);
        EXPECT_EQ(Segments(strings[1], {X - 10.958752f, Y - 18.333334f, -1}, 0.8f), c.sec);
        for (int k = 0; k < ClockLabelCount; ++k) {
            const Vec3 corner = {X + panel.ClockLabelPositions[k][0],
                                 Y + panel.ClockLabelPositions[k][1], -1};
            // The labels are drawn at 0.35 against the 0.8 of the time and seconds, and Segments
            // needs the right scale to find the cells.
            EXPECT_EQ(Segments(strings[2 + k], corner, 0.35f), labels[k]) << k;
        }
        for (const std::vector<RecordedDraw>& string : strings)
            for (const RecordedDraw& d : string) EXPECT_EQ(d.texture(), panel.Textures.PlainWhite);

        const std::vector<RecordedDraw> marks = DrawsOf(panel.Meshes.ClockSecondMark);
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_NEAR(AngleDifference(Bearing(marks[0], X, Y), c.markBearing), 0.0, 1e-3);
        EXPECT_NEAR(Distance(marks[0], X, Y), 47.25f, 1e-3);
        // Half way back from the digits, which lie at -1.
        EXPECT_EQ(World(marks[0], 0).z, -0.5f);
        EXPECT_EQ(marks[0].texture(), panel.Textures.PlainWhite);
        EXPECT_EQ(marks[0].Count, 2u);
    }
}

// A scaled box or clock keeps its read-outs where they belong on its face: every part lies on
// the face, at the same place relative to the face as at scale 1.
TEST_F(ReadoutTest, ScaledGaugesKeepTheirDigitsOnTheirFaces) {
    // width and height are the face's size at scale 1; the loop multiplies them by the scale.
    struct Case {
        const char* name;
        int slot;
        GpuBuffer* face;
        float width, height;
    };
    const Case cases[] = {
        {"VHF1", SlotVHF1_Box, panel.Meshes.BoxFaceQuad, 240, 120},
        {"UHF", SlotUHF_Box, panel.Meshes.BoxFaceQuad, 240, 120},
        {"TACAN", SlotTACAN_Box, panel.Meshes.BoxFaceQuad, 240, 120},
        {"clock", SlotDigiClock, panel.Meshes.DialQuad150, 150, 150},
    };
    panel.State.ClockSeconds = 45296.7;
    panel.State.MiscParams6 = 88;
    panel.State.UHFmode = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Vec3> atScale[2];
        const float scales[2] = {1, 2};
        for (int n = 0; n < 2; ++n) {
            const float s = scales[n];
            // Forgets the gauge placed before, so the paint holds the draws of the one under test
            // and no others.
            panel.FoundMask = 0;
            Place(c.slot, 130, -90, c.width * s, c.height * s, s);
            Paint();
            const RecordedDraw face = DrawsOf(c.face).at(0);
            // Vertex 2 is the face's lower-left corner and vertex 1 the upper-right one, so their
            // difference is the drawn size.
            const Vec3 corner = World(face, 2);
            EXPECT_NEAR(World(face, 1).x - corner.x, c.width * s, Eps);
            EXPECT_NEAR(World(face, 1).y - corner.y, c.height * s, Eps);
            int parts = 0;
            for (const RecordedDraw& d : Draws()) {
                // The face's own corners lie on the limits and would fail the strict comparisons
                // below.
                if (d.CallIndex == face.CallIndex) continue;
                ++parts;
                for (const Vec3& p : graphics.Recorder.worldVertices(d)) {
                    // Divides the scale out again: a point 134.4 right of the corner at scale 2
                    // becomes 67.2, the same as at scale 1.
                    const Vec3 onFace = {(p.x - corner.x) / s, (p.y - corner.y) / s, 0};
                    EXPECT_GT(onFace.x, 0.0f);
                    EXPECT_LT(onFace.x, c.width);
                    EXPECT_GT(onFace.y, 0.0f);
                    EXPECT_LT(onFace.y, c.height);
                    atScale[n].push_back(onFace);
                }
            }
            // Keeps the test from passing because a gauge drew little more than its face.
            EXPECT_GT(parts, 3);
        }
        // The loop below pairs the vertices by index, so both paints must have made the same
        // number, in the same order.
        ASSERT_EQ(atScale[0].size(), atScale[1].size());
        for (std::size_t i = 0; i < atScale[0].size(); ++i) {
            EXPECT_NEAR(atScale[1][i].x, atScale[0][i].x, Eps) << i;
            EXPECT_NEAR(atScale[1][i].y, atScale[0][i].y, Eps) << i;
        }
    }
}

TEST_F(ReadoutTest, PaintOrder) {
    struct Case {
        const char* name;
        std::vector<int> configured;
        std::vector<std::string> faces;  // in drawing order
    };
    // The slots are configured in an order other than the one expected, so the result must come
    // from the paint and not from the order of placing.
    const Case cases[] = {
        {"everything",
         {SlotDigiClock, SlotAOAgauge, SlotLeftFanSpeed, SlotTACAN_Box, SlotVHF2_Box, SlotUHF_Box,
          SlotVHF1_Box},
         {"VHF1", "UHF", "VHF2", "TACAN", "fan", "AOA", "clock"}},
        {"a dial before a box in slot order", {SlotLeftFanSpeed, SlotUHF_Box}, {"UHF", "fan"}},
        {"the second VHF box alone", {SlotVHF2_Box, SlotDigiClock}, {"VHF2", "clock"}},
        {"no clock without its bit", {SlotTACAN_Box, SlotAOAgauge}, {"TACAN", "AOA"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadGaugeLayout(nullptr, panel.Slots);
        // Cleared for every case; otherwise the gauges of the case before would still be drawn.
        panel.FoundMask = 0;
        // Gives each slot its own x. The two VHF boxes share a texture, and their position is all
        // that tells them apart below.
        for (int slot : c.configured) Place(slot, 10.0f * slot, 0, 150, 150, 1);
        Paint();
        std::vector<std::string> faces;
        const TextureSet& t = panel.Textures;
        for (const RecordedDraw& d : Draws()) {
            if (d.buffer() != panel.Meshes.BoxFaceQuad && d.buffer() != panel.Meshes.DialQuad150)
                continue;
            // The left edge is the slot's centre less 75, half of the 150 placed.
            const float left = World(d, 2).x;
            if (d.texture() == t.VhfBoxFace)
                faces.push_back(left == panel.Slots[SlotVHF1_Box].X - 75 ? "VHF1" : "VHF2");
            else if (d.texture() == t.UhfBoxFace) faces.push_back("UHF");
            else if (d.texture() == t.TacanBoxFace) faces.push_back("TACAN");
            else if (d.texture() == t.FanSpeedFace) faces.push_back("fan");
            else if (d.texture() == t.AoaFace) faces.push_back("AOA");
            else if (d.texture() == t.ClockFace) faces.push_back("clock");
        }
        EXPECT_EQ(faces, c.faces);
        // Without the clock's slot its second mark and its digit strings must be missing too, not
        // just its face.
        if (std::find(c.configured.begin(), c.configured.end(), SlotDigiClock) ==
            c.configured.end()) {
            EXPECT_TRUE(DrawsOf(panel.Meshes.ClockSecondMark).empty());
            EXPECT_TRUE(DrawsOf(panel.SegmentDigits->SegmentDigitMesh).empty());
        }
    }
}

}  // namespace
