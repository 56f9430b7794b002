#include "render/gauge_meshes.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

constexpr float Pi = 3.14159265358979f;
using Vertices = std::vector<GaugeVertex>;

GaugeVertex Flat(float x, float y, float u, float v, float z = 0.0f) {
    return {x, y, z, 0.0f, 0.0f, -1.0f, u, v};
}

// A quad from x0 .. x1 and y0 (bottom) .. y1 (top) in quad order: top-left, top-right,
// bottom-left, bottom-right; u0 / v0 at the left / top edge.
void Quad(Vertices& out, float x0, float x1, float y0, float y1, float u0 = 0.0f,
          float u1 = 1.0f, float v0 = 0.0f, float v1 = 1.0f, float z = 0.0f) {
    out.push_back(Flat(x0, y1, u0, v0, z));
    out.push_back(Flat(x1, y1, u1, v0, z));
    out.push_back(Flat(x0, y0, u0, v1, z));
    out.push_back(Flat(x1, y0, u1, v1, z));
}

// A quad of the solid white texture (no texture coordinates of use).
void WhiteQuad(Vertices& out, float x0, float x1, float y0, float y1) {
    Quad(out, x0, x1, y0, y1, 0.0f, 0.0f, 0.0f, 0.0f);
}

// Flat vertices in the order given: pointers (tip first, then right / left pairs down the
// shaft), triangles and other listed shapes. Texture coordinates left out are 0.
struct Point {
    float x, y, u = 0.0f, v = 0.0f;
};
void Points(Vertices& out, std::initializer_list<Point> points) {
    for (const Point& p : points) out.push_back(Flat(p.x, p.y, p.u, p.v));
}

// ---- Quads ----------------------------------------------------------------------------------

void FillDialQuad200(Vertices& out) { Quad(out, 0.0f, 200.0f, 0.0f, 200.0f); }
void FillDialQuad150(Vertices& out) { Quad(out, 0.0f, 150.0f, 0.0f, 150.0f); }
void FillBoxFaceQuad(Vertices& out) { Quad(out, 0.0f, 240.0f, 0.0f, 120.0f); }
void FillKnobQuad(Vertices& out) { Quad(out, -15.0f, 15.0f, -15.0f, 15.0f); }
void FillHsiFaceQuad(Vertices& out) { Quad(out, -150.0f, 150.0f, -150.0f, 150.0f); }
void FillCompassCardQuad(Vertices& out) { Quad(out, -105.0f, 105.0f, -105.0f, 105.0f); }
void FillCircleMaskQuad(Vertices& out) { Quad(out, -105.0f, 105.0f, -105.0f, 105.0f); }
void FillAdiBezelQuad(Vertices& out) { Quad(out, -150.0f, 150.0f, -177.678f, 141.309f); }
void FillAircraftSymbolQuad(Vertices& out) { Quad(out, -75.0f, 75.0f, -22.5f, 15.0f); }
void FillMfdBezelQuad(Vertices& out) { Quad(out, -269.55f, 269.55f, -269.55f, 269.55f); }
void FillGearFlapQuad(Vertices& out) { Quad(out, -86.25f, 86.25f, -95.59473f, 184.4625f); }

void FillGearDownQuad(Vertices& out) {
    Quad(out, -11.454f, 11.454f, -25.60198f, 25.60198f, 0.539f, 1.0f, 0.726f, 1.0f);
}

void FillDeviationBar(Vertices& out) { WhiteQuad(out, -1.5f, 1.5f, -51.975f, 51.975f); }

void FillHsiFlagQuad(Vertices& out) {
    Quad(out, -11.7f, 11.7f, -116.55f, -105.0f, 0.0f, 0.2812f, 0.382f, 0.531f);
}

void FillHsiRangeFlag(Vertices& out) {
    Quad(out, -137.214f, -107.214f, 83.1f, 98.1f, 0.0f, 0.42f, 0.812f, 1.0f);
}

void FillHsiOffFlag(Vertices& out) {
    Quad(out, -39.0f, -9.0f, 15.0f, 30.0f, 0.593f, 1.0f, 0.812f, 1.0f);
}

