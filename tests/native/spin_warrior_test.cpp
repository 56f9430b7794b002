// The knob boards: the summing and sending of one loop on a clock of the test's own, and
// SPIN_WARRIOR's choice of boards, its log lines and its closing of the library.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "boards/spin_warrior.h"

namespace {

using Lines = std::vector<std::string>;

// Boards with product ids and queues of reports, one taken per read; shared by the threads.
class FakeSpinLibrary final : public SpinLibrary {
public:
    struct Record {
        Lines Calls;
        bool ReadAfterClose = false;
        int Reads = 0;
    };
    FakeSpinLibrary(std::vector<uint32_t> productIds, std::shared_ptr<Record> record)
        : Ids_(std::move(productIds)), Queues_(Ids_.size()), Record_(std::move(record)) {}

    void Queue(int board, SpinReport report) {
        std::lock_guard<std::mutex> hold(Lock_);
        Queues_[board - 1].push_back(report);
    }

    Handle OpenDevice() override {
        std::lock_guard<std::mutex> hold(Lock_);
        Record_->Calls.push_back("open");
        return Ids_.empty() ? nullptr : Board(1);
    }
    uint32_t NumDevices() override { return static_cast<uint32_t>(Ids_.size()); }
    Handle DeviceHandle(uint32_t n) override { return n >= 1 && n <= Ids_.size() ? Board(n) : nullptr; }
    uint32_t ProductId(Handle device) override { return Ids_[Number(device) - 1]; }
    bool ReadNonBlocking(Handle device, SpinReport& report) override {
        std::lock_guard<std::mutex> hold(Lock_);
        ++Record_->Reads;
        if (Closed_) Record_->ReadAfterClose = true;
        std::deque<SpinReport>& q = Queues_[Number(device) - 1];
        if (q.empty()) return false;
        report = q.front();
        report.Device = device;
        q.pop_front();
        return true;
    }
    void CloseDevice(Handle first) override {
        std::lock_guard<std::mutex> hold(Lock_);
        Record_->Calls.push_back(first == Board(1) ? "close" : "close wrong-handle");
        Closed_ = true;
    }

private:
    Handle Board(uint32_t n) { return &Ids_[n - 1]; }
    uint32_t Number(Handle device) { return static_cast<uint32_t>(static_cast<uint32_t*>(device) - Ids_.data()) + 1; }

