/* heapcount: a Lua 5.1 module for tools/soak.sh that tells how much of the process's Windows
 * heaps is in use, the blocks that are allocated now, not the pages the heaps have taken.
 * Everything Windows-side allocates there: the panel module (through the C runtime's malloc
 * and operator new), Lua, and Wine's own Windows-side libraries. Taken when a mission has
 * ended, it shows what a mission leaves behind, free of the heaps' high-water marks.
 *
 *   local heap = require("heapcount")
 *   local bytes, blocks, heaps = heap.inuse()
 *   heap.sleep(ms)            waits, without spinning (for a helper's answer)
 */
#include <windows.h>

#include "lauxlib.h"
#include "lua.h"

static int l_inuse(lua_State *L) {
    HANDLE heaps[256];
    DWORD count = GetProcessHeaps(256, heaps);
    double bytes = 0, blocks = 0;
    if (count > 256) count = 256;
    for (DWORD i = 0; i < count; i++) {
        PROCESS_HEAP_ENTRY entry;
        entry.lpData = NULL;
        if (!HeapLock(heaps[i])) continue;
        while (HeapWalk(heaps[i], &entry)) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) {
                bytes += (double)entry.cbData;
                blocks += 1;
            }
        }
        HeapUnlock(heaps[i]);
    }
    lua_pushnumber(L, bytes);
    lua_pushnumber(L, blocks);
    lua_pushnumber(L, (lua_Number)count);
    return 3;
}

static int l_sleep(lua_State *L) {
    Sleep((DWORD)luaL_checknumber(L, 1));
    return 0;
}

static const luaL_Reg functions[] = {{"inuse", l_inuse}, {"sleep", l_sleep}, {NULL, NULL}};

__declspec(dllexport) int luaopen_heapcount(lua_State *L) {
    luaL_register(L, "heapcount", functions);
    return 1;
}