void FillAltimeterFlag(Vertices& out) {
    Quad(out, -41.984f, -31.0f, -9.0f, 9.0f, 0.719f, 1.0f, 0.563f, 0.78f);
}

void FillPitchSteeringBar(Vertices& out) {
    Quad(out, -132.3f, 47.7f, -3.6f, 1.8f, 0.0f, 0.984375f, 0.95031f, 0.97515f);
}

void FillBankSteeringBar(Vertices& out) {
    Quad(out, -51.675f, 45.825f, -50.7f, 144.3f, 0.41406f, 1.0f, 0.0f, 0.913f);
}

// The only flat mesh out of the z = 0 plane: 2 units in front of the standby horizon.
void FillStbyOffFlagQuad(Vertices& out) {
    Quad(out, -52.5f, -16.5f, -36.0f, 36.0f, 0.0f, 1.0f, 0.0f, 1.0f, -2.0f);
}

// Digit k of the digit strip: the middle 60 percent of its tenth of the texture.
template <int K>
void FillDigitQuad(Vertices& out) {
    Quad(out, 0.0f, 24.0f, 0.0f, 43.2f, 0.02f + 0.1f * K, 0.08f + 0.1f * K);
}

// ---- Multi-quad buffers ---------------------------------------------------------------------

// Cell k of the 2 x 6 legend sheet, row by row.
void FillLegendQuads(Vertices& out) {
    for (int k = 0; k < 12; ++k) {
        const float u = 0.5f * static_cast<float>(k % 2);
        const float v = static_cast<float>(k / 2) / 6.0f;
        Quad(out, -33.33333f, 33.33333f, -15.15151f, 15.15151f, u, u + 0.5f, v, v + 1.0f / 6.0f);
    }
}

void FillCautionPanelQuads(Vertices& out) {
    Quad(out, -195.0f, 195.0f, -252.72f, 252.72f);  // the whole legend sheet
    Quad(out, 0.0f, 97.5f, -42.12f, 0.0f);          // one cell, placed per lamp
}

// ---- Pointers and flags ---------------------------------------------------------------------

void FillFuelNeedle(Vertices& out) { Points(out, {{0, 85}, {7.5f, 45}, {-7.5f, 45}}); }

void FillFanNeedle(Vertices& out) {
    Points(out, {{0, 60}, {3.9f, 42}, {-3.9f, 42}, {3.9f, 15}, {-3.9f, 15}});
}

void FillSubDialNeedle(Vertices& out) {
    Points(out, {{0, 12.5f},
                 {1.9841f, 5},
                 {-1.9841f, 5},
                 {1.9841f, -12.5f},
                 {-1.9841f, -12.5f}});
}

void FillAltimeterNeedle(Vertices& out) {
    Points(out, {{0, 84},
                 {3.84f, 71.2f},
                 {-3.84f, 71.2f},
                 {3.84f, 42.4f},
                 {-3.84f, 42.4f},
                 {0.768f, 36},
                 {-0.768f, 36},
                 {0.768f, 20},
                 {-0.768f, 20}});
}

// Points along +x: its right side is at negative y.
void FillFlapPointer(Vertices& out) {
    Points(out, {{47.46f, 0},
                 {18.016f, -2.8041f},
                 {18.016f, 2.8041f},
                 {8.202f, -2.8041f},
                 {8.202f, 2.8041f}});
}

void FillNeedleSet(Vertices& out) {
    // 0 .. 4: long needle.
    Points(out, {{0, 78.2f}, {3, 64.56f}, {-3, 64.56f}, {3, 10}, {-3, 10}});
    // 5 .. 7: side pointer left of the pivot, its tip towards it.
    Points(out, {{-78.2f, 0}, {-91.84f, -6}, {-91.84f, 6}});
    // 8 .. 12: short needle.
    Points(out, {{0, 78.2f}, {3, 64.56f}, {-3, 64.56f}, {3, 37.28f}, {-3, 37.28f}});
}

