// An INI reader and writer standing in for the Win32 private-profile calls in the native
// test build. It keeps their conventions: [name] section lines, key=value lines, section and
// key names compared without regard to case, blanks around names and values removed, lines
// starting with ";" ignored, 0 characters for a missing file, section or key, and results
// cut to fit the caller's buffer (the lists of strings still ending with two NULs). Writing
// changes only the line of the key, or adds the key or section, and keeps every other line.
// CR LF and LF line ends are both read; lines keep their own end when the file is written.
#include "support/native_path.h"
#include "support/profile_platform.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum class LineKind { Blank, Comment, Section, Key };

struct IniLine {
    std::string Text;  // as in the file, without the line end
    std::string End;   // "\r\n", "\n" or "" for a last line without one
    LineKind Kind = LineKind::Blank;
    std::string Name;  // section or key name, trimmed
    std::string Value; // key value, trimmed
    bool HasEquals = false;
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string Trim(const std::string& s, size_t begin, size_t end) {
    while (begin < end && IsBlank(s[begin])) ++begin;
    while (end > begin && IsBlank(s[end - 1])) --end;
    return s.substr(begin, end - begin);
}

bool SameName(const std::string& a, const char* b) {
    const size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[i]);
        const unsigned char lx = (x >= 'A' && x <= 'Z') ? x + ('a' - 'A') : x;
        const unsigned char ly = (y >= 'A' && y <= 'Z') ? y + ('a' - 'A') : y;
        if (lx != ly) return false;
    }
    return true;
}

void Classify(IniLine& line) {
    const std::string t = Trim(line.Text, 0, line.Text.size());
    line.Name.clear();
    line.Value.clear();
    line.HasEquals = false;
    if (t.empty()) {
        line.Kind = LineKind::Blank;
    } else if (t[0] == ';') {
        line.Kind = LineKind::Comment;
    } else if (t[0] == '[') {
        line.Kind = LineKind::Section;
        const size_t close = t.find(']');
        line.Name = Trim(t, 1, close == std::string::npos ? t.size() : close);
    } else {
        line.Kind = LineKind::Key;
        const size_t eq = t.find('=');
        if (eq == std::string::npos) {
            line.Name = t;
        } else {
            line.HasEquals = true;
            line.Name = Trim(t, 0, eq);
            line.Value = Trim(t, eq + 1, t.size());
        }
    }
}

// Reads the file into lines; false when it cannot be opened.
bool Load(const char* fileName, std::vector<IniLine>& lines) {
    lines.clear();
    if (!fileName || !*fileName) return false;
    FILE* f = std::fopen(NativePath(fileName).c_str(), "rb");
    if (!f) return false;
    std::string data;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) data.append(chunk, n);
    std::fclose(f);
    size_t at = 0;
    if (data.compare(0, 3, "\xEF\xBB\xBF") == 0) at = 3;
    while (at < data.size()) {
        IniLine line;
        size_t nl = data.find('\n', at);
        size_t textEnd = nl == std::string::npos ? data.size() : nl;
        if (nl != std::string::npos) {
            line.End = "\n";
            if (textEnd > at && data[textEnd - 1] == '\r') {
                --textEnd;
                line.End = "\r\n";
            }
        }
        line.Text = data.substr(at, textEnd - at);
        Classify(line);
        lines.push_back(std::move(line));
        at = nl == std::string::npos ? data.size() : nl + 1;
    }
    return true;
}

// Index of the header of the first section of that name, or lines.size().
size_t FindSection(const std::vector<IniLine>& lines, const char* section) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].Kind == LineKind::Section && SameName(lines[i].Name, section)) return i;
    return lines.size();
}

// One past the last line of the section whose header is at index header.
size_t SectionEnd(const std::vector<IniLine>& lines, size_t header) {
    size_t i = header + 1;
    while (i < lines.size() && lines[i].Kind != LineKind::Section) ++i;
    return i;
}

size_t CopyString(const std::string& s, char* buffer, size_t size) {
    const size_t n = s.size() < size - 1 ? s.size() : size - 1;
    std::memcpy(buffer, s.data(), n);
    buffer[n] = '\0';
    return n;
}

