#pragma once
// The module's log, Brasselin.log beside the settings file in use: one categorised, timestamped line per
// call, each appended by opening and closing the file, so the file can be read while the
// simulator runs. The file is created anew at every start; when it cannot be created,
// logging stays off for the whole run and nothing else changes.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "support/perf_timer.h"

class AppRep {
public:
    static constexpr size_t kLineSize = 2048;         // a line, CR LF and terminator included
    static constexpr uint32_t kOptionClockTime = 1u;  // hours:minutes:seconds timestamps

    // A null file name makes a log without a file, which writes nothing.
    explicit AppRep(const char* fileName);
    AppRep(const AppRep&) = delete;
    AppRep& operator=(const AppRep&) = delete;

    void Log(uint32_t category, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 3, 4)))
#endif
        ;
    // Logs text as it is, never as a format.
    void LogText(uint32_t category, const char* text);

    void SetOptions(uint32_t options) { Options_ = options; }
    uint32_t Options() const { return Options_; }
    bool FileUsable() const { return FileUsable_ != 0; }
    const char* FileName() const { return FileName_; }
    const PERF_TIMER& Clock() const { return Clock_; }

private:
    PERF_TIMER Clock_;
    uint32_t Options_ = 0;
    char FileName_[1024];  // a full path in UTF-8; a longer one is no file
    uint32_t FileUsable_ = 0;
    std::mutex Lock_;
    uint32_t CategoryMask_ = 0xFFFFFFFFu;
    uint32_t Suppressed_[64];

    bool Passes(uint32_t category) const;
    void WriteLine(uint32_t category, const char* format, va_list args);
};

// Builds one line into buffer (kLineSize bytes): prefix, message, CR LF. A message too long
// for the buffer is cut so that the line still ends in CR LF. Returns the line's length.
size_t FormatLogLine(char* buffer, uint32_t category, double seconds, uint32_t options,
                     const char* format, va_list args);

// The header line: local date and time, then CR LF.
size_t FormatLogHeader(char* buffer, size_t size, int year, int month, int day, int hour,
                       int minute, int second, int millisecond);
