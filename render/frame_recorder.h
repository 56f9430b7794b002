#pragma once
// A paint in two steps. The instruments draw into a FrameRecorder, which keeps their calls
// gauge by gauge ("pieces"), with the device state in force when each piece began and the
// rectangle of the back buffer its draws land in. The panel then compares the frame with the
// one on the screen and sends to the device only the pieces that lie where something changed,
// each clipped to that place (ReplayPiece). Because every piece is replayed after the state it
// found in the recording, a piece drawn alone leaves the same pixels as in a whole paint, also
// when an instrument relies on a state that an earlier one left.
// Portable: the window thread uses it with the Direct3D device, the tests with a recording one.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "render/draw_device.h"

// A rectangle of back-buffer pixels; Right and Bottom lie just outside it.
struct PixelRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Empty() const { return Right <= Left || Bottom <= Top; }
    int64_t Area() const { return Empty() ? 0 : int64_t{Right - Left} * (Bottom - Top); }
    bool operator==(const PixelRect& o) const {
        return Left == o.Left && Top == o.Top && Right == o.Right && Bottom == o.Bottom;
    }
    bool operator!=(const PixelRect& o) const { return !(*this == o); }
};
PixelRect UnionOf(const PixelRect& a, const PixelRect& b);         // an empty one adds nothing
PixelRect IntersectionOf(const PixelRect& a, const PixelRect& b);  // empty when apart
inline bool Overlap(const PixelRect& a, const PixelRect& b) {
    return !IntersectionOf(a, b).Empty();
}

// The device state that the calls so far have set; what was never set since the device was
// made or reset is unknown, and the device holds what its creation set there.
struct DrawingState {
    static constexpr uint32_t Stages = 8, Lights = 8, MaxRenderStates = 32;
    enum KnownBit : uint32_t { StreamKnown = 1, WorldKnown = 2, FormatKnown = 4, MaterialKnown = 8,
                               ScissorKnown = 16 };
    uint32_t Known = 0;
    uint32_t TextureKnown = 0;  // a bit per stage
    GpuTexture* Textures[Stages] = {};
    GpuBuffer* Stream = nullptr;
    Mat4 World = {};
    uint32_t Format = 0;
    GaugeMaterialValues Material = {};
    ScissorRect Scissor = {};
    uint32_t LightKnown = 0, LightOn = 0;  // bits by light index
    struct Entry {
        uint32_t State, Value;
    };
    uint32_t RenderStateCount = 0;
    Entry RenderStates[MaxRenderStates] = {};  // by state number, ascending

    // The value in force, when known.
    bool RenderState(uint32_t state, uint32_t& value) const;
    // False when there is no room for another render state.
    bool SetRenderState(uint32_t state, uint32_t value);
    bool operator==(const DrawingState& o) const;
    bool operator!=(const DrawingState& o) const { return !(*this == o); }
};

// One call of a piece. Only the fields of its kind mean anything; the rest stay zero, so two
// calls compare field by field.
struct DrawCommand {
    enum Kind : uint32_t { Texture, Stream, World, Draw, RenderState, Light, Material, Format,
                           Scissor };
    Kind Type = Texture;
    uint32_t A = 0, B = 0, C = 0;  // stage; state, value; light, on; primitive, first, count; format
    const void* Handle = nullptr;   // the texture or the buffer
    union {
        Mat4 World;
        GaugeMaterialValues Material;
        ScissorRect Scissor;
        float Raw[17];
    } Value;
    DrawCommand() { for (float& f : Value.Raw) f = 0.0f; }
    bool operator==(const DrawCommand& o) const;
    bool operator!=(const DrawCommand& o) const { return !(*this == o); }
};

struct RecordedPiece {
    int Id = -1;             // the gauge's slot
    // What its draws took from the calls before it (the states it did not set itself before
    // drawing), as it was in force when it began.
    DrawingState Start;
    uint32_t FirstCommand = 0, CommandCount = 0;
    PixelRect Bounds;        // where its draws land on the back buffer; empty: it drew nothing
};

struct RecordedFrame {
    std::vector<RecordedPiece> Pieces;
    std::vector<DrawCommand> Commands;
    uint32_t Width = 0, Height = 0;  // of the back buffer
    // A state the recording could not keep: only a whole repaint is sure to be right.
    bool Overflow = false;
    void Clear();
    // The piece's calls are the same as the other's, and it found the same state.
    bool SamePiece(const RecordedPiece& piece, const RecordedFrame& other,
                   const RecordedPiece& otherPiece) const;
};

class FrameRecorder final : public DrawDevice {
public:
    // Pixels added round a draw's rectangle: lines and the edges of multisampled triangles
    // can reach half a pixel beyond their vertices, and a needle's shadow a little more.
    static constexpr int32_t Margin = 2;

    // Starts recording into frame (cleared) for a back buffer of width x height. The factory
    // made the vertex buffers the instruments draw from; it tells where their vertices lie.
    void BeginFrame(RecordedFrame& frame, const DeviceFactory& factory, uint32_t width,
                    uint32_t height);
    // The calls from now on belong to the gauge of this slot.
    void BeginPiece(int id);
    // Ends the frame: nothing more is recorded into it.
    void EndFrame();
    // The device was made or reset (every state it held is gone), or its buffers were made
    // anew (a new buffer may have an old one's handle).
    void Forget();
    // What the calls so far have left in force (the state a whole paint's device holds).
    const DrawingState& State() const { return Model; }

    void SetTexture(uint32_t stage, GpuTexture* texture) override;
    void SetStreamSource(GpuBuffer* buffer) override;
    void SetWorld(const Mat4& world) override;
    void DrawPrimitive(PrimitiveType type, uint32_t first, uint32_t count) override;
    void SetRenderState(uint32_t state, uint32_t value) override;
    void LightEnable(uint32_t index, bool enable) override;
    void SetMaterial(const GaugeMaterialValues& material) override;
    void SetFVF(uint32_t format) override;
    void SetScissorRect(const ScissorRect& rect) override;

private:
    DrawCommand& Add(DrawCommand::Kind type);
    // Before a draw: what the piece has not set itself it takes from before.
    void Inherit();
    PixelRect DrawBounds(PrimitiveType type, uint32_t first, uint32_t count);

    struct RangeKey {
        const void* Buffer;
        uint32_t First, Count;
        bool operator==(const RangeKey& o) const {
            return Buffer == o.Buffer && First == o.First && Count == o.Count;
        }
    };
    struct RangeHash {
        size_t operator()(const RangeKey& k) const;
    };
    struct Box {
        bool Known;  // false: the vertices are not known, the draw may land anywhere
        Vec3 Min, Max;
    };

    RecordedFrame* Frame = nullptr;
    const DeviceFactory* Factory = nullptr;
    DrawingState Model;
    // What the open piece has set itself so far.
    uint32_t SetKnown = 0, SetTextures = 0, SetLights = 0;
    bool SetStates[256] = {};
    std::unordered_map<RangeKey, Box, RangeHash> Boxes;  // a draw's vertices, before its world
};

// Sends the piece to the device: first the state it found when recorded (what of it is known),
// then its calls. With a clip, each draw is limited to the clip (the scissor test on, and a
// scissor rectangle the piece sets is narrowed to the clip); a draw left with no pixel to touch
// is not sent. After clipped pieces, RestoreScissor gives the device the scissor state a whole
// paint would have left.
void ReplayPiece(const RecordedFrame& frame, const RecordedPiece& piece, DrawDevice& device,
                 const PixelRect* clip);
void RestoreScissor(const DrawingState& inForce, DrawDevice& device, uint32_t width, uint32_t height);
