#pragma once
// SAMAF_MFD, the tactical display (gauge "SAMAFmfd"): a heading-up picture centred on the own
// aircraft with every object the export script reports, their predicted paths and relative
// motion, the radar sites of the settings file and a compass rose, framed by a bezel with
// twenty push buttons.
//
// The model (tactical/samaf_mfd.cpp): two report tables that the script thread fills through
// OwnShipPosRep, EntityPosRep and RepNbrEntityPosRep, the tracks the drawing keeps per
// entity, the type table and the radar list. The drawing (tactical/mfd_drawing.cpp) and the
// push buttons and picking (tactical/mfd_buttons.cpp) run on the panel window thread.
//
// The panel window makes the object at its first creation and keeps it for the life of the
// panel; each window creation attaches the graphics device and the window thread lets go of
// the device's resources when it ends.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "geo/geodesy.h"

class D3DGRAPHICS;
class SETTINGS_FILE;
class ZT4_AUX_WIN;
struct GaugeDrawContext;
struct GaugeSlot;
struct GpuBuffer;
struct GpuTexture;

constexpr int ReportSlotCount = 256;
constexpr size_t ReportNameLength = 67;  // longer names are cut

// One report: the own aircraft's (slot 0 of the current table) or an entity's.
struct ReportRecord {
    uint32_t Id = 0;  // 0: the slot is empty
    double Time = 0.0;       // seconds
    double Latitude = 0.0;   // degrees
    double Longitude = 0.0;  // degrees
    double Extra1 = 0.0;
    double Heading = 0.0;  // radians; the own aircraft's heading while it is slow
    double Extra3 = 0.0;
    double Extra4 = 0.0;
    char Name[ReportNameLength + 1] = {};
};

// Bits of TrackState::Flags.
constexpr uint32_t TrackTypeLogged = 0x1;  // the type line has been logged
constexpr uint32_t TrackClassified = 0x2;
constexpr uint32_t TrackThreat = 0x4;      // the name is in the type table

constexpr int TurnRateSamples = 10;

// What the drawing keeps of an entity between paints; track k goes with slot k of the
// previous-report table.
struct TrackState {
    uint32_t Id = 0;          // the entity the track serves; another one starts it afresh
    uint32_t Flags = 0;
    int32_t Entity = 0;       // the current-report slot that last updated the track
    double Course = 0.0;      // rad, compass bearing of the last movement
    double Speed = 0.0;       // m/s, stored by the last drawing that showed it as a fast mover
    double EastSpeed = 0.0;   // m/s
    double NorthSpeed = 0.0;  // m/s
    float ScreenX = 0.0f;     // px from the display centre, x right
    float ScreenY = 0.0f;     // px, y up
    GpuTexture* Symbol = nullptr;
    double RateHistory[TurnRateSamples] = {};  // rad/s, newest first
};

// The built-in type table: names matched exactly, and the colour of their squares (blue,
// green, red from the high byte down: 0x0000FF red, 0x00FFFF yellow, 0xFFFF00 cyan).
struct ThreatType {
    char Name[64];
    uint32_t Colour;
};
extern const ThreatType ThreatTable[5];

// A line of the settings section "RADAR_DATA", in radians and metres. The display draws the
// two ends A and B.
struct RadarSite {
    double LatitudeA, LongitudeA, LatitudeB, LongitudeB;
    double Height;
    double Angle;
    double RangeA, RangeB;
    double AngleA, AngleB;
    double HeightA, HeightB;
};

// Reads one "RADAR_DATA" line (name=numbers). Numbers missing from a short line are 0; a
// line without "=" gives false (and a zero site).
bool ParseRadarLine(const char* line, RadarSite& site);

// Bits of DisplayOptions.
constexpr uint32_t OptionPaths = 0x1;         // predicted paths
constexpr uint32_t OptionRelativeLines = 0x2; // relative-motion lines
constexpr uint32_t OptionCompassRose = 0x4;
constexpr uint32_t OptionRadarSites = 0x8;
constexpr uint32_t OptionSpare = 0x10;        // shows its lamp; nothing sets it
constexpr int OptionSpeedFirstBit = 5;        // bits 5 to 9: 60, 100, 200, 500, 800 kt
constexpr int OptionRangeFirstBit = 10;       // bits 10 to 14: 2.5, 5, 10, 20, 50 nm
constexpr int OptionPredictFirstBit = 15;     // bits 15 to 19: 3, 6, 10, 30, 60 s
constexpr uint32_t StartOptions = 0x20503;

