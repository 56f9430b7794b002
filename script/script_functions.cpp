// The table Panels: the functions the export script calls several times a second. Each one
// converts its arguments, updates the panel state or hands a pending value back once, and
// returns in microseconds. None raises a Lua error.
#include <cstring>

#include "panel/aux_win.h"
#include "panel/window_platform.h"
#include "script/lua_args.h"
#include "script/module.h"
#include "support/app_rep.h"
#include "tactical/samaf_mfd.h"

namespace {

// Functions that stop working after EOapp begin with this; they then return nothing.
#define REQUIRE_ENABLED() \
    if (!ModuleEnabled) return 0

int PushInteger(lua_State* L, int32_t value) {
    lua_pushinteger(L, value);
    return 1;
}

int PushNumber(lua_State* L, double value) {
    lua_pushnumber(L, value);
    return 1;
}

int Protocol(lua_State* L) {
    REQUIRE_ENABLED();
    if (!TheLog) return 0;
    const uint32_t category = ArgWord(L, 1);
    const char* text = ArgText(L, 2);
    TheLog->LogText(category, text);
    if (category == 255 && ThePanel && ThePanel->DebugDialog)
        AppendDebugDialogLine(ThePanel->DebugDialog, text ? text : "");
    return 0;
}

int EOapp(lua_State*) {
    ShutDown();
    return 0;
}

int GetBox1Data(lua_State* L) {
    REQUIRE_ENABLED();
    uint32_t frequency = 0;
    if (ThePanel) ThePanel->TakePendingUnsigned(PendingVHF1frq, ThePanel->State.VHF1frq, frequency);
    const int32_t result = static_cast<int32_t>(frequency);
    if (result > 0 && TheLog) TheLog->Log(48, "RepFreq");
    return PushInteger(L, result);
}

int GetBox1master(lua_State* L) {
    REQUIRE_ENABLED();
    int32_t master = -1;
    if (ThePanel) ThePanel->TakePendingInt(PendingVHF1master, ThePanel->State.VHF1master, master);
    return PushNumber(L, master);
}

int GetBox2master(lua_State* L) {
    REQUIRE_ENABLED();
    int32_t master = -1;
    if (ThePanel) ThePanel->TakePendingInt(PendingUHFmaster, ThePanel->State.UHFmaster, master);
    return PushNumber(L, master);
}

int GetBox2Data(lua_State* L) {
    REQUIRE_ENABLED();
    uint32_t frequency = 0;
    if (ThePanel) ThePanel->TakePendingUnsigned(PendingUHFfrq, ThePanel->State.UHFfrq, frequency);
    const int32_t result = static_cast<int32_t>(frequency);
    if (result > 0 && TheLog) TheLog->Log(48, "RepUHFFreq");
    return PushInteger(L, result);
}

int GetBox2mode(lua_State* L) {
    REQUIRE_ENABLED();
    int32_t mode = -1;
    if (ThePanel) ThePanel->TakePendingInt(PendingUHFmode, ThePanel->State.UHFmode, mode);
    const double result = mode;
    if (result > -0.5 && TheLog) TheLog->Log(48, "UHFmode");
    return PushNumber(L, result);
}

// The radio read-outs: stored as given and drawn at once, changed or not.
template <typename Field, Field PanelState::*Member, bool NeedsEnabled>
int DisplayRadio(lua_State* L) {
    if (NeedsEnabled && !ModuleEnabled) return 0;
    if (!ThePanel) return 0;
    const uint32_t word = ArgWord(L, 1);  // truncated numbers and integers agree
    using Value = decltype((ThePanel->State.*Member).Get());
    ThePanel->State.*Member = static_cast<Value>(word);
    ThePanel->RequestRepaint();
    return 0;
}

int GetCrsDev(lua_State* L) {
    REQUIRE_ENABLED();
    double value = 0.0;
    if (ThePanel) ThePanel->TakePendingSum(PendingCrsDev, ThePanel->State.CrsDev, value);
    return PushNumber(L, value);
}

int GetHdgBug(lua_State* L) {
    REQUIRE_ENABLED();
    double value = 0.0;
    if (ThePanel) ThePanel->TakePendingSum(PendingHdgBug, ThePanel->State.HdgBug, value);
    return PushNumber(L, value);
}

int GetAltimeter(lua_State* L) {
    REQUIRE_ENABLED();
    int32_t turn = 0;
    if (ThePanel &&
        ThePanel->TakePendingTurns(PendingAltimeterTurn, ThePanel->State.AltimeterTurn, turn) &&
        TheLog)
        TheLog->Log(238, "TurnVal: %d", turn);
    return PushInteger(L, turn);
}

int FuelStatus(lua_State* L) {
    REQUIRE_ENABLED();
    if (!ThePanel) return 0;
    double v[5];
    ArgNumbers(L, v);
    ThePanel->State.UpdateFuel(v);
    return 0;
}

int EngineStatus(lua_State* L) {
    REQUIRE_ENABLED();
    if (!ThePanel) return 0;
    double v[12];
    ArgNumbers(L, v);
    ThePanel->State.UpdateEngine(v);
    return 0;
}

int HSIdirections(lua_State* L) {
    REQUIRE_ENABLED();
    if (!ThePanel) return 0;
    double v[7];
    ArgNumbers(L, v);
    ThePanel->State.UpdateHsi(v, ArgInt(L, 8));
    return 0;
}

int APUStatus(lua_State* L) {
    REQUIRE_ENABLED();
    if (!ThePanel) return 0;
    double v[6];
    ArgNumbers(L, v);
    ThePanel->State.UpdateApu(v);
    return 0;
}

int AltimeterStatus(lua_State* L) {
    REQUIRE_ENABLED();
    if (!ThePanel) return 0;
    double v[9];
    ArgNumbers(L, v);
    ThePanel->State.UpdateAltimeter(v);
    return 0;
}

// Sent once per cycle after the other values: a change anywhere repaints the panel here.
int ADIStatus(lua_State* L) {
    REQUIRE_ENABLED();
    if (!ThePanel) return 0;
    double v[7];
    ArgNumbers(L, v);
    const uint32_t flags = PackAdiFlags(ArgNumber(L, 8), ArgNumber(L, 9), ArgNumber(L, 10));
    if (ThePanel->State.UpdateAdi(v, flags)) ThePanel->RequestRepaint();
    return 0;
}

int GearFlapStatus(lua_State* L) {
    REQUIRE_ENABLED();
    if (!ThePanel) return 0;
    const uint32_t flags = PackGearFlags(ArgNumber(L, 1), ArgNumber(L, 2), ArgNumber(L, 3));
    ThePanel->State.UpdateGearFlap(flags, ArgNumber(L, 4));
    return 0;
}

int CautionFlags(lua_State* L) {
    REQUIRE_ENABLED();
    if (!ThePanel) return 0;
    uint32_t first10[10];
    for (int i = 0; i < 10; ++i) first10[i] = ArgWord(L, i + 1);
    const uint32_t bits = PackCautionBits(first10, ArgWord(L, 15));
    ThePanel->State.UpdateCaution(bits, ArgInt(L, 13), ArgNumber(L, 11), ArgNumber(L, 12),
                                  ArgInt(L, 14));
    return 0;
}

int MiscParams(lua_State* L) {
    REQUIRE_ENABLED();
    if (!ThePanel) return 0;
    double v[5];
    ArgNumbers(L, v);
    ThePanel->State.UpdateMisc(v, ArgInt(L, 6));
    return 0;
}

int GetTACANmode(lua_State* L) {
    REQUIRE_ENABLED();
    uint32_t mode = 0;
    if (ThePanel && ThePanel->TakePendingUnsigned(PendingTACANmode, ThePanel->State.TACANmode, mode))
        return PushNumber(L, static_cast<double>(mode + 1425u));
    return PushNumber(L, 3.0);
}

// The module's own empty function: the yardstick for the cost of a call.
int MfdTest(lua_State*) { return 0; }

int GetTACANchan(lua_State* L) {
    REQUIRE_ENABLED();
    uint32_t channel = 3;
    if (ThePanel) ThePanel->TakePendingUnsigned(PendingTACANchan, ThePanel->State.TACANchan, channel);
    return PushNumber(L, channel);
}

int GetTestValue(lua_State* L) {
    uint32_t value = 0;
    if (ThePanel) ThePanel->TakePendingUnsigned(PendingTestValue, ThePanel->TestValue, value);
    return PushNumber(L, value);
}

int AccelStatus(lua_State* L) {
    REQUIRE_ENABLED();
    if (!ThePanel) return 0;
    double v[3];
    ArgNumbers(L, v);
    ThePanel->State.UpdateAccel(v);
    return 0;
}

int SAI_AOAstatus(lua_State* L) {
    REQUIRE_ENABLED();
    if (!ThePanel) return 0;
    ThePanel->State.UpdateSaiAoa(ArgNumber(L, 1), ArgNumber(L, 2), ArgInt(L, 3), ArgInt(L, 4),
                                 ArgNumber(L, 5));
    return 0;
}

int ClockTime(lua_State* L) {
    REQUIRE_ENABLED();
    if (!ThePanel) return 0;
    ThePanel->State.UpdateClock(ArgNumber(L, 1));
    return 0;
}

int SetCautionPanel(lua_State* L) {
    if (!ThePanel) return 0;
    ThePanel->State.UpdateCautionPanel(ArgWord(L, 1), ArgWord(L, 2));
    return 0;
}

// The tactical display, once the panel window has made it; reports before that are dropped.
SAMAF_MFD* TacticalDisplay() {
    return ThePanel ? ThePanel->TacDisplay.load(std::memory_order_acquire) : nullptr;
}

int OwnShipPosRep(lua_State* L) {
    SAMAF_MFD* display = TacticalDisplay();
    if (!display) return 0;
    double v[7];
    ArgNumbers(L, v);
    display->OwnShipReport(ArgWord(L, 8), v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    return 0;
}

int EntityPosRep(lua_State* L) {
    if (!ThePanel) return PushInteger(L, 0);
    const char* name = ArgText(L, 9);
    if (name == nullptr || name[0] == '\0') return PushInteger(L, 0);
    if (SAMAF_MFD* display = TacticalDisplay()) {
        double v[7];
        ArgNumbers(L, v, 2);
        display->EntityReport(ArgInt(L, 1), ArgWord(L, 10), v[0], v[1], v[2], v[3], v[4], v[5],
                              v[6], name);
    }
    return PushInteger(L, 1);
}

int RepNbrEntityPosRep(lua_State* L) {
    if (SAMAF_MFD* display = TacticalDisplay()) display->SetEntityCount(ArgInt(L, 1));
    return 0;
}

const luaL_Reg PanelsFunctions[] = {
    {"Protocol", Protocol},
    {"EOapp", EOapp},
    {"GetBox1Data", GetBox1Data},
    {"GetBox1master", GetBox1master},
    {"GetBox2master", GetBox2master},
    {"DisplayVHF1frq", DisplayRadio<RUnsigned, &PanelState::VHF1frq, false>},
    {"GetBox2Data", GetBox2Data},
    {"GetBox2mode", GetBox2mode},
    {"DisplayUHFfrq", DisplayRadio<RUnsigned, &PanelState::UHFfrq, true>},
    {"DisplayVHF2frq", DisplayRadio<RUnsigned, &PanelState::VHF2frq, true>},
    {"DisplayVHF1master", DisplayRadio<RInt, &PanelState::VHF1master, true>},
    {"DisplayVHF1mode", DisplayRadio<RInt, &PanelState::VHF1mode, true>},
    {"DisplayVHF2master", DisplayRadio<RInt, &PanelState::VHF2master, true>},
    {"DisplayVHF2mode", DisplayRadio<RInt, &PanelState::VHF2mode, true>},
    {"DisplayUHFmaster", DisplayRadio<RInt, &PanelState::UHFmaster, true>},
    {"DisplayUHFmode", DisplayRadio<RInt, &PanelState::UHFmode, true>},
    {"GetCrsDev", GetCrsDev},
    {"GetHdgBug", GetHdgBug},
    {"GetAltimeter", GetAltimeter},
    {"FuelStatus", FuelStatus},
    {"EngineStatus", EngineStatus},
    {"HSIdirections", HSIdirections},
    {"APUStatus", APUStatus},
    {"AltimeterStatus", AltimeterStatus},
    {"ADIStatus", ADIStatus},
    {"GearFlapStatus", GearFlapStatus},
    {"CautionFlags", CautionFlags},
    {"MiscParams", MiscParams},
    {"GetTACANmode", GetTACANmode},
    {"MfdTest", MfdTest},
    {"GetTACANchan", GetTACANchan},
    {"GetTestValue", GetTestValue},
    {"AccelStatus", AccelStatus},
    {"SAI_AOAstatus", SAI_AOAstatus},
    {"ClockTime", ClockTime},
    {"SetCautionPanel", SetCautionPanel},
    {"OwnShipPosRep", OwnShipPosRep},
    {"EntityPosRep", EntityPosRep},
    {"RepNbrEntityPosRep", RepNbrEntityPosRep},
    {nullptr, nullptr},
};

}  // namespace

const luaL_Reg* PanelsFunctionTable() { return PanelsFunctions; }

void RegisterPanelsTable(lua_State* L) { luaL_register(L, "Panels", PanelsFunctions); }
