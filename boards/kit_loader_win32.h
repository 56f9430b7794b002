#pragma once
// The board maker's libraries (iowkit.dll, spinkit.dll) are loaded at run time, so that the
// DLL's import table names none of them and the panel works without them. Each is looked for
// only by full path: beside our own DLL, then in the host program's folder, then in the
// system folder; never in the working folder or along the PATH, where anyone could plant one.
#include <windows.h>

// The library `name` from the first of those folders that holds it, or null.
HMODULE LoadKitLibrary(const char* name);
