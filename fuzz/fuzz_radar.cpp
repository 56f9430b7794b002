// Fuzz target: the radar lines. Each line of the input goes to ParseRadarLine as it is; then
// the input becomes the section RADAR_DATA of a settings file that a fresh tactical display
// loads its radar list from.
#include <cmath>
#include <cstring>
#include <string>

#include "fuzz/fuzz_common.h"
#include "support/settings_file.h"
#include "tactical/samaf_mfd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);

    // The lines one by one, NUL-terminated, and the whole input as one line.
    std::string whole(text, size);
    RadarSite site;
    ParseRadarLine(whole.c_str(), site);
    ParseRadarLine(nullptr, site);
    size_t lines = 0;
    for (size_t at = 0; at < size && lines < 64; ++lines) {
        const void* nl = std::memchr(text + at, '\n', size - at);
        const size_t end = nl ? static_cast<size_t>(static_cast<const char*>(nl) - text) : size;
        const std::string line(text + at, end - at);
        const bool parsed = ParseRadarLine(line.c_str(), site);
        FUZZ_CHECK(parsed == (std::strchr(line.c_str(), '=') != nullptr));
        if (!parsed) FUZZ_CHECK(site.LatitudeA == 0.0 && site.HeightB == 0.0);
        at = end + 1;
    }

    // The same text as the section RADAR_DATA.
    const std::string path = ScratchFolder() + "/Brasselin.ini";
    std::string file = "[window]\r\nWindowRect=0 0 800 600\r\n[RADAR_DATA]\r\n";
    file.append(text, size);
    WriteWholeFile(path, file.data(), file.size());
    SETTINGS_FILE settings(path.c_str());
    const unsigned count = settings.CountRadarLines();
    SAMAF_MFD display;
    display.LoadRadarList(&settings);
    FUZZ_CHECK(display.Radar != nullptr);
    FUZZ_CHECK(display.Radar->size() == count);
    // A second load keeps the first list.
    const std::vector<RadarSite>* first = display.Radar;
    display.LoadRadarList(&settings);
    FUZZ_CHECK(display.Radar == first);
    return 0;
}
