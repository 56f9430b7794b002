// The table Panels as the export script sees it, in Debian's Lua: results, defaults,
// hand-outs, odd arguments, repaint requests and the log lines they leave.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "panel/aux_win.h"
#include "script/lua_api.h"
#include "script/module.h"
#include "support/app_rep.h"
#include "support/settings_file.h"
#include "tests/native/temp_folder.h"

extern "C" {
#include <lualib.h>
int luaopen_Tormikade(lua_State* L);
}

extern std::atomic<int> NativeRepaintRequests;
extern std::atomic<int> NativeDebugLines;

namespace {

// A knob board's record with the turns of encoders 1 to 3.
SpinReport KnobTurns(int32_t heading, int32_t course, int32_t altimeter) {
    SpinReport r{};
    r.Turn[0] = heading;
    r.Turn[1] = course;
    r.Turn[2] = altimeter;
    return r;
}

class PanelsTest : public ::testing::Test {
protected:
    void SetUp() override { Start(); }
    void TearDown() override {
        Run("Panels.EOapp()");
        lua_close(L);
    }
    void Start(const std::string& settings = "") {
        if (!settings.empty()) folder.Write("Brasselin.ini", settings);
        L = luaL_newstate();
        luaL_openlibs(L);
        lua_pushcfunction(L, luaopen_Tormikade);
        lua_call(L, 0, 1);
        lua_pop(L, 1);
    }
    // Runs a chunk; returns its results as numbers (nil and others as NaN).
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
    double One(const std::string& call) {
        const std::vector<double> r = Run("return " + call);
        EXPECT_EQ(r.size(), 1u) << call;
        return r.empty() ? NAN : r[0];
    }

    // The log without its first two lines (the version and the settings file read, which
    // StartUpTest looks at).
    std::vector<std::string> Log() const {
        std::vector<std::string> log = folder.LogMessages();
        if (!log.empty() && log[0].rfind("30 Tormikade ", 0) == 0) log.erase(log.begin());
        if (!log.empty() && (log[0].rfind("30 Settings ", 0) == 0 ||
                             log[0].rfind("30 No settings file", 0) == 0))
            log.erase(log.begin());
        return log;
    }

