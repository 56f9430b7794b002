#include "boards/box_decoders.h"

#include <cstdarg>
#include <cstdio>

#include "panel/aux_win.h"

const uint8_t DigitCodeTable[10] = {0x9, 0x4, 0x2, 0x1, 0x8, 0xC, 0xE, 0x7, 0xB, 0xD};

unsigned DigitOfCode(unsigned code) {
    for (unsigned digit = 0; digit < 10; ++digit) {
        if (DigitCodeTable[digit] == code) return digit;
    }
    return 0;
}

void LogBoardLine(BoxSink& sink, const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    sink.Log(line);
}

namespace {

uint8_t Port(const uint8_t* report, unsigned port) { return report[1 + port]; }

bool Closed(uint8_t port, unsigned bit) { return ((port >> bit) & 1u) == 0; }

// A1: the function switch, port 3 bits 0..2.
void DecodeUhfFunction(uint8_t port3, Box56Memory& memory, BoxSink& sink) {
    static const char* const Names[] = {"SWT_OFF", "SWT_MAIN", "SWT_BOTH", "SWT_ADF"};
    const int32_t v = port3 & 7;
    int32_t position;
    switch (v) {
        case 7: position = SWT_OFF; break;
        case 5: position = SWT_MAIN; break;
        case 1: position = SWT_BOTH; break;
        case 4: position = SWT_ADF; break;
        default:
            LogBoardLine(sink, "Send to DCS: SWT_UKN current: %d new: %d --->", memory.LastSwt, v);
            return;
    }
    if (position == memory.LastSwt) return;
    sink.Post(BOX_UHF_MASTER, static_cast<uint32_t>(position));
    LogBoardLine(sink, "Send to DCS: %s -------------------->", Names[position]);
    memory.LastSwt = position;
}

void PostUhfMode(int32_t mode, const char* name, Box56Memory& memory, BoxSink& sink) {
    if (memory.LastMode == mode) return;
    memory.LastMode = mode;
    sink.Post(BOX_UHF_MODE, static_cast<uint32_t>(mode));
    LogBoardLine(sink, "Send to DCS: %s -------------------->", name);
}

// A2: mode, hundreds selector and digit switches, ports 0 and 2. In the channel modes the
// digit switches select a preset channel, which nothing downstream uses: it is not decoded.
void DecodeUhfModeAndFrequency(uint8_t port0, uint8_t port2, Box56Memory& memory,
                               BoxSink& sink) {
    const unsigned hundredsBits = port0 & 3u;
    if (hundredsBits == 3) {  // the hundreds selector stands on neither 2 nor 3
        if ((port0 & 0xF0u) == 0x30u)
            PostUhfMode(MODE_GUARD, "MODE_GUARD", memory, sink);
        else
            PostUhfMode(MODE_PRESET, "MODE_PRESET", memory, sink);
        return;
    }
    const uint32_t hundreds = hundredsBits == 1 ? 300000000u : hundredsBits == 2 ? 200000000u : 0u;
    const uint32_t frequency = hundreds + DigitOfCode(port0 >> 4) * 10000000u +
                               DigitOfCode(port2 & 0xFu) * 1000000u +
                               DigitOfCode(port2 >> 4) * 100000u;
    if (frequency != memory.LastUhfFreq) {
        memory.LastUhfFreq = frequency;
        sink.Post(BOX_UHF_FREQ, frequency);
        LogBoardLine(sink, "UHF Box2 Manual Frequency %.1lf", frequency / 1000000.0);
    }
    PostUhfMode(MODE_MANUAL, "MODE_MANUAL", memory, sink);
}

// A3: the VHF1 mode switch, port 4 bits 0..1 counted as closed contacts.
void DecodeVhfMode(uint8_t port4, Box56Memory& memory, BoxSink& sink) {
    const int32_t m = static_cast<int32_t>(~port4 & 3u);
    if (m == memory.LastVhfMode) return;
    memory.LastVhfMode = m;
    sink.Post(BOX_VHF1_MASTER, static_cast<uint32_t>(m));
    LogBoardLine(sink, "VHF Box1 mode =  %d", m);
}

// A4: the VHF1 frequency knobs, ports 5 and 1 inverted. The nibbles count as they read,
// above 9 too.
void DecodeVhfFrequency(uint8_t port5, uint8_t port1, Box56Memory& memory, BoxSink& sink) {
    const unsigned a = ~port5 & 0xFFu;
    const unsigned b = ~port1 & 0xFFu;
    const unsigned tens = a & 0xFu, units = a >> 4, tenths = b >> 4, quarters = b & 3u;
    const uint32_t frequency = (((tens * 10 + units) * 10 + tenths) * 4 + quarters) * 25000u;
    if (frequency == memory.LastVhfFreq) return;
    memory.LastVhfFreq = frequency;
    sink.Post(BOX_VHF1_FREQ, frequency);
    LogBoardLine(sink, "VHF Box1 Manual Frequency %.3lf", frequency / 1000000.0);
}

// The value of the first closed contact of a one-of-n switch: `bits` lists the bits of
// `port` in the order they are looked at, `values` what each stands for. -1 when none is.
template <unsigned N>
int FirstClosed(uint8_t port, const unsigned (&bits)[N], const int (&values)[N]) {
    for (unsigned i = 0; i < N; ++i) {
        if (Closed(port, bits[i])) return values[i];
    }
    return -1;
}

}  // namespace

