// The settings file reader: formatted reads and writes through the private-profile calls,
// with trailing comments cut off and $[name] macros from the section "macros" expanded.
#include "support/settings_file.h"

#include "support/profile_platform.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {
const char kMacroSection[] = "macros";
const char kRadarSection[] = "RADAR_DATA";
constexpr size_t kMacroNamesSize = 4096;
constexpr size_t kRadarSectionSize = 65536;

// Appends count characters of text to out, never letting out grow past limit characters.
void AppendCut(char* out, size_t& length, size_t limit, const char* text, size_t count) {
    if (length >= limit) return;
    if (count > limit - length) count = limit - length;
    std::memcpy(out + length, text, count);
    length += count;
    out[length] = '\0';
}

// Reads the whole section RADAR_DATA; returns the buffer (null when it cannot be had) and
// sets length to the characters read.
std::unique_ptr<char[]> ReadRadarSection(const char* fileName, size_t& length) {
    length = 0;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kRadarSectionSize]);
    if (!buffer) return buffer;
    buffer[0] = '\0';
    length = ProfileReadSection(kRadarSection, buffer.get(), kRadarSectionSize, fileName);
    if (length > kRadarSectionSize - 2) length = kRadarSectionSize - 2;
    buffer[length] = '\0';
    buffer[length + 1] = '\0';
    return buffer;
}

// Walks the NUL-separated lines of a section text of the given length, calling visit with
// each line and its index until visit returns false. Returns the number of lines visited.
template <typename Visit>
unsigned ForEachLine(const char* text, size_t length, Visit visit) {
    unsigned index = 0;
    size_t at = 0;
    while (at < length && text[at] != '\0') {
        const size_t lineLength = std::strlen(text + at);
        if (!visit(index, text + at, lineLength)) return index + 1;
        ++index;
        at += lineLength + 1;
    }
    return index;
}
}  // namespace

void CutTrailingComment(char* value) {
    if (!value) return;
    char* comment = std::strchr(value, ';');
    if (!comment) comment = std::strstr(value, "//");
    if (!comment) return;
    for (char* p = comment; p > value; --p) {
        if (p[-1] != ' ' && p[-1] != '\t') {
            *p = '\0';
            return;
        }
    }
}

SETTINGS_FILE::SETTINGS_FILE(const char* fileName) {
    FileName_[0] = '\0';
    if (fileName && std::strlen(fileName) < kFileNameSize) std::strcpy(FileName_, fileName);
    ReadMacros();
}

SETTINGS_FILE::~SETTINGS_FILE() {
    delete[] MacroTable_;
    delete[] MacroText_;
}

void SETTINGS_FILE::ReadMacros() {
    MacroCount_ = 0;
    char names[kMacroNamesSize];
    std::memset(names, 0, sizeof names);
    if (ProfileReadString(kMacroSection, nullptr, names, sizeof names, FileName_) == 0) return;
    names[sizeof names - 2] = '\0';
    names[sizeof names - 1] = '\0';

    // First pass: count the names and size the block for every name and value.
    uint32_t count = 0;
    size_t blockSize = 0;
    size_t reserve = 0;  // each name with its terminator and at least the value's terminator
    char value[kValueSize];
    for (const char* name = names; *name; name += std::strlen(name) + 1) {
        value[0] = '\0';
        ProfileReadString(kMacroSection, name, value, sizeof value, FileName_);
        value[sizeof value - 1] = '\0';
        ++count;
        blockSize += std::strlen(name) + std::strlen(value) + 2;
        reserve += std::strlen(name) + 2;
    }
    if (count == 0) return;

    char* block = new (std::nothrow) char[blockSize]();
    MacroEntry* table = new (std::nothrow) MacroEntry[count]();
    if (!block || !table) {
        delete[] block;
        delete[] table;
        return;
    }

    // Second pass: each name with its terminator, its value directly behind it. A value that
    // grew since the first pass is cut so that the names still to come keep their room.
    char* at = block;
    const char* const end = block + blockSize;
    uint32_t i = 0;
    for (const char* name = names; *name && i < count; name += std::strlen(name) + 1, ++i) {
        const size_t nameLength = std::strlen(name);
        std::memcpy(at, name, nameLength + 1);
        reserve -= nameLength + 2;  // now the room the entries still to come need
        char* valueAt = at + nameLength + 1;
        size_t room = static_cast<size_t>(end - valueAt) - reserve;  // value and its NUL
        if (room > kValueSize) room = kValueSize;
        valueAt[0] = '\0';
        ProfileReadString(kMacroSection, name, valueAt, room, FileName_);
        valueAt[room - 1] = '\0';
        table[i].Name = at;
        table[i].Value = valueAt;
        at = valueAt + std::strlen(valueAt) + 1;
    }
    MacroText_ = block;
    MacroTable_ = table;
    MacroCount_ = i;
}

