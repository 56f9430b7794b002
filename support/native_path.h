#pragma once
// The module names its files the Windows way (.\Config\Export\...); the native stand-ins
// turn the separators into slashes.
#include <string>

inline std::string NativePath(const char* fileName) {
    std::string path(fileName);
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}
