// POSIX stand-ins for the operating-system services, for the native test build.
#include "support/native_path.h"
#include "support/system_platform.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int64_t ReadPerformanceCounter() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t PerformanceFrequency() { return 1000000000; }

LocalDateTime ReadLocalDateTime() {
    timeval tv;
    gettimeofday(&tv, nullptr);
    tm local;
    localtime_r(&tv.tv_sec, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
            local.tm_min,        local.tm_sec,     static_cast<int>(tv.tv_usec / 1000)};
}

static bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Advisory locks stand in for the exclusive opening of the Windows file calls: a file that
// another holder has locked cannot be created or appended to.
static int OpenExclusive(const char* fileName, int flags) {
    const int fd = open(NativePath(fileName).c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool CreateFileWith(const char* fileName, const char* data, size_t size) {
    const int fd = OpenExclusive(fileName, O_WRONLY | O_CREAT);
    if (fd < 0) return false;
    const bool ok = ftruncate(fd, 0) == 0 && WriteAll(fd, data, size);
    close(fd);
    return ok;
}

bool AppendToFile(const char* fileName, const char* data, size_t size) {
    const int fd = OpenExclusive(fileName, O_WRONLY | O_APPEND);
    if (fd < 0) return false;
    const bool ok = WriteAll(fd, data, size);
    close(fd);
    return ok;
}

void SleepMilliseconds(unsigned milliseconds) {
    timespec ts{static_cast<time_t>(milliseconds / 1000),
                static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

std::string ModuleFolder() {
    const char* folder = std::getenv("TORMIKADE_MODULE_FOLDER");
    return folder != nullptr ? std::string(folder) : std::string();
}

bool FileExists(const char* fileName) {
    struct stat info;
    return fileName != nullptr && stat(NativePath(fileName).c_str(), &info) == 0 &&
           !S_ISDIR(info.st_mode);
}

std::string WhyNotReadable(const char* fileName) {
    FILE* f = std::fopen(NativePath(fileName).c_str(), "rb");
    if (f != nullptr) {
        std::fclose(f);
        return std::string();
    }
    return std::strerror(errno);
}
