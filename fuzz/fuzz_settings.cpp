// Fuzz target: the settings reader. The input is a whole settings file; the target reads
// every section and key it finds with several formats, expands macros in its lines, walks the
// RADAR_DATA lines with buffers of several sizes and writes values back.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_common.h"
#include "support/profile_platform.h"
#include "support/settings_file.h"

namespace {

constexpr size_t kListSize = 4096;
constexpr size_t kMaxSections = 8;
constexpr size_t kMaxKeysPerSection = 12;

std::vector<std::string> SplitList(const char* list) {
    std::vector<std::string> items;
    for (const char* p = list; *p; p += std::strlen(p) + 1) items.emplace_back(p);
    return items;
}

// One read of (section, key) with format number `which`; checks what any format must keep.
void ReadWith(SETTINGS_FILE& settings, const char* section, const char* key, unsigned which) {
    int fields = 0;
    switch (which % 7) {
        case 0: {
            int v[4];
            fields = settings.ReadFormatted(section, key, "%d %d %d %d", &v[0], &v[1], &v[2], &v[3]);
            FUZZ_CHECK(fields >= 0 && fields <= 4);
            break;
        }
        case 1: {
            float v[5];
            fields = settings.ReadFormatted(section, key, "%f %f %f %f %f", &v[0], &v[1], &v[2],
                                            &v[3], &v[4]);
            FUZZ_CHECK(fields >= 0 && fields <= 5);
            break;
        }
        case 2: {
            // A value never grows beyond kValueSize - 1 characters: a plain %s into a buffer
            // of kValueSize bytes must fit.
            char text[SETTINGS_FILE::kValueSize];
            fields = settings.ReadFormatted(section, key, "%s", text);
            FUZZ_CHECK(fields >= 0 && fields <= 1);
            if (fields == 1) FUZZ_CHECK(std::strlen(text) < sizeof text);
            break;
        }
        case 3: {
            char text[SETTINGS_FILE::kValueSize];
            fields = settings.ReadFormatted(section, key, "%[^\n]", text);
            FUZZ_CHECK(fields >= 0 && fields <= 1);
            break;
        }
        case 4: {
            unsigned u = 0, x = 0, o = 0;
            int i = 0;
            char c = 0;
            fields = settings.ReadFormatted(section, key, "%u %x %o %i %c", &u, &x, &o, &i, &c);
            FUZZ_CHECK(fields >= 0 && fields <= 5);
            break;
        }
        case 5: {
            double v[12];
            fields = settings.ReadFormatted(section, key,
                                            "%lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf",
                                            &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                                            &v[7], &v[8], &v[9], &v[10], &v[11]);
            FUZZ_CHECK(fields >= 0 && fields <= 12);
            break;
        }
        default: {
            char word[16];
            long long n = 0;
            fields = settings.ReadFormatted(section, key, "%15s %lld", word, &n);
            FUZZ_CHECK(fields >= 0 && fields <= 2);
            break;
        }
    }
}

// The cleaning and expansion steps on one text, as ReadFormatted does them.
void CleanAndExpand(SETTINGS_FILE& settings, const char* text, size_t length) {
    char value[SETTINGS_FILE::kValueSize];
    if (length > sizeof value - 1) length = sizeof value - 1;
    std::memcpy(value, text, length);
    value[length] = '\0';
    CutTrailingComment(value);
    const size_t cut = std::strlen(value);
    FUZZ_CHECK(cut <= length);
    const size_t expanded = settings.ExpandMacros(value);
    FUZZ_CHECK(expanded == std::strlen(value));
    FUZZ_CHECK(expanded < SETTINGS_FILE::kValueSize);
    if (settings.MacroCount() == 0) FUZZ_CHECK(expanded == cut);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = ScratchFolder() + "/Brasselin.ini";
    WriteWholeFile(path, data, size);

    SETTINGS_FILE settings(path.c_str());
    for (uint32_t m = 0; m < settings.MacroCount(); ++m) {
        FUZZ_CHECK(settings.Macros()[m].Name != nullptr && settings.Macros()[m].Value != nullptr);
        FUZZ_CHECK(std::strlen(settings.Macros()[m].Value) < SETTINGS_FILE::kValueSize);
    }

    // The readings the module itself makes.
    int rect[4];
    ReadWith(settings, "window", "WindowRect", 0);
    settings.ReadFormatted("window", "WindowRect", "%d %d %d %d", &rect[0], &rect[1], &rect[2], &rect[3]);

    // Every section and key of the file, each with one of the formats.
    char list[kListSize];
    ProfileReadString(nullptr, nullptr, list, sizeof list, path.c_str());
    const std::vector<std::string> sections = SplitList(list);
    std::string firstSection, firstKey;
    unsigned which = 0;
    for (size_t s = 0; s < sections.size() && s < kMaxSections; ++s) {
        ProfileReadString(sections[s].c_str(), nullptr, list, sizeof list, path.c_str());
        const std::vector<std::string> keys = SplitList(list);
        for (size_t k = 0; k < keys.size() && k < kMaxKeysPerSection; ++k) {
            if (firstSection.empty()) {
                firstSection = sections[s];
                firstKey = keys[k];
            }
            ReadWith(settings, sections[s].c_str(), keys[k].c_str(), which++);
            char raw[SETTINGS_FILE::kValueSize];
            const size_t n = ProfileReadString(sections[s].c_str(), keys[k].c_str(), raw, sizeof raw,
                                               path.c_str());
            FUZZ_CHECK(n < sizeof raw);
            CleanAndExpand(settings, raw, n);
        }
    }

    // Each line of the file as a value (up to 511 characters of it).
    const char* text = reinterpret_cast<const char*>(data);
    size_t lines = 0;
    for (size_t at = 0; at < size && lines < 64; ++lines) {
        const void* nl = std::memchr(text + at, '\n', size - at);
        const size_t end = nl ? static_cast<size_t>(static_cast<const char*>(nl) - text) : size;
        // A NUL inside the line ends it, as it would in a value.
        CleanAndExpand(settings, text + at, strnlen(text + at, end - at));
        at = end + 1;
    }

    // The radar lines, into buffers of several sizes.
    const unsigned count = settings.CountRadarLines();
    static const size_t kSizes[] = {1, 2, 17, 256, 700};
    for (unsigned i = 0; i <= count && i < 40; ++i) {
        const size_t bufferSize = kSizes[i % 5];
        std::vector<char> buffer(bufferSize, 'x');
        const int got = settings.GetRadarLine(i, buffer.data(), bufferSize);
        FUZZ_CHECK(got == (i < count ? 1 : 0));
        FUZZ_CHECK(strnlen(buffer.data(), bufferSize) < bufferSize);
    }

    // Writing: a layout line of a new gauge, read back; a value longer than a value may be;
    // and an existing key of the file.
    double values[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i < 5; ++i) {
        uint64_t bits = 0;
        for (int b = 0; b < 8; ++b) bits = (bits << 8) | (size > static_cast<size_t>(i * 8 + b) ? data[i * 8 + b] : 0);
        std::memcpy(&values[i], &bits, sizeof bits);
    }
    settings.WriteFormatted("FuzzGauge", "PosDim", "%.2f %.2f %.2f %.2f %.2f", values[0], values[1],
                            values[2], values[3], values[4]);
    bool plain = true;
    for (double v : values) plain = plain && std::isfinite(v) && std::fabs(v) < 1e90;
    float back[5];
    const int fields = settings.ReadFormatted("FuzzGauge", "PosDim", "%f %f %f %f %f", &back[0],
                                              &back[1], &back[2], &back[3], &back[4]);
    if (plain) FUZZ_CHECK(fields == 5);

    const std::string longText(700, 'L');
    settings.WriteFormatted("FuzzGauge", "Long", "%s", longText.c_str());
    char raw[1024];
    const size_t n = ProfileReadString("FuzzGauge", "Long", raw, sizeof raw, path.c_str());
    FUZZ_CHECK(n == SETTINGS_FILE::kValueSize - 1);

    if (!firstSection.empty()) {
        settings.WriteFormatted(firstSection.c_str(), firstKey.c_str(), "%d %s", 7, "$[x] ; note");
        ReadWith(settings, firstSection.c_str(), firstKey.c_str(), which);
    }
    return 0;
}
