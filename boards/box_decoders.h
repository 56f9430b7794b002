#pragma once
// The decoders of the radio boxes and the TACAN box: they turn the port bytes of an input
// report into radio settings, compare each with the value last handed on and post every
// change as one box message (code, value) for the panel window. Plain functions over a report
// and a small memory of last-posted values; what they post and log goes to a sink.
//
// A bit reads 1 while its contact is open and 0 while it is closed (pull-ups). Port p of a
// report is byte 1 + p; byte 0 is the report id.
#include <cstdint>

// Where the decoders (and the board objects) hand their results: box messages for the panel
// window and lines for the log (category 64). In the DLL the messages are posted to the
// window; the tests record them.
class BoxSink {
public:
    virtual ~BoxSink() = default;
    virtual void Post(uint32_t code, uint32_t value) = 0;
    virtual void Log(const char* line) = 0;
};

// Formats a line (printf style) and hands it to the sink's log.
void LogBoardLine(BoxSink& sink, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// Report lengths, report id included.
constexpr unsigned Board56ReportLength = 8;  // ports 0..6
constexpr unsigned Board40ReportLength = 5;  // ports 0..3

// UHF function switch and mode (the names are the words of the log lines).
enum UhfFunction : int32_t { SWT_OFF = 0, SWT_MAIN = 1, SWT_BOTH = 2, SWT_ADF = 3 };
enum UhfMode : int32_t { MODE_MANUAL = 0, MODE_PRESET = 1, MODE_GUARD = 2 };

// The 4-bit code each UHF digit switch presents for the digits 0 to 9.
extern const uint8_t DigitCodeTable[10];
// The digit of a code: the first table entry equal to it; 0 for a code no digit uses (a
// switch between detents, or a stray pattern).
unsigned DigitOfCode(unsigned code);

// Last values posted for the radio boxes on the IO-Warrior 56 board. The start values match
// no switch position, so the first decoded report posts every switch; a frequency is posted
// first only when it is not 0.
struct Box56Memory {
    int32_t LastSwt = 99;
    int32_t LastMode = 99;
    uint32_t LastUhfFreq = 0;
    uint32_t LastVhfFreq = 0;
    int32_t LastVhfMode = 99;
};

// Last values posted for the TACAN box on the IO-Warrior 40 board.
struct Box40Memory {
    int32_t LastTacanMode = -1;
    int32_t LastTacanChan = -1;
};

// A settled IO-Warrior 56 report (Board56ReportLength bytes): UHF function switch, UHF mode
// with the manual frequency, VHF1 mode switch, VHF1 frequency, in this order.
void DecodeBox56Report(const uint8_t* report, Box56Memory& memory, BoxSink& sink);

// An IO-Warrior 40 report (Board40ReportLength bytes): TACAN mode, then channel.
void DecodeBox40Report(const uint8_t* report, Box40Memory& memory, BoxSink& sink);
