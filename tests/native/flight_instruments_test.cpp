// The counter drums and the flight and fuel instruments through the recording device: which
// digit each drum shows, where the needles point, the limit needle's atmosphere, the descent
// marker, the flags, and the paint's order.
#include "instruments/flight_instruments.h"

#include <cmath>
#include <limits>

#include "instruments/atmosphere.h"
#include "instruments/counter_drums.h"
#include "tests/native/instrument_fixture.h"

namespace {

constexpr float TwoPi = 6.2831855f;

TEST(CounterDrums, RollDigitsIsAnOdometer) {
    struct Case {
        float x;
        double digits[5];  // units .. ten-thousands
    };
    const Case cases[] = {
        {12345.6f, {5.6, 4.0, 3.0, 2.0, 1.0}},  // carries start only above 9 in the units
        {12349.5f, {9.5, 4.5, 3.0, 2.0, 1.0}},
        {12999.5f, {9.5, 9.5, 9.5, 2.5, 1.0}},
        {19.5f, {9.5, 1.5, 0, 0, 0}},
        {199.5f, {9.5, 9.5, 1.5, 0, 0}},
        {19.0f, {9.0, 1.0, 0, 0, 0}},
        {0.0f, {0, 0, 0, 0, 0}},
        {112345.0f, {5, 4, 3, 2, 1}},  // beyond 99999 the counter shows the rest
        {-3.0f, {7, 9, 9, 9, 9}},      // negative totals count back from 0: 99997
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        float a[5];
        RollDigits(c.x, a);
        for (int k = 0; k < 5; ++k) {
            EXPECT_GT(a[k], 0.0f);
            EXPECT_LE(a[k], TwoPi);
            EXPECT_NEAR(DigitOfAngle(a[k]), c.digits[k], 2e-3) << "drum " << k;
        }
    }
}

TEST(CounterDrums, AnglesReduceIntoAnOpenTurn) {
    const struct {
        float in, out;
    } cases[] = {{0.0f, TwoPi}, {TwoPi, TwoPi}, {-0.5f, TwoPi - 0.5f}, {7.0f, 7.0f - TwoPi},
                 {1.0f, 1.0f}};
    for (const auto& c : cases) EXPECT_NEAR(ReduceDrumAngle(c.in), c.out, 1e-6) << c.in;
}

class FlightInstrumentTest : public InstrumentTest {
protected:
    std::vector<double> DrumDigits() const {
        std::vector<double> digits;
        for (const RecordedDraw& d : DrawsOf(panel.Meshes.DigitDrum))
            digits.push_back(DigitOfAngle(DrumAngle(d)));
        return digits;
    }
};

// Every round face is centred on its needles' pivot by its own size and the gauge's Scale;
// Width (which only says where the mouse grabs the gauge) does not move it.
TEST_F(FlightInstrumentTest, FacesAreCentredOnThePivotWhateverTheWidth) {
    struct Case {
        int slot;
        float side;  // the face's size at Scale 1
        GpuTexture* TextureSet::*face;
    };
    const Case cases[] = {
        {SlotSpeedometer, 200, &TextureSet::AirspeedFace}, {SlotAltimeter, 200, &TextureSet::AltimeterFace},
        {SlotAOAgauge, 150, &TextureSet::AoaFace},         {SlotDigiClock, 150, &TextureSet::ClockFace},
        {SlotStbyHorizon, 150, &TextureSet::StbyAdiBezel}, {SlotFuelGauge, 200, &TextureSet::FuelGaugeFace},
    };
    for (const Case& c : cases) {
        for (float width : {c.side * 0.8f, 333.0f}) {
            panel.FoundMask = 0;
            Place(c.slot, 40, -30, width, width, 0.8f);
            Paint();
            const std::vector<RecordedDraw> faces = DrawsWith(panel.Textures.*c.face);
            ASSERT_FALSE(faces.empty()) << c.slot;
            float lowX = 1e9f, highX = -1e9f, lowY = 1e9f, highY = -1e9f;
            for (const Vec3& v : graphics.Recorder.worldVertices(faces[0])) {
                lowX = std::fmin(lowX, v.x), highX = std::fmax(highX, v.x);
                lowY = std::fmin(lowY, v.y), highY = std::fmax(highY, v.y);
            }
            EXPECT_NEAR((lowX + highX) / 2, 40.0f, 1e-3f) << c.slot << " width " << width;
            EXPECT_NEAR((lowY + highY) / 2, -30.0f, 1e-3f) << c.slot << " width " << width;
            EXPECT_NEAR(highX - lowX, c.side * 0.8f, 1e-3f) << c.slot;
        }
    }
}

TEST_F(FlightInstrumentTest, FuelTotalShowsTheSumToTheTen) {
    struct Case {
        double left, right;
        std::vector<double> digits;  // left to right
    };
    const Case cases[] = {
        {6000, 6345.6, {1, 2, 3, 4, 0}},
        {6000, 6349.5, {1, 2, 3, 4.5, 0}},
        {3000, 3000, {0, 6, 0, 0, 0}},
        {12999.5, 0, {1, 2.5, 9.5, 9.5, 0}},
    };
    Place(SlotFuelGauge, 100, -50, 200, 200, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left + c.right);
        panel.State.FuelStatus1 = c.left;
        panel.State.FuelStatus2 = c.right;
        Paint();
        const std::vector<double> digits = DrumDigits();
        ASSERT_EQ(digits.size(), 5u);
        for (int i = 0; i < 5; ++i) EXPECT_NEAR(digits[i], c.digits[i], 2e-3) << "drum " << i;
    }
    // The five drums touch, span 53.57 units about the centre 36 above it, fronts 2 in
    // front of the face.
    const std::vector<RecordedDraw> drums = DrawsOf(panel.Meshes.DigitDrum);
    EXPECT_NEAR(drums[0].world().m[3][0], 100 - 26.785715f, 1e-4);
    EXPECT_NEAR(drums[4].world().m[3][0], 100 + 4 * 10.714286f - 26.785715f, 1e-4);
    EXPECT_FLOAT_EQ(drums[2].world().m[3][1], -50 + 36.0f);
    EXPECT_NEAR(DrumFront(drums[2]), -2.0f, 0.01f);
    EXPECT_EQ(drums[0].texture(), panel.Textures.DrumDigits);
}

