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
#include "render/frame_recorder.h"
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

void DrawConfiguredGauges(ZT4_AUX_WIN& panel, DrawDevice& device, FrameRecorder* pieces) {
    GaugeDrawContext context = PanelDrawContext(panel, device);
    // A configured gauge's calls go into a piece of their own, under its slot.
    auto gauge = [&](int slot) {
        if (!Configured(panel, slot)) return false;
        if (pieces) pieces->BeginPiece(slot);
        return true;
    };
    const PanelState& s = panel.State;
    // The radio boxes come first of all, then the TACAN box.
    if (gauge(SlotVHF1_Box))
        DrawRadioBox(context, panel.Textures.VhfBoxFace, s.VHF1frq,
                     static_cast<uint32_t>(s.VHF1mode.Get()),
                     static_cast<uint32_t>(s.VHF1master.Get()), SlotVHF1_Box);
    if (gauge(SlotUHF_Box))
        DrawRadioBox(context, panel.Textures.UhfBoxFace, s.UHFfrq,
                     static_cast<uint32_t>(s.UHFmode.Get()),
                     static_cast<uint32_t>(s.UHFmaster.Get()), SlotUHF_Box);
    if (gauge(SlotVHF2_Box))
        DrawRadioBox(context, panel.Textures.VhfBoxFace, s.VHF2frq,
                     static_cast<uint32_t>(s.VHF2mode.Get()),
                     static_cast<uint32_t>(s.VHF2master.Get()), SlotVHF2_Box);
    if (gauge(SlotTACAN_Box)) DrawTacanBox(context);
    if (gauge(SlotFuelGauge))
        DrawFuelGauge(context, panel.Slots[SlotFuelGauge].X, panel.Slots[SlotFuelGauge].Y,
                      s.FuelStatus1, s.FuelStatus2);
    if (gauge(SlotLeftFanSpeed))
        DrawDial(context, panel.Slots[SlotLeftFanSpeed], panel.Textures.FanSpeedFace,
                 FanDialAngle(s.EngineStatus1));
    if (gauge(SlotRightFanSpeed))
        DrawDial(context, panel.Slots[SlotRightFanSpeed], panel.Textures.FanSpeedFace,
                 FanDialAngle(s.EngineStatus2));
    if (gauge(SlotLeftFuelFlow)) DrawFuelFlowPair(context);
    if (gauge(SlotAPU_EGT)) DrawApuPair(context);
    if (gauge(SlotEGTleft)) DrawEgtPair(context);
    if (gauge(SlotCoreRPMl)) DrawCoreRpmPair(context);
    if (gauge(SlotOilPressL)) DrawOilPressPair(context);
    if (gauge(SlotHSI)) DrawHsi(context);
    if (gauge(SlotSpeedometer)) DrawSpeedometer(context);
    if (gauge(SlotAltimeter)) DrawAltimeter(context);
    if (gauge(SlotVariometer)) DrawVariometer(context);
    if (gauge(SlotAcceleratiomMeter)) DrawAccelerometer(context);
    if (gauge(SlotAOAgauge)) DrawAoaGauge(context);
    // clock: after the accelerometer and angle-of-attack gauge
    if (gauge(SlotDigiClock)) DrawDigiClock(context);
    if (gauge(SlotStbyHorizon)) DrawStbyHorizon(context);
    if (gauge(SlotHorizon)) {
        // The steering runs only with the attitude indicator; the variometer drawn before
        // shows the result of the previous frame.
        ComputeApproachSteering(panel.State, panel.GeoFrame, panel.WinFlags);
        DrawHorizon(context);
    }
    if (gauge(SlotGearFlap)) DrawGearFlap(context);
    if (gauge(SlotSAMAFmfd)) {
        SAMAF_MFD* display = panel.TacDisplay;
        if (display != nullptr && display->SymbolBuffer != nullptr)
            display->DrawSamafMfd(context, panel.Slots[SlotSAMAFmfd]);
    }
    // The lamps last: the ten tiles, top row first, then the master caution and the panel.
    for (const IndicatorLamp& lamp : IndicatorLamps) {
        if (!gauge(lamp.Slot)) continue;
        GpuTexture* colour = IndicatorLampTexture(context, lamp);
        if (lamp.Slot == SlotWarnPanelMC)
            DrawMasterCaution(context, colour);
        else
            DrawIndicatorTile(context, (lamp.Slot - SlotWarnPanel11) / 2,
                              (lamp.Slot - SlotWarnPanel11) % 2, colour);
    }
    if (gauge(SlotMainWarningPanel)) DrawCautionPanel(context);
}
