// What one export cycle costs in repaints, and what one paint costs the window thread, of the
// twelve engine and APU dials, of a settings file's layout (its whole panel, at its window's
// size, against a paint of the same window with no gauge configured, with the draw calls and
// every kind of state change one paint makes) and of the tactical display with 0, 50 and 255
// entities (every slot in use), measured natively through the recording device.
// Prints figures; never fails.
//   paint_bench [SETTINGS]      (default demo/Config/Export/Brasselin.ini)
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "panel/aux_win.h"
#include "panel/repaint.h"
#include "render/segment_digits.h"
#include "render/texture_set.h"
#include "support/settings_file.h"
#include "tactical/samaf_mfd.h"
#include "tests/native/recording_graphics.h"

extern std::atomic<int> NativeRepaintRequests;

namespace {
void ConfigureDials(ZT4_AUX_WIN& panel) {
    panel.FoundMask = 0;
    ReadGaugeLayout(nullptr, panel.Slots);
    const int dials[] = {SlotLeftFanSpeed, SlotRightFanSpeed, SlotLeftFuelFlow, SlotRightFuelFlow,
                         SlotAPU_EGT,      SlotAPU_RPM,       SlotEGTleft,      SlotEGTright,
                         SlotCoreRPMl,     SlotCoreRPMr,      SlotOilPressL,    SlotOilPressR};
    int row = 0;
    for (int slot : dials) {
        GaugeSlot& s = panel.Slots[slot];
        s.X = (row % 2) ? -400.0f : -560.0f;
        s.Y = 425.0f - 170.0f * (row / 2);
        s.Width = s.Height = 150.0f;
        s.Scale = 1.0f;
        panel.FoundMask |= uint64_t{1} << slot;
        ++row;
    }
}

// One export cycle's engine and ADI values, then ADIStatus's repaint decision.
void Cycle(ZT4_AUX_WIN& panel, double needle) {
    double engine[12] = {needle, 0.5, 0.3, 0.3, 0.6, 0.2, 0.6, 0.2, 0.8, 0.8, 0.4, 0.4};
    double apu[6] = {0.9, 0.5, 0.1, 0.1, 0.2, 0.2};
    double adi[7] = {};
    panel.State.UpdateEngine(engine);
    panel.State.UpdateApu(apu);
    if (panel.State.UpdateAdi(adi, 7)) panel.RequestRepaint();
}
// Draw calls of one paint, and its time in microseconds with the recording device.
void MeasurePaint(ZT4_AUX_WIN& panel, RecordingGraphics& graphics, const char* what,
                  int kPaints = 20000) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kPaints; ++i) {
        panel.Paint.AskWhole(false);
        RepaintPanel(panel);
        graphics.Recorder.clearCalls();
    }
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count() / kPaints;
    panel.Paint.AskWhole(false);
    RepaintPanel(panel);
    std::printf("one paint of %s: %zu draw calls, %.2f us with the recording device\n", what,
                graphics.Recorder.countCalls(DeviceCall::DrawPrimitive), us);
    graphics.Recorder.clearCalls();
}

// The tactical display alone, 500 pixels wide in the middle, with the own aircraft and
// `count` entities, every one a fast mover (300 m/s, above the 500 kt threshold) so that each
// gets its predicted path (10 segments at the start's 10 s) and its relative-motion line:
// the most a paint draws per entity. They stand 1 to 7 km around the own aircraft, so that
// the farther ones also get the marker on the 2.5 nm circle. Each is reported twice, one
// second apart, as the export script does at 1 Hz.
void ConfigureTactical(ZT4_AUX_WIN& panel, SAMAF_MFD& display, int count) {
    panel.FoundMask = uint64_t{1} << SlotSAMAFmfd;
    GaugeSlot& s = panel.Slots[SlotSAMAFmfd];
    s.X = s.Y = 0.0f;
    s.Width = s.Height = 500.0f;
    s.Scale = 1.0f;
    constexpr double Lat = 43.45, Lon = 39.95, Deg = 180.0 / 3.141592653589793;
    const double metresPerDegreeLon = EarthRadius * std::cos(Lat / Deg) / Deg;
    const double metresPerDegreeLat = EarthRadius / Deg;
    for (int t = 0; t < 2; ++t) {
        display.OwnShipReport(1, 100.0 + t, Lat + 200.0 * t / metresPerDegreeLat, Lon, 0, 0, 0, 0);
        display.SetEntityCount(count + 1);
        for (int i = 1; i <= count; ++i) {
            const double bearing = i * 2.399963, range = 1000.0 + 6000.0 * (i % 17) / 16.0;
            const double course = i * 0.7;
            const double east = range * std::sin(bearing) + 300.0 * t * std::sin(course);
            const double north = range * std::cos(bearing) + 300.0 * t * std::cos(course);
            display.EntityReport(i, 5000 + i, 100.0 + t, Lat + north / metresPerDegreeLat,
                                 Lon + east / metresPerDegreeLon, 0, 0, 0, 0,
                                 i % 3 ? "9M311" : "Enfield 1-2");
        }
    }
}

