// The private-profile calls of the settings reader on the Win32 functions.
#include "support/profile_platform.h"

#include <windows.h>

namespace {
DWORD BufferSize(size_t size) {
    return size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
}
}  // namespace

size_t ProfileReadString(const char* section, const char* key, char* buffer, size_t size,
                         const char* fileName) {
    if (!buffer || size == 0) return 0;
    return GetPrivateProfileStringA(section, key, "", buffer, BufferSize(size), fileName);
}

size_t ProfileReadSection(const char* section, char* buffer, size_t size, const char* fileName) {
    if (!buffer || size == 0) return 0;
    return GetPrivateProfileSectionA(section, buffer, BufferSize(size), fileName);
}

bool ProfileWriteString(const char* section, const char* key, const char* value,
                        const char* fileName) {
    return WritePrivateProfileStringA(section, key, value, fileName) != FALSE;
}
