// Fuzz target: the decoders of the radio boxes and the TACAN box over a sequence of reports.
// Each step takes a selector byte, then one IO-Warrior 56 report (8 bytes) or one
// IO-Warrior 40 report (5 bytes); a recording sink checks what the decoders post and log and
// hands the posts on to a panel as the window does.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "boards/box_decoders.h"
#include "fuzz/fuzz_common.h"
#include "panel/aux_win.h"

namespace {

class RecordingSink final : public BoxSink {
public:
    void Post(uint32_t code, uint32_t value) override {
        switch (code) {
            case BOX_UHF_MASTER: FUZZ_CHECK(value <= SWT_ADF); break;
            case BOX_UHF_MODE: FUZZ_CHECK(value <= MODE_GUARD); break;
            case BOX_VHF1_MASTER: FUZZ_CHECK(value <= 3); break;
            case BOX_TACAN_MODE: FUZZ_CHECK(value == 0 || value == 2 || value == 4); break;
            case BOX_TACAN_CHAN: FUZZ_CHECK(value >= 10 && value <= 129); break;
            case BOX_UHF_FREQ: FUZZ_CHECK(value <= 399900000u && value % 100000u == 0); break;
            case BOX_VHF1_FREQ: FUZZ_CHECK(value % 25000u == 0); break;
            default: FUZZ_CHECK(!"an unknown box code");
        }
        // The memory: a value is posted only when it differs from the one posted before.
        auto last = Last.find(code);
        FUZZ_CHECK(last == Last.end() || last->second != value);
        Last[code] = value;
        Posts.emplace_back(code, value);
    }
    void Log(const char* line) override {
        FUZZ_CHECK(line != nullptr);
        const size_t n = strnlen(line, 256);
        FUZZ_CHECK(n < 256);
        Lines.emplace_back(line, n);
    }
    std::map<uint32_t, uint32_t> Last;
    std::vector<std::pair<uint32_t, uint32_t>> Posts;
    std::vector<std::string> Lines;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The panel that takes the posts; made once, as the window keeps its panel.
    static ZT4_AUX_WIN* panel = new ZT4_AUX_WIN(0, 0, 800, 600);

    InputReader in(data, size);
    Box56Memory memory56;
    Box40Memory memory40;
    RecordingSink sink56, sink40;
    unsigned steps = 0;
    while (!in.Empty() && steps++ < 4096) {
        const uint8_t selector = in.Byte();
        if ((selector & 1) == 0) {
            uint8_t report[Board56ReportLength];
            in.Bytes(report, sizeof report);
            const size_t before = sink56.Posts.size();
            DecodeBox56Report(report, memory56, sink56);
            // The same report again posts nothing new.
            const size_t after = sink56.Posts.size();
            if ((selector & 2) != 0) {
                DecodeBox56Report(report, memory56, sink56);
                FUZZ_CHECK(sink56.Posts.size() == after);
            }
            for (size_t i = before; i < after; ++i)
                panel->StoreBoxValue(sink56.Posts[i].first, sink56.Posts[i].second);
        } else {
            uint8_t report[Board40ReportLength];
            in.Bytes(report, sizeof report);
            const size_t before = sink40.Posts.size();
            DecodeBox40Report(report, memory40, sink40);
            const size_t after = sink40.Posts.size();
            if ((selector & 2) != 0) {
                DecodeBox40Report(report, memory40, sink40);
                FUZZ_CHECK(sink40.Posts.size() == after);
            }
            for (size_t i = before; i < after; ++i)
                panel->StoreBoxValue(sink40.Posts[i].first, sink40.Posts[i].second);
        }
    }
    // The memories hold what was posted last.
    auto check = [](const RecordingSink& sink, uint32_t code, uint32_t held) {
        auto last = sink.Last.find(code);
        if (last != sink.Last.end()) FUZZ_CHECK(last->second == held);
    };
    check(sink56, BOX_UHF_MASTER, static_cast<uint32_t>(memory56.LastSwt));
    check(sink56, BOX_UHF_MODE, static_cast<uint32_t>(memory56.LastMode));
    check(sink56, BOX_UHF_FREQ, memory56.LastUhfFreq);
    check(sink56, BOX_VHF1_FREQ, memory56.LastVhfFreq);
    check(sink56, BOX_VHF1_MASTER, static_cast<uint32_t>(memory56.LastVhfMode));
    check(sink40, BOX_TACAN_MODE, static_cast<uint32_t>(memory40.LastTacanMode));
    check(sink40, BOX_TACAN_CHAN, static_cast<uint32_t>(memory40.LastTacanChan));
    panel->HandBack.store(0);
    return 0;
}
