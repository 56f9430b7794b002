#pragma once
// The static geometry of every gauge: 55 vertex buffers built once when the panel window is
// created and only read afterwards. Each mesh is built in its own gauge frame (one unit is one
// back-buffer pixel at gauge scale 1; x right, y up, z away from the viewer); an instrument
// scales, turns and moves it into place and draws a range of its vertices.
//
// Flat meshes lie in z = 0 (StbyOffFlagQuad at z = -2) with normal (0, 0, -1). Quads are four
// vertices top-left, top-right, bottom-left, bottom-right, drawn as a strip of 2 triangles;
// pointers start at the tip and continue with (right, left) pairs down the shaft. Both keep the
// clockwise winding the default culling lets through. Meshes drawn only with the solid white
// texture have zero texture coordinates.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/draw_device.h"

// One buffer per mesh, named after the mesh. Null until built, or when creation failed.
// The standby drum: 22 rows, one strip.
constexpr uint32_t StbyDrumTriangles = 42;

// The attitude ball: 8 strips of 25 rows (two vertices a row), each drawn as one strip.
constexpr uint32_t AdiBallStrips = 8;
constexpr uint32_t AdiBallRows = 25;
constexpr uint32_t AdiBallStripVertices = 2 * AdiBallRows;
constexpr uint32_t AdiBallStripTriangles = 2 * (AdiBallRows - 1);

struct GaugeMeshes {
    // Quads, each drawn as TRIANGLESTRIP 0, 2.
    GpuBuffer* DialQuad200 = nullptr;         // 0 .. 200 square, lower-left at the origin
    GpuBuffer* DialQuad150 = nullptr;         // 0 .. 150 square
    GpuBuffer* BoxFaceQuad = nullptr;         // 0 .. 240 by 0 .. 120
    GpuBuffer* KnobQuad = nullptr;            // centred, 30 square
    GpuBuffer* HsiFaceQuad = nullptr;         // centred, 300 square
    GpuBuffer* CompassCardQuad = nullptr;     // centred, 210 square
    GpuBuffer* CircleMaskQuad = nullptr;      // centred, 210 square
    GpuBuffer* AdiBezelQuad = nullptr;
    GpuBuffer* AircraftSymbolQuad = nullptr;
    GpuBuffer* MfdBezelQuad = nullptr;
    GpuBuffer* GearFlapQuad = nullptr;
    GpuBuffer* GearDownQuad = nullptr;
    GpuBuffer* DeviationBar = nullptr;        // white
    GpuBuffer* HsiFlagQuad = nullptr;
    GpuBuffer* HsiRangeFlag = nullptr;
    GpuBuffer* HsiOffFlag = nullptr;
    GpuBuffer* AltimeterFlag = nullptr;
    GpuBuffer* PitchSteeringBar = nullptr;
    GpuBuffer* BankSteeringBar = nullptr;
    GpuBuffer* StbyOffFlagQuad = nullptr;     // at z = -2
    GpuBuffer* DigitQuads[10] = {};           // digit k of the digit strip, middle 60 % of its cell

    // Multi-quad buffers: quad k is TRIANGLESTRIP 4k, 2.
    GpuBuffer* LegendQuads = nullptr;         // 12 cells of the indicator legend sheet
    GpuBuffer* CautionPanelQuads = nullptr;   // 0: the whole sheet; 1: one cell of it

    // Pointers and flags (draw calls beside each).
    GpuBuffer* FuelNeedle = nullptr;          // STRIP 0, 1
    GpuBuffer* FanNeedle = nullptr;           // STRIP 0, 3
    GpuBuffer* SubDialNeedle = nullptr;       // STRIP 0, 3
    GpuBuffer* AltimeterNeedle = nullptr;     // STRIP 0, 7
    GpuBuffer* FlapPointer = nullptr;         // STRIP 0, 3 (points along +x)
    GpuBuffer* NeedleSet = nullptr;           // STRIP 0, 3; LIST 5, 1; STRIP 8, 3
    GpuBuffer* BarberPoleNeedle = nullptr;    // STRIP 0, 3
    GpuBuffer* CourseArrow = nullptr;         // STRIP 0, 5; STRIP 7, 2
    GpuBuffer* ToFromArrows = nullptr;        // LIST 0, 1; LIST 3, 1
    GpuBuffer* BearingPointer1 = nullptr;     // STRIP 0, 3; STRIP 5, 2
    GpuBuffer* BearingPointer2 = nullptr;     // STRIP 0, 3; STRIP 5, 2
    GpuBuffer* FlagPointerSet = nullptr;      // STRIP 0, 2; STRIP 4, 2; STRIP 8, 3
    GpuBuffer* ClockSecondMark = nullptr;     // STRIP 0, 2
    GpuBuffer* TurnIndex = nullptr;           // STRIP 0, 6
    GpuBuffer* GlideSlopePointer = nullptr;   // STRIP 0, 3 (points along -x)
    GpuBuffer* BankPointers = nullptr;        // LIST 0, 1; LIST 3, 1; LIST 6, 1
    GpuBuffer* AdiFlagParts = nullptr;        // STRIP 0, 2; STRIP 4, 2; FAN 8, 3

    // Parametric meshes.
    GpuBuffer* DotDisc = nullptr;             // FAN 0, 16
    GpuBuffer* InclinometerBall = nullptr;    // FAN 0, 16
    GpuBuffer* DigitDrum = nullptr;           // STRIP 0, 128
    GpuBuffer* AirspeedDrum = nullptr;        // STRIP 0, 20
    GpuBuffer* AdiBall = nullptr;             // STRIP 50 j, 48 for j = 0 .. 7
    GpuBuffer* StbyDrum = nullptr;            // STRIP 0, StbyDrumTriangles

    // Diffuse and ambient white; every instrument binds it before drawing.
    GaugeMaterialValues GaugeMaterial = {};
};

// Creates every buffer through the factory in the build order and sets up GaugeMaterial.
// A buffer the factory could not make stays null; the others are built all the same.
void BuildGaugeMeshes(DeviceFactory& factory, GaugeMeshes& meshes);

// Releases every buffer that was made and nulls its field.
void ReleaseGaugeMeshes(DeviceFactory& factory, GaugeMeshes& meshes);

// How each mesh is made, in build order: BuildGaugeMeshes walks this list, and it lets others
// look at the geometry without a device.
struct GaugeMeshRecipe {
    const char* Name;                             // the field's name; "DigitQuads[k]" for those
    GpuBuffer** (*Field)(GaugeMeshes& meshes);    // where the buffer is kept
    void (*Fill)(std::vector<GaugeVertex>& out);  // appends the mesh's vertices
};

// All 55 recipes. The first GaugeFlatMeshCount are the flat meshes; GaugeMaterial is set up
// between them and the rest.
const std::vector<GaugeMeshRecipe>& GaugeMeshRecipes();
constexpr std::size_t GaugeFlatMeshCount = 43;

// The vertices of the mesh with this recipe name; empty for an unknown name.
std::vector<GaugeVertex> GaugeMeshVertices(const char* name);
