// The private-profile calls of the settings reader on the Win32 functions. The file name is
// UTF-8 and goes to the wide functions, so that a folder of any name works; sections, keys
// and values are in the ANSI code page, as the narrow functions hand them over.
#include "support/profile_platform.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/win32_text.h"

namespace {
DWORD BufferSize(size_t size) {
    return size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
}

// The wide text of a section or key; null stays null (all key names of a section).
struct AnsiArgument {
    explicit AnsiArgument(const char* text) : Null(text == nullptr), Wide(WideFrom(text, CP_ACP)) {}
    const wchar_t* get() const { return Null ? nullptr : Wide.c_str(); }
    bool Null;
    std::wstring Wide;
};

// A list of NUL-terminated wide texts (count characters, the final terminator not counted)
// into buffer as ANSI texts, cut where the buffer ends as the narrow functions cut them.
size_t CopyAnsiList(const wchar_t* wide, size_t count, char* buffer, size_t size) {
    size_t at = 0;
    size_t i = 0;
    while (i < count) {
        const std::string item = NarrowTo(wide + i, CP_ACP);
        i += std::wcslen(wide + i) + 1;
        if (at + item.size() + 2 > size) {
            // What does not fit is cut, and the list still ends in two terminators.
            const size_t room = size >= at + 2 ? size - at - 2 : 0;
            std::memcpy(buffer + at, item.data(), room);
            at += room;
            buffer[at] = '\0';
            if (at + 1 < size) buffer[at + 1] = '\0';
            return size >= 2 ? size - 2 : 0;
        }
        std::memcpy(buffer + at, item.data(), item.size());
        at += item.size();
        buffer[at++] = '\0';
    }
    buffer[at] = '\0';
    return at;
}
}  // namespace

size_t ProfileReadString(const char* section, const char* key, char* buffer, size_t size,
                         const char* fileName) {
    if (!buffer || size == 0) return 0;
    buffer[0] = '\0';
    if (fileName == nullptr || *fileName == '\0') return 0;  // no file (an empty name is win.ini)
    const AnsiArgument wideSection(section), wideKey(key);
    const std::wstring path = WidePath(fileName);
    std::vector<wchar_t> wide(size + 1);
    const DWORD n = GetPrivateProfileStringW(wideSection.get(), wideKey.get(), L"", wide.data(),
                                             BufferSize(wide.size()), path.c_str());
    if (key == nullptr) {
        // All key names: a list of texts.
        if (size < 2) return 0;
        return CopyAnsiList(wide.data(), n, buffer, size);
    }
    const std::string value = NarrowTo(wide.data(), CP_ACP);
    const size_t copied = value.size() < size ? value.size() : size - 1;
    std::memcpy(buffer, value.data(), copied);
    buffer[copied] = '\0';
    return copied;
}

size_t ProfileReadSection(const char* section, char* buffer, size_t size, const char* fileName) {
    if (!buffer || size == 0) return 0;
    buffer[0] = '\0';
    if (size < 2 || fileName == nullptr || *fileName == '\0') return 0;
    const AnsiArgument wideSection(section);
    const std::wstring path = WidePath(fileName);
    std::vector<wchar_t> wide(size + 1);
    const DWORD n = GetPrivateProfileSectionW(wideSection.get(), wide.data(),
                                              BufferSize(wide.size()), path.c_str());
    return CopyAnsiList(wide.data(), n, buffer, size);
}

bool ProfileWriteString(const char* section, const char* key, const char* value,
                        const char* fileName) {
    if (fileName == nullptr || *fileName == '\0') return false;
    const AnsiArgument wideSection(section), wideKey(key), wideValue(value);
    return WritePrivateProfileStringW(wideSection.get(), wideKey.get(), wideValue.get(),
                                      WidePath(fileName).c_str()) != FALSE;
}
