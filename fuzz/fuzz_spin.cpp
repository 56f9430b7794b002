// Fuzz target: the knob boards' report handling. A fake device library hands out the reports
// of the input and a fake clock moves by the input's steps; SpinLoopPass sums and sends, the
// records go to the panel's ApplySpinReport as the window applies them, and the script's
// fetches (TakePendingSum, TakePendingTurns) come in between.
//
// Input: one byte of options, then steps. A step is one byte of flags and what they ask for:
//   bit 0  a report is waiting: 4 turns and a byte of buttons (or, in the wide mode, 4 x 32-bit
//          turns and 7 x 32-bit buttons)
//   bit 1  the target window is set for this pass
//   bit 2  the clock moves by the next byte in milliseconds (else by 10 ms)
//   bit 3  the script fetches the course, bit 4 the heading, bit 5 the altimeter turns
//   bit 6  the clock jumps by the next two bytes in tenths of a second
#include <cmath>
#include <cstring>

#include "boards/spin_warrior.h"
#include "fuzz/fuzz_common.h"
#include "panel/aux_win.h"
#include "script/panel_state.h"

namespace {

class FakeLibrary final : public SpinLibrary {
public:
    Handle OpenDevice() override { return &Board; }
    uint32_t NumDevices() override { return 1; }
    Handle DeviceHandle(uint32_t n) override { return n == 1 ? &Board : nullptr; }
    uint32_t ProductId(Handle) override { return ProductIdSpin24R4; }
    bool ReadNonBlocking(Handle device, SpinReport& report) override {
        FUZZ_CHECK(device == &Board);
        ++Reads;
        if (!Waiting) return false;
        report = Next;
        report.Device = device;
        Waiting = false;
        return true;
    }
    void CloseDevice(Handle) override {}

    int Board = 0;
    bool Waiting = false;
    SpinReport Next = {};
    int Reads = 0;
};

class RecordingSink final : public SpinSink {
public:
    void Send(void* window, uint32_t message, const SpinReport& sum) override {
        FUZZ_CHECK(window == Window);
        FUZZ_CHECK(message == SPIN_WARRIOR::MessageNumber);
        FUZZ_CHECK(sum.Device == nullptr);
        FUZZ_CHECK(sum.Unused[0] == 0 && sum.Unused[1] == 0);
        Last = sum;
        ++Sends;
    }
    void Log(const char* line) override { FUZZ_CHECK(line != nullptr); }

    void* Window = nullptr;
    SpinReport Last = {};
    int Sends = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One panel for the whole run, its knob values set back for each input.
    static ZT4_AUX_WIN* panel = new ZT4_AUX_WIN(0, 0, 800, 600);
    panel->HandBack.store(0);
    panel->State.CrsDev = 0.0;
    panel->State.HdgBug = 0.0;
    panel->State.AltimeterTurn = 0;

    InputReader in(data, size);
    const uint8_t options = in.Byte();
    const bool wide = (options & 1) != 0;  // any 32-bit values, not only what the board sends

    FakeLibrary library;
    RecordingSink sink;
    static int window = 0;
    sink.Window = &window;
    SpinReport record = {};
    SpinLoopState state;
    double now = (options & 2) != 0 ? 0.0 : 12.5;
    double lastSend = now;
    bool started = false;
    bool reportSinceSend = false;
    bool changeSinceSend = false;         // a turn or a button change not yet sent
    uint32_t buttonsSinceSend[7] = {};
    int64_t turnsSinceSend[4] = {};       // what the loop owes the window
    int64_t altimeterApplied = 0;         // detents of encoder 3 handed to the panel
    int64_t altimeterTaken = 0;           // and fetched by the script
    double courseOwed = 0.0, headingOwed = 0.0;

