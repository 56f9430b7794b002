// The paint's drawing order: every configured gauge, later ones covering earlier ones where
// they overlap. A pair of dials is drawn under the bit of its first member. Every gauge draws
// through one context made from the panel for this paint, on the device handed in.
#include "instruments/approach_steering.h"
#include "instruments/attitude.h"
#include "instruments/caution_lamps.h"
#include "instruments/dial_gauges.h"
#include "instruments/draw_context.h"
#include "instruments/flight_instruments.h"
#include "instruments/hsi.h"
#include "instruments/readouts.h"
#include "panel/aux_win.h"
#include "panel/repaint.h"
#include "tactical/samaf_mfd.h"

namespace {
bool Configured(const ZT4_AUX_WIN& panel, int slot) {
    return (panel.FoundMask >> slot) & 1u;
}
}  // namespace

GaugeDrawContext PanelDrawContext(const ZT4_AUX_WIN& panel, DrawDevice& device) {
    return GaugeDrawContext{device,
                            panel.Textures,
                            panel.Meshes,
                            panel.SegmentDigits,
                            panel.State,
                            panel.Slots,
                            panel.ClockLabelPositions,
                            panel.WinFlags,
                            panel.WindowRect[2],
                            panel.WindowRect[3]};
}

void DrawConfiguredGauges(ZT4_AUX_WIN& panel, DrawDevice& device) {
    GaugeDrawContext context = PanelDrawContext(panel, device);
    const PanelState& s = panel.State;
    // The radio boxes come first of all, then the TACAN box.
    if (Configured(panel, SlotVHF1_Box))
        DrawRadioBox(context, panel.Textures.VhfBoxFace, s.VHF1frq,
                     static_cast<uint32_t>(s.VHF1mode.Get()),
                     static_cast<uint32_t>(s.VHF1master.Get()), SlotVHF1_Box);
    if (Configured(panel, SlotUHF_Box))
        DrawRadioBox(context, panel.Textures.UhfBoxFace, s.UHFfrq,
                     static_cast<uint32_t>(s.UHFmode.Get()),
                     static_cast<uint32_t>(s.UHFmaster.Get()), SlotUHF_Box);
    if (Configured(panel, SlotVHF2_Box))
        DrawRadioBox(context, panel.Textures.VhfBoxFace, s.VHF2frq,
                     static_cast<uint32_t>(s.VHF2mode.Get()),
                     static_cast<uint32_t>(s.VHF2master.Get()), SlotVHF2_Box);
    if (Configured(panel, SlotTACAN_Box)) DrawTacanBox(context);
    if (Configured(panel, SlotFuelGauge))
        DrawFuelGauge(context, panel.Slots[SlotFuelGauge].X, panel.Slots[SlotFuelGauge].Y,
                      s.FuelStatus1, s.FuelStatus2);
    if (Configured(panel, SlotLeftFanSpeed))
        DrawDial(context, panel.Slots[SlotLeftFanSpeed], panel.Textures.FanSpeedFace,
                 FanDialAngle(s.EngineStatus1));
    if (Configured(panel, SlotRightFanSpeed))
        DrawDial(context, panel.Slots[SlotRightFanSpeed], panel.Textures.FanSpeedFace,
                 FanDialAngle(s.EngineStatus2));
    if (Configured(panel, SlotLeftFuelFlow)) DrawFuelFlowPair(context);
    if (Configured(panel, SlotAPU_EGT)) DrawApuPair(context);
    if (Configured(panel, SlotEGTleft)) DrawEgtPair(context);
    if (Configured(panel, SlotCoreRPMl)) DrawCoreRpmPair(context);
    if (Configured(panel, SlotOilPressL)) DrawOilPressPair(context);
    if (Configured(panel, SlotHSI)) DrawHsi(context);
    if (Configured(panel, SlotSpeedometer)) DrawSpeedometer(context);
    if (Configured(panel, SlotAltimeter)) DrawAltimeter(context);
    if (Configured(panel, SlotVariometer)) DrawVariometer(context);
    if (Configured(panel, SlotAcceleratiomMeter)) DrawAccelerometer(context);
    if (Configured(panel, SlotAOAgauge)) DrawAoaGauge(context);
    // clock: after the accelerometer and angle-of-attack gauge
    if (Configured(panel, SlotDigiClock)) DrawDigiClock(context);
    if (Configured(panel, SlotStbyHorizon)) DrawStbyHorizon(context);
    if (Configured(panel, SlotHorizon)) {
        // The steering runs only with the attitude indicator; the variometer drawn before
        // shows the result of the previous frame.
        ComputeApproachSteering(panel.State, panel.GeoFrame, panel.WinFlags);
        DrawHorizon(context);
    }
    if (Configured(panel, SlotGearFlap)) DrawGearFlap(context);
    if (Configured(panel, SlotSAMAFmfd)) {
        SAMAF_MFD* display = panel.TacDisplay;
        if (display != nullptr && display->SymbolBuffer != nullptr)
            display->DrawSamafMfd(context, panel.Slots[SlotSAMAFmfd]);
    }
    // The lamps last: the ten tiles, top row first, then the master caution and the panel.
    for (const IndicatorLamp& lamp : IndicatorLamps) {
        if (!Configured(panel, lamp.Slot)) continue;
        GpuTexture* colour = IndicatorLampTexture(context, lamp);
        if (lamp.Slot == SlotWarnPanelMC)
            DrawMasterCaution(context, colour);
        else
            DrawIndicatorTile(context, (lamp.Slot - SlotWarnPanel11) / 2,
                              (lamp.Slot - SlotWarnPanel11) % 2, colour);
    }
    if (Configured(panel, SlotMainWarningPanel)) DrawCautionPanel(context);
}
