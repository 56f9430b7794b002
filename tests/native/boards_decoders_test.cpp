// The radio box and TACAN box decoders: reports and decoder memory in, box messages and log
// lines out, in the order they are handed on.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "boards/box_decoders.h"

// Found by the checks of the tests below through the memory type's own namespace.
static bool operator==(const Box56Memory& a, const Box56Memory& b) {
    // One EXPECT_EQ on a whole memory goes through this, so a value that changed when it should
    // have stayed fails too. A value added to the memory has to be added here and to the printer
    // below.
    return a.LastSwt == b.LastSwt && a.LastMode == b.LastMode && a.LastUhfFreq == b.LastUhfFreq &&
           a.LastVhfFreq == b.LastVhfFreq && a.LastVhfMode == b.LastVhfMode;
}
// gtest prints a failing operand through this operator; without it the message would show the raw
// bytes of the struct.
static std::ostream& operator<<(std::ostream& out, const Box56Memory& m) {
    return out << "{swt " << m.LastSwt << ", mode " << m.LastMode << ", uhf " << m.LastUhfFreq
               << ", vhf " << m.LastVhfFreq << ", vhf mode " << m.LastVhfMode << "}";
}

namespace {

// Both kinds of call go as text into one list, so a test also sees how posts and log lines
// interleave: "post 7 124525000" followed by its log line passes, the reverse order fails.
class RecordingSink : public BoxSink {
public:
    void Post(uint32_t code, uint32_t value) override {
        Events.push_back("post " + std::to_string(code) + " " + std::to_string(value));
    }
    void Log(const char* line) override { Events.push_back(std::string("log ") + line); }
    std::vector<std::string> Events;
};

using Events = std::vector<std::string>;

// Puts a position's name into the frame its log line uses, so Switch("SWT_OFF") is the event
// expected right after "post 2 0". Lines for unknown positions are laid out differently and are
// spelled out in the cases.
std::string Switch(const char* name) {
    return std::string("log Send to DCS: ") + name + " -------------------->";
}

// Ports 0..6 of an IO-Warrior 56 report; a closed contact reads 0.
struct Ports56 {
    uint8_t P0, P1, P2, P3, P4, P5;
    // A zero byte goes ahead of the ports, so port n is byte n + 1: Rest's port 3, 0xF5, arrives
    // as byte 4. Port 6 is fixed at 0xFF, since no case varies it.
    std::array<uint8_t, Board56ReportLength> Report() const {
        return {0x00, P0, P1, P2, P3, P4, P5, 0xFF};
    }
};

// The boxes at rest: UHF manual 251.0 (hundreds 2, tens code 0xC, units code 0x4, tenths code
// 0x9), function switch MAIN (port 3 bit 3 is the loop's driven-low pin), VHF1 mode 1 and
// VHF1 124.525 (after inversion T = 12, U = 4, D = 5, Q = 1).
constexpr Ports56 Rest{0xC2, 0xAE, 0x94, 0xF5, 0xFE, 0xB3};
// The memory after Rest has been decoded.
constexpr Box56Memory AtRest{SWT_MAIN, MODE_MANUAL, 251000000u, 124525000u, 1};

// Rest's memory with one value changed.
Box56Memory RestButSwt(int32_t v) { Box56Memory m = AtRest; m.LastSwt = v; return m; }
// Mode and frequency are remembered separately, so guard with 251.0 still stored is a valid state.
// That is why turning back to manual on the same digits posts the mode alone.
Box56Memory RestButMode(int32_t v) { Box56Memory m = AtRest; m.LastMode = v; return m; }
Box56Memory RestButUhf(uint32_t hz) { Box56Memory m = AtRest; m.LastUhfFreq = hz; return m; }
Box56Memory RestButVhf(uint32_t hz) { Box56Memory m = AtRest; m.LastVhfFreq = hz; return m; }
Box56Memory RestButVhfMode(int32_t v) { Box56Memory m = AtRest; m.LastVhfMode = v; return m; }

struct Case56 {
    const char* Name;
    Box56Memory Before;
    Ports56 Ports;
    // The complete list in order: an extra, missing or swapped event fails, and an empty list
    // means the report must pass silently.
    Events Expected;
    Box56Memory After;
};

// UHF digits come from ports 0 and 2. In 0xC2 the low nibble gives hundreds 2 and the high nibble
// tens 5; in 0x94 the high nibble gives tenths 0 and the low nibble units 1, together 251.0. When
// the low two bits of port 0 are both 1 the box is not on manual: a high nibble of 3 then means
// guard, and the others tried (0x0, 0x7, 0xF) mean preset. With a hundreds contact closed, as in
// 0x32, that same 3 is just a tens code without a digit and counts 0.
TEST(BoardDecoders, RadioBoxReports) {
    // The switch and the modes start at 99, which matches no position, so a first report posts
    // even position 0. The frequencies start at 0, so a decoded 0 looks unchanged and stays
    // silent.
    const Box56Memory start;  // as a board loop starts
    // VHF1 comes from ports 1 and 5 with their bits inverted. 0xB3 becomes 0x4C, tens 12 and units
    // 4; 0xAE becomes 0x51, tenths 5 and one quarter of 0.1 MHz: 120 + 4 + 0.5 + 0.025 = 124.525.
    // Nibbles above 9 are added in the same way, so 150 + 15 + 1.5 gives 166.500.
    const Case56 cases[] = {
        {"function switch pattern 6 is no position", AtRest, {0xC2, 0xAE, 0x94, 0xF6, 0xFE, 0xB3},
         {"log Send to DCS: SWT_UKN current: 1 new: 6 --->"}, AtRest},
        {"function switch pattern 2", RestButSwt(SWT_ADF),
         {0xC2, 0xAE, 0x94, 0xF2, 0xFE, 0xB3},
         {"log Send to DCS: SWT_UKN current: 3 new: 2 --->"}, RestButSwt(SWT_ADF)},
        {"function switch pattern 0", AtRest, {0xC2, 0xAE, 0x94, 0xF0, 0xFE, 0xB3},
         {"log Send to DCS: SWT_UKN current: 1 new: 0 --->"}, AtRest},
        {"function switch pattern 3", AtRest, {0xC2, 0xAE, 0x94, 0x03, 0xFE, 0xB3},
         {"log Send to DCS: SWT_UKN current: 1 new: 3 --->"}, AtRest},
        {"function switch to OFF", AtRest, {0xC2, 0xAE, 0x94, 0xF7, 0xFE, 0xB3},
         {"post 2 0", Switch("SWT_OFF")}, RestButSwt(SWT_OFF)},
        {"function switch to BOTH", AtRest, {0xC2, 0xAE, 0x94, 0xF1, 0xFE, 0xB3},
         {"post 2 2", Switch("SWT_BOTH")}, RestButSwt(SWT_BOTH)},
        {"function switch to ADF, upper bits ignored", AtRest, {0xC2, 0xAE, 0x94, 0x0C, 0xFE, 0xB3},
         {"post 2 3", Switch("SWT_ADF")}, RestButSwt(SWT_ADF)},
        {"function switch back to MAIN", RestButSwt(SWT_OFF), Rest,
         {"post 2 1", Switch("SWT_MAIN")}, AtRest},

        {"first report after start, every box set", start, Rest,
         {"post 2 1", Switch("SWT_MAIN"), "post 0 251000000", "log UHF Box2 Manual Frequency 251.0",
          "post 3 0", Switch("MODE_MANUAL"), "post 8 1", "log VHF Box1 mode =  1", "post 7 124525000",
          "log VHF Box1 Manual Frequency 124.525"},
         AtRest},
        {"first report after start, all contacts open: no frequency is 0 posted", start,
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         {"post 2 0", Switch("SWT_OFF"), "post 3 1", Switch("MODE_PRESET"), "post 8 0",
          "log VHF Box1 mode =  0"},
         {SWT_OFF, MODE_PRESET, 0, 0, 0}},
        {"first report after start, manual at 0 Hz, function switch no position", start,
         {0xF0, 0xFF, 0xFF, 0xF6, 0xFF, 0xFF},
         {"log Send to DCS: SWT_UKN current: 99 new: 6 --->", "post 3 0", Switch("MODE_MANUAL"),
          "post 8 0", "log VHF Box1 mode =  0"},
         {99, MODE_MANUAL, 0, 0, 0}},

        {"preset to manual 251.0: frequency before mode", {SWT_MAIN, MODE_PRESET, 0, 124525000, 1},
         Rest, {"post 0 251000000", "log UHF Box2 Manual Frequency 251.0", "post 3 0", Switch("MODE_MANUAL")},
         AtRest},
        {"guard back to manual with the same digits: only the mode",
         RestButMode(MODE_GUARD), Rest, {"post 3 0", Switch("MODE_MANUAL")},
         AtRest},
        {"manual to guard keeps the frequency", AtRest, {0x33, 0xAE, 0x94, 0xF5, 0xFE, 0xB3},
         {"post 3 2", Switch("MODE_GUARD")}, RestButMode(MODE_GUARD)},
        {"guard stays guard", RestButMode(MODE_GUARD),
         {0x33, 0xAE, 0x00, 0xF5, 0xFE, 0xB3}, {}, RestButMode(MODE_GUARD)},
        {"manual to preset", AtRest, {0x73, 0xAE, 0x94, 0xF5, 0xFE, 0xB3}, {"post 3 1", Switch("MODE_PRESET")},
         RestButMode(MODE_PRESET)},
        {"guard to preset with the high nibble all open", RestButMode(MODE_GUARD),
         {0xF3, 0xAE, 0x94, 0xF5, 0xFE, 0xB3}, {"post 3 1", Switch("MODE_PRESET")},
         RestButMode(MODE_PRESET)},
        {"preset with the high nibble all closed stays preset, digits turned",
         RestButMode(MODE_PRESET), {0x03, 0xAE, 0x12, 0xF5, 0xFE, 0xB3}, {},
         RestButMode(MODE_PRESET)},

        {"hundreds 3", AtRest, {0xC1, 0xAE, 0x94, 0xF5, 0xFE, 0xB3},
         {"post 0 351000000", "log UHF Box2 Manual Frequency 351.0"},
         RestButUhf(351000000)},
        {"both hundreds contacts closed: no hundreds", AtRest, {0xC0, 0xAE, 0x94, 0xF5, 0xFE, 0xB3},
         {"post 0 51000000", "log UHF Box2 Manual Frequency 51.0"},
         RestButUhf(51000000)},
        {"tenths digit 7 (code 0x7), units digit 9 (code 0xD)", AtRest, {0xC2, 0xAE, 0x7D, 0xF5, 0xFE, 0xB3},
         {"post 0 259700000", "log UHF Box2 Manual Frequency 259.7"},
         RestButUhf(259700000)},
        {"a units switch between detents counts 0", AtRest, {0xC2, 0xAE, 0x9F, 0xF5, 0xFE, 0xB3},
         {"post 0 250000000", "log UHF Box2 Manual Frequency 250.0"},
         RestButUhf(250000000)},
        {"a tens code no digit uses counts 0", AtRest, {0x32, 0xAE, 0x94, 0xF5, 0xFE, 0xB3},
         {"post 0 201000000", "log UHF Box2 Manual Frequency 201.0"},
         RestButUhf(201000000)},

        {"VHF1 124.525 from 0", RestButVhf(0), Rest,
         {"post 7 124525000", "log VHF Box1 Manual Frequency 124.525"}, AtRest},
        {"VHF1 quarters 3", AtRest, {0xC2, 0xAC, 0x94, 0xF5, 0xFE, 0xB3},
         {"post 7 124575000", "log VHF Box1 Manual Frequency 124.575"},
         RestButVhf(124575000)},
        {"VHF1 nibbles above 9 count as read", AtRest, {0xC2, 0x0F, 0x94, 0xF5, 0xFE, 0x00},
         {"post 7 166500000", "log VHF Box1 Manual Frequency 166.500"},
         RestButVhf(166500000)},
        {"VHF1 mode 3", AtRest, {0xC2, 0xAE, 0x94, 0xF5, 0xFC, 0xB3}, {"post 8 3", "log VHF Box1 mode =  3"},
         RestButVhfMode(3)},
        {"VHF1 mode: bits 2..7 of port 4 carry nothing", AtRest, {0xC2, 0xAE, 0x94, 0xF5, 0x02, 0xB3}, {},
         AtRest},
    };
    for (const Case56& c : cases) {
        SCOPED_TRACE(c.Name);
        Box56Memory memory = c.Before;
        RecordingSink sink;
        // The array from Report() is a temporary that lives until the end of this statement, long
        // enough for the call but not for a pointer kept afterwards.
        DecodeBox56Report(c.Ports.Report().data(), memory, sink);
        EXPECT_EQ(sink.Events, c.Expected);
        // The events can be right while the memory is wrong: an unknown switch pattern logs a line
        // but must leave LastSwt alone, or the next report would be compared with a position that
        // was never posted.
        EXPECT_EQ(memory, c.After);
    }
}

struct Ports40 {
    uint8_t P0, P1, P2, P3;
    std::array<uint8_t, Board40ReportLength> Report() const { return {0x00, P0, P1, P2, P3}; }
};

// The memory is written as mode, then channel. An empty {} is the memory at start, whose mode is
// -1 until a valid one has been read.
struct Case40 {
    const char* Name;
    Box40Memory Before;
    Ports40 Ports;
    Events Expected;
    Box40Memory After;
};

// A closed contact is a 0 bit, and the channel is ten times the tens plus the units. Port 2 at
// 0xEF has bit 4 closed, tens 1; port 3 at 0xBF has bit 6 closed, units 9: channel 19. A missing
// units contact counts as 0, so tens 12 alone is 120, while a missing tens contact leaves the
// channel as it was. Bits 7 and 6 of port 0 give the mode: 11 is 0, 10 is 4, 00 is 2, and 01 keeps
// the old mode.
TEST(BoardDecoders, TacanBoxReports) {
    // Port 0: mode switch bits 6..7. Port 1 bits 1..7: tens 12..6. Port 2 bits 0..4: tens
    // 5..1, bits 5..7: units 0..2. Port 3 bits 0..6: units 3..9.
    const Case40 cases[] = {
        {"first report after start: mode, then channel", {}, {0x3F, 0xFF, 0xEF, 0xBF},
         {"post 9 2", "post 10 19"}, {2, 19}},
        {"channel 19: tens on port 2 bit 4, units on port 3 bit 6", {2, 44}, {0x3F, 0xFF, 0xEF, 0xBF},
         {"post 10 19"}, {2, 19}},
        {"channel 120: tens on port 1 bit 1, no units contact", {2, 19}, {0x3F, 0xFD, 0xFF, 0xFF},
         {"post 10 120"}, {2, 120}},
        {"channel 129", {2, 19}, {0x3F, 0xFD, 0xFF, 0xBF}, {"post 10 129"}, {2, 129}},
        {"channel 100 with the unused bits closed", {0, 19}, {0xC0, 0xF6, 0xFF, 0x7F}, {"post 10 100"}, {0, 100}},
        {"tens on port 1 come before port 2", {0, 19}, {0xFF, 0x7F, 0xFE, 0xFF}, {"post 10 60"}, {0, 60}},
        {"units on port 2 come before port 3", {0, 19}, {0xFF, 0xFF, 0x7E, 0xFE}, {"post 10 52"}, {0, 52}},
        {"units 0 on port 2 bit 5", {0, 19}, {0xFF, 0xFF, 0xDB, 0xFF}, {"post 10 30"}, {0, 30}},
        {"same channel again: nothing", {2, 19}, {0x3F, 0xFF, 0xEF, 0xBF}, {}, {2, 19}},
        {"mode 0: both contacts open", {2, 19}, {0xFF, 0xFF, 0xEF, 0xBF}, {"post 9 0"}, {0, 19}},
        {"mode 4: bit 6 closed", {2, 19}, {0xBF, 0xFF, 0xEF, 0xBF}, {"post 9 4"}, {4, 19}},
        {"mode switch with bit 7 closed alone changes nothing", {4, 19}, {0x7F, 0xFF, 0xEF, 0xBF}, {}, {4, 19}},
        {"first report with bit 7 closed alone: channel only", {}, {0x7F, 0xFF, 0xEF, 0xBF}, {"post 10 19"},
         {-1, 19}},
        {"tens switch between detents: no channel for this report", {2, 19}, {0x3F, 0xFF, 0xFF, 0xBF}, {},
         {2, 19}},
        {"tens between detents, mode turned: the mode alone", {0, 19}, {0x3F, 0xFF, 0xDF, 0xFE},
         {"post 9 2"}, {2, 19}},
    };
    for (const Case40& c : cases) {
        SCOPED_TRACE(c.Name);
        Box40Memory memory = c.Before;
        RecordingSink sink;
        DecodeBox40Report(c.Ports.Report().data(), memory, sink);
        EXPECT_EQ(sink.Events, c.Expected);
        // In the last case just units contacts are closed on ports 2 and 3, so the mode moves to 2
        // while the channel must still be 19. Comparing the fields singly shows which of the two
        // went wrong.
        EXPECT_EQ(memory.LastTacanMode, c.After.LastTacanMode);
        EXPECT_EQ(memory.LastTacanChan, c.After.LastTacanChan);
    }
}

}  // namespace
