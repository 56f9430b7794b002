// Loading a library of the board maker's kit by full path only.
#include "boards/kit_loader_win32.h"

#include <cstdio>

namespace {

// The folder part of a module's file name, with its final backslash; false when the name
// was cut short or has no folder.
bool FolderOfModule(HMODULE module, char* folder, DWORD size) {
    const DWORD n = GetModuleFileNameA(module, folder, size);
    if (n == 0 || n >= size) return false;
    char* slash = nullptr;
    for (char* p = folder; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/') slash = p;
    }
    if (slash == nullptr) return false;
    slash[1] = '\0';
    return true;
}

// Loads the library from `folder` (ending in a backslash) by its full path. Its own
// dependencies come from its folder and the system folder only; where the loader does not
// know these flags, from the places a full-path load searches.
HMODULE LoadFrom(const char* folder, const char* name) {
    char path[MAX_PATH * 2];
    const int n = std::snprintf(path, sizeof path, "%s%s", folder, name);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof path) return nullptr;
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return nullptr;
    HMODULE module =
        LoadLibraryExA(path, nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module == nullptr && GetLastError() == ERROR_INVALID_PARAMETER)
        module = LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    return module;
}

HMODULE ThisModule() {
    HMODULE self = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ThisModule), &self);
    return self;
}

}  // namespace

HMODULE LoadKitLibrary(const char* name) {
    char folder[MAX_PATH * 2];
    HMODULE self = ThisModule();
    if (self != nullptr && FolderOfModule(self, folder, sizeof folder)) {
        if (HMODULE m = LoadFrom(folder, name)) return m;
    }
    if (FolderOfModule(nullptr, folder, sizeof folder)) {  // the host program's folder
        if (HMODULE m = LoadFrom(folder, name)) return m;
    }
    const UINT n = GetSystemDirectoryA(folder, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return nullptr;
    folder[n] = '\\';
    folder[n + 1] = '\0';
    return LoadFrom(folder, name);
}

