#pragma once
// The board maker's libraries (iowkit.dll, spinkit.dll) are loaded at run time, so that the
// DLL's import table names none of them and the panel works without them. Each is looked for
// only by full path: beside our own DLL, then in the host program's folder, then in the
// system folder; never in the working folder or along the PATH, where anyone could plant one.
#include <windows.h>

#include <memory>
#include <new>

// The library `name` from the first of those folders that holds it, or null.
HMODULE LoadKitLibrary(const char* name);

// The function `name` of a kit library, declared by us as F; false when the library lacks it.
template <typename F>
bool FindKitFunction(HMODULE module, const char* name, F& function) {
    FARPROC found = GetProcAddress(module, name);
    function = reinterpret_cast<F>(reinterpret_cast<void (*)()>(found));
    return found != nullptr;
}

// The kit library `name` behind Library (which takes the module, frees it when it goes, and
// finds its functions in Resolve()): null when the library is missing or lacks a function.
template <typename Interface, typename Library>
std::unique_ptr<Interface> OpenKitLibrary(const char* name) {
    HMODULE module = LoadKitLibrary(name);
    if (module == nullptr) return nullptr;
    std::unique_ptr<Library> library(new (std::nothrow) Library(module));
    if (!library) {
        FreeLibrary(module);
        return nullptr;
    }
    if (!library->Resolve()) return nullptr;  // frees the module
    return library;
}
