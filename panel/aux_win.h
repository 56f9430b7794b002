#pragma once
// The panel window object: the window with its thread, the panel state record, the values
// pending for the script, and (as they come) the graphics device, the gauge layout, the
// tactical display and the board objects. One per process, made by the start-up.
#include <atomic>
#include <cstdint>

#include "boards/spin_library.h"
#include "geo/geodesy.h"
#include "instruments/approach_steering.h"
#include "panel/gauge_layout.h"
#include "panel/repaint_plan.h"
#include "render/gauge_meshes.h"
#include "render/matrix.h"
#include "render/texture_set.h"
#include "script/panel_state.h"

class D3DGRAPHICS;
class WARRIOR_INTERFACE;
class SPIN_WARRIOR;
class SAMAF_MFD;
class SEGMENT_DIGITS;

// Window messages of the module, in the application range.
constexpr uint32_t WM_BOXDATA = 36419;   // wParam box code, lParam value
constexpr uint32_t WM_SPINDATA = 36420;  // lParam the address of a SpinReport
constexpr uint32_t WM_AUXQUIT = 36421;   // ends the window thread's loop

// The stop's wait for the window thread, by the clock (a poll of StopPollMs can take much
// longer on a machine whose cores are all busy): StopWaitSeconds at most, or while the window
// is still being made (the device, the textures and the meshes take seconds when the machine
// is busy loading a mission) up to CreationWaitSeconds; a window made meanwhile gets
// StopWaitSeconds from then on.
constexpr int StopPollMs = 20;
constexpr double StopWaitSeconds = 2.0;
constexpr double CreationWaitSeconds = 10.0;
inline bool KeepWaitingForWindowThread(double waited, double sinceMade, bool creating) {
    if (creating) return waited < CreationWaitSeconds;
    return sinceMade < StopWaitSeconds;
}

// Steps of a device recovery, for DeviceStepsLogged.
constexpr uint32_t DeviceLostLogged = 0x1;
constexpr uint32_t DeviceBuffersReleased = 0x2;
constexpr uint32_t DeviceResetFailed = 0x4;
constexpr uint32_t DeviceReset = 0x8;
constexpr uint32_t DeviceRebuilt = 0x10;

// Window state bits.
constexpr uint32_t WinCreated = 0x1;
constexpr uint32_t WinCreating = 0x2;  // from the start of the thread until its window is made
constexpr uint32_t WinStopRequested = 0x800;
constexpr uint32_t WinDragging = 0x1000;

// Bits of the pending word: which value going back to the script is new.
constexpr uint32_t PendingVHF1frq = 0x4;
constexpr uint32_t PendingVHF1master = 0x8;
constexpr uint32_t PendingUHFmaster = 0x10;
constexpr uint32_t PendingUHFfrq = 0x20;
constexpr uint32_t PendingUHFmode = 0x40;
constexpr uint32_t PendingCrsDev = 0x80;
constexpr uint32_t PendingHdgBug = 0x100;
constexpr uint32_t PendingAltimeterTurn = 0x200;
constexpr uint32_t PendingTACANmode = 0x20000;
constexpr uint32_t PendingTACANchan = 0x40000;
constexpr uint32_t PendingTestValue = 0x80000;

// Radio box codes (wParam of WM_BOXDATA).
enum BoxCode : uint32_t {
    BOX_UHF_FREQ = 0,
    BOX_UHF_MASTER = 2,
    BOX_UHF_MODE = 3,
    BOX_VHF1_FREQ = 7,
    BOX_VHF1_MASTER = 8,
    BOX_TACAN_MODE = 9,
    BOX_TACAN_CHAN = 10,
};

class ZT4_AUX_WIN {
public:
    // A borderless window has no frame or caption: its client area is exactly the rectangle.
    ZT4_AUX_WIN(int left, int top, int width, int height, bool borderless = false);
    ~ZT4_AUX_WIN();  // deletes the tactical display; only after the window thread has ended
    ZT4_AUX_WIN(const ZT4_AUX_WIN&) = delete;
    ZT4_AUX_WIN& operator=(const ZT4_AUX_WIN&) = delete;

    // Stop handshake: asks the window thread to end and waits up to about 2 s for it.
    // Returns true when the thread has ended (or never ran).
    bool Stop();
    // Set by the platform layer: lets the stop wait until the thread has really left.
    void* ThreadExitHandle = nullptr;
    bool ThreadEnded() const { return ThreadHandle.load(std::memory_order_acquire) == nullptr; }

    // Invalidates the whole window without erasing; nothing while there is no window. A
    // request while the window is already waiting for its paint costs nothing more: the
    // waiting paint draws the newest values anyway.
    void RequestRepaint();
    // The window thread begins a paint: the paint reads the values from now on, so a request
    // made after this point must invalidate the window again.
    void PaintStarting() { RepaintPending.store(false, std::memory_order_release); }
    // The default procedure has validated the window, and with it any invalidation made while
    // the paint ran: when a request came in meanwhile, its values may have missed the frame,
    // so the window is invalidated once more.
    void PaintFinished(void* hwnd);

