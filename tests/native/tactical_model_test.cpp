// The tactical display's model: report pairing by id, measured speed, classification by
// the type table, the drawn count, the turn-rate average, the radar lines, and the script
// functions that feed the display.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "panel/aux_win.h"
#include "script/lua_api.h"
#include "script/module.h"
#include "support/app_rep.h"
#include "support/settings_file.h"
#include "tactical/samaf_mfd.h"
#include "tests/native/temp_folder.h"

extern "C" {
#include <lualib.h>
int luaopen_Tormikade(lua_State* L);
}

namespace {

constexpr double Degree = 0.017453292519943295;

// Distinct stand-ins for the four lamp textures; only their addresses are compared.
int TextureMarks[4];
GpuTexture* const Green = reinterpret_cast<GpuTexture*>(&TextureMarks[0]);
GpuTexture* const Red = reinterpret_cast<GpuTexture*>(&TextureMarks[1]);
GpuTexture* const Yellow = reinterpret_cast<GpuTexture*>(&TextureMarks[2]);
GpuTexture* const Cyan = reinterpret_cast<GpuTexture*>(&TextureMarks[3]);

class TacticalModelTest : public ::testing::Test {
protected:
    TacticalModelTest() {
        mfd.LampGreen = Green;
        mfd.LampRed = Red;
        mfd.LampYellow = Yellow;
        mfd.LampCyan = Cyan;
        InitGeoFrame(mfd.Frame, 43.5 * Degree, 39.9 * Degree);
    }
    // An entity report with only the values the model reads.
    void Report(int slot, uint32_t id, double time, double lat, double lon,
                const char* name = "Su-27") {
        mfd.EntityReport(slot, id, time, lat, lon, 1.0, 2.0, 3.0, 4.0, name);
    }
    std::vector<ReportRecord> Table(const ReportRecord* t) const {
        return std::vector<ReportRecord>(t, t + ReportSlotCount);
    }
    static bool Same(const std::vector<ReportRecord>& a, const ReportRecord* b) {
        return std::memcmp(a.data(), b, sizeof(ReportRecord) * ReportSlotCount) == 0;
    }