    WorkingFolder folder;
    lua_State* L = nullptr;
};

TEST_F(PanelsTest, RegistersTheFunctionsInOrder) {
    const char* names[] = {
        "Protocol",         "EOapp",           "GetBox1Data",       "GetBox1master",
        "GetBox2master",    "DisplayVHF1frq",  "GetBox2Data",       "GetBox2mode",
        "DisplayUHFfrq",    "DisplayVHF2frq",  "DisplayVHF1master", "DisplayVHF1mode",
        "DisplayVHF2master", "DisplayVHF2mode", "DisplayUHFmaster", "DisplayUHFmode",
        "GetCrsDev",        "GetHdgBug",       "GetAltimeter",      "FuelStatus",
        "EngineStatus",     "HSIdirections",   "APUStatus",         "AltimeterStatus",
        "ADIStatus",        "GearFlapStatus",  "CautionFlags",      "MiscParams",
        "GetTACANmode",     "MfdTest",         "GetTACANchan",      "GetTestValue",
        "AccelStatus",      "SAI_AOAstatus",   "ClockTime",         "SetCautionPanel",
        "OwnShipPosRep",    "EntityPosRep",    "RepNbrEntityPosRep"};
    std::string check =
        "local n = 0 for k, v in pairs(Panels) do if type(v) == 'function' then n = n + 1 end end return n";
    EXPECT_EQ(Run(check), std::vector<double>{39});
    for (const char* name : names)
        EXPECT_EQ(Run(std::string("return type(Panels.") + name + ") == 'function' and 1 or 0"),
                  std::vector<double>{1})
            << name;
}

TEST_F(PanelsTest, DefaultsWhenNothingIsPending) {
    const std::pair<const char*, double> defaults[] = {
        {"Panels.GetBox1Data()", 0},  {"Panels.GetBox1master()", -1}, {"Panels.GetBox2master()", -1},
        {"Panels.GetBox2Data()", 0},  {"Panels.GetBox2mode()", -1},   {"Panels.GetCrsDev()", 0},
        {"Panels.GetHdgBug()", 0},    {"Panels.GetAltimeter()", 0},   {"Panels.GetTACANmode()", 3},
        {"Panels.GetTACANchan()", 3}, {"Panels.GetTestValue()", 0},
        {"Panels.EntityPosRep(1, 2, 3, 4, 5, 6, 7, 8, '', 10)", 0},
        {"Panels.EntityPosRep(1, 2, 3, 4, 5, 6, 7, 8, {}, 10)", 0},
        {"Panels.EntityPosRep(1, 2, 3, 4, 5, 6, 7, 8, 'Su-27', 10)", 1},
    };
    for (const auto& d : defaults) EXPECT_EQ(One(d.first), d.second) << d.first;
    const std::vector<std::string> expected = {"ee Did not find Brasselin.ini",
                                               "1 In ZT4_AUX_WIN constructor",
                                               "1 After start of thread pump", "30 luaopen_Tormikade"};
    EXPECT_EQ(Log(), expected);  // defaults log nothing
}

TEST_F(PanelsTest, PendingValuesAreHandedOutOnce) {
    ThePanel->StoreBoxValue(BOX_VHF1_FREQ, 124525000);
    ThePanel->StoreBoxValue(BOX_VHF1_FREQ, 131000000);
    ThePanel->StoreBoxValue(BOX_TACAN_MODE, 2);
    ThePanel->StoreBoxValue(BOX_UHF_MODE, 0);
    ThePanel->ApplySpinReport(KnobTurns(0, 0, -4));
    ThePanel->SetTestValue(77);
    EXPECT_EQ(One("Panels.GetBox1Data()"), 131000000);
    EXPECT_EQ(One("Panels.GetBox1Data()"), 0);
    EXPECT_EQ(One("Panels.GetTACANmode()"), 1427);
    EXPECT_EQ(One("Panels.GetTACANmode()"), 3);
    EXPECT_EQ(One("Panels.GetBox2mode()"), 0);
    EXPECT_EQ(One("Panels.GetAltimeter()"), -4);
    EXPECT_EQ(One("Panels.GetTestValue()"), 77);
    EXPECT_EQ(One("Panels.GetTestValue()"), 0);
    std::vector<std::string> log = Log();
    log.erase(log.begin(), log.begin() + 4);
    const std::vector<std::string> expected = {"30 Rx new Frequency", "30 Rx new Frequency",
                                               "30 RepFreq", "30 UHFmode", "ee TurnVal: -4"};
    EXPECT_EQ(log, expected);
}

TEST_F(PanelsTest, ConversionsOfOddArguments) {
    struct Case {
        const char* call;
        int32_t (*read)();
        int32_t expected;
    };
    auto uhfMaster = [] { return ThePanel->State.UHFmaster.Get(); };
    auto vhf1 = [] { return static_cast<int32_t>(ThePanel->State.VHF1frq.Get()); };
    auto mode = [] { return ThePanel->State.VHF2mode.Get(); };
    const Case cases[] = {
        {"Panels.DisplayUHFmaster(2.9)", uhfMaster, 2},
        {"Panels.DisplayUHFmaster(-2.9)", uhfMaster, -2},
        {"Panels.DisplayUHFmaster('7.5')", uhfMaster, 7},
        {"Panels.DisplayUHFmaster(0/0)", uhfMaster, 0},
        {"Panels.DisplayUHFmaster(2^70)", uhfMaster, 0},
        {"Panels.DisplayVHF1frq('124525000')", vhf1, 124525000},
        {"Panels.DisplayVHF1frq({})", vhf1, 0},
        {"Panels.DisplayVHF1frq(2^32 + 118000000)", vhf1, 118000000},
        {"Panels.DisplayVHF2mode(true)", mode, 0},
        {"Panels.DisplayVHF2mode('0x10')", mode, 16},
        {"Panels.DisplayVHF2mode(print)", mode, 0},
    };
    for (const auto& c : cases) {
        ThePanel->State.UHFmaster = 99;
        ThePanel->State.VHF1frq = 99;
        ThePanel->State.VHF2mode = 99;
        EXPECT_EQ(Run(c.call).size(), 0u) << c.call;
        EXPECT_EQ(c.read(), c.expected) << c.call;
    }
    // Missing arguments are zeros and go through the change rules like any value.
    ThePanel->State.FuelStatus1 = 500.0;
    Run("Panels.FuelStatus()");
    EXPECT_EQ(ThePanel->State.FuelStatus1.Get(), 0.0);
    EXPECT_TRUE(ThePanel->State.IsDirty());
}

TEST_F(PanelsTest, RepaintRequests) {
    static int marker;
    Run("Panels.DisplayVHF2frq(121500000)");
    EXPECT_EQ(NativeRepaintRequests.load(), 0);  // no window yet: nothing to invalidate
    ThePanel->Hwnd = &marker;
    struct Case {
        bool painted;  // a paint ran before these calls and cleared the change word
        const char* calls;
        int repaints;
    };
    const Case cases[] = {
        {true, "Panels.DisplayVHF2frq(121500000)", 1},  // read-outs repaint, changed or not
        // While the window waits for its paint, more requests add nothing.
        {false, "Panels.DisplayVHF2frq(121500000) Panels.DisplayUHFmode(2)", 0},
        {true, "Panels.ADIStatus(0, 0, 0, 0, 0, 0, 0, 1, 1, 1)", 0},
        {true, "Panels.EngineStatus(0.5)", 0},  // marked, drawn at the next ADIStatus
        {false, "Panels.ADIStatus(0, 0, 0, 0, 0, 0, 0, 1, 1, 1)", 1},
        {false, "Panels.ADIStatus(0, 0, 0, 0, 0, 0, 0, 1, 1, 1)", 0},  // paint still to come
        {true, "Panels.HSIdirections(0, 0, 0, 0, 0, 0, 0, 12)", 0},
        {false, "Panels.ADIStatus(0, 0, 0, 0, 0, 0, 0, 1, 1, 1)", 0},
        {true, "Panels.CautionFlags(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0/0) "
               "Panels.ADIStatus(0, 0, 0, 0, 0, 0, 0, 1, 1, 1)", 1},
    };
    for (const auto& c : cases) {
        if (c.painted) {  // as the window's paint does
            ThePanel->State.ClearDirty();
            ThePanel->PaintStarting();
        }
        const int before = NativeRepaintRequests.load();
        Run(c.calls);
        EXPECT_EQ(NativeRepaintRequests.load() - before, c.repaints) << c.calls;
    }
    ThePanel->Hwnd = nullptr;
}

TEST_F(PanelsTest, ARequestWhileAFramePaintsGetsAFrameOfItsOwn) {
    // The paint may already have drawn the read-out when the script changes it, and the
    // default procedure's validation swallows the invalidation made meanwhile.
    static int marker;
    ThePanel->Hwnd = &marker;
    auto invalidations = [](auto&& act) {
        const int before = NativeRepaintRequests.load();
        act();
        return NativeRepaintRequests.load() - before;
    };
    EXPECT_EQ(invalidations([] { ThePanel->PaintStarting(); }), 0);
    EXPECT_EQ(invalidations([&] { Run("Panels.DisplayVHF2frq(124500000)"); }), 1) << "while it draws";
    EXPECT_EQ(invalidations([] { ThePanel->PaintFinished(&marker); }), 1) << "so one more paint";
    EXPECT_EQ(invalidations([&] { Run("Panels.DisplayVHF2frq(125000000)"); }), 0)
        << "until that paint begins, requests add nothing";
    EXPECT_EQ(invalidations([] { ThePanel->PaintStarting(); }), 0);
    EXPECT_EQ(invalidations([] { ThePanel->PaintFinished(&marker); }), 0)
        << "a paint without requests asks for no other";
    ThePanel->Hwnd = nullptr;
}

TEST_F(PanelsTest, ProtocolLogsTheTextAsIs) {
    static int dialog;
    ThePanel->DebugDialog = &dialog;
    const int linesBefore = NativeDebugLines.load();
    Run("Panels.Protocol(255, 'fuel 100%s %d %n') Panels.Protocol(0, 'dropped') "
        "Panels.Protocol(-1, 'dropped') Panels.Protocol(77) Panels.Protocol('48', 42)");
    EXPECT_EQ(NativeDebugLines.load() - linesBefore, 1);
    ThePanel->DebugDialog = nullptr;
    std::vector<std::string> log = Log();
    log.erase(log.begin(), log.begin() + 4);
    const std::vector<std::string> expected = {"ff fuel 100%s %d %n", "4d ", "30 42"};
    EXPECT_EQ(log, expected);
}

TEST_F(PanelsTest, ShutdownAndStartingAgain) {
    Run("Panels.EOapp() Panels.EOapp()");
    const std::vector<std::string> shutdown = {
        "ee Did not find Brasselin.ini", "1 In ZT4_AUX_WIN constructor",
        "1 After start of thread pump",  "30 luaopen_Tormikade",
        "30 EndOfApplication",           "14 Delete AUXclass",
        "1 AuxWin Thread ended normal way", "14 Delete AppRep"};
    EXPECT_EQ(Log(), shutdown);
    // Functions that stop with the module return nothing; the others find no panel.
    EXPECT_EQ(Run("return Panels.GetTACANmode()").size(), 0u);
    EXPECT_EQ(Run("return Panels.Protocol(48, 'late')").size(), 0u);
    EXPECT_EQ(Run("return Panels.GetTestValue()"), std::vector<double>{0});
    EXPECT_EQ(Run("return Panels.EntityPosRep(1, 2, 3, 4, 5, 6, 7, 8, 'x', 10)"),
              std::vector<double>{0});
    EXPECT_EQ(Log(), shutdown);
    // The simulator runs the export script again for the next mission.
    lua_pushcfunction(L, luaopen_Tormikade);
    lua_call(L, 0, 1);
    lua_pop(L, 1);
    EXPECT_EQ(One("Panels.GetTACANmode()"), 3);
    EXPECT_EQ(Log().size(), 4u);  // a fresh log
}

TEST_F(PanelsTest, SecondEntryWhileRunningKeepsTheObjects) {
    ZT4_AUX_WIN* running = ThePanel;
    ThePanel->SetTestValue(5);
    lua_pushcfunction(L, luaopen_Tormikade);
    lua_call(L, 0, 1);
    lua_pop(L, 1);
    EXPECT_EQ(ThePanel, running);
    EXPECT_EQ(One("Panels.GetTestValue()"), 5);
    EXPECT_EQ(Log().back(), "30 luaopen_Tormikade");
    EXPECT_EQ(Log().size(), 5u);
}

class StartUpTest : public PanelsTest {
protected:
    void SetUp() override {}
};

TEST_F(StartUpTest, WindowRectFromTheSettings) {
    struct Case {
        const char* settings;
        int rect[4];
        bool complained;
    };
    const Case cases[] = {
        {"", {100, 100, 800, 600}, true},
        {"[window]\r\nWindowRect=10 20 30\r\n", {100, 100, 800, 600}, true},
        {"[window]\r\nWindowRect=1920 0 1280 1024\r\n", {1920, 0, 1280, 1024}, false},
        {"[macros]\r\nW=1280\r\n[Window]\r\nwindowrect = 1920 0 $[W] 1024 ; second screen\r\n",
         {1920, 0, 1280, 1024}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        std::remove(folder.Export("Brasselin.ini").c_str());
        Start(c.settings);
        ASSERT_NE(ThePanel, nullptr);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(ThePanel->WindowRect[i], c.rect[i]) << i;
        const std::vector<std::string> log = Log();
        EXPECT_EQ(!log.empty() && log[0] == "ee Did not find Brasselin.ini", c.complained);
        Run("Panels.EOapp()");
        lua_close(L);
    }
    Start();  // for the fixture's own shutdown
}
// A window thread that a stop gave up on (here one that never ends: its handle stays set)
// goes on logging through TheLog as it finds it, across later starts and stops, and across
// the moments without any log. Nothing it may reach is freed under it: under
// AddressSanitizer a write into a freed log ends the process. Run in a process of its own,
// since after such a stop the module keeps every later log for the rest of the process.
TEST_F(StartUpTest, AThreadLeftBehindWritesOnlyIntoLogsThatLive) {
    EXPECT_EXIT(
        {
            Start();
            ThePanel->ThreadHandle.store(reinterpret_cast<void*>(1));
            std::atomic<bool> done{false};
            std::atomic<long> lines{0};
            std::thread behind([&] {
                while (!done.load()) {
                    TheLog->Log(1, "from the thread left behind");
                    if (TheLog) TheLog->Log(1, "still from the thread left behind");
                    lines.fetch_add(1);
                }
            });
            Run("Panels.EOapp()");  // gives up on the thread after its wait
            lua_close(L);
            for (int mission = 0; mission < 3; ++mission) {
                Start();
                Run("Panels.Protocol(16, 'a later mission')");
                Run("Panels.EOapp()");
                lua_close(L);
            }
            done.store(true);
            behind.join();
            _exit(lines.load() > 0 ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
    Start();  // for the fixture's own shutdown
}

// Where the settings are read from and the log goes: the simulator's folder keeps the
// program-folder install; without it, the folder the module was loaded from (a Saved Games
// install, here under a user name with an umlaut), for the log also when there are no
// settings at all. Nothing is written into the simulator's folder then.
TEST_F(StartUpTest, SettingsAndLogBesideTheModuleWhenTheSimulatorFolderHasNone) {
    const std::string module = folder.Path + "/Users/J\xc3\xbcrgen/Saved Games/DCS/Scripts/Tormikade/";
    ASSERT_EQ(std::system(("mkdir -p '" + module + "'").c_str()), 0);
    setenv("TORMIKADE_MODULE_FOLDER", module.c_str(), 1);
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    auto write = [](const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    };
    const std::string simulator = folder.Export("Brasselin.ini");
    struct Case {
        const char* name;
        bool inSimulator, besideModule;
        int left;              // WindowRect's left edge that shows which file was read
        bool logInSimulator;
        std::string settings;  // the settings file in use
        std::string second;    // the log's second message
    };
    const Case cases[] = {
        {"both: the program-folder install is kept", true, true, 1920, true,
         ".\\Config\\Export\\Brasselin.ini", "30 Settings read from .\\Config\\Export\\Brasselin.ini"},
        {"beside the module only", false, true, 10, false, module + "Brasselin.ini",
         "30 Settings read from " + module + "Brasselin.ini"},
        {"none at all", false, false, 100, false, module + "Brasselin.ini",
         "30 No settings file: none at .\\Config\\Export\\Brasselin.ini nor at " + module +
             "Brasselin.ini; the panel has its defaults, and a moved gauge is saved in " + module +
             "Brasselin.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::system(("rm -f '" + module + "'Brasselin.* '" + folder.Export("") + "'Brasselin.*").c_str());
        if (c.inSimulator) write(simulator, "[window]\r\nWindowRect=1920 0 1280 1024\r\n");
        if (c.besideModule) write(module + "Brasselin.ini", "[window]\r\nWindowRect=10 20 640 480\r\n");
        Start();
        ASSERT_NE(ThePanel, nullptr);
        EXPECT_EQ(ThePanel->WindowRect[0], c.left);
        ASSERT_NE(TheSettings, nullptr);
        EXPECT_EQ(std::string(TheSettings->FileName()), c.settings);  // where a moved gauge goes
        const std::string log = read(c.logInSimulator ? folder.Export("Brasselin.log") : module + "Brasselin.log");
        const std::vector<std::string> lines = WorkingFolder::MessagesOf(log);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], "30 Tormikade " TORMIKADE_VERSION_STRING);
        EXPECT_EQ(lines[1], c.second);
        Run("assert(Panels.version == '" TORMIKADE_VERSION_STRING "') assert(Panels.logWritable == true)"
            "assert(Panels.settingsFile == [[" + c.settings + "]])"
            "assert(Panels.logFile == [[" + (c.logInSimulator ? std::string(".\\Config\\Export\\Brasselin.log") : module + "Brasselin.log") + "]])");
        Run("Panels.EOapp()");
        lua_close(L);
        if (!c.logInSimulator) {
            EXPECT_FALSE(std::ifstream(folder.Export("Brasselin.log")).good()) << "a log in the simulator's folder";
            EXPECT_FALSE(std::ifstream(simulator).good()) << "settings written in the simulator's folder";
        } else {
            EXPECT_FALSE(std::ifstream(module + "Brasselin.log").good()) << "a log beside the module";
        }
    }
    // A log that cannot be made (its name taken by a folder): the panel runs without it and
    // says so to the script.
    std::system(("rm -f '" + module + "'Brasselin.*; mkdir '" + module + "Brasselin.log'").c_str());
    Start();
    EXPECT_NE(ThePanel, nullptr);
    EXPECT_EQ(One("Panels.GetTACANmode()"), 3);
    Run("assert(Panels.logWritable == false)");
    Run("Panels.EOapp()");
    lua_close(L);
    unsetenv("TORMIKADE_MODULE_FOLDER");
    Start();  // for the fixture's own shutdown
}

}  // namespace
