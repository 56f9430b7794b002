// The Win32 side of the panel window: the window thread with its message loop, the window
// procedure, and the creation and repaint sequences. Everything here forwards to the
// portable panel object.
#include <windows.h>

#include "boards/boards.h"
#include "panel/aux_win.h"
#include "panel/debug_dialog.h"
#include "panel/repaint.h"
#include "panel/window_platform.h"
#include "render/d3d_graphics.h"
#include "render/texture_pictures.h"
#include "script/module.h"
#include "support/app_rep.h"
#include "tactical/samaf_mfd.h"

namespace {

const char* const WindowClassName = "AUX_ZT4";
const char* const PanelBanner = "Tormikade Cockpit Panel";

// The panel the window procedure serves. Set by the window thread before it creates the
// window and cleared before the thread cleans up, so that nothing the system does with the
// window afterwards reaches an object that is about to go. One for each window thread: a
// thread that a stop gave up on and that ends later must not take the panel of the next
// start from its window.
thread_local ZT4_AUX_WIN* WindowPanel = nullptr;

void Log(uint32_t category, const char* text) {
    if (TheLog) TheLog->LogText(category, text);
}

void ClientSize(HWND hwnd, int& width, int& height) {
    RECT client;
    GetClientRect(hwnd, &client);
    width = client.right - client.left;
    height = client.bottom - client.top;
}

// A device that cannot be made at the window's creation (a display switched off, a driver
// busy with a full-screen program) is tried again every two seconds for five minutes, so
// that the panel does not stay dark for the whole mission.
constexpr UINT_PTR DeviceRetryTimer = 1;
// A lost device is looked at four times a second until it can be reset, also when no value
// changes (the simulator paused behind a locked screen) and so no repaint is asked for.
constexpr UINT_PTR DeviceLostTimer = 2;
constexpr UINT DeviceLostMs = 250;
constexpr UINT DeviceRetryMs = 2000;
constexpr uint32_t DeviceRetryTries = 150;

D3DGRAPHICS* MakeGraphics(ZT4_AUX_WIN& panel, HWND hwnd) {
    // The back buffer has the size of the whole window; Present stretches it onto the
    // client area.
    return CreateD3DGraphics(hwnd, WM_GRAPHICSFAILED, static_cast<uint32_t>(panel.WindowRect[2]),
                             static_cast<uint32_t>(panel.WindowRect[3]));
}

void RetryDevice(ZT4_AUX_WIN& panel, HWND hwnd) {
    if (panel.WinFlags.load(std::memory_order_acquire) & WinStopRequested) {
        KillTimer(hwnd, DeviceRetryTimer);
        return;
    }
    const uint32_t tries = ++panel.DeviceTries;
    if (ReplaceGraphics(panel, MakeGraphics(panel, hwnd))) {
        KillTimer(hwnd, DeviceRetryTimer);
        if (TheLog) TheLog->Log(1, "Direct3D device made at try %u, painting", tries);
        InvalidateRect(hwnd, nullptr, FALSE);
    } else if (tries >= DeviceRetryTries) {
        KillTimer(hwnd, DeviceRetryTimer);
        if (TheLog) TheLog->Log(1, "Direct3D device not made in %u tries, the panel stays dark", tries);
    } else if (TheLog) {
        TheLog->Log(1, "Direct3D device try %u of %u failed, the next in %u s", tries,
                    DeviceRetryTries, DeviceRetryMs / 1000);
    }
}

void OnCreate(ZT4_AUX_WIN& panel, HWND hwnd) {
    HWND simulator = FindWindowA(nullptr, "DCS");
    if (TheLog)
        TheLog->Log(255, "In ZT4_AUX_WIN WM_CREATE DCS window: %x Own Window: %x",
                    static_cast<unsigned>(reinterpret_cast<uintptr_t>(simulator)),
                    static_cast<unsigned>(reinterpret_cast<uintptr_t>(hwnd)));
    SetWindowTextA(hwnd, PanelBanner);
    // Starting Direct3D takes most of the window's creation: the bitmaps are decoded
    // meanwhile, and the worker is done with them before the creation goes on.
    HMODULE self = GetModuleHandleA("Tormikade");
    std::unique_ptr<TexturePictures> pictures = DecodeTexturesAhead(panel, self);
    panel.ReadGaugeLayout();
    panel.Graphics = MakeGraphics(panel, hwnd);
    if (panel.Graphics == nullptr) Log(1, "D3DGRAPHICS   failed");
    panel.ResModule = self;
    if (self == nullptr) Log(1, "GetModuleHandle for Tormikade returned NULL");
    CreateRenderingResources(panel, pictures.get());
    pictures.reset();
    // The tactical display is made at the first creation and kept for the panel's life;
    // every creation hands it the new device.
    SAMAF_MFD* display = panel.TacDisplay.load(std::memory_order_acquire);
    if (display == nullptr) {
        display = new (std::nothrow) SAMAF_MFD();
        if (display == nullptr) Log(1, "Tactical display could not be made");
        panel.TacDisplay.store(display, std::memory_order_release);
    }
    if (display != nullptr)
        display->AttachDevice(panel.Graphics, panel.ResModule, panel.Textures.LampGreen,
                              panel.Textures.LampRed, panel.Textures.LampYellow);
    CreateBoardObjects(panel, hwnd);
    if (panel.Graphics == nullptr || !panel.Graphics->HasDevice()) {
        panel.DeviceTries = 0;
        SetTimer(hwnd, DeviceRetryTimer, DeviceRetryMs, nullptr);
        if (TheLog)
            TheLog->Log(1, "No Direct3D device, trying again every %u s", DeviceRetryMs / 1000);
    }
    panel.CreateTime = TheLog ? TheLog->Clock().Seconds() : 0.0;
    Log(1, "Leaving ZT4_AUX_WIN WM_CREATE");
}

LRESULT CALLBACK PanelWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ZT4_AUX_WIN* panel = WindowPanel;
    if (panel == nullptr) return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_CREATE:
            OnCreate(*panel, hwnd);
            break;
        case WM_DESTROY:
            Log(1, "AUXwin destroyed");
            break;
        case WM_PAINT: {
            // The panel's own requests invalidate without erasing; Windows asks for an erase
            // when it invalidates (the window shown, or uncovered where nothing kept its
            // pixels). Asking for the update rectangle with its erase sends that
            // WM_ERASEBKGND now, and then the whole window is painted and presented.
            RECT update;
            GetUpdateRect(hwnd, &update, TRUE);
            panel->PaintStarting();
            if (!(panel->WinFlags.load(std::memory_order_acquire) & WinStopRequested)) {
                const bool wasLost = panel->DeviceLost;
                RepaintPanel(*panel);
                if (panel->DeviceLost && !wasLost) SetTimer(hwnd, DeviceLostTimer, DeviceLostMs, nullptr);
                if (!panel->DeviceLost && wasLost) KillTimer(hwnd, DeviceLostTimer);
            }
            // The default procedure validates the window, also where a request invalidated it
            // while the frame was drawn: such a request asks for one more paint.
            const LRESULT result = DefWindowProcA(hwnd, message, wParam, lParam);
            panel->PaintFinished(hwnd);
            return result;
        }
        case WM_ERASEBKGND:
            panel->Paint.AskWhole(false);
            return 1;  // never erased: the frame covers the whole window, without flicker
        case WM_MOUSEMOVE: {
            int w, h;
            ClientSize(hwnd, w, h);
            const bool leftAndCtrl = (wParam & MK_LBUTTON) && (wParam & MK_CONTROL);
            // Signed: with the mouse captured, a point left of or above the window is negative.
            panel->OnMouseMove(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)),
                               leftAndCtrl, w, h);
            break;
        }
        case WM_LBUTTONDOWN: {
            int w, h;
            ClientSize(hwnd, w, h);
            panel->OnLeftButtonDown(LOWORD(lParam), HIWORD(lParam), (wParam & MK_CONTROL) != 0, w, h);
            // While a gauge is dragged the window keeps the mouse, so that a release outside
            // it still ends the drag and saves the gauge's place.
            if (panel->WinFlags.load(std::memory_order_acquire) & WinDragging) SetCapture(hwnd);
            // A plain click belongs to the tactical display: its buttons and its picture.
            if (!(wParam & MK_CONTROL)) {
                SAMAF_MFD* display = panel->TacDisplay;
                if (display != nullptr) {
                    display->ClickSamafMfd(*panel, LOWORD(lParam), HIWORD(lParam), w, h);
                    panel->RequestRepaint();
                }
            }
            break;
        }
        case WM_LBUTTONUP:
            panel->OnLeftButtonUp();
            if (GetCapture() == hwnd) ReleaseCapture();
            break;
        case WM_RBUTTONDOWN:
            if (wParam & MK_CONTROL) OpenDebugDialog(*panel);
            break;
        case WM_SIZING: {
            const RECT* r = reinterpret_cast<const RECT*>(lParam);
            panel->OnSizing(r->right - r->left, r->bottom - r->top);
            break;
        }
        case WM_BOXDATA:
            if (wParam <= 10 && panel->StoreBoxValue(static_cast<uint32_t>(wParam),
                                                     static_cast<uint32_t>(lParam)))
                panel->RequestRepaint();
            break;
        case WM_SPINDATA:
            if (lParam != 0) panel->ApplySpinReport(*reinterpret_cast<const SpinReport*>(lParam));
            break;
        case WM_TIMER:
            if (wParam == DeviceRetryTimer) RetryDevice(*panel, hwnd);
            if (wParam == DeviceLostTimer) InvalidateRect(hwnd, nullptr, FALSE);
            break;
        case WM_AUXQUIT:
            return 0;
        default:
            break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// On a scaled monitor Windows would stretch the window's pixels (blurring every gauge) and
