// The tactical display's model: the report tables the script fills, the pairing of an
// entity's reports by id, the classification by the type table, the measured speed and
// turn rate the drawing uses, and the radar list of the settings file.
#include "tactical/samaf_mfd.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "script/module.h"
#include "support/app_rep.h"
#include "support/settings_file.h"

namespace {

constexpr double DegreesToRadians = 0.017453292519943295;
constexpr double FeetToMetres = 0.304799999536704;
constexpr double NauticalMilesToMetres = 1851.99999549;

constexpr uint32_t ColourRed = 0x0000FF;
constexpr uint32_t ColourYellow = 0x00FFFF;
constexpr uint32_t ColourCyan = 0xFFFF00;

// The settings file hands a radar line out in a buffer of this size; a longer line comes
// back cut to its first RadarLineSize - 1 characters.
constexpr size_t RadarLineSize = 256;

bool ValidSlot(int slot) { return slot >= 0 && slot < ReportSlotCount; }

// Degrees and minutes, simply added (-43 30 is -42.5 degrees), in radians.
double DegreesMinutes(double degrees, double minutes) {
    return (degrees + minutes / 60.0) * DegreesToRadians;
}

void LogText(const char* text) {
    if (TheLog) TheLog->LogText(255, text);
}

}  // namespace

const ThreatType ThreatTable[5] = {
    {"9M311", ColourRed},     {"9M38M1", ColourYellow}, {"9M330", ColourYellow},
    {"AGM-65D", ColourCyan},  {"AGM-65H", ColourCyan},
};

const double SpeedThresholds[5] = {30.8666665915, 51.444444319166664, 102.88888863833333,
                                   257.22222159583333, 411.5555545533333};
const double RangeScales[5] = {24, 48, 96, 192, 480};
const double RangeMetresChoices[5] = {4629.999988725, 9259.99997745, 18519.9999549,
                                      37039.9999098, 92599.9997745};
const double PredictTimes[5] = {3, 6, 10, 30, 60};

bool ParseRadarLine(const char* line, RadarSite& site) {
    site = RadarSite{};
    const char* equals = line ? std::strchr(line, '=') : nullptr;
    if (equals == nullptr) return false;
    // Numbers a short line lacks stay 0: the values start at zero for every line.
    double v[16] = {};
    std::sscanf(equals + 1, "%lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf",
                &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10],
                &v[11], &v[12], &v[13], &v[14], &v[15]);
    site.LatitudeA = DegreesMinutes(v[0], v[1]);
    site.LongitudeA = DegreesMinutes(v[2], v[3]);
    site.LatitudeB = DegreesMinutes(v[4], v[5]);
    site.LongitudeB = DegreesMinutes(v[6], v[7]);
    site.Height = v[8] * FeetToMetres;
    site.Angle = v[9] * DegreesToRadians;
    site.RangeA = v[10] * NauticalMilesToMetres;
    site.RangeB = v[11] * NauticalMilesToMetres;
    site.AngleA = v[12] * DegreesToRadians;
    site.AngleB = v[13] * DegreesToRadians;
    site.HeightA = v[14] * FeetToMetres;
    site.HeightB = v[15] * FeetToMetres;
    return true;
}

SAMAF_MFD::SAMAF_MFD()
    : CurrentReports(new (std::nothrow) ReportRecord[ReportSlotCount]()),
      PreviousReports(new (std::nothrow) ReportRecord[ReportSlotCount]()) {}

SAMAF_MFD::~SAMAF_MFD() {
    delete[] CurrentReports;
    delete[] PreviousReports;
    delete Radar;
}

int SAMAF_MFD::FindPrevious(uint32_t id, int from) const {
    if (PreviousReports == nullptr) return -1;
    int firstEmpty = -1;
    for (int k = from; k < ReportSlotCount; ++k) {
        const uint32_t held = PreviousReports[k].Id;
        if (held == id) return k;  // with id 0 the first empty slot matches at once
        if (held == 0 && firstEmpty < 0) firstEmpty = k;
    }
    return firstEmpty;
}

namespace {
// The numbers of a report, the name apart.
void WriteReport(ReportRecord& r, uint32_t id, double time, double latitude, double longitude,
                 double extra1, double heading, double extra3, double extra4) {
    r.Id = id;
    r.Time = time;
    r.Latitude = latitude;
    r.Longitude = longitude;
    r.Extra1 = extra1;
    r.Heading = heading;
    r.Extra3 = extra3;
    r.Extra4 = extra4;
}
}  // namespace

void SAMAF_MFD::OwnShipReport(uint32_t id, double time, double latitude, double longitude,
                              double extra1, double heading, double extra3, double extra4) {
    if (CurrentReports == nullptr || PreviousReports == nullptr) return;
    std::lock_guard<std::mutex> hold(ReportLock);
    PreviousReports[0] = CurrentReports[0];
    WriteReport(CurrentReports[0], id, time, latitude, longitude, extra1, heading, extra3, extra4);
}

