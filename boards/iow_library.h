#pragma once
// The IO-Warrior device library as the board objects use it: the board maker's iowkit.dll in
// the DLL (loaded at run time, see OpenIowLibrary), a scripted stand-in in the tests.
// Handles are the library's own; all reports go through pipe 0, the I/O pins.
#include <cstdint>
#include <memory>

constexpr uint32_t ProductIdIow40 = 0x1500;  // the TACAN box's board
constexpr uint32_t ProductIdIow56 = 0x1503;  // the radio boxes' board

class IowLibrary {
public:
    using Handle = void*;
    virtual ~IowLibrary() = default;

    // Opens all boards; the handle of the first one, or null when there is none.
    virtual Handle OpenDevice() = 0;
    // The number of boards opened.
    virtual uint32_t NumDevices() = 0;
    // The handle of board `number`, counted from 1.
    virtual Handle DeviceHandle(uint32_t number) = 0;
    virtual uint32_t ProductId(Handle device) = 0;
    virtual void SetTimeout(Handle device, uint32_t milliseconds) = 0;
    // Returns the bytes written.
    virtual uint32_t Write(Handle device, const uint8_t* report, uint32_t length) = 0;
    // Copies one waiting report into buffer without waiting: its length, or 0 when none waits.
    virtual uint32_t ReadNonBlocking(Handle device, uint8_t* buffer, uint32_t length) = 0;
    // Closes all boards (the handle is the one OpenDevice returned).
    virtual void CloseDevice(Handle first) = 0;
};

// The board maker's library, or null when it cannot be found or lacks a function. Looked
// for only by full path: beside our own DLL, then in the host program's folder, then in the
// system folder; never in the working folder or along the PATH.
std::unique_ptr<IowLibrary> OpenIowLibrary();