int CountBits(uint64_t mask) {
    int n = 0;
    for (; mask; mask &= mask - 1) ++n;
    return n;
}

// Microseconds per whole paint of the panel as it stands, over `paints` paints.
double PaintMicroseconds(ZT4_AUX_WIN& panel, RecordingGraphics& graphics, int paints) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < paints; ++i) {
        panel.Paint.AskWhole(false);
        RepaintPanel(panel);
        graphics.Recorder.clearCalls();
    }
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
               .count() / paints;
}

// The calls of one paint by kind, and how many of the state changes among them set what was
// already in force (the state the previous paint left counts: a device keeps its state from
// frame to frame).
struct PaintCalls {
    static constexpr int Kinds = int(DeviceCall::SetScissorRect) + 1;
    std::size_t Calls[Kinds] = {};
    std::size_t Redundant[Kinds] = {};
    std::size_t StateChanges() const {
        std::size_t n = 0;
        for (int k = 0; k < Kinds; ++k)
            if (DeviceCall(k) != DeviceCall::DrawPrimitive) n += Calls[k];
        return n;
    }
    std::size_t RedundantChanges() const {
        std::size_t n = 0;
        for (int k = 0; k < Kinds; ++k) n += Redundant[k];
        return n;
    }
};
const char* const CallNames[PaintCalls::Kinds] = {
    "SetTexture", "SetStreamSource", "SetWorld",  "DrawPrimitive", "SetRenderState",
    "LightEnable", "SetMaterial",    "SetFVF",    "SetScissorRect"};

// One paint (whole, unless only the left fan needle moved), its calls counted against the
// device state before it.
PaintCalls CountOnePaint(ZT4_AUX_WIN& panel, RecordingGraphics& graphics, bool whole = true) {
    graphics.Recorder.clearCalls();
    RecordedState st = graphics.Recorder.state();
    if (whole) panel.Paint.AskWhole(false);
    RepaintPanel(panel);
    PaintCalls counts;
    for (const RecordedCall& c : graphics.Recorder.calls()) {
        const int k = int(c.Type);
        if (k >= PaintCalls::Kinds) continue;  // buffer creation: not a drawing call
        ++counts.Calls[k];
        bool same = false;
        switch (c.Type) {
            case DeviceCall::SetTexture:
                if (c.Stage < RecordedState::StageCount) {
                    same = st.Textures[c.Stage] == c.Texture;
                    st.Textures[c.Stage] = c.Texture;
                }
                break;
            case DeviceCall::SetStreamSource:
                same = st.Stream == c.Buffer;
                st.Stream = c.Buffer;
                break;
            case DeviceCall::SetWorld:
                same = std::memcmp(&st.World, &c.World, sizeof c.World) == 0;
                st.World = c.World;
                break;
            case DeviceCall::SetRenderState: {
                auto it = st.RenderStates.find(c.State);
                same = it != st.RenderStates.end() && it->second == c.Value;
                st.RenderStates[c.State] = c.Value;
                break;
            }
            case DeviceCall::LightEnable: {
                auto it = st.Lights.find(c.Light);
                same = it != st.Lights.end() && it->second == c.Enable;
                st.Lights[c.Light] = c.Enable;
                break;
            }
            case DeviceCall::SetMaterial:
                same = st.MaterialSet &&
                       std::memcmp(&st.Material, &c.Material, sizeof c.Material) == 0;
                st.MaterialSet = true;
                st.Material = c.Material;
                break;
            case DeviceCall::SetFVF:
                same = st.Format == c.Format;
                st.Format = c.Format;
                break;
            case DeviceCall::SetScissorRect:
                same = st.ScissorSet && std::memcmp(&st.Scissor, &c.Scissor, sizeof c.Scissor) == 0;
                st.ScissorSet = true;
                st.Scissor = c.Scissor;
                break;
            default:
                break;
        }
        if (same) ++counts.Redundant[k];
    }
    graphics.Recorder.clearCalls();
    return counts;
}

