/*
 * Polls each supported knob board on its own thread and passes what it reads to a window as
 * accumulated records. The constructor opens the boards and starts LoopMain on one Slot per
 * supported board; each loop keeps a private SpinLoopState and calls SpinLoopPass with the
 * library, sink and target that all loops share. Nothing is sent until SetTarget supplies a
 * window, and turns gathered before that go out with the first send. Teardown depends on its
 * order: loops are told to stop, each is waited for, and only then are the boards closed and the
 * library released.
 */
#include "boards/spin_warrior.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace {
constexpr unsigned SpinPassMs = 10;
constexpr unsigned LoopEndWaitMs = 1000;

bool Set(const std::atomic<uint32_t>& flags, uint32_t bit) {
    return (flags.load(std::memory_order_acquire) & bit) != 0;
}

// Adds a report's detents to a sum, which stops at the limits of its type: whatever numbers
// the library hands over, the sum never wraps.
int32_t AddDetents(int32_t sum, int32_t turn) {
    // The 64-bit sum cannot overflow, so the limits can be tested afterwards: 2147483640 plus 10
    // gives 2147483650, which is returned as 2147483647.
    const int64_t total = static_cast<int64_t>(sum) + turn;
    if (total > INT32_MAX) return INT32_MAX;
    if (total < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(total);
}
}  // namespace

void SpinLoopPass(SpinLibrary& library, SpinLibrary::Handle device, SpinReport& record,
                  SpinLoopState& state, double now, void* target, uint32_t message,
                  SpinSink& sink) {
    if (library.ReadNonBlocking(device, record)) {
        for (int e = 0; e < 4; ++e) {
            state.Sum.Turn[e] = AddDetents(state.Sum.Turn[e], record.Turn[e]);
            // The mask records movement, not the net result: 3 detents forward and 3 back before a
            // send leave a sum of 0 but still trigger that send.
            if (record.Turn[e] != 0) state.ChangeMask |= SpinTurned;
        }
        for (int b = 0; b < 7; ++b) {
            if (record.Button[b] != state.Sum.Button[b]) {
                state.Sum.Button[b] = record.Button[b];
                state.ChangeMask |= SpinButtonChanged;
            }
        }
    }
    // Input read in this first pass stays in the sums and the mask, so a change seen here goes out
    // on the next pass that has a window.
    if (!state.Started) {
        state.Started = true;
        state.LastSend = now;
        return;
    }
    if (target == nullptr) return;  // the sums wait for the window
    // With the last send at 5.00 s, a pass at 5.05 s sends only if the mask is set, while one at
    // 5.12 s sends regardless.
    if (now - state.LastSend >= SpinIdleSendSeconds || state.ChangeMask != 0) {
        sink.Send(target, message, state.Sum);
        // Clearing must follow Send, which reads the sums by reference until the window has
        // handled them. It also zeroes the buttons, so one still held in the next report counts as
        // a change again.
        state.Sum = SpinReport{};
        state.ChangeMask = 0;
        state.LastSend = now;
    }
}

SPIN_WARRIOR::SPIN_WARRIOR(std::unique_ptr<SpinLibrary> library, std::unique_ptr<SpinSink> sink,
                           BoardThreads& threads, BoardEnv& env)
    : Library_(std::move(library)), Sink_(std::move(sink)), Threads_(threads), Env_(env) {
    if (Library_) LibraryHandle = Library_->OpenDevice();
    if (LibraryHandle == nullptr) {
        Log("SpinKitOpenDevice returned 0");
        return;
    }
    NumDevs = Library_->NumDevices();
    Log("SpinKitGetNumDevs returned %d", static_cast<int>(NumDevs));
    const uint32_t boards = NumDevs < SlotCount ? NumDevs : SlotCount;
    for (uint32_t n = 1; n <= boards; ++n) {
        Slot& slot = Slots[n - 1];
        slot.Owner = this;
        slot.Device = Library_->DeviceHandle(n);
        const uint32_t id = slot.Device != nullptr ? Library_->ProductId(slot.Device) : 0;
        Log("SPIN device %d Product ID %d", static_cast<int>(n), static_cast<int>(id));
        if (id != ProductIdSpin24R4) continue;  // other boards of the kit are left alone
        // Owner, Device and the run flag must be in place before Start, because LoopMain reads
        // them at once and leaves if the flag is clear.
        slot.Flags.store(SpinLoopRun, std::memory_order_release);
        slot.Wait = Threads_.Start(LoopMain, &slot, slot.Thread, slot.ThreadId);
        slot.Present = slot.Wait != nullptr;
        if (!slot.Present) slot.Flags.store(0, std::memory_order_release);
    }
}

void SPIN_WARRIOR::SetTarget(void* window, uint32_t message) {
    Message.store(message, std::memory_order_release);
    Target.store(window, std::memory_order_release);
}

// Counts loops that were started; one that has since ended still counts.
int SPIN_WARRIOR::LoopCount() const {
    int n = 0;
    for (const Slot& slot : Slots) n += slot.Present ? 1 : 0;
    return n;
}

void SPIN_WARRIOR::LoopMain(void* argument) {
    Slot& slot = *static_cast<Slot*>(argument);
    SPIN_WARRIOR& w = *slot.Owner;
    SpinLoopState state;
    while (Set(slot.Flags, SpinLoopRun)) {
        SpinLoopPass(*w.Library_, slot.Device, slot.Record, state, w.Env_.Seconds(),
                     w.Target.load(std::memory_order_acquire),
                     w.Message.load(std::memory_order_acquire), *w.Sink_);
        w.Env_.Sleep(SpinPassMs);
    }
    // The last acts: the destructor sees the loop gone. The library stays open; the
    // destructor closes it once every loop has ended.
    void* own = slot.Thread.exchange(nullptr, std::memory_order_acq_rel);
    if (own != nullptr) w.Threads_.Close(own);
    slot.Flags.fetch_or(SpinLoopEnded, std::memory_order_acq_rel);
}

SPIN_WARRIOR::~SPIN_WARRIOR() {
    Log("in SPIN_WARRIOR destructor");
    // All loops are told to stop before the first wait, so they wind down side by side.
    for (Slot& slot : Slots) slot.Flags.fetch_and(~SpinLoopRun, std::memory_order_acq_rel);
    for (Slot& slot : Slots) {
        if (slot.Wait == nullptr) continue;
        // A loop waiting in its send to this thread is served meanwhile and can finish.
        if (Threads_.WaitForEnd(slot.Wait, LoopEndWaitMs)) {
            Log("leaving SPINwarrior destructor normal way");
        } else {
            Threads_.Kill(slot.Wait);
            // Loop and destructor both swap the handle for null, so only the side that receives it
            // closes it.
            void* own = slot.Thread.exchange(nullptr, std::memory_order_acq_rel);
            if (own != nullptr) Threads_.Close(own);
            Log("killed SPINwarrior");
        }
        Threads_.Close(slot.Wait);
        slot.Wait = nullptr;
    }
    if (LibraryHandle != nullptr) {
        Library_->CloseDevice(LibraryHandle);
        LibraryHandle = nullptr;
    }
    Library_.reset();
}

void SPIN_WARRIOR::Log(const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (Sink_) Sink_->Log(line);
}