    std::vector<uint32_t> Ids_;
    std::vector<std::deque<SpinReport>> Queues_;
    std::shared_ptr<Record> Record_;
    std::mutex Lock_;
    bool Closed_ = false;
};

SpinReport Turns(int32_t t1, int32_t t2 = 0, int32_t t3 = 0, int32_t t4 = 0) {
    SpinReport r{};
    r.Turn[0] = t1, r.Turn[1] = t2, r.Turn[2] = t3, r.Turn[3] = t4;
    return r;
}

// What reached the window: when, and the record.
struct Sent {
    int Ms;
    SpinReport Record;
};

// What the sink was given; it outlives a sink owned by the object.
struct SinkRecord {
    std::mutex Lock;
    int NowMs = 0;
    std::vector<Sent> Records;
    Lines LogLines;
    Lines Log() {
        std::lock_guard<std::mutex> hold(Lock);
        return LogLines;
    }
};

class RecordingSpinSink final : public SpinSink {
public:
    explicit RecordingSpinSink(SinkRecord& record) : R(record) {}
    void Send(void* window, uint32_t message, const SpinReport& sum) override {
        std::lock_guard<std::mutex> hold(R.Lock);
        EXPECT_EQ(message, SPIN_WARRIOR::MessageNumber);
        EXPECT_NE(window, nullptr);
        R.Records.push_back({R.NowMs, sum});
    }
    void Log(const char* line) override {
        std::lock_guard<std::mutex> hold(R.Lock);
        R.LogLines.push_back(line);
    }
    SinkRecord& R;
};

// One loop driven pass by pass, 10 ms apart, as the loop thread does.
class SpinLoopTest : public ::testing::Test {
protected:
    void Passes(int count) {
        for (int i = 0; i < count; ++i, ms += 10) {
            sent.NowMs = ms;
            SpinLoopPass(library, library.DeviceHandle(1), record, state, ms / 1000.0, target,
                         SPIN_WARRIOR::MessageNumber, sink);
        }
    }
    std::vector<int> SendTimes() const {
        std::vector<int> times;
        for (const Sent& s : sent.Records) times.push_back(s.Ms);
        return times;
    }
    std::shared_ptr<FakeSpinLibrary::Record> calls = std::make_shared<FakeSpinLibrary::Record>();
    FakeSpinLibrary library{{ProductIdSpin24R4}, calls};
    SinkRecord sent;
    RecordingSpinSink sink{sent};
    SpinReport record{};
    SpinLoopState state;
    int window = 0;
    void* target = &window;
    int ms = 0;
};

TEST_F(SpinLoopTest, AnIdleBoardIsReportedEvery100Ms) {
    Passes(36);  // 0 to 350 ms
    // 100 ms apart, or one pass more where the clock's sum falls a hair short of it
    const std::vector<int> times = SendTimes();
    ASSERT_EQ(times.size(), 3u);
    EXPECT_EQ(times[0], 100);
    for (size_t i = 1; i < times.size(); ++i) {
        EXPECT_GE(times[i] - times[i - 1], 100);
        EXPECT_LE(times[i] - times[i - 1], 110);
    }
    for (const Sent& s : sent.Records)
        for (int e = 0; e < 4; ++e) EXPECT_EQ(s.Record.Turn[e], 0);
}

TEST_F(SpinLoopTest, ATurnIsSentInThePassThatTakesItThenZeros) {
    Passes(3);  // 0, 10, 20 ms
    library.Queue(1, Turns(0, 1));
    Passes(1);  // 30 ms
    ASSERT_EQ(SendTimes(), (std::vector<int>{30}));
    EXPECT_EQ(sent.Records[0].Record.Turn[1], 1);
    const void* device = sent.Records[0].Record.Device;  // (copied out: the record is packed)
    EXPECT_EQ(device, nullptr);  // the sums, not the library's record
    Passes(10);
    ASSERT_EQ(SendTimes(), (std::vector<int>{30, 130}));  // 100 ms after the last send
    EXPECT_EQ(sent.Records[1].Record.Turn[1], 0);
}

TEST_F(SpinLoopTest, QueuedReportsAreTakenAndSentOneAPass) {
    Passes(1);
    for (int i = 0; i < 3; ++i) library.Queue(1, Turns(1));
    Passes(4);  // 10 to 40 ms
    ASSERT_EQ(SendTimes(), (std::vector<int>{10, 20, 30}));
    for (const Sent& s : sent.Records) EXPECT_EQ(s.Record.Turn[0], 1);
}

TEST_F(SpinLoopTest, TurnsWaitForTheWindow) {
    target = nullptr;
    Passes(1);
    for (int i = 0; i < 3; ++i) library.Queue(1, Turns(0, 0, 1));
    library.Queue(1, Turns(0, 0, -5, 2));
    Passes(30);
    EXPECT_TRUE(sent.Records.empty());
    target = &window;
    Passes(1);
    ASSERT_EQ(sent.Records.size(), 1u);
    EXPECT_EQ(sent.Records[0].Record.Turn[2], -2);
    EXPECT_EQ(sent.Records[0].Record.Turn[3], 2);
}

TEST_F(SpinLoopTest, SumsStopAtTheLimitsOfTheirType) {
    // Whatever the library hands over, the sums neither wrap nor overflow.
    target = nullptr;
    Passes(1);
    library.Queue(1, Turns(INT32_MAX, INT32_MIN, -1280068685, 7));
    library.Queue(1, Turns(INT32_MAX, INT32_MIN, -1280068685, 7));
    library.Queue(1, Turns(-1, 1, 0, 0));
    Passes(3);
    target = &window;
    Passes(1);
    ASSERT_EQ(sent.Records.size(), 1u);
    EXPECT_EQ(sent.Records[0].Record.Turn[0], INT32_MAX - 1);
    EXPECT_EQ(sent.Records[0].Record.Turn[1], INT32_MIN + 1);
    EXPECT_EQ(sent.Records[0].Record.Turn[2], INT32_MIN);
    EXPECT_EQ(sent.Records[0].Record.Turn[3], 14);
}

TEST_F(SpinLoopTest, AButtonChangeIsSentAtOnce) {
    Passes(1);
    SpinReport pressed{};
    pressed.Button[3] = 1;
    library.Queue(1, pressed);
    Passes(1);  // 10 ms
    library.Queue(1, SpinReport{});  // released
    Passes(1);  // 20 ms: the sums were cleared by the send, so the release is no change
    Passes(9);
    ASSERT_EQ(SendTimes(), (std::vector<int>{10, 110}));
    EXPECT_EQ(sent.Records[0].Record.Button[3], 1u);
    EXPECT_EQ(sent.Records[1].Record.Button[3], 0u);
}

// The object with real threads.
struct BoardsCase {
    const char* name;
    std::vector<uint32_t> ids;
    int loops;
    Lines lines;  // log lines of the construction
};

TEST(SpinWarriorTest, ServesOnlyKnobBoardsAndLogsWhatItFound) {
    const BoardsCase cases[] = {
        {"no board", {}, 0, {"SpinKitOpenDevice returned 0"}},
        {"another board of the kit alone", {0x1201}, 0,
         {"SpinKitGetNumDevs returned 1", "SPIN device 1 Product ID 4609"}},
        {"two knob boards and another", {0x1200, 0x1201, 0x1200}, 2,
         {"SpinKitGetNumDevs returned 3", "SPIN device 1 Product ID 4608",
          "SPIN device 2 Product ID 4609", "SPIN device 3 Product ID 4608"}},
    };
    for (const BoardsCase& c : cases) {
        auto calls = std::make_shared<FakeSpinLibrary::Record>();
        SinkRecord sent;
        int window = 0;
        {
            SPIN_WARRIOR spin(std::make_unique<FakeSpinLibrary>(c.ids, calls),
                              std::make_unique<RecordingSpinSink>(sent), PlatformBoardThreads(),
                              SystemBoardEnv());
            spin.SetTarget(&window, SPIN_WARRIOR::MessageNumber);
            EXPECT_EQ(spin.LoopCount(), c.loops) << c.name;
            EXPECT_EQ(sent.Log(), c.lines) << c.name;
            if (c.loops == 0) EXPECT_EQ(calls->Reads, 0) << c.name;
        }
        // Destroyed: every loop ended the normal way, then the library was closed once.
        Lines expected = c.lines;
        expected.push_back("in SPIN_WARRIOR destructor");
        for (int i = 0; i < c.loops; ++i) expected.push_back("leaving SPINwarrior destructor normal way");
        EXPECT_EQ(sent.Log(), expected) << c.name;
        EXPECT_EQ(calls->Calls, c.ids.empty() ? Lines{"open"} : (Lines{"open", "close"})) << c.name;
        EXPECT_FALSE(calls->ReadAfterClose) << c.name;
    }
}

TEST(SpinWarriorTest, WithoutALibraryNothingRuns) {
    SinkRecord sent;
    {
        SPIN_WARRIOR spin(nullptr, std::make_unique<RecordingSpinSink>(sent), PlatformBoardThreads(),
                          SystemBoardEnv());
        EXPECT_EQ(spin.LoopCount(), 0);
    }
    EXPECT_EQ(sent.Log(), (Lines{"SpinKitOpenDevice returned 0", "in SPIN_WARRIOR destructor"}));
}

}  // namespace
