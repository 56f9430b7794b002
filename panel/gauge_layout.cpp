#include "panel/gauge_layout.h"

#include <cstdio>
#include <cstring>

#include "script/module.h"
#include "support/app_rep.h"
#include "support/settings_file.h"

// clang-format off
const GaugeSlotDefault GaugeSlotDefaults[GaugeSlotCount] = {
    {"FuelGauge", 400, 300, 200, 200, 1},
    {"VHF1_Box", 400, 300, 240, 120, 1},
    {"VHF2_Box", 400, 300, 240, 120, 1},
    {"UHF_Box", 400, 300, 240, 120, 1},
    {"LeftFanSpeed", 400, 300, 240, 120, 1},
    {"RightFanSpeed", 400, 300, 240, 120, 1},
    {"HSI", 0, 0, 300, 300, 1},
    {"LeftFuelFlow", 400, 300, 240, 120, 1},
    {"RightFuelFlow", 400, 300, 240, 120, 1},
    {"APU_EGT", 0, 0, 300, 300, 1},
    {"APU_RPM", 0, 0, 300, 300, 1},
    {"EGTleft", 0, 0, 300, 300, 1},
    {"EGTright", 0, 0, 300, 300, 1},
    {"CoreRPMl", 0, 0, 300, 300, 1},
    {"CoreRPMr", 0, 0, 300, 300, 1},
    {"OilPressL", 0, 0, 300, 300, 1},
    {"OilPressR", 0, 0, 300, 300, 1},
    {"Speedometer", 0, 0, 300, 300, 1},
    {"Altimeter", 0, 0, 300, 300, 1},
    {"Variometer", 0, 0, 300, 300, 1},
    {"Horizon", 0, 0, 300, 300, 1},
    {"GearFlap", 0, 0, 300, 300, 1},
    {"WarnPanel11", 0, 0, 300, 300, 1},
    {"WarnPanel12", 0, 0, 300, 300, 1},
    {"WarnPanel21", 0, 0, 300, 300, 1},
    {"WarnPanel22", 0, 0, 300, 300, 1},
    {"WarnPanel31", 0, 0, 300, 300, 1},
    {"WarnPanel32", 0, 0, 300, 300, 1},
    {"WarnPanel41", 0, 0, 300, 300, 1},
    {"WarnPanel42", 0, 0, 300, 300, 1},
    {"WarnPanel51", 0, 0, 300, 300, 1},
    {"WarnPanel52", 0, 0, 300, 300, 1},
    {"TACAN_Box", 0, 0, 300, 300, 1},
    {"WarnPanelMC", 0, 0, 300, 300, 1},
    {"AcceleratiomMeter", 0, 0, 300, 300, 1},
    {"StbyHorizon", 0, 0, 300, 300, 1},
    {"AOAgauge", 0, 0, 300, 300, 1},
    {"DigiClock", 0, 0, 300, 300, 1},
    {"MainWarningPanel", 0, 0, 300, 300, 1},
    {"SAMAFmfd", 0, 0, 300, 300, 1},
};
// clang-format on

uint64_t ReadSlot(SETTINGS_FILE* settings, GaugeSlot& slot, int number, const char* section,
                  const float defaults[5]) {
    std::snprintf(slot.Name, sizeof slot.Name, "%s", section);
    float v[5];
    const int found = settings ? settings->ReadFormatted(section, "PosDim", "%f %f %f %f %f", &v[0],
                                                         &v[1], &v[2], &v[3], &v[4])
                               : 0;
    const float* use = found == 5 ? v : defaults;
    slot.X = use[0];
    slot.Y = use[1];
    slot.Width = use[2];
    slot.Height = use[3];
    slot.Scale = use[4];
    return found == 5 ? uint64_t{1} << number : 0;
}

uint64_t ReadGaugeLayout(SETTINGS_FILE* settings, GaugeSlot slots[GaugeSlotCount]) {
    uint64_t mask = 0;
    for (int i = 0; i < GaugeSlotCount; ++i) {
        const GaugeSlotDefault& d = GaugeSlotDefaults[i];
        const float defaults[5] = {d.X, d.Y, d.Width, d.Height, d.Scale};
        mask |= ReadSlot(settings, slots[i], i, d.Section, defaults);
    }
    return mask;
}

CentredPoint CentredMouse(int x, int y, int clientWidth, int clientHeight) {
    return {static_cast<float>(x - clientWidth / 2), static_cast<float>(clientHeight / 2 - y)};
}

int HitTest(const GaugeSlot slots[GaugeSlotCount], CentredPoint p) {
    for (int i = 0; i < GaugeSlotCount; ++i) {
        const GaugeSlot& s = slots[i];
        const float hw = s.Scale * s.Width * 0.5f;
        const float hh = s.Scale * s.Height * 0.5f;
        if (s.X - hw < p.X && p.X < s.X + hw && s.Y - hh < p.Y && p.Y < s.Y + hh) return i;
    }
    return -1;
}

void DragTo(GaugeSlot& slot, CentredPoint p, float& anchorX, float& anchorY) {
    slot.X += p.X - anchorX;
    slot.Y += p.Y - anchorY;
    anchorX = p.X;
    anchorY = p.Y;
}

void SaveSlot(SETTINGS_FILE* settings, const GaugeSlot& slot) {
    if (!settings) return;
    if (!settings->WriteFormatted(slot.Name, "PosDim", "%.2f %.2f %.2f %.2f %.2f", slot.X,
                                  slot.Y, slot.Width, slot.Height, slot.Scale) &&
        TheLog)
        TheLog->Log(1, "Gauge %s moved but not saved: %s cannot be written", slot.Name,
                    settings->FileName());
}