    SAMAF_MFD mfd;
};

TEST_F(TacticalModelTest, StartsEmptyWithTheStartValues) {
    ASSERT_NE(mfd.CurrentReports, nullptr);
    ASSERT_NE(mfd.PreviousReports, nullptr);
    for (int k = 0; k < ReportSlotCount; ++k) {
        EXPECT_EQ(mfd.CurrentReports[k].Id, 0u);
        EXPECT_EQ(mfd.PreviousReports[k].Id, 0u);
        EXPECT_EQ(mfd.CurrentReports[k].Name[0], '\0');
    }
    EXPECT_EQ(mfd.DisplayOptions, 0x20503u);
    EXPECT_EQ(mfd.Radar, nullptr);
    EXPECT_EQ(mfd.DrawnSlots(), 0);
    // Each start value is the choice its start option bit names.
    EXPECT_EQ(mfd.SpeedThreshold, SpeedThresholds[8 - OptionSpeedFirstBit]);
    EXPECT_EQ(mfd.RangeMetres, RangeMetresChoices[10 - OptionRangeFirstBit]);
    EXPECT_EQ(mfd.RangeScale, RangeScales[10 - OptionRangeFirstBit]);
    EXPECT_EQ(mfd.PredictSeconds, PredictTimes[17 - OptionPredictFirstBit]);
}

TEST_F(TacticalModelTest, ReportsArePairedByIdAndSpeedIsMeasuredFromTheSecondOn) {
    // The own aircraft, twice: its previous report sits in slot 0.
    mfd.OwnShipReport(1001, 100.0, 43.5, 39.9, 560.0, 1.08, 95.0, 0.0);
    mfd.OwnShipReport(1001, 101.0, 43.5, 39.9, 560.0, 1.10, 95.0, 0.0);
    EXPECT_EQ(mfd.PreviousReports[0].Id, 1001u);
    EXPECT_EQ(mfd.PreviousReports[0].Time, 100.0);
    EXPECT_EQ(mfd.CurrentReports[0].Heading, 1.10);

    // First report of id 700 in slot 3: the slot's empty old contents go to the first free
    // previous slot, which therefore stays free, and the ids differ there.
    Report(3, 700, 100.0, 43.50, 39.90);
    EXPECT_EQ(mfd.PreviousReports[1].Id, 0u);
    EXPECT_EQ(mfd.TrackOf(3), 1);
    EXPECT_EQ(mfd.MeasuredSpeed(3, mfd.TrackOf(3)), 0.0);

    // Another entity meanwhile: it must not take id 700's place.
    Report(4, 900, 100.0, 43.40, 39.80);
    Report(4, 900, 110.0, 43.40, 39.81);
    EXPECT_EQ(mfd.TrackOf(4), 1);
    EXPECT_EQ(mfd.PreviousReports[1].Id, 900u);

    // From the second report of 700 on, its previous report is kept under its id: 0.01
    // degrees of latitude (about 1112 m) in 10 s.
    Report(3, 700, 110.0, 43.51, 39.90);
    ASSERT_EQ(mfd.TrackOf(3), 2);
    EXPECT_EQ(mfd.PreviousReports[2].Id, 700u);
    EXPECT_EQ(mfd.PreviousReports[2].Time, 100.0);
    EXPECT_NEAR(mfd.MeasuredSpeed(3, 2), 0.01 * Degree * EarthRadius / 10.0, 0.5);
    Report(3, 700, 112.0, 43.51, 39.90);  // standing still
    EXPECT_EQ(mfd.TrackOf(3), 2);
    EXPECT_EQ(mfd.PreviousReports[2].Time, 110.0);
    EXPECT_EQ(mfd.MeasuredSpeed(3, 2), 0.0);
    EXPECT_EQ(mfd.MeasuredSpeed(3, 1), 0.0) << "the track of another id";
    EXPECT_EQ(mfd.TrackOf(4), 1);

    // The script gives slot 3 to id 800: 700 has left, and its previous report with it;
    // 800 starts anew in the place freed.
    Report(3, 800, 113.0, 43.0, 39.0);
    EXPECT_EQ(mfd.PreviousReports[2].Id, 0u);
    EXPECT_EQ(mfd.TrackOf(3), 2);
    Report(3, 800, 114.0, 43.0, 39.0);
    EXPECT_EQ(mfd.PreviousReports[2].Id, 800u);
    EXPECT_EQ(mfd.TrackOf(4), 1);
}

TEST_F(TacticalModelTest, TwoReportsOfTheSameMomentGiveNoSpeed) {
    Report(5, 42, 50.0, 43.50, 39.90);
    Report(5, 42, 50.0, 43.60, 39.90);  // moved, but no time passed
    Report(5, 42, 50.0, 43.70, 39.90);
    ASSERT_EQ(mfd.PreviousReports[mfd.TrackOf(5)].Id, 42u);
    EXPECT_EQ(mfd.MeasuredSpeed(5, mfd.TrackOf(5)), 0.0);
}

TEST_F(TacticalModelTest, TheTypeTableChoosesTheSymbol) {
    struct Case {
        const char* name;
        GpuTexture* symbol;
        bool threat;
    };
    const Case cases[] = {
        {"9M311", Red, true},       {"9M38M1", Yellow, true},  {"9M330", Yellow, true},
        {"AGM-65D", Cyan, true},    {"AGM-65H", Cyan, true},   {"9m38m1", Green, false},
        {"9M38M1 ", Green, false},  {"9M38", Green, false},    {"Su-27", Green, false},
    };
    int slot = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Report(slot, 100 + slot, 1.0, 43.5, 39.9, c.name);
        EXPECT_EQ(mfd.Classify(slot, slot), c.symbol);
        EXPECT_EQ(mfd.Tracks[slot].Symbol, c.symbol);
        EXPECT_EQ(mfd.Tracks[slot].Flags, TrackClassified | (c.threat ? TrackThreat : 0u));
        ++slot;
    }
    mfd.OwnShipReport(1, 1.0, 43.5, 39.9, 0, 0, 0, 0);
    EXPECT_EQ(mfd.Classify(0, 0), Green);
}

