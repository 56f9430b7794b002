#include "support/perf_timer.h"

#include "support/system_platform.h"

PERF_TIMER::PERF_TIMER()
    : StartCount_(0), TicksPerMillisecond_(0.0), TicksPerSecond_(0.0) {
    const double frequency = static_cast<double>(PerformanceFrequency());
    TicksPerMillisecond_ = frequency / 1000.0;
    TicksPerSecond_ = frequency;
    StartCount_ = ReadPerformanceCounter();
}

double PERF_TIMER::Seconds() const {
    return static_cast<double>(ReadPerformanceCounter() - StartCount_) / TicksPerSecond_;
}
