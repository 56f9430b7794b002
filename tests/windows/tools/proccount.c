/* proccount: what a Windows process holds, seen from outside it (for tools/soak.sh).
 *
 *   proccount pid NAME [ms]        waits up to ms (default 10000) for a process whose image is
 *                                  NAME (such as lua.exe) and prints its process id; fails
 *                                  when there is none, or more than one
 *   proccount sample PID           prints one line of counts (below)
 *   proccount watch PID MS         prints a line of counts at once and then every MS
 *                                  milliseconds, until the process has ended
 *
 * A line of counts: "private P workingset W pagefile F handles H threads T gdi G user U",
 * memory in bytes from GetProcessMemoryInfo, T the process's threads (Toolhelp), G and U its
 * GDI and USER objects (GetGuiResources). Wine fills neither PrivateUsage nor the handle count
 * of GetProcessHandleCount (both stay 0); there P is the PagefileUsage (which Wine takes from
 * the process's private anonymous memory, swapped or not) and H the process's entries in the
 * system's handle list (NtQuerySystemInformation, SystemHandleInformation), which Wine keeps
 * right. The line ends in "from windows" or "from wine" to say which. Each line is flushed at
 * once, so a pipe sees it when it is taken.
 *
 * Exit status: 0 done, 1 process not found or not open, 2 bad use, 3 more than one process.
 */
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>
#include <winternl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int usage(void) {
    fprintf(stderr, "usage: proccount pid NAME [ms] | sample PID | watch PID MS\n");
    return 2;
}

/* The number of processes whose image is name; *pid gets the last one's id. */
static int find_processes(const char* name, DWORD* pid) {
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry;
    int found = 0;
    if (snap == INVALID_HANDLE_VALUE) return 0;
    entry.dwSize = sizeof entry;
    if (Process32First(snap, &entry)) {
        do {
            if (_stricmp(entry.szExeFile, name) == 0) {
                *pid = entry.th32ProcessID;
                found++;
            }
        } while (Process32Next(snap, &entry));
    }
    CloseHandle(snap);
    return found;
}

static DWORD thread_count(DWORD pid) {
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry;
    DWORD threads = 0;
    if (snap == INVALID_HANDLE_VALUE) return 0;
    entry.dwSize = sizeof entry;
    if (Process32First(snap, &entry)) {
        do {
            if (entry.th32ProcessID == pid) threads = entry.cntThreads;
        } while (Process32Next(snap, &entry));
    }
    CloseHandle(snap);
    return threads;
}

/* An entry of the system's handle list (SystemHandleInformation, class 16). */
struct handle_entry {
    ULONG pid;
    UCHAR type;
    UCHAR flags;
    USHORT value;
    PVOID object;
    ACCESS_MASK access;
};
struct handle_list {
    ULONG count;
    struct handle_entry entries[1];
};
typedef NTSTATUS(NTAPI* query_system_fn)(ULONG, PVOID, ULONG, PULONG);

/* The process's entries in the system's handle list, or -1 when the list cannot be had. */
static long listed_handles(DWORD pid) {
    static void* buffer;
    static ULONG size = 1 << 18;
    query_system_fn query =
        (query_system_fn)(void*)GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation");
    struct handle_list* list;
    NTSTATUS status;
    ULONG i, got = 0;
    long n = 0;
    if (!query) return -1;
    for (;;) {
        if (!buffer && !(buffer = malloc(size))) return -1;
        status = query(16, buffer, size, &got);
        if (status != (NTSTATUS)0xC0000004L) break; /* STATUS_INFO_LENGTH_MISMATCH */
        free(buffer);
        buffer = NULL;
        if (size >= (1u << 28)) return -1;
        size *= 2;
    }
    if (status != 0) return -1;
    list = (struct handle_list*)buffer;
    for (i = 0; i < list->count; i++)
        if (list->entries[i].pid == pid) n++;
    return n;
}

static int print_counts(HANDLE process, DWORD pid) {
    PROCESS_MEMORY_COUNTERS_EX mem;
    DWORD handles = 0;
    unsigned long long priv;
    int from_windows = 1;
    memset(&mem, 0, sizeof mem);
    mem.cb = sizeof mem;
    if (!GetProcessMemoryInfo(process, (PROCESS_MEMORY_COUNTERS*)&mem, sizeof mem)) return 0;
    if (!GetProcessHandleCount(process, &handles)) handles = 0;
    priv = mem.PrivateUsage;
    if (priv == 0 || handles == 0) {
        long listed = listed_handles(pid);
        if (listed < 0) return 0;
        from_windows = 0;
        if (priv == 0) priv = mem.PagefileUsage;
        if (handles == 0) handles = (DWORD)listed;
    }
    printf("private %llu workingset %llu pagefile %llu handles %lu threads %lu gdi %lu user %lu"
           " from %s\n",
           priv, (unsigned long long)mem.WorkingSetSize, (unsigned long long)mem.PagefileUsage,
           (unsigned long)handles, (unsigned long)thread_count(pid),
           (unsigned long)GetGuiResources(process, GR_GDIOBJECTS),
           (unsigned long)GetGuiResources(process, GR_USEROBJECTS),
           from_windows ? "windows" : "wine");
    fflush(stdout);
    return 1;
}

static HANDLE open_process(DWORD pid) {
    HANDLE h = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | SYNCHRONIZE, FALSE, pid);
    if (!h) fprintf(stderr, "proccount: cannot open process %lu (error %lu)\n",
                    (unsigned long)pid, (unsigned long)GetLastError());
    return h;
}

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    if (strcmp(argv[1], "pid") == 0) {
        DWORD limit = argc > 3 ? (DWORD)strtoul(argv[3], NULL, 10) : 10000;
        DWORD start = GetTickCount();
        for (;;) {
            DWORD pid = 0;
            int n = find_processes(argv[2], &pid);
            if (n == 1) {
                printf("%lu\n", (unsigned long)pid);
                return 0;
            }
            if (n > 1) {
                fprintf(stderr, "proccount: %d processes named %s\n", n, argv[2]);
                return 3;
            }
            if (GetTickCount() - start >= limit) return 1;
            Sleep(50);
        }
    }
    if (strcmp(argv[1], "sample") == 0) {
        DWORD pid = (DWORD)strtoul(argv[2], NULL, 10);
        HANDLE h = open_process(pid);
        int ok;
        if (!h) return 1;
        ok = print_counts(h, pid);
        CloseHandle(h);
        return ok ? 0 : 1;
    }
    if (strcmp(argv[1], "watch") == 0 && argc > 3) {
        DWORD pid = (DWORD)strtoul(argv[2], NULL, 10);
        DWORD interval = (DWORD)strtoul(argv[3], NULL, 10);
        HANDLE h = open_process(pid);
        if (!h) return 1;
        if (interval < 100) interval = 100;
        /* One handle, held for the whole watch: the process cannot end unseen, and its id is
         * not given to another process meanwhile. */
        do {
            if (!print_counts(h, pid)) break;
        } while (WaitForSingleObject(h, interval) == WAIT_TIMEOUT);
        CloseHandle(h);
        return 0;
    }
    return usage();
}
