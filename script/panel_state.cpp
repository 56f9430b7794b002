#include "script/panel_state.h"

#include <cmath>

#include "geo/geodesy.h"

namespace {
constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kNeedleNoise = 0.001;
constexpr double kFuelNoise = 10.0;

// Threshold rule: a value counts only when it moved by more than the threshold; a NaN never
// does, so it leaves the field unchanged.
inline void Threshold(PanelState& s, RDouble& field, double v, double threshold) {
    if (std::fabs(field.Get() - v) > threshold) {
        field = v;
        s.MarkDirty();
    }
}

// Exact rule: any difference counts, and a NaN always differs.
inline void Exact(PanelState& s, RDouble& field, double v) {
    if (!(field.Get() == v)) {
        field = v;
        s.MarkDirty();
    }
}

template <typename T>
inline void Exact(PanelState& s, Relaxed<T>& field, T v) {
    if (field.Get() != v) {
        field = v;
        s.MarkDirty();
    }
}

}  // namespace

uint32_t TruncateToWord(double v) {
    if (!(std::fabs(v) < 9223372036854775808.0)) return 0u;
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(v)));
}

uint32_t PackAdiFlags(double a8, double a9, double a10) {
    return (a8 > 0.9 ? 1u : 0u) | (a9 > 0.9 ? 2u : 0u) | (a10 > 0.9 ? 4u : 0u);
}

uint32_t PackGearFlags(double a1, double a2, double a3) {
    return (a1 == 1.0 ? 1u : 0u) | (a2 == 1.0 ? 2u : 0u) | (a3 == 1.0 ? 4u : 0u);
}

uint32_t PackCautionBits(const uint32_t first10[10], uint32_t a15) {
    uint32_t bits = 0;
    for (int k = 0; k < 10; ++k) bits |= first10[k] << k;
    return bits | (a15 << 10);
}

double SpinTurnAmount(int32_t n) {
    const double m = std::fabs(static_cast<double>(n));
    const double amount = m * m * m * m / 300.0;
    return n < 0 ? -amount : amount;
}

void PanelState::UpdateFuel(const double v[5]) {
    Threshold(*this, FuelStatus1, v[0], kFuelNoise);
    Threshold(*this, FuelStatus2, v[1], kFuelNoise);
    FuelStatus3 = v[2];
    FuelStatus4 = v[3];
    FuelStatus5 = v[4];
}

void PanelState::UpdateEngine(const double v[12]) {
    RDouble* fields[12] = {&EngineStatus1, &EngineStatus2,  &EngineStatus3,  &EngineStatus4,
                           &EngineStatus5, &EngineStatus6,  &EngineStatus7,  &EngineStatus8,
                           &EngineStatus9, &EngineStatus10, &EngineStatus11, &EngineStatus12};
    for (int i = 0; i < 12; ++i) Threshold(*this, *fields[i], v[i], kNeedleNoise);
}

void PanelState::UpdateApu(const double v[6]) {
    RDouble* fields[6] = {&APUStatus1, &APUStatus2, &APUStatus3,
                          &APUStatus4, &APUStatus5, &APUStatus6};
    for (int i = 0; i < 6; ++i) Threshold(*this, *fields[i], v[i], kNeedleNoise);
}

void PanelState::UpdateAccel(const double v[3]) {
    Threshold(*this, AccelStatus1, v[0], kNeedleNoise);
    Threshold(*this, AccelStatus2, v[1], kNeedleNoise);
    Threshold(*this, AccelStatus3, v[2], kNeedleNoise);
}

void PanelState::UpdateAltimeter(const double v[9]) {
    for (int i = 0; i < 8; ++i) Threshold(*this, AltimeterStatus[i], v[i], kNeedleNoise);
    Threshold(*this, AltimeterStatus9, v[8], kNeedleNoise);
}

void PanelState::UpdateSaiAoa(double pitch, double bank, int32_t offFlag3, int32_t offFlag4,
                              double aoa) {
    Threshold(*this, SAI_AOAstatus1, pitch, kNeedleNoise);
    Threshold(*this, SAI_AOAstatus2, bank, kNeedleNoise);
    Exact(*this, SAI_AOAstatus3, offFlag3);
    Exact(*this, SAI_AOAstatus4, offFlag4);
    Threshold(*this, SAI_AOAstatus5, aoa, kNeedleNoise);
}

