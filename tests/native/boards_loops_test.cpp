// The board loops and WARRIOR_INTERFACE against a scripted device library: start reports,
// waits, the settling of IO-Warrior 56 reports on a clock of the test's own, board choice,
// log lines, and the closing of the library once both loops have ended.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "boards/board_loops.h"
#include "boards/warrior_interface.h"

namespace {

using Lines = std::vector<std::string>;
using Report = std::vector<uint8_t>;

std::string Hex(const uint8_t* data, uint32_t length) {
    std::string text;
    // Room for a space, two digits and the terminator; a byte never needs more than two hex
    // digits.
    char byte[4];
    for (uint32_t i = 0; i < length; ++i) {
        std::snprintf(byte, sizeof byte, i ? " %02X" : "%02X", data[i]);
        text += byte;
    }
    return text;
}

std::string Ms(double seconds) {
    char text[32];
    // Rounds to whole milliseconds rather than cutting off, so that a time such as 1.201 s reads
    // 1201 even if the product lands a hair below it in binary.
    std::snprintf(text, sizeof text, "%.0f", seconds * 1000.0);
    return text;
}

// The boards behind the library: their product ids, the reports each delivers from a given
// time on (one per read, in order), and what was done to them. Shared by the threads.
class FakeBoards {
public:
    // Boards_ is filled here and never resized afterwards. The handles given out are addresses of
    // its elements, so adding a board later could leave the loops with dangling handles.
    FakeBoards(std::vector<uint32_t> productIds, std::function<double()> now)
        : Now_(std::move(now)) {
        for (uint32_t id : productIds) Boards_.push_back(Board{id, {}, 0, {}});
    }
    // Boards are numbered from 1, as in the library. Reports must be queued in order of time,
    // because a read looks at the front one alone: an early report behind a late one would wait
    // for it.
    void Queue(int board, double at, Report report) {
        std::lock_guard<std::mutex> hold(Lock_);
        Boards_[board - 1].Waiting.push_back({at, std::move(report)});
    }

    // The accessors return copies made under the lock, so a test may look at them while loop
    // threads are still adding entries.
    Lines Calls() const { std::lock_guard<std::mutex> hold(Lock_); return Calls_; }
    int Reads(int board) const { std::lock_guard<std::mutex> hold(Lock_); return Boards_[board - 1].Reads; }
    // When each report was handed out, in milliseconds of the clock.
    Lines Delivered(int board) const { std::lock_guard<std::mutex> hold(Lock_); return Boards_[board - 1].Delivered; }
    bool UsedAfterClose() const { std::lock_guard<std::mutex> hold(Lock_); return UsedAfterClose_; }

    // The library's operations, for FakeLibrary.
    IowLibrary::Handle Open() {
        std::lock_guard<std::mutex> hold(Lock_);
        Use("open");
        // The first board's handle doubles as the library's own, the one Close expects back.
        // Without boards it is null, and the interface must then not close anything.
        return Boards_.empty() ? nullptr : &Boards_[0];
    }
    // Passing null to Use leaves the call out of the list but still checks it against the close,
    // so frequent calls don't clutter the expected lists.
    uint32_t Count() { std::lock_guard<std::mutex> hold(Lock_); Use(nullptr); return static_cast<uint32_t>(Boards_.size()); }
    IowLibrary::Handle Handle(uint32_t n) {
        std::lock_guard<std::mutex> hold(Lock_);
        Use(nullptr);
        return n >= 1 && n <= Boards_.size() ? &Boards_[n - 1] : nullptr;
    }
    uint32_t ProductId(IowLibrary::Handle h) { std::lock_guard<std::mutex> hold(Lock_); Use(nullptr); return Of(h).ProductId; }
    void Timeout(IowLibrary::Handle h, uint32_t ms) {
        std::lock_guard<std::mutex> hold(Lock_);
        Use(("timeout " + std::to_string(Number(h)) + " " + std::to_string(ms)).c_str());
    }
    uint32_t Write(IowLibrary::Handle h, const uint8_t* data, uint32_t length) {
        std::lock_guard<std::mutex> hold(Lock_);
        // Gives entries like "write 1 00 FF FF FF F7 FF FF FF @501". The time comes last, after "
        // @", so that tests without a fixed clock can cut it off.
        Use(("write " + std::to_string(Number(h)) + " " + Hex(data, length) + " @" + Ms(Now_())).c_str());
        return length;
    }
    uint32_t Read(IowLibrary::Handle h, uint8_t* buffer, uint32_t length) {
        std::lock_guard<std::mutex> hold(Lock_);
        Use(nullptr);
        Board& b = Of(h);
        // Counted before the check for a waiting report, so Reads also includes the reads that
        // return 0. Tests use it to count passes.
        ++b.Reads;
        const double now = Now_();
        // A report is due from its own time on, the exact moment included: one queued for the
        // current time is delivered by the very next read. At most one is handed out per call, so
        // two due together need two passes.
        if (b.Waiting.empty() || b.Waiting.front().first > now) return 0;
        const Report r = b.Waiting.front().second;
        b.Waiting.pop_front();
        const uint32_t n = r.size() < length ? static_cast<uint32_t>(r.size()) : length;
        std::copy(r.begin(), r.begin() + n, buffer);
        b.Delivered.push_back(Ms(now));
        return n;
    }
    void Close(IowLibrary::Handle h) {
        std::lock_guard<std::mutex> hold(Lock_);
        // A wrong handle is recorded under another text, which makes the comparison of the calls
        // fail. Closed_ is set after Use, so the close does not count as a use after itself, while
        // a second close would.
        Use(h == (Boards_.empty() ? nullptr : &Boards_[0]) ? "close" : "close with a wrong handle");
        Closed_ = true;
    }
    // Bypasses Use, because unloading is meant to follow the close and must not be flagged as a
    // use after it.
    void Unloaded() { std::lock_guard<std::mutex> hold(Lock_); Calls_.push_back("unload"); }

private:
    struct Board {
        uint32_t ProductId;
        std::deque<std::pair<double, Report>> Waiting;
        int Reads;
        Lines Delivered;
    };
    // The caller must already hold Lock_. The mutex is not recursive, so locking again here would
    // be an error.
    void Use(const char* call) {
        if (Closed_) UsedAfterClose_ = true;
        if (call) Calls_.push_back(call);
    }
    Board& Of(IowLibrary::Handle h) { return *static_cast<Board*>(h); }
    // The distance from the first element plus 1 turns a handle back into the library's board
    // number: &Boards_[1] is board 2.
    int Number(IowLibrary::Handle h) { return static_cast<int>(static_cast<Board*>(h) - &Boards_[0]) + 1; }

