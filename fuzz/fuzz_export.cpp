// Fuzz target: the pilot's export script demo/Export.lua in Debian's Lua 5.1, against a
// simulator whose every answer comes from the input: each export function (LoGetSelfData,
// the flight functions, LoGetWorldObjects, GetDevice and the devices' methods ...) missing,
// or giving nil, a number (NaN, infinities, huge values among them), a string, a table of
// rubbish or of plausible fields, or raising an error; the boxes' hand-back values likewise;
// objects appearing and vanishing between reports; missions starting and stopping. The
// module is a stand-in table Panels, with the module's function names, that checks what it
// gets.
//
// What must hold: no export handler ever raises into the simulator, no Panels function and
// no cockpit click ever gets a number that is NaN or infinite, and the script keeps feeding
// the panel after any trouble.
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

#include "fuzz/fuzz_common.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}
// The module's own table of the Panels functions: the stand-in has the same names.
const luaL_Reg* PanelsFunctionTable();

namespace {

InputReader* In = nullptr;  // the input being run
long PanelCalls = 0;

// The script beside this file's folder: <top>/fuzz/fuzz_export.cpp -> <top>/demo/Export.lua.
std::string ScriptPath() {
    std::string here = __FILE__;
    const size_t cut = here.rfind("fuzz/");
    FUZZ_CHECK(cut != std::string::npos);
    return here.substr(0, cut) + "demo/Export.lua";
}

const double Numbers[] = {NAN, -NAN, INFINITY, -INFINITY, DBL_MAX, -DBL_MAX, 1e308, -1e308, 1e9,
                          0.0, -0.0, 1.0, -1.0, 0.5, 0.2, 0.999, 3.0, 44.0, 1427.0, 251000000.0,
                          124525000.0, 43.44, 39.92, 6.283185307179586, 1e-300, 2147483648.0};

void PushNumber(lua_State* L) {
    const uint8_t b = In->Byte();
    if (b & 1) lua_pushnumber(L, In->Raw<double>());
    else lua_pushnumber(L, Numbers[(b >> 1) % (sizeof Numbers / sizeof Numbers[0])]);
}

void PushValue(lua_State* L, int depth);

// A table with some of the fields export functions give, each of a chosen kind.
void PushTable(lua_State* L, int depth) {
    static const char* const Keys[] = {"Name", "LatLongAlt", "Lat", "Long", "Alt", "Heading",
                                       "Pitch", "Bank", "x", "y", "z", "RPM", "Temperature",
                                       "left", "right", "fuel_internal", "gear", "flaps",
                                       "status", "value", "UnitName", "Flags"};
    lua_newtable(L);
    const int n = In->Byte() % 8;
    for (int i = 0; i < n; ++i) {
        const uint8_t k = In->Byte();
        if (k & 0x80) lua_pushnumber(L, k & 0x0f);  // a list entry or an object id
        else lua_pushstring(L, Keys[k % (sizeof Keys / sizeof Keys[0])]);
        PushValue(L, depth + 1);
        lua_settable(L, -3);
    }
}

void PushValue(lua_State* L, int depth) {
    const uint8_t kind = In->Byte() % 8;
    switch (depth > 3 ? kind % 4 : kind) {
        case 0: lua_pushnil(L); break;
        case 1: case 5: PushNumber(L); break;
        case 2: lua_pushstring(L, (In->Byte() & 1) ? "A-10C" : "x"); break;
        case 3: lua_pushboolean(L, In->Byte() & 1); break;
        default: PushTable(L, depth); break;
    }
}

// A simulator function: its answers from the input; now and then an error.
int SimulatorFunction(lua_State* L) {
    const uint8_t how = In->Byte();
    if (how % 16 == 15) return luaL_error(L, "the simulator failed");
    const int count = 1 + how % 3;
    for (int i = 0; i < count; ++i) PushValue(L, 0);
    return count;
}

// A cockpit click or a radio setting: its numbers must be finite.
int CheckedMethod(lua_State* L) {
    for (int i = 2; i <= lua_gettop(L); ++i) {
        if (lua_type(L, i) == LUA_TNUMBER) FUZZ_CHECK(std::isfinite(lua_tonumber(L, i)));
    }
    return 0;
}

// GetDevice(n): nil, a number, or a device with argument values, a frequency and clicks.
int GetDevice(lua_State* L) {
    const uint8_t how = In->Byte() % 6;
    if (how == 0) return 0;
    if (how == 1) {
        PushNumber(L);
        return 1;
    }
    if (how == 2) return luaL_error(L, "no such device");
    lua_newtable(L);
    lua_pushcfunction(L, SimulatorFunction);
    lua_setfield(L, -2, "get_argument_value");
    lua_pushcfunction(L, SimulatorFunction);
    lua_setfield(L, -2, "get_frequency");
    lua_pushcfunction(L, CheckedMethod);
    lua_setfield(L, -2, "set_frequency");
    lua_pushcfunction(L, CheckedMethod);
    lua_setfield(L, -2, "performClickableAction");
    return 1;
}

// The stand-in Panels: every number it gets must be finite; the Get functions hand back
// values from the input.
int PanelsFunction(lua_State* L) {
    ++PanelCalls;
    const char* name = lua_tostring(L, lua_upvalueindex(1));
    for (int i = 1; i <= lua_gettop(L); ++i) {
        if (lua_type(L, i) == LUA_TNUMBER && !std::isfinite(lua_tonumber(L, i))) {
            std::fprintf(stderr, "Panels.%s argument %d is %g\n", name, i, lua_tonumber(L, i));
            FUZZ_CHECK(std::isfinite(lua_tonumber(L, i)));
        }
    }
    if (std::strncmp(name, "Get", 3) == 0) {
        if (In->Byte() % 4 == 0) {
            PushNumber(L);
            return 1;
        }
        static const char* const Idle[] = {"GetBox1master", "GetBox2master", "GetBox2mode"};
        for (const char* idle : Idle) {
            if (std::strcmp(name, idle) == 0) {
                lua_pushnumber(L, -1);
                return 1;
            }
        }
        const bool tacan = std::strncmp(name, "GetTACAN", 8) == 0;
        lua_pushnumber(L, tacan ? 3 : 0);
        return 1;
    }
    if (std::strcmp(name, "EntityPosRep") == 0) {
        lua_pushinteger(L, 1);
        return 1;
    }
    return 0;
}

int OpenPanels(lua_State* L) {
    lua_newtable(L);
    for (const luaL_Reg* f = PanelsFunctionTable(); f->name != nullptr; ++f) {
        lua_pushstring(L, f->name);
        lua_pushcclosure(L, PanelsFunction, 1);
        lua_setfield(L, -2, f->name);
    }
    lua_pushvalue(L, -1);
    lua_setglobal(L, "Panels");
    return 1;
}

const char* const SimulatorFunctions[] = {
    "LoGetSelfData", "LoGetModelTime", "LoGetMissionStartTime", "LoGetPlayerPlaneId",
    "LoGetIndicatedAirSpeed", "LoGetAltitudeAboveSeaLevel", "LoGetVerticalVelocity",
    "LoGetADIPitchBankYaw", "LoGetMagneticYaw", "LoGetAngleOfAttack", "LoGetAccelerationUnits",
    "LoGetEngineInfo", "LoGetMechInfo", "LoGetSlipBallPosition", "LoGetVectorVelocity",
    "LoGetWorldObjects", "LoIsOwnshipExportAllowed", "LoIsObjectExportAllowed"};

// Calls an export handler as the simulator does: it must not raise.
void Handler(lua_State* L, const char* name, bool withTime) {
    lua_getglobal(L, name);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    int args = 0;
    if (withTime) {
        PushNumber(L);
        args = 1;
    }
    if (lua_pcall(L, args, LUA_MULTRET, 0) != 0) {
        std::fprintf(stderr, "%s raised: %s\n", name, lua_tostring(L, -1));
        FUZZ_CHECK(false);
    }
    lua_settop(L, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string script = ScriptPath();
    InputReader in(data, size);
    In = &in;
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    // The module: found through package.preload, as if Tormikade.dll were there.
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    lua_pushcfunction(L, OpenPanels);
    lua_setfield(L, -2, "Tormikade");
    lua_settop(L, 0);
    // The simulator: each function present or missing, as the input says.
    const uint32_t missing = in.Raw<uint32_t>();
    int bit = 0;
    for (const char* name : SimulatorFunctions) {
        if (!(missing & (1u << bit++))) {
            lua_pushcfunction(L, SimulatorFunction);
            lua_setglobal(L, name);
        }
    }
    if (!(missing & (1u << bit++))) {
        lua_pushcfunction(L, GetDevice);
        lua_setglobal(L, "GetDevice");
    }
    FUZZ_CHECK(luaL_loadfile(L, script.c_str()) == 0);
    FUZZ_CHECK(lua_pcall(L, 0, 0, 0) == 0);

    Handler(L, "LuaExportStart", false);
    int steps = 0;
    while (!in.Empty() && steps++ < 400) {
        switch (in.Byte() % 8) {
            case 0: case 1: case 2:
                Handler(L, "LuaExportBeforeNextFrame", false);
                Handler(L, "LuaExportAfterNextFrame", false);
                break;
            case 3: case 4: Handler(L, "LuaExportActivityNextEvent", true); break;
            case 5: Handler(L, "LuaExportStop", false); break;
            case 6: Handler(L, "LuaExportStart", false); break;
            default: Handler(L, "LuaExportAfterNextFrame", false); break;
        }
    }
    Handler(L, "LuaExportStop", false);
    lua_close(L);
    In = nullptr;
    return 0;
}
