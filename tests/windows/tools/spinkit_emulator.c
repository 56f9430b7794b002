/* spinkit_emulator: a stand-in for the board maker's spinkit.dll in the Windows tests. Built as
 * build/wintools/spinkit.dll and put beside Tormikade.dll (or beside the host program), it is
 * loaded the way the real library is. It exports the SpinWarrior Kit functions, plays the
 * encoder boards of a scenario file and records what is done to them.
 *
 * Scenario: spinkit_scenario.txt beside this DLL, or else in the working folder; read anew at
 * every SpinKitOpenDevice. One statement a line ('#' starts a comment):
 *   board PRODUCT_ID                 a board, numbered 1, 2, ... in this order (0x1200 or 4608)
 *   turn MS BOARD T1 T2 T3 T4 [BUTTONS]
 *                                    a report that BOARD holds for reading from MS milliseconds
 *                                    after the open on: the turns of encoders 1 to 4 (signed
 *                                    detents) and the buttons pressed (hex mask, bit b-1 for
 *                                    button b; 0 when not given)
 *   repeat MS BOARD EVERY COUNT T1 T2 T3 T4
 *                                    COUNT such reports, EVERY ms apart from MS on (no buttons)
 *   stall MS BOARD [HOLD]            from MS on, every read of BOARD first hangs for HOLD
 *                                    milliseconds (10000 when not given)
 *   fail MS BOARD                    from MS on, every read of BOARD returns FALSE at once
 * Reports are read one at a time, in the order of the lines. Without a scenario file there is
 * no board, and SpinKitOpenDevice returns null.
 *
 * Record: spinkit_record.txt in the scenario's folder (beside this DLL when there is none),
 * appended to line by line, each line starting with the milliseconds since the open:
 *   MS open BOARDS                   SpinKitOpenDevice, with the number of boards
 *   MS timeout BOARD VALUE           SpinKitSetTimeout
 *   MS read BOARD T1 T2 T3 T4 BUTTONS   a read handing out a report (BUTTONS as two hex digits)
 *   MS stalled BOARD                 the first read of BOARD that hangs
 *   MS failed BOARD                  the first read of BOARD that fails
 *   MS close                         SpinKitCloseDevice ("close wrong-handle" when the handle
 *                                    is not the one SpinKitOpenDevice returned)
 *   MS close-while-reading BOARD     the close came while a live thread was inside a read
 *   MS reads BOARD COUNT             with the close, for every board: its read calls in all
 *   MS after-close CALL              a call that came after the close
 */
#include <windows.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define EXPORT __declspec(dllexport)
#define MAX_BOARDS 16
#define MAX_ITEMS 64

typedef void* SPINKIT_HANDLE;

/* The record a read fills, as the published kit declares it. */
#pragma pack(push, 1)
typedef struct {
    SPINKIT_HANDLE Device;
    int Spins[6];
    BOOL Buttons[7];
} SPINKIT_DATA;
#pragma pack(pop)
typedef char spinkit_data_is_60_bytes[sizeof(SPINKIT_DATA) == 60 ? 1 : -1];

/* One scenario line of reports: a turn is a repeat of one. */
struct item {
    long at_ms, every_ms;
    long count, taken;
    int turns[4];
    unsigned buttons;
};

struct board {
    ULONG product_id;
    struct item items[MAX_ITEMS];
    int count, next;
    long stall_ms, stall_hold_ms; /* stall_ms -1: never */
    long fail_ms;                 /* -1: never */
    int stall_noted, fail_noted;
    long read_calls;
    ULONG timeout_ms;
};

/* The threads inside a read right now. */
struct reader {
    DWORD thread_id;
    int board;
};
#define MAX_READERS 8

static SRWLOCK lock = SRWLOCK_INIT;
static struct board boards[MAX_BOARDS];
static int board_count;
static int opened, closed;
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

static long number_word(int base) {
    char* word = strtok(NULL, " \t\r\n");
    return word ? strtol(word, NULL, base) : 0;
}

/* The board that the next word names, or null. */
static struct board* board_word(void) {
    long n = number_word(10);
    return n >= 1 && n <= board_count ? &boards[n - 1] : NULL;
}

