#pragma once
// High-resolution clock; its Seconds() is the module's common time base.
#include <cstdint>

class PERF_TIMER {
public:
    PERF_TIMER();
    double Seconds() const;

private:
    int64_t StartCount_;
    double TicksPerMillisecond_;
    double TicksPerSecond_;
};