TEST_F(TacticalModelTest, ClassifyGivesTheVelocityOnlyToTracksInUse) {
    for (TrackState* t : {&mfd.Tracks[1], &mfd.Tracks[2]}) {
        t->Course = 0.5235987755982988;  // 30 degrees
        t->Speed = 200.0;
        t->EastSpeed = t->NorthSpeed = 99.0;
    }
    Report(1, 7, 1.0, 43.5, 39.9);
    Report(1, 7, 2.0, 43.5, 39.9);
    ASSERT_EQ(mfd.PreviousReports[1].Id, 7u);
    mfd.Classify(1, 1);
    EXPECT_NEAR(mfd.Tracks[1].EastSpeed, 100.0, 1e-9);
    EXPECT_NEAR(mfd.Tracks[1].NorthSpeed, 173.20508075688772, 1e-9);
    mfd.Classify(1, 2);  // previous slot 2 is empty
    EXPECT_EQ(mfd.Tracks[2].EastSpeed, 0.0);
    EXPECT_EQ(mfd.Tracks[2].NorthSpeed, 0.0);
}

TEST_F(TacticalModelTest, NamesAreCutTo67Characters) {
    Report(2, 9, 1.0, 0, 0, (std::string(67, 'A') + "-tail").c_str());
    EXPECT_EQ(std::string(mfd.CurrentReports[2].Name), std::string(67, 'A'));
    Report(2, 9, 2.0, 0, 0, "AGM-65H");  // a short name after a long one: nothing left over
    EXPECT_EQ(std::string(mfd.CurrentReports[2].Name), "AGM-65H");
    EXPECT_EQ(mfd.CurrentReports[2].Name[ReportNameLength], '\0');
    EXPECT_EQ(mfd.CurrentReports[2].Name[20], '\0');
    Report(2, 9, 3.0, 0, 0, nullptr);
    EXPECT_EQ(mfd.CurrentReports[2].Name[0], '\0');
}

TEST_F(TacticalModelTest, TheDrawnCountIsLimitedTo256) {
    const std::pair<int32_t, int> cases[] = {{INT_MIN, 0}, {-1, 0},     {0, 0},       {1, 1},
                                             {255, 255},   {256, 256},  {257, 256},   {INT_MAX, 256}};
    for (const auto& c : cases) {
        mfd.SetEntityCount(c.first);
        EXPECT_EQ(mfd.EntityCount.load(), c.first) << "stored unchanged";
        EXPECT_EQ(mfd.DrawnSlots(), c.second) << c.first;
    }
}

TEST_F(TacticalModelTest, SlotsOutsideTheTableAreIgnored) {
    Report(0, 5, 1.0, 1, 1);
    Report(255, 6, 1.0, 1, 1);
    Report(255, 6, 2.0, 1, 1);
    EXPECT_EQ(mfd.CurrentReports[255].Id, 6u);
    const std::vector<ReportRecord> current = Table(mfd.CurrentReports);
    const std::vector<ReportRecord> previous = Table(mfd.PreviousReports);
    for (int slot : {-1, 256, 1000, INT_MIN, INT_MAX}) {
        Report(slot, 77, 3.0, 2, 2);
        EXPECT_TRUE(Same(current, mfd.CurrentReports)) << slot;
        EXPECT_TRUE(Same(previous, mfd.PreviousReports)) << slot;
        EXPECT_EQ(mfd.TrackOf(slot), -1);
        EXPECT_EQ(mfd.MeasuredSpeed(slot, 0), 0.0);
        EXPECT_EQ(mfd.Classify(slot, 0), Green);
    }
    EXPECT_EQ(mfd.MeasuredSpeed(255, -1), 0.0);
    EXPECT_EQ(mfd.MeasuredSpeed(255, 256), 0.0);
}

