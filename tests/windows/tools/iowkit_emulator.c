/* iowkit_emulator: a stand-in for the board maker's iowkit.dll in the Windows tests. Built as
 * build/wintools/iowkit.dll and put beside Tormikade.dll, it is loaded the way the real
 * library is. It exports the functions the module uses, plays the boards of a scenario file
 * and records what is done to them.
 *
 * Scenario: iowkit_scenario.txt beside this DLL, or else in the working folder; read anew at
 * every IowKitOpenDevice. One statement a line ('#' starts a comment):
 *   board PRODUCT_ID            a board, numbered 1, 2, ... in this order (0x1503 or 5379)
 *   report MS BOARD BYTE...     an input report (hex bytes, report id first) that BOARD holds
 *                               for reading from MS milliseconds after the open on; reports
 *                               are read one at a time, in order
 *   stall MS BOARD [HOLD]       from MS on, every read of BOARD first hangs for HOLD
 *                               milliseconds (10000 when not given)
 *   hold-start BOARD            the first call for BOARD (setting its read time-out) returns
 *                               only once this process has no panel window (class AUX_ZT4)
 *                               any more, at most after 5 s: the board loop then starts while
 *                               the module shuts down
 *   hold-open MS                IowKitOpenDevice returns only MS milliseconds after it was
 *                               called (a library slow to find its boards)
 *   hold-close [MS]             IowKitCloseDevice returns only MS milliseconds after it was
 *                               called, or never when MS is not given (a library that hangs
 *                               in its close); the other calls go on meanwhile
 * Without a scenario file there is no board, and IowKitOpenDevice returns null.
 *
 * Record: iowkit_record.txt in the scenario's folder (beside this DLL when there is none),
 * appended to line by line, each line starting with the milliseconds since the open:
 *   MS open BOARDS              IowKitOpenDevice, with the number of boards
 *   MS timeout BOARD VALUE      IowKitSetTimeout
 *   MS held BOARD               the end of a hold-start
 *   MS write BOARD PIPE BYTE... IowKitWrite
 *   MS read BOARD BYTE...       IowKitReadNonBlocking handing out a report
 *   MS close                    IowKitCloseDevice
 *   MS close-held               the end of a hold-close
 *   MS close-while-reading BOARD   the close came while a live thread was inside a read
 *   MS reads BOARD COUNT        with the close, for every board: its read calls in all
 *   MS after-close CALL         a call that came after the close
 */
#include <windows.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define EXPORT __declspec(dllexport)
#define MAX_BOARDS 16
#define MAX_REPORTS 64
#define MAX_REPORT_BYTES 16

typedef void* IOWKIT_HANDLE;

struct report {
    long at_ms;
    ULONG length;
    unsigned char bytes[MAX_REPORT_BYTES];
};

struct board {
    ULONG product_id;
    struct report reports[MAX_REPORTS];
    int count, next;
    long stall_ms; /* -1: never */
    long stall_hold_ms;
    long read_calls;
    int hold_start;
};

/* The threads inside IowKitReadNonBlocking right now. */
struct reader {
    DWORD thread_id;
    int board;
};
#define MAX_READERS 8

static SRWLOCK lock = SRWLOCK_INIT;
static struct board boards[MAX_BOARDS];
static int board_count;
static int opened, closed;
static long hold_open_ms, hold_close_ms; /* hold_close_ms -1: no hold, 0: for ever */
static LARGE_INTEGER open_time, frequency;
static char record_path[MAX_PATH];
static struct reader readers[MAX_READERS];

static long now_ms(void) {
    LARGE_INTEGER t;
    if (!opened) return 0;
    QueryPerformanceCounter(&t);
    return (long)((t.QuadPart - open_time.QuadPart) * 1000 / frequency.QuadPart);
}

static void record(const char* format, ...) {
    FILE* f = fopen(record_path, "ab");
    va_list args;
    if (!f) return;
    fprintf(f, "%ld ", now_ms());
    va_start(args, format);
    vfprintf(f, format, args);
    va_end(args);
    fputs("\r\n", f);
    fclose(f);
}

static void hex(char* text, size_t size, const unsigned char* bytes, ULONG length) {
    size_t used = 0;
    ULONG i;
    text[0] = '\0';
    for (i = 0; i < length && used + 4 < size; ++i) used += sprintf(text + used, i ? " %02X" : "%02X", bytes[i]);
}

/* The folder of this DLL, with its final backslash. */
static void own_folder(char* folder, DWORD size) {
    HMODULE self = NULL;
    char* slash;
    folder[0] = '\0';
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       (LPCSTR)&own_folder, &self);
    if (!GetModuleFileNameA(self, folder, size)) return;
    slash = strrchr(folder, '\\');
    if (slash) slash[1] = '\0';
}

