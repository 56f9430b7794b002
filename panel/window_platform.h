#pragma once
// What the panel object needs from the windowing system. The DLL implements it with Win32;
// the native test build has stand-ins without a window that count repaint requests.
#include <cstdint>

class ZT4_AUX_WIN;

// Starts the window thread for the panel; fills the thread's handle and id (null and 0 when
// no thread could be started).
void StartWindowThread(ZT4_AUX_WIN* panel, void** threadHandle, uint32_t* threadId);

// Posts the panel's quit message to the window thread; false when it could not be posted
// (the thread has no message queue yet, or has gone).
bool PostWindowThreadQuit(uint32_t threadId);

// After the thread has cleaned up: waits the last moment until it has left, then forgets it.
void FinishWindowThread(void* exitHandle);

// Invalidates the whole client area without erasing.
void InvalidateWindow(void* hwnd);

// Adds a line at the end of the debug dialog's list and waits until it is there.
void AppendDebugDialogLine(void* dialog, const char* text);

// Keeps the module loaded until the process ends: a window thread that did not stop still
// runs code of ours, which must not be unloaded from under it.
void PinModuleInProcess();

// Waits for another thread of ours to end while this (window) thread keeps handling the
// messages sent to it, so that a thread blocked in a send to the window can finish.
// Returns true when the thread ended within the time.
bool WaitForThreadHandlingSentMessages(void* thread, unsigned timeoutMs);