// read the WindowRect in scaled units: the window thread asks for the monitor's own pixels.
// Only windows of this thread are touched, never the simulator's. Offered by Windows 10
// 1607 and later (and by Wine), looked up at run time; elsewhere nothing changes.
void MakeThreadDpiAware() {
    using SetContextFn = void*(WINAPI*)(void*);
    HMODULE user32 = GetModuleHandleA("user32.dll");
    SetContextFn set = user32 == nullptr ? nullptr
                       : reinterpret_cast<SetContextFn>(reinterpret_cast<void (*)()>(
                             GetProcAddress(user32, "SetThreadDpiAwarenessContext")));
    if (set == nullptr) {
        Log(1, "Per-monitor DPI awareness not offered: the window follows the system's scaling");
        return;
    }
    // Per monitor, version 2 where known, else version 1.
    void* before = set(reinterpret_cast<void*>(static_cast<intptr_t>(-4)));
    if (before == nullptr) before = set(reinterpret_cast<void*>(static_cast<intptr_t>(-3)));
    Log(1, before != nullptr ? "Window thread is per-monitor DPI aware"
                             : "Window thread could not be made DPI aware");
}

DWORD WINAPI WindowThreadMain(void* argument) {
    ZT4_AUX_WIN& panel = *static_cast<ZT4_AUX_WIN*>(argument);
    MSG message;
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue, for the quit
    WindowPanel = &panel;
    HINSTANCE host = GetModuleHandleA(nullptr);

    WNDCLASSA wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = PanelWindowProc;
    wc.hInstance = host;
    wc.hIcon = LoadIconA(host, MAKEINTRESOURCEA(32512));
    wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // the arrow
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = WindowClassName;
    RegisterClassA(&wc);
    Log(1, "Registered Window class");

    MakeThreadDpiAware();
    // Framed, the window's outer size is the WindowRect and the back buffer is stretched onto
    // the client area inside the frame; borderless, the client area is the WindowRect.
    const DWORD style = panel.Borderless ? WS_POPUP | WS_VISIBLE : WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    HWND hwnd = CreateWindowExA(0, WindowClassName, "", style, panel.WindowRect[0],
                                panel.WindowRect[1], panel.WindowRect[2], panel.WindowRect[3],
                                nullptr, nullptr, host, nullptr);
    panel.SetWinFlags(WinCreated);
    panel.ClearWinFlags(WinCreating);
    panel.Hwnd.store(hwnd, std::memory_order_release);

    for (;;) {
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == 0 || got == -1) break;  // WM_QUIT, or no queue to read
        HWND dialog = static_cast<HWND>(panel.DebugDialog.load(std::memory_order_acquire));
        if (dialog != nullptr && IsDialogMessageA(dialog, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
        if (message.message == WM_AUXQUIT) break;
    }

    // The window goes with this thread; first the window procedure lets go of the panel.
    WindowPanel = nullptr;
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    LogPaintTimes(panel);
    ReleasePanelResources(panel);
    Log(1, "Thread ended...");
    HANDLE self = static_cast<HANDLE>(panel.ThreadHandle.exchange(nullptr));
    if (self != nullptr) CloseHandle(self);
    panel.ClearWinFlags(WinCreated);
    return 0;
}

}  // namespace

