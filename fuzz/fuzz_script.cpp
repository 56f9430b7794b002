// Fuzz target: the table Panels in Debian's Lua 5.1. Each input is a sequence of steps: calls
// of the Panels functions with arguments of every type (nil, booleans, numbers including NaN,
// infinities and huge values, integers, strings short, empty, numeric and long, tables,
// functions), and between them what the window thread does (box values, knob records, the
// test value, a tactical display coming), shutdowns and restarts of the module.
//
// One Lua state serves the whole run. Each input starts the module with luaopen_Tormikade
// and takes it down at its end as EOapp does, only without EOapp's two pauses of 100 ms (a
// call of EOapp in the input is done the same way).
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_common.h"
#include "panel/aux_win.h"
#include "script/lua_api.h"
#include "script/module.h"
#include "support/app_rep.h"
#include "support/settings_file.h"
#include "tactical/samaf_mfd.h"

extern "C" {
#include <lualib.h>
int luaopen_Tormikade(lua_State* L);
}
const luaL_Reg* PanelsFunctionTable();

namespace {

lua_State* L = nullptr;
std::vector<std::string> FunctionNames;

const double SpecialNumbers[] = {
    NAN, -NAN, INFINITY, -INFINITY, 0.0, -0.0, DBL_MAX, -DBL_MAX, DBL_MIN, 4.9e-324,
    2147483648.0, 2147483647.0, -2147483648.0, -2147483649.0, 4294967296.0, 4294967295.0,
    9007199254740992.0, 9223372036854775808.0, -9223372036854775808.0, 9223372036854774784.0,
    18446744073709551616.0, 1e300, -1e300, 0.5, -0.5, 0.9, 1.0, -1.0, 255.0, 480.0, 511.0,
    512.0, 527.0, 1425.0, 1e-9, 3.14159265358979, 256.0, -1.0e10,
};

const char* const NumericTexts[] = {
    "nan", "-nan", "inf", "-inf", "1e309", "-1e309", "0x7fffffff", "0xffffffff", "  42  ",
    "4294967296", "-2147483649", "9.2233720368547758e18", "0x", "3.5", "1e-400", "255",
    "Su-27", "SA-11", "%s%s%n%d", "\xff\xfe", "527", "",
};

const size_t LongLengths[] = {67, 68, 255, 256, 511, 512, 1024, 2040, 2047, 2048, 5000, 70000};

void PushArgument(InputReader& in) {
    const uint8_t type = in.Byte();
    switch (type % 14) {
        case 0: lua_pushnil(L); break;
        case 1: lua_pushboolean(L, 0); break;
        case 2: lua_pushboolean(L, 1); break;
        case 3: lua_pushnumber(L, in.Raw<double>()); break;
        case 4:
            lua_pushnumber(L, SpecialNumbers[in.Byte() % (sizeof SpecialNumbers / sizeof SpecialNumbers[0])]);
            break;
        case 5: lua_pushinteger(L, static_cast<int8_t>(in.Byte())); break;
        case 6: lua_pushinteger(L, in.Raw<int32_t>()); break;
        case 7: {
            const std::string s = in.Text(80);
            lua_pushlstring(L, s.data(), s.size());
            break;
        }
        case 8: lua_pushstring(L, ""); break;
        case 9: {
            const size_t n = LongLengths[in.Byte() % (sizeof LongLengths / sizeof LongLengths[0])];
            const std::string s(n, static_cast<char>('A' + type % 26));
            lua_pushlstring(L, s.data(), s.size());
            break;
        }
        case 10:
            lua_pushstring(L, NumericTexts[in.Byte() % (sizeof NumericTexts / sizeof NumericTexts[0])]);
            break;
        case 11: {
            lua_newtable(L);
            const int n = in.Byte() % 4;
            for (int i = 1; i <= n; ++i) {
                lua_pushnumber(L, i * 1.5);
                lua_rawseti(L, -2, i);
            }
            break;
        }
        case 12: lua_pushcfunction(L, [](lua_State*) { return 0; }); break;
        default: lua_pushlightuserdata(L, &L); break;
    }
}

// The module taken down as EOapp takes it down, without the pauses.
void QuickShutDown() {
    ModuleEnabled = 0;
    if (ThePanel) {
        FUZZ_CHECK(ThePanel->Stop());
        delete ThePanel;
        ThePanel = nullptr;
    }
    delete TheLog;
    delete TheSettings;
    TheLog = nullptr;
    TheSettings = nullptr;
}

void StartModule() {
    lua_pushcfunction(L, luaopen_Tormikade);
    FUZZ_CHECK(lua_pcall(L, 0, 1, 0) == 0);
    FUZZ_CHECK(lua_istable(L, -1));
    lua_pop(L, 1);
    FUZZ_CHECK(ThePanel != nullptr && TheLog != nullptr && TheSettings != nullptr);
    FUZZ_CHECK(ModuleEnabled == 1);
}

void CallPanels(InputReader& in, const std::string& name) {
    lua_settop(L, 0);
    lua_getglobal(L, "Panels");
    FUZZ_CHECK(lua_istable(L, -1));
    lua_getfield(L, -1, name.c_str());
    FUZZ_CHECK(lua_isfunction(L, -1));
    lua_remove(L, 1);
    const int count = in.Byte() % 18;
    for (int i = 0; i < count; ++i) PushArgument(in);
    const int status = lua_pcall(L, count, LUA_MULTRET, 0);
    if (status != 0) {
        std::fprintf(stderr, "Panels.%s raised: %s\n", name.c_str(), lua_tostring(L, -1));
        FUZZ_CHECK(status == 0);  // no Panels function raises a Lua error
    }
    // At most one result, and that one a number.
    FUZZ_CHECK(lua_gettop(L) <= 1);
    if (lua_gettop(L) == 1) FUZZ_CHECK(lua_type(L, 1) == LUA_TNUMBER);
    lua_settop(L, 0);
}

// What the window thread does between the script's calls.
void WindowStep(InputReader& in, uint8_t what) {
    if (!ThePanel) {
        if (what % 2 == 0) StartModule();
        return;
    }
    switch (what % 8) {
        case 0: {
            static const uint32_t Codes[] = {BOX_UHF_FREQ, BOX_UHF_MASTER, BOX_UHF_MODE, BOX_VHF1_FREQ,
                                             BOX_VHF1_MASTER, BOX_TACAN_MODE, BOX_TACAN_CHAN, 1, 99};
            const uint32_t code = Codes[in.Byte() % 9];
            ThePanel->StoreBoxValue(code, in.Raw<uint32_t>());
            break;
        }
        case 1: {
            SpinReport r{};
            for (int e = 0; e < 4; ++e) r.Turn[e] = static_cast<int8_t>(in.Byte());
            ThePanel->ApplySpinReport(r);
            break;
        }
        case 2: ThePanel->SetTestValue(in.Raw<uint32_t>(), (in.Byte() & 1) != 0); break;
        case 3: {
            // The window's first creation makes the tactical display.
            if (!ThePanel->TacDisplay.load()) ThePanel->TacDisplay = new SAMAF_MFD();
            break;
        }
        case 4: QuickShutDown(); break;
        case 5: {
            // A paint of the tactical display walks the reports the script sent.
            SAMAF_MFD* display = ThePanel->TacDisplay.load();
            if (!display) break;
            const int slots = display->DrawnSlots();
            FUZZ_CHECK(slots >= 0 && slots <= ReportSlotCount);
            for (int i = 0; i < slots; ++i) {
                const int k = display->TrackOf(i);
                FUZZ_CHECK(k >= -1 && k < ReportSlotCount);
                display->Classify(i, k);
                const double speed = display->MeasuredSpeed(i, k);
                display->AverageTurnRate(k, speed);
            }
            break;
        }
        default: ThePanel->RequestRepaint(); break;
    }
}

void SetUpOnce() {
    const std::string& folder = ScratchFolder();
    FUZZ_CHECK(std::system(("mkdir -p '" + folder + "/Config/Export'").c_str()) == 0);
    FUZZ_CHECK(chdir(folder.c_str()) == 0);
    const std::string settings =
        "[window]\r\nWindowRect=$[X] 100 800 600 ; the panel\r\n[macros]\r\nX=100\r\n"
        "[RADAR_DATA]\r\nsite=43 30 39 55 43 31 39 56 100 10 20 30 0 90 0 0\r\n";
    WriteWholeFile(folder + "/Config/Export/Brasselin.ini", settings.data(), settings.size());
    for (const luaL_Reg* f = PanelsFunctionTable(); f->name; ++f) FunctionNames.emplace_back(f->name);
    FUZZ_CHECK(FunctionNames.size() == 39);
    L = luaL_newstate();
    luaL_openlibs(L);
    StartModule();
    // The real EOapp once, with its pauses.
    lua_getglobal(L, "Panels");
    lua_getfield(L, -1, "EOapp");
    FUZZ_CHECK(lua_pcall(L, 0, 0, 0) == 0);
    lua_settop(L, 0);
    FUZZ_CHECK(ThePanel == nullptr && ModuleEnabled == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!L) SetUpOnce();
    StartModule();

    InputReader in(data, size);
    unsigned steps = 0;
    while (!in.Empty() && steps++ < 512) {
        const uint8_t op = in.Byte();
        if (op < 0xD0) {
            const std::string& name = FunctionNames[op % FunctionNames.size()];
            if (name == "EOapp") {
                QuickShutDown();  // EOapp without its pauses
                continue;
            }
            CallPanels(in, name);
        } else {
            WindowStep(in, op);
        }
    }
    // Down again, and Lua's garbage collected: an input leaves as much memory in use as it
    // found, so that the leak check has nothing to look into.
    QuickShutDown();
    lua_settop(L, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}
