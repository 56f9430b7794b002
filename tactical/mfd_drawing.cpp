// The tactical display's picture: heading-up, centred on the own aircraft, clipped to the
// display's screen square, with the option lamps and the bezel around it.
#include <cmath>
#include <new>

#include "geo/geodesy.h"
#include "instruments/attitude.h"
#include "instruments/draw_context.h"
#include "instruments/layer_drawing.h"
#include "instruments/readouts.h"
#include "render/d3d_graphics.h"
#include "script/module.h"
#include "support/app_rep.h"
#include "tactical/mfd_geometry.h"
#include "tactical/samaf_mfd.h"

namespace {

constexpr double DegreesToRadians = 0.017453292519943295;
constexpr double Pi = 3.141592653589793;
constexpr double TwoPi = 6.283185307179586;
constexpr float TwoPiF = 6.2831855f;
constexpr double RingMetres = 9259.99997745;        // 5 nm between range rings
constexpr double OwnSlowSpeed = 1.543333329575;     // m/s (3 kt): below it the own heading rules
constexpr unsigned AmbientSymbols = 0x00303030;
constexpr unsigned AmbientEvenRing = 0x00808080;
constexpr unsigned AmbientRose = 0x00585858;
constexpr float SymbolDepth = 3.0f;
constexpr float EntityDepth = -1.0f;

// Parts of the symbol buffer: first vertex of each.
constexpr uint32_t CrossFirst = 0;     // line list, 2
constexpr uint32_t SquareFirst = 4;    // strip, 2
constexpr uint32_t RingFirst = 8;      // line strip, 36
constexpr uint32_t SegmentFirst = 45;  // line list, 1: the unit segment up the y axis
constexpr uint32_t LampFirst = 47;     // strip, 2
constexpr uint32_t MarkerFirst = 51;   // triangle list, 1
constexpr uint32_t DashesFirst = 54;   // line list, 5
constexpr uint32_t BarFirst = 66;      // line list, 1
constexpr uint32_t SymbolVertexCount = 68;

void BuildSymbolVertices(GaugeVertex v[SymbolVertexCount]) {
    auto put = [&](uint32_t i, float x, float y, float u, float w) {
        v[i] = GaugeVertex{x, y, 0.0f, 0.0f, 0.0f, -1.0f, u, w};
    };
    put(0, 0, 200, 0, 0), put(1, 0, -200, 1, 0), put(2, -200, 0, 0, 1), put(3, 200, 0, 1, 1);
    put(4, -4, 4, 0, 0), put(5, 4, 4, 1, 0), put(6, -4, -4, 0, 1), put(7, 4, -4, 1, 1);
    for (int n = 0; n <= 36; ++n) {
        const double a = 10.0 * n * DegreesToRadians;
        put(RingFirst + n, static_cast<float>(RingMetres * std::sin(a)),
            static_cast<float>(RingMetres * std::cos(a)), 1, 1);
    }
    put(45, 0, 0, 0, 1), put(46, 0, 1, 1, 1);
    put(47, -30, 30, 0, 0), put(48, 30, 30, 1, 0), put(49, -30, -30, 0, 1), put(50, 30, -30, 1, 1);
    put(51, -5, 0, 0, 0), put(52, 5, 0, 1, 0), put(53, 0, -13, 0.5f, 1);
    for (int n = 1; n <= 10; ++n) put(DashesFirst + n - 1, 0, 1852.0f * n, 0.5f, 1);
    put(64, 0, 0, 0.5f, 1), put(65, 0, 1852, 0.5f, 1);
    put(66, -250, 0, 0.5f, 1), put(67, 250, 0, 0.5f, 1);
}

// An angle brought into [0, 2 pi).
double Wrap(double a) {
    a = std::fmod(a, TwoPi);
    return a < 0.0 ? a + TwoPi : a;
}

GaugeMaterialValues DisplayMaterial() {
    GaugeMaterialValues m{};
    m.Diffuse = {1, 1, 1, 1};
    m.Ambient = {1, 1, 1, 1};
    return m;
}

// Where the option bits' lamps are: (column, row) on the bezel's edges.
struct LampPlace {
    int Column, Row;
};
constexpr LampPlace OptionLamps[20] = {
    {0, 1}, {0, 2}, {0, 4}, {0, 3}, {0, 5},  // paths, relative lines, rose, radar, spare
    {6, 1}, {6, 2}, {6, 3}, {6, 4}, {6, 5},  // speed thresholds
    {1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6},  // ranges
    {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0},  // prediction times
};

// The drawing of one paint; the display's fields carry what lasts.
class MfdPainter {
public:
    MfdPainter(SAMAF_MFD& d, GaugeDrawContext& context)
        : D(d), Context(context), Device(context.Device) {}