TEST_F(TacticalModelTest, ASlotHandedToAnotherEntityFreesThePreviousReportOfTheOneGone) {
    for (int slot = 1; slot < ReportSlotCount; ++slot) {
        Report(slot, 1000 + slot, 1.0, 43.5, 39.9);
        Report(slot, 1000 + slot, 2.0, 43.5, 39.9);
    }
    // slot 0 stays the own aircraft's
    EXPECT_EQ(mfd.PreviousReports[0].Id, 0u);
    for (int k = 1; k < ReportSlotCount; ++k) ASSERT_EQ(mfd.PreviousReports[k].Id, 1000u + k);
    // Slot 5 goes to a new entity: 1005 has left, and so has its previous report...
    Report(5, 9999, 3.0, 43.6, 40.0, "9M311");
    EXPECT_EQ(mfd.PreviousReports[5].Id, 0u);
    EXPECT_EQ(mfd.MeasuredSpeed(5, mfd.TrackOf(5)), 0.0);
    // ... so that the newcomer's place is found and its speed measured from its second report.
    Report(5, 9999, 4.0, 43.7, 40.1, "9M311");
    ASSERT_EQ(mfd.TrackOf(5), 5);
    EXPECT_EQ(mfd.PreviousReports[5].Id, 9999u);
    EXPECT_EQ(mfd.PreviousReports[5].Time, 3.0);
    EXPECT_GT(mfd.MeasuredSpeed(5, 5), 0.0);
    EXPECT_EQ(mfd.TrackOf(6), 6) << "the others keep their tracks";
    EXPECT_EQ(mfd.Classify(5, 5), Red);
}

TEST_F(TacticalModelTest, AnEarlyEntityDoesNotShareTheOwnAircraftsTrack) {
    mfd.OwnShipReport(1, 1.0, 43.5, 39.9, 0, 0, 0, 0);  // once: previous slot 0 still empty
    Report(1, 700, 1.0, 43.5, 39.9);
    EXPECT_EQ(mfd.TrackOf(0), 0);
    EXPECT_EQ(mfd.TrackOf(1), 1);
    mfd.OwnShipReport(1, 2.0, 43.5, 39.91, 0, 0, 0, 0);
    Report(1, 700, 2.0, 43.5, 39.92);
    EXPECT_EQ(mfd.PreviousReports[0].Id, 1u);
    EXPECT_EQ(mfd.PreviousReports[1].Id, 700u);
    EXPECT_GT(mfd.MeasuredSpeed(1, 1), mfd.MeasuredSpeed(0, 0));
}

TEST_F(TacticalModelTest, TheTurnRateAverageBuildsUpOverTenSamples) {
    TrackState& fast = mfd.Tracks[7];
    fast.Speed = mfd.SpeedThreshold + 1.0;
    for (int n = 1; n <= TurnRateSamples; ++n)
        EXPECT_NEAR(mfd.AverageTurnRate(7, 0.1), 0.01 * n, 1e-12) << n;
    EXPECT_NEAR(mfd.AverageTurnRate(7, 0.0), 0.09, 1e-12) << "the oldest sample falls out";
    EXPECT_EQ(fast.RateHistory[0], 0.0);
    EXPECT_EQ(fast.RateHistory[1], 0.1);

    // At the threshold a track is no fast mover: 0, and its history stays as it is.
    fast.Speed = mfd.SpeedThreshold;
    double kept[TurnRateSamples];
    std::memcpy(kept, fast.RateHistory, sizeof kept);
    EXPECT_EQ(mfd.AverageTurnRate(7, 5.0), 0.0);
    EXPECT_EQ(std::memcmp(kept, fast.RateHistory, sizeof kept), 0);
    fast.Speed = mfd.SpeedThreshold * 2;
    EXPECT_NEAR(mfd.AverageTurnRate(7, 0.0), 0.08, 1e-12) << "it goes on from the kept history";

    // The own aircraft's rate is averaged at any speed.
    EXPECT_NEAR(mfd.AverageTurnRate(0, 0.5), 0.05, 1e-12);
    EXPECT_EQ(mfd.AverageTurnRate(-1, 0.5), 0.0);
    EXPECT_EQ(mfd.AverageTurnRate(256, 0.5), 0.0);
}