// The whole panel of a settings file, in a window of its WindowRect's size (1280 x 1024 when
// it has none), with the tactical display there as at the start (own aircraft only), against
// the same window with no gauge configured: what the paint of each costs, and what calls the
// full one makes.
void MeasureFullPanel(const char* file) {
    int rect[4] = {0, 0, 1280, 1024};
    uint64_t mask = 0;
    RecordingGraphics graphics;
    {
        SETTINGS_FILE settings(file);
        int r[4];
        if (settings.ReadFormatted("window", "WindowRect", "%d %d %d %d", &r[0], &r[1], &r[2],
                                   &r[3]) == 4 && r[2] > 0 && r[3] > 0)
            std::memcpy(rect, r, sizeof rect);
        GaugeSlot slots[GaugeSlotCount];
        mask = ReadGaugeLayout(&settings, slots);
    }
    ZT4_AUX_WIN panel(0, 0, rect[2], rect[3]);
    static int window;
    panel.Hwnd = &window;
    panel.Graphics = &graphics;
    CreateRenderingResources(panel);
    {
        SETTINGS_FILE settings(file);
        panel.FoundMask = ReadGaugeLayout(&settings, panel.Slots);
    }
    SAMAF_MFD* display = new SAMAF_MFD;
    display->AttachDevice(&graphics, nullptr, panel.Textures.LampGreen, panel.Textures.LampRed,
                          panel.Textures.LampYellow);
    display->OwnShipReport(1, 100.0, 43.45, 39.95, 0, 0, 0, 0);
    panel.TacDisplay = display;
    // Values that turn every drum and show every flag.
    const double fuel[5] = {4123.5, 3987.5, 0, 0, 0};
    const double altimeter[9] = {0.45, 0.0, 0.82, 0.45, 0.2, 0.9, 0.9, 0.2, 0.3};
    panel.State.UpdateFuel(fuel);
    panel.State.UpdateAltimeter(altimeter);

    std::printf("\nthe full panel: %d of %d gauges of %s, window %d x %d\n", CountBits(mask),
                GaugeSlotCount, file, rect[2], rect[3]);
    const uint64_t full = panel.FoundMask;
    panel.FoundMask = 0;
    for (int i = 0; i < 10; ++i) RepaintPanel(panel);
    const PaintCalls emptyCalls = CountOnePaint(panel, graphics);
    const double emptyUs = PaintMicroseconds(panel, graphics, 200000);
    panel.FoundMask = full;
    for (int i = 0; i < 10; ++i) RepaintPanel(panel);  // the turn-rate history fills
    const PaintCalls fullCalls = CountOnePaint(panel, graphics);
    const double fullUs = PaintMicroseconds(panel, graphics, 5000);
    std::printf("  %-34s %10s %11s %14s %10s\n", "one paint (recording device)", "us/paint",
                "draw calls", "state changes", "redundant");
    std::printf("  %-34s %10.3f %11zu %14zu %10zu\n", "empty panel (no gauge configured)", emptyUs,
                emptyCalls.Calls[int(DeviceCall::DrawPrimitive)], emptyCalls.StateChanges(),
                emptyCalls.RedundantChanges());
    std::printf("  %-34s %10.3f %11zu %14zu %10zu\n", "full panel", fullUs,
                fullCalls.Calls[int(DeviceCall::DrawPrimitive)], fullCalls.StateChanges(),
                fullCalls.RedundantChanges());
    std::printf("  full / empty paint: %.0f x (%.3f us more per paint)\n",
                emptyUs > 0 ? fullUs / emptyUs : 0.0, fullUs - emptyUs);
    // Which gauges draw with a state that an earlier one left (beyond the lighting every
    // frame begins with): each such state is sent again before the gauge when it is drawn
    // alone, so the picture is right either way; this shows where an instrument does not
    // set all it needs itself.
    {
        const RecordedFrame& shown = panel.Paint.OnScreen();
        int relying = 0, gauges = 0;
        DrawingState all;  // what any gauge took from before, merged
        for (const RecordedPiece& piece : shown.Pieces) {
            if (piece.Id < 0) continue;
            ++gauges;
            const DrawingState& st = piece.Start;
            bool relies = st.Known || st.TextureKnown || st.LightKnown;
            for (uint32_t i = 0; i < st.RenderStateCount; ++i) {
                if (st.RenderStates[i].State == RsLighting) continue;
                relies = true;
                all.SetRenderState(st.RenderStates[i].State, 0);
            }
            all.Known |= st.Known;
            all.TextureKnown |= st.TextureKnown;
            all.LightKnown |= st.LightKnown;
            if (relies) ++relying;
        }
        std::printf("  %d of %d gauges draw with states left by those before them:", relying, gauges);
        if (all.Known & DrawingState::StreamKnown) std::printf(" stream");
        if (all.Known & DrawingState::WorldKnown) std::printf(" world");
        if (all.Known & DrawingState::FormatKnown) std::printf(" vertex format");
        if (all.Known & DrawingState::MaterialKnown) std::printf(" material");
        if (all.Known & DrawingState::ScissorKnown) std::printf(" scissor rectangle");
        if (all.TextureKnown) std::printf(" textures");
        if (all.LightKnown) std::printf(" lights");
        for (uint32_t i = 0; i < all.RenderStateCount; ++i) std::printf(" render state %u", all.RenderStates[i].State);
        std::printf("\n  (sent again before such a gauge when it is drawn alone)\n");
    }
    // The left fan speed needle moving, nothing else: the paint draws its place only.
    double needle = 0.0;
    const auto moveNeedle = [&] {
        needle = needle > 0.9 ? 0.0 : needle + 0.01;
        double engine[12] = {needle, 0.5, 0.3, 0.3, 0.6, 0.2, 0.6, 0.2, 0.8, 0.8, 0.4, 0.4};
        panel.State.UpdateEngine(engine);
    };
    moveNeedle();
    const PaintCalls needleCalls = CountOnePaint(panel, graphics, false);
    const uint32_t partsBefore = panel.Paint.Painted.InPart;
    const double shareBefore = panel.Paint.Painted.PartShare;
    constexpr int kNeedlePaints = 5000;
    const auto needleStart = std::chrono::steady_clock::now();
    for (int i = 0; i < kNeedlePaints; ++i) {
        moveNeedle();
        RepaintPanel(panel);
        graphics.Recorder.clearCalls();
    }
    const double needleUs = std::chrono::duration<double, std::micro>(
                                std::chrono::steady_clock::now() - needleStart).count() / kNeedlePaints;
    const uint32_t parts = panel.Paint.Painted.InPart - partsBefore;
    std::printf("  %-34s %10.3f %11zu %14zu %10zu\n", "one needle moving (changed place)", needleUs,
                needleCalls.Calls[int(DeviceCall::DrawPrimitive)], needleCalls.StateChanges(),
                needleCalls.RedundantChanges());
    std::printf("  one needle / whole paint: %.2f of the time, %.2f of the draw calls; %u of %d paints\n"
                "  in part, %.1f %% of the window drawn each\n",
                fullUs > 0 ? needleUs / fullUs : 0.0,
                double(needleCalls.Calls[int(DeviceCall::DrawPrimitive)]) /
                    double(fullCalls.Calls[int(DeviceCall::DrawPrimitive)] ? fullCalls.Calls[int(DeviceCall::DrawPrimitive)] : 1),
                parts, kNeedlePaints, parts ? 100.0 * (panel.Paint.Painted.PartShare - shareBefore) / parts : 0.0);
    std::printf("  calls of one paint of the full panel, by kind (redundant: it sets what is\n"
                "  already in force, counting the state the previous paint left):\n");
    for (int k = 0; k < PaintCalls::Kinds; ++k)
        std::printf("    %-16s %6zu   redundant %6zu\n", CallNames[k], fullCalls.Calls[k],
                    fullCalls.Redundant[k]);
    std::printf("    %-16s %6zu   redundant %6zu   (all but DrawPrimitive)\n", "state changes",
                fullCalls.StateChanges(), fullCalls.RedundantChanges());
    std::printf("  (the recording device keeps every call with the state it saw, so these times\n"
                "  are mostly its bookkeeping; the calls are what a real device receives)\n");
    panel.TacDisplay = nullptr;
    display->ReleaseDevice();
    delete display;
    ReleaseGaugeMeshes(graphics, panel.Meshes);
    delete panel.SegmentDigits;
    panel.SegmentDigits = nullptr;
    panel.Graphics = nullptr;
    panel.Hwnd = nullptr;
}
}  // namespace