    void DrawCompassRose(const GaugeSlot& slot, float h);
    void DrawPicture(double rangeScale, double ownLatitude, double ownLongitude, double ownHeading);
    void DrawLamp(const GaugeSlot& slot, int column, int row);
    void DrawBezel(const GaugeSlot& slot);

private:
    struct ScreenPoint {
        float X, Y;
    };
    ScreenPoint ToScreen(double latitude, double longitude) const;
    void DrawSymbol(double latitude, double longitude, double angle, uint32_t first, uint32_t count);
    void DrawEntity(int i, double H);
    double HeadingUp(double ownHeading);

    SAMAF_MFD& D;
    GaugeDrawContext& Context;
    DrawDevice& Device;
};

MfdPainter::ScreenPoint MfdPainter::ToScreen(double latitude, double longitude) const {
    const PlanePoint p = Project(D.Frame.M, latitude, longitude);
    const double* V = D.ViewMatrix;
    const float x = static_cast<float>(p.X * V[0] + p.Y * V[6]);
    const float y = static_cast<float>(p.X * V[1] + p.Y * V[7]);
    const float perMetre = D.PixelScale / D.FrameRange;
    return {x * perMetre, y * perMetre};
}

void MfdPainter::DrawSymbol(double latitude, double longitude, double angle, uint32_t first,
                            uint32_t count) {
    const ScreenPoint p = ToScreen(latitude, longitude);
    const float s = D.PixelScale / D.FrameRange;
    Device.SetWorld(MatrixRotationZ(static_cast<float>(angle)) * MatrixScaling(s, s, 1.0f) *
                    MatrixTranslation(p.X + D.CentreX, p.Y + D.CentreY, SymbolDepth));
    Device.DrawPrimitive(PrimitiveLineList, first, count);
}

void MfdPainter::DrawCompassRose(const GaugeSlot& slot, float h) {
    BlendOn(Device);
    Device.SetRenderState(RsAmbient, AmbientRose);
    const float s = h / 300.0f * 1.5f;
    // The rose turns like the HSI's compass card, not with the picture.
    float angle =
        std::fmod(static_cast<float>(-Context.State.HSIdirections1.Get() * TwoPi), TwoPiF);
    if (angle < 0.0f) angle += TwoPiF;
    if (angle == 0.0f) angle = TwoPiF;
    DrawLayer(Device, Context.Textures.CompassCard, Context.Meshes.CompassCardQuad,
              MatrixRotationZ(angle) * MatrixScaling(s, s, 1.0f) *
                  MatrixTranslation(slot.X, slot.Y, Context.GaugeDepth + 4.0f),
              PrimitiveTriangleStrip, 0, 2);
    BlendOff(Device);
    Device.SetRenderState(RsAmbient, AmbientNormal);
}

// The direction that points up: the own track's course once the own aircraft moves faster
// than 3 kt, its reported heading before.
double MfdPainter::HeadingUp(double ownHeading) {
    const int k = D.TrackOf(0);
    if (k < 0 || D.PreviousReports[k].Id == 0 || !(D.Tracks[k].Speed > OwnSlowSpeed))
        return ownHeading;
    return D.Tracks[k].Course;
}

void MfdPainter::DrawPicture(double rangeScale, double ownLatitude, double ownLongitude,
                             double ownHeading) {
    if (D.Radar == nullptr) D.LoadRadarList(TheSettings);
    Device.SetRenderState(RsScissorTestEnable, 1);
    D.FrameRange = static_cast<float>(rangeScale);
    const double corner = D.FrameRange * D.CornerFactor;
    InitGeoFrame(D.Frame, ownLatitude * DegreesToRadians, ownLongitude * DegreesToRadians);

    const double H = HeadingUp(ownHeading);
    const double view[9] = {1, 0, 0, 0, 0, -1, 0, 1, 0};
    for (int n = 0; n < 9; ++n) D.ViewMatrix[n] = view[n];
    RotateAxes(21, H, D.ViewMatrix);

    // The cross, 400 pixels whatever the range, and the range rings every 5 nm.
    Device.SetRenderState(RsAmbient, AmbientSymbols);
    const Mat4 centre = MatrixTranslation(D.CentreX, D.CentreY, 0.0f);
    Device.SetWorld(centre);
    Device.SetMaterial(DisplayMaterial());
    Device.SetFVF(GaugeVertexFormat);
    Device.SetTexture(0, D.LampGreen);
    Device.SetStreamSource(D.SymbolBuffer);
    Device.DrawPrimitive(PrimitiveLineList, CrossFirst, 2);
    for (int n = 1; corner > RingMetres * n; ++n) {
        Device.SetRenderState(RsAmbient, n % 2 ? AmbientSymbols : AmbientEvenRing);
        const float s = D.PixelScale / D.FrameRange * static_cast<float>(n);
        Device.SetWorld(MatrixScaling(s, s, 1.0f) * centre);
        Device.DrawPrimitive(PrimitiveLineStrip, RingFirst, 36);
    }
    Device.SetRenderState(RsAmbient, AmbientNormal);

    // Radar sites: a 500 m bar across the line between the two ends at each end, and dashes
    // 10 nm outward along it.
    if (D.Radar != nullptr && (D.DisplayOptions & OptionRadarSites)) {
        for (const RadarSite& site : *D.Radar) {
            const double b = FrameBearing(D.Frame, site.LatitudeA, site.LongitudeA,
                                          site.LatitudeB, site.LongitudeB);
            DrawSymbol(site.LatitudeA, site.LongitudeA, H - b, BarFirst, 1);
            DrawSymbol(site.LatitudeB, site.LongitudeB, H - b, BarFirst, 1);
            DrawSymbol(site.LatitudeA, site.LongitudeA, H - Wrap(b + Pi), DashesFirst, 5);
            DrawSymbol(site.LatitudeB, site.LongitudeB, H - b, DashesFirst, 5);
        }
    }

    const int slots = D.DrawnSlots();
    for (int i = 0; i < slots; ++i) {
        if (D.CurrentReports[i].Id != 0) DrawEntity(i, H);
    }

    // The position of the picked entity, or the own one, along the bottom of the picture.
    const float height = D.PixelScale * 17.0f;
    if (D.Selected != nullptr) {
        const ReportRecord& r = D.CurrentReports[D.Selected->Entity];
        DrawCoordinateReadout(Context, D.LatReadoutX, D.ReadoutY, height, r.Latitude, false);
        DrawCoordinateReadout(Context, D.LonReadoutX, D.ReadoutY, height, r.Longitude, true);
        Device.SetTexture(0, D.LampYellow);
        Device.SetStreamSource(D.SymbolBuffer);
        Device.SetWorld(MatrixScaling(0.001f, 0.001f, 1.0f) *
                        MatrixTranslation(D.Selected->ScreenX + D.CentreX,
                                          D.Selected->ScreenY + D.CentreY, EntityDepth));
        Device.DrawPrimitive(PrimitiveLineStrip, RingFirst, 36);
    } else {
        DrawCoordinateReadout(Context, D.LatReadoutX, D.ReadoutY, height, ownLatitude, false);
        DrawCoordinateReadout(Context, D.LonReadoutX, D.ReadoutY, height, ownLongitude, true);
    }
    Device.SetRenderState(RsScissorTestEnable, 0);
}

void MfdPainter::DrawEntity(int i, double H) {
    const ReportRecord& now = D.CurrentReports[i];
    int k = D.TrackOf(i);
    if (k < 0) k = i;
    TrackState& track = D.Tracks[k];
    const ReportRecord& before = D.PreviousReports[k];
    if (track.Id != now.Id) {
        // The track's place now serves another entity: nothing of the one before carries over.
        track = TrackState{};
        track.Id = now.Id;
    }
    track.Entity = i;
    GpuTexture* symbol = D.Classify(i, k);
    const ScreenPoint p = ToScreen(now.Latitude * DegreesToRadians, now.Longitude * DegreesToRadians);
    track.ScreenX = p.X;
    track.ScreenY = p.Y;

    // The square, 8 by 8 pixels at any range.
    Device.SetTexture(0, symbol);
    Device.SetWorld(MatrixTranslation(p.X + D.CentreX, p.Y + D.CentreY, EntityDepth));
    Device.DrawPrimitive(PrimitiveTriangleStrip, SquareFirst, 2);

    // Course, speed and turn since the previous report. Two reports of the same time (or an
    // older one after a newer) give no turn rate, as they give no speed.
    const double dt = now.Time - before.Time;
    const double v = D.MeasuredSpeed(i, k);
    double c = before.Id == 0 ? 0.0
                              : FrameBearing(D.Frame, before.Latitude * DegreesToRadians,
                                             before.Longitude * DegreesToRadians,
                                             now.Latitude * DegreesToRadians,
                                             now.Longitude * DegreesToRadians);
    c = Wrap(c);
    const double oldCourse = Wrap(track.Course);
    const double unwrapped = oldCourse > c ? c + TwoPi : c;
    double turn = unwrapped - oldCourse;
    if (turn > Pi) turn -= TwoPi;
    track.Course = c;
    double rate = dt > 0.0 ? turn / dt : 0.0;

    if (i != 0 && !(v > D.SpeedThreshold)) return;  // the extras are for fast movers

    if ((track.Flags & TrackClassified) && !(track.Flags & TrackTypeLogged)) {
        track.Flags |= TrackTypeLogged;
        const int status = static_cast<int>(track.Flags & TrackThreat);
        if (TheLog) {
            if (i == 0)
                TheLog->Log(255, "TYPE: ----ZT4C---- status: %d", status);
            else
                TheLog->Log(255, "TYPE: ----%s---- status: %d", now.Name, status);
        }
    }
    const float perSecond = static_cast<float>(D.PixelScale * v / D.FrameRange);

    if (i == 0) {
        Device.SetTexture(0, D.LampGreen);
    } else {
        // Beyond the selected range: a marker on the range circle, its tip toward the centre.
        const float distance = std::sqrt(p.X * p.X + p.Y * p.Y);
        if (D.FrameRange * distance / D.PixelScale > D.RangeMetres) {
            const double b = Bearing(0.0, 0.0, p.X, p.Y);
            const float r = static_cast<float>(D.PixelScale * D.RangeMetres / D.FrameRange);
            Device.SetWorld(MatrixRotationZ(static_cast<float>(-b)) *
                            MatrixTranslation(static_cast<float>(std::sin(b)) * r + D.CentreX,
                                              static_cast<float>(std::cos(b)) * r + D.CentreY,
                                              EntityDepth));
            Device.DrawPrimitive(PrimitiveTriangleList, MarkerFirst, 1);
        }
    }
    const Mat4 perSecondScale = MatrixScaling(perSecond, perSecond, 1.0f);
    rate = D.AverageTurnRate(k, rate);

    // The predicted path: one segment per second of flight, bending by the averaged turn rate.
    const int seconds = static_cast<int>(D.PredictSeconds);
    if ((D.DisplayOptions & OptionPaths) && seconds > 0) {
        float px = p.X + D.CentreX, py = p.Y + D.CentreY;
        double course = c;
        for (int n = 0; n < seconds; ++n) {
            if (i != 0) Device.SetTexture(0, n % 2 == 0 ? D.LampYellow : D.LampRed);
            Device.SetWorld(MatrixRotationZ(static_cast<float>(H - (course + 0.7 * rate))) *
                            perSecondScale * MatrixTranslation(px, py, EntityDepth));
            Device.DrawPrimitive(PrimitiveLineList, SegmentFirst, 1);
            course = Wrap(course + rate);
            const float a = static_cast<float>(course - H);
            px += std::sin(a) * perSecond;
            py += std::cos(a) * perSecond;
        }
    }

    // The relative-motion line: from the entity, along its velocity relative to the own
    // aircraft, as long as PredictSeconds of its own speed. Without a previous report of
    // either side there is no relative velocity, and no line.
    if (i != 0 && (D.DisplayOptions & OptionRelativeLines)) {
        Device.SetTexture(0, D.LampYellow);
        const TrackState& own = D.Tracks[0];
        if (before.Id != 0 && D.PreviousReports[0].Id != 0) {
            const float length = static_cast<float>(v * D.PredictSeconds * D.PixelScale / D.FrameRange);
            double rel = Bearing(0.0, 0.0, own.EastSpeed - track.EastSpeed,
                                 own.NorthSpeed - track.NorthSpeed);
            if (rel > Pi) rel -= TwoPi;
            double angle = std::fmod(H - rel + Pi, TwoPi);
            if (angle < 0.0) angle += TwoPi;
            Device.SetWorld(MatrixRotationZ(static_cast<float>(angle)) *
                            MatrixScaling(length, length, 1.0f) *
                            MatrixTranslation(p.X + D.CentreX, p.Y + D.CentreY, EntityDepth));
            Device.DrawPrimitive(PrimitiveLineList, SegmentFirst, 1);
        }
    }
    track.Speed = v;
}

void MfdPainter::DrawLamp(const GaugeSlot& slot, int column, int row) {
    const float W = slot.Width, edge = (0.8f * W + W) / 3.8f;
    float x, y;
    if (column == 0)
        x = slot.X - edge;
    else if (column == 6)
        x = slot.X + edge;
    else
        x = slot.X - 2.0f * D.LampStepX + static_cast<float>(column - 1) * D.LampStepX;
    if (row == 0)
        y = slot.Y + edge;
    else if (row == 6)
        y = slot.Y - edge;
    else
        y = slot.Y + 2.0f * D.LampStepY - static_cast<float>(row - 1) * D.LampStepY;
    DrawLayer(Device, D.LampGreen, D.SymbolBuffer,
              MatrixScaling(D.PixelScale, D.PixelScale, 1.0f) *
                  MatrixTranslation(x, y, Context.GaugeDepth + 1.0f),
              PrimitiveTriangleStrip, LampFirst, 2);
}

void MfdPainter::DrawBezel(const GaugeSlot& slot) {
    Device.SetFVF(GaugeVertexFormat);
    Device.SetMaterial(Context.Meshes.GaugeMaterial);
    Context.ScaleMatrix = MatrixScaling(D.PixelScale, D.PixelScale, 1.0f);
    BlendOn(Device);
    DrawLayer(Device, Context.Textures.MfdBezel, Context.Meshes.MfdBezelQuad,
              Context.ScaleMatrix * MatrixTranslation(slot.X, slot.Y, Context.GaugeDepth - 2.0f),
              PrimitiveTriangleStrip, 0, 2);
    BlendOff(Device);
}

}  // namespace

