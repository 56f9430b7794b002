// The Win32 side of the board objects: the loop threads, the posting of box messages to the
// panel window, and the making and destroying of WARRIOR_INTERFACE on the window thread.
#include <windows.h>

#include <new>

#include "boards/boards.h"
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

}  // namespace

BoardThreads& PlatformBoardThreads() {
    static Win32BoardThreads threads;
    return threads;
}

void CreateBoardObjects(ZT4_AUX_WIN& panel, void* hwnd) {
    std::unique_ptr<BoxSink> sink(new (std::nothrow) WindowBoxSink(static_cast<HWND>(hwnd)));
    if (!sink) return;
    panel.Warrior = new (std::nothrow) WARRIOR_INTERFACE(hwnd, OpenIowLibrary(), std::move(sink),
                                                         PlatformBoardThreads(), SystemBoardEnv());
}

void DestroyBoardObjects(ZT4_AUX_WIN& panel) {
    delete panel.Warrior;
    panel.Warrior = nullptr;
}
