// The board maker's SpinWarrior library, spinkit.dll, loaded at run time: the DLL's import
// table names no board library, and without it the panel works as without knobs. The
// functions are the kit's published ones, declared here; its report record is SpinReport.
#include <windows.h>

#include "boards/kit_loader_win32.h"
#include "boards/spin_library.h"

namespace {

using SPINKIT_HANDLE = void*;
using OpenDeviceFn = SPINKIT_HANDLE(__stdcall*)();
using CloseDeviceFn = void(__stdcall*)(SPINKIT_HANDLE);
using GetNumDevsFn = ULONG(__stdcall*)();
using GetDeviceHandleFn = SPINKIT_HANDLE(__stdcall*)(ULONG numDevice);
using GetProductIdFn = ULONG(__stdcall*)(SPINKIT_HANDLE);
using ReadNonBlockingFn = BOOL(__stdcall*)(SPINKIT_HANDLE, SpinReport* data);

class SpinKitLibrary final : public SpinLibrary {
public:
    explicit SpinKitLibrary(HMODULE module) : Module_(module) {}
    ~SpinKitLibrary() override { FreeLibrary(Module_); }

    // Resolves every function by name; false when one is missing.
    bool Resolve() {
        return Find("SpinKitOpenDevice", OpenDevice_) && Find("SpinKitCloseDevice", CloseDevice_) &&
               Find("SpinKitGetNumDevs", GetNumDevs_) &&
               Find("SpinKitGetDeviceHandle", GetDeviceHandle_) &&
               Find("SpinKitGetProductId", GetProductId_) &&
               Find("SpinKitReadNonBlocking", ReadNonBlocking_);
    }

    Handle OpenDevice() override { return OpenDevice_(); }
    uint32_t NumDevices() override { return GetNumDevs_(); }
    Handle DeviceHandle(uint32_t number) override { return GetDeviceHandle_(number); }
    uint32_t ProductId(Handle device) override { return GetProductId_(device); }
    bool ReadNonBlocking(Handle device, SpinReport& report) override {
        return ReadNonBlocking_(device, &report) != FALSE;
    }
    void CloseDevice(Handle first) override { CloseDevice_(first); }

private:
    template <typename F>
    bool Find(const char* name, F& function) {
        return FindKitFunction(Module_, name, function);
    }

    HMODULE Module_;
    OpenDeviceFn OpenDevice_ = nullptr;
    CloseDeviceFn CloseDevice_ = nullptr;
    GetNumDevsFn GetNumDevs_ = nullptr;
    GetDeviceHandleFn GetDeviceHandle_ = nullptr;
    GetProductIdFn GetProductId_ = nullptr;
    ReadNonBlockingFn ReadNonBlocking_ = nullptr;
};

}  // namespace

std::unique_ptr<SpinLibrary> OpenSpinLibrary() {
    return OpenKitLibrary<SpinLibrary, SpinKitLibrary>("spinkit.dll");
}