int main(int argc, char** argv) {
    const char* sample = argc > 1 ? argv[1] : "demo/Config/Export/Brasselin.ini";
    RecordingGraphics graphics;
    ZT4_AUX_WIN panel(0, 0, 1280, 1024);
    static int window;
    panel.Hwnd = &window;
    panel.Graphics = &graphics;
    CreateRenderingResources(panel);  // as at window creation: digits, textures, meshes
    ConfigureDials(panel);

    constexpr int kCycles = 10000;
    struct Case {
        const char* name;
        double step;
    } cases[] = {{"values resent unchanged", 0.0}, {"one needle moving", 0.002}};
    std::printf("%-26s %14s %16s\n", "ADIStatus cycles", "repaints/call", "draw calls/call");
    for (const Case& c : cases) {
        Cycle(panel, 0.0);
        RepaintPanel(panel);  // the paint after the first cycle clears the change word
        panel.PaintStarting();
        graphics.Recorder.clearCalls();
        const int before = NativeRepaintRequests.load();
        double needle = 0.0;
        std::size_t drawCalls = 0;
        for (int i = 0; i < kCycles; ++i) {
            needle += c.step;
            if (needle > 1.0) needle = 0.0;
            const int requests = NativeRepaintRequests.load();
            Cycle(panel, needle);
            if (NativeRepaintRequests.load() != requests) {
                RepaintPanel(panel);  // what the window thread does for the request
                panel.PaintStarting();
                drawCalls += graphics.Recorder.countCalls(DeviceCall::DrawPrimitive);
                graphics.Recorder.clearCalls();
            }
        }
        std::printf("%-26s %14.3f %16.2f\n", c.name,
                    double(NativeRepaintRequests.load() - before) / kCycles,
                    double(drawCalls) / kCycles);
    }

    MeasurePaint(panel, graphics, "the twelve dials");

    char what[160];
    // The tactical display: the paint's cost grows with the entities reported.
    for (int count : {0, 50, 255}) {
        SAMAF_MFD* display = new SAMAF_MFD;
        display->AttachDevice(&graphics, nullptr, panel.Textures.LampGreen, panel.Textures.LampRed,
                              panel.Textures.LampYellow);
        panel.TacDisplay = display;
        ConfigureTactical(panel, *display, count);
        for (int i = 0; i < 12; ++i) RepaintPanel(panel);  // the turn-rate history fills
        graphics.Recorder.clearCalls();
        std::snprintf(what, sizeof what, "the tactical display with %d fast entities%s", count,
                      count == 255 ? " (all 256 slots)" : "");
        MeasurePaint(panel, graphics, what, count > 0 ? 2000 : 20000);
        panel.TacDisplay = nullptr;
        display->ReleaseDevice();
        delete display;
    }
    delete panel.SegmentDigits;
    panel.SegmentDigits = nullptr;
    panel.Graphics = nullptr;
    panel.Hwnd = nullptr;

    MeasureFullPanel(sample);
    return 0;
}
