#pragma once
// Matrix and vector maths with the conventions of Direct3D's D3DX helpers: row vectors
// (v' = v M), matrices stored row by row, a layer's world matrix built as scaling, then
// rotation, then translation, multiplied left to right. Single precision throughout, as the
// device uses it. The DLL and the tests share this one code path.
struct Vec3 {
    float x, y, z;
};

struct Mat4 {
    float m[4][4];
};

Mat4 MatrixIdentity();
Mat4 MatrixScaling(float sx, float sy, float sz);
Mat4 MatrixTranslation(float x, float y, float z);
Mat4 MatrixRotationX(float angle);
Mat4 MatrixRotationY(float angle);
Mat4 MatrixRotationZ(float angle);  // positive turns counter-clockwise on the screen
Mat4 MatrixMultiply(const Mat4& a, const Mat4& b);  // a first, then b
inline Mat4 operator*(const Mat4& a, const Mat4& b) { return MatrixMultiply(a, b); }
Mat4 MatrixLookAtLH(const Vec3& eye, const Vec3& at, const Vec3& up);
Mat4 MatrixOrthoLH(float width, float height, float zNear, float zFar);

Vec3 Vec3Normalize(const Vec3& v);
// A point through the matrix (w = 1; no perspective divide, as every matrix here is affine).
Vec3 TransformPoint(const Vec3& v, const Mat4& m);