void StartWindowThread(ZT4_AUX_WIN* panel, void** threadHandle, uint32_t* threadId) {
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, WindowThreadMain, panel, CREATE_SUSPENDED, &id);
    if (thread == nullptr) {
        *threadHandle = nullptr;
        *threadId = 0;
        return;
    }
    // A second handle of our own: the stop waits on it for the thread's very end, after the
    // thread has closed the handle it owns.
    HANDLE exitHandle = nullptr;
    DuplicateHandle(GetCurrentProcess(), thread, GetCurrentProcess(), &exitHandle, SYNCHRONIZE,
                    FALSE, 0);
    panel->ThreadExitHandle = exitHandle;
    *threadHandle = thread;
    *threadId = id;
    panel->ThreadHandle.store(thread, std::memory_order_release);
    ResumeThread(thread);
}

bool PostWindowThreadQuit(uint32_t threadId) {
    return threadId != 0 && PostThreadMessageA(threadId, WM_AUXQUIT, 0, 0) != 0;
}

void FinishWindowThread(void* exitHandle) {
    if (exitHandle == nullptr) return;
    WaitForSingleObject(static_cast<HANDLE>(exitHandle), 1000);
    CloseHandle(static_cast<HANDLE>(exitHandle));
}

void InvalidateWindow(void* hwnd) { InvalidateRect(static_cast<HWND>(hwnd), nullptr, FALSE); }

void AppendDebugDialogLine(void* dialog, const char* text) {
    // The script thread waits until the window thread has added the line, but not for
    // ever: a window thread that hangs must not hang the simulator with it.
    DWORD_PTR result = 0;
    HWND list = GetDlgItem(static_cast<HWND>(dialog), 1002);
    if (list != nullptr)
        SendMessageTimeoutA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text),
                            SMTO_NORMAL | SMTO_ABORTIFHUNG, 2000, &result);
}

void PinModuleInProcess() {
    HMODULE self = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCSTR>(&PinModuleInProcess), &self);
}

bool WaitForThreadHandlingSentMessages(void* thread, unsigned timeoutMs) {
    HANDLE handle = static_cast<HANDLE>(thread);
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD elapsed = GetTickCount() - start;
        const DWORD left = elapsed < timeoutMs ? timeoutMs - elapsed : 0;
        const DWORD r = MsgWaitForMultipleObjects(1, &handle, FALSE, left, QS_SENDMESSAGE);
        if (r == WAIT_OBJECT_0) return true;
        if (r != WAIT_OBJECT_0 + 1) return false;  // time is up
        MSG message;  // peeking handles the messages that other threads sent
        PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}
