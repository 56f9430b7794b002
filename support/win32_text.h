#pragma once
// Text at the Windows boundary. The module keeps file names in UTF-8, so that any folder a
// pilot's user name puts in a path ("C:\Users\Jürgen\...", or names in any script) reaches
// the file calls whole: they go to the wide Win32 functions. Values read from or written to
// the settings file stay in the ANSI code page, as the narrow profile functions gave them.
// Only for the Windows layer (*_win32.cpp).
#include <windows.h>

#include <string>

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
