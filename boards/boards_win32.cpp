// The Win32 side of the board objects: the loop threads, the posting of box messages and the
// sending of knob records to the panel window, and the making and destroying of
// WARRIOR_INTERFACE and SPIN_WARRIOR on the window thread.
#include <windows.h>

#include <new>

#include "boards/boards.h"
#include "boards/spin_warrior.h"
#include "boards/warrior_interface.h"
#include "panel/aux_win.h"
#include "panel/window_platform.h"
#include "script/module.h"
#include "support/app_rep.h"

namespace {

struct LoopStart {
    BoardThreads::Body Body;
    void* Argument;
};

DWORD WINAPI LoopThreadMain(void* argument) {
    const LoopStart start = *static_cast<LoopStart*>(argument);
    delete static_cast<LoopStart*>(argument);
    start.Body(start.Argument);
    return 0;
}

class Win32BoardThreads final : public BoardThreads {
public:
    void* Start(Body body, void* argument, std::atomic<void*>& handle, uint32_t& id) override {
        LoopStart* start = new (std::nothrow) LoopStart{body, argument};
        if (start == nullptr) return nullptr;
        DWORD threadId = 0;
        HANDLE thread = CreateThread(nullptr, 0, LoopThreadMain, start, CREATE_SUSPENDED, &threadId);
        if (thread == nullptr) {
            delete start;
            return nullptr;
        }
        HANDLE wait = nullptr;
        if (!DuplicateHandle(GetCurrentProcess(), thread, GetCurrentProcess(), &wait, 0, FALSE,
                             DUPLICATE_SAME_ACCESS)) {
            // Never resumed: it has run nothing and owns nothing yet.
            TerminateThread(thread, 0);
            CloseHandle(thread);
            delete start;
            return nullptr;
        }
        handle.store(thread, std::memory_order_release);
        id = threadId;
        ResumeThread(thread);
        return wait;
    }

    bool WaitForEnd(void* waitHandle, unsigned milliseconds) override {
        // A loop that is blocked sending to this thread can still finish.
        return WaitForThreadHandlingSentMessages(waitHandle, milliseconds);
    }

    void Kill(void* waitHandle) override {
        TerminateThread(static_cast<HANDLE>(waitHandle), 0);
        WaitForSingleObject(static_cast<HANDLE>(waitHandle), 1000);
    }

    void Close(void* handle) override { CloseHandle(static_cast<HANDLE>(handle)); }
};

// Box messages are posted, never sent, to the panel window; lines go to the log.
class WindowBoxSink final : public BoxSink {
public:
    explicit WindowBoxSink(HWND window) : Window_(window) {}
    void Post(uint32_t code, uint32_t value) override {
        PostMessageA(Window_, WM_BOXDATA, code, static_cast<LPARAM>(value));
    }
    void Log(const char* line) override {
        if (TheLog) TheLog->LogText(64, line);
    }

private:
    HWND Window_;
};

// Knob records are sent: the loop waits until the window thread has handled the record, so
// the record may live in the loop. While the window thread waits for the loops to end it
// keeps handling these sends.
class WindowSpinSink final : public SpinSink {
public:
    void Send(void* window, uint32_t message, const SpinReport& sum) override {
        SendMessageA(static_cast<HWND>(window), message, 0, reinterpret_cast<LPARAM>(&sum));
    }
    void Log(const char* line) override {
        if (TheLog) TheLog->LogText(64, line);
    }
};

}  // namespace

BoardThreads& PlatformBoardThreads() {
    static Win32BoardThreads threads;
    return threads;
}

void CreateBoardObjects(ZT4_AUX_WIN& panel, void* hwnd) {
    std::unique_ptr<BoxSink> sink(new (std::nothrow) WindowBoxSink(static_cast<HWND>(hwnd)));
    if (sink)
        panel.Warrior = new (std::nothrow) WARRIOR_INTERFACE(
            hwnd, OpenIowLibrary(), std::move(sink), PlatformBoardThreads(), SystemBoardEnv());
    std::unique_ptr<SpinSink> spinSink(new (std::nothrow) WindowSpinSink);
    if (spinSink)
        panel.SpinWarrior = new (std::nothrow) SPIN_WARRIOR(
            OpenSpinLibrary(), std::move(spinSink), PlatformBoardThreads(), SystemBoardEnv());
    if (panel.SpinWarrior) panel.SpinWarrior->SetTarget(hwnd, WM_SPINDATA);
}

void DestroyBoardObjects(ZT4_AUX_WIN& panel) {
    delete panel.Warrior;
    panel.Warrior = nullptr;
    delete panel.SpinWarrior;
    panel.SpinWarrior = nullptr;
}
