#pragma once
// The panel's lamps and the landing gear and flap panel. A lamp is a quad in the lamp's colour
// with its legend cell blended over it: the colour shows through the legend's clear lettering.
#include <cstdint>

struct GaugeDrawContext;
struct GpuTexture;

// Which bit of CautionBits lights a lamp and in which colour.
struct IndicatorLamp {
    int Slot;
    uint32_t LegendCell;  // cell of the indicator legend sheet
    uint32_t CautionBit;  // bit of CautionBits
    bool Yellow;          // lit yellow, else green
};

// The ten tiles in their drawing order (top row left to right, then the bottom row), then the
// master caution light.
extern const IndicatorLamp IndicatorLamps[11];

// The lamp texture of one entry for the current CautionBits: its colour when lit, black when not.
GpuTexture* IndicatorLampTexture(const GaugeDrawContext& context, const IndicatorLamp& lamp);

// One tile, column 0 to 4 and row 0 to 1.
void DrawIndicatorTile(GaugeDrawContext& context, int column, int row, GpuTexture* lamp);
// The master caution light: a tile 1.3 times the size of the others.
void DrawMasterCaution(GaugeDrawContext& context, GpuTexture* lamp);
// The 48-lamp caution panel: 12 rows of 4, lit from CautionPanelLo and CautionPanelHi.
void DrawCautionPanel(GaugeDrawContext& context);
// The landing gear and flap panel.
void DrawGearFlap(GaugeDrawContext& context);
