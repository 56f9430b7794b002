#pragma once
// The few operating-system services the log, the clock and the shutdown need. The DLL
// implements them with Win32; the native test build with POSIX.
#include <cstddef>
#include <cstdint>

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