TEST(RadarLineTest, NumbersAreConvertedToRadiansAndMetres) {
    RadarSite site;
    ASSERT_TRUE(ParseRadarLine("SA-11 Gadfly=43 30 39 55.5 43 31.2 39 57.1 1000 90 10 20 45 -45 "
                               "500 2000", site));
    EXPECT_DOUBLE_EQ(site.LatitudeA, 43.5 * Degree);
    EXPECT_DOUBLE_EQ(site.LongitudeA, 39.925 * Degree);
    EXPECT_DOUBLE_EQ(site.LatitudeB, 43.52 * Degree);
    EXPECT_DOUBLE_EQ(site.LongitudeB, (39.0 + 57.1 / 60.0) * Degree);
    EXPECT_NEAR(site.LongitudeB / Degree, 39.951666666666668, 1e-12);
    EXPECT_NEAR(site.Height, 304.8, 1e-6);
    EXPECT_DOUBLE_EQ(site.Angle, 90 * Degree);
    EXPECT_NEAR(site.RangeA, 18520.0, 1e-3);
    EXPECT_NEAR(site.RangeB, 37040.0, 1e-3);
    EXPECT_DOUBLE_EQ(site.AngleA, 45 * Degree);
    EXPECT_DOUBLE_EQ(site.AngleB, -45 * Degree);
    EXPECT_NEAR(site.HeightA, 152.4, 1e-6);
    EXPECT_NEAR(site.HeightB, 609.6, 1e-6);
}

TEST(RadarLineTest, OddLines) {
    RadarSite site;
    // Degrees and minutes are simply added.
    ASSERT_TRUE(ParseRadarLine("S=-43 30 -39 -15", site));
    EXPECT_DOUBLE_EQ(site.LatitudeA, -42.5 * Degree);
    EXPECT_DOUBLE_EQ(site.LongitudeA, -39.25 * Degree);

    // A short line after a full one: what it lacks is 0, nothing of the line before.
    ASSERT_TRUE(ParseRadarLine("full=1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16", site));
    ASSERT_TRUE(ParseRadarLine("short=43 30 39", site));
    EXPECT_DOUBLE_EQ(site.LatitudeA, 43.5 * Degree);
    EXPECT_DOUBLE_EQ(site.LongitudeA, 39 * Degree);
    EXPECT_EQ(site.LatitudeB, 0.0);
    EXPECT_EQ(site.HeightB, 0.0);

    // Without "=" nothing is read and the site is zero.
    ASSERT_TRUE(ParseRadarLine("full=1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16", site));
    EXPECT_FALSE(ParseRadarLine("43 30 39 55.5 43 31.2 39 57.1", site));
    const RadarSite zero{};
    EXPECT_EQ(std::memcmp(&site, &zero, sizeof site), 0);
    EXPECT_FALSE(ParseRadarLine(nullptr, site));

    // Only the first "=" counts; a trailing comment ends the numbers.
    ASSERT_TRUE(ParseRadarLine("a=1 0 =2 0", site));
    EXPECT_DOUBLE_EQ(site.LatitudeA, 1 * Degree);
    EXPECT_EQ(site.LongitudeA, 0.0);
    ASSERT_TRUE(ParseRadarLine("b=1 0 2 0 ; 3 0", site));
    EXPECT_DOUBLE_EQ(site.LongitudeA, 2 * Degree);
    EXPECT_EQ(site.LatitudeB, 0.0);
}

// The radar list read from a settings file, with the module's log.
class RadarListTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheLog = new AppRep(LogFileName);
        TheLog->SetOptions(AppRep::kOptionClockTime);  // as the module runs it
    }
    void TearDown() override {
        delete TheLog;
        TheLog = nullptr;
    }
    WorkingFolder folder;
    SAMAF_MFD mfd;
};

