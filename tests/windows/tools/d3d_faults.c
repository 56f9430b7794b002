/* d3d_faults: a Lua 5.1 module for the Windows tests that makes Direct3D 9 fail on command,
 * the way a pilot's screen lock, a UAC prompt or another program's full screen does, and a
 * display that is off or a busy driver does at the window's creation. Wine's Direct3D 9 never
 * loses a windowed device by itself; but its objects of one kind share one static method
 * table, so methods replaced there act on every object of that kind in the process, also on
 * those the panel makes. Built as build/wintools/d3d_faults.dll (the test scripts do that).
 *
 *   local F = require("d3d_faults")    -- before the panel makes its device
 *   F.fail_create_device(n)   the next n IDirect3D9::CreateDevice calls fail
 *                             (D3DERR_NOTAVAILABLE) without reaching the real one
 *   F.lose(n)                 the device is lost from now on: Present fails with
 *                             D3DERR_DEVICELOST, TestCooperativeLevel answers
 *                             D3DERR_DEVICELOST n times, then D3DERR_DEVICENOTRESET until a
 *                             Reset goes through
 *   F.fail_reset(n)           while lost, the next n Resets fail (D3DERR_DEVICELOST)
 *                             without reaching the real one
 *   F.counts()                { create_device, create_device_failed, present, present_lost,
 *                               test_level, test_level_lost, reset, reset_failed, reset_real,
 *                               reset_real_failed, lost } counted since the module was loaded
 * A Reset that reaches the real one ends the loss when the real one succeeds (Wine's fails
 * while any default-pool resource is alive: that is a panel that did not release them).
 */
#define CINTERFACE
#define COBJMACROS
#include <windows.h>
#include <d3d9.h>

#include "lauxlib.h"
#include "lua.h"

static volatile LONG create_fail_left, lost, lost_tests_left, reset_fail_left;
static volatile LONG n_create, n_create_failed, n_present, n_present_lost, n_test, n_test_lost,
    n_reset, n_reset_failed, n_reset_real, n_reset_real_failed;

static HRESULT(WINAPI *real_create_device)(IDirect3D9 *, UINT, D3DDEVTYPE, HWND, DWORD,
                                           D3DPRESENT_PARAMETERS *, IDirect3DDevice9 **);
static HRESULT(WINAPI *real_present)(IDirect3DDevice9 *, const RECT *, const RECT *, HWND,
                                     const RGNDATA *);
static HRESULT(WINAPI *real_test_level)(IDirect3DDevice9 *);
static HRESULT(WINAPI *real_reset)(IDirect3DDevice9 *, D3DPRESENT_PARAMETERS *);

static HRESULT WINAPI fake_create_device(IDirect3D9 *self, UINT adapter, D3DDEVTYPE type,
                                         HWND window, DWORD flags, D3DPRESENT_PARAMETERS *params,
                                         IDirect3DDevice9 **device) {
    InterlockedIncrement(&n_create);
    if (InterlockedDecrement(&create_fail_left) >= 0) {
        InterlockedIncrement(&n_create_failed);
        if (device) *device = NULL;
        return D3DERR_NOTAVAILABLE;
    }
    InterlockedExchange(&create_fail_left, 0);
    return real_create_device(self, adapter, type, window, flags, params, device);
}

static HRESULT WINAPI fake_present(IDirect3DDevice9 *self, const RECT *source, const RECT *dest,
                                   HWND window, const RGNDATA *dirty) {
    InterlockedIncrement(&n_present);
    if (lost) {
        InterlockedIncrement(&n_present_lost);
        return D3DERR_DEVICELOST;
    }
    return real_present(self, source, dest, window, dirty);
}

static HRESULT WINAPI fake_test_level(IDirect3DDevice9 *self) {
    InterlockedIncrement(&n_test);
    if (lost) {
        InterlockedIncrement(&n_test_lost);
        if (InterlockedDecrement(&lost_tests_left) >= 0) return D3DERR_DEVICELOST;
        InterlockedExchange(&lost_tests_left, 0);
        return D3DERR_DEVICENOTRESET;
    }
    return real_test_level(self);
}

