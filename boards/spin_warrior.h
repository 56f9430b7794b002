#pragma once
// SPIN_WARRIOR serves the SpinWarrior knob boards: rotary encoders the pilot turns to set the
// course, the selected heading and the altimeter setting. The panel window makes it while it
// is created, right after the IO-Warrior boards, then gives it its own handle and message
// number; it destroys it on its thread when its message loop has ended. For every board of
// product id 0x1200 the object runs one loop thread that reads the board every 10 ms, sums the
// turns, and sends the sums to the panel window every 100 ms, or at once after a change. The
// send waits until the window thread has handled the record.
#include <atomic>
#include <cstdint>
#include <memory>

#include "boards/board_loops.h"
#include "boards/spin_library.h"
#include "boards/warrior_interface.h"

// Where the loops' records go: the panel window in the DLL, a recorder in the tests.
class SpinSink {
public:
    virtual ~SpinSink() = default;
    // Hands `sum` to `window` with message number `message` and returns once it was handled.
    virtual void Send(void* window, uint32_t message, const SpinReport& sum) = 0;
    virtual void Log(const char* line) = 0;
};

// Bits of a slot's loop flags.
constexpr uint32_t SpinLoopRun = 0x1;    // the loop is to run
constexpr uint32_t SpinLoopEnded = 0x2;  // the loop has left

// Bits of a loop's change mask.
constexpr uint32_t SpinButtonChanged = 0x2;
constexpr uint32_t SpinTurned = 0x4;

// A loop sends at least this often, turned or not.
constexpr double SpinIdleSendSeconds = 0.1;

// The loop's own state between passes.
struct SpinLoopState {
    alignas(8) SpinReport Sum = {};  // on its natural boundary, as the library lays it out
    double LastSend = 0.0;
    bool Started = false;  // the first pass only notes the time
    uint32_t ChangeMask = 0;
};

// One pass of a loop at time `now`: takes at most one report of the board into `record` and
// adds it to the sums; sends the sums when the target window is set and a change came or the
// last send is 0.1 s old, then starts the sums afresh. Without a target window the sums keep
// growing.
void SpinLoopPass(SpinLibrary& library, SpinLibrary::Handle device, SpinReport& record,
                  SpinLoopState& state, double now, void* target, uint32_t message,
                  SpinSink& sink);

class SPIN_WARRIOR {
public:
    static constexpr int SlotCount = 16;
    static constexpr uint32_t MessageNumber = 36420;  // WM_SPINDATA

    // `library` may be null (no device library found): the object then stays idle.
    SPIN_WARRIOR(std::unique_ptr<SpinLibrary> library, std::unique_ptr<SpinSink> sink,
                 BoardThreads& threads, BoardEnv& env);
    // Asks every loop to end and waits up to 1 s for each (ending it forcibly after that),
    // handling the records sent meanwhile; then closes the boards, once, when no loop can
    // read through the library any more.
    ~SPIN_WARRIOR();
    SPIN_WARRIOR(const SPIN_WARRIOR&) = delete;
    SPIN_WARRIOR& operator=(const SPIN_WARRIOR&) = delete;

    // From now on the loops send their records to `window`.
    void SetTarget(void* window, uint32_t message);
    int LoopCount() const;

private:
    struct Slot {
        SpinLibrary::Handle Device = nullptr;
        bool Present = false;                 // a loop was started for the board
        std::atomic<void*> Thread{nullptr};   // cleared by the loop as it leaves
        uint32_t ThreadId = 0;
        std::atomic<uint32_t> Flags{0};
        alignas(8) SpinReport Record = {};    // filled by the library's reads
        void* Wait = nullptr;                 // the destructor's handle of the loop thread
        SPIN_WARRIOR* Owner = nullptr;
    };

    std::atomic<uint32_t> Message{MessageNumber};
    std::atomic<void*> Target{nullptr};
    uint32_t NumDevs = 0;
    SpinLibrary::Handle LibraryHandle = nullptr;  // first board, from the open call
    Slot Slots[SlotCount];

    std::unique_ptr<SpinLibrary> Library_;
    std::unique_ptr<SpinSink> Sink_;
    BoardThreads& Threads_;
    BoardEnv& Env_;

    static void LoopMain(void* slot);
    void Log(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
};