void PanelState::UpdateMisc(const double v[5], int32_t channel) {
    // The two positions go as one whole: a reader that finds the sequence odd, or changed
    // while it read, reads again.
    const uint32_t sequence = OwnFixSequence.load(std::memory_order_relaxed);
    OwnFixSequence.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    PrevOwnLat = OwnLat.Get();
    PrevOwnLon = OwnLon.Get();
    OwnLat = v[0] * kDegreesToRadians;
    OwnLon = v[1] * kDegreesToRadians;
    OwnFixSequence.store(sequence + 2, std::memory_order_release);
    MiscParams3 = v[2];
    MiscParams4 = v[3];
    Exact(*this, MiscParams5x10, TruncateToWord(v[4] * 10.0 + 0.1));
    Exact(*this, MiscParams6, channel);
}

void PanelState::RefreshOwnTrack() {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const uint32_t before = OwnFixSequence.load(std::memory_order_acquire);
        if (before == OwnTrackSequence) return;  // nothing new
        if (before & 1u) continue;               // the script thread is writing them
        const double lat1 = PrevOwnLat, lon1 = PrevOwnLon, lat2 = OwnLat, lon2 = OwnLon;
        std::atomic_thread_fence(std::memory_order_acquire);
        if (OwnFixSequence.load(std::memory_order_relaxed) != before) continue;
        OwnTrack = MidpointBearing(lat1, lon1, lat2, lon2);
        OwnTrackSequence = before;
        return;
    }
    // Still being written: the next paint works it out.
}

void PanelState::UpdateHsi(const double v[7], int32_t flags) {
    Threshold(*this, HSIdirections1, v[0], kNeedleNoise);
    Threshold(*this, HSIdirections2, v[1], kNeedleNoise);
    Threshold(*this, HSIdirections3, v[2], kNeedleNoise);
    Threshold(*this, HSIdirections4, v[3], kNeedleNoise);
    Threshold(*this, HSIdirections5, v[4], kNeedleNoise);
    Threshold(*this, HSIdirections6, v[5], kNeedleNoise);
    Threshold(*this, HSIdirections7, v[6], kNeedleNoise);
    if (HSIdirections8.Get() != flags) HSIdirections8 = flags;
}

bool PanelState::UpdateAdi(const double v[7], uint32_t flags) {
    Threshold(*this, ADIStatus1, v[0], kNeedleNoise);
    Threshold(*this, ADIStatus2, v[1], kNeedleNoise);
    Threshold(*this, ADIStatus3, v[2], kNeedleNoise);
    Threshold(*this, ADIStatus4, v[3], kNeedleNoise);
    Threshold(*this, ADIStatus5, v[4], kNeedleNoise);
    Threshold(*this, ADIStatus6, v[5], kNeedleNoise);
    Threshold(*this, ADIStatus7, v[6], kNeedleNoise);
    Exact(*this, ADIflags, flags);
    return IsDirty();
}

void PanelState::UpdateGearFlap(uint32_t flags, double flap) {
    Exact(*this, GearFlags, flags);
    Threshold(*this, GearFlapStatus4, flap, kNeedleNoise);
}

void PanelState::UpdateCaution(uint32_t bits, int32_t flag13, double flag11, double flag12,
                               int32_t flag14) {
    Exact(*this, CautionBits, bits);
    Exact(*this, CautionFlags13, flag13);
    Exact(*this, CautionFlags11, flag11);
    Exact(*this, CautionFlags12, flag12);
    Exact(*this, CautionFlags14, flag14);
}

void PanelState::UpdateCautionPanel(uint32_t state, uint32_t index) {
    if (index == 480) {
        CautionSweepLo = 0;
        CautionSweepHi = 0;
    }
    if (state != 0) {
        if (index > 511) {
            CautionSweepHi |= 1u << ((index - 512u) % 32u);
        } else {
            CautionSweepLo |= 1u << ((index - 480u) % 32u);
        }
    }
    if (index == 527) Exact(*this, CautionPanelLo, CautionSweepLo);
    Exact(*this, CautionPanelHi, CautionSweepHi);
}

void PanelState::UpdateClock(double seconds) { Exact(*this, ClockSeconds, seconds); }
