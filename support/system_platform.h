#pragma once
// The few operating-system services the log, the clock and the shutdown need. The DLL
// implements them with Win32; the native test build with POSIX.
#include <cstddef>
#include <cstdint>
#include <string>

int64_t ReadPerformanceCounter();
int64_t PerformanceFrequency();

struct LocalDateTime {
    int Year, Month, Day, Hour, Minute, Second, Millisecond;
};
LocalDateTime ReadLocalDateTime();

// Creates the file anew (replacing one of that name, no sharing) and writes data into it.
bool CreateFileWith(const char* fileName, const char* data, size_t size);
// Opens an existing file without sharing, appends data at its end and closes it.
bool AppendToFile(const char* fileName, const char* data, size_t size);

void SleepMilliseconds(unsigned milliseconds);

// File names are UTF-8 throughout the module.
// The folder the module's own file lies in, with its final separator; empty when it cannot
// be told. (The native build takes the environment variable TORMIKADE_MODULE_FOLDER.)
std::string ModuleFolder();
// Whether a file (not a folder) of that name exists.
bool FileExists(const char* fileName);
// Why a file that exists cannot be opened for reading, in a few words; empty when it can.
std::string WhyNotReadable(const char* fileName);
