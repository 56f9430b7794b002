// The paint's drawing order: every configured gauge, later ones covering earlier ones where
// they overlap. A pair of dials is drawn under the bit of its first member.
#include "instruments/approach_steering.h"
#include "instruments/attitude.h"
#include "instruments/caution_lamps.h"
#include "instruments/dial_gauges.h"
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

void DrawConfiguredGauges(ZT4_AUX_WIN& panel) {
    const PanelState& s = panel.State;
    // The radio boxes come first of all, then the TACAN box.
    if (Configured(panel, SlotVHF1_Box))
        DrawRadioBox(panel, panel.Textures.VhfBoxFace, s.VHF1frq,
                     static_cast<uint32_t>(s.VHF1mode.Get()),
                     static_cast<uint32_t>(s.VHF1master.Get()), SlotVHF1_Box);
    if (Configured(panel, SlotUHF_Box))
        DrawRadioBox(panel, panel.Textures.UhfBoxFace, s.UHFfrq,
                     static_cast<uint32_t>(s.UHFmode.Get()),
                     static_cast<uint32_t>(s.UHFmaster.Get()), SlotUHF_Box);
    if (Configured(panel, SlotVHF2_Box))
        DrawRadioBox(panel, panel.Textures.VhfBoxFace, s.VHF2frq,
                     static_cast<uint32_t>(s.VHF2mode.Get()),
                     static_cast<uint32_t>(s.VHF2master.Get()), SlotVHF2_Box);
    if (Configured(panel, SlotTACAN_Box)) DrawTacanBox(panel);
    if (Configured(panel, SlotFuelGauge))
        DrawFuelGauge(panel, panel.Slots[SlotFuelGauge].X, panel.Slots[SlotFuelGauge].Y,
                      s.FuelStatus1, s.FuelStatus2);
    if (Configured(panel, SlotLeftFanSpeed))
        DrawDial(panel, panel.Slots[SlotLeftFanSpeed], panel.Textures.FanSpeedFace,
                 FanDialAngle(s.EngineStatus1));
    if (Configured(panel, SlotRightFanSpeed))
        DrawDial(panel, panel.Slots[SlotRightFanSpeed], panel.Textures.FanSpeedFace,
                 FanDialAngle(s.EngineStatus2));
    if (Configured(panel, SlotLeftFuelFlow)) DrawFuelFlowPair(panel);
    if (Configured(panel, SlotAPU_EGT)) DrawApuPair(panel);
    if (Configured(panel, SlotEGTleft)) DrawEgtPair(panel);
    if (Configured(panel, SlotCoreRPMl)) DrawCoreRpmPair(panel);
    if (Configured(panel, SlotOilPressL)) DrawOilPressPair(panel);
    if (Configured(panel, SlotHSI)) DrawHsi(panel);
    if (Configured(panel, SlotSpeedometer)) DrawSpeedometer(panel);
    if (Configured(panel, SlotAltimeter)) DrawAltimeter(panel);
    if (Configured(panel, SlotVariometer)) DrawVariometer(panel);
    if (Configured(panel, SlotAcceleratiomMeter)) DrawAccelerometer(panel);
    if (Configured(panel, SlotAOAgauge)) DrawAoaGauge(panel);
    // clock: after the accelerometer and angle-of-attack gauge
    if (Configured(panel, SlotDigiClock)) DrawDigiClock(panel);
    if (Configured(panel, SlotStbyHorizon)) DrawStbyHorizon(panel);
    if (Configured(panel, SlotHorizon)) {
        // The steering runs only with the attitude indicator; the variometer drawn before
        // shows the result of the previous frame.
        ComputeApproachSteering(panel);
        DrawHorizon(panel);
    }
    if (Configured(panel, SlotGearFlap)) DrawGearFlap(panel);
    if (Configured(panel, SlotSAMAFmfd)) {
        SAMAF_MFD* display = panel.TacDisplay;
        if (display != nullptr && display->SymbolBuffer != nullptr)
            display->DrawSamafMfd(panel, panel.Slots[SlotSAMAFmfd]);
    }
    // The lamps last: the ten tiles, top row first, then the master caution and the panel.
    for (const IndicatorLamp& lamp : IndicatorLamps) {
        if (!Configured(panel, lamp.Slot)) continue;
        GpuTexture* colour = IndicatorLampTexture(panel, lamp);
        if (lamp.Slot == SlotWarnPanelMC)
            DrawMasterCaution(panel, colour);
        else
            DrawIndicatorTile(panel, (lamp.Slot - SlotWarnPanel11) / 2,
                              (lamp.Slot - SlotWarnPanel11) % 2, colour);
    }
    if (Configured(panel, SlotMainWarningPanel)) DrawCautionPanel(panel);
}
