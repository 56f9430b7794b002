#include "panel/aux_win.h"

#include "script/module.h"
#include "support/app_rep.h"
#include "support/settings_file.h"
#include "support/perf_timer.h"
#include "support/system_platform.h"
#include "panel/window_platform.h"
#include "tactical/samaf_mfd.h"

ZT4_AUX_WIN::ZT4_AUX_WIN(int left, int top, int width, int height, bool borderless)
    : WindowRect{left, top, width, height}, Borderless(borderless), ViewLeft(-0.5 * width), ViewTop(0.5 * height) {
    if (TheLog) TheLog->Log(1, "In ZT4_AUX_WIN constructor");
    InitGeoFrame(GeoFrame, PanelFrameLatitude, PanelFrameLongitude);
    void* handle = nullptr;
    uint32_t id = 0;
    SetWinFlags(WinCreating);
    StartWindowThread(this, &handle, &id);
    if (handle == nullptr) ClearWinFlags(WinCreating);
    ThreadId = id;
    ThreadHandle.store(handle, std::memory_order_release);
    if (TheLog) TheLog->Log(1, "After start of thread pump");
}

ZT4_AUX_WIN::~ZT4_AUX_WIN() { delete TacDisplay.exchange(nullptr, std::memory_order_acq_rel); }

bool ZT4_AUX_WIN::Stop() {
    SetWinFlags(WinStopRequested);
    // A thread that is still starting has no message queue yet and misses the quit
    // message, so it is posted again on every poll until it is taken.
    bool posted = PostWindowThreadQuit(ThreadId);
    bool ended = false;
    bool toldCreating = false;
    // A window made while the stop waited gets the normal time to end from then on: it only
    // now takes the quit message and lets go of its device and boards.
    const PERF_TIMER clock;
    bool sawCreating = false;
    double madeAt = 0.0;
    for (;;) {
        if (!posted && !ThreadEnded()) posted = PostWindowThreadQuit(ThreadId);
        if (ThreadEnded()) {
            if (TheLog) TheLog->Log(1, "AuxWin Thread ended normal way");
            ended = true;
            break;
        }
        const double now = clock.Seconds();
        const bool creating = (WinFlags.load(std::memory_order_acquire) & WinCreating) != 0;
        if (creating) {
            sawCreating = true;
        } else if (sawCreating) {
            sawCreating = false;
            madeAt = now;
        }
        if (!KeepWaitingForWindowThread(now, now - madeAt, creating)) break;
        if (creating && now >= StopWaitSeconds && !toldCreating) {
            // A healthy thread still making its window: it ends once that is done.
            if (TheLog) TheLog->Log(1, "AuxWin Thread still making its window, waiting for it");
            toldCreating = true;
        }
        SleepMilliseconds(StopPollMs);
    }
    if (!ended && TheLog) TheLog->Log(1, "AuxWin Thread did not respond...");
    Hwnd.store(nullptr, std::memory_order_release);
    if (ended) FinishWindowThread(ThreadExitHandle);
    ThreadExitHandle = nullptr;
    return ended;
}

void ZT4_AUX_WIN::RequestRepaint() {
    void* hwnd = Hwnd.load(std::memory_order_acquire);
    if (hwnd == nullptr) return;
    if (RepaintPending.exchange(true, std::memory_order_acq_rel)) return;
    InvalidateWindow(hwnd);
}

void ZT4_AUX_WIN::PaintFinished(void* hwnd) {
    if (hwnd != nullptr && RepaintPending.load(std::memory_order_acquire)) InvalidateWindow(hwnd);
}

bool ZT4_AUX_WIN::StoreBoxValue(uint32_t code, uint32_t value) {
    switch (code) {
        case BOX_UHF_FREQ: State.UHFfrq = value; SetPending(PendingUHFfrq); return false;
        case BOX_UHF_MASTER: State.UHFmaster = static_cast<int32_t>(value); SetPending(PendingUHFmaster); return false;
        case BOX_UHF_MODE: State.UHFmode = static_cast<int32_t>(value); SetPending(PendingUHFmode); return false;
        case BOX_VHF1_FREQ:
            State.VHF1frq = value;
            SetPending(PendingVHF1frq);
            if (TheLog) TheLog->Log(48, "Rx new Frequency");
            return true;
        case BOX_VHF1_MASTER: State.VHF1master = static_cast<int32_t>(value); SetPending(PendingVHF1master); return false;
        case BOX_TACAN_MODE: State.TACANmode = value; SetPending(PendingTACANmode); return false;
        case BOX_TACAN_CHAN: State.TACANchan = value; SetPending(PendingTACANchan); return false;
        default: return false;
    }
}

namespace {
// Adds to a value that the script thread may take and reset at the same moment.
void AtomicAdd(RDouble& field, double amount) {
    std::atomic<double>& a = field.Atomic();
    double old = a.load(std::memory_order_relaxed);
    while (!a.compare_exchange_weak(old, old + amount, std::memory_order_release,
                                    std::memory_order_relaxed)) {
    }
}
}  // namespace

