#include "script/panel_state.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "geo/geodesy.h"
#include "panel/aux_win.h"

namespace {

// A knob board's record with the turns of encoders 1 to 3.
SpinReport KnobTurns(int32_t heading, int32_t course, int32_t altimeter) {
    SpinReport r{};
    r.Turn[0] = heading;
    r.Turn[1] = course;
    r.Turn[2] = altimeter;
    return r;
}
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// One argument of one update, how it must be treated, and whether it repaints.
struct RuleCase {
    const char* name;
    void (*update)(PanelState&, double);
    double (*read)(const PanelState&);
    double start;
    double next;
    bool stored;
    bool dirty;
};

void Fuel1(PanelState& s, double v) {
    double a[5] = {v, 0, 0, 0, 0};
    s.UpdateFuel(a);
}
void Fuel3(PanelState& s, double v) {
    double a[5] = {0, 0, v, 0, 0};
    s.UpdateFuel(a);
}
void Engine7(PanelState& s, double v) {
    double a[12] = {};
    a[6] = v;
    s.UpdateEngine(a);
}
void Hsi5(PanelState& s, double v) {
    double a[7] = {};
    a[4] = v;
    s.UpdateHsi(a, -1);
}
void Hsi6(PanelState& s, double v) {
    double a[7] = {};
    a[5] = v;
    s.UpdateHsi(a, -1);
}
void Hsi8(PanelState& s, double v) {
    double a[7] = {};
    s.UpdateHsi(a, static_cast<int32_t>(v));
}
void Caution11(PanelState& s, double v) { s.UpdateCaution(0, 0, v, 1.0, 0); }
void Clock(PanelState& s, double v) { s.UpdateClock(v); }
void Misc4(PanelState& s, double v) {
    double a[5] = {43.42296, 39.88943, 0, v, 0};
    s.UpdateMisc(a, 0);
}
void Misc5(PanelState& s, double v) {
    double a[5] = {43.42296, 39.88943, 0, 0, v};
    s.UpdateMisc(a, 0);
}

double ReadFuel1(const PanelState& s) { return s.FuelStatus1; }
double ReadFuel3(const PanelState& s) { return s.FuelStatus3; }
double ReadEngine7(const PanelState& s) { return s.EngineStatus7; }
double ReadHsi5(const PanelState& s) { return s.HSIdirections5; }
double ReadHsi6(const PanelState& s) { return s.HSIdirections6; }
double ReadHsi8(const PanelState& s) { return s.HSIdirections8; }
double ReadCaution11(const PanelState& s) { return s.CautionFlags11; }
double ReadClock(const PanelState& s) { return s.ClockSeconds; }
double ReadMisc4(const PanelState& s) { return s.MiscParams4; }
double ReadMisc5(const PanelState& s) { return s.MiscParams5x10; }

TEST(PanelStateTest, ChangeRules) {
    const RuleCase cases[] = {
        {"fuel by exactly 10", Fuel1, ReadFuel1, 100.0, 110.0, false, false},
        {"fuel by 10.5", Fuel1, ReadFuel1, 100.0, 110.5, true, true},
        {"fuel NaN", Fuel1, ReadFuel1, 100.0, kNaN, false, false},
        {"fuel tank 3 is stored quietly", Fuel3, ReadFuel3, 0.0, 0.0001, true, false},
        {"engine by exactly 0.001", Engine7, ReadEngine7, 0.0, 0.001, false, false},
        {"engine by 0.002", Engine7, ReadEngine7, 0.0, 0.002, true, true},
        {"engine downwards by 0.002", Engine7, ReadEngine7, 0.5, 0.498, true, true},
        {"engine infinity", Engine7, ReadEngine7, 0.5, INFINITY, true, true},
        {"HSI argument 5 goes to field 5", Hsi5, ReadHsi5, 0.0, 0.25, true, true},
        {"HSI argument 6 goes to field 6", Hsi6, ReadHsi6, 0.0, 0.75, true, true},
        {"HSI flags alone never repaint", Hsi8, ReadHsi8, -1.0, 5.0, true, false},
        {"caution 11 exact", Caution11, ReadCaution11, 0.1, 0.1000001, true, true},
        {"caution 11 unchanged", Caution11, ReadCaution11, 0.1, 0.1, false, false},
        {"clock exact", Clock, ReadClock, 10.0, 10.0, false, false},
        {"ground speed is stored quietly", Misc4, ReadMisc4, 82.0, 90.0, true, false},
        {"TACAN mode 0.3 is 3", Misc5, ReadMisc5, 0.0, 0.3, true, true},
        {"TACAN mode 0.25 is 2", Misc5, ReadMisc5, 0.0, 0.25, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PanelState s;
        c.update(s, c.start);
        s.ClearDirty();
        const double before = c.read(s);
        c.update(s, c.next);
        const double after = c.read(s);
        if (c.read == ReadMisc5) {
            EXPECT_EQ(after, std::trunc(c.next * 10.0 + 0.1));
        } else if (c.stored) {
            EXPECT_EQ(after, c.next);
        } else {
            EXPECT_EQ(after, before);
        }
        EXPECT_EQ(s.IsDirty(), c.dirty);
    }
}

TEST(PanelStateTest, NaNAlwaysDiffersUnderTheExactRule) {
    PanelState s;
    for (int cycle = 0; cycle < 3; ++cycle) {
        s.ClearDirty();
        s.UpdateCaution(0, 0, kNaN, 1.0, 0);
        EXPECT_TRUE(s.IsDirty()) << "cycle " << cycle;
    }
}

TEST(PanelStateTest, AdiReportsEarlierChangesAndPacksItsFlags) {
    PanelState s;
    const double unchanged[7] = {};
    EXPECT_FALSE(s.UpdateAdi(unchanged, 7));
    double engine[12] = {0.5};
    s.UpdateEngine(engine);
    // An update without a following ADIStatus only marks the change; the next ADIStatus
    // call, even with its own values unchanged, asks for the repaint.
    EXPECT_TRUE(s.UpdateAdi(unchanged, 7));
    s.ClearDirty();
    EXPECT_FALSE(s.UpdateAdi(unchanged, 7));
    EXPECT_TRUE(s.UpdateAdi(unchanged, PackAdiFlags(0.95, 0.9, 1.0)));
    EXPECT_EQ(s.ADIflags.Get(), 5u);
    EXPECT_EQ(PackGearFlags(1.0, 0.999, 1.0), 5u);
    const uint32_t caution[10] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(PackCautionBits(caution, 1), 0x601u);
}

TEST(PanelStateTest, CautionPanelSweep) {
    PanelState s;
    for (uint32_t lamp = 480; lamp <= 527; ++lamp) {
        s.UpdateCautionPanel(lamp == 481 || lamp == 520 ? 1 : 0, lamp);
        // The low word is published once per sweep, the high word on every call.
        if (lamp < 527) {
            EXPECT_EQ(s.CautionPanelLo.Get(), 0u);
        }
        if (lamp >= 520) {
            EXPECT_EQ(s.CautionPanelHi.Get(), 256u);
        }
    }
    EXPECT_EQ(s.CautionPanelLo.Get(), 2u);
    EXPECT_EQ(s.CautionPanelHi.Get(), 256u);
    // The next sweep starts from nothing.
    s.UpdateCautionPanel(0, 480);
    EXPECT_EQ(s.CautionPanelHi.Get(), 0u);
}

TEST(PanelStateTest, OwnTrackFollowsThePosition) {
    PanelState s;
    const double start = s.OwnTrack.Get();
    s.RefreshOwnTrack();
    EXPECT_EQ(s.OwnTrack.Get(), start);  // before the first position
    double here[5] = {43.0, 40.0, 0, 0, 0};
    s.UpdateMisc(here, 0);
    s.UpdateMisc(here, 0);
    s.RefreshOwnTrack();
    EXPECT_EQ(s.OwnTrack.Get(), 0.0);  // not moving reads north
    double east[5] = {43.0, 40.01, 0, 0, 0};
    s.UpdateMisc(east, 0);
    EXPECT_EQ(s.OwnTrack.Get(), 0.0) << "worked out where it is used";
    s.RefreshOwnTrack();
    EXPECT_NEAR(s.OwnTrack.Get(), M_PI / 2, 1e-3);
    EXPECT_DOUBLE_EQ(s.OwnLon.Get(), 40.01 * 0.017453292519943295);
    // The same result as from the two positions themselves.
    EXPECT_EQ(s.OwnTrack.Get(), MidpointBearing(43.0 * 0.017453292519943295, 40.0 * 0.017453292519943295,
                                                43.0 * 0.017453292519943295, 40.01 * 0.017453292519943295));
}

// The window thread reads the two positions while the script thread writes them: it never
// works the track out from a previous position of one report and a new one of another.
TEST(PanelStateTest, OwnTrackIsWorkedOutFromTwoPositionsOfOneReport) {
    PanelState s;
    double first[5] = {43.0, 40.0, 0, 0, 0};
    s.UpdateMisc(first, 0);
    s.UpdateMisc(first, 0);
    s.RefreshOwnTrack();  // standing: north
    std::atomic<bool> stop{false}, started{false};
    // Flown eastward then back westward, one report each step, on one parallel: a track
    // worked out from a mixed pair would point neither east nor west.
    std::thread script([&] {
        started.store(true);
        for (long i = 0; !stop.load(std::memory_order_relaxed); ++i) {
            const long step = i % 1000 < 500 ? i % 1000 : 1000 - i % 1000;
            double v[5] = {43.0 + (i % 2) * 1e-9, 40.0 + step * 1e-4, 0, 0, 0};
            s.UpdateMisc(v, 0);
        }
    });
    while (!started.load()) std::this_thread::yield();
    int worked = 0;  // tracks worked out from new positions
    // By the clock, not a count of tries: on a busy machine the script thread may not run at
    // all during a fixed number of them.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (int n = 0; worked < 20000 && (n < 2000000 || worked == 0) &&
                    std::chrono::steady_clock::now() < deadline;
         ++n) {
        const uint32_t before = s.OwnTrackSequence;
        s.RefreshOwnTrack();
        if (s.OwnTrackSequence != before) ++worked;
        const double t = s.OwnTrack.Get();
        const bool alongParallel = std::fabs(t - M_PI / 2) < 0.01 || std::fabs(t - 3 * M_PI / 2) < 0.01 || t == 0.0;
        if (!alongParallel) {
            stop.store(true);
            script.join();
            FAIL() << t;
        }
    }
    stop.store(true);
    script.join();
    EXPECT_GT(worked, 0);
}

TEST(PanelStateTest, TruncationOfOddNumbers) {
    EXPECT_EQ(TruncateToWord(2.9), 2u);
    EXPECT_EQ(static_cast<int32_t>(TruncateToWord(-2.9)), -2);
    EXPECT_EQ(TruncateToWord(kNaN), 0u);
    EXPECT_EQ(TruncateToWord(INFINITY), 0u);
    EXPECT_EQ(TruncateToWord(std::ldexp(1.0, 70)), 0u);
    EXPECT_EQ(TruncateToWord(4294967296.0 + 5.0), 5u);  // 64 bits, then the low 32
}

// The window thread's side: box values, knob reports and the test value, and the script's
// hand-outs of them.
class PendingTest : public ::testing::Test {
protected:
    ZT4_AUX_WIN panel{100, 100, 800, 600};
};

TEST_F(PendingTest, KnobTurnsAddUpUntilFetched) {
    panel.ApplySpinReport(KnobTurns(0, -2, 0));
    panel.ApplySpinReport(KnobTurns(0, -2, 0));
    double crs = 0;
    ASSERT_TRUE(panel.TakePendingSum(PendingCrsDev, panel.State.CrsDev, crs));
    EXPECT_DOUBLE_EQ(crs, -32.0 / 300.0);
    EXPECT_EQ(panel.State.CrsDev.Get(), 0.0);
    EXPECT_FALSE(panel.TakePendingSum(PendingCrsDev, panel.State.CrsDev, crs));
    // The heading knob's bit is set on every report, even a report without its turns.
    double hdg = 1;
    ASSERT_TRUE(panel.TakePendingSum(PendingHdgBug, panel.State.HdgBug, hdg));
    EXPECT_EQ(hdg, 0.0);
    EXPECT_EQ(SpinTurnAmount(5), 625.0 / 300.0);
}

TEST_F(PendingTest, AltimeterKnobTurnsAddUpUntilFetched) {
    const struct {
        std::vector<int32_t> records;  // encoder 3 of each record before the fetch
        bool pending;
        int32_t fetched;
    } cases[] = {
        {{0, 0}, false, 0},     // idle records change nothing
        {{1, 1}, true, 2},      // a steady turn, one detent a record: every detent counts
        {{1, 0, 1, 0}, true, 2},
        {{3, -1}, true, 2},
        {{2, -2}, false, 0},    // turned forth and back: nothing to hand out
        {{-4}, true, -4},
    };
    for (const auto& c : cases) {
        for (int32_t n : c.records) panel.ApplySpinReport(KnobTurns(0, 0, n));
        int32_t turn = 99;
        EXPECT_EQ(panel.TakePendingTurns(PendingAltimeterTurn, panel.State.AltimeterTurn, turn),
                  c.pending);
        if (c.pending) EXPECT_EQ(turn, c.fetched);
        // handed out once
        EXPECT_FALSE(panel.TakePendingTurns(PendingAltimeterTurn, panel.State.AltimeterTurn, turn));
    }
}

TEST_F(PendingTest, BoxCodesStoreAndMarkTheirValue) {
    struct BoxCase {
        uint32_t code;
        uint32_t bit;
        bool repaint;
    };
    const BoxCase cases[] = {{0, PendingUHFfrq, false},        {2, PendingUHFmaster, false},
                             {3, PendingUHFmode, false},       {7, PendingVHF1frq, true},
                             {8, PendingVHF1master, false},    {9, PendingTACANmode, false},
                             {10, PendingTACANchan, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(panel.StoreBoxValue(c.code, 1234), c.repaint) << c.code;
        EXPECT_EQ(panel.HandBack.load(), c.bit) << c.code;
        panel.HandBack.store(0);
    }
    for (uint32_t ignored : {1u, 4u, 5u, 6u, 11u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(panel.StoreBoxValue(ignored, 1));
        EXPECT_EQ(panel.HandBack.load(), 0u) << ignored;
    }
    // A newer value overwrites an unfetched one; it is handed out once.
    panel.StoreBoxValue(BOX_VHF1_FREQ, 124525000);
    panel.StoreBoxValue(BOX_VHF1_FREQ, 131000000);
    uint32_t frequency = 0;
    ASSERT_TRUE(panel.TakePendingUnsigned(PendingVHF1frq, panel.State.VHF1frq, frequency));
    EXPECT_EQ(frequency, 131000000u);
    EXPECT_FALSE(panel.TakePendingUnsigned(PendingVHF1frq, panel.State.VHF1frq, frequency));
}

TEST_F(PendingTest, TwoThreadsLoseNothing) {
    constexpr int kReports = 200000;
    double fetched = 0.0;
    int64_t altimeterTurns = 0;
    uint32_t lastFrequency = 0;
    std::atomic<bool> done{false};
    std::thread window([&] {
        for (int i = 1; i <= kReports; ++i) {
            panel.ApplySpinReport(KnobTurns(0, 1, 1));
            panel.StoreBoxValue(BOX_UHF_FREQ, static_cast<uint32_t>(i));
        }
        done.store(true);
    });
    auto fetch = [&] {
        double turn;
        if (panel.TakePendingSum(PendingCrsDev, panel.State.CrsDev, turn)) fetched += turn;
        int32_t detents;
        if (panel.TakePendingTurns(PendingAltimeterTurn, panel.State.AltimeterTurn, detents))
            altimeterTurns += detents;
        uint32_t frequency;
        if (panel.TakePendingUnsigned(PendingUHFfrq, panel.State.UHFfrq, frequency)) {
            EXPECT_GE(frequency, lastFrequency);  // never an older value after a newer one
            lastFrequency = frequency;
        }
    };
    while (!done.load()) fetch();
    window.join();
    fetch();
    EXPECT_NEAR(fetched, kReports / 300.0, 1e-6);
    EXPECT_EQ(altimeterTurns, kReports);
    EXPECT_EQ(lastFrequency, static_cast<uint32_t>(kReports));
}
}  // namespace
