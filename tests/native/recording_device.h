#pragma once
// A drawing device for tests: it draws nothing and keeps every call in order, with the device
// state each draw saw and the vertices of every buffer it was asked to make, so a test can
// follow a draw back to its buffer and see where its vertices land in world space.
//
//     RecordingDevice device;
//     BuildGaugeMeshes(device, meshes);            // as the DeviceFactory
//     instrument.Draw(device);                     // as the DrawDevice
//     for (const RecordedDraw& d : device.draws())
//         Vec3 tip = device.worldVertex(d, 0);     // first vertex of the draw, in world space
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "render/draw_device.h"
#include "render/matrix.h"

enum class DeviceCall {
    SetTexture,
    SetStreamSource,
    SetWorld,
    DrawPrimitive,
    SetRenderState,
    LightEnable,
    SetMaterial,
    SetFVF,
    SetScissorRect,
    CreateVertexBuffer,
    ReleaseBuffer,
};

// The device state as the calls so far have left it. Nothing set is null, zero, off or the
// identity.
struct RecordedState {
    static constexpr uint32_t StageCount = 8;
    GpuTexture* Textures[StageCount] = {};
    GpuBuffer* Stream = nullptr;
    Mat4 World = MatrixIdentity();
    uint32_t Format = 0;
    bool MaterialSet = false;
    GaugeMaterialValues Material = {};
    std::map<uint32_t, uint32_t> RenderStates;
    std::map<uint32_t, bool> Lights;
    bool ScissorSet = false;
    ScissorRect Scissor = {};

    // The value last set for a render state, or fallback when it was never set.
    uint32_t renderState(uint32_t state, uint32_t fallback = 0) const;
    bool lightEnabled(uint32_t index) const;
};

// One call with its arguments; only the fields of its type mean anything.
struct RecordedCall {
    DeviceCall Type;
    uint32_t Stage = 0;                    // SetTexture
    GpuTexture* Texture = nullptr;         // SetTexture
    GpuBuffer* Buffer = nullptr;           // SetStreamSource, ReleaseBuffer; the result of
                                           // CreateVertexBuffer (null when it failed)
    Mat4 World = {};                       // SetWorld
    PrimitiveType Primitive = {};          // DrawPrimitive
    uint32_t First = 0;                    // DrawPrimitive
    uint32_t Count = 0;                    // DrawPrimitive (primitives), CreateVertexBuffer
                                           // (vertices)
    uint32_t State = 0, Value = 0;         // SetRenderState
    uint32_t Light = 0;                    // LightEnable
    bool Enable = false;                   // LightEnable
    GaugeMaterialValues Material = {};     // SetMaterial
    uint32_t Format = 0;                   // SetFVF
    ScissorRect Scissor = {};              // SetScissorRect
};

// A DrawPrimitive with the state in force when it was made.
struct RecordedDraw {
    std::size_t CallIndex;  // its place in calls()
    PrimitiveType Primitive;
    uint32_t First;
    uint32_t Count;  // primitives
    RecordedState State;

    GpuTexture* texture() const { return State.Textures[0]; }
    GpuBuffer* buffer() const { return State.Stream; }
    const Mat4& world() const { return State.World; }
    // How many vertices the draw reads from First on.
    uint32_t vertexCount() const;
};

// Vertices a draw of this type and primitive count reads.
uint32_t VerticesOfPrimitives(PrimitiveType type, uint32_t count);

// Distinct non-null texture handles for ids 0 .. 255 (never dereferenced).
GpuTexture* FakeTexture(unsigned id);

class RecordingDevice : public DrawDevice, public DeviceFactory {
public:
    // DrawDevice
    void SetTexture(uint32_t stage, GpuTexture* texture) override;
    void SetStreamSource(GpuBuffer* buffer) override;
    void SetWorld(const Mat4& world) override;
    void DrawPrimitive(PrimitiveType type, uint32_t first, uint32_t count) override;
    void SetRenderState(uint32_t state, uint32_t value) override;
    void LightEnable(uint32_t index, bool enable) override;
    void SetMaterial(const GaugeMaterialValues& material) override;
    void SetFVF(uint32_t format) override;
    void SetScissorRect(const ScissorRect& rect) override;

    // DeviceFactory
    GpuBuffer* MakeVertexBuffer(const GaugeVertex* vertices, uint32_t count) override;
    void FreeVertexBuffer(GpuBuffer* buffer) override;

    // What was recorded.
    const std::vector<RecordedCall>& calls() const { return calls_; }
    const std::vector<RecordedDraw>& draws() const { return draws_; }
    const RecordedState& state() const { return state_; }
    std::size_t countCalls(DeviceCall type) const;
    // Forgets the calls and draws so far; buffers and device state stay.
    void clearCalls();

    // Buffers: every one made, in creation order (failed creations left out).
    const std::vector<GpuBuffer*>& buffers() const { return buffers_; }
    // The vertices a buffer was made with (kept after its release). Fails the running test
    // and returns an empty list for a handle this device did not make.
    const std::vector<GaugeVertex>& vertices(GpuBuffer* buffer) const;
    bool isLive(GpuBuffer* buffer) const;
    std::size_t liveBufferCount() const;
    // Releases of null, unknown or already released buffers.
    std::size_t badReleases() const { return badReleases_; }
    // Makes creation number n (0 for the first) fail and return null.
    void failCreation(std::size_t n) { failing_.insert(n); }

    // Vertex number index of a draw's range (First + index of its buffer) and its position in
    // world space through the draw's world matrix.
    const GaugeVertex& drawVertex(const RecordedDraw& draw, uint32_t index) const;
    Vec3 worldVertex(const RecordedDraw& draw, uint32_t index) const;
    // All vertices the draw reads, in world space.
    std::vector<Vec3> worldVertices(const RecordedDraw& draw) const;

private:
    struct BufferRecord {
        std::vector<GaugeVertex> Vertices;
        bool Live = true;
    };
    const BufferRecord* find(GpuBuffer* buffer) const;
    RecordedCall& record(DeviceCall type);

    std::vector<RecordedCall> calls_;
    std::vector<RecordedDraw> draws_;
    RecordedState state_;
    std::vector<std::unique_ptr<BufferRecord>> records_;
    std::map<GpuBuffer*, BufferRecord*> byHandle_;
    std::vector<GpuBuffer*> buffers_;
    std::set<std::size_t> failing_;
    std::size_t creations_ = 0;
    std::size_t badReleases_ = 0;
};
