#include <windows.h>

#include "panel/aux_win.h"
#include "panel/debug_dialog.h"
#include "script/module.h"
#include "support/app_rep.h"

namespace {

INT_PTR CALLBACK DebugDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        return 0;
    }
    ZT4_AUX_WIN* panel = reinterpret_cast<ZT4_AUX_WIN*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (panel == nullptr) return 0;
    switch (message) {
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case DebugSetTestValueButton: {
                    BOOL valid = FALSE;
                    const UINT value = GetDlgItemInt(dialog, DebugTestValueEdit, &valid, FALSE);
                    panel->SetTestValue(valid ? value : 0u, valid != FALSE);
                    break;
                }
                case DebugClearButton:
                    SendDlgItemMessageA(dialog, DebugLineList, LB_RESETCONTENT, 0, 0);
                    break;
                case IDCANCEL:  // "Close", or Esc
                    DestroyWindow(dialog);
                    break;
            }
            break;
        case WM_CLOSE:
            DestroyWindow(dialog);
            break;
        case WM_DESTROY:
            panel->DebugDialog.store(nullptr, std::memory_order_release);
            break;
    }
    return 0;
}

}  // namespace

void OpenDebugDialog(ZT4_AUX_WIN& panel) {
    if (panel.DebugDialog.load(std::memory_order_acquire) != nullptr) return;
    HWND dialog = CreateDialogParamA(static_cast<HINSTANCE>(panel.ResModule),
                                     MAKEINTRESOURCEA(DebugDialogTemplate),
                                     static_cast<HWND>(panel.Hwnd.load()), DebugDialogProc,
                                     reinterpret_cast<LPARAM>(&panel));
    if (dialog == nullptr) {
        if (TheLog) TheLog->Log(255, "Creation of DebugWindow failed with error %d",
                                static_cast<int>(GetLastError()));
        return;
    }
    panel.DebugDialog.store(dialog, std::memory_order_release);
    if (TheLog)
        TheLog->Log(255, "Created DebugWindow %d",
                    static_cast<int>(reinterpret_cast<uintptr_t>(dialog)));
}
