// Loading a library of the board maker's kit by full path only. The folders are taken and
// the library loaded by the wide Win32 calls, so that a folder of any name works (a user
// folder such as C:\Users\Jürgen, or one in another script).
#include "boards/kit_loader_win32.h"

#include <string>

#include "support/win32_text.h"

namespace {

// Loads the library from `folder` (ending in a backslash) by its full path. Its own
// dependencies come from its folder and the system folder only; where the loader does not
// know these flags, from the places a full-path load searches.
HMODULE LoadFrom(const std::wstring& folder, const char* name) {
    if (folder.empty()) return nullptr;
    const std::wstring path = folder + WideFrom(name, CP_ACP);
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return nullptr;
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr,
                                    LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module == nullptr && GetLastError() == ERROR_INVALID_PARAMETER)
        module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    return module;
}

HMODULE ThisModule() {
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisModule), &self);
    return self;
}

}  // namespace

HMODULE LoadKitLibrary(const char* name) {
    if (HMODULE self = ThisModule()) {
        if (HMODULE m = LoadFrom(FolderOfModule(self), name)) return m;
    }
    if (HMODULE m = LoadFrom(FolderOfModule(nullptr), name)) return m;  // the host program's folder
    wchar_t system[MAX_PATH + 1];
    const UINT n = GetSystemDirectoryW(system, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return nullptr;
    return LoadFrom(std::wstring(system, n) + L"\\", name);
}