void FillBarberPoleNeedle(Vertices& out) {
    Points(out, {{0, 78.2f, 0.672f, 0},
                 {3.6f, 64.56f, 0.711f, 0.1562f},
                 {-3.6f, 64.56f, 0.633f, 0.1562f},
                 {3.6f, 10, 0.711f, 0.781f},
                 {-3.6f, 10, 0.633f, 0.781f}});
}

void FillCourseArrow(Vertices& out) {
    // 0 .. 6: head and front shaft.
    Points(out, {{0, 94.5f},
                 {4.5f, 75.6f},
                 {-4.5f, 75.6f},
                 {1.5f, 56.7f},
                 {-1.5f, 56.7f},
                 {1.5f, 51.975f},
                 {-1.5f, 51.975f}});
    // 7 .. 10: tail; the deviation bar fills the gap.
    WhiteQuad(out, -1.5f, 1.5f, -94.5f, -51.975f);
}

void FillToFromArrows(Vertices& out) {
    Points(out, {{0, 47.0662f}, {5.85f, 36.9338f}, {-5.85f, 36.9338f}});     // to
    Points(out, {{0, -47.0662f}, {-5.85f, -36.9338f}, {5.85f, -36.9338f}});  // from
}

void FillBearingPointer1(Vertices& out) {
    Points(out, {{0, 126, 0.125f, 0.109f},
                 {4.5f, 119.7f, 0.2f, 0.25f},
                 {-4.5f, 119.7f, 0.07f, 0.25f},
                 {3.375f, 105, 0.165f, 0.45f},
                 {-3.375f, 105, 0.09f, 0.45f}});
    Quad(out, -3.375f, 3.375f, -115.5f, -105.0f, 0.34f, 0.44f, 0.60f, 0.72f);  // the tails' white patch
}

void FillBearingPointer2(Vertices& out) {
    Points(out, {{0, 120.225f, 0.375f, 0.109f},
                 {5.85f, 115.658f, 0.5f, 0.25f},
                 {-5.85f, 115.658f, 0.25f, 0.25f},
                 {4.3875f, 105, 0.445f, 0.45f},
                 {-4.3875f, 105, 0.304f, 0.45f}});
    Quad(out, -4.3875f, 4.3875f, -112.613f, -105.0f, 0.34f, 0.44f, 0.60f, 0.72f);  // the tails' white patch
}

void FillFlagPointerSet(Vertices& out) {
    Quad(out, 117.0f, 147.0f, 15.0f, 75.0f, 0.719f, 1.0f, 0.0f, 0.554f);     // A (HSI)
    Quad(out, 15.0f, 26.25f, -12.75f, 12.0f, 0.719f, 1.0f, 0.0f, 0.554f);    // B (AOA)
    Points(out, {{-60, 0}, {-48.75f, 3}, {-48.75f, -3}, {15, 3}, {15, -3}});  // along -x
}

void FillClockSecondMark(Vertices& out) {
    Points(out, {{0, 47.25f}, {0.975f, 45}, {-0.975f, 45}, {0, 32.25f}});
}

void FillTurnIndex(Vertices& out) {
    Points(out, {{-8.33333f, -144},
                 {8.33333f, -144},
                 {-8.33333f, -149},
                 {8.33333f, -149},
                 {-5.83333f, -151.5f},
                 {5.83333f, -151.5f},
                 {-5.83333f, -154},
                 {5.83333f, -154}});
}

// Points along -x: its right side is at positive y.
void FillGlideSlopePointer(Vertices& out) {
    Points(out, {{-120, 0}, {-115.5f, 4.5f}, {-115.5f, -4.5f}, {-105, 4.5f}, {-105, -4.5f}});
}

void FillBankPointers(Vertices& out) {
    Points(out, {{0, 96, 0.16075f, 0},
                 {6.3f, 75, 0.322f, 0.45875f},
                 {-6.3f, 75, 0, 0.45875f}});
    Points(out, {{-6.3f, -75, 0.18375f, 0},
                 {6.3f, -75, 0.5f, 0},
                 {0, -96, 0.34275f, 0.45875f}});
    Points(out, {{0, -96, 0.16075f, 0},
                 {6.3f, -117, 0.322f, 0.45875f},
                 {-6.3f, -117, 0, 0.45875f}});
}

