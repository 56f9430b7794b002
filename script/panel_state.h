#pragma once
// The panel state record: every cockpit value the export script hands to the panel, the
// values going back to the script, and the change word that decides whether the panel is
// redrawn. The script thread writes it through the update operations below; the window
// thread reads it while painting. Every field is read and written whole; Dirty changes only
// by atomic operations. No update allocates, locks or touches a file.
#include <atomic>
#include <cstdint>

#include "support/relaxed.h"

using RDouble = Relaxed<double>;
using RInt = Relaxed<int32_t>;
using RUnsigned = Relaxed<uint32_t>;

struct PanelState {
    RDouble ClockSeconds{0.0};
    RUnsigned VHF1frq{141450000u};
    RUnsigned VHF2frq{121500000u};
    RUnsigned UHFfrq{342950000u};
    RInt VHF1master{0};
    RInt VHF1mode{0};
    RInt VHF2master{0};
    RInt VHF2mode{0};
    RInt UHFmaster{0};
    RInt UHFmode{0};
    RDouble CrsDev{0.0};
    RInt AltimeterTurn{0};
    RDouble HdgBug{0.0};
    RDouble FuelStatus1{0.0};
    RDouble FuelStatus2{0.0};
    RDouble EngineStatus2{0.0};
    RDouble EngineStatus1{0.0};
    RDouble FuelStatus3{0.0};
    RDouble FuelStatus4{0.0};
    RDouble FuelStatus5{0.0};
    RDouble HSIdirections1{0.0};
    RDouble HSIdirections2{0.0};
    RDouble HSIdirections3{0.0};
    RDouble HSIdirections4{0.0};
    RDouble HSIdirections6{0.0};
    RDouble HSIdirections5{0.0};
    RDouble HSIdirections7{0.0};
    RInt HSIdirections8{-1};
    const double FieldElevation = 29.87039995459699;
    const double StdPressure = 1.01325;
    const double StdTemperature = 15.0;
    RDouble EngineStatus3{0.0};
    RDouble EngineStatus4{0.0};
    RDouble EngineStatus5{0.0};
    RDouble EngineStatus6{0.0};
    RDouble EngineStatus7{0.0};
    RDouble EngineStatus8{0.0};
    RDouble EngineStatus9{0.0};
    RDouble APUStatus3{0.0};
    RDouble EngineStatus10{0.0};
    RDouble APUStatus4{0.0};
    RDouble EngineStatus11{0.0};
    RDouble EngineStatus12{0.0};
    RDouble APUStatus1{0.0};
    RDouble APUStatus2{0.0};
    RDouble AltimeterStatus[8];  // AltimeterStatus1 to AltimeterStatus8
    RDouble APUStatus5{0.0};
    RDouble APUStatus6{0.0};
    RDouble AltimeterStatus9{0.0};
    RDouble ADIStatus1{0.0};
    RDouble ADIStatus2{0.0};
    RDouble SteeringBank{0.0};
    RDouble ADIStatus3{0.0};
    RDouble ADIStatus4{0.0};
    RDouble ADIStatus6{0.0};
    RDouble ADIStatus7{0.0};
    RDouble ADIStatus5{0.0};
    RUnsigned ADIflags{7u};
    RDouble GearFlapStatus4{0.0};
    RUnsigned GearFlags{7u};
    RUnsigned CautionBits{0u};
    std::atomic<uint32_t> Dirty{0u};
    RInt DragSlot{0};
    RDouble OwnLat{0.7578778117520018};
    RDouble OwnLon{0.6962088715608097};
    RDouble MiscParams3{274.3199995830336};
    RDouble MiscParams4{82.31111091066667};
    // The track flown from the previous position to the last one: worked out on the window
    // thread from the two positions (RefreshOwnTrack), so that the script's update stays a
    // few stores. Its start value stands until the first position arrives.
    RDouble OwnTrack{0.501398187512931};
    RDouble PrevOwnLat{0.7578778117520018};
    RDouble PrevOwnLon{0.6962088715608097};
    // Odd while the script thread writes the two positions; counts the positions received.
    std::atomic<uint32_t> OwnFixSequence{0u};
    uint32_t OwnTrackSequence = 0;  // the positions OwnTrack was worked out from (window thread)
    RDouble PatternDistance{0.0};
    RDouble SAI_AOAstatus5{0.0};
    RInt SAI_AOAstatus4{1};
    RUnsigned CautionPanelLo{0u};
    RUnsigned CautionPanelHi{0u};
    RDouble AccelStatus1{0.0};
    RDouble AccelStatus2{0.0};
    RDouble AccelStatus3{0.0};
    RDouble SAI_AOAstatus1{0.0};
    RDouble SAI_AOAstatus2{0.0};
    RInt SAI_AOAstatus3{1};
    RDouble CautionFlags12{1.0};
    RInt CautionFlags14{0};
    RDouble CautionFlags11{0.1};
    RInt CautionFlags13{0};
    const double RunwayHeading = 1.1667875115432493;
    RUnsigned TACANchan{0u};
    RInt MiscParams6{0};
    RUnsigned MiscParams5x10{0u};
    RUnsigned TACANmode{0u};
    Relaxed<float> DragLastX{0.0f};
    Relaxed<float> DragLastY{0.0f};

    // The main warning panel arrives lamp by lamp; these collect one sweep. Only the
    // script thread touches them.
    uint32_t CautionSweepLo = 0;
    uint32_t CautionSweepHi = 0;

    // Update operations, one per script function, arguments in script order.
    void UpdateFuel(const double v[5]);
    void UpdateEngine(const double v[12]);
    void UpdateApu(const double v[6]);
    void UpdateAccel(const double v[3]);
    void UpdateAltimeter(const double v[9]);
    void UpdateSaiAoa(double pitch, double bank, int32_t offFlag3, int32_t offFlag4, double aoa);
    void UpdateMisc(const double v[5], int32_t channel);
    void UpdateHsi(const double v[7], int32_t flags);
    // Returns true when the panel must be repainted (Dirty is set).
    bool UpdateAdi(const double v[7], uint32_t flags);
    void UpdateGearFlap(uint32_t flags, double flap);
    void UpdateCaution(uint32_t bits, int32_t flag13, double flag11, double flag12, int32_t flag14);
    void UpdateCautionPanel(uint32_t state, uint32_t index);
    void UpdateClock(double seconds);

    // Window thread: works out OwnTrack anew when a position has arrived since the last time.
    void RefreshOwnTrack();

    bool IsDirty() const { return Dirty.load(std::memory_order_acquire) != 0; }
    void MarkDirty() { Dirty.fetch_or(1u, std::memory_order_release); }
    void ClearDirty() { Dirty.store(0u, std::memory_order_release); }
};

// A number truncated toward zero to 64 bits, then taken as a 32-bit word. NaN, infinities
// and numbers beyond 64 bits give 0, as the processor's own conversion does, without the
// undefined behaviour of a plain cast.
uint32_t TruncateToWord(double v);

// Flag packing of the script's arguments.
uint32_t PackAdiFlags(double a8, double a9, double a10);
uint32_t PackGearFlags(double a1, double a2, double a3);
uint32_t PackCautionBits(const uint32_t first10[10], uint32_t a15);

// A knob turn of n detents becomes |n|^4 / 300, with the sign of n.
double SpinTurnAmount(int32_t n);
