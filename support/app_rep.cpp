#include "support/app_rep.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "support/log_reference.h"
#include "support/system_platform.h"

namespace {
constexpr size_t kLineEnd = 2;  // CR LF
}

size_t FormatLogHeader(char* buffer, size_t size, int year, int month, int day, int hour,
                       int minute, int second, int millisecond) {
    const int n = std::snprintf(buffer, size, "%04d% 02d% 02d   %02d:%02d:%02d.%03d\r\n", year,
                                month, day, hour, minute, second, millisecond);
    return n < 0 ? 0 : (static_cast<size_t>(n) < size ? static_cast<size_t>(n) : size - 1);
}

size_t FormatLogLine(char* buffer, uint32_t category, double seconds, uint32_t options,
                     const char* format, va_list args) {
    // The text part ends where CR LF and the terminator still fit.
    const size_t textLimit = AppRep::kLineSize - kLineEnd;
    int prefix;
    if (options & AppRep::kOptionClockTime) {
        const long long n = static_cast<long long>(seconds);
        const long long h = n / 3600;
        const long long m = (n - 3600 * h) / 60;
        const double x = std::fmod(seconds, 60.0);
        prefix = std::snprintf(buffer, textLimit, "%8x [%02lld:%02lld:%06.3lf]   ", category, h, m,
                               x);
    } else {
        prefix = std::snprintf(buffer, textLimit, "%8x %10.3lf   ", category, seconds);
    }
    size_t length = prefix < 0 ? 0 : static_cast<size_t>(prefix);
    if (length >= textLimit) length = textLimit - 1;
    if (format != nullptr) {
        const int n = std::vsnprintf(buffer + length, textLimit - length, format, args);
        if (n > 0) {
            const size_t written = static_cast<size_t>(n);
            length += written < textLimit - length ? written : textLimit - length - 1;
        }
    }
    buffer[length++] = '\r';
    buffer[length++] = '\n';
    buffer[length] = '\0';
    return length;
}

AppRep::AppRep(const char* fileName) {
    FileName_[0] = '\0';
    for (uint32_t& entry : Suppressed_) entry = 0xFFFFFFFFu;
    // A log without a file, or with a name that does not fit, writes nothing (never into a
    // file of a name cut short).
    if (fileName == nullptr || std::strlen(fileName) >= sizeof FileName_) return;
    std::strcpy(FileName_, fileName);

    const LocalDateTime now = ReadLocalDateTime();
    char header[sizeof FileName_ + 64];
    size_t length = FormatLogHeader(header, sizeof header, now.Year, now.Month, now.Day, now.Hour,
                                    now.Minute, now.Second, now.Millisecond);
    length += static_cast<size_t>(
        std::snprintf(header + length, sizeof header - length, "%s\r\n", FileName_));
    FileUsable_ = CreateFileWith(FileName_, header, length) ? 1u : 0u;
}

bool AppRep::Passes(uint32_t category) const {
    for (uint32_t entry : Suppressed_) {
        if (entry == category) return false;
    }
    return FileUsable_ != 0 && (category & CategoryMask_) != 0;
}

void AppRep::Log(uint32_t category, const char* format, ...) {
    if (!Passes(category)) return;
    va_list args;
    va_start(args, format);
    WriteLine(category, format, args);
    va_end(args);
}

void AppRep::LogText(uint32_t category, const char* text) {
    Log(category, "%s", text != nullptr ? text : "");
}

void AppRep::WriteLine(uint32_t category, const char* format, va_list args) {
    std::lock_guard<std::mutex> hold(Lock_);
    char line[kLineSize];
    const size_t length = FormatLogLine(line, category, Clock_.Seconds(), Options_, format, args);
    AppendToFile(FileName_, line, length);
}

AppRep* LogReference::operator->() const noexcept {
    AppRep* log = Current_.load(std::memory_order_acquire);
    if (log != nullptr) return log;
    static AppRep silent(nullptr);
    return &silent;
}
