#pragma once
// A value shared by the script thread and the window thread without a lock: always read and
// written whole, with relaxed atomic access, so neither thread ever sees half a double.
#include <atomic>

template <typename T>
class Relaxed {
public:
    constexpr Relaxed(T value = T()) : Value_(value) {}
    Relaxed(const Relaxed&) = delete;
    Relaxed& operator=(const Relaxed&) = delete;

    operator T() const { return Value_.load(std::memory_order_relaxed); }
    T Get() const { return Value_.load(std::memory_order_relaxed); }
    Relaxed& operator=(T value) {
        Value_.store(value, std::memory_order_relaxed);
        return *this;
    }
    std::atomic<T>& Atomic() { return Value_; }

private:
    std::atomic<T> Value_;
};