static void read_scenario(void) {
    char folder[MAX_PATH], path[MAX_PATH + 32], line[512];
    FILE* f;
    int i;
    memset(boards, 0, sizeof boards);
    board_count = 0;
    own_folder(folder, sizeof folder);
    snprintf(path, sizeof path, "%sspinkit_scenario.txt", folder);
    f = fopen(path, "rb");
    if (!f) {
        f = fopen("spinkit_scenario.txt", "rb");
        if (f) folder[0] = '\0'; /* the working folder */
    }
    snprintf(record_path, sizeof record_path, "%sspinkit_record.txt", folder);
    if (!f) return;
    while (fgets(line, sizeof line, f)) {
        char* hash = strchr(line, '#');
        char* word;
        long at;
        struct board* b;
        if (hash) *hash = '\0';
        word = strtok(line, " \t\r\n");
        if (!word) continue;
        if (strcmp(word, "board") == 0) {
            if (board_count == MAX_BOARDS) continue;
            b = &boards[board_count++];
            b->product_id = (ULONG)number_word(0);
            b->stall_ms = b->fail_ms = -1;
            continue;
        }
        at = number_word(10);
        b = board_word();
        if (!b) continue;
        if (strcmp(word, "stall") == 0) {
            char* hold = strtok(NULL, " \t\r\n");
            b->stall_ms = at;
            b->stall_hold_ms = hold ? atol(hold) : 10000;
        } else if (strcmp(word, "fail") == 0) {
            b->fail_ms = at;
        } else if ((strcmp(word, "turn") == 0 || strcmp(word, "repeat") == 0) && b->count < MAX_ITEMS) {
            struct item* r = &b->items[b->count++];
            r->at_ms = at;
            r->count = 1;
            if (word[0] == 'r') {
                r->every_ms = number_word(10);
                r->count = number_word(10);
            }
            for (i = 0; i < 4; ++i) r->turns[i] = (int)number_word(10);
            if (word[0] == 't') r->buttons = (unsigned)number_word(16);
        }
    }
    fclose(f);
}

static struct board* board_of(SPINKIT_HANDLE h) {
    int i;
    for (i = 0; i < board_count; ++i) {
        if (h == (SPINKIT_HANDLE)&boards[i]) return &boards[i];
    }
    return NULL;
}

static int number_of(struct board* b) { return b ? (int)(b - boards) + 1 : 0; }

static void note_after_close(const char* call) {
    if (closed) record("after-close %s", call);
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

/* Hands out the board's next report into d when it is due; under the lock. */
static BOOL take_report(struct board* b, SPINKIT_DATA* d) {
    struct item* r;
    int i;
    while (b->next < b->count && b->items[b->next].taken >= b->items[b->next].count) ++b->next;
    if (b->next == b->count) return FALSE;
    r = &b->items[b->next];
    if (r->at_ms + r->taken * r->every_ms > now_ms()) return FALSE;
    ++r->taken;
    memset(d, 0, sizeof *d);
    d->Device = (SPINKIT_HANDLE)b;
    for (i = 0; i < 4; ++i) d->Spins[i] = r->turns[i];
    for (i = 0; i < 7; ++i) d->Buttons[i] = (r->buttons >> i) & 1;
    record("read %d %d %d %d %d %02X", number_of(b), r->turns[0], r->turns[1], r->turns[2], r->turns[3],
           r->buttons);
    return TRUE;
}

/* One read of the board: hangs while it stalls, fails when it fails, else takes a due report. */
static BOOL read_board(SPINKIT_HANDLE h, SPINKIT_DATA* d, const char* call) {
    struct board* b;
    struct reader* inside = NULL;
    BOOL taken = FALSE;
    long hold = 0;
    int failing = 0;
    AcquireSRWLockExclusive(&lock);
    note_after_close(call);
    b = board_of(h);
    if (b && d) {
        ++b->read_calls;
        inside = enter_read(number_of(b));
        if (b->fail_ms >= 0 && now_ms() >= b->fail_ms) {
            failing = 1;
            if (!b->fail_noted) record("failed %d", number_of(b));
            b->fail_noted = 1;
        } else if (b->stall_ms >= 0 && now_ms() >= b->stall_ms) {
            hold = b->stall_hold_ms;
            if (!b->stall_noted) record("stalled %d", number_of(b));
            b->stall_noted = 1;
        }
    }
    ReleaseSRWLockExclusive(&lock);
    if (hold > 0) Sleep((DWORD)hold); /* a board slow to answer, or not answering at all */
    AcquireSRWLockExclusive(&lock);
    if (b && d && !failing) taken = take_report(b, d);
    if (inside) inside->thread_id = 0;
    ReleaseSRWLockExclusive(&lock);
    return taken;
}

EXPORT SPINKIT_HANDLE __stdcall SpinKitOpenDevice(void) {
    SPINKIT_HANDLE first;
    AcquireSRWLockExclusive(&lock);
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&open_time);
    opened = 1;
    closed = 0;
    read_scenario();
    record("open %d", board_count);
    first = board_count > 0 ? (SPINKIT_HANDLE)&boards[0] : NULL;
    ReleaseSRWLockExclusive(&lock);
    return first;
}

