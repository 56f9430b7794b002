// Win32 side of the panel object: the window thread, invalidation and the debug list.
#include <windows.h>

#include "panel/window_platform.h"

void StartWindowThread(ZT4_AUX_WIN*, void** threadHandle, uint32_t* threadId) {
    // The window and its message loop run on a thread of their own; until that thread is
    // built the panel keeps its state without a window.
    *threadHandle = nullptr;
    *threadId = 0;
}

void PostWindowThreadQuit(uint32_t threadId) {
    if (threadId != 0) PostThreadMessageA(threadId, 36421, 0, 0);
}

void InvalidateWindow(void* hwnd) { InvalidateRect(static_cast<HWND>(hwnd), nullptr, FALSE); }

void AppendDebugDialogLine(void* dialog, const char* text) {
    SendDlgItemMessageA(static_cast<HWND>(dialog), 1002, LB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(text));
}
