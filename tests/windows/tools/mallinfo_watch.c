/* mallinfo_watch: a Linux library that tools/soak.sh preloads into the Wine process running
 * the soak's Lua host, to tell how much of glibc's malloc is in use there. Under Wine the
 * Direct3D device lives in Linux libraries (Wine's GL side, Mesa and its LLVM shader compiler)
 * that allocate with glibc, whose heap keeps the high-water mark of its fragments: the
 * process's private memory can step up now and then although nothing more is held. What is
 * allocated when a mission has ended is what a leak would show in.
 *
 * In a process whose command line names lua.exe, with MALLINFO_WATCH_DIR set, a thread looks
 * for the file "$MALLINFO_WATCH_DIR/mallinfo-request" every 20 ms. When it is there, it
 * appends one line "in_use IN_USE mmapped MMAPPED arena ARENA free FREE" (bytes, from
 * mallinfo2: the heap's blocks in use, the large blocks mapped on their own, the heap's size
 * and its free part) to "$MALLINFO_WATCH_DIR/mallinfo.txt", hands the heap's free pages back
 * to the system (malloc_trim), and removes the request, so that the host knows the line is
 * written. Without the trim the free part stays resident and the process's private memory
 * keeps the high-water mark of every mission before; with it, private memory between the
 * missions is what is in use. Other processes are left alone.
 */
#define _GNU_SOURCE
#include <malloc.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static char request[4096], answer[4096];

static void* watch(void* unused) {
    (void)unused;
    for (;;) {
        if (access(request, F_OK) == 0) {
            struct mallinfo2 m = mallinfo2();
            FILE* out = fopen(answer, "a");
            if (out) {
                fprintf(out, "in_use %zu mmapped %zu arena %zu free %zu\n", m.uordblks, m.hblkhd,
                        m.arena, m.fordblks);
                fclose(out);
            }
            malloc_trim(0);
            unlink(request);
        }
        usleep(20000);
    }
    return NULL;
}

__attribute__((constructor)) static void start_watch(void) {
    const char* folder = getenv("MALLINFO_WATCH_DIR");
    char command[4096] = {0};
    FILE* self = fopen("/proc/self/cmdline", "r");
    if (self) {
        size_t n = fread(command, 1, sizeof command - 1, self);
        fclose(self);
        for (size_t i = 0; i < n; i++)
            if (command[i] == '\0') command[i] = ' ';
    }
    if (!folder || !strstr(command, "lua.exe")) return;
    snprintf(request, sizeof request, "%s/mallinfo-request", folder);
    snprintf(answer, sizeof answer, "%s/mallinfo.txt", folder);
    pthread_t thread;
    if (pthread_create(&thread, NULL, watch, NULL) == 0) pthread_detach(thread);
}