size_t SETTINGS_FILE::ExpandMacros(char* text) {
    if (!text) return 0;
    const size_t length = std::strlen(text);
    if (MacroCount_ == 0) return length;

    char out[kExpandLimit + 1];
    size_t outLength = 0;
    out[0] = '\0';
    unsigned replacements = 0;
    const char* scan = text;
    while (const char* ref = std::strstr(scan, "$[")) {
        AppendCut(out, outLength, kExpandLimit, scan, static_cast<size_t>(ref - scan));
        const char* name = ref + 2;
        const char* close = nullptr;
        for (size_t k = 0; k <= kMacroNameMax && name[k] != '\0'; ++k) {
            if (name[k] == ']') {
                close = name + k;
                break;
            }
        }
        if (!close) {
            // Unterminated: the rest of the text stays as written.
            AppendCut(out, outLength, kExpandLimit, ref, std::strlen(ref));
            scan = ref + std::strlen(ref);
            break;
        }
        const size_t nameLength = static_cast<size_t>(close - name);
        const char* value = nullptr;
        for (uint32_t m = 0; m < MacroCount_; ++m) {
            const char* candidate = MacroTable_[m].Name;
            if (std::strncmp(candidate, name, nameLength) == 0 && candidate[nameLength] == '\0') {
                value = MacroTable_[m].Value;
                break;
            }
        }
        if (value) {
            AppendCut(out, outLength, kExpandLimit, value, std::strlen(value));
            ++replacements;
        } else {
            // An unknown name stays in the text as written.
            AppendCut(out, outLength, kExpandLimit, ref, static_cast<size_t>(close + 1 - ref));
        }
        scan = close + 1;
    }
    if (replacements == 0) return length;

    AppendCut(out, outLength, kExpandLimit, scan, std::strlen(scan));
    if (outLength > kValueSize - 1) outLength = kValueSize - 1;
    std::memcpy(text, out, outLength);
    text[outLength] = '\0';
    return outLength;
}

int SETTINGS_FILE::ReadFormatted(const char* section, const char* key, const char* format, ...) {
    if (!format) return 0;
    char value[kValueSize];
    value[0] = '\0';
    if (ProfileReadString(section, key, value, sizeof value, FileName_) == 0) return 0;
    value[sizeof value - 1] = '\0';
    CutTrailingComment(value);
    if (ExpandMacros(value) == 0) return 0;

    va_list args;
    va_start(args, format);
    const int fields = std::vsscanf(value, format, args);
    va_end(args);
    return fields < 0 ? 0 : fields;
}

bool SETTINGS_FILE::WriteFormatted(const char* section, const char* key, const char* format,
                                   ...) {
    if (!format) return false;
    char value[kValueSize];
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(value, sizeof value, format, args);
    va_end(args);
    if (written < 0) value[0] = '\0';
    value[sizeof value - 1] = '\0';
    return ProfileWriteString(section, key, value, FileName_);
}

unsigned SETTINGS_FILE::CountRadarLines() {
    size_t length = 0;
    const std::unique_ptr<char[]> section = ReadRadarSection(FileName_, length);
    if (!section) return 0;
    return ForEachLine(section.get(), length, [](unsigned, const char*, size_t) { return true; });
}

int SETTINGS_FILE::GetRadarLine(unsigned index, char* buffer, size_t size) {
    if (!buffer || size == 0) return 0;
    buffer[0] = '\0';
    size_t length = 0;
    const std::unique_ptr<char[]> section = ReadRadarSection(FileName_, length);
    if (!section) return 0;
    bool found = false;
    ForEachLine(section.get(), length, [&](unsigned i, const char* line, size_t lineLength) {
        if (i != index) return true;
        if (lineLength > size - 1) lineLength = size - 1;
        std::memcpy(buffer, line, lineLength);
        buffer[lineLength] = '\0';
        found = true;
        return false;
    });
    return found ? 1 : 0;
}