void DecodeBox56Report(const uint8_t* report, Box56Memory& memory, BoxSink& sink) {
    DecodeUhfFunction(Port(report, 3), memory, sink);
    DecodeUhfModeAndFrequency(Port(report, 0), Port(report, 2), memory, sink);
    DecodeVhfMode(Port(report, 4), memory, sink);
    DecodeVhfFrequency(Port(report, 5), Port(report, 1), memory, sink);
}

void DecodeBox40Report(const uint8_t* report, Box40Memory& memory, BoxSink& sink) {
    // B1: the mode switch, port 0 bits 6..7; bit 7 closed alone is no position.
    static const int32_t ModeOfSwitch[4] = {2, -1, 4, 0};
    const int32_t mode = ModeOfSwitch[Port(report, 0) >> 6];
    if (mode >= 0 && mode != memory.LastTacanMode) {
        memory.LastTacanMode = mode;
        sink.Post(BOX_TACAN_MODE, static_cast<uint32_t>(mode));
    }

    // B2: the channel from the tens and units switches. A tens switch between detents gives
    // no channel, so nothing is posted for this report.
    static const unsigned TensBits1[] = {1, 2, 3, 4, 5, 6, 7};
    static const int TensValues1[] = {12, 11, 10, 9, 8, 7, 6};
    static const unsigned TensBits2[] = {0, 1, 2, 3, 4};
    static const int TensValues2[] = {5, 4, 3, 2, 1};
    static const unsigned UnitBits2[] = {5, 6, 7};
    static const int UnitValues2[] = {0, 1, 2};
    static const unsigned UnitBits3[] = {0, 1, 2, 3, 4, 5, 6};
    static const int UnitValues3[] = {3, 4, 5, 6, 7, 8, 9};
    int tens = FirstClosed(Port(report, 1), TensBits1, TensValues1);
    if (tens < 0) tens = FirstClosed(Port(report, 2), TensBits2, TensValues2);
    if (tens < 0) return;
    int units = FirstClosed(Port(report, 2), UnitBits2, UnitValues2);
    if (units < 0) units = FirstClosed(Port(report, 3), UnitBits3, UnitValues3);
    const int32_t channel = tens * 10 + (units < 0 ? 0 : units);
    if (channel == memory.LastTacanChan) return;
    memory.LastTacanChan = channel;
    sink.Post(BOX_TACAN_CHAN, static_cast<uint32_t>(channel));
}
