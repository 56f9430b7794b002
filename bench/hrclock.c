/* hrclock: a Lua 5.1 module for the Windows Lua of the benchmarks: the performance counter in
 * seconds (the C runtime's clock() under Wine counts whole milliseconds, too coarse for a
 * frame of the export script), and a sleep.
 *   local clock = require("hrclock")
 *   clock.now()        seconds, from an arbitrary start
 *   clock.sleep(ms)
 */
#include <windows.h>

#include "lauxlib.h"
#include "lua.h"

static int l_now(lua_State *L) {
    static LARGE_INTEGER frequency;
    LARGE_INTEGER count;
    if (frequency.QuadPart == 0) QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&count);
    lua_pushnumber(L, (lua_Number)count.QuadPart / (lua_Number)frequency.QuadPart);
    return 1;
}

static int l_sleep(lua_State *L) {
    Sleep((DWORD)luaL_checknumber(L, 1));
    return 0;
}

static const luaL_Reg functions[] = {{"now", l_now}, {"sleep", l_sleep}, {NULL, NULL}};

__declspec(dllexport) int luaopen_hrclock(lua_State *L) {
    luaL_register(L, "hrclock", functions);
    return 1;
}
