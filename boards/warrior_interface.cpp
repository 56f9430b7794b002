/*
 * Finds the IO-Warrior boards, runs a polling thread for each kind present and takes everything
 * down in order. The constructor fills the device handles before it starts a thread, because the
 * loops reach them, the library and the sink through the object pointer. Run bits in BoardFlags
 * tell the loops to go on; the destructor clears them, waits, and only then closes the library.
 */
#include "boards/warrior_interface.h"

#include <utility>

namespace {
// Applies to each loop in turn, so two stuck loops hold the destructor for about 2 s, plus the
// time Kill takes.
constexpr unsigned LoopEndWaitMs = 1000;
}

WARRIOR_INTERFACE::WARRIOR_INTERFACE(void* panelWindow, std::unique_ptr<IowLibrary> library,
                                     std::unique_ptr<BoxSink> sink, BoardThreads& threads,
                                     BoardEnv& env)
    : PanelWindow(panelWindow),
      Library_(std::move(library)),
      Sink_(std::move(sink)),
      Threads_(threads),
      Env_(env) {
    // A null library leaves LibraryHandle null too, so both cases take the early return; the wait
    // handles stay null and the destructor has nothing to wait for or close.
    if (Library_) LibraryHandle = Library_->OpenDevice();
    if (LibraryHandle == nullptr) {
        LogBoardLine(*Sink_, "IowKitOpenDevice returned 0");
        return;
    }
    NumDevs = Library_->NumDevices();
    LogBoardLine(*Sink_, "IowKitGetNumDevs returned %d", static_cast<int>(NumDevs));
    // Of several boards with one product id, the highest-numbered one is served.
    for (uint32_t n = 1; n <= NumDevs; ++n) {
        IowLibrary::Handle device = Library_->DeviceHandle(n);
        const uint32_t id = device != nullptr ? Library_->ProductId(device) : 0;
        LogBoardLine(*Sink_, "IOW device %d Product ID %d", static_cast<int>(n), static_cast<int>(id));
        // With a 40 at n = 1, a 56 at n = 2 and another 40 at n = 3, Device40 ends as handle 3 and
        // Device56 as handle 2.
        if (id == ProductIdIow40) Device40 = device;
        if (id == ProductIdIow56) Device56 = device;
    }
    if (Device56 != nullptr) Wait56_ = StartLoop(Loop56Main, BoardRun56, Thread56, ThreadId56);
    if (Device40 != nullptr) Wait40_ = StartLoop(Loop40Main, BoardRun40, Thread40, ThreadId40);
}

void* WARRIOR_INTERFACE::StartLoop(BoardThreads::Body body, uint32_t runBit,
                                   std::atomic<void*>& thread, uint32_t& id) {
    // Set before the thread starts, or the new loop could find its bit clear and leave at once. A
    // failed start takes the bit back.
    BoardFlags.fetch_or(runBit, std::memory_order_acq_rel);
    void* wait = Threads_.Start(body, this, thread, id);
    if (wait == nullptr) BoardFlags.fetch_and(~runBit, std::memory_order_acq_rel);
    return wait;
}

void WARRIOR_INTERFACE::Loop56Main(void* self) {
    WARRIOR_INTERFACE& w = *static_cast<WARRIOR_INTERFACE*>(self);
    RunBoard56Loop(*w.Library_, w.Device56, w.BoardFlags, w.Memory56, *w.Sink_, w.Env_);
    // The last act: the destructor sees the loop gone. The library stays open for the other
    // loop; the destructor closes it once both have ended.
    void* own = w.Thread56.exchange(nullptr, std::memory_order_acq_rel);
    if (own != nullptr) w.Threads_.Close(own);
}

void WARRIOR_INTERFACE::Loop40Main(void* self) {
    WARRIOR_INTERFACE& w = *static_cast<WARRIOR_INTERFACE*>(self);
    RunBoard40Loop(*w.Library_, w.Device40, w.BoardFlags, *w.Sink_, w.Env_);
    void* own = w.Thread40.exchange(nullptr, std::memory_order_acq_rel);
    if (own != nullptr) w.Threads_.Close(own);
}

// Waits on the second handle, which stays valid after the loop has closed its own.
void WARRIOR_INTERFACE::EndLoop(std::atomic<void*>& thread, void*& wait, const char* name) {
    if (wait == nullptr) return;  // the loop never ran
    if (Threads_.WaitForEnd(wait, LoopEndWaitMs)) {
        LogBoardLine(*Sink_, "leaving %s destructor normal way", name);
    } else {
        Threads_.Kill(wait);
        // Null here if the loop had already taken its handle before it was killed.
        void* own = thread.exchange(nullptr, std::memory_order_acq_rel);
        if (own != nullptr) Threads_.Close(own);
        LogBoardLine(*Sink_, "killed %s", name);
    }
    Threads_.Close(wait);
    wait = nullptr;
}

WARRIOR_INTERFACE::~WARRIOR_INTERFACE() {
    LogBoardLine(*Sink_, "in WARRIOR_INTERFACE destructor");
    // Both bits go together, so the 40 loop winds down while the 56 loop is being waited for.
    BoardFlags.fetch_and(~(BoardRun56 | BoardRun40), std::memory_order_acq_rel);
    EndLoop(Thread56, Wait56_, "WARRIOR56_INTERFACE");
    BoardFlags.fetch_and(~BoardRun40, std::memory_order_acq_rel);
    EndLoop(Thread40, Wait40_, "WARRIOR40_INTERFACE");
    // Both loops have ended (or were ended): nothing reads through the library any more.
    if (LibraryHandle != nullptr) {
        Library_->CloseDevice(LibraryHandle);
        LibraryHandle = nullptr;
    }
    // Released explicitly, as Sink_ would otherwise be destroyed first: members go in reverse
    // order of declaration.
    Library_.reset();
}
