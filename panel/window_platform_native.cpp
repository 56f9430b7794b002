// Stand-ins for the windowing layer in the native test build: no thread and no window;
// repaint requests and debug lines are counted so that tests can see them.
#include <atomic>

#include "panel/window_platform.h"

std::atomic<int> NativeRepaintRequests{0};
std::atomic<int> NativeDebugLines{0};

void StartWindowThread(ZT4_AUX_WIN*, void** threadHandle, uint32_t* threadId) {
    *threadHandle = nullptr;
    *threadId = 0;
}

bool PostWindowThreadQuit(uint32_t) { return true; }

void FinishWindowThread(void*) {}

void InvalidateWindow(void*) { NativeRepaintRequests.fetch_add(1); }

void AppendDebugDialogLine(void*, const char*) { NativeDebugLines.fetch_add(1); }

void PinModuleInProcess() {}

bool WaitForThreadHandlingSentMessages(void*, unsigned) { return true; }