// Copies the strings one after another, each NUL-terminated, with an empty string at the end.
// When they do not all fit, the list is cut and still ends with two NULs.
size_t CopyList(const std::vector<std::string>& items, char* buffer, size_t size) {
    if (size == 1) {
        buffer[0] = '\0';
        return 0;
    }
    size_t at = 0;
    for (const std::string& s : items) {
        if (at + s.size() + 2 > size) {
            const size_t n = size - 2 > at ? size - 2 - at : 0;
            std::memcpy(buffer + at, s.data(), n);
            buffer[size - 2] = '\0';
            buffer[size - 1] = '\0';
            return size - 2;
        }
        std::memcpy(buffer + at, s.data(), s.size());
        at += s.size();
        buffer[at++] = '\0';
    }
    buffer[at] = '\0';
    if (at == 0) buffer[1] = '\0';
    return at;
}

std::string Serialize(const std::vector<IniLine>& lines) {
    std::string out;
    for (const IniLine& line : lines) out += line.Text + line.End;
    return out;
}

bool Save(const char* fileName, const std::vector<IniLine>& lines) {
    const std::string data = Serialize(lines);
    FILE* f = std::fopen(NativePath(fileName).c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    return std::fclose(f) == 0 && written;
}

}  // namespace

size_t ProfileReadString(const char* section, const char* key, char* buffer, size_t size,
                         const char* fileName) {
    if (!buffer || size == 0) return 0;
    std::vector<IniLine> lines;
    std::vector<std::string> names;
    if (!Load(fileName, lines)) lines.clear();
    if (!section) {
        for (const IniLine& line : lines)
            if (line.Kind == LineKind::Section) names.push_back(line.Name);
        return CopyList(names, buffer, size);
    }
    const size_t header = FindSection(lines, section);
    const size_t end = header < lines.size() ? SectionEnd(lines, header) : header;
    if (!key) {
        for (size_t i = header + 1; i < end; ++i)
            if (lines[i].Kind == LineKind::Key) names.push_back(lines[i].Name);
        return CopyList(names, buffer, size);
    }
    for (size_t i = header + 1; i < end; ++i)
        if (lines[i].Kind == LineKind::Key && SameName(lines[i].Name, key))
            return CopyString(lines[i].Value, buffer, size);
    buffer[0] = '\0';
    return 0;
}

size_t ProfileReadSection(const char* section, char* buffer, size_t size, const char* fileName) {
    if (!buffer || size == 0) return 0;
    std::vector<IniLine> lines;
    std::vector<std::string> items;
    if (section && Load(fileName, lines)) {
        const size_t header = FindSection(lines, section);
        const size_t end = header < lines.size() ? SectionEnd(lines, header) : header;
        for (size_t i = header + 1; i < end; ++i) {
            const IniLine& line = lines[i];
            if (line.Kind != LineKind::Key) continue;
            items.push_back(line.HasEquals ? line.Name + "=" + line.Value : line.Name);
        }
    }
    return CopyList(items, buffer, size);
}

bool ProfileWriteString(const char* section, const char* key, const char* value,
                        const char* fileName) {
    if (!section || !key || !fileName || !*fileName) return false;
    std::vector<IniLine> lines;
    Load(fileName, lines);
    const std::string lineEnd = lines.empty() || lines.front().End != "\n" ? "\r\n" : "\n";
    const std::string text = value ? value : "";

    auto keyLine = [&](const std::string& name) {
        IniLine line;
        line.Text = name + "=" + text;
        line.End = lineEnd;
        Classify(line);
        return line;
    };

    size_t header = FindSection(lines, section);
    if (header == lines.size()) {
        if (!value) return true;  // nothing to remove
        if (!lines.empty() && lines.back().End.empty()) lines.back().End = lineEnd;
        IniLine head;
        head.Text = std::string("[") + section + "]";
        head.End = lineEnd;
        Classify(head);
        lines.push_back(head);
        lines.push_back(keyLine(key));
        return Save(fileName, lines);
    }

    const size_t end = SectionEnd(lines, header);
    size_t lastKey = header;
    for (size_t i = header + 1; i < end; ++i) {
        if (lines[i].Kind != LineKind::Key) continue;
        if (SameName(lines[i].Name, key)) {
            if (!value) {
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                // The key keeps its spelling and its line end.
                IniLine line = keyLine(lines[i].Name);
                line.End = lines[i].End;
                lines[i] = line;
            }
            return Save(fileName, lines);
        }
        lastKey = i;
    }
    if (!value) return true;
    // A new key goes behind the last key of the section, before any blank lines that follow.
    if (lines[lastKey].End.empty()) lines[lastKey].End = lineEnd;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lastKey + 1), keyLine(key));
    return Save(fileName, lines);
}