TEST_F(FlightInstrumentTest, AltimeterDrumsAndHatchFlag) {
    Place(SlotAltimeter, -200, 100, 200, 200, 1);
    PanelState& s = panel.State;
    // Pressure 2 9 . 9 2, altitude 1 2 5 (a half-rolled hundreds drum) 0 0.
    s.AltimeterStatus[7] = 0.2, s.AltimeterStatus[6] = 0.9, s.AltimeterStatus[5] = 0.9;
    s.AltimeterStatus[4] = 0.2, s.AltimeterStatus[2] = 0.2, s.AltimeterStatus[3] = 0.55;
    struct Case {
        double tenThousands;
        bool drum;  // else the hatch flag
    };
    const Case cases[] = {{0.1, true},
                          {0.09, false},
                          {0.0, false},
                          {std::numeric_limits<double>::quiet_NaN(), false},
                          {0.25, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tenThousands);
        s.AltimeterStatus[1] = c.tenThousands;
        Paint();
        std::vector<double> digits = DrumDigits();
        const std::vector<double> expected = {2, 9, 9, 2, 2, 5.5, 0, 0};
        ASSERT_EQ(digits.size(), expected.size() + (c.drum ? 1 : 0));
        for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(digits[i], expected[i], 1e-3);
        if (c.drum) {
            EXPECT_NEAR(digits.back(), c.tenThousands * 10, 1e-3);
        }
        const std::vector<RecordedDraw> flags = DrawsOf(panel.Meshes.AltimeterFlag);
        ASSERT_EQ(flags.size(), c.drum ? 0u : 1u);
        if (!c.drum) {
            EXPECT_EQ(flags[0].texture(), panel.Textures.WarningFlags);
            // Stretched over the ten-thousands drum's place.
            EXPECT_NEAR(World(flags[0], 0).x, -200 - 54.5792f, 1e-3);
            EXPECT_NEAR(World(flags[0], 1).x, -200 - 40.3f, 1e-3);
            EXPECT_FLOAT_EQ(flags[0].world().m[3][2], -0.5f);
        }
    }
    // Drums in place: each counter's window (the altitude counter's from x -55 to 24.5, the
    // pressure setting's 25 below the centre from 8 to 49.66) shared out among its drums, so
    // that no drum covers a part of its neighbour's digit (widened 1.3 times in place they
    // overlapped by 0.3 of a pitch).
    const std::vector<RecordedDraw> drums = DrawsOf(panel.Meshes.DigitDrum);
    const float pressure = (49.660715f - 8.0f) / 4, altitude = (24.5f + 55.0f) / 5;
    const float xs[] = {8.0f, 8.0f + pressure, 8.0f + 2 * pressure, 8.0f + 3 * pressure,
                        -55.0f + altitude, -55.0f + 2 * altitude, -55.0f + 3 * altitude,
                        -55.0f + 4 * altitude, -55.0f};
    const float widths[] = {pressure, pressure, pressure, pressure, altitude, altitude, altitude,
                            altitude, altitude};
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(drums[i].world().m[3][0], -200 + xs[i], 1e-3) << "drum " << i;
        EXPECT_FLOAT_EQ(drums[i].world().m[3][1], i < 4 ? 75.0f : 100.0f);
        // the drum's length along x is its share of the window
        EXPECT_NEAR(drums[i].world().m[0][0] * 10.714286f, widths[i], 1e-3) << "drum " << i;
    }
    EXPECT_NEAR(DrumFront(drums[4]), -1.8f, 0.01f);
    EXPECT_NEAR(DrumFront(drums[0]), -1.26f, 0.01f);
    // The pointer passes over the counter in front of its drums.
    const float needleZ = DrawsOf(panel.Meshes.AltimeterNeedle).at(0).world().m[3][2];
    EXPECT_NEAR(needleZ, -2.8f, 1e-4);

    // At Scale 2 the drums are twice as large and twice as far from the centre.
    Place(SlotAltimeter, -200, 100, 400, 400, 2);
    Paint();
    const std::vector<RecordedDraw> big = DrawsOf(panel.Meshes.DigitDrum);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(big[i].world().m[3][0], -200 + 2 * xs[i], 2e-3) << "drum " << i;
    EXPECT_NEAR(DrumFront(big[4]), -3.6f, 0.02f);
    EXPECT_LT(DrawsOf(panel.Meshes.AltimeterNeedle).at(0).world().m[3][2], DrumFront(big[4]) - 0.5f);
    EXPECT_NEAR(big[4].world().m[1][1] * big[4].world().m[1][1] +
                    big[4].world().m[1][2] * big[4].world().m[1][2],
                4.0f, 1e-4);
}

