#pragma once
// How every thread reaches the module's log (TheLog). The window thread and the board threads
// log through it at their own pace, and a window thread that a stop gave up on goes on doing
// so while a later start makes a new log and a later stop takes it down again. So the
// reference is read whole at each use, and `->` never leads to nothing: while there is no
// log it leads to a silent one that writes nothing. (The module never frees a log that such a
// thread may still be writing to; see ShutDown.)
#include <atomic>

class AppRep;

class LogReference {
public:
    LogReference& operator=(AppRep* log) noexcept {
        Current_.store(log, std::memory_order_release);
        return *this;
    }
    operator AppRep*() const noexcept { return Current_.load(std::memory_order_acquire); }
    explicit operator bool() const noexcept {
        return Current_.load(std::memory_order_acquire) != nullptr;
    }
    // The log now, or the silent one.
    AppRep* operator->() const noexcept;

private:
    std::atomic<AppRep*> Current_{nullptr};
};