void FillAdiFlagParts(Vertices& out) {
    Quad(out, -125.0f, -110.0f, -15.0f, 15.0f, 0.4453f, 0.585f, 0.789f, 1.0f);  // A
    Points(out, {{-15, 113.2075f, 0.4453f, 0.789f},                              // B, sheared
                 {15, 105.7075f, 0.585f, 0.789f},
                 {-15, 98.2075f, 0.4453f, 1},
                 {15, 90.7075f, 0.585f, 1}});
    Points(out, {{-97.5f, -97.5f, 0, 1},  // corner flag, a fan
                 {-97.5f, -52.5f, 0, 0.539f},
                 {-84, -52.5f, 0.1414f, 0.539f},
                 {-52.5f, -84, 0.5273f, 0.8671f},
                 {-52.5f, -97.5f, 0.5273f, 1}});
}

// ---- Parametric meshes ----------------------------------------------------------------------

// A disc of 16 segments: the centre, then the rim from the top clockwise round to the top.
void FillDotDisc(Vertices& out) {
    out.push_back(Flat(0.0f, 0.0f, 0.2f, 0.2f));
    for (int k = 0; k <= 16; ++k) {
        const float a = static_cast<float>(k) * Pi / 8.0f;
        const float s = std::sin(a), c = std::cos(a);
        out.push_back(Flat(3.375f * s, 3.375f * c, 0.2f + 0.2f * s, 0.2f + 0.2f * c));
    }
}

// An ellipse 0.7 as wide as it is tall below the attitude ball.
void FillInclinometerBall(Vertices& out) {
    out.push_back(Flat(0.0f, -128.20514f, 0.875f, 0.12093f));
    for (int k = 0; k <= 16; ++k) {
        const float a = static_cast<float>(k) * Pi / 8.0f;
        const float s = std::sin(a), c = std::cos(a);
        out.push_back(Flat(0.7f * 8.823529f * s, 8.823529f * c - 128.20514f,
                           0.875f + 0.12093f * s, 0.12093f - 0.12093f * c));
    }
}

// A 64-sided counter drum of radius 30 about the x axis; v = 0 faces the viewer at rest and
// grows downwards across the front; the last facet closes the drum at v = 1.
void FillDigitDrum(Vertices& out) {
    constexpr double PiD = 3.14159265358979323846;
    constexpr float Width = 10.714286f;  // 75 / 7
    for (int k = 0; k < 64; ++k) {
        const double a = 2.0 * PiD - k * PiD / 32.0;
        const float s = static_cast<float>(std::sin(a)), c = static_cast<float>(std::cos(a));
        const float v = static_cast<float>(k) / 64.0f;
        out.push_back({0.0f, 30.0f * s, -30.0f * c, 0.0f, s, -c, 0.0f, v});
        out.push_back({Width, 30.0f * s, -30.0f * c, 0.0f, s, -c, 1.0f, v});
    }
    GaugeVertex first = out[out.size() - 128], second = out[out.size() - 127];
    first.v = 1.0f;
    second.v = 1.0f;
    out.push_back(first);
    out.push_back(second);
}

// A ten-sided ring of radius 39.6 about the y axis, y 29 .. 48; u = 0 faces the viewer.
void FillAirspeedDrum(Vertices& out) {
    for (int k = 0; k <= 10; ++k) {
        const float a = static_cast<float>(k) * Pi / 5.0f;
        const float s = std::sin(a), c = std::cos(a);
        const float u = 0.1f * static_cast<float>(k);
        out.push_back({39.6f * s, 29.0f, -39.6f * c, s, 0.0f, -c, u, 1.0f});
        out.push_back({39.6f * s, 48.0f, -39.6f * c, s, 0.0f, -c, u, 0.0f});
    }
}

