#pragma once
// Lua 5.1's C API (the host's lua.dll in the product, Debian's Lua in the native build).
extern "C" {
#include <lauxlib.h>
#include <lua.h>
}