EXPORT ULONG __stdcall SpinKitGetNumDevs(void) {
    ULONG n;
    AcquireSRWLockExclusive(&lock);
    note_after_close("SpinKitGetNumDevs");
    n = opened ? (ULONG)board_count : 0;
    ReleaseSRWLockExclusive(&lock);
    return n;
}

EXPORT SPINKIT_HANDLE __stdcall SpinKitGetDeviceHandle(ULONG numDevice) {
    SPINKIT_HANDLE h;
    AcquireSRWLockExclusive(&lock);
    note_after_close("SpinKitGetDeviceHandle");
    h = numDevice >= 1 && numDevice <= (ULONG)board_count ? (SPINKIT_HANDLE)&boards[numDevice - 1] : NULL;
    ReleaseSRWLockExclusive(&lock);
    return h;
}

EXPORT ULONG __stdcall SpinKitGetProductId(SPINKIT_HANDLE devHandle) {
    struct board* b;
    ULONG id;
    AcquireSRWLockExclusive(&lock);
    note_after_close("SpinKitGetProductId");
    b = board_of(devHandle);
    id = b ? b->product_id : 0;
    ReleaseSRWLockExclusive(&lock);
    return id;
}

EXPORT ULONG __stdcall SpinKitGetRevision(SPINKIT_HANDLE devHandle) {
    struct board* b;
    AcquireSRWLockExclusive(&lock);
    note_after_close("SpinKitGetRevision");
    b = board_of(devHandle);
    ReleaseSRWLockExclusive(&lock);
    return b ? 0x1010 : 0;
}

/* The serial number "0000000N" (N the board's number), as a wide string of 8 characters. */
EXPORT BOOL __stdcall SpinKitGetSerialNumber(SPINKIT_HANDLE devHandle, unsigned short* serialNumber) {
    struct board* b;
    char text[16];
    int i;
    AcquireSRWLockExclusive(&lock);
    note_after_close("SpinKitGetSerialNumber");
    b = board_of(devHandle);
    ReleaseSRWLockExclusive(&lock);
    if (!b || !serialNumber) return FALSE;
    snprintf(text, sizeof text, "%08X", number_of(b));
    for (i = 0; i <= 8; ++i) serialNumber[i] = (unsigned short)text[i];
    return TRUE;
}

EXPORT char* __stdcall SpinKitVersion(void) {
    static char version[] = "SpinWarrior Kit V1.5 (test emulator)";
    return version;
}

EXPORT BOOL __stdcall SpinKitSetTimeout(SPINKIT_HANDLE devHandle, ULONG timeout) {
    struct board* b;
    AcquireSRWLockExclusive(&lock);
    note_after_close("SpinKitSetTimeout");
    b = board_of(devHandle);
    record("timeout %d %lu", number_of(b), timeout);
    if (b) b->timeout_ms = timeout;
    ReleaseSRWLockExclusive(&lock);
    return b != NULL;
}

EXPORT BOOL __stdcall SpinKitReadNonBlocking(SPINKIT_HANDLE devHandle, SPINKIT_DATA* data) {
    return read_board(devHandle, data, "SpinKitReadNonBlocking");
}

/* Waits for a report up to the board's time-out (0: no limit), or until the boards are closed. */
EXPORT BOOL __stdcall SpinKitRead(SPINKIT_HANDLE devHandle, SPINKIT_DATA* data) {
    DWORD start = GetTickCount();
    ULONG limit;
    int stop;
    for (;;) {
        if (read_board(devHandle, data, "SpinKitRead")) return TRUE;
        AcquireSRWLockExclusive(&lock);
        limit = board_of(devHandle) ? board_of(devHandle)->timeout_ms : 1;
        stop = closed || (limit && GetTickCount() - start >= limit);
        ReleaseSRWLockExclusive(&lock);
        if (stop) return FALSE;
        Sleep(1);
    }
}

EXPORT void __stdcall SpinKitCloseDevice(SPINKIT_HANDLE devHandle) {
    int i;
    AcquireSRWLockExclusive(&lock);
    note_after_close("SpinKitCloseDevice");
    record(devHandle == (board_count > 0 ? (SPINKIT_HANDLE)&boards[0] : NULL) ? "close" : "close wrong-handle");
    for (i = 0; i < MAX_READERS; ++i) {
        if (readers[i].thread_id && thread_alive(readers[i].thread_id))
            record("close-while-reading %d", readers[i].board);
    }
    for (i = 0; i < board_count; ++i) record("reads %d %ld", i + 1, boards[i].read_calls);
    closed = 1;
    ReleaseSRWLockExclusive(&lock);
}
