/* panelctl: looks at and pokes the panel window and its "Debug Output" dialog from outside
 * the process, for the interactive Windows tests.
 *
 *   panelctl wait-window [ms]       waits for the panel window (class AUX_ZT4); prints
 *                                   "window L T W H client X Y W H hwnd HEX" (screen pixels)
 *   panelctl wait-gone [ms]         waits until no panel window is left
 *   panelctl close-box WHICH        prints "x y", a screen point on the caption's close box
 *                                   of the "window" or the "dialog"
 *   panelctl cursor                 prints "x y", the cursor position on the screen
 *   panelctl post-box CODE VALUE [CODE VALUE...]   posts the box data message (0x8E43) to
 *                                   the panel window, once for each pair, in this order
 *   panelctl close-window           posts WM_CLOSE to the panel window
 *   panelctl dialog-count           prints how many "Debug Output" dialogs the panel owns
 *   panelctl wait-dialog [ms]       waits for the dialog; prints "dialog L T W H hwnd HEX"
 *   panelctl wait-no-dialog [ms]    waits until the dialog is gone
 *   panelctl dialog-move X Y        moves the dialog's top left corner to X Y
 *   panelctl dialog-item-point ID   prints "x y", the screen point in the middle of control ID
 *   panelctl dialog-set-text ID TEXT   sets the text of the dialog's control ID
 *   panelctl dialog-click ID        clicks the dialog's button ID (BM_CLICK, sent)
 *   panelctl dialog-list            prints "count N", then the list box lines one a line
 *   panelctl dialog-close           sends SC_CLOSE to the dialog, as its close box does
 *
 * Exit status: 0 done or found, 1 not found (or timed out), 2 bad use.
 */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define WM_BOXDATA 0x8E43
#define LIST_ID 1002

static HWND panel_window(void) {
    HWND w = FindWindowA("AUX_ZT4", NULL);
    return (w && IsWindowVisible(w)) ? w : NULL;
}

struct dialog_search {
    HWND owner;
    HWND found;
    int count;
};

static BOOL CALLBACK dialog_of_panel(HWND w, LPARAM arg) {
    struct dialog_search* s = (struct dialog_search*)arg;
    char cls[64], title[64];
    if (!GetClassNameA(w, cls, sizeof cls) || strcmp(cls, "#32770") != 0) return TRUE;
    if (!GetWindowTextA(w, title, sizeof title) || strcmp(title, "Debug Output") != 0) return TRUE;
    if (GetWindow(w, GW_OWNER) != s->owner || !IsWindowVisible(w)) return TRUE;
    s->found = w;
    s->count++;
    return TRUE;
}

static HWND debug_dialog(int* count) {
    struct dialog_search s = {panel_window(), NULL, 0};
    if (s.owner) EnumWindows(dialog_of_panel, (LPARAM)&s);
    if (count) *count = s.count;
    return s.found;
}

/* Polls `find` every 20 ms until it gives a window (want != 0) or none (want == 0). Returns
 * the window, or (HWND)1 when none was wanted; NULL when the time ran out. */
static HWND wait_for(HWND (*find)(void), int want, int ms) {
    DWORD start = GetTickCount();
    for (;;) {
        HWND w = find();
        if ((w != NULL) == (want != 0)) return w ? w : (HWND)1;
        if ((int)(GetTickCount() - start) >= ms) return NULL;
        Sleep(20);
    }
}

static HWND find_dialog(void) { return debug_dialog(NULL); }