static HRESULT WINAPI fake_reset(IDirect3DDevice9 *self, D3DPRESENT_PARAMETERS *params) {
    InterlockedIncrement(&n_reset);
    if (lost && InterlockedDecrement(&reset_fail_left) >= 0) {
        InterlockedIncrement(&n_reset_failed);
        return D3DERR_DEVICELOST;
    }
    InterlockedExchange(&reset_fail_left, 0);
    InterlockedIncrement(&n_reset_real);
    HRESULT hr = real_reset(self, params);
    if (SUCCEEDED(hr)) {
        InterlockedExchange(&lost, 0);
    } else {
        InterlockedIncrement(&n_reset_real_failed);
    }
    return hr;
}

/* Replaces one entry of a method table that lies in read-only memory. */
static void patch(void **entry, void *replacement, void **original) {
    DWORD old = 0;
    *original = *entry;
    VirtualProtect(entry, sizeof *entry, PAGE_EXECUTE_READWRITE, &old);
    *entry = replacement;
    VirtualProtect(entry, sizeof *entry, old, &old);
    FlushInstructionCache(GetCurrentProcess(), entry, sizeof *entry);
}

/* Makes a Direct3D object and a small device of our own for their method tables. */
static const char *install(void) {
    IDirect3D9 *d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d3d) return "Direct3DCreate9 failed";
    WNDCLASSA wc = {0};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "d3d_faults";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "d3d_faults", "", WS_POPUP, 0, 0, 16, 16, NULL, NULL,
                                  wc.hInstance, NULL);
    D3DPRESENT_PARAMETERS params = {0};
    params.Windowed = TRUE;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.BackBufferFormat = D3DFMT_UNKNOWN;
    params.hDeviceWindow = window;
    IDirect3DDevice9 *device = NULL;
    HRESULT hr = IDirect3D9_CreateDevice(d3d, D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                         D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &device);
    if (FAILED(hr) || !device) {
        IDirect3D9_Release(d3d);
        DestroyWindow(window);
        return "CreateDevice failed";
    }
    IDirect3DDevice9Vtbl *dv = (IDirect3DDevice9Vtbl *)device->lpVtbl;
    patch((void **)&dv->Present, (void *)fake_present, (void **)&real_present);
    patch((void **)&dv->TestCooperativeLevel, (void *)fake_test_level, (void **)&real_test_level);
    patch((void **)&dv->Reset, (void *)fake_reset, (void **)&real_reset);
    IDirect3DDevice9_Release(device);
    IDirect3D9Vtbl *v = (IDirect3D9Vtbl *)d3d->lpVtbl;
    patch((void **)&v->CreateDevice, (void *)fake_create_device, (void **)&real_create_device);
    IDirect3D9_Release(d3d);
    DestroyWindow(window);
    return NULL;
}

static int l_fail_create_device(lua_State *L) {
    InterlockedExchange(&create_fail_left, (LONG)luaL_checkinteger(L, 1));
    return 0;
}
static int l_lose(lua_State *L) {
    InterlockedExchange(&lost_tests_left, (LONG)luaL_optinteger(L, 1, 0));
    InterlockedExchange(&lost, 1);
    return 0;
}
static int l_fail_reset(lua_State *L) {
    InterlockedExchange(&reset_fail_left, (LONG)luaL_checkinteger(L, 1));
    return 0;
}
static void field(lua_State *L, const char *name, LONG value) {
    lua_pushinteger(L, value);
    lua_setfield(L, -2, name);
}
static int l_counts(lua_State *L) {
    lua_newtable(L);
    field(L, "create_device", n_create);
    field(L, "create_device_failed", n_create_failed);
    field(L, "present", n_present);
    field(L, "present_lost", n_present_lost);
    field(L, "test_level", n_test);
    field(L, "test_level_lost", n_test_lost);
    field(L, "reset", n_reset);
    field(L, "reset_failed", n_reset_failed);
    field(L, "reset_real", n_reset_real);
    field(L, "reset_real_failed", n_reset_real_failed);
    field(L, "lost", lost);
    return 1;
}

static const luaL_Reg functions[] = {
    {"fail_create_device", l_fail_create_device}, {"lose", l_lose},
    {"fail_reset", l_fail_reset}, {"counts", l_counts}, {NULL, NULL}};

__declspec(dllexport) int luaopen_d3d_faults(lua_State *L) {
    const char *problem = install();
    if (problem) return luaL_error(L, "d3d_faults: %s", problem);
    luaL_register(L, "d3d_faults", functions);
    return 1;
}
