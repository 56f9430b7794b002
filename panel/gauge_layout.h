#pragma once
// The 40 gauge slots: where each instrument sits in the panel and how large it is drawn.
// A slot is configured (and its gauge drawn) when its section of the settings file holds a
// complete "PosDim" line; dragging a gauge with Ctrl and the mouse writes the line back.
#include <cstdint>

class SETTINGS_FILE;

struct GaugeSlot {
    float X;       // centre, panel pixels right of the window's centre
    float Y;       // centre, panel pixels above the window's centre
    float Width;   // before scaling
    float Height;  // before scaling
    float Scale;
    char Name[64];  // the gauge's section in the settings file
};

constexpr int GaugeSlotCount = 40;

struct GaugeSlotDefault {
    const char* Section;
    float X, Y, Width, Height, Scale;
};
extern const GaugeSlotDefault GaugeSlotDefaults[GaugeSlotCount];

// Slot numbers, by gauge.
enum GaugeSlotNumber : int {
    SlotFuelGauge = 0, SlotVHF1_Box, SlotVHF2_Box, SlotUHF_Box, SlotLeftFanSpeed,
    SlotRightFanSpeed, SlotHSI, SlotLeftFuelFlow, SlotRightFuelFlow, SlotAPU_EGT, SlotAPU_RPM,
    SlotEGTleft, SlotEGTright, SlotCoreRPMl, SlotCoreRPMr, SlotOilPressL, SlotOilPressR,
    SlotSpeedometer, SlotAltimeter, SlotVariometer, SlotHorizon, SlotGearFlap,
    SlotWarnPanel11, SlotWarnPanel12, SlotWarnPanel21, SlotWarnPanel22, SlotWarnPanel31,
    SlotWarnPanel32, SlotWarnPanel41, SlotWarnPanel42, SlotWarnPanel51, SlotWarnPanel52,
    SlotTACAN_Box, SlotWarnPanelMC, SlotAcceleratiomMeter, SlotStbyHorizon, SlotAOAgauge,
    SlotDigiClock, SlotMainWarningPanel, SlotSAMAFmfd,
};

// Reads "PosDim" of the section into the slot; returns the slot's bit when all five numbers
// were there, else stores the defaults and returns 0. settings may be null.
uint64_t ReadSlot(SETTINGS_FILE* settings, GaugeSlot& slot, int number, const char* section,
                  const float defaults[5]);
// Reads all 40 slots; returns the found-mask.
uint64_t ReadGaugeLayout(SETTINGS_FILE* settings, GaugeSlot slots[GaugeSlotCount]);

struct CentredPoint {
    float X;
    float Y;
};
// A client-area mouse position, measured from the client area's centre, y upwards.
CentredPoint CentredMouse(int x, int y, int clientWidth, int clientHeight);

// The lowest-numbered slot whose rectangle holds the point strictly inside, configured or
// not; -1 when none.
int HitTest(const GaugeSlot slots[GaugeSlotCount], CentredPoint p);

// Moves the slot by the mouse's way since the anchor and moves the anchor along.
void DragTo(GaugeSlot& slot, CentredPoint p, float& anchorX, float& anchorY);

// Writes the slot's "PosDim" line into its section; a save that fails is logged.
void SaveSlot(SETTINGS_FILE* settings, const GaugeSlot& slot);