// The choices of the button rows, in button order.
extern const double SpeedThresholds[5];  // m/s
extern const double RangeScales[5];
extern const double RangeMetresChoices[5];
extern const double PredictTimes[5];  // s

class SAMAF_MFD {
public:
    SAMAF_MFD();
    ~SAMAF_MFD();
    SAMAF_MFD(const SAMAF_MFD&) = delete;
    SAMAF_MFD& operator=(const SAMAF_MFD&) = delete;

    // Window creation: the device to draw with, the lamp colours of the panel, and the cyan
    // symbol loaded from the module (resource 149). Builds the symbol buffer.
    void AttachDevice(D3DGRAPHICS* graphics, void* module, GpuTexture* green, GpuTexture* red,
                      GpuTexture* yellow);
    // The window thread ends: lets go of the symbol buffer and the cyan texture.
    void ReleaseDevice();

    // Script thread, under ReportLock (SetEntityCount without it).
    void OwnShipReport(uint32_t id, double time, double latitude, double longitude, double extra1,
                       double heading, double extra3, double extra4);
    // Slots outside 0 to 255 are ignored.
    void EntityReport(int slot, uint32_t id, double time, double latitude, double longitude,
                      double extra1, double extra2, double extra3, double extra4, const char* name);
    void SetEntityCount(int32_t count) { EntityCount.store(count, std::memory_order_release); }
    // EntityCount limited to 0 .. 256.
    int DrawnSlots() const;

    // Window thread.
    GpuTexture* Classify(int i, int k);
    double MeasuredSpeed(int i, int k) const;
    double AverageTurnRate(int k, double sample);
    // Builds the radar list from the settings file's "RADAR_DATA" section, once.
    void LoadRadarList(SETTINGS_FILE* settings);
    // The previous-report slot of current slot i's entity: the slot with its id, else the
    // first empty one, else -1. Slot 0 is the own aircraft's: an entity's is one of the others.
    int TrackOf(int i) const;

    // The gauge, once per paint, on the context's device (tactical/mfd_drawing.cpp).
    void DrawSamafMfd(GaugeDrawContext& context, const GaugeSlot& slot);
    // A plain left click at client pixel (x, y) of a client area of the given size, onto
    // which the back buffer is stretched: 1 when a push button was hit
    // (tactical/mfd_buttons.cpp).
    int ClickSamafMfd(const ZT4_AUX_WIN& panel, int x, int y, int clientWidth, int clientHeight);

    // Fields, in the order of the display object's record.
    GeoFrame Frame;
    std::vector<RadarSite>* Radar = nullptr;  // null until the first drawing loads it
    uint32_t DisplayOptions = StartOptions;
    std::mutex ReportLock;
    D3DGRAPHICS* Graphics = nullptr;
    int32_t ScreenRect[4] = {};  // left, top, right, bottom in client pixels
    float CentreX = 0.0f, CentreY = 0.0f, LatReadoutX = 0.0f, LonReadoutX = 0.0f,
          ReadoutY = 0.0f, PixelScale = 0.0f;
    double CornerFactor = 282.84302494958325;
    float FrameRange = 0.0f;
    double RangeMetres = 4629.999988725;  // 2.5 nm
    GpuBuffer* SymbolBuffer = nullptr;
    GpuTexture* LampGreen = nullptr;
    GpuTexture* LampRed = nullptr;
    GpuTexture* LampYellow = nullptr;
    GpuTexture* LampCyan = nullptr;
    std::atomic<int32_t> EntityCount{0};
    ReportRecord* CurrentReports = nullptr;   // 256 each; slot 0 of the current table is
    ReportRecord* PreviousReports = nullptr;  // the own aircraft
    TrackState Tracks[ReportSlotCount];
    TrackState* Selected = nullptr;
    double ViewMatrix[9] = {};
    double PredictSeconds = 10.0;
    double SpeedThreshold = 257.22222159583333;  // m/s, 500 kt
    int32_t LeftColumnX = 0, RightColumnX = 0, TopRowY = 0, BottomRowY = 0, ButtonTolerance = 0,
            ButtonStepX = 0, ButtonStepY = 0;
    float LampStepX = 0.0f, LampStepY = 0.0f;
    double RangeScale = 24.0;

    static constexpr uint16_t CyanResource = 149;

private:
    // The previous-report slot that holds id, else the first empty one, else -1.
    int FindPrevious(uint32_t id, int from) const;
};