    unsigned steps = 0;
    while (!in.Empty() && steps++ < 2048) {
        const uint8_t flags = in.Byte();
        bool turned = false, buttonChanged = false;
        if (flags & 1) {
            SpinReport r = {};
            if (wide) {
                for (int e = 0; e < 4; ++e) r.Turn[e] = in.Raw<int32_t>();
                for (int b = 0; b < 7; ++b) r.Button[b] = in.Raw<uint32_t>();
            } else {
                for (int e = 0; e < 4; ++e) r.Turn[e] = static_cast<int8_t>(in.Byte());
                const uint8_t buttons = in.Byte();
                for (int b = 0; b < 7; ++b) r.Button[b] = (buttons >> b) & 1u;
            }
            for (int e = 0; e < 4; ++e) {
                turnsSinceSend[e] += r.Turn[e];
                turned = turned || r.Turn[e] != 0;
            }
            for (int b = 0; b < 7; ++b) {
                const uint32_t held = reportSinceSend ? buttonsSinceSend[b] : 0u;
                buttonChanged = buttonChanged || r.Button[b] != held;
                buttonsSinceSend[b] = r.Button[b];
            }
            reportSinceSend = true;
            library.Next = r;
            library.Waiting = true;
        }
        changeSinceSend = changeSinceSend || turned || buttonChanged;
        void* target = (flags & 2) ? &window : nullptr;
        if (flags & 4) now += in.Byte() / 1000.0;
        else now += 0.010;
        if (flags & 64) now += (in.Byte() | (in.Byte() << 8)) / 10.0;

        const int sendsBefore = sink.Sends;
        const int readsBefore = library.Reads;
        SpinLoopPass(library, &library.Board, record, state, now, target,
                     SPIN_WARRIOR::MessageNumber, sink);
        FUZZ_CHECK(library.Reads == readsBefore + 1);
        FUZZ_CHECK(!library.Waiting);  // one report is taken in each pass
        const bool sent = sink.Sends != sendsBefore;
        FUZZ_CHECK(sink.Sends <= sendsBefore + 1);
        if (!started) {
            FUZZ_CHECK(!sent);
            started = true;
            lastSend = now;
        } else if (target == nullptr) {
            FUZZ_CHECK(!sent);
        } else if (changeSinceSend || now - lastSend >= SpinIdleSendSeconds) {
            FUZZ_CHECK(sent);
        } else {
            FUZZ_CHECK(!sent);
        }
        if (sent) {
            const SpinReport& sum = sink.Last;
            for (int b = 0; b < 7; ++b)
                FUZZ_CHECK(sum.Button[b] == (reportSinceSend ? buttonsSinceSend[b] : 0u));
            if (!wide) {
                for (int e = 0; e < 4; ++e) FUZZ_CHECK(sum.Turn[e] == turnsSinceSend[e]);
            }
            for (int e = 0; e < 4; ++e) turnsSinceSend[e] = 0;
            reportSinceSend = false;
            changeSinceSend = false;
            lastSend = now;
            // The window applies the record.
            panel->ApplySpinReport(sum);
            altimeterApplied += sum.Turn[2];
            courseOwed += SpinTurnAmount(sum.Turn[1]);
            headingOwed += SpinTurnAmount(sum.Turn[0]);
        }

        // The script's fetches.
        if (flags & 8) {
            double value = -1.0;
            if (panel->TakePendingSum(PendingCrsDev, panel->State.CrsDev, value)) {
                if (!wide) FUZZ_CHECK(value == courseOwed);
                courseOwed = 0.0;
            } else {
                FUZZ_CHECK(value == -1.0);
            }
            FUZZ_CHECK(panel->State.CrsDev.Get() == 0.0 || wide);
        }
        if (flags & 16) {
            double value = -1.0;
            if (panel->TakePendingSum(PendingHdgBug, panel->State.HdgBug, value)) {
                if (!wide) FUZZ_CHECK(value == headingOwed);
                headingOwed = 0.0;
            } else {
                FUZZ_CHECK(value == -1.0);
            }
        }
        if (flags & 32) {
            int32_t turns = 12345;
            if (panel->TakePendingTurns(PendingAltimeterTurn, panel->State.AltimeterTurn, turns)) {
                FUZZ_CHECK(turns != 0);
                altimeterTaken += turns;
            } else {
                FUZZ_CHECK(turns == 12345);
            }
            FUZZ_CHECK(panel->State.AltimeterTurn.Get() == 0);
            if (!wide) FUZZ_CHECK(altimeterTaken == altimeterApplied);
        }
    }
    if (!wide) FUZZ_CHECK(altimeterTaken + panel->State.AltimeterTurn.Get() == altimeterApplied);
    return 0;
}