static void print_rect(const char* what, HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    printf("%s %ld %ld %ld %ld", what, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

/* A screen point whose hit test answers HTCLOSE, searched along the caption. */
static int close_box_point(HWND w, POINT* at) {
    RECT r;
    GetWindowRect(w, &r);
    for (LONG y = r.top + 2; y < r.top + 40 && y < r.bottom; y += 2)
        for (LONG x = r.right - 2; x > r.right - 80 && x > r.left; x -= 2) {
            DWORD_PTR hit = 0;
            if (SendMessageTimeoutA(w, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_ABORTIFHUNG, 1000, &hit) &&
                hit == HTCLOSE) {
                /* the middle of the run of HTCLOSE points on this row */
                LONG left = x;
                while (left > r.left) {
                    DWORD_PTR h = 0;
                    SendMessageTimeoutA(w, WM_NCHITTEST, 0, MAKELPARAM(left - 1, y), SMTO_ABORTIFHUNG, 1000, &h);
                    if (h != HTCLOSE) break;
                    left--;
                }
                at->x = (left + x) / 2;
                at->y = y + 4;
                return 1;
            }
        }
    return 0;
}

static int usage(void) {
    fputs("usage: panelctl wait-window|wait-gone|close-box|cursor|post-box|close-window|"
          "dialog-count|wait-dialog|wait-no-dialog|dialog-move|dialog-item-point|"
          "dialog-set-text|dialog-click|dialog-list|dialog-close ...\n",
          stderr);
    return 2;
}

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const char* cmd = argv[1];
    int ms = argc > 2 ? atoi(argv[2]) : 5000;
    setvbuf(stdout, NULL, _IONBF, 0);

    if (!strcmp(cmd, "wait-window")) {
        HWND w = wait_for(panel_window, 1, ms);
        if (!w) return 1;
        RECT c;
        POINT o = {0, 0};
        GetClientRect(w, &c);
        ClientToScreen(w, &o);
        print_rect("window", w);
        printf(" client %ld %ld %ld %ld hwnd %x\n", o.x, o.y, c.right - c.left,
               c.bottom - c.top, (unsigned)(UINT_PTR)w);
        return 0;
    }
    if (!strcmp(cmd, "wait-gone")) return wait_for(panel_window, 0, ms) ? 0 : 1;
    if (!strcmp(cmd, "wait-dialog")) {
        HWND d = wait_for(find_dialog, 1, ms);
        if (!d) return 1;
        print_rect("dialog", d);
        printf(" hwnd %x\n", (unsigned)(UINT_PTR)d);
        return 0;
    }
    if (!strcmp(cmd, "wait-no-dialog")) return wait_for(find_dialog, 0, ms) ? 0 : 1;
    if (!strcmp(cmd, "dialog-count")) {
        int n = 0;
        debug_dialog(&n);
        printf("%d\n", n);
        return n > 0 ? 0 : 1;
    }

    if (!strcmp(cmd, "cursor")) {
        POINT p;
        if (!GetCursorPos(&p)) return 1;
        printf("%ld %ld\n", p.x, p.y);
        return 0;
    }
    if (!strcmp(cmd, "post-box") || !strcmp(cmd, "close-window")) {
        HWND w = panel_window();
        if (!w) return 1;
        if (cmd[0] == 'c') return PostMessageA(w, WM_CLOSE, 0, 0) ? 0 : 1;
        if (argc < 4 || argc % 2) return usage();
        for (int i = 2; i + 1 < argc; i += 2)
            if (!PostMessageA(w, WM_BOXDATA, (WPARAM)strtoul(argv[i], NULL, 0),
                              (LPARAM)strtoul(argv[i + 1], NULL, 0)))
                return 1;
        return 0;
    }
    if (!strcmp(cmd, "close-box")) {
        if (argc != 3) return usage();
        HWND w = !strcmp(argv[2], "dialog") ? find_dialog() : panel_window();
        POINT p;
        if (!w || !close_box_point(w, &p)) return 1;
        printf("%ld %ld\n", p.x, p.y);
        return 0;
    }

    HWND d = find_dialog();
    if (!d) return 1;
    if (!strcmp(cmd, "dialog-move")) {
        if (argc != 4) return usage();
        return SetWindowPos(d, NULL, atoi(argv[2]), atoi(argv[3]), 0, 0,
                            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) ? 0 : 1;
    }
    if (!strcmp(cmd, "dialog-item-point")) {
        if (argc != 3) return usage();
        HWND item = GetDlgItem(d, atoi(argv[2]));
        RECT r;
        if (!item || !GetWindowRect(item, &r)) return 1;
        printf("%ld %ld\n", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        return 0;
    }
    if (!strcmp(cmd, "dialog-set-text")) {
        if (argc != 4) return usage();
        return SetDlgItemTextA(d, atoi(argv[2]), argv[3]) ? 0 : 1;
    }
    if (!strcmp(cmd, "dialog-click")) {
        if (argc != 3) return usage();
        HWND b = GetDlgItem(d, atoi(argv[2]));
        DWORD_PTR r = 0;
        return b && SendMessageTimeoutA(b, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 3000, &r) ? 0 : 1;
    }
    if (!strcmp(cmd, "dialog-list")) {
        HWND list = GetDlgItem(d, LIST_ID);
        if (!list) return 1;
        /* Asked for in UTF-16 and turned into the ANSI code page here: the list box is a
         * Unicode window, and Wine answers the ANSI form across processes with UTF-16 text. */
        LRESULT n = SendMessageW(list, LB_GETCOUNT, 0, 0);
        printf("count %ld\n", (long)n);
        for (LRESULT i = 0; i < n; i++) {
            LRESULT len = SendMessageW(list, LB_GETTEXTLEN, (WPARAM)i, 0);
            size_t size = (size_t)(len < 0 ? 0 : len) + 1;
            WCHAR* wide = calloc(size, sizeof(WCHAR));
            char* text = calloc(size * 2, 1);
            if (!wide || !text) return 1;
            if (len > 0) SendMessageW(list, LB_GETTEXT, (WPARAM)i, (LPARAM)wide);
            WideCharToMultiByte(CP_ACP, 0, wide, -1, text, (int)(size * 2), NULL, NULL);
            fputs(text, stdout);
            fputs("\n", stdout);
            free(wide);
            free(text);
        }
        return 0;
    }
    if (!strcmp(cmd, "dialog-close")) {
        DWORD_PTR r = 0;
        return SendMessageTimeoutA(d, WM_SYSCOMMAND, SC_CLOSE, 0, SMTO_ABORTIFHUNG, 3000, &r) ? 0 : 1;
    }
    return usage();
}