    // Window-thread operations: values from the boxes, the knobs and the debug dialog.
    // Returns true when the box code asks for an immediate repaint.
    bool StoreBoxValue(uint32_t code, uint32_t value);
    // A knob board's record: the turns of encoders 1 to 3 since the previous one.
    void ApplySpinReport(const SpinReport& report);
    // The debug dialog's "Set Test Value": the value is stored in any case, but offered to
    // the script only when the text was a number.
    void SetTestValue(uint32_t value, bool valid = true);

    // Mouse handling of the window (client-area pixels and the client area's size).
    void OnLeftButtonDown(int x, int y, bool ctrl, int clientWidth, int clientHeight);
    void OnMouseMove(int x, int y, bool leftAndCtrl, int clientWidth, int clientHeight);
    void OnLeftButtonUp();
    // The user resizes the window: the back buffer keeps its size and is stretched.
    void OnSizing(int width, int height);
    // Reads the 40 slots from the settings file (window creation).
    void ReadGaugeLayout();

    // Hand-outs: a value once, when its bit is pending. Each returns false when nothing
    // is pending and leaves out untouched.
    bool TakePendingUnsigned(uint32_t bit, const RUnsigned& field, uint32_t& out);
    bool TakePendingInt(uint32_t bit, const RInt& field, int32_t& out);
    bool TakePendingSum(uint32_t bit, RDouble& field, double& out);  // field reset to 0.0
    // Summed knob detents: false also when they add up to nothing. The field is reset to 0.
    bool TakePendingTurns(uint32_t bit, RInt& field, int32_t& out);

    void SetPending(uint32_t bit) { HandBack.fetch_or(bit, std::memory_order_release); }
    void SetWinFlags(uint32_t bits) { WinFlags.fetch_or(bits, std::memory_order_acq_rel); }
    void ClearWinFlags(uint32_t bits) { WinFlags.fetch_and(~bits, std::memory_order_acq_rel); }

    ::GeoFrame GeoFrame;
    uint64_t FoundMask = 0;
    std::atomic<void*> DebugDialog{nullptr};
    std::atomic<uint32_t> WinFlags{ApproachFar | ApproachSide};
    std::atomic<uint32_t> HandBack{0};
    int32_t WindowRect[4];  // left, top, width, height
    const bool Borderless;
    D3DGRAPHICS* Graphics = nullptr;
    std::atomic<void*> Hwnd{nullptr};
    std::atomic<bool> RepaintPending{false};
    std::atomic<void*> ThreadHandle{nullptr};
    uint32_t ThreadId = 0;
    WARRIOR_INTERFACE* Warrior = nullptr;
    SPIN_WARRIOR* SpinWarrior = nullptr;
    double ScaleX = 1.0;
    double ScaleY = 1.0;
    double ViewLeft;
    double ViewTop;
    void* ResModule = nullptr;
    double CreateTime = 0.0;
    // Rendering resources, made on the window thread at window creation.
    SEGMENT_DIGITS* SegmentDigits = nullptr;
    TextureSet Textures;
    GaugeMeshes Meshes;
    // Lower-left corners of the clock's twelve seconds labels (x, y) from the clock's centre,
    // before its scale; filled once at window creation.
    float ClockLabelPositions[12][2] = {};
    // A lost graphics device (window thread): painting waits until it has been reset. Each
    // step of a recovery is logged once for each loss.
    bool DeviceLost = false;
    uint32_t DeviceStepsLogged = 0;
    // A device that could not be made at the window's creation is tried again: the tries so far.
    uint32_t DeviceTries = 0;
    // Time the window thread spends painting, for the log at its end.
    struct PaintTimes {
        uint32_t Frames = 0;
        double TotalSeconds = 0.0;
        double LongestSeconds = 0.0;
    } Painting;
    // What the window shows, gauge by gauge, so that a paint draws only what changed.
    PaintRecord Paint;
    PanelState State;
    GaugeSlot Slots[GaugeSlotCount];
    // Made by the window thread at the first window creation, read by the script thread.
    std::atomic<SAMAF_MFD*> TacDisplay{nullptr};
    RUnsigned TestValue{0u};

private:
    // Clears the bit and tells whether it was set.
    bool ClaimPending(uint32_t bit) {
        return (HandBack.fetch_and(~bit, std::memory_order_acq_rel) & bit) != 0;
    }
};

// Start position of the panel's reference frame.
constexpr double PanelFrameLatitude = 0.7581527011091908;
constexpr double PanelFrameLongitude = 0.6968029222969939;