TEST_F(RadarListTest, LoadsEveryLineOnce) {
    // Line 4 runs past the 256-byte buffer inside its ninth number.
    std::string tooLong = "long=43 30 39 55.5 43 31.2 39 57.1";
    tooLong += std::string(252 - tooLong.size(), ' ') + "123456 7";
    ASSERT_GT(tooLong.size(), 255u);
    folder.Write("Brasselin.ini", "[RADAR_DATA]\r\n"
                                  "SA-11=43 30 39 55.5 43 31.2 39 57.1\r\n"
                                  "no equals sign 1 2 3 4\r\n"
                                  "short=-43 30\r\n" +
                                      tooLong + "\r\n"
                                      "last=10 0 20 0 30 0 40 0 100\r\n");
    SETTINGS_FILE settings(SettingsFileName);
    mfd.LoadRadarList(nullptr);
    EXPECT_EQ(mfd.Radar, nullptr);
    EXPECT_TRUE(folder.LogMessages().empty());

    mfd.LoadRadarList(&settings);
    ASSERT_NE(mfd.Radar, nullptr);
    const std::vector<RadarSite>& sites = *mfd.Radar;
    ASSERT_EQ(sites.size(), 5u);
    EXPECT_DOUBLE_EQ(sites[0].LongitudeA, 39.925 * Degree);
    EXPECT_DOUBLE_EQ(sites[0].LatitudeB, 43.52 * Degree);
    EXPECT_EQ(sites[1].LatitudeA, 0.0);
    EXPECT_EQ(sites[1].LongitudeA, 0.0);
    EXPECT_DOUBLE_EQ(sites[2].LatitudeA, -42.5 * Degree);
    EXPECT_EQ(sites[2].LongitudeA, 0.0);
    EXPECT_DOUBLE_EQ(sites[3].LongitudeB, (39.0 + 57.1 / 60.0) * Degree);
    EXPECT_EQ(sites[3].Height, 0.0) << "a number cut at the end of the buffer is not read";
    EXPECT_DOUBLE_EQ(sites[4].LongitudeB, 40 * Degree);
    EXPECT_NEAR(sites[4].Height, 30.48, 1e-6);
    const std::vector<std::string> expected = {
        "ff RADAR_DATA line 2 has no '=': skipped",
        "ff RADAR_DATA line 4 is longer than 255 characters: cut",
        "ff Radar data red from INI file"};
    EXPECT_EQ(folder.LogMessages(), expected);

    // Once: later edits and calls change nothing.
    folder.Write("Brasselin.ini", "[RADAR_DATA]\r\nx=1 2\r\n");
    const std::vector<RadarSite>* first = mfd.Radar;
    mfd.LoadRadarList(&settings);
    EXPECT_EQ(mfd.Radar, first);
    EXPECT_EQ(mfd.Radar->size(), 5u);
    EXPECT_EQ(folder.LogMessages(), expected);
}

TEST_F(RadarListTest, NoSectionGivesAnEmptyListAndTheLine) {
    folder.Write("Brasselin.ini", "[window]\r\nWindowRect=0 0 800 600\r\n");
    SETTINGS_FILE settings(SettingsFileName);
    mfd.LoadRadarList(&settings);
    ASSERT_NE(mfd.Radar, nullptr);
    EXPECT_TRUE(mfd.Radar->empty());
    EXPECT_EQ(folder.LogMessages(), std::vector<std::string>{"ff Radar data red from INI file"});
}

// The script functions as the export script calls them, reaching the display of the panel.
class TacticalScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        luaL_openlibs(L);
        lua_pushcfunction(L, luaopen_Tormikade);
        lua_call(L, 0, 1);
        lua_pop(L, 1);
        ASSERT_NE(ThePanel, nullptr);
    }
    void TearDown() override {
        Run("Panels.EOapp()");  // deletes the panel and with it the display
        lua_close(L);
    }
    SAMAF_MFD* GiveDisplay() {
        SAMAF_MFD* display = new SAMAF_MFD();
        ThePanel->TacDisplay = display;
        return display;
    }
    std::vector<double> Run(const std::string& chunk) {
        const int base = lua_gettop(L);
        if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
            ADD_FAILURE() << chunk << ": " << lua_tostring(L, -1);
            lua_settop(L, base);
            return {};
        }
        std::vector<double> results;
        for (int i = base + 1; i <= lua_gettop(L); ++i)
            results.push_back(lua_isnumber(L, i) ? lua_tonumber(L, i) : NAN);
        lua_settop(L, base);
        return results;
    }

    WorkingFolder folder;
    lua_State* L = nullptr;
};