static void read_scenario(void) {
    char folder[MAX_PATH], path[MAX_PATH + 32], line[512];
    FILE* f;
    memset(boards, 0, sizeof boards);
    board_count = 0;
    hold_open_ms = 0;
    hold_close_ms = -1;
    own_folder(folder, sizeof folder);
    snprintf(path, sizeof path, "%siowkit_scenario.txt", folder);
    f = fopen(path, "rb");
    if (!f) {
        f = fopen("iowkit_scenario.txt", "rb");
        if (f) folder[0] = '\0'; /* the working folder */
    }
    snprintf(record_path, sizeof record_path, "%siowkit_record.txt", folder);
    if (!f) return;
    while (fgets(line, sizeof line, f)) {
        char* hash = strchr(line, '#');
        char* word;
        if (hash) *hash = '\0';
        word = strtok(line, " \t\r\n");
        if (!word) continue;
        if (strcmp(word, "board") == 0 && board_count < MAX_BOARDS) {
            char* id = strtok(NULL, " \t\r\n");
            struct board* b = &boards[board_count++];
            b->product_id = id ? strtoul(id, NULL, 0) : 0;
            b->stall_ms = -1;
        } else if (strcmp(word, "hold-open") == 0) {
            char* ms = strtok(NULL, " \t\r\n");
            hold_open_ms = ms ? atol(ms) : 0;
        } else if (strcmp(word, "hold-close") == 0) {
            char* ms = strtok(NULL, " \t\r\n");
            hold_close_ms = ms ? atol(ms) : 0;
        } else if (strcmp(word, "hold-start") == 0) {
            char* number = strtok(NULL, " \t\r\n");
            int n = number ? atoi(number) : 0;
            if (n >= 1 && n <= board_count) boards[n - 1].hold_start = 1;
        } else if (strcmp(word, "report") == 0 || strcmp(word, "stall") == 0) {
            char* at = strtok(NULL, " \t\r\n");
            char* number = strtok(NULL, " \t\r\n");
            int n = number ? atoi(number) : 0;
            struct board* b;
            if (!at || n < 1 || n > board_count) continue;
            b = &boards[n - 1];
            if (word[0] == 's') {
                char* hold = strtok(NULL, " \t\r\n");
                b->stall_ms = atol(at);
                b->stall_hold_ms = hold ? atol(hold) : 10000;
            } else if (b->count < MAX_REPORTS) {
                struct report* r = &b->reports[b->count++];
                char* byte;
                r->at_ms = atol(at);
                while ((byte = strtok(NULL, " \t\r\n")) && r->length < MAX_REPORT_BYTES)
                    r->bytes[r->length++] = (unsigned char)strtoul(byte, NULL, 16);
            }
        }
    }
    fclose(f);
}

static struct board* board_of(IOWKIT_HANDLE h) {
    int i;
    for (i = 0; i < board_count; ++i) {
        if (h == (IOWKIT_HANDLE)&boards[i]) return &boards[i];
    }
    return NULL;
}

static int number_of(struct board* b) { return b ? (int)(b - boards) + 1 : 0; }

static void note_after_close(const char* call) {
    if (closed) record("after-close %s", call);
}

EXPORT IOWKIT_HANDLE __stdcall IowKitOpenDevice(void) {
    IOWKIT_HANDLE first;
    long hold;
    AcquireSRWLockExclusive(&lock);
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&open_time);
    opened = 1;
    closed = 0;
    read_scenario();
    hold = hold_open_ms;
    ReleaseSRWLockExclusive(&lock);
    if (hold > 0) Sleep((DWORD)hold);
    AcquireSRWLockExclusive(&lock);
    record("open %d", board_count);
    first = board_count > 0 ? (IOWKIT_HANDLE)&boards[0] : NULL;
    ReleaseSRWLockExclusive(&lock);
    return first;
}

EXPORT ULONG __stdcall IowKitGetNumDevs(void) {
    ULONG n;
    AcquireSRWLockExclusive(&lock);
    note_after_close("IowKitGetNumDevs");
    n = opened ? (ULONG)board_count : 0;
    ReleaseSRWLockExclusive(&lock);
    return n;
}

EXPORT IOWKIT_HANDLE __stdcall IowKitGetDeviceHandle(ULONG numDevice) {
    IOWKIT_HANDLE h;
    AcquireSRWLockExclusive(&lock);
    note_after_close("IowKitGetDeviceHandle");
    h = numDevice >= 1 && numDevice <= (ULONG)board_count ? (IOWKIT_HANDLE)&boards[numDevice - 1] : NULL;
    ReleaseSRWLockExclusive(&lock);
    return h;
}

EXPORT ULONG __stdcall IowKitGetProductId(IOWKIT_HANDLE devHandle) {
    struct board* b;
    ULONG id;
    AcquireSRWLockExclusive(&lock);
    note_after_close("IowKitGetProductId");
    b = board_of(devHandle);
    id = b ? b->product_id : 0;
    ReleaseSRWLockExclusive(&lock);
    return id;
}