    std::function<double()> Now_;
    mutable std::mutex Lock_;
    std::vector<Board> Boards_;
    Lines Calls_;
    bool Closed_ = false;
    bool UsedAfterClose_ = false;
};

class FakeLibrary final : public IowLibrary {
public:
    explicit FakeLibrary(FakeBoards& boards) : B_(boards) {}
    // The destructor leaves a trace, so tests can check that the owner gave the library up, and
    // that it did so after closing it. The FakeBoards behind it must therefore outlive it.
    ~FakeLibrary() override { B_.Unloaded(); }
    Handle OpenDevice() override { return B_.Open(); }
    uint32_t NumDevices() override { return B_.Count(); }
    Handle DeviceHandle(uint32_t n) override { return B_.Handle(n); }
    uint32_t ProductId(Handle h) override { return B_.ProductId(h); }
    void SetTimeout(Handle h, uint32_t ms) override { B_.Timeout(h, ms); }
    uint32_t Write(Handle h, const uint8_t* r, uint32_t n) override { return B_.Write(h, r, n); }
    uint32_t ReadNonBlocking(Handle h, uint8_t* b, uint32_t n) override { return B_.Read(h, b, n); }
    void CloseDevice(Handle h) override { B_.Close(h); }

private:
    FakeBoards& B_;
};

// A clock that only sleeping moves on; every sleep takes a millisecond longer than asked, as
// real ones do. OnSleep runs after each sleep (a test stops a loop there).
class FakeEnv final : public BoardEnv {
public:
    double Seconds() override { return NowMs / 1000.0; }
    void Sleep(unsigned milliseconds) override {
        Sleeps.push_back(milliseconds);
        // Asked for 500 ms from 0, the clock reads 501, which is where the times in the expected
        // lists come from. Passes with a 50 ms sleep are 51 ms apart, those with 10 ms are 11
        // apart.
        NowMs += milliseconds + 1;
        // Called once the clock has moved, so a callback that compares NowMs already sees the time
        // at which the loop goes on.
        if (OnSleep) OnSleep(milliseconds);
    }
    int64_t NowMs = 0;
    std::vector<unsigned> Sleeps;
    std::function<void(unsigned)> OnSleep;
};

// Posts and log lines are kept in separate lists, since the loop tests look at one or the other.
// The lock is needed because both loops share one sink when real threads run.
class RecordingSink final : public BoxSink {
public:
    explicit RecordingSink(std::function<std::string()> stamp = nullptr) : Stamp_(std::move(stamp)) {}
    void Post(uint32_t code, uint32_t value) override {
        std::lock_guard<std::mutex> hold(Lock_);
        // With a stamp an entry reads "time code value", such as "1201 0 251100000", and without
        // one just "code value". The stamp runs under the lock, so it must not call back into this
        // sink.
        Posts_.push_back((Stamp_ ? Stamp_() + " " : std::string()) + std::to_string(code) + " " +
                         std::to_string(value));
    }
    void Log(const char* line) override {
        std::lock_guard<std::mutex> hold(Lock_);
        Logs_.push_back(line);
    }
    Lines Posts() const { std::lock_guard<std::mutex> hold(Lock_); return Posts_; }
    Lines Logs() const { std::lock_guard<std::mutex> hold(Lock_); return Logs_; }

private:
    std::function<std::string()> Stamp_;
    mutable std::mutex Lock_;
    Lines Posts_, Logs_;
};

// A sink that the board object owns, passing everything on to one the test keeps.
class ForwardingSink final : public BoxSink {
public:
    // The board object destroys its sink along with itself, yet the tests read the log lines
    // written during that destruction. They do so from the outer sink, which has to outlive the
    // board object.
    explicit ForwardingSink(BoxSink& to) : To_(to) {}
    void Post(uint32_t code, uint32_t value) override { To_.Post(code, value); }
    void Log(const char* line) override { To_.Log(line); }

private:
    BoxSink& To_;
};

const std::string AllHigh56 = "write 1 00 FF FF FF FF FF FF FF";
// Byte 4 of the report is port 3, and 0xF7 has bit 3 alone cleared. The other pins stay high.
const std::string Running56 = "write 1 00 FF FF FF F7 FF FF FF";

// IO-Warrior 56 reports: the boxes at rest (UHF manual 251.0, function switch MAIN, VHF1
// mode 1, VHF1 124.525), and the same with the UHF tenths digit at 1, 2 and 3.
const Report Rest56 = {0x00, 0xC2, 0xAE, 0x94, 0xF5, 0xFE, 0xB3, 0xFF};
Report Tenths(uint8_t code) {
    // Byte 3 is port 2, with the tenths code in the high nibble and units code 0x4, digit 1, in
    // the low one: code 0x2 gives 0x24 and so 251.2. Rest56 is copied while globals are being set
    // up, so it must stay defined above the constants built from it.
    Report r = Rest56;
    r[3] = static_cast<uint8_t>(code << 4 | 0x4);
    return r;
}
const Report Uhf251_1 = Tenths(0x4), Uhf251_2 = Tenths(0x2), Uhf251_3 = Tenths(0x1);
const Box56Memory AtRest{SWT_MAIN, MODE_MANUAL, 251000000u, 124525000u, 1};
// What the first decode after the start posts for Rest56 with the tenths digit at 3.
const Lines FirstDecode251_3 = {"2 1", "0 251300000", "3 0", "8 1", "7 124525000"};

// TACAN reports: mode 2 with channel 19, and mode 2 with channel 120.
const Report Tacan19 = {0x00, 0x3F, 0xFF, 0xEF, 0xBF};
// Port 1 has bit 1 closed for tens 12 and no units contact is closed, hence 120. The mode bits
// equal those of Tacan19, so after that report this one posts a channel and no mode.
const Report Tacan120 = {0x00, 0x3F, 0xFD, 0xFF, 0xFF};

// Follows the start of the loop on the fake clock: all pins high at 0, a 500 ms wait, the pin low
// at 501, then a read and a 50 ms sleep per pass. With no report queued, the run bit is cleared
// after the sleep that ends at 1011, which makes 11 sleeps and 10 reads.
TEST(BoardLoops, Board56StartsWithAllPinsHighThenDrivesPort3Bit3Low) {
    FakeEnv env;
    FakeBoards boards({ProductIdIow56}, [&] { return env.Seconds(); });
    FakeLibrary library(boards);
    RecordingSink sink;
    std::atomic<uint32_t> flags{BoardRun56};
    env.OnSleep = [&](unsigned) { if (env.NowMs >= 1000) flags.fetch_and(~BoardRun56); };
    // Filled with other values on purpose: finding 99 and 0 at the end shows that the loop itself
    // resets the memory.
    Box56Memory memory = AtRest;

    RunBoard56Loop(library, library.DeviceHandle(1), flags, memory, sink, env);

    EXPECT_EQ(boards.Calls(), (Lines{"timeout 1 200", AllHigh56 + " @0", Running56 + " @501"}));
    ASSERT_FALSE(env.Sleeps.empty());
    EXPECT_EQ(env.Sleeps[0], 500u);
    for (size_t i = 1; i < env.Sleeps.size(); ++i) EXPECT_EQ(env.Sleeps[i], 50u) << "sleep " << i;
    EXPECT_EQ(boards.Reads(1), static_cast<int>(env.Sleeps.size()) - 1) << "one read a pass";
    // Nothing is decoded before the first report; the memory has its start values.
    EXPECT_TRUE(sink.Posts().empty());
    EXPECT_TRUE(sink.Logs().empty());
    EXPECT_EQ(memory.LastSwt, 99);
    EXPECT_EQ(memory.LastMode, 99);
    EXPECT_EQ(memory.LastVhfMode, 99);
    EXPECT_EQ(memory.LastUhfFreq, 0u);
    EXPECT_EQ(memory.LastVhfFreq, 0u);
}

// Clearing the run bit during the 500 ms wait does not cut the start short: the second write still
// goes out, and the loop ends before its first read.
TEST(BoardLoops, Board56StoppedDuringItsStartWaitStillDrivesThePinAndReadsNothing) {
    FakeEnv env;
    FakeBoards boards({ProductIdIow56}, [&] { return env.Seconds(); });
    FakeLibrary library(boards);
    RecordingSink sink;
    std::atomic<uint32_t> flags{BoardRun56};
    env.OnSleep = [&](unsigned ms) { if (ms == 500) flags.fetch_and(~BoardRun56); };
    boards.Queue(1, 0.0, Rest56);
    Box56Memory memory;

    RunBoard56Loop(library, library.DeviceHandle(1), flags, memory, sink, env);

    EXPECT_EQ(boards.Calls(), (Lines{"timeout 1 200", AllHigh56 + " @0", Running56 + " @501"}));
    // The read count is what matters here. A report read would still have to settle, so an empty
    // list of posts alone would not show that the loop had stopped in time.
    EXPECT_EQ(boards.Reads(1), 0);
    EXPECT_TRUE(sink.Posts().empty());
}

// Board56Pass on passes at chosen times: which report is decoded when.
struct SettleCase {
    const char* Name;
    // Each entry is one call of Board56Pass at that time. The pointers refer to the constant
    // reports above, and null means that nothing new arrives before the pass.
    std::vector<std::pair<double, const Report*>> Passes;  // time, report arriving (or null)
    Lines Expected;                                         // "time code value"
    bool PendingAtEnd;
};

// Each new report restarts the wait and replaces the one before it. With reports at 1.0, 1.1 and
// 1.2 the pass at 1.399 is 0.199 s after the last and does nothing, while the one at 1.401 decodes
// 251.3; the first two never appear.
TEST(BoardLoops, Board56ReportIsDecodedOnceWhenItHasStoodMoreThanASettlingTime) {
    // The case for exactly 0.2 s starts at 0.0 because 0.2 - 0.0 is exact in binary, whereas 1.2 -
    // 1.0 comes out slightly below 0.2 and would not test the boundary.
    const SettleCase cases[] = {
        {"one report: decoded on the first pass more than 0.2 s after it",
         {{1.0, &Uhf251_1}, {1.05, nullptr}, {1.199, nullptr}, {1.201, nullptr}, {1.3, nullptr}, {3.0, nullptr}},
         {"1201 0 251100000"}, false},
        {"exactly 0.2 s is not yet more", {{0.0, &Uhf251_1}, {0.2, nullptr}, {0.25, nullptr}},
         {"250 0 251100000"}, false},
        {"three positions within 0.1 s each: only the last, 0.2 s after it",
         {{1.0, &Uhf251_1}, {1.1, &Uhf251_2}, {1.2, &Uhf251_3}, {1.35, nullptr}, {1.399, nullptr},
          {1.401, nullptr}, {1.5, nullptr}},
         {"1401 0 251300000"}, false},
        {"two reports with a pause between: each decoded",
         {{1.0, &Uhf251_1}, {1.25, nullptr}, {1.3, &Uhf251_2}, {1.55, nullptr}},
         {"1250 0 251100000", "1550 0 251200000"}, false},
        {"a report arriving on the pass that would decode puts it off",
         {{1.0, &Uhf251_1}, {1.25, &Uhf251_2}, {1.4, nullptr}, {1.5, nullptr}},
         {"1500 0 251200000"}, false},
        {"no report: nothing decoded", {{0.0, nullptr}, {0.5, nullptr}, {1.0, nullptr}, {9.0, nullptr}}, {}, false},
        {"still settling", {{1.0, &Uhf251_1}, {1.15, nullptr}}, {}, true},
    };
    for (const SettleCase& c : cases) {
        SCOPED_TRACE(c.Name);
        double now = 0.0;
        FakeBoards boards({ProductIdIow56}, [&] { return now; });
        FakeLibrary library(boards);
        RecordingSink sink([&] { return Ms(now); });
        std::atomic<uint32_t> flags{BoardRun56};
        // The reader carries the unsettled report from pass to pass, so it has to live through the
        // whole case and be new for the next one.
        Board56Reader reader;
        Box56Memory memory = AtRest;  // only the UHF frequency changes
        for (const auto& pass : c.Passes) {
            // The clock is set before the report is queued, so the report is due at once and the
            // pass below reads it at that same time.
            now = pass.first;
            if (pass.second) boards.Queue(1, now, *pass.second);
            Board56Pass(library, library.DeviceHandle(1), flags, reader, memory, sink, now);
        }
        EXPECT_EQ(sink.Posts(), c.Expected);
        // The pending bit is set as long as a report waits to settle and is cleared by its decode.
        // The case that ends 0.15 s after its report must therefore still show it.
        EXPECT_EQ((flags.load() & BoardPending56) != 0, c.PendingAtEnd);
        EXPECT_EQ(flags.load() & ~BoardPending56, BoardRun56) << "the run bit stays";
    }
}

// The passes fall 51 ms apart from 501 on, so the three reports are read at 1011, 1062 and 1113.
// The passes up to 1266 are still within 0.2 s of the last one; the decode comes at 1317, 204 ms
// after it.
TEST(BoardLoops, Board56KnobTurnedThroughThreePositionsGivesOneDecode) {
    FakeEnv env;
    FakeBoards boards({ProductIdIow56}, [&] { return env.Seconds(); });
    FakeLibrary library(boards);
    RecordingSink sink([&] { return std::to_string(env.NowMs); });
    std::atomic<uint32_t> flags{BoardRun56};
    env.OnSleep = [&](unsigned) { if (env.NowMs >= 2000) flags.fetch_and(~BoardRun56); };
    boards.Queue(1, 1.00, Uhf251_1);
    boards.Queue(1, 1.03, Uhf251_2);
    boards.Queue(1, 1.06, Uhf251_3);
    Box56Memory memory;

    RunBoard56Loop(library, library.DeviceHandle(1), flags, memory, sink, env);

    // One report a pass, then one decode of the last, 0.2 to 0.25 s after it arrived.
    const Lines delivered = boards.Delivered(1);
    ASSERT_EQ(delivered.size(), 3u);
    const Lines posts = sink.Posts();
    // An assertion rather than an expectation, because the code below indexes posts[0] and walks
    // both lists in step.
    ASSERT_EQ(posts.size(), FirstDecode251_3.size()) << ::testing::PrintToString(posts);
    const int last = std::stoi(delivered[2]);
    const int decoded = std::stoi(posts[0]);
    EXPECT_GT(decoded - last, 200);
    // The first pass beyond 200 ms can be up to 51 ms late, as the passes are that far apart, so
    // the limit lies a little above 250.
    EXPECT_LE(decoded - last, 255);
    for (size_t i = 0; i < posts.size(); ++i)
        EXPECT_EQ(posts[i], std::to_string(decoded) + " " + FirstDecode251_3[i]);
    EXPECT_EQ(flags.load() & BoardPending56, 0u);
}

// There is no settling here. Both reports are due from the start, but the first pass skips reading
// and each later one takes a single report, so they are read and posted at 11 and 22 ms.
TEST(BoardLoops, Board40ReadsFromItsSecondPassAndDecodesEachReportAtOnce) {
    FakeEnv env;
    FakeBoards boards({ProductIdIow40}, [&] { return env.Seconds(); });
    FakeLibrary library(boards);
    RecordingSink sink([&] { return std::to_string(env.NowMs); });
    std::atomic<uint32_t> flags{BoardRun40};
    env.OnSleep = [&](unsigned) { if (env.NowMs >= 100) flags.fetch_and(~BoardRun40); };
    boards.Queue(1, 0.0, Tacan19);
    boards.Queue(1, 0.0, Tacan120);

    RunBoard40Loop(library, library.DeviceHandle(1), flags, sink, env);

    EXPECT_EQ(boards.Calls(), (Lines{"timeout 1 200", "write 1 00 FF FF FF FF @0"}));
    EXPECT_EQ(boards.Delivered(1), (Lines{"11", "22"}));
    EXPECT_EQ(sink.Posts(), (Lines{"11 9 2", "11 10 19", "22 10 120"}));
    for (unsigned ms : env.Sleeps) EXPECT_EQ(ms, 10u);
    EXPECT_EQ(boards.Reads(1), static_cast<int>(env.Sleeps.size()) - 1) << "the first pass reads nothing";
}

// The start report goes out before the run bit is first looked at, so a loop that was stopped
// beforehand still writes it, then leaves without a read or a sleep.
TEST(BoardLoops, Board40StoppedBeforeItStartsWritesItsStartReportOnly) {
    FakeEnv env;
    FakeBoards boards({ProductIdIow40}, [&] { return env.Seconds(); });
    FakeLibrary library(boards);
    RecordingSink sink;
    std::atomic<uint32_t> flags{0};

    RunBoard40Loop(library, library.DeviceHandle(1), flags, sink, env);

    EXPECT_EQ(boards.Calls(), (Lines{"timeout 1 200", "write 1 00 FF FF FF FF @0"}));
    EXPECT_EQ(boards.Reads(1), 0);
    EXPECT_TRUE(env.Sleeps.empty());
}

// Loop threads that run on the test's thread: a loop runs when the destructor waits for it
// (its run bit is then already clear), or never when it is to hang.
class FakeThreads final : public BoardThreads {
public:
    // Each thread has two handles, one for the loop itself and one to wait on. They are the
    // addresses of two members, so a Thread must not move: hence the unique_ptr in Started, which
    // keeps them valid as the list grows.
    struct Thread {
        Body Run;
        void* Argument;
        bool Hangs;
        bool Killed = false;
        int Handles = 2;
        char Own = 0, Wait = 0;  // the two handles are their addresses
    };
    std::vector<bool> Hanging;  // by start order
    bool StartFails = false;
    std::vector<std::unique_ptr<Thread>> Started;

