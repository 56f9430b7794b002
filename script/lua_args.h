#pragma once
// Conversions of the script's arguments. None raises a Lua error: anything that is not a
// number (or a numeric string) becomes 0, 0.0 or no text, and so does a missing argument.
#include <cstdint>

#include "script/lua_api.h"
#include "script/panel_state.h"

inline double ArgNumber(lua_State* L, int index) { return lua_tonumber(L, index); }

// An integer argument: truncated toward zero, used as a 32-bit value.
inline uint32_t ArgWord(lua_State* L, int index) { return TruncateToWord(lua_tonumber(L, index)); }
inline int32_t ArgInt(lua_State* L, int index) { return static_cast<int32_t>(ArgWord(L, index)); }

// Text of a string or number argument; null for anything else.
inline const char* ArgText(lua_State* L, int index) {
    const int type = lua_type(L, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) return nullptr;
    return lua_tolstring(L, index, nullptr);
}

template <int N>
inline void ArgNumbers(lua_State* L, double (&out)[N], int first = 1) {
    for (int i = 0; i < N; ++i) out[i] = lua_tonumber(L, first + i);
}
