// Win32 forms of the operating-system services used by the log, the clock and the shutdown.
#include <windows.h>

#include "support/system_platform.h"
#include "support/win32_text.h"


int64_t ReadPerformanceCounter() {
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return count.QuadPart;
}

int64_t PerformanceFrequency() {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

LocalDateTime ReadLocalDateTime() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
}

static bool WriteAndClose(HANDLE file, const char* data, size_t size) {
    DWORD written = 0;
    const BOOL ok = WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr);
    CloseHandle(file);
    return ok && written == size;
}

// Other writers are kept out while a line is written, readers are not: a user watching the
// log in a viewer must not make the module lose its lines. A program that holds the file
// without sharing still keeps the module out; a line waits a moment for it, then is lost.
static HANDLE OpenForWriting(const char* fileName, DWORD disposition) {
    for (int attempt = 0;; ++attempt) {
        HANDLE file = CreateFileW(WidePath(fileName).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                  nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || attempt == 2 ||
            GetLastError() != ERROR_SHARING_VIOLATION)
            return file;
        Sleep(1);
    }
}

bool CreateFileWith(const char* fileName, const char* data, size_t size) {
    HANDLE file = OpenForWriting(fileName, CREATE_ALWAYS);
    if (file == INVALID_HANDLE_VALUE) return false;
    return WriteAndClose(file, data, size);
}

bool AppendToFile(const char* fileName, const char* data, size_t size) {
    HANDLE file = OpenForWriting(fileName, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE) return false;
    SetFilePointer(file, 0, nullptr, FILE_END);
    return WriteAndClose(file, data, size);
}

void SleepMilliseconds(unsigned milliseconds) { Sleep(milliseconds); }

std::string ModuleFolder() {
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&ModuleFolder), &self))
        return std::string();
    const std::wstring folder = FolderOfModule(self);
    return NarrowTo(folder.c_str(), CP_UTF8);
}

bool FileExists(const char* fileName) {
    const DWORD attributes = GetFileAttributesW(WidePath(fileName).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string WhyNotReadable(const char* fileName) {
    HANDLE file = CreateFileW(WidePath(fileName).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return std::string();
    }
    const DWORD error = GetLastError();
    switch (error) {
        case ERROR_ACCESS_DENIED: return "access denied (Windows error 5)";
        case ERROR_SHARING_VIOLATION: return "another program holds it (Windows error 32)";
        case ERROR_FILE_NOT_FOUND: return "it is not there (Windows error 2)";
        default: return "Windows error " + std::to_string(error);
    }
}
