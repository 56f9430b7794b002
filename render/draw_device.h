#pragma once
// The narrow drawing interface the instruments draw through: exactly the device calls they
// use, in immediate mode. The Direct3D 9 implementation forwards each call one to one to
// the device; the tests record the calls instead. Values of enumerations and render states
// are Direct3D 9's own, so a call means the same thing on both sides.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "render/matrix.h"

// A vertex of every gauge mesh: 32 bytes, position, normal, one texture coordinate pair.
struct GaugeVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
static_assert(sizeof(GaugeVertex) == 32, "gauge vertices are 32 bytes");

constexpr uint32_t GaugeVertexFormat = 0x112;  // position, normal, one texture pair

// Handles of device objects, owned by whoever created them.
struct GpuTexture;
struct GpuBuffer;

enum PrimitiveType : uint32_t {
    PrimitiveLineList = 2,
    PrimitiveLineStrip = 3,
    PrimitiveTriangleList = 4,
    PrimitiveTriangleStrip = 5,
    PrimitiveTriangleFan = 6,
};

struct ColourValue {
    float r, g, b, a;
};

struct GaugeMaterialValues {
    ColourValue Diffuse, Ambient, Specular, Emissive;
    float Power;
};

struct ScissorRect {
    int32_t Left, Top, Right, Bottom;
};

// Render states the instruments set (Direct3D 9 numbers).
enum RenderStateId : uint32_t {
    RsZEnable = 7,
    RsSrcBlend = 19,
    RsDestBlend = 20,
    RsAlphaBlendEnable = 27,
    RsStencilEnable = 52,
    RsStencilFunc = 56,
    RsStencilRef = 57,
    RsStencilPass = 55,
    RsLighting = 137,
    RsAmbient = 139,
    RsScissorTestEnable = 174,
    RsMultisampleAntialias = 161,
    RsAntialiasedLineEnable = 176,
};

enum BlendValue : uint32_t {
    BlendZero = 1,
    BlendOne = 2,
    BlendSrcAlpha = 5,
    BlendInvSrcAlpha = 6,
};

class DrawDevice {
public:
    virtual ~DrawDevice() = default;
    virtual void SetTexture(uint32_t stage, GpuTexture* texture) = 0;
    virtual void SetStreamSource(GpuBuffer* buffer) = 0;  // stream 0, offset 0, stride 32
    virtual void SetWorld(const Mat4& world) = 0;
    virtual void DrawPrimitive(PrimitiveType type, uint32_t first, uint32_t count) = 0;
    virtual void SetRenderState(uint32_t state, uint32_t value) = 0;
    virtual void LightEnable(uint32_t index, bool enable) = 0;
    virtual void SetMaterial(const GaugeMaterialValues& material) = 0;
    virtual void SetFVF(uint32_t format) = 0;
    virtual void SetScissorRect(const ScissorRect& rect) = 0;
};

// Creation of the static device objects, once at window creation. The factory keeps a copy of
// every buffer's vertices, so that the panel can tell where on the screen a draw lands (it
// repaints only the parts of the window that changed) without asking the device.
class DeviceFactory {
public:
    virtual ~DeviceFactory() = default;
    // A static vertex buffer holding the vertices; null when it could not be made.
    GpuBuffer* CreateVertexBuffer(const GaugeVertex* vertices, uint32_t count);
    void ReleaseBuffer(GpuBuffer* buffer);
    // The vertices a live buffer of this factory was made with; null for any other handle.
    const std::vector<GaugeVertex>* VerticesOf(const GpuBuffer* buffer) const;

protected:
    virtual GpuBuffer* MakeVertexBuffer(const GaugeVertex* vertices, uint32_t count) = 0;
    virtual void FreeVertexBuffer(GpuBuffer* buffer) = 0;

private:
    std::unordered_map<const GpuBuffer*, std::vector<GaugeVertex>> Vertices;
};
