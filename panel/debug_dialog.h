#pragma once
// The "Debug Output" dialog: the script's category-255 lines, and a test value for the
// script. Opened with Ctrl and the right mouse button; runs on the window thread.
class ZT4_AUX_WIN;

constexpr int DebugDialogTemplate = 139;
constexpr int DebugTestValueEdit = 1001;
constexpr int DebugLineList = 1002;
constexpr int DebugSetTestValueButton = 1003;
constexpr int DebugClearButton = 1004;

// Opens the dialog unless it is open already.
void OpenDebugDialog(ZT4_AUX_WIN& panel);