    // Runs nothing, it just keeps the body for WaitForEnd. The thread's own handle goes out
    // through the parameter and the one to wait on is the return value. A failed start returns
    // null and leaves handle and id untouched.
    void* Start(Body body, void* argument, std::atomic<void*>& handle, uint32_t& id) override {
        if (StartFails) return nullptr;
        const size_t n = Started.size();
        // Hanging may be shorter than the number of threads; those beyond its end do not hang.
        Started.push_back(std::make_unique<Thread>(Thread{body, argument, n < Hanging.size() && Hanging[n]}));
        handle.store(&Started.back()->Own);
        id = static_cast<uint32_t>(n + 1);
        return &Started.back()->Wait;
    }
    // Waiting is what runs the loop here, on the caller's thread. That ends only because the run
    // bit is already clear by then: the loop does its start writes and returns. A hanging thread
    // reports a timeout without having run.
    bool WaitForEnd(void* wait, unsigned milliseconds) override {
        EXPECT_EQ(milliseconds, 1000u);
        Thread& t = ByHandle(wait);
        if (t.Hangs) return false;
        t.Run(t.Argument);
        return true;
    }
    void Kill(void* wait) override { ByHandle(wait).Killed = true; }
    void Close(void* handle) override { --ByHandle(handle).Handles; }
    // Zero when both handles of every started thread have been closed, whether the loop ended or
    // was killed.
    int OpenHandles() const {
        int n = 0;
        for (const auto& t : Started) n += t->Handles;
        return n;
    }

private:
    Thread& ByHandle(void* h) {
        for (auto& t : Started) {
            if (h == &t->Own || h == &t->Wait) return *t;
        }
        ADD_FAILURE() << "unknown thread handle";
        return *Started.front();
    }
};

// A board object made and destroyed with the fakes; what it logged, did to the library and
// to the threads.
struct Lifetime {
    Lines Log;
    Lines Calls;
    uint32_t FlagsWhileRunning;
    bool UsedAfterClose;
    int OpenThreadHandles;
    std::vector<bool> Killed;
};

// Null means no library at all, while an empty list means a library that finds no boards. The
// locals come before the board object and outlive it, because its destructor still uses the clock,
// the sink and the threads.
Lifetime MakeAndDestroy(const std::vector<uint32_t>* productIds, FakeThreads& threads) {
    FakeEnv env;
    FakeBoards boards(productIds ? *productIds : std::vector<uint32_t>{}, [&] { return env.Seconds(); });
    RecordingSink sink;
    std::unique_ptr<IowLibrary> library;
    if (productIds) library = std::make_unique<FakeLibrary>(boards);
    auto* board = new WARRIOR_INTERFACE(reinterpret_cast<void*>(0x1234), std::move(library),
                                        std::make_unique<ForwardingSink>(sink), threads, env);
    Lifetime life;
    // Taken before the delete, since the destructor clears the run bits. No loop has run yet at
    // this point with the fake threads.
    life.FlagsWhileRunning = board->Flags();
    delete board;
    life.Log = sink.Logs();
    // Cuts the time off the writes. An entry without " @" is kept whole, because find then returns
    // npos and substr takes everything.
    for (const std::string& call : boards.Calls()) life.Calls.push_back(call.substr(0, call.find(" @")));
    life.UsedAfterClose = boards.UsedAfterClose();
    life.OpenThreadHandles = threads.OpenHandles();
    for (const auto& t : threads.Started) life.Killed.push_back(t->Killed);
    return life;
}

struct ChoiceCase {
    const char* Name;
    std::vector<uint32_t> ProductIds;
    bool Library;
    Lines Log;    // after "IowKitGetNumDevs returned n" and before the destructor's lines
    Lines Calls;  // to the library, without the reading
    uint32_t Flags;
};

// Of several boards with the same product id the last one wins: with 0x1500, 0x1503, 0x1501,
// 0x1500 the 56 loop gets board 2 and the 40 loop board 4. The log shows ids in decimal, so 0x1503
// reads 5379. The 56 calls come first because the destructor waits for that loop first, and the
// fake threads run it then.
TEST(BoardInterface, ChoosesBoardsByProductIdAndClosesTheLibraryOnceBothLoopsHaveEnded) {
    const std::string on2 = "write 2 00 FF FF FF FF FF FF FF", pin2 = "write 2 00 FF FF FF F7 FF FF FF";
    const ChoiceCase cases[] = {
        {"one 56 board", {0x1503}, true, {"IOW device 1 Product ID 5379"},
         {"open", "timeout 1 200", AllHigh56, Running56, "close", "unload"}, BoardRun56},
        {"only a 40 board: closed all the same", {0x1500}, true, {"IOW device 1 Product ID 5376"},
         {"open", "timeout 1 200", "write 1 00 FF FF FF FF", "close", "unload"}, BoardRun40},
        {"two 56 boards: the higher-numbered one", {0x1503, 0x1503}, true,
         {"IOW device 1 Product ID 5379", "IOW device 2 Product ID 5379"},
         {"open", "timeout 2 200", on2, pin2, "close", "unload"}, BoardRun56},
        {"both kinds, twice a 40 and an IO-Warrior 24", {0x1500, 0x1503, 0x1501, 0x1500}, true,
         {"IOW device 1 Product ID 5376", "IOW device 2 Product ID 5379", "IOW device 3 Product ID 5377",
          "IOW device 4 Product ID 5376"},
         {"open", "timeout 2 200", on2, pin2, "timeout 4 200", "write 4 00 FF FF FF FF", "close", "unload"},
         BoardRun56 | BoardRun40},
        {"no board of ours", {0x1501}, true, {"IOW device 1 Product ID 5377"}, {"open", "close", "unload"}, 0},
        {"a library without boards", {}, true, {}, {"open", "unload"}, 0},
        {"no library", {}, false, {}, {}, 0},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FakeThreads threads;
        const Lifetime life = MakeAndDestroy(c.Library ? &c.ProductIds : nullptr, threads);
        Lines log;
        // Without a library or without boards the open step yields null, so both cases log the
        // same line and no devices are counted. They differ in the calls: an existing library is
        // still opened and unloaded.
        if (c.Library && !c.ProductIds.empty()) {
            log.push_back("IowKitGetNumDevs returned " + std::to_string(c.ProductIds.size()));
            log.insert(log.end(), c.Log.begin(), c.Log.end());
        } else {
            log.push_back("IowKitOpenDevice returned 0");
        }
        log.push_back("in WARRIOR_INTERFACE destructor");
        if (c.Flags & BoardRun56) log.push_back("leaving WARRIOR56_INTERFACE destructor normal way");
        if (c.Flags & BoardRun40) log.push_back("leaving WARRIOR40_INTERFACE destructor normal way");
        EXPECT_EQ(life.Log, log);
        EXPECT_EQ(life.Calls, c.Calls);
        EXPECT_EQ(life.FlagsWhileRunning, c.Flags);
        EXPECT_FALSE(life.UsedAfterClose);
        EXPECT_EQ(life.OpenThreadHandles, 0);
    }
}

// The hanging 56 loop is never run, so its writes are missing from the calls. The destructor must
// kill it, go on to wait for the 40 loop in the usual way, and still close the library after both.
TEST(BoardInterface, LoopThatDoesNotEndWithinASecondIsKilled) {
    FakeThreads threads;
    threads.Hanging = {true, false};  // the 56 loop hangs, the 40 loop ends
    const std::vector<uint32_t> ids = {0x1503, 0x1500};
    const Lifetime life = MakeAndDestroy(&ids, threads);
    EXPECT_EQ(life.Log, (Lines{"IowKitGetNumDevs returned 2", "IOW device 1 Product ID 5379",
                               "IOW device 2 Product ID 5376", "in WARRIOR_INTERFACE destructor",
                               "killed WARRIOR56_INTERFACE",
                               "leaving WARRIOR40_INTERFACE destructor normal way"}));
    EXPECT_EQ(life.Killed, (std::vector<bool>{true, false}));
    EXPECT_EQ(life.OpenThreadHandles, 0) << "the killed loop's own handle too";
    EXPECT_EQ(life.Calls, (Lines{"open", "timeout 2 200", "write 2 00 FF FF FF FF", "close", "unload"}));
}

// With no thread started there is nothing to wait for, so the destructor's opening line is also
// the last one logged. The library was opened all the same and has to be closed.
TEST(BoardInterface, LoopWhoseThreadCannotStartLeavesItsRunBitClear) {
    FakeThreads threads;
    threads.StartFails = true;
    const std::vector<uint32_t> ids = {0x1503, 0x1500};
    const Lifetime life = MakeAndDestroy(&ids, threads);
    EXPECT_EQ(life.FlagsWhileRunning, 0u);
    EXPECT_EQ(life.Log.back(), "in WARRIOR_INTERFACE destructor");
    EXPECT_EQ(life.Calls, (Lines{"open", "close", "unload"}));
}

// With the platform's threads and clock: both loops serve their boards at once and the
// library is closed only after both have ended.
TEST(BoardInterface, RealThreadsServeBothBoardsAndCloseTheLibraryAfterBoth) {
    BoardEnv& env = SystemBoardEnv();
    FakeBoards boards({ProductIdIow56, ProductIdIow40}, [&] { return env.Seconds(); });
    // Due immediately, but the 56 loop reads it only after its 500 ms start wait and then lets it
    // settle, so its posts come well after those of the 40 loop.
    boards.Queue(1, env.Seconds(), Rest56);
    boards.Queue(2, env.Seconds(), Tacan19);
    RecordingSink sink;
    auto* board = new WARRIOR_INTERFACE(nullptr, std::make_unique<FakeLibrary>(boards),
                                        std::make_unique<ForwardingSink>(sink),
                                        PlatformBoardThreads(), env);
    const Lines radio = {"2 1", "0 251000000", "3 0", "8 1", "7 124525000"}, tacan = {"9 2", "10 19"};
    // Stops as soon as all seven posts are there. The limit of 300 waits, about 3 s, makes a loop
    // that posts nothing fail the test instead of hanging it.
    for (int i = 0; i < 300 && sink.Posts().size() < radio.size() + tacan.size(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    delete board;

    // The two threads may interleave in any way, so the posts are sorted by their codes, 9 and 10
    // being the TACAN ones. The order within each loop is kept and can be compared exactly.
    Lines fromRadio, fromTacan;  // each loop posts in its own order
    for (const std::string& post : sink.Posts())
        (post.rfind("9 ", 0) == 0 || post.rfind("10 ", 0) == 0 ? fromTacan : fromRadio).push_back(post);
    EXPECT_EQ(fromRadio, radio);
    EXPECT_EQ(fromTacan, tacan);
    const Lines log = sink.Logs();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(Lines(log.end() - 3, log.end()),
              (Lines{"in WARRIOR_INTERFACE destructor", "leaving WARRIOR56_INTERFACE destructor normal way",
                     "leaving WARRIOR40_INTERFACE destructor normal way"}));
    const Lines calls = boards.Calls();
    ASSERT_GE(calls.size(), 2u);
    // Close and unload as the last two calls, together with the check below, show that neither
    // loop touched the library after the other had ended and the closing began.
    EXPECT_EQ(Lines(calls.end() - 2, calls.end()), (Lines{"close", "unload"}));
    EXPECT_FALSE(boards.UsedAfterClose());
    EXPECT_GT(boards.Reads(2), 1) << "the 40 loop read while the 56 loop ran";
}

// Deletes the object right after making it, while the 56 loop is at most in its start wait. The
// loop finishes that wait and its second write, then ends without reading.
TEST(BoardInterface, RealThreadsShutdownDuringThe56StartWaitEndsTheNormalWay) {
    BoardEnv& env = SystemBoardEnv();
    FakeBoards boards({ProductIdIow56}, [&] { return env.Seconds(); });
    RecordingSink sink;
    const double start = env.Seconds();
    delete new WARRIOR_INTERFACE(nullptr, std::make_unique<FakeLibrary>(boards),
                                 std::make_unique<ForwardingSink>(sink), PlatformBoardThreads(), env);
    // The 500 ms wait has to run out, but the destructor must not reach its one-second limit,
    // after which it would kill the thread; 0.9 s lies between the two.
    EXPECT_LT(env.Seconds() - start, 0.9);
    EXPECT_EQ(sink.Logs(), (Lines{"IowKitGetNumDevs returned 1", "IOW device 1 Product ID 5379",
                                  "in WARRIOR_INTERFACE destructor",
                                  "leaving WARRIOR56_INTERFACE destructor normal way"}));
    Lines calls;
    for (const std::string& call : boards.Calls()) calls.push_back(call.substr(0, call.find(" @")));
    EXPECT_EQ(calls, (Lines{"open", "timeout 1 200", AllHigh56, Running56, "close", "unload"}));
    EXPECT_EQ(boards.Reads(1), 0);
}

}  // namespace