void ZT4_AUX_WIN::ApplySpinReport(const SpinReport& report) {
    AtomicAdd(State.CrsDev, SpinTurnAmount(report.Turn[1]));
    SetPending(PendingCrsDev);
    AtomicAdd(State.HdgBug, SpinTurnAmount(report.Turn[0]));
    SetPending(PendingHdgBug);
    // The altimeter knob's detents add up until the script fetches them: a knob turned one
    // detent in each of several records moves the setting by all of them. A record without
    // a turn changes nothing.
    if (report.Turn[2] != 0) {
        State.AltimeterTurn.Atomic().fetch_add(report.Turn[2], std::memory_order_acq_rel);
        SetPending(PendingAltimeterTurn);
    }
}

void ZT4_AUX_WIN::SetTestValue(uint32_t value, bool valid) {
    TestValue = value;
    if (valid) SetPending(PendingTestValue);
}

void ZT4_AUX_WIN::ReadGaugeLayout() {
    FoundMask = ::ReadGaugeLayout(TheSettings, Slots);
    // How the window is painted is read with the layout, at every creation of the window.
    int changesOnly = 1;
    if (TheSettings) TheSettings->ReadFormatted("window", "PaintChangesOnly", "%d", &changesOnly);
    Paint.ChangesOnly = changesOnly != 0;
    if (!Paint.ChangesOnly && TheLog)
        TheLog->Log(1, "PaintChangesOnly=0: every paint draws the whole panel");
}

void ZT4_AUX_WIN::OnLeftButtonDown(int x, int y, bool ctrl, int clientWidth, int clientHeight) {
    ClearWinFlags(WinDragging);
    if (!ctrl) return;  // a plain click belongs to the tactical display
    const CentredPoint p = CentredMouse(x, y, clientWidth, clientHeight);
    const int slot = HitTest(Slots, p);
    State.DragSlot = slot;
    State.DragLastX = p.X;
    State.DragLastY = p.Y;
    if (slot != -1) SetWinFlags(WinDragging);
}

void ZT4_AUX_WIN::OnMouseMove(int x, int y, bool leftAndCtrl, int clientWidth,
                              int clientHeight) {
    if (!leftAndCtrl || !(WinFlags.load(std::memory_order_acquire) & WinDragging)) return;
    float anchorX = State.DragLastX, anchorY = State.DragLastY;
    DragTo(Slots[State.DragSlot.Get()], CentredMouse(x, y, clientWidth, clientHeight), anchorX,
           anchorY);
    State.DragLastX = anchorX;
    State.DragLastY = anchorY;
    Paint.AskWhole(false);  // the gauge may have moved under or over others
    RequestRepaint();
}

void ZT4_AUX_WIN::OnLeftButtonUp() {
    if (WinFlags.load(std::memory_order_acquire) & WinDragging) SaveSlot(TheSettings, Slots[State.DragSlot.Get()]);
    ClearWinFlags(WinDragging);
}

void ZT4_AUX_WIN::OnSizing(int width, int height) {
    Paint.AskWhole(false);
    ViewLeft = -0.5 * width;
    ViewTop = 0.5 * height;
    if (width != 0) ScaleX = static_cast<double>(WindowRect[2]) / width;
    if (height != 0) ScaleY = static_cast<double>(WindowRect[3]) / height;
}

// The bit is cleared before the value is read: a value stored again between the two steps
// is then read as well (and its bit stays set), so the newest value always reaches the
// script.
bool ZT4_AUX_WIN::TakePendingUnsigned(uint32_t bit, const RUnsigned& field, uint32_t& out) {
    if (!ClaimPending(bit)) return false;
    out = field.Get();
    return true;
}

bool ZT4_AUX_WIN::TakePendingInt(uint32_t bit, const RInt& field, int32_t& out) {
    if (!ClaimPending(bit)) return false;
    out = field.Get();
    return true;
}

// Knob turns add up until fetched; taking them swaps the sum for 0.0 in one step, so a turn
// that arrives meanwhile is kept for the next fetch.
bool ZT4_AUX_WIN::TakePendingSum(uint32_t bit, RDouble& field, double& out) {
    if (!ClaimPending(bit)) return false;
    out = field.Atomic().exchange(0.0, std::memory_order_acq_rel);
    return true;
}

// As for the sums above; a bit set after its detents were taken with an earlier one finds 0
// and reports nothing.
bool ZT4_AUX_WIN::TakePendingTurns(uint32_t bit, RInt& field, int32_t& out) {
    if (!ClaimPending(bit)) return false;
    const int32_t turns = field.Atomic().exchange(0, std::memory_order_acq_rel);
    if (turns == 0) return false;
    out = turns;
    return true;
}
