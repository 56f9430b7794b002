#pragma once
// Helpers shared by the libFuzzer targets of this folder: a private scratch folder, a
// reader that takes typed values off the front of the input, and a check that stops the
// run with a message when something that must hold does not.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Stops the run (libFuzzer reports it as a crash and keeps the input).
#define FUZZ_CHECK(condition)                                                            \
    do {                                                                                 \
        if (!(condition)) {                                                              \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                \
        }                                                                                \
    } while (0)

// A folder of this process's own under the system's temporary folder, made on first use
// and removed when the process ends normally.
inline const std::string& ScratchFolder() {
    static const std::string folder = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/tormikade-fuzz-XXXXXX";
        if (mkdtemp(&pattern[0]) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        static std::string removeAtExit;
        removeAtExit = pattern;
        std::atexit([] { std::system(("rm -rf '" + removeAtExit + "'").c_str()); });
        return pattern;
    }();
    return folder;
}

inline void WriteWholeFile(const std::string& path, const void* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        std::abort();
    }
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

// Takes values off the front of the input; once it is used up every read gives zeros.
class InputReader {
public:
    InputReader(const uint8_t* data, size_t size) : Data_(data), Size_(size) {}

    bool Empty() const { return At_ >= Size_; }
    size_t Left() const { return At_ < Size_ ? Size_ - At_ : 0; }

    uint8_t Byte() { return At_ < Size_ ? Data_[At_++] : 0; }
    void Bytes(void* out, size_t count) {
        uint8_t* o = static_cast<uint8_t*>(out);
        for (size_t i = 0; i < count; ++i) o[i] = Byte();
    }
    template <typename T>
    T Raw() {
        T value;
        Bytes(&value, sizeof value);
        return value;
    }
    // Up to maxLength bytes, the length taken from the input first.
    std::string Text(size_t maxLength) {
        size_t length = Byte();
        if (maxLength > 255) length |= static_cast<size_t>(Byte()) << 8;
        if (length > maxLength) length %= maxLength + 1;
        if (length > Left()) length = Left();
        std::string s(reinterpret_cast<const char*>(Data_ + At_), length);
        At_ += length;
        return s;
    }

private:
    const uint8_t* Data_;
    size_t Size_;
    size_t At_ = 0;
};