static BOOL CALLBACK find_panel(HWND w, LPARAM found) {
    DWORD process = 0;
    char name[16];
    GetWindowThreadProcessId(w, &process);
    if (process == GetCurrentProcessId() && GetClassNameA(w, name, sizeof name) && strcmp(name, "AUX_ZT4") == 0) {
        *(int*)found = 1;
        return FALSE;
    }
    return TRUE;
}

static int panel_window_exists(void) {
    int found = 0;
    EnumWindows(find_panel, (LPARAM)&found);
    return found;
}

EXPORT BOOL __stdcall IowKitSetTimeout(IOWKIT_HANDLE devHandle, ULONG timeout) {
    struct board* b;
    int hold;
    AcquireSRWLockExclusive(&lock);
    note_after_close("IowKitSetTimeout");
    b = board_of(devHandle);
    record("timeout %d %lu", number_of(b), timeout);
    hold = b && b->hold_start;
    if (b) b->hold_start = 0;
    ReleaseSRWLockExclusive(&lock);
    if (hold) {
        DWORD start = GetTickCount();
        while (panel_window_exists() && GetTickCount() - start < 5000) Sleep(5);
        AcquireSRWLockExclusive(&lock);
        record("held %d", number_of(b));
        ReleaseSRWLockExclusive(&lock);
    }
    return b != NULL;
}

EXPORT ULONG __stdcall IowKitWrite(IOWKIT_HANDLE devHandle, ULONG numPipe, PCHAR buffer, ULONG length) {
    struct board* b;
    char text[3 * 64 + 4];
    AcquireSRWLockExclusive(&lock);
    note_after_close("IowKitWrite");
    b = board_of(devHandle);
    hex(text, sizeof text, (const unsigned char*)buffer, length);
    record("write %d %lu %s", number_of(b), numPipe, text);
    ReleaseSRWLockExclusive(&lock);
    return b ? length : 0;
}

static struct reader* enter_read(int board) {
    int i;
    for (i = 0; i < MAX_READERS; ++i) {
        if (readers[i].thread_id == 0) {
            readers[i].thread_id = GetCurrentThreadId();
            readers[i].board = board;
            return &readers[i];
        }
    }
    return NULL;
}

/* True when the thread is still there (a thread ended forcibly inside a read never leaves it). */
static int thread_alive(DWORD id) {
    HANDLE t = OpenThread(SYNCHRONIZE, FALSE, id);
    int alive;
    if (!t) return 0;
    alive = WaitForSingleObject(t, 0) == WAIT_TIMEOUT;
    CloseHandle(t);
    return alive;
}

EXPORT ULONG __stdcall IowKitReadNonBlocking(IOWKIT_HANDLE devHandle, ULONG numPipe, PCHAR buffer, ULONG length) {
    struct board* b;
    struct reader* inside = NULL;
    ULONG copied = 0;
    long hold = 0;
    AcquireSRWLockExclusive(&lock);
    note_after_close("IowKitReadNonBlocking");
    b = board_of(devHandle);
    if (b && numPipe == 0) {
        ++b->read_calls;
        inside = enter_read(number_of(b));
        if (b->stall_ms >= 0 && now_ms() >= b->stall_ms) hold = b->stall_hold_ms;
    }
    ReleaseSRWLockExclusive(&lock);
    if (hold > 0) Sleep((DWORD)hold); /* a board slow to answer, or not answering at all */
    AcquireSRWLockExclusive(&lock);
    if (b && numPipe == 0 && b->next < b->count && b->reports[b->next].at_ms <= now_ms()) {
        struct report* r = &b->reports[b->next++];
        char text[3 * MAX_REPORT_BYTES + 4];
        copied = r->length < length ? r->length : length;
        memcpy(buffer, r->bytes, copied);
        hex(text, sizeof text, r->bytes, copied);
        record("read %d %s", number_of(b), text);
    }
    if (inside) inside->thread_id = 0;
    ReleaseSRWLockExclusive(&lock);
    return copied;
}

EXPORT void __stdcall IowKitCloseDevice(IOWKIT_HANDLE devHandle) {
    int i;
    long hold;
    AcquireSRWLockExclusive(&lock);
    note_after_close("IowKitCloseDevice");
    record(devHandle == (board_count > 0 ? (IOWKIT_HANDLE)&boards[0] : NULL) ? "close" : "close wrong-handle");
    for (i = 0; i < MAX_READERS; ++i) {
        if (readers[i].thread_id && thread_alive(readers[i].thread_id))
            record("close-while-reading %d", readers[i].board);
    }
    for (i = 0; i < board_count; ++i) record("reads %d %ld", i + 1, boards[i].read_calls);
    closed = 1;
    hold = hold_close_ms;
    ReleaseSRWLockExclusive(&lock);
    if (hold < 0) return;
    Sleep(hold > 0 ? (DWORD)hold : INFINITE);
    AcquireSRWLockExclusive(&lock);
    record("close-held");
    ReleaseSRWLockExclusive(&lock);
}