// Longitudes -50 .. +50 degrees of a sphere of radius 130 about the pitch axis (x), all the
// way round it: latitudes from +180 down to -180 degrees, in 8 strips of 24 patches. The far
// half (latitudes -90 .. +90, behind the centre) carries the skin from its top row to its
// bottom; beyond +-90 the skin goes on mirrored, as a ball's far side shows over its top, so
// that whatever the pitch the bowl fills the window (a bowl of the far half alone left a
// hole past about 40 degrees of pitch). The part facing the viewer is wound away from it and
// is not drawn; the Horizon turns the ring towards the viewer.
void FillAdiBall(Vertices& out) {
    constexpr float Radius = 130.0f;
    constexpr float StartLongitude = -0.8726646f;  // -50 degrees
    constexpr float LongitudeStep = 5.0f * Pi / 72.0f;
    auto add = [&out](float longitude, float latitude, float u, float v) {
        const Vec3 p{Radius * std::sin(longitude),
                     Radius * std::cos(longitude) * std::sin(latitude),
                     Radius * std::cos(longitude) * std::cos(latitude)};
        const Vec3 n = Vec3Normalize(p);
        out.push_back({p.x, p.y, p.z, n.x, n.y, n.z, u, v});
    };
    for (uint32_t j = 0; j < AdiBallStrips; ++j) {
        const float west = StartLongitude + static_cast<float>(j) * LongitudeStep;
        const float east = west + LongitudeStep;
        for (uint32_t i = 0; i < AdiBallRows; ++i) {
            const float latitude = Pi - static_cast<float>(i) * Pi / 12.0f;
            // rows 6 .. 18 are +90 .. -90 degrees, the skin's top to its bottom
            const int fromTop = static_cast<int>(i) <= 18 ? std::abs(static_cast<int>(i) - 6)
                                                          : 30 - static_cast<int>(i);
            const float v = static_cast<float>(fromTop) / 12.0f;
            add(west, latitude, static_cast<float>(j) / 8.0f, v);
            add(east, latitude, static_cast<float>(j + 1) / 8.0f, v);
        }
    }
}

// A drum of radius 52.5 about the x axis, x -37.5 .. 37.5, closed all the way round: the
// tape from 160 down to -160 degrees (the skin's top row to its bottom), then the 40 degrees
// behind the viewer in the tape's end colours, ground to -180 and sky from there on to 160
// again (a pair of rows at -180 with a step in v between them, whose triangles have no
// area). At rest that part faces the viewer and, wound away from it, is not drawn; at the
// steepest pitches it turns into the window, which an open drum left empty past about 65
// degrees.
void FillStbyDrum(Vertices& out) {
    auto row = [&out](float t, float v) {
        const float s = std::sin(t), c = std::cos(t);
        out.push_back({-37.5f, 52.5f * s, 52.5f * c, 0.0f, s, c, 0.0f, v});
        out.push_back({37.5f, 52.5f * s, 52.5f * c, 0.0f, s, c, 1.0f, v});
    };
    for (int k = 0; k <= 18; ++k)
        row(8.0f * Pi / 9.0f - static_cast<float>(k) * 8.0f * Pi / 81.0f, static_cast<float>(k) / 18.0f);
    // half a texel inside the skin's end rows, so that filtering keeps to their colour
    constexpr float Bottom = 1.0f - 1.0f / 1024.0f, Top = 1.0f / 1024.0f;
    row(-Pi, Bottom);
    row(-Pi, Top);
    row(-Pi - Pi / 9.0f, Top);
}

template <int K>
GpuBuffer** DigitQuadField(GaugeMeshes& meshes) {
    return &meshes.DigitQuads[K];
}