void SAMAF_MFD::AttachDevice(D3DGRAPHICS* graphics, void* module, GpuTexture* green,
                             GpuTexture* red, GpuTexture* yellow) {
    ReleaseDevice();
    Graphics = graphics;
    LampGreen = green;
    LampRed = red;
    LampYellow = yellow;
    if (graphics == nullptr) return;
    LampCyan = graphics->CreateTextureFromResource(module, CyanResource);
    GaugeVertex vertices[SymbolVertexCount];
    BuildSymbolVertices(vertices);
    SymbolBuffer = graphics->CreateVertexBuffer(vertices, SymbolVertexCount);
}

void SAMAF_MFD::ReleaseDevice() {
    if (Graphics != nullptr) {
        if (SymbolBuffer != nullptr) Graphics->ReleaseBuffer(SymbolBuffer);
        if (LampCyan != nullptr) Graphics->ReleaseTexture(LampCyan);
    }
    SymbolBuffer = nullptr;
    LampCyan = nullptr;
    LampGreen = LampRed = LampYellow = nullptr;
    Graphics = nullptr;
}

void SAMAF_MFD::DrawSamafMfd(GaugeDrawContext& context, const GaugeSlot& slot) {
    DrawDevice& device = context.Device;
    MfdPainter painter(*this, context);
    ComputeScreenGeometry(*this, context.BackBufferWidth, context.BackBufferHeight, slot);
    // The buttons before the lamps, which stand at the buttons' steps.
    ComputeButtonGeometry(*this, context.BackBufferWidth, context.BackBufferHeight, slot);
    device.SetScissorRect(ScissorRect{ScreenRect[0], ScreenRect[1], ScreenRect[2], ScreenRect[3]});
    device.SetFVF(GaugeVertexFormat);
    device.SetMaterial(context.Meshes.GaugeMaterial);
    if (DisplayOptions & OptionCompassRose) painter.DrawCompassRose(slot, 0.8f * slot.Width * 0.5f);
    const ReportRecord& own = CurrentReports[0];
    painter.DrawPicture(RangeScale, own.Latitude, own.Longitude, own.Heading);
    for (int bit = 0; bit < 20; ++bit) {
        if (DisplayOptions & (1u << bit))
            painter.DrawLamp(slot, OptionLamps[bit].Column, OptionLamps[bit].Row);
    }
    painter.DrawBezel(slot);
}

void ComputeScreenGeometry(SAMAF_MFD& d, int32_t backBufferWidth, int32_t backBufferHeight,
                           const GaugeSlot& slot) {
    const float X = slot.X, Y = slot.Y, W = slot.Width;
    d.PixelScale = W / 539.1f * 1.1f;
    d.CentreX = X;
    d.CentreY = Y;
    const float h = 0.8f * W * 0.5f;
    d.ReadoutY = Y - h + 5.1f;
    d.LatReadoutX = X - d.PixelScale * 71.66f;
    d.LonReadoutX = X + d.PixelScale * 7.0f;
    const int halfWidth = backBufferWidth / 2, halfHeight = backBufferHeight / 2;
    d.ScreenRect[0] = static_cast<int32_t>(static_cast<float>(halfWidth) + X - h);
    d.ScreenRect[1] = static_cast<int32_t>(static_cast<float>(halfHeight) - Y - h);
    d.ScreenRect[2] = d.ScreenRect[0] + static_cast<int32_t>(2.0f * h);
    d.ScreenRect[3] = d.ScreenRect[1] + static_cast<int32_t>(2.0f * h);
}
