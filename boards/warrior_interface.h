#pragma once
// WARRIOR_INTERFACE owns the IO-Warrior boards of the radio boxes and the TACAN box. The panel
// window makes it while it is created, passing its own handle, and destroys it on its thread
// when its message loop has ended. At construction it opens the boards through the device
// library and starts one loop thread for the IO-Warrior 56 board (log name
// WARRIOR56_INTERFACE) and one for the IO-Warrior 40 board (WARRIOR40_INTERFACE), each only
// when that board is there. Nothing calls it after construction.
#include <atomic>
#include <cstdint>
#include <memory>

#include "boards/board_loops.h"
#include "boards/box_decoders.h"
#include "boards/iow_library.h"

// Threads for the board loops, from the platform (or a test).
class BoardThreads {
public:
    using Body = void (*)(void* argument);
    virtual ~BoardThreads() = default;
    // Starts body(argument) on a new thread with the default stack. Before the thread runs,
    // its handle is stored in `handle` (for the thread to close as it leaves) and its id in
    // `id`; returns a second handle of the same thread to wait on, or null (and stores
    // nothing) when no thread could be started.
    virtual void* Start(Body body, void* argument, std::atomic<void*>& handle, uint32_t& id) = 0;
    // Waits up to `milliseconds` for the thread's end while the calling (window) thread
    // keeps handling the messages sent to it. True when the thread has ended.
    virtual bool WaitForEnd(void* waitHandle, unsigned milliseconds) = 0;
    // Ends the thread forcibly (exit code 0) and waits a moment for it to be gone.
    virtual void Kill(void* waitHandle) = 0;
    // Lets go of a handle from Start.
    virtual void Close(void* handle) = 0;
};

// The platform's threads: Win32 in the DLL, standard threads in the native build.
BoardThreads& PlatformBoardThreads();

class WARRIOR_INTERFACE {
public:
    // `library` may be null (no device library found): the object then stays idle.
    WARRIOR_INTERFACE(void* panelWindow, std::unique_ptr<IowLibrary> library,
                      std::unique_ptr<BoxSink> sink, BoardThreads& threads, BoardEnv& env);
    // Asks both loops to end and waits up to 1 s for each (ending it forcibly after that);
    // then closes the boards, once, when neither loop can use the library any more.
    ~WARRIOR_INTERFACE();
    WARRIOR_INTERFACE(const WARRIOR_INTERFACE&) = delete;
    WARRIOR_INTERFACE& operator=(const WARRIOR_INTERFACE&) = delete;

    uint32_t Flags() const { return BoardFlags.load(std::memory_order_acquire); }

    static constexpr uint32_t MessageNumber = 36419;  // WM_BOXDATA

private:
    // Fields in the order of the board object's record.
    std::atomic<void*> Thread56{nullptr};  // cleared by the IO-Warrior 56 loop as it leaves
    uint32_t ThreadId56 = 0;
    std::atomic<void*> Thread40{nullptr};
    uint32_t ThreadId40 = 0;
    std::atomic<uint32_t> BoardFlags{0};
    void* PanelWindow;
    uint32_t NumDevs = 0;
    IowLibrary::Handle LibraryHandle = nullptr;  // first board, from the open call
    IowLibrary::Handle Device40 = nullptr;
    IowLibrary::Handle Device56 = nullptr;
    Box56Memory Memory56;
    uint32_t Message = MessageNumber;

    std::unique_ptr<IowLibrary> Library_;
    std::unique_ptr<BoxSink> Sink_;
    BoardThreads& Threads_;
    BoardEnv& Env_;
    void* Wait56_ = nullptr;  // the destructor's handles of the loop threads
    void* Wait40_ = nullptr;

    static void Loop56Main(void* self);
    static void Loop40Main(void* self);
    void* StartLoop(BoardThreads::Body body, uint32_t runBit, std::atomic<void*>& thread,
                    uint32_t& id);
    void EndLoop(std::atomic<void*>& thread, void*& wait, const char* name);
};
