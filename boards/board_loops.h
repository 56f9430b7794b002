#pragma once
// The loops that serve the two IO-Warrior boards: each writes its start reports, then reads
// the board's input reports and hands them to the decoders until its run bit is cleared.
// They run on threads of their own (see WARRIOR_INTERFACE); time and sleeping come from a
// BoardEnv, so that the tests can drive them with a clock of their own.
#include <atomic>
#include <cstdint>

#include "boards/box_decoders.h"
#include "boards/iow_library.h"

// Bits of BoardFlags. Every change is an atomic OR or AND on the whole word.
constexpr uint32_t BoardRun56 = 0x1;      // the IO-Warrior 56 loop is to run
constexpr uint32_t BoardPending56 = 0x8;  // an IO-Warrior 56 report waits to settle
constexpr uint32_t BoardRun40 = 0x10;     // the IO-Warrior 40 loop is to run

// An IO-Warrior 56 report is decoded once it has stood for more than this.
constexpr double Board56SettleSeconds = 0.2;

class BoardEnv {
public:
    virtual ~BoardEnv() = default;
    virtual double Seconds() = 0;  // the module's common clock
    virtual void Sleep(unsigned milliseconds) = 0;
};

// The module's clock (the log's clock while there is a log) and the system's sleep.
BoardEnv& SystemBoardEnv();

// The reading side of the IO-Warrior 56 loop between passes: the last report and when it
// arrived.
struct Board56Reader {
    uint8_t Last[Board56ReportLength] = {};
    double LastArrival = 0.0;
};

// One pass of the IO-Warrior 56 loop at time `now`: reads at most one report (it then waits
// to settle, BoardPending56); decodes the last report once when it has stood for more than
// Board56SettleSeconds.
void Board56Pass(IowLibrary& library, IowLibrary::Handle device, std::atomic<uint32_t>& flags,
                 Board56Reader& reader, Box56Memory& memory, BoxSink& sink, double now);

// The IO-Warrior 56 loop (radio boxes): start reports, then a pass every 50 ms while
// BoardRun56 is set. Sets `memory` to its start values.
void RunBoard56Loop(IowLibrary& library, IowLibrary::Handle device, std::atomic<uint32_t>& flags,
                    Box56Memory& memory, BoxSink& sink, BoardEnv& env);

// The IO-Warrior 40 loop (TACAN box): start report, then every 10 ms while BoardRun40 is
// set a report read and decoded at once. Neither loop closes the library.
void RunBoard40Loop(IowLibrary& library, IowLibrary::Handle device, std::atomic<uint32_t>& flags,
                    BoxSink& sink, BoardEnv& env);