TEST_F(FlightInstrumentTest, NeedleLaws) {
    struct Case {
        const char* name;
        int slot;
        void (*set)(PanelState&, double);
        double value;
        double bearing;  // of the needle's tip, clockwise from 12 o'clock
        int drawIndex;   // which needle of the instrument
    };
    auto fuel = [](PanelState& s, double v) { s.FuelStatus1 = v, s.FuelStatus2 = v; };
    auto speed = [](PanelState& s, double v) { s.APUStatus5 = v; };
    auto altitude = [](PanelState& s, double v) { s.AltimeterStatus[0] = v; };
    auto climb = [](PanelState& s, double v) { s.AltimeterStatus9 = v; };
    auto g = [](PanelState& s, double v) { s.AccelStatus1 = v, s.AccelStatus3 = v; };
    auto aoa = [](PanelState& s, double v) { s.SAI_AOAstatus5 = v; };
    const Case cases[] = {
        {"fuel empty, left", SlotFuelGauge, fuel, 0, 180 + 12.857, 0},
        {"fuel empty, right", SlotFuelGauge, fuel, 0, 180 - 12.857, 1},
        {"fuel 3000, left at 9 o'clock", SlotFuelGauge, fuel, 3000, 270, 0},
        {"fuel 3000, right at 3 o'clock", SlotFuelGauge, fuel, 3000, 90, 1},
        {"fuel 6499.8 at 12 o'clock", SlotFuelGauge, fuel, 6499.8, 0, 0},
        {"airspeed full scale", SlotSpeedometer, speed, 1.0, 350, 0},
        {"airspeed half", SlotSpeedometer, speed, 0.5, 175, 0},
        {"altimeter quarter", SlotAltimeter, altitude, 0.25, 90, 0},
        {"vertical speed 0 at 9 o'clock", SlotVariometer, climb, 0, 270, 0},
        {"vertical speed +1", SlotVariometer, climb, 1, 80, 0},
        {"vertical speed -1", SlotVariometer, climb, -1, 100, 0},
        {"g at 0", SlotAcceleratiomMeter, g, 0, 135, 0},
        {"g full, short needle", SlotAcceleratiomMeter, g, 1, 135 + 337.5 - 360, 2},
        {"AoA 0 at 9 o'clock", SlotAOAgauge, aoa, 0, 270, 0},
        {"AoA a third at 6 o'clock", SlotAOAgauge, aoa, 1.0 / 3, 180, 0},
        {"AoA two thirds at 3 o'clock", SlotAOAgauge, aoa, 2.0 / 3, 90, 0},
        {"AoA 1 at 12 o'clock", SlotAOAgauge, aoa, 1, 0, 0},
    };
    const struct {
        int slot;
        float width;
        GpuBuffer* GaugeMeshes::*needle;
        float radius;
    } gauges[] = {
        {SlotFuelGauge, 200, &GaugeMeshes::FuelNeedle, 85},
        {SlotSpeedometer, 200, &GaugeMeshes::NeedleSet, 78.2f},
        {SlotAltimeter, 200, &GaugeMeshes::AltimeterNeedle, 84},
        {SlotVariometer, 200, &GaugeMeshes::NeedleSet, 78.2f},
        {SlotAcceleratiomMeter, 200, &GaugeMeshes::NeedleSet, 78.2f},
        {SlotAOAgauge, 150, &GaugeMeshes::FlagPointerSet, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel.FoundMask = 0;
        for (const auto& gauge : gauges) {
            if (gauge.slot != c.slot) continue;
            Place(c.slot, 120, -80, gauge.width, gauge.width, 1);
            c.set(panel.State, c.value);
            Paint();
            std::vector<RecordedDraw> needles;
            for (const RecordedDraw& d : DrawsOf(panel.Meshes.*gauge.needle))
                if (d.texture() == panel.Textures.PlainWhite) needles.push_back(d);
            ASSERT_GT(needles.size(), static_cast<size_t>(c.drawIndex));
            const RecordedDraw& needle = needles[c.drawIndex];
            EXPECT_NEAR(Bearing(needle, 120, -80), c.bearing, 0.01);
            EXPECT_NEAR(Distance(needle, 120, -80), gauge.radius, 1e-3);
            EXPECT_LT(needle.world().m[3][2], 0.0f);  // in front of the face
            c.set(panel.State, 0);
        }
    }
}

TEST_F(FlightInstrumentTest, TapeTurnsItsPointToTheFront) {
    // The point a quarter of the way round the ring (u 0.25) faces the viewer, and the same
    // band of the ring comes through the face at every scale: the front 9.26 x Scale before
    // the face, the edges of the band at 25.45 x Scale either side.
    for (float scale : {0.5f, 1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        Place(SlotSpeedometer, 0, 0, 200 * scale, 200 * scale, scale);
        panel.State.APUStatus6 = 0.25;
        Paint();
        const RecordedDraw tape = DrawsOf(panel.Meshes.AirspeedDrum).at(0);
        EXPECT_EQ(tape.texture(), panel.Textures.AirspeedTape);
        const Vec3 quarter = TransformPoint({39.6f, 29.0f, 0.0f}, tape.world());
        EXPECT_NEAR(quarter.x, 0.0f, 1e-3);
        EXPECT_NEAR(quarter.z, -9.264f * scale, 1e-3);
        const float edge = std::sqrt(39.6f * 39.6f - 30.336f * 30.336f);
        const Vec3 side = TransformPoint({edge, 29.0f, -30.336f}, MatrixRotationY(0) *
                                         MatrixScaling(scale, scale, scale) *
                                         MatrixTranslation(0, 0, 30.336f * scale));
        EXPECT_NEAR(side.z, 0.0f, 1e-3);
        EXPECT_FLOAT_EQ(tape.world().m[3][2], 30.336f * scale);
    }
}

TEST(PrintedScales, NeedleValuesOfTheAircraftsScales) {
    struct Case {
        const PrintedScale* scale;
        double reading, value;
    };
    const Case cases[] = {
        {&AirspeedScale, 0, 0.0},        {&AirspeedScale, 75, 0.0945},
        {&AirspeedScale, 496.1, 0.8946}, {&AirspeedScale, 550, 0.997},
        {&AirspeedScale, 600, 1.092},    // beyond the printed end the last segment goes on
        {&VerticalSpeedScale, 0, 0.0},   {&VerticalSpeedScale, -500, -0.145},
        {&VerticalSpeedScale, 1600, 0.416}, {&VerticalSpeedScale, 4000, 0.75},
        {&VerticalSpeedScale, 6000, 1.0}, {&VerticalSpeedScale, -7000, -1.125},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(NeedleValue(*c.scale, c.reading), c.value, 5e-4) << c.reading;
}

TEST(Atmosphere, LimitSpeedAgainstTheStandardAtmosphere) {
    // Calibrated airspeed of Mach 0.75 (m/s): at sea level the true speed, 255.2; at 12000 m
    // (above the tropopause, standard pressure 193.99 hPa) 117.9 by the standard atmosphere.
    EXPECT_NEAR(CasFromMach(0, 15, 0.75, 1.01325), 255.22, 0.05);
    EXPECT_NEAR(CasFromMach(12000, 15, 0.75, 1.01325), 117.9, 1.5);
    EXPECT_NEAR(PressureAt(0, 15, 1.01325), 1.01325, 1e-12);
    EXPECT_NEAR(PressureAt(5000, 15, 1.01325), 0.5405, 0.006);  // 540.5 hPa, within 1 %
    EXPECT_NEAR(DensityAt(0, 15, 1.01325), 1.225, 0.001);
    EXPECT_NEAR(TropopauseHeight(15), 10896, 1);
    // Pressure and density run on without a step at the tropopause.
    const double ht = TropopauseHeight(15);
    EXPECT_NEAR(PressureAt(ht - 0.01, 15, 1.01325), PressureAt(ht, 15, 1.01325), 1e-6);
    EXPECT_NEAR(DensityAt(ht - 0.01, 15, 1.01325), DensityAt(ht, 15, 1.01325), 1e-6);
    // A lower limit as the aircraft climbs.
    double previous = 1e9;
    for (double h = 0; h <= 15000; h += 1500) {
        const double cas = CasFromMach(h, 15, 0.75, 1.01325);
        EXPECT_LT(cas, previous) << h;
        previous = cas;
    }
}

TEST_F(FlightInstrumentTest, LimitNeedleStandsAtMachPointSevenFive) {
    Place(SlotSpeedometer, 0, 0, 200, 200, 1);
    // Mach 0.75 is 496.1 knots calibrated at sea level and 229.2 at 12000 m; the needle shows
    // them on the printed scale (needle values 0.8946 and 0.3867 of 350 degrees).
    struct Case {
        double metres;
        double fraction;  // of the dial's 350 degrees
    };
    for (const Case& c : {Case{0, 0.8946}, Case{12000, 0.3867}}) {
        SCOPED_TRACE(c.metres);
        panel.State.MiscParams3 = c.metres;
        Paint();
        const RecordedDraw limit = DrawsOf(panel.Meshes.BarberPoleNeedle).at(0);
        EXPECT_EQ(limit.texture(), panel.Textures.WarningFlags);
        EXPECT_NEAR(Bearing(limit, 0, 0), 350 * c.fraction, 2.0);
        EXPECT_FLOAT_EQ(limit.world().m[3][2], -9.4f);
    }
}

TEST_F(FlightInstrumentTest, DescentMarker) {
    const double field = panel.State.FieldElevation;
    // 1000 ft above the field, 100 m/s over the ground: 3750 m to go asks for 1600 ft/min.
    const double height = 304.8, go1600 = 3750.0;
    struct Case {
        const char* name;
        double groundSpeed, height, toGo;  // toGo < 0: a pattern shorter than the height
        double degrees;
    };
    const Case cases[] = {
        {"no ground speed", 0, height, go1600, 0},
        // Where the needle shows the rate: 170 degrees times the needle value of the scale.
        {"1600 ft/min", 100, height, go1600, 0.416 * 170},
        {"1000 ft/min", 100, height, go1600 * 1.6, 0.29 * 170},
        {"20000 ft/min shows as 6000", 100, height, go1600 * 0.08, 170},
        {"below the field: a climb is shown the same", 100, -height, go1600, 0.416 * 170},
        {"pattern shorter than the height", 100, height, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel.State.MiscParams4 = c.groundSpeed;
        panel.State.MiscParams3 = field + c.height;
        panel.State.PatternDistance =
            c.toGo < 0 ? std::fabs(c.height) / 2 : std::hypot(c.toGo, c.height);
        EXPECT_NEAR(DescentMarkerAngle(panel.State) * 180.0 / M_PI, c.degrees, 1e-3);
    }

    // Drawn, green, on the descent side, while the steering says so.
    Place(SlotVariometer, 50, 50, 200, 200, 1);
    panel.State.MiscParams4 = 100;
    panel.State.MiscParams3 = field + height;
    panel.State.PatternDistance = std::hypot(go1600, height);
    Paint();
    std::vector<RecordedDraw> markers = DrawsWith(panel.Textures.LampGreen);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].Primitive, PrimitiveTriangleList);
    EXPECT_EQ(markers[0].First, 5u);
    EXPECT_NEAR(Bearing(markers[0], 50, 50), 270 - 0.416 * 170, 0.01);
    panel.ClearWinFlags(ApproachSide);
    Paint();
    EXPECT_TRUE(DrawsWith(panel.Textures.LampGreen).empty());
}

TEST_F(FlightInstrumentTest, AoaOffFlag) {
    Place(SlotAOAgauge, 0, 0, 150, 150, 1);
    for (int flag : {1, 0, -3}) {
        SCOPED_TRACE(flag);
        panel.State.SAI_AOAstatus4 = flag;
        panel.State.SAI_AOAstatus5 = 0.5;
        Paint();
        const std::vector<RecordedDraw> flags = DrawsWith(panel.Textures.WarningFlags);
        ASSERT_EQ(flags.size(), flag != 0 ? 1u : 0u);
        if (flag != 0) {
            EXPECT_EQ(flags[0].First, 4u);
            EXPECT_FLOAT_EQ(World(flags[0], 0).x, 15.0f);  // right of the pivot, not turned
            EXPECT_FLOAT_EQ(flags[0].world().m[3][2], -2.0f);
        }
    }
}

TEST_F(FlightInstrumentTest, PaintOrderOfTheFaces) {
    const int slots[] = {SlotAOAgauge, SlotAcceleratiomMeter, SlotVariometer, SlotAltimeter,
                         SlotSpeedometer, SlotLeftFanSpeed, SlotFuelGauge};
    for (int slot : slots) Place(slot, 0, 0, 200, 200, 1);
    Paint();
    const TextureSet& t = panel.Textures;
    std::vector<GpuTexture*> faces;
    for (const RecordedDraw& d : Draws())
        if (d.buffer() == panel.Meshes.DialQuad200 || d.buffer() == panel.Meshes.DialQuad150)
            faces.push_back(d.texture());
    const std::vector<GpuTexture*> expected = {t.FuelGaugeFace, t.FanSpeedFace, t.AirspeedFace,
                                               t.AltimeterFace, t.VviFace, t.AccelFace,
                                               t.AoaFace};
    EXPECT_EQ(faces, expected);
}

}  // namespace
