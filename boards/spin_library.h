#pragma once
// The SpinWarrior device library as SPIN_WARRIOR uses it: the board maker's spinkit.dll in the
// DLL (loaded at run time, see OpenSpinLibrary), a scripted stand-in in the tests.
#include <cstddef>
#include <cstdint>
#include <memory>

constexpr uint32_t ProductIdSpin24R4 = 0x1200;  // the knob board: four encoders, seven buttons

// One report of a board, laid out as the library fills it (packed, 60 bytes). In the record
// sent to the panel window Device is 0 and Turn holds the detents since the previous send.
#pragma pack(push, 1)
struct SpinReport {
    void* Device;
    int32_t Turn[4];       // encoders 1 to 4, signed detents
    int32_t Unused[2];     // encoders 5 and 6 of the larger boards; not filled here
    uint32_t Button[7];    // buttons 1 to 7: 1 pressed, 0 released
};
#pragma pack(pop)
static_assert(sizeof(SpinReport) == 60, "the library's report record is 60 bytes");
static_assert(offsetof(SpinReport, Turn) == 8 && offsetof(SpinReport, Button) == 32,
              "the library's report layout");

class SpinLibrary {
public:
    using Handle = void*;
    virtual ~SpinLibrary() = default;

    // Opens all boards; the handle of the first one, or null when there is none.
    virtual Handle OpenDevice() = 0;
    // The number of boards opened (at most 16).
    virtual uint32_t NumDevices() = 0;
    // The handle of board `number`, counted from 1.
    virtual Handle DeviceHandle(uint32_t number) = 0;
    virtual uint32_t ProductId(Handle device) = 0;
    // Takes one waiting report into `report` without waiting: true when one was taken.
    virtual bool ReadNonBlocking(Handle device, SpinReport& report) = 0;
    // Closes all boards (the handle is the one OpenDevice returned).
    virtual void CloseDevice(Handle first) = 0;
};

// The board maker's library, or null when it cannot be found or lacks a function. Looked
// for only by full path: beside our own DLL, then in the host program's folder, then in the
// system folder; never in the working folder or along the PATH.
std::unique_ptr<SpinLibrary> OpenSpinLibrary();
