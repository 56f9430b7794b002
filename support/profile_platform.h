#pragma once
// The private-profile calls the settings reader is built on. In the DLL they are the Win32
// functions of the same meaning; the native build has an INI reader and writer of its own
// with the same conventions. Every read gets the empty text as its default.
#include <cstddef>

// One value of (section, key) into buffer, blanks around it removed; with key null, all key
// names of the section, each NUL-terminated, ending with an empty name. Returns the number of
// characters copied, not counting the final terminator.
size_t ProfileReadString(const char* section, const char* key, char* buffer, size_t size,
                         const char* fileName);

// Every line of the section as key=value, each NUL-terminated, ending with an empty line.
// Returns the number of characters copied, not counting the final terminator.
size_t ProfileReadSection(const char* section, char* buffer, size_t size, const char* fileName);

// Writes value as the key's value, creating the file, the section and the key if needed.
bool ProfileWriteString(const char* section, const char* key, const char* value,
                        const char* fileName);