#define GAUGE_MESH(name) \
    { #name, [](GaugeMeshes& m) { return &m.name; }, Fill##name }
#define DIGIT_QUAD(k) \
    { "DigitQuads[" #k "]", DigitQuadField<k>, FillDigitQuad<k> }

GaugeMaterialValues WhiteMaterial() {
    GaugeMaterialValues material;
    std::memset(&material, 0, sizeof material);
    material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    return material;
}

}  // namespace

const std::vector<GaugeMeshRecipe>& GaugeMeshRecipes() {
    static const std::vector<GaugeMeshRecipe> recipes = {
        // The flat meshes.
        GAUGE_MESH(DotDisc),
        GAUGE_MESH(LegendQuads),
        GAUGE_MESH(FlapPointer),
        GAUGE_MESH(MfdBezelQuad),
        GAUGE_MESH(CautionPanelQuads),
        GAUGE_MESH(GearDownQuad),
        GAUGE_MESH(ClockSecondMark),
        GAUGE_MESH(GearFlapQuad),
        GAUGE_MESH(AdiFlagParts),
        GAUGE_MESH(ToFromArrows),
        GAUGE_MESH(HsiFaceQuad),
        GAUGE_MESH(AdiBezelQuad),
        GAUGE_MESH(CircleMaskQuad),
        GAUGE_MESH(CompassCardQuad),
        GAUGE_MESH(CourseArrow),
        GAUGE_MESH(DeviationBar),
        GAUGE_MESH(HsiFlagQuad),
        GAUGE_MESH(BearingPointer1),
        GAUGE_MESH(BearingPointer2),
        GAUGE_MESH(FuelNeedle),
        GAUGE_MESH(DialQuad200),
        GAUGE_MESH(DialQuad150),
        GAUGE_MESH(FanNeedle),
        GAUGE_MESH(BoxFaceQuad),
        GAUGE_MESH(KnobQuad),
        DIGIT_QUAD(0),
        DIGIT_QUAD(1),
        DIGIT_QUAD(2),
        DIGIT_QUAD(3),
        DIGIT_QUAD(4),
        DIGIT_QUAD(5),
        DIGIT_QUAD(6),
        DIGIT_QUAD(7),
        DIGIT_QUAD(8),
        DIGIT_QUAD(9),
        GAUGE_MESH(HsiRangeFlag),
        GAUGE_MESH(FlagPointerSet),
        GAUGE_MESH(HsiOffFlag),
        GAUGE_MESH(AircraftSymbolQuad),
        GAUGE_MESH(AltimeterFlag),
        GAUGE_MESH(SubDialNeedle),
        GAUGE_MESH(NeedleSet),
        GAUGE_MESH(BarberPoleNeedle),
        // GaugeMaterial is set up here; then the drums, the altimeter needle, the attitude
        // group and the standby group.
        GAUGE_MESH(DigitDrum),
        GAUGE_MESH(AirspeedDrum),
        GAUGE_MESH(AltimeterNeedle),
        GAUGE_MESH(InclinometerBall),
        GAUGE_MESH(TurnIndex),
        GAUGE_MESH(GlideSlopePointer),
        GAUGE_MESH(PitchSteeringBar),
        GAUGE_MESH(BankSteeringBar),
        GAUGE_MESH(BankPointers),
        GAUGE_MESH(AdiBall),
        GAUGE_MESH(StbyDrum),
        GAUGE_MESH(StbyOffFlagQuad),
    };
    return recipes;
}

#undef GAUGE_MESH
#undef DIGIT_QUAD

void BuildGaugeMeshes(DeviceFactory& factory, GaugeMeshes& meshes) {
    const std::vector<GaugeMeshRecipe>& recipes = GaugeMeshRecipes();
    Vertices scratch;
    scratch.reserve(208);  // the largest mesh, the attitude ball
    for (std::size_t i = 0; i < recipes.size(); ++i) {
        if (i == GaugeFlatMeshCount) meshes.GaugeMaterial = WhiteMaterial();
        scratch.clear();
        recipes[i].Fill(scratch);
        *recipes[i].Field(meshes) =
            factory.CreateVertexBuffer(scratch.data(), static_cast<uint32_t>(scratch.size()));
    }
}

void ReleaseGaugeMeshes(DeviceFactory& factory, GaugeMeshes& meshes) {
    for (const GaugeMeshRecipe& recipe : GaugeMeshRecipes()) {
        GpuBuffer*& buffer = *recipe.Field(meshes);
        if (buffer) factory.ReleaseBuffer(buffer);
        buffer = nullptr;
    }
}

std::vector<GaugeVertex> GaugeMeshVertices(const char* name) {
    Vertices vertices;
    for (const GaugeMeshRecipe& recipe : GaugeMeshRecipes()) {
        if (std::strcmp(recipe.Name, name) == 0) {
            recipe.Fill(vertices);
            break;
        }
    }
    return vertices;
}
