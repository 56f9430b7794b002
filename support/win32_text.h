#pragma once
// Text at the Windows boundary. The module keeps file names in UTF-8, so that any folder a
// pilot's user name puts in a path ("C:\Users\Jürgen\...", or names in any script) reaches
// the file calls whole: they go to the wide Win32 functions. Values read from or written to
// the settings file stay in the ANSI code page, as the narrow profile functions gave them.
// Only for the Windows layer (*_win32.cpp).
#include <windows.h>

#include <string>
#include <vector>

inline std::wstring WideFrom(const char* text, UINT codePage) {
    if (text == nullptr || *text == '\0') return std::wstring();
    const int n = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, text, -1, &wide[0], n);
    wide.resize(static_cast<size_t>(n - 1));
    return wide;
}

inline std::string NarrowTo(const wchar_t* text, UINT codePage) {
    if (text == nullptr || *text == L'\0') return std::string();
    const int n = WideCharToMultiByte(codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return std::string();
    std::string narrow(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(codePage, 0, text, -1, &narrow[0], n, nullptr, nullptr);
    narrow.resize(static_cast<size_t>(n - 1));
    return narrow;
}

// A file name of the module (UTF-8) for the wide file functions.
inline std::wstring WidePath(const char* utf8) { return WideFrom(utf8, CP_UTF8); }

// The folder of a module's file (the host program's for null), with its final backslash; a
// long path may not fit MAX_PATH, so the buffer grows until the whole name fits. Empty when
// the name cannot be had or has no folder.
inline std::wstring FolderOfModule(HMODULE module) {
    std::vector<wchar_t> name(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(module, name.data(), static_cast<DWORD>(name.size()));
        if (n == 0) return std::wstring();
        if (n < name.size()) break;
        if (name.size() >= 32768) return std::wstring();
        name.resize(name.size() * 2);
    }
    std::wstring folder(name.data());
    const size_t slash = folder.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return std::wstring();
    folder.resize(slash + 1);
    return folder;
}
