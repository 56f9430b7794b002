// Stand-ins for the Win32 side of the board objects in the native test build: no device
// library and no panel window, and loop threads made of standard threads.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

#include "boards/boards.h"
#include "boards/spin_warrior.h"
#include "boards/warrior_interface.h"
#include "panel/aux_win.h"

namespace {

// One loop thread, shared by its two handles and the running thread itself; gone with the
// last of the three.
struct NativeLoopThread {
    std::mutex Lock;
    std::condition_variable EndedSignal;
    bool Ended = false;
    int Holders = 3;
};

void Release(NativeLoopThread* t) {
    bool last;
    {
        std::lock_guard<std::mutex> hold(t->Lock);
        last = --t->Holders == 0;
    }
    if (last) delete t;
}

class NativeBoardThreads final : public BoardThreads {
public:
    void* Start(Body body, void* argument, std::atomic<void*>& handle, uint32_t& id) override {
        NativeLoopThread* t = new (std::nothrow) NativeLoopThread;
        if (t == nullptr) return nullptr;
        handle.store(t, std::memory_order_release);
        id = NextId_.fetch_add(1) + 1;
        try {
            std::thread([t, body, argument] {
                body(argument);
                {
                    std::lock_guard<std::mutex> hold(t->Lock);
                    t->Ended = true;
                }
                t->EndedSignal.notify_all();
                Release(t);
            }).detach();
        } catch (...) {
            handle.store(nullptr, std::memory_order_release);
            id = 0;
            delete t;
            return nullptr;
        }
        return t;
    }

    bool WaitForEnd(void* waitHandle, unsigned milliseconds) override {
        NativeLoopThread* t = static_cast<NativeLoopThread*>(waitHandle);
        std::unique_lock<std::mutex> hold(t->Lock);
        return t->EndedSignal.wait_for(hold, std::chrono::milliseconds(milliseconds),
                                       [t] { return t->Ended; });
    }

    // A standard thread cannot be ended from outside: the stand-in waits for it instead.
    void Kill(void* waitHandle) override {
        NativeLoopThread* t = static_cast<NativeLoopThread*>(waitHandle);
        std::unique_lock<std::mutex> hold(t->Lock);
        t->EndedSignal.wait(hold, [t] { return t->Ended; });
    }

    void Close(void* handle) override { Release(static_cast<NativeLoopThread*>(handle)); }

private:
    std::atomic<uint32_t> NextId_{0};
};

}  // namespace

BoardThreads& PlatformBoardThreads() {
    static NativeBoardThreads threads;
    return threads;
}

std::unique_ptr<IowLibrary> OpenIowLibrary() { return nullptr; }
std::unique_ptr<SpinLibrary> OpenSpinLibrary() { return nullptr; }

// The native build has no panel window and no boards.
void CreateBoardObjects(ZT4_AUX_WIN&, void*) {}

void DestroyBoardObjects(ZT4_AUX_WIN& panel) {
    delete panel.Warrior;
    panel.Warrior = nullptr;
    delete panel.SpinWarrior;
    panel.SpinWarrior = nullptr;
}
