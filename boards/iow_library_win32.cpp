// The board maker's IO-Warrior library, iowkit.dll, loaded at run time: the DLL's import
// table names no board library, and without it the panel works as without boxes. The
// functions are the kit's published ones, declared here.
#include <windows.h>

#include "boards/iow_library.h"
#include "boards/kit_loader_win32.h"

namespace {

using IOWKIT_HANDLE = void*;
using OpenDeviceFn = IOWKIT_HANDLE(__stdcall*)();
using CloseDeviceFn = void(__stdcall*)(IOWKIT_HANDLE);
using GetNumDevsFn = ULONG(__stdcall*)();
using GetDeviceHandleFn = IOWKIT_HANDLE(__stdcall*)(ULONG numDevice);
using GetProductIdFn = ULONG(__stdcall*)(IOWKIT_HANDLE);
using SetTimeoutFn = BOOL(__stdcall*)(IOWKIT_HANDLE, ULONG milliseconds);
using WriteFn = ULONG(__stdcall*)(IOWKIT_HANDLE, ULONG numPipe, PCHAR buffer, ULONG length);
using ReadNonBlockingFn = ULONG(__stdcall*)(IOWKIT_HANDLE, ULONG numPipe, PCHAR buffer, ULONG length);

constexpr ULONG PipeIoPins = 0;

class KitLibrary final : public IowLibrary {
public:
    explicit KitLibrary(HMODULE module) : Module_(module) {}
    ~KitLibrary() override { FreeLibrary(Module_); }

    // Resolves every function by name; false when one is missing.
    bool Resolve() {
        return Find("IowKitOpenDevice", OpenDevice_) && Find("IowKitCloseDevice", CloseDevice_) &&
               Find("IowKitGetNumDevs", GetNumDevs_) &&
               Find("IowKitGetDeviceHandle", GetDeviceHandle_) &&
               Find("IowKitGetProductId", GetProductId_) && Find("IowKitSetTimeout", SetTimeout_) &&
               Find("IowKitWrite", Write_) && Find("IowKitReadNonBlocking", ReadNonBlocking_);
    }

    Handle OpenDevice() override { return OpenDevice_(); }
    uint32_t NumDevices() override { return GetNumDevs_(); }
    Handle DeviceHandle(uint32_t number) override { return GetDeviceHandle_(number); }
    uint32_t ProductId(Handle device) override { return GetProductId_(device); }
    void SetTimeout(Handle device, uint32_t milliseconds) override { SetTimeout_(device, milliseconds); }
    uint32_t Write(Handle device, const uint8_t* report, uint32_t length) override {
        // The kit takes a plain char pointer; it does not write into the buffer.
        return Write_(device, PipeIoPins, reinterpret_cast<PCHAR>(const_cast<uint8_t*>(report)), length);
    }
    uint32_t ReadNonBlocking(Handle device, uint8_t* buffer, uint32_t length) override {
        return ReadNonBlocking_(device, PipeIoPins, reinterpret_cast<PCHAR>(buffer), length);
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
    SetTimeoutFn SetTimeout_ = nullptr;
    WriteFn Write_ = nullptr;
    ReadNonBlockingFn ReadNonBlocking_ = nullptr;
};

}  // namespace

std::unique_ptr<IowLibrary> OpenIowLibrary() {
    return OpenKitLibrary<IowLibrary, KitLibrary>("iowkit.dll");
}
