#include "render/gauge_meshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "tests/native/recording_device.h"

namespace {

constexpr float Pi = 3.14159265358979f;
using Field = GpuBuffer* (*)(GaugeMeshes&);
#define FIELD(name) [](GaugeMeshes& m) { return m.name; }

class GaugeMeshesTest : public ::testing::Test {
protected:
    void SetUp() override { BuildGaugeMeshes(device, meshes); }
    const std::vector<GaugeVertex>& V(GpuBuffer* buffer) const { return device.vertices(buffer); }

    RecordingDevice device;
    GaugeMeshes meshes;
};

// ---- What is built --------------------------------------------------------------------------

struct BuiltMesh {
    const char* name;
    Field field;
    uint32_t vertices;
};

// In build order.
const BuiltMesh BuildOrder[] = {
    {"DotDisc", FIELD(DotDisc), 18},
    {"LegendQuads", FIELD(LegendQuads), 48},
    {"FlapPointer", FIELD(FlapPointer), 5},
    {"MfdBezelQuad", FIELD(MfdBezelQuad), 4},
    {"CautionPanelQuads", FIELD(CautionPanelQuads), 8},
    {"GearDownQuad", FIELD(GearDownQuad), 4},
    {"ClockSecondMark", FIELD(ClockSecondMark), 4},
    {"GearFlapQuad", FIELD(GearFlapQuad), 4},
    {"AdiFlagParts", FIELD(AdiFlagParts), 13},
    {"ToFromArrows", FIELD(ToFromArrows), 6},
    {"HsiFaceQuad", FIELD(HsiFaceQuad), 4},
    {"AdiBezelQuad", FIELD(AdiBezelQuad), 4},
    {"CircleMaskQuad", FIELD(CircleMaskQuad), 4},
    {"CompassCardQuad", FIELD(CompassCardQuad), 4},
    {"CourseArrow", FIELD(CourseArrow), 11},
    {"DeviationBar", FIELD(DeviationBar), 4},
    {"HsiFlagQuad", FIELD(HsiFlagQuad), 4},
    {"BearingPointer1", FIELD(BearingPointer1), 9},
    {"BearingPointer2", FIELD(BearingPointer2), 9},
    {"FuelNeedle", FIELD(FuelNeedle), 3},
    {"DialQuad200", FIELD(DialQuad200), 4},
    {"DialQuad150", FIELD(DialQuad150), 4},
    {"FanNeedle", FIELD(FanNeedle), 5},
    {"BoxFaceQuad", FIELD(BoxFaceQuad), 4},
    {"KnobQuad", FIELD(KnobQuad), 4},
    {"DigitQuads[0]", FIELD(DigitQuads[0]), 4},
    {"DigitQuads[1]", FIELD(DigitQuads[1]), 4},
    {"DigitQuads[2]", FIELD(DigitQuads[2]), 4},
    {"DigitQuads[3]", FIELD(DigitQuads[3]), 4},
    {"DigitQuads[4]", FIELD(DigitQuads[4]), 4},
    {"DigitQuads[5]", FIELD(DigitQuads[5]), 4},
    {"DigitQuads[6]", FIELD(DigitQuads[6]), 4},
    {"DigitQuads[7]", FIELD(DigitQuads[7]), 4},
    {"DigitQuads[8]", FIELD(DigitQuads[8]), 4},
    {"DigitQuads[9]", FIELD(DigitQuads[9]), 4},
    {"HsiRangeFlag", FIELD(HsiRangeFlag), 4},
    {"FlagPointerSet", FIELD(FlagPointerSet), 13},
    {"HsiOffFlag", FIELD(HsiOffFlag), 4},
    {"AircraftSymbolQuad", FIELD(AircraftSymbolQuad), 4},
    {"AltimeterFlag", FIELD(AltimeterFlag), 4},
    {"SubDialNeedle", FIELD(SubDialNeedle), 5},
    {"NeedleSet", FIELD(NeedleSet), 13},
    {"BarberPoleNeedle", FIELD(BarberPoleNeedle), 5},
    {"DigitDrum", FIELD(DigitDrum), 130},
    {"AirspeedDrum", FIELD(AirspeedDrum), 22},
    {"AltimeterNeedle", FIELD(AltimeterNeedle), 9},
    {"InclinometerBall", FIELD(InclinometerBall), 18},
    {"TurnIndex", FIELD(TurnIndex), 8},
    {"GlideSlopePointer", FIELD(GlideSlopePointer), 5},
    {"PitchSteeringBar", FIELD(PitchSteeringBar), 4},
    {"BankSteeringBar", FIELD(BankSteeringBar), 4},
    {"BankPointers", FIELD(BankPointers), 9},
    {"AdiBall", FIELD(AdiBall), 400},
    {"StbyDrum", FIELD(StbyDrum), 44},
    {"StbyOffFlagQuad", FIELD(StbyOffFlagQuad), 4},
};

TEST_F(GaugeMeshesTest, BuildsEveryBufferInOrderWithItsVertexCount) {
    ASSERT_EQ(std::size(BuildOrder), 55u);
    ASSERT_EQ(device.buffers().size(), 55u);
    EXPECT_EQ(device.countCalls(DeviceCall::CreateVertexBuffer), 55u);
    EXPECT_EQ(device.draws().size(), 0u);
    const std::vector<GaugeMeshRecipe>& recipes = GaugeMeshRecipes();
    ASSERT_EQ(recipes.size(), 55u);
    for (std::size_t i = 0; i < 55; ++i) {
        const BuiltMesh& mesh = BuildOrder[i];
        GpuBuffer* buffer = mesh.field(meshes);
        EXPECT_EQ(buffer, device.buffers()[i]) << mesh.name;
        EXPECT_EQ(V(buffer).size(), mesh.vertices) << mesh.name;
        EXPECT_STREQ(recipes[i].Name, mesh.name);
        // The geometry a recipe describes is the geometry that went into the buffer.
        const std::vector<GaugeVertex> described = GaugeMeshVertices(mesh.name);
        ASSERT_EQ(described.size(), V(buffer).size()) << mesh.name;
        EXPECT_EQ(std::memcmp(described.data(), V(buffer).data(),
                              described.size() * sizeof(GaugeVertex)),
                  0)
            << mesh.name;
    }
    EXPECT_TRUE(GaugeMeshVertices("NoSuchMesh").empty());
}

TEST_F(GaugeMeshesTest, MaterialIsWhiteDiffuseAndAmbientOnly) {
    const GaugeMaterialValues& m = meshes.GaugeMaterial;
    for (const ColourValue& c : {m.Diffuse, m.Ambient}) {
        EXPECT_EQ(c.r, 1.0f);
        EXPECT_EQ(c.g, 1.0f);
        EXPECT_EQ(c.b, 1.0f);
        EXPECT_EQ(c.a, 1.0f);
    }
    for (const ColourValue& c : {m.Specular, m.Emissive}) {
        EXPECT_EQ(c.r, 0.0f);
        EXPECT_EQ(c.g, 0.0f);
        EXPECT_EQ(c.b, 0.0f);
        EXPECT_EQ(c.a, 0.0f);
    }
    EXPECT_EQ(m.Power, 0.0f);
}

TEST_F(GaugeMeshesTest, ReleaseFreesEveryBufferOnceAndNullsTheFields) {
    ReleaseGaugeMeshes(device, meshes);
    EXPECT_EQ(device.liveBufferCount(), 0u);
    EXPECT_EQ(device.countCalls(DeviceCall::ReleaseBuffer), 55u);
    for (const BuiltMesh& mesh : BuildOrder) EXPECT_EQ(mesh.field(meshes), nullptr) << mesh.name;
    ReleaseGaugeMeshes(device, meshes);  // nothing left to release
    EXPECT_EQ(device.countCalls(DeviceCall::ReleaseBuffer), 55u);
    EXPECT_EQ(device.badReleases(), 0u);
}

TEST(GaugeMeshesBuild, FailedCreationLeavesOnlyThatFieldNull) {
    RecordingDevice device;
    device.failCreation(20);  // DialQuad200
    device.failCreation(52);  // AdiBall
    GaugeMeshes meshes;
    BuildGaugeMeshes(device, meshes);
    EXPECT_EQ(device.countCalls(DeviceCall::CreateVertexBuffer), 55u);
    EXPECT_EQ(meshes.DialQuad200, nullptr);
    EXPECT_EQ(meshes.AdiBall, nullptr);
    EXPECT_NE(meshes.DialQuad150, nullptr);
    EXPECT_NE(meshes.StbyDrum, nullptr);
    EXPECT_EQ(device.buffers().size(), 53u);
    ReleaseGaugeMeshes(device, meshes);
    EXPECT_EQ(device.liveBufferCount(), 0u);
    EXPECT_EQ(device.badReleases(), 0u);
}

// ---- Draw calls and facing ------------------------------------------------------------------

struct DrawCall {
    PrimitiveType type;
    uint32_t first, count;
};
struct MeshDraws {
    const char* name;
    Field field;
    std::vector<DrawCall> draws;
};
constexpr PrimitiveType Strip = PrimitiveTriangleStrip, List = PrimitiveTriangleList,
                        Fan = PrimitiveTriangleFan;

std::vector<MeshDraws> FlatMeshDraws() {
    std::vector<MeshDraws> all = {
        {"DialQuad200", FIELD(DialQuad200), {{Strip, 0, 2}}},
        {"DialQuad150", FIELD(DialQuad150), {{Strip, 0, 2}}},
        {"BoxFaceQuad", FIELD(BoxFaceQuad), {{Strip, 0, 2}}},
        {"KnobQuad", FIELD(KnobQuad), {{Strip, 0, 2}}},
        {"HsiFaceQuad", FIELD(HsiFaceQuad), {{Strip, 0, 2}}},
        {"CompassCardQuad", FIELD(CompassCardQuad), {{Strip, 0, 2}}},
        {"CircleMaskQuad", FIELD(CircleMaskQuad), {{Strip, 0, 2}}},
        {"AdiBezelQuad", FIELD(AdiBezelQuad), {{Strip, 0, 2}}},
        {"AircraftSymbolQuad", FIELD(AircraftSymbolQuad), {{Strip, 0, 2}}},
        {"MfdBezelQuad", FIELD(MfdBezelQuad), {{Strip, 0, 2}}},
        {"GearFlapQuad", FIELD(GearFlapQuad), {{Strip, 0, 2}}},
        {"GearDownQuad", FIELD(GearDownQuad), {{Strip, 0, 2}}},
        {"DeviationBar", FIELD(DeviationBar), {{Strip, 0, 2}}},
        {"HsiFlagQuad", FIELD(HsiFlagQuad), {{Strip, 0, 2}}},
        {"HsiRangeFlag", FIELD(HsiRangeFlag), {{Strip, 0, 2}}},
        {"HsiOffFlag", FIELD(HsiOffFlag), {{Strip, 0, 2}}},
        {"AltimeterFlag", FIELD(AltimeterFlag), {{Strip, 0, 2}}},
        {"PitchSteeringBar", FIELD(PitchSteeringBar), {{Strip, 0, 2}}},
        {"BankSteeringBar", FIELD(BankSteeringBar), {{Strip, 0, 2}}},
        {"StbyOffFlagQuad", FIELD(StbyOffFlagQuad), {{Strip, 0, 2}}},
        {"CautionPanelQuads", FIELD(CautionPanelQuads), {{Strip, 0, 2}, {Strip, 4, 2}}},
        {"FuelNeedle", FIELD(FuelNeedle), {{Strip, 0, 1}}},
        {"FanNeedle", FIELD(FanNeedle), {{Strip, 0, 3}}},
        {"SubDialNeedle", FIELD(SubDialNeedle), {{Strip, 0, 3}}},
        {"AltimeterNeedle", FIELD(AltimeterNeedle), {{Strip, 0, 7}}},
        {"FlapPointer", FIELD(FlapPointer), {{Strip, 0, 3}}},
        {"NeedleSet", FIELD(NeedleSet), {{Strip, 0, 3}, {List, 5, 1}, {Strip, 8, 3}}},
        {"BarberPoleNeedle", FIELD(BarberPoleNeedle), {{Strip, 0, 3}}},
        {"CourseArrow", FIELD(CourseArrow), {{Strip, 0, 5}, {Strip, 7, 2}}},
        {"ToFromArrows", FIELD(ToFromArrows), {{List, 0, 1}, {List, 3, 1}}},
        {"BearingPointer1", FIELD(BearingPointer1), {{Strip, 0, 3}, {Strip, 5, 2}}},
        {"BearingPointer2", FIELD(BearingPointer2), {{Strip, 0, 3}, {Strip, 5, 2}}},
        {"FlagPointerSet", FIELD(FlagPointerSet), {{Strip, 0, 2}, {Strip, 4, 2}, {Strip, 8, 3}}},
        {"ClockSecondMark", FIELD(ClockSecondMark), {{Strip, 0, 2}}},
        {"TurnIndex", FIELD(TurnIndex), {{Strip, 0, 6}}},
        {"GlideSlopePointer", FIELD(GlideSlopePointer), {{Strip, 0, 3}}},
        {"BankPointers", FIELD(BankPointers), {{List, 0, 1}, {List, 3, 1}, {List, 6, 1}}},
        {"AdiFlagParts", FIELD(AdiFlagParts), {{Strip, 0, 2}, {Strip, 4, 2}, {Fan, 8, 3}}},
        {"DotDisc", FIELD(DotDisc), {{Fan, 0, 16}}},
        {"InclinometerBall", FIELD(InclinometerBall), {{Fan, 0, 16}}},
        {"DigitQuads[0]", FIELD(DigitQuads[0]), {{Strip, 0, 2}}},
        {"DigitQuads[1]", FIELD(DigitQuads[1]), {{Strip, 0, 2}}},
        {"DigitQuads[2]", FIELD(DigitQuads[2]), {{Strip, 0, 2}}},
        {"DigitQuads[3]", FIELD(DigitQuads[3]), {{Strip, 0, 2}}},
        {"DigitQuads[4]", FIELD(DigitQuads[4]), {{Strip, 0, 2}}},
        {"DigitQuads[5]", FIELD(DigitQuads[5]), {{Strip, 0, 2}}},
        {"DigitQuads[6]", FIELD(DigitQuads[6]), {{Strip, 0, 2}}},
        {"DigitQuads[7]", FIELD(DigitQuads[7]), {{Strip, 0, 2}}},
        {"DigitQuads[8]", FIELD(DigitQuads[8]), {{Strip, 0, 2}}},
        {"DigitQuads[9]", FIELD(DigitQuads[9]), {{Strip, 0, 2}}},
    };
    MeshDraws legends{"LegendQuads", FIELD(LegendQuads), {}};
    for (uint32_t k = 0; k < 12; ++k) legends.draws.push_back({Strip, 4 * k, 2});
    all.push_back(legends);
    return all;
}

using Triangle = std::array<GaugeVertex, 3>;

// The triangles of a draw, each in the order the device sees it (odd strip triangles turned
// back to the strip's winding).
std::vector<Triangle> Triangles(const std::vector<GaugeVertex>& v, DrawCall d) {
    std::vector<Triangle> out;
    for (uint32_t t = 0; t < d.count; ++t) {
        const uint32_t i = d.first;
        switch (d.type) {
        case PrimitiveTriangleList:
            out.push_back({v.at(i + 3 * t), v.at(i + 3 * t + 1), v.at(i + 3 * t + 2)});
            break;
        case PrimitiveTriangleStrip:
            if (t % 2 == 0) out.push_back({v.at(i + t), v.at(i + t + 1), v.at(i + t + 2)});
            else out.push_back({v.at(i + t + 1), v.at(i + t), v.at(i + t + 2)});
            break;
        case PrimitiveTriangleFan:
            out.push_back({v.at(i), v.at(i + t + 1), v.at(i + t + 2)});
            break;
        }
    }
    return out;
}

Vec3 FaceNormal(const Triangle& t) {
    const Vec3 a{t[1].x - t[0].x, t[1].y - t[0].y, t[1].z - t[0].z};
    const Vec3 b{t[2].x - t[0].x, t[2].y - t[0].y, t[2].z - t[0].z};
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

TEST_F(GaugeMeshesTest, FlatMeshesFaceTheViewerAndEveryVertexIsDrawn) {
    const std::vector<MeshDraws> all = FlatMeshDraws();
    EXPECT_EQ(all.size() + 4, 55u);  // every mesh but the four 3-D ones
    for (const MeshDraws& mesh : all) {
        GpuBuffer* buffer = mesh.field(meshes);
        const std::vector<GaugeVertex>& v = V(buffer);
        std::vector<bool> drawn(v.size(), false);
        for (const DrawCall& d : mesh.draws) {
            const uint32_t used = VerticesOfPrimitives(d.type, d.count);
            ASSERT_LE(d.first + used, v.size()) << mesh.name;
            for (uint32_t i = d.first; i < d.first + used; ++i) drawn[i] = true;
            for (const Triangle& t : Triangles(v, d)) {
                // Clockwise on the screen (x right, y up): the face normal points at the viewer.
                EXPECT_LT(FaceNormal(t).z, -1e-3f) << mesh.name << " draw from " << d.first;
            }
        }
        for (std::size_t i = 0; i < v.size(); ++i) {
            EXPECT_TRUE(drawn[i]) << mesh.name << " vertex " << i << " is never drawn";
            EXPECT_EQ(v[i].nx, 0.0f) << mesh.name << " " << i;
            EXPECT_EQ(v[i].ny, 0.0f) << mesh.name << " " << i;
            EXPECT_EQ(v[i].nz, -1.0f) << mesh.name << " " << i;
            const float z = buffer == meshes.StbyOffFlagQuad ? -2.0f : 0.0f;
            EXPECT_EQ(v[i].z, z) << mesh.name << " " << i;
        }
    }
}

TEST_F(GaugeMeshesTest, ThreeDimensionalMeshesShowOneSideThroughout) {
    struct Case {
        const char* name;
        Field field;
        std::vector<DrawCall> draws;
        float side;  // +1: the outside is wound to face the viewer; -1: the inside
    };
    std::vector<DrawCall> ball;
    for (uint32_t j = 0; j < 8; ++j) ball.push_back({Strip, 50 * j, 48});
    const Case cases[] = {
        {"DigitDrum", FIELD(DigitDrum), {{Strip, 0, 128}}, +1},
        {"AirspeedDrum", FIELD(AirspeedDrum), {{Strip, 0, 20}}, +1},
        {"StbyDrum", FIELD(StbyDrum), {{Strip, 0, 42}}, -1},
        {"AdiBall", FIELD(AdiBall), ball, -1},
    };
    for (const Case& c : cases) {
        const std::vector<GaugeVertex>& v = V(c.field(meshes));
        uint32_t used = 0;
        for (const DrawCall& d : c.draws) {
            used = std::max(used, d.first + VerticesOfPrimitives(d.type, d.count));
            for (const Triangle& t : Triangles(v, d)) {
                const Vec3 f = FaceNormal(t);
                // triangles without area draw nothing (the standby drum's step in v)
                if (f.x * f.x + f.y * f.y + f.z * f.z < 1e-12f) continue;
                const float n[3] = {t[0].nx + t[1].nx + t[2].nx, t[0].ny + t[1].ny + t[2].ny,
                                    t[0].nz + t[1].nz + t[2].nz};
                EXPECT_GT(c.side * (f.x * n[0] + f.y * n[1] + f.z * n[2]), 0.0f) << c.name;
            }
        }
        EXPECT_EQ(used, v.size()) << c.name;
    }
    // At rest the counter drum's front facet is clockwise on the screen, the way it is seen.
    const std::vector<GaugeVertex>& drum = V(meshes.DigitDrum);
    EXPECT_LT(FaceNormal({drum[0], drum[1], drum[2]}).z, 0.0f);
}

// ---- Quads ----------------------------------------------------------------------------------

TEST_F(GaugeMeshesTest, QuadsRunTopLeftTopRightBottomLeftBottomRight) {
    struct Case {
        const char* name;
        Field field;
        float left, right, bottom, top;
        float u0, u1, v0, v1;
    };
    const Case cases[] = {
        {"DialQuad200", FIELD(DialQuad200), 0, 200, 0, 200, 0, 1, 0, 1},
        {"BoxFaceQuad", FIELD(BoxFaceQuad), 0, 240, 0, 120, 0, 1, 0, 1},
        {"AdiBezelQuad", FIELD(AdiBezelQuad), -150, 150, -177.678f, 141.309f, 0, 1, 0, 1},
        {"GearFlapQuad", FIELD(GearFlapQuad), -86.25f, 86.25f, -95.59473f, 184.4625f, 0, 1, 0, 1},
        {"GearDownQuad", FIELD(GearDownQuad), -11.454f, 11.454f, -25.60198f, 25.60198f, 0.539f, 1,
         0.726f, 1},
        {"HsiFlagQuad", FIELD(HsiFlagQuad), -11.7f, 11.7f, -116.55f, -105, 0, 0.2812f, 0.382f,
         0.531f},
        {"AltimeterFlag", FIELD(AltimeterFlag), -41.984f, -31, -9, 9, 0.719f, 1, 0.563f, 0.78f},
        {"BankSteeringBar", FIELD(BankSteeringBar), -51.675f, 45.825f, -50.7f, 144.3f, 0.41406f,
         1, 0, 0.913f},
        {"StbyOffFlagQuad", FIELD(StbyOffFlagQuad), -52.5f, -16.5f, -36, 36, 0, 1, 0, 1},
        {"DigitQuads[7]", FIELD(DigitQuads[7]), 0, 24, 0, 43.2f, 0.72f, 0.78f, 0, 1},
    };
    for (const Case& c : cases) {
        const std::vector<GaugeVertex>& v = V(c.field(meshes));
        ASSERT_EQ(v.size(), 4u) << c.name;
        const float expected[4][4] = {{c.left, c.top, c.u0, c.v0},
                                      {c.right, c.top, c.u1, c.v0},
                                      {c.left, c.bottom, c.u0, c.v1},
                                      {c.right, c.bottom, c.u1, c.v1}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(v[i].x, expected[i][0]) << c.name << " " << i;
            EXPECT_FLOAT_EQ(v[i].y, expected[i][1]) << c.name << " " << i;
            EXPECT_NEAR(v[i].u, expected[i][2], 1e-6f) << c.name << " " << i;
            EXPECT_NEAR(v[i].v, expected[i][3], 1e-6f) << c.name << " " << i;
            // The standby OFF flag lies 2 units in front of everything else.
            EXPECT_EQ(v[i].z, std::strcmp(c.name, "StbyOffFlagQuad") == 0 ? -2.0f : 0.0f)
                << c.name;
        }
    }
}

TEST_F(GaugeMeshesTest, DigitQuadsShowTheMiddleOfEachDigitCell) {
    for (int k = 0; k < 10; ++k) {
        const std::vector<GaugeVertex>& v = V(meshes.DigitQuads[k]);
        EXPECT_NEAR(v[1].u - v[0].u, 0.06f, 1e-6f) << k;
        EXPECT_NEAR((v[0].u + v[1].u) / 2, 0.1f * k + 0.05f, 1e-6f) << k;
        EXPECT_EQ(v[2].u, v[0].u) << k;
        EXPECT_EQ(v[0].v, 0.0f) << k;
        EXPECT_EQ(v[3].v, 1.0f) << k;
    }
}

TEST_F(GaugeMeshesTest, LegendQuadsTileTheSheetTwoCellsARow) {
    const std::vector<GaugeVertex>& v = V(meshes.LegendQuads);
    for (int k = 0; k < 12; ++k) {
        const GaugeVertex* q = &v[4 * k];
        EXPECT_FLOAT_EQ(q[0].x, -33.33333f) << k;
        EXPECT_FLOAT_EQ(q[3].x, 33.33333f) << k;
        EXPECT_FLOAT_EQ(q[0].y, 15.15151f) << k;
        EXPECT_FLOAT_EQ(q[3].y, -15.15151f) << k;
        EXPECT_NEAR(q[0].u, 0.5f * (k % 2), 1e-6f) << k;
        EXPECT_NEAR(q[3].u, 0.5f * (k % 2) + 0.5f, 1e-6f) << k;
        EXPECT_NEAR(q[0].v, (k / 2) / 6.0f, 1e-6f) << k;
        EXPECT_NEAR(q[3].v, (k / 2 + 1) / 6.0f, 1e-6f) << k;
    }
    // Quad 11: the lower-right (empty) cell.
    EXPECT_NEAR(v[44].u, 0.5f, 1e-6f);
    EXPECT_NEAR(v[44].v, 5.0f / 6.0f, 1e-6f);
    EXPECT_NEAR(v[47].u, 1.0f, 1e-6f);
    EXPECT_NEAR(v[47].v, 1.0f, 1e-6f);
}

TEST_F(GaugeMeshesTest, CautionCellHangsBelowItsPlacementPoint) {
    const std::vector<GaugeVertex>& v = V(meshes.CautionPanelQuads);
    EXPECT_FLOAT_EQ(v[0].x, -195);  // quad 0, the whole sheet, centred
    EXPECT_FLOAT_EQ(v[0].y, 252.72f);
    EXPECT_FLOAT_EQ(v[4].x, 0);     // quad 1 starts at the top-left
    EXPECT_FLOAT_EQ(v[4].y, 0);
    EXPECT_FLOAT_EQ(v[7].x, 97.5f);
    EXPECT_FLOAT_EQ(v[7].y, -42.12f);
    EXPECT_EQ(v[7].u, 1.0f);
    EXPECT_EQ(v[7].v, 1.0f);
}

TEST_F(GaugeMeshesTest, ScaledDialQuadStartsWhereTheInstrumentPutsIt) {
    const float s = 0.75f;
    const Mat4 world = MatrixScaling(s, s, s) * MatrixTranslation(-300, 100, 0);
    const std::vector<GaugeVertex>& v = V(meshes.DialQuad200);
    const Vec3 lowerLeft = TransformPoint({v[2].x, v[2].y, v[2].z}, world);
    const Vec3 upperRight = TransformPoint({v[1].x, v[1].y, v[1].z}, world);
    EXPECT_FLOAT_EQ(lowerLeft.x, -300);
    EXPECT_FLOAT_EQ(lowerLeft.y, 100);
    EXPECT_FLOAT_EQ(upperRight.x - lowerLeft.x, 200 * s);
    EXPECT_FLOAT_EQ(upperRight.y - lowerLeft.y, 200 * s);
}

// ---- Pointers -------------------------------------------------------------------------------

TEST_F(GaugeMeshesTest, PointersStartAtTheTipWithMirroredPairsBehindIt) {
    struct Case {
        const char* name;
        Field field;
        uint32_t first, count;  // the pointer's vertices
        float dx, dy;           // the way it points
        float tip;              // distance of the tip from the pivot
    };
    const Case cases[] = {
        {"FuelNeedle", FIELD(FuelNeedle), 0, 3, 0, 1, 85},
        {"FanNeedle", FIELD(FanNeedle), 0, 5, 0, 1, 60},
        {"SubDialNeedle", FIELD(SubDialNeedle), 0, 5, 0, 1, 12.5f},
        {"AltimeterNeedle", FIELD(AltimeterNeedle), 0, 9, 0, 1, 84},
        {"FlapPointer", FIELD(FlapPointer), 0, 5, 1, 0, 47.46f},
        {"NeedleSet long", FIELD(NeedleSet), 0, 5, 0, 1, 78.2f},
        {"NeedleSet short", FIELD(NeedleSet), 8, 5, 0, 1, 78.2f},
        {"BarberPoleNeedle", FIELD(BarberPoleNeedle), 0, 5, 0, 1, 78.2f},
        {"CourseArrow head", FIELD(CourseArrow), 0, 7, 0, 1, 94.5f},
        {"BearingPointer1 head", FIELD(BearingPointer1), 0, 5, 0, 1, 126},
        {"BearingPointer2 head", FIELD(BearingPointer2), 0, 5, 0, 1, 120.225f},
        {"FlagPointerSet pointer", FIELD(FlagPointerSet), 8, 5, -1, 0, 60},
        {"GlideSlopePointer", FIELD(GlideSlopePointer), 0, 5, -1, 0, 120},
    };
    for (const Case& c : cases) {
        const GaugeVertex* v = &V(c.field(meshes))[c.first];
        // Along the pointer and across it, positive to its right.
        auto along = [&c](const GaugeVertex& p) { return p.x * c.dx + p.y * c.dy; };
        auto right = [&c](const GaugeVertex& p) { return p.x * c.dy - p.y * c.dx; };
        EXPECT_FLOAT_EQ(along(v[0]), c.tip) << c.name;
        EXPECT_FLOAT_EQ(right(v[0]), 0) << c.name;
        for (uint32_t i = 1; i + 1 < c.count; i += 2) {
            EXPECT_LT(along(v[i]), along(v[0])) << c.name << " " << i;
            EXPECT_GT(right(v[i]), 0) << c.name << " " << i;
            EXPECT_FLOAT_EQ(right(v[i]), -right(v[i + 1])) << c.name << " " << i;
            EXPECT_FLOAT_EQ(along(v[i]), along(v[i + 1])) << c.name << " " << i;
        }
    }
}

TEST_F(GaugeMeshesTest, PointerSpotChecks) {
    const std::vector<GaugeVertex>& set = V(meshes.NeedleSet);
    EXPECT_FLOAT_EQ(set[5].x, -78.2f);  // side pointer, tip towards the pivot
    EXPECT_FLOAT_EQ(set[6].x, -91.84f);
    EXPECT_FLOAT_EQ(set[12].y, 37.28f);  // the short needle's tail
    const std::vector<GaugeVertex>& arrow = V(meshes.CourseArrow);
    EXPECT_FLOAT_EQ(arrow[6].y, 51.975f);  // the gap the deviation bar fills
    EXPECT_FLOAT_EQ(arrow[7].y, -51.975f);
    EXPECT_FLOAT_EQ(V(meshes.DeviationBar)[0].y, 51.975f);
    EXPECT_FLOAT_EQ(arrow[10].y, -94.5f);
    const std::vector<GaugeVertex>& barber = V(meshes.BarberPoleNeedle);
    EXPECT_FLOAT_EQ(barber[0].u, 0.672f);
    EXPECT_FLOAT_EQ(barber[4].v, 0.781f);
    const std::vector<GaugeVertex>& bearing = V(meshes.BearingPointer2);
    EXPECT_FLOAT_EQ(bearing[8].x, 4.3875f);
    EXPECT_FLOAT_EQ(bearing[8].y, -112.613f);
    // the tail samples the white patch of its own, not the heads (whose numeral showed)
    EXPECT_FLOAT_EQ(bearing[8].u, 0.44f);
    EXPECT_FLOAT_EQ(bearing[8].v, 0.72f);
    const std::vector<GaugeVertex>& bank = V(meshes.BankPointers);
    EXPECT_FLOAT_EQ(bank[5].y, -96);
    EXPECT_FLOAT_EQ(bank[5].u, 0.34275f);
    const std::vector<GaugeVertex>& flag = V(meshes.AdiFlagParts);
    EXPECT_FLOAT_EQ(flag[5].y, 105.7075f);  // quad B, sheared
    EXPECT_FLOAT_EQ(flag[5].u, 0.585f);
    EXPECT_FLOAT_EQ(flag[8].x, -97.5f);     // the corner flag's fan centre
    EXPECT_FLOAT_EQ(flag[11].v, 0.8671f);
}

// ---- Parametric meshes ----------------------------------------------------------------------

TEST_F(GaugeMeshesTest, DotDiscRimStartsAtTheTopAndCloses) {
    const std::vector<GaugeVertex>& v = V(meshes.DotDisc);
    EXPECT_EQ(v[0].x, 0.0f);
    EXPECT_EQ(v[0].y, 0.0f);
    EXPECT_FLOAT_EQ(v[0].u, 0.2f);
    EXPECT_FLOAT_EQ(v[0].v, 0.2f);
    EXPECT_NEAR(v[1].x, 0, 1e-6f);  // top
    EXPECT_FLOAT_EQ(v[1].y, 3.375f);
    EXPECT_FLOAT_EQ(v[1].v, 0.4f);
    EXPECT_NEAR(v[5].x, 3.375f, 1e-5f);  // a quarter turn clockwise: the right
    EXPECT_NEAR(v[5].y, 0, 1e-5f);
    EXPECT_NEAR(v[17].x, v[1].x, 1e-5f);  // closes on itself
    EXPECT_NEAR(v[17].y, v[1].y, 1e-5f);
    for (std::size_t i = 1; i < v.size(); ++i) {
        EXPECT_NEAR(std::hypot(v[i].x, v[i].y), 3.375f, 1e-5f) << i;
        EXPECT_NEAR(v[i].u - 0.2f, v[i].x * 0.2f / 3.375f, 1e-6f) << i;
        EXPECT_NEAR(v[i].v - 0.2f, v[i].y * 0.2f / 3.375f, 1e-6f) << i;
    }
}

TEST_F(GaugeMeshesTest, InclinometerBallIsAnEllipseSevenTenthsAsWideAsTall) {
    const std::vector<GaugeVertex>& v = V(meshes.InclinometerBall);
    EXPECT_FLOAT_EQ(v[0].y, -128.20514f);
    EXPECT_FLOAT_EQ(v[0].u, 0.875f);
    EXPECT_FLOAT_EQ(v[0].v, 0.12093f);
    float minX = 0, maxX = 0, minY = 0, maxY = -1000;
    for (std::size_t i = 1; i < v.size(); ++i) {
        minX = std::min(minX, v[i].x);
        maxX = std::max(maxX, v[i].x);
        maxY = std::max(maxY, v[i].y);
        minY = std::min(minY, v[i].y);
    }
    EXPECT_NEAR(maxY - minY, 2 * 8.823529f, 1e-4f);
    EXPECT_NEAR((maxX - minX) / (maxY - minY), 0.7f, 1e-5f);
    EXPECT_NEAR(v[1].y, -128.20514f + 8.823529f, 1e-4f);  // the top, at the top of the picture
    EXPECT_NEAR(v[1].v, 0.0f, 1e-6f);
    EXPECT_NEAR(v[9].v, 2 * 0.12093f, 1e-6f);  // the bottom
    EXPECT_NEAR(v[5].u, 0.875f + 0.12093f, 1e-6f);  // the right
    EXPECT_NEAR(v[17].x, v[1].x, 1e-5f);
}

TEST_F(GaugeMeshesTest, DigitDrumClosesAtTheBottomOfTheTexture) {
    const std::vector<GaugeVertex>& v = V(meshes.DigitDrum);
    // At rest the front (z = -30) shows v = 0.
    EXPECT_FLOAT_EQ(v[0].z, -30);
    EXPECT_NEAR(v[0].y, 0, 1e-5f);
    EXPECT_FLOAT_EQ(v[0].nz, -1);
    EXPECT_EQ(v[0].u, 0.0f);
    EXPECT_EQ(v[0].v, 0.0f);
    EXPECT_FLOAT_EQ(v[1].x, 10.714286f);
    EXPECT_EQ(v[1].u, 1.0f);
    // v grows downwards across the front.
    EXPECT_LT(v[2].y, v[0].y);
    EXPECT_FLOAT_EQ(v[2].v, 1.0f / 64);
    EXPECT_NEAR(v[32].y, -30, 1e-5f);  // a quarter turn on: the bottom, v 0.25
    EXPECT_FLOAT_EQ(v[32].v, 0.25f);
    // The last facet runs from v 0.984375 to 1, back at the first vertices' positions.
    EXPECT_FLOAT_EQ(v[126].v, 0.984375f);
    for (int i : {128, 129}) {
        const GaugeVertex& first = v[i - 128];
        EXPECT_EQ(v[i].x, first.x);
        EXPECT_EQ(v[i].y, first.y);
        EXPECT_EQ(v[i].z, first.z);
        EXPECT_EQ(v[i].nz, first.nz);
        EXPECT_EQ(v[i].u, first.u);
        EXPECT_EQ(v[i].v, 1.0f);
    }
    for (std::size_t i = 0; i < v.size(); ++i) {
        EXPECT_NEAR(std::hypot(v[i].y, v[i].z), 30, 1e-4f) << i;
        EXPECT_NEAR(v[i].ny, v[i].y / 30, 1e-6f) << i;
        EXPECT_NEAR(v[i].nz, v[i].z / 30, 1e-6f) << i;
        EXPECT_EQ(v[i].nx, 0.0f) << i;
        EXPECT_EQ(v[i].x, i % 2 ? 10.714286f : 0.0f) << i;
    }
}

TEST_F(GaugeMeshesTest, AirspeedDrumIsATenSidedRingFacingTheViewerAtZero) {
    const std::vector<GaugeVertex>& v = V(meshes.AirspeedDrum);
    for (std::size_t i = 0; i < v.size(); ++i) {
        EXPECT_NEAR(std::hypot(v[i].x, v[i].z), 39.6f, 1e-4f) << i;
        EXPECT_EQ(v[i].y, i % 2 ? 48.0f : 29.0f) << i;
        EXPECT_EQ(v[i].v, i % 2 ? 0.0f : 1.0f) << i;  // the top of the tape at the top
        EXPECT_NEAR(v[i].u, 0.1f * (i / 2), 1e-6f) << i;
        EXPECT_NEAR(v[i].nx, v[i].x / 39.6f, 1e-6f) << i;
        EXPECT_NEAR(v[i].nz, v[i].z / 39.6f, 1e-6f) << i;
        EXPECT_EQ(v[i].ny, 0.0f) << i;
    }
    EXPECT_NEAR(v[0].x, 0, 1e-6f);  // u = 0 faces the viewer
    EXPECT_FLOAT_EQ(v[0].z, -39.6f);
    EXPECT_NEAR(v[2].x, 39.6f * std::sin(Pi / 5), 1e-4f);  // 36 degrees a side
    EXPECT_NEAR(v[20].x, v[0].x, 1e-4f);  // once around
    EXPECT_NEAR(v[20].z, v[0].z, 1e-4f);
}

// A ring round the pitch axis: whatever the pitch, the ball fills the window.
TEST_F(GaugeMeshesTest, AdiBallIsARingOfFiftyDegreesEachSideAllTheWayRoundThePitchAxis) {
    const std::vector<GaugeVertex>& v = V(meshes.AdiBall);
    float minLongitude = 10, maxLongitude = -10;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const float r = std::sqrt(v[i].x * v[i].x + v[i].y * v[i].y + v[i].z * v[i].z);
        EXPECT_NEAR(r, 130, 1e-3f) << i;
        EXPECT_NEAR(v[i].nx, v[i].x / 130, 1e-6f) << i;
        EXPECT_NEAR(v[i].ny, v[i].y / 130, 1e-6f) << i;
        EXPECT_NEAR(v[i].nz, v[i].z / 130, 1e-6f) << i;
        const float longitude = std::asin(v[i].x / 130);
        minLongitude = std::min(minLongitude, longitude);
        maxLongitude = std::max(maxLongitude, longitude);
    }
    EXPECT_NEAR(minLongitude, -50 * Pi / 180, 1e-5f);
    EXPECT_NEAR(maxLongitude, 50 * Pi / 180, 1e-5f);
    const float cosL0 = std::cos(-0.8726646f);
    // Strip 0 (50 vertices, two a row) starts at +180 degrees (z -130 cos L, in front of the
    // centre) on its west edge, passes +90 (y up) at row 6, 0 (behind the centre) at row 12,
    // -90 at row 18 and ends at -180 where it started.
    const struct {
        int row;
        float y, z, v;
    } rows[] = {{0, 0, -1, 0.5f}, {6, 1, 0, 0}, {12, 0, 1, 0.5f}, {18, -1, 0, 1}, {24, 0, -1, 0.5f}};
    for (const auto& r : rows) {
        const GaugeVertex& west = v[2 * r.row];
        EXPECT_NEAR(west.x, 130 * std::sin(-0.8726646f), 1e-4f) << r.row;
        EXPECT_NEAR(west.y, 130 * cosL0 * r.y, 1e-3f) << r.row;
        EXPECT_NEAR(west.z, 130 * cosL0 * r.z, 1e-3f) << r.row;
        // the skin from its top row to its bottom over +90 .. -90, mirrored beyond
        EXPECT_FLOAT_EQ(west.v, r.v) << r.row;
    }
    EXPECT_FLOAT_EQ(v[2 * 3].v, 0.25f);   // +135 degrees shows what +45 does
    EXPECT_FLOAT_EQ(v[2 * 21].v, 0.75f);  // -135 degrees what -45 does
    // Texture: u by strip edge.
    EXPECT_EQ(v[0].u, 0.0f);
    EXPECT_EQ(v[1].u, 0.125f);
    EXPECT_EQ(v[399].u, 1.0f);
    // Neighbouring strips share their edge.
    for (int j = 0; j + 1 < 8; ++j) {
        for (int i = 0; i < 25; ++i) {
            const GaugeVertex& east = v[50 * j + 2 * i + 1];
            const GaugeVertex& west = v[50 * (j + 1) + 2 * i];
            EXPECT_NEAR(east.x, west.x, 1e-4f) << j << "," << i;
            EXPECT_NEAR(east.y, west.y, 1e-4f) << j << "," << i;
            EXPECT_NEAR(east.z, west.z, 1e-4f) << j << "," << i;
            EXPECT_EQ(east.u, west.u) << j << "," << i;
        }
    }
}

// Closed all the way round, so that no pitch shows an opening: the tape over 160 .. -160
// degrees, then the tape's end colours behind the viewer.
TEST_F(GaugeMeshesTest, StbyDrumIsClosedWithTheTapeEndsBehindTheViewer) {
    const std::vector<GaugeVertex>& v = V(meshes.StbyDrum);
    const float edge = 160 * Pi / 180;
    for (std::size_t i = 0; i < v.size(); ++i) {
        EXPECT_EQ(v[i].x, i % 2 ? 37.5f : -37.5f) << i;
        EXPECT_NEAR(std::hypot(v[i].y, v[i].z), 52.5f, 1e-4f) << i;
        EXPECT_NEAR(v[i].ny, v[i].y / 52.5f, 1e-6f) << i;
        EXPECT_NEAR(v[i].nz, v[i].z / 52.5f, 1e-6f) << i;
        EXPECT_EQ(v[i].u, i % 2 ? 1.0f : 0.0f) << i;
        if (i < 38) EXPECT_NEAR(v[i].v, (i / 2) / 18.0f, 1e-6f) << i;  // the tape
    }
    // From 160 degrees over the back round to -160, the tape's top row to its bottom.
    EXPECT_NEAR(v[0].y, 52.5f * std::sin(edge), 1e-4f);
    EXPECT_NEAR(v[0].z, 52.5f * std::cos(edge), 1e-4f);
    EXPECT_NEAR(v[18].y, 0, 1e-4f);
    EXPECT_NEAR(v[18].z, 52.5f, 1e-4f);
    EXPECT_NEAR(v[36].y, -v[0].y, 1e-4f);
    EXPECT_NEAR(v[36].z, v[0].z, 1e-4f);
    // Then ground on to the front (-180), a step in v there, and sky back to 160 degrees,
    // where the drum closes on its first row.
    EXPECT_NEAR(v[38].z, -52.5f, 1e-4f);
    EXPECT_NEAR(v[40].z, -52.5f, 1e-4f);
    EXPECT_GT(v[38].v, 0.99f);
    EXPECT_LT(v[40].v, 0.01f);
    EXPECT_NEAR(v[42].y, v[0].y, 1e-4f);
    EXPECT_NEAR(v[42].z, v[0].z, 1e-4f);
    EXPECT_LT(v[42].v, 0.01f);
}

}  // namespace
