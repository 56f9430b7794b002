/*
 * Drives two IO-Warrior boards by polling. Each loop writes its start reports, then reads without
 * blocking and sleeps until its run bit in the shared flag word is cleared. Reports from the 56
 * are held in a reader and decoded after a quiet period, while those from the 40 go straight to
 * the decoder. Decoded results leave through the sink.
 */
#include "boards/board_loops.h"

#include <cstring>

#include "script/module.h"
#include "support/app_rep.h"
#include "support/perf_timer.h"
#include "support/system_platform.h"

namespace {

constexpr uint32_t ReadTimeoutMs = 200;
constexpr unsigned Board56StartWaitMs = 500;
constexpr unsigned Board56PassMs = 50;
constexpr unsigned Board40PassMs = 10;

// Output reports: 1 for every pin read as an input, 0 for a pin driven low.
constexpr uint8_t Board56AllHigh[Board56ReportLength] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
// Port 3 bit 3 driven low for the life of the loop.
constexpr uint8_t Board56Running[Board56ReportLength] = {0x00, 0xFF, 0xFF, 0xFF, 0xF7, 0xFF, 0xFF, 0xFF};
constexpr uint8_t Board40AllHigh[Board40ReportLength] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF};

bool Set(const std::atomic<uint32_t>& flags, uint32_t bit) {
    return (flags.load(std::memory_order_acquire) & bit) != 0;
}

class SystemEnv final : public BoardEnv {
public:
    double Seconds() override { return TheLog ? TheLog->Clock().Seconds() : OwnClock_.Seconds(); }
    void Sleep(unsigned milliseconds) override { SleepMilliseconds(milliseconds); }

private:
    PERF_TIMER OwnClock_;  // only while there is no log
};

}  // namespace

BoardEnv& SystemBoardEnv() {
    static SystemEnv env;
    return env;
}

void Board56Pass(IowLibrary& library, IowLibrary::Handle device, std::atomic<uint32_t>& flags,
                 Board56Reader& reader, Box56Memory& memory, BoxSink& sink, double now) {
    uint8_t report[Board56ReportLength];
    // A short or empty read leaves the held report and its arrival time as they were.
    if (library.ReadNonBlocking(device, report, Board56ReportLength) == Board56ReportLength) {
        std::memcpy(reader.Last, report, sizeof report);
        // Each new report replaces the held one and restarts the wait. With reports at 1.00 s and
        // 1.10 s, the first is never decoded and the second is decoded on the first pass after
        // 1.30 s.
        reader.LastArrival = now;
        flags.fetch_or(BoardPending56, std::memory_order_acq_rel);
    }
    if (Set(flags, BoardPending56) && now - reader.LastArrival > Board56SettleSeconds) {
        flags.fetch_and(~BoardPending56, std::memory_order_acq_rel);
        DecodeBox56Report(reader.Last, memory, sink);
    }
}

void RunBoard56Loop(IowLibrary& library, IowLibrary::Handle device, std::atomic<uint32_t>& flags,
                    Box56Memory& memory, BoxSink& sink, BoardEnv& env) {
    library.SetTimeout(device, ReadTimeoutMs);
    library.Write(device, Board56AllHigh, Board56ReportLength);
    memory = Box56Memory();
    // A pending bit left from an earlier run would make the first pass decode the new reader's
    // zero-filled report.
    flags.fetch_and(~BoardPending56, std::memory_order_acq_rel);
    // The run bit is not looked at during this wait, so a stop request takes effect only after the
    // second write.
    env.Sleep(Board56StartWaitMs);
    library.Write(device, Board56Running, Board56ReportLength);
    Board56Reader reader;
    while (Set(flags, BoardRun56)) {
        Board56Pass(library, device, flags, reader, memory, sink, env.Seconds());
        env.Sleep(Board56PassMs);
    }
}

void RunBoard40Loop(IowLibrary& library, IowLibrary::Handle device, std::atomic<uint32_t>& flags,
                    BoxSink& sink, BoardEnv& env) {
    library.SetTimeout(device, ReadTimeoutMs);
    library.Write(device, Board40AllHigh, Board40ReportLength);
    if (!Set(flags, BoardRun40)) return;
    // Starts afresh with each run, whereas the 56 loop's memory belongs to its caller.
    Box40Memory memory;
    bool firstPass = true;  // reads nothing
    while (Set(flags, BoardRun40)) {
        uint8_t report[Board40ReportLength];
        if (!firstPass &&
            library.ReadNonBlocking(device, report, Board40ReportLength) == Board40ReportLength)
            DecodeBox40Report(report, memory, sink);
        firstPass = false;
        env.Sleep(Board40PassMs);
    }
}