void SAMAF_MFD::EntityReport(int slot, uint32_t id, double time, double latitude,
                             double longitude, double extra1, double extra2, double extra3,
                             double extra4, const char* name) {
    if (!ValidSlot(slot) || CurrentReports == nullptr || PreviousReports == nullptr) return;
    std::lock_guard<std::mutex> hold(ReportLock);
    ReportRecord& current = CurrentReports[slot];
    // The previous report goes where the entity that held this slot keeps it (never in slot
    // 0, which the own report overwrites); with the table full of other ids there is nowhere
    // to keep it, and only the new report stays. When the slot goes to another entity, the
    // one that held it has left: its previous report goes too, and its place serves the
    // entities to come (else a long mission would fill the table with the ids of the gone).
    if (current.Id != 0 && current.Id != id) {
        const int gone = FindPrevious(current.Id, 1);
        if (gone >= 0 && PreviousReports[gone].Id == current.Id) PreviousReports[gone] = ReportRecord{};
    } else {
        const int previous = FindPrevious(current.Id, 1);
        if (previous >= 0) PreviousReports[previous] = current;
    }
    WriteReport(current, id, time, latitude, longitude, extra1, extra2, extra3, extra4);
    size_t length = 0;
    if (name != nullptr)
        while (length < ReportNameLength && name[length] != '\0') ++length;
    std::memcpy(current.Name, name ? name : "", length);
    std::memset(current.Name + length, 0, sizeof current.Name - length);
}

int SAMAF_MFD::DrawnSlots() const {
    const int32_t count = EntityCount.load(std::memory_order_acquire);
    if (count < 0) return 0;
    return count > ReportSlotCount ? ReportSlotCount : count;
}

int SAMAF_MFD::TrackOf(int i) const {
    if (!ValidSlot(i) || CurrentReports == nullptr) return -1;
    return FindPrevious(CurrentReports[i].Id, i == 0 ? 0 : 1);
}

GpuTexture* SAMAF_MFD::Classify(int i, int k) {
    if (!ValidSlot(i) || CurrentReports == nullptr || PreviousReports == nullptr) return LampGreen;
    std::lock_guard<std::mutex> hold(ReportLock);
    TrackState* track = ValidSlot(k) ? &Tracks[k] : nullptr;
    if (track != nullptr) {
        if (PreviousReports[k].Id != 0) {
            track->EastSpeed = std::sin(track->Course) * track->Speed;
            track->NorthSpeed = std::cos(track->Course) * track->Speed;
        } else {
            track->EastSpeed = 0.0;
            track->NorthSpeed = 0.0;
        }
    }
    uint32_t colour = 0;
    for (const ThreatType& type : ThreatTable) {
        if (std::strcmp(CurrentReports[i].Name, type.Name) == 0) {
            colour = type.Colour;
            if (track != nullptr) track->Flags |= TrackThreat;
            break;
        }
    }
    GpuTexture* symbol = LampGreen;
    if (colour == ColourRed)
        symbol = LampRed;
    else if (colour == ColourYellow)
        symbol = LampYellow;
    else if (colour == ColourCyan)
        symbol = LampCyan;
    if (track != nullptr) {
        track->Flags |= TrackClassified;
        track->Symbol = symbol;
    }
    return symbol;
}

double SAMAF_MFD::MeasuredSpeed(int i, int k) const {
    if (!ValidSlot(i) || !ValidSlot(k) || CurrentReports == nullptr || PreviousReports == nullptr)
        return 0.0;
    const ReportRecord& now = CurrentReports[i];
    const ReportRecord& before = PreviousReports[k];
    if (now.Id == 0 || now.Id != before.Id) return 0.0;
    const double seconds = now.Time - before.Time;
    // Two reports of the same moment (the script sent a position twice) tell no speed.
    if (seconds == 0.0) return 0.0;
    const double metres =
        PlaneDistance(Frame, before.Latitude * DegreesToRadians, before.Longitude * DegreesToRadians,
                      now.Latitude * DegreesToRadians, now.Longitude * DegreesToRadians);
    return metres / seconds;
}

double SAMAF_MFD::AverageTurnRate(int k, double sample) {
    if (!ValidSlot(k)) return 0.0;
    TrackState& track = Tracks[k];
    if (k != 0 && !(track.Speed > SpeedThreshold)) return 0.0;
    for (int n = TurnRateSamples - 1; n > 0; --n) track.RateHistory[n] = track.RateHistory[n - 1];
    track.RateHistory[0] = sample;
    double sum = 0.0;
    for (double rate : track.RateHistory) sum += rate;
    return sum / 10.0;
}

void SAMAF_MFD::LoadRadarList(SETTINGS_FILE* settings) {
    if (Radar != nullptr || settings == nullptr) return;
    const unsigned count = settings->CountRadarLines();
    std::vector<RadarSite>* list = new (std::nothrow) std::vector<RadarSite>();
    if (list == nullptr) return;
    try {
        list->resize(count);  // zero-filled
    } catch (...) {
        delete list;
        return;
    }
    char line[RadarLineSize];
    char message[96];
    for (unsigned n = 0; n < count; ++n) {
        if (!settings->GetRadarLine(n, line, sizeof line)) continue;
        if (std::strlen(line) == sizeof line - 1) {
            // The line may go on beyond the buffer: its last number could be cut in the
            // middle, so the text after the last blank is not read.
            char* blank = std::strrchr(line, ' ');
            char* tab = std::strrchr(line, '\t');
            if (tab > blank) blank = tab;
            if (blank != nullptr) *blank = '\0';
            std::snprintf(message, sizeof message,
                          "RADAR_DATA line %u is longer than %u characters: cut", n + 1,
                          static_cast<unsigned>(sizeof line - 1));
            LogText(message);
        }
        if (!ParseRadarLine(line, (*list)[n])) {
            std::snprintf(message, sizeof message, "RADAR_DATA line %u has no '=': skipped", n + 1);
            LogText(message);
        }
    }
    Radar = list;
    LogText("Radar data red from INI file");
}