TEST_F(TacticalScriptTest, ReportsReachTheDisplay) {
    SAMAF_MFD& mfd = *GiveDisplay();
    EXPECT_TRUE(Run("Panels.OwnShipPosRep(170.5, 43.4, 39.9, 560, 1.08, 95, 7, 1001)").empty());
    const ReportRecord& own = mfd.CurrentReports[0];
    EXPECT_EQ(own.Id, 1001u);
    EXPECT_EQ(own.Time, 170.5);
    EXPECT_EQ(own.Latitude, 43.4);
    EXPECT_EQ(own.Longitude, 39.9);
    EXPECT_EQ(own.Extra1, 560.0);
    EXPECT_EQ(own.Heading, 1.08);
    EXPECT_EQ(own.Extra3, 95.0);
    EXPECT_EQ(own.Extra4, 7.0);

    EXPECT_EQ(Run("return Panels.EntityPosRep(3, 171, 43.5, 39.95, 11, 12, 13, 14, '9M38M1', 700)"),
              std::vector<double>{1});
    const ReportRecord& entity = mfd.CurrentReports[3];
    EXPECT_EQ(entity.Id, 700u);
    EXPECT_EQ(entity.Time, 171.0);
    EXPECT_EQ(entity.Latitude, 43.5);
    EXPECT_EQ(entity.Longitude, 39.95);
    EXPECT_EQ(entity.Extra1, 11.0);
    EXPECT_EQ(entity.Heading, 12.0);
    EXPECT_EQ(entity.Extra3, 13.0);
    EXPECT_EQ(entity.Extra4, 14.0);
    EXPECT_STREQ(entity.Name, "9M38M1");

    // No name, no report; odd slots are the display's to ignore.
    const std::vector<ReportRecord> before(mfd.CurrentReports, mfd.CurrentReports + ReportSlotCount);
    const char* ignored[] = {
        "return Panels.EntityPosRep(3, 172, 1, 1, 0, 0, 0, 0, '', 701)",
        "return Panels.EntityPosRep(3, 172, 1, 1, 0, 0, 0, 0, {}, 701)",
        "return Panels.EntityPosRep(3, 172, 1, 1, 0, 0, 0, 0, nil, 701)",
        "return Panels.EntityPosRep(256, 172, 1, 1, 0, 0, 0, 0, 'x', 701)",
        "return Panels.EntityPosRep(-1, 172, 1, 1, 0, 0, 0, 0, 'x', 701)",
    };
    for (const char* call : ignored) {
        Run(call);
        EXPECT_EQ(std::memcmp(before.data(), mfd.CurrentReports, sizeof(ReportRecord) * ReportSlotCount), 0)
            << call;
    }
    EXPECT_EQ(Run(ignored[0]), std::vector<double>{0});
    EXPECT_EQ(Run(ignored[3]), std::vector<double>{1});

    // A number as name is its text; the id converts like every integer argument.
    Run("Panels.EntityPosRep('4', 1, 2, 3, 0, 0, 0, 0, 42, 2^32 + 5)");
    EXPECT_EQ(mfd.CurrentReports[4].Id, 5u);
    EXPECT_STREQ(mfd.CurrentReports[4].Name, "42");

    Run("Panels.RepNbrEntityPosRep(7)");
    EXPECT_EQ(mfd.EntityCount.load(), 7);
    Run("Panels.RepNbrEntityPosRep(300)");
    EXPECT_EQ(mfd.DrawnSlots(), 256);
}

TEST_F(TacticalScriptTest, ReportsBeforeTheDisplayExistsAreDropped) {
    EXPECT_EQ(ThePanel->TacDisplay.load(), nullptr);
    EXPECT_TRUE(Run("Panels.OwnShipPosRep(1, 2, 3, 4, 5, 6, 7, 8) "
                    "Panels.RepNbrEntityPosRep(3)").empty());
    EXPECT_EQ(Run("return Panels.EntityPosRep(3, 1, 2, 3, 4, 5, 6, 7, 'Su-27', 700)"),
              std::vector<double>{1});
    SAMAF_MFD& mfd = *GiveDisplay();
    EXPECT_EQ(mfd.CurrentReports[0].Id, 0u);
    EXPECT_EQ(mfd.CurrentReports[3].Id, 0u);
    EXPECT_EQ(mfd.EntityCount.load(), 0);
}

}  // namespace
