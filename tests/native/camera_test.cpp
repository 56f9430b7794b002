// The panel camera: world units are back-buffer pixels with the origin at the centre, and a
// smaller z is nearer the viewer.
#include <gtest/gtest.h>

#include "render/matrix.h"

namespace {

constexpr float Width = 800, Height = 600;

Mat4 ViewProjection() {
    const Mat4 view = MatrixLookAtLH({0, 0, -1100}, {0, 0, 0}, {0, 1, 0});
    const Mat4 projection = MatrixOrthoLH(Width, Height, -300, 2000);
    return MatrixMultiply(view, projection);
}

TEST(Camera, WorldUnitsArePixelsAboutTheCentre) {
    struct Case {
        float x, y;
        float clipX, clipY;
        float pixelX, pixelY;  // in the back buffer, y down from the top
    };
    const Case cases[] = {
        {400, 300, 1, 1, 800, 0},       // top-right corner
        {-400, -300, -1, -1, 0, 600},   // bottom-left corner
        {0, 0, 0, 0, 400, 300},         // centre
        {-400, 300, -1, 1, 0, 0},       // top-left corner
        {100, -150, 0.25f, -0.5f, 500, 450},
    };
    const Mat4 camera = ViewProjection();
    for (const Case& c : cases) {
        const Vec3 clip = TransformPoint({c.x, c.y, 0}, camera);
        EXPECT_NEAR(clip.x, c.clipX, 1e-6f) << c.x << "," << c.y;
        EXPECT_NEAR(clip.y, c.clipY, 1e-6f) << c.x << "," << c.y;
        EXPECT_NEAR((clip.x + 1) / 2 * Width, c.pixelX, 1e-3f) << c.x << "," << c.y;
        EXPECT_NEAR((1 - clip.y) / 2 * Height, c.pixelY, 1e-3f) << c.x << "," << c.y;
    }
}

TEST(Camera, SmallerZIsNearerAndDepthDoesNotMoveThePicture) {
    const Mat4 camera = ViewProjection();
    const Vec3 face = TransformPoint({120, -80, 0}, camera);
    const Vec3 needle = TransformPoint({120, -80, -4}, camera);
    const Vec3 digits = TransformPoint({120, -80, -1}, camera);
    EXPECT_LT(needle.z, digits.z);
    EXPECT_LT(digits.z, face.z);
    // Orthographic: the same place on the screen at every depth.
    EXPECT_FLOAT_EQ(needle.x, face.x);
    EXPECT_FLOAT_EQ(needle.y, face.y);
    // Both inside the depth range, and so are the nearest and farthest meshes (the standby
    // drum's front at -52.5, the attitude ball's far side at 130).
    for (float z : {-52.5f, -4.0f, 0.0f, 130.0f}) {
        const float depth = TransformPoint({0, 0, z}, camera).z;
        EXPECT_GT(depth, 0.0f) << z;
        EXPECT_LT(depth, 1.0f) << z;
    }
}

}  // namespace
