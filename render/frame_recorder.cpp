/*
 * Turns immediate-mode drawing calls into commands grouped in pieces, and plays a piece back to a
 * device, whole or clipped. A setter updates a running model of the device state and, inside a
 * frame, also appends a command to the open piece. A draw first copies into the piece's starting
 * state what it takes over from the model, then widens the piece's bounds by the pixels it may
 * touch. The order is BeginFrame, BeginPiece, the calls, EndFrame; the model outlives the frame,
 * so a later frame can inherit from an earlier one.
 */
#include "render/frame_recorder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

PixelRect UnionOf(const PixelRect& a, const PixelRect& b) {
    // An empty rectangle must not reach the min and max below: the default one at 0, 0 would
    // stretch the union to the top left corner of the window.
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

PixelRect IntersectionOf(const PixelRect& a, const PixelRect& b) {
    PixelRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                std::min(a.Bottom, b.Bottom)};
    // Every empty result becomes the same all-zero rectangle, whatever its crossed edges were
    // (Left 30, Right 20, say), so two empty bounds compare equal in SamePiece.
    if (r.Empty()) return {};
    return r;
}

namespace {

// Compares bits, not numbers: 0.0 and -0.0 count as different, and a NaN equals itself. A needless
// difference costs a repaint, while a NaN compared as a number would differ from itself in every
// frame.
bool SameBits(const void* a, const void* b, size_t size) { return std::memcmp(a, b, size) == 0; }

bool SameScissor(const ScissorRect& a, const ScissorRect& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

bool SameMaterial(const GaugeMaterialValues& a, const GaugeMaterialValues& b) {
    return SameBits(&a.Diffuse, &b.Diffuse, sizeof a.Diffuse) &&
           SameBits(&a.Ambient, &b.Ambient, sizeof a.Ambient) &&
           SameBits(&a.Specular, &b.Specular, sizeof a.Specular) &&
           SameBits(&a.Emissive, &b.Emissive, sizeof a.Emissive) &&
           SameBits(&a.Power, &b.Power, sizeof a.Power);
}

ScissorRect ToScissor(const PixelRect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }
PixelRect ToPixels(const ScissorRect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }

// How many consecutive vertices a draw reads: 10 triangles take 30 as a list, but 12 as a strip or
// fan, where each triangle after the first adds one vertex.
uint32_t VerticesRead(PrimitiveType type, uint32_t count) {
    if (count == 0) return 0;
    switch (type) {
        case PrimitiveLineList: return 2 * count;
        case PrimitiveLineStrip: return count + 1;
        case PrimitiveTriangleList: return 3 * count;
        case PrimitiveTriangleStrip:
        case PrimitiveTriangleFan: return count + 2;
    }
    return 0;
}

}  // namespace

// Leaves value untouched when the state is not known, so a caller that starts it at 0 reads an
// unknown state as off.
bool DrawingState::RenderState(uint32_t state, uint32_t& value) const {
    for (uint32_t i = 0; i < RenderStateCount; ++i)
        if (RenderStates[i].State == state) {
            value = RenderStates[i].Value;
            return true;
        }
    return false;
}

bool DrawingState::SetRenderState(uint32_t state, uint32_t value) {
    // Finds the place that keeps the table ascending. Setting 27, 7, 19 gives 7, 19, 27 whatever
    // the order of the calls, which lets operator== compare two tables entry by entry.
    uint32_t i = 0;
    while (i < RenderStateCount && RenderStates[i].State < state) ++i;
    if (i < RenderStateCount && RenderStates[i].State == state) {
        RenderStates[i].Value = value;
        return true;
    }
    // A full table refuses only a state it does not hold yet; a new value for a state already
    // there was stored above.
    if (RenderStateCount == MaxRenderStates) return false;
    // Moves the entries from the end backwards, so none is overwritten before it has been copied.
    for (uint32_t j = RenderStateCount; j > i; --j) RenderStates[j] = RenderStates[j - 1];
    RenderStates[i] = {state, value};
    ++RenderStateCount;
    return true;
}

bool DrawingState::operator==(const DrawingState& o) const {
    // The masks must agree first; after that the tests below need to look at one side's masks
    // only. Lights are compared where known, so a stray on bit of an unknown light does not count.
    if (Known != o.Known || TextureKnown != o.TextureKnown || LightKnown != o.LightKnown ||
        (LightOn & LightKnown) != (o.LightOn & o.LightKnown) ||
        RenderStateCount != o.RenderStateCount)
        return false;
    // A value whose known bit is clear means nothing, so it is skipped here and in the tests that
    // follow.
    for (uint32_t s = 0; s < Stages; ++s)
        if ((TextureKnown >> s & 1u) && Textures[s] != o.Textures[s]) return false;
    if ((Known & StreamKnown) && Stream != o.Stream) return false;
    if ((Known & WorldKnown) && !SameBits(&World, &o.World, sizeof World)) return false;
    if ((Known & FormatKnown) && Format != o.Format) return false;
    if ((Known & MaterialKnown) && !SameMaterial(Material, o.Material)) return false;
    if ((Known & ScissorKnown) && !SameScissor(Scissor, o.Scissor)) return false;
    for (uint32_t i = 0; i < RenderStateCount; ++i)
        if (RenderStates[i].State != o.RenderStates[i].State ||
            RenderStates[i].Value != o.RenderStates[i].Value)
            return false;
    return true;
}

bool DrawCommand::operator==(const DrawCommand& o) const {
    // Handles are compared as addresses: the same texture with new contents still counts as equal.
    if (Type != o.Type || A != o.A || B != o.B || C != o.C || Handle != o.Handle) return false;
    // The union is read only through the member that this kind of command filled in. The other
    // kinds carry all they have in the fields compared above.
    switch (Type) {
        case World: return SameBits(&Value.World, &o.Value.World, sizeof Value.World);
        case Material: return SameMaterial(Value.Material, o.Value.Material);
        case Scissor: return SameScissor(Value.Scissor, o.Value.Scissor);
        default: return true;
    }
}

void RecordedFrame::Clear() {
    Pieces.clear();
    Commands.clear();
    Overflow = false;
}

bool RecordedFrame::SamePiece(const RecordedPiece& piece, const RecordedFrame& other,
                              const RecordedPiece& otherPiece) const {
    // FirstCommand is left out on purpose: a piece may sit elsewhere in the other frame when an
    // earlier piece grew or shrank. Equal counts keep the loop below inside both pieces' commands.
    if (piece.Id != otherPiece.Id || piece.CommandCount != otherPiece.CommandCount ||
        piece.Bounds != otherPiece.Bounds || piece.Start != otherPiece.Start)
        return false;
    for (uint32_t i = 0; i < piece.CommandCount; ++i)
        if (Commands[piece.FirstCommand + i] != other.Commands[otherPiece.FirstCommand + i])
            return false;
    return true;
}

size_t FrameRecorder::RangeHash::operator()(const RangeKey& k) const {
    const size_t h = std::hash<const void*>()(k.Buffer);
    // Start and length are spread over different bits, so that ranges of one buffer seldom
    // collide. A collision costs only time, since RangeKey's operator== still decides.
    return h ^ (size_t{k.First} * 0x9E3779B97F4A7C15ull) ^ (size_t{k.Count} << 17);
}

void FrameRecorder::BeginFrame(RecordedFrame& frame, const DeviceFactory& factory,
                               uint32_t width, uint32_t height) {
    // Both objects are kept by pointer and must live until EndFrame. Model is not reset here,
    // because the device also keeps its state from one frame to the next.
    Frame = &frame;
    Factory = &factory;
    frame.Clear();
    frame.Width = width;
    frame.Height = height;
}

void FrameRecorder::BeginPiece(int id) {
    if (Frame == nullptr) return;
    RecordedPiece piece;
    piece.Id = id;
    // The new piece has set nothing itself yet, so whatever its draws need counts as inherited
    // until it does.
    SetKnown = SetTextures = SetLights = 0;
    for (bool& set : SetStates) set = false;
    // The commands of a piece lie in one run of the shared vector. An index stays right when that
    // vector grows, where a pointer would not.
    piece.FirstCommand = static_cast<uint32_t>(Frame->Commands.size());
    Frame->Pieces.push_back(piece);
}

void FrameRecorder::EndFrame() {
    // From here setters still update Model but record nothing, and DrawPrimitive returns at once.
    Frame = nullptr;
    Factory = nullptr;
}

void FrameRecorder::Forget() {
    Model = DrawingState();
    Boxes.clear();
}

DrawCommand& FrameRecorder::Add(DrawCommand::Kind type) {
    // Calls before the first piece belong to a piece of their own.
    if (Frame->Pieces.empty()) BeginPiece(-1);
    // The reference returned below holds only until the next Add, which may move the whole vector.
    Frame->Commands.emplace_back();
    ++Frame->Pieces.back().CommandCount;
    DrawCommand& command = Frame->Commands.back();
    command.Type = type;
    return command;
}

// Runs before each draw rather than once at the start of the piece. A state that the piece sets
// before drawing is thus left out of Start, and a change to it by an earlier piece does not make
// this one look different. What the piece has not set still has in Model the value it had when the
// piece began.
void FrameRecorder::Inherit() {
    DrawingState& start = Frame->Pieces.back().Start;
    // Known, not set by this piece, and not taken before: with Model 0111, SetTextures 0010 and
    // start 0001 the result is 0100, so only stage 2 is copied.
    const uint32_t textures = Model.TextureKnown & ~SetTextures & ~start.TextureKnown;
    for (uint32_t stage = 0; stage < DrawingState::Stages; ++stage)
        if (textures >> stage & 1u) start.Textures[stage] = Model.Textures[stage];
    start.TextureKnown |= textures;
    const uint32_t known = Model.Known & ~SetKnown & ~start.Known;
    if (known & DrawingState::StreamKnown) start.Stream = Model.Stream;
    if (known & DrawingState::WorldKnown) start.World = Model.World;
    if (known & DrawingState::FormatKnown) start.Format = Model.Format;
    if (known & DrawingState::MaterialKnown) start.Material = Model.Material;
    if (known & DrawingState::ScissorKnown) start.Scissor = Model.Scissor;
    start.Known |= known;
    const uint32_t lights = Model.LightKnown & ~SetLights & ~start.LightKnown;
    // A light that is known to be off adds no bit here, but gets its known bit on the next line,
    // which sets it apart from an unknown one.
    start.LightOn |= Model.LightOn & lights;
    start.LightKnown |= lights;
    for (uint32_t i = 0; i < Model.RenderStateCount; ++i) {
        const DrawingState::Entry& e = Model.RenderStates[i];
        uint32_t already;
        // The index stays within SetStates because the recorder lets no state of 256 or more into
        // Model.
        if (SetStates[e.State] || start.RenderState(e.State, already)) continue;
        start.SetRenderState(e.State, e.Value);  // room enough: the model holds no more
    }
}

void FrameRecorder::SetTexture(uint32_t stage, GpuTexture* texture) {
    // The test on stage also guards the shift, which is undefined for 32 and more.
    SetTextures |= stage < DrawingState::Stages ? 1u << stage : 0u;
    if (stage < DrawingState::Stages) {
        Model.TextureKnown |= 1u << stage;
        Model.Textures[stage] = texture;
    } else if (Frame) {
        // Neither the masks nor the array can hold this stage, so the frame is marked. The call
        // itself is still recorded below.
        Frame->Overflow = true;
    }
    if (!Frame) return;
    DrawCommand& c = Add(DrawCommand::Texture);
    c.A = stage;
    c.Handle = texture;
}

void FrameRecorder::SetStreamSource(GpuBuffer* buffer) {
    SetKnown |= DrawingState::StreamKnown;
    // Model follows the call outside a frame too, so state set between frames can still be
    // inherited by the next piece.
    Model.Known |= DrawingState::StreamKnown;
    Model.Stream = buffer;
    if (Frame) Add(DrawCommand::Stream).Handle = buffer;
}

void FrameRecorder::SetWorld(const Mat4& world) {
    SetKnown |= DrawingState::WorldKnown;
    Model.Known |= DrawingState::WorldKnown;
    Model.World = world;
    if (Frame) Add(DrawCommand::World).Value.World = world;
}

void FrameRecorder::DrawPrimitive(PrimitiveType type, uint32_t first, uint32_t count) {
    if (!Frame) return;
    // Inherit writes into the last piece, so there must be one before it is called.
    if (Frame->Pieces.empty()) BeginPiece(-1);
    Inherit();
    DrawCommand& c = Add(DrawCommand::Draw);
    c.A = type;
    c.B = first;
    c.C = count;
    RecordedPiece& piece = Frame->Pieces.back();
    // The bounds use the world matrix, stream and scissor in force at this very draw; a piece that
    // moves its world between draws gets the union of all the places.
    piece.Bounds = UnionOf(piece.Bounds, DrawBounds(type, first, count));
}

void FrameRecorder::SetRenderState(uint32_t state, uint32_t value) {
    // Render state numbers all lie below 256; one beyond cannot be kept.
    const bool kept = state < 256 && Model.SetRenderState(state, value);
    if (!kept && Frame) Frame->Overflow = true;
    if (state < 256) SetStates[state] = true;
    if (!Frame) return;
    DrawCommand& c = Add(DrawCommand::RenderState);
    c.A = state;
    c.B = value;
}

void FrameRecorder::LightEnable(uint32_t index, bool enable) {
    SetLights |= index < DrawingState::Lights ? 1u << index : 0u;
    if (index < DrawingState::Lights) {
        Model.LightKnown |= 1u << index;
        // Off clears the on bit but leaves the known bit set, so a replay will switch the light
        // off explicitly.
        if (enable)
            Model.LightOn |= 1u << index;
        else
            Model.LightOn &= ~(1u << index);
    } else if (Frame) {
        Frame->Overflow = true;
    }
    if (!Frame) return;
    DrawCommand& c = Add(DrawCommand::Light);
    c.A = index;
    c.B = enable ? 1 : 0;
}

void FrameRecorder::SetMaterial(const GaugeMaterialValues& material) {
    SetKnown |= DrawingState::MaterialKnown;
    Model.Known |= DrawingState::MaterialKnown;
    Model.Material = material;
    if (Frame) Add(DrawCommand::Material).Value.Material = material;
}

void FrameRecorder::SetFVF(uint32_t format) {
    SetKnown |= DrawingState::FormatKnown;
    Model.Known |= DrawingState::FormatKnown;
    Model.Format = format;
    if (Frame) Add(DrawCommand::Format).A = format;
}

void FrameRecorder::SetScissorRect(const ScissorRect& rect) {
    SetKnown |= DrawingState::ScissorKnown;
    Model.Known |= DrawingState::ScissorKnown;
    Model.Scissor = rect;
    if (Frame) Add(DrawCommand::Scissor).Value.Scissor = rect;
}

// The camera maps world units one to one onto back-buffer pixels about the centre, y up (see
// the device layer's camera): pixel x = width / 2 + x, pixel y = height / 2 - y.
PixelRect FrameRecorder::DrawBounds(PrimitiveType type, uint32_t first, uint32_t count) {
    // The fallback when the place of a draw cannot be told: too large a rectangle only repaints
    // more, too small a one would leave old pixels standing.
    const PixelRect screen{0, 0, static_cast<int32_t>(Frame->Width),
                           static_cast<int32_t>(Frame->Height)};
    const uint32_t read = VerticesRead(type, count);
    if (read == 0) return {};
    const GpuBuffer* buffer = (Model.Known & DrawingState::StreamKnown) ? Model.Stream : nullptr;
    // The box is cached as it is before the world transform, so a mesh that only turns or moves
    // has its vertices scanned once.
    const RangeKey key{buffer, first, read};
    auto found = Boxes.find(key);
    if (found == Boxes.end()) {
        Box box{false, {0, 0, 0}, {0, 0, 0}};
        const std::vector<GaugeVertex>* vertices =
            (buffer && Factory) ? Factory->VerticesOf(buffer) : nullptr;
        if (vertices && first < vertices->size()) {
            // A range that runs past the end is cut: of 10 vertices, first 6 and read 12 give
            // vertices 6 to 9.
            const size_t end = std::min<size_t>(vertices->size(), size_t{first} + read);
            box.Known = true;
            box.Min = box.Max = {(*vertices)[first].x, (*vertices)[first].y, (*vertices)[first].z};
            for (size_t i = first; i < end; ++i) {
                const GaugeVertex& v = (*vertices)[i];
                box.Min = {std::min(box.Min.x, v.x), std::min(box.Min.y, v.y), std::min(box.Min.z, v.z)};
                box.Max = {std::max(box.Max.x, v.x), std::max(box.Max.y, v.y), std::max(box.Max.z, v.z)};
            }
        }
        // An unknown box is stored as well, and stays unknown for this range until Forget empties
        // the cache.
        found = Boxes.emplace(key, box).first;
    }
    const Box& box = found->second;
    if (!box.Known) return screen;  // a buffer of unknown vertices: anywhere
    const Mat4 world = (Model.Known & DrawingState::WorldKnown) ? Model.World : MatrixIdentity();
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    // The three bits of corner choose Min or Max for each axis: corner 5 (101) takes Max.x, Min.y,
    // Max.z. With an affine world, the rectangle round the eight moved corners encloses every
    // moved vertex, though it may be larger than needed. Depth matters too, since a rotation can
    // turn z into x or y.
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 p{(corner & 1) ? box.Max.x : box.Min.x, (corner & 2) ? box.Max.y : box.Min.y,
                     (corner & 4) ? box.Max.z : box.Min.z};
        const Vec3 w = TransformPoint(p, world);
        minX = std::min(minX, w.x);
        maxX = std::max(maxX, w.x);
        minY = std::min(minY, w.y);
        maxY = std::max(maxY, w.y);
    }
    // If every corner came out as NaN, the comparisons above never replaced the starting
    // infinities, so this test catches that case along with overflow.
    if (!(std::isfinite(minX) && std::isfinite(maxX) && std::isfinite(minY) && std::isfinite(maxY)))
        return screen;
    const double halfW = Frame->Width / 2.0, halfH = Frame->Height / 2.0;
    const double limit = 1e6;  // far outside any window, and inside int32_t
    // Converting a double outside the range of int32_t is undefined, so the value is limited
    // before the casts below.
    auto clamp = [&](double v) { return std::max(-limit, std::min(limit, v)); };
    // The y axis flips, so maxY gives the top. In a 200 x 100 window, x from -10.5 to 20.25 and y
    // from -5 to 30 give Left 89 - 2 = 87, Top 20 - 2 = 18, Right 121 + 3 = 124 and Bottom 55 + 3
    // = 58. The extra 1 is there because Right and Bottom lie outside the rectangle.
    PixelRect r{static_cast<int32_t>(std::floor(clamp(halfW + minX))) - Margin,
                static_cast<int32_t>(std::floor(clamp(halfH - maxY))) - Margin,
                static_cast<int32_t>(std::ceil(clamp(halfW + maxX))) + Margin + 1,
                static_cast<int32_t>(std::ceil(clamp(halfH - minY))) + Margin + 1};
    uint32_t scissorOn = 0;
    // The scissor narrows the bounds only when the test is known to be on and the rectangle is
    // known; otherwise the larger rectangle stands.
    if (Model.RenderState(RsScissorTestEnable, scissorOn) && scissorOn &&
        (Model.Known & DrawingState::ScissorKnown))
        r = IntersectionOf(r, ToPixels(Model.Scissor));
    // A draw wholly outside the back buffer ends up empty here and adds nothing to the piece's
    // bounds.
    return IntersectionOf(r, screen);
}

namespace {

// Sends the known part of a state, as the piece found it.
void ApplyState(const DrawingState& s, DrawDevice& device, bool clipped) {
    for (uint32_t stage = 0; stage < DrawingState::Stages; ++stage)
        if (s.TextureKnown >> stage & 1u) device.SetTexture(stage, s.Textures[stage]);
    if (s.Known & DrawingState::StreamKnown) device.SetStreamSource(s.Stream);
    if (s.Known & DrawingState::WorldKnown) device.SetWorld(s.World);
    if (s.Known & DrawingState::FormatKnown) device.SetFVF(s.Format);
    if (s.Known & DrawingState::MaterialKnown) device.SetMaterial(s.Material);
    // Known lights that are off are sent too, since a piece replayed before may have switched them
    // on.
    for (uint32_t light = 0; light < DrawingState::Lights; ++light)
        if (s.LightKnown >> light & 1u) device.LightEnable(light, (s.LightOn >> light & 1u) != 0);
    for (uint32_t i = 0; i < s.RenderStateCount; ++i) {
        // Clipped, the scissor test is the replay's own.
        if (clipped && s.RenderStates[i].State == RsScissorTestEnable) continue;
        device.SetRenderState(s.RenderStates[i].State, s.RenderStates[i].Value);
    }
    // Clipped, the piece's own rectangle must not reach the device unnarrowed; ReplayPiece sends
    // the combined one through ClipScissor.
    if (!clipped && (s.Known & DrawingState::ScissorKnown)) device.SetScissorRect(s.Scissor);
}

// The scissor state of a piece replayed inside a clip: what the piece asks for, narrowed.
struct ClipScissor {
    PixelRect Clip;
    // Switch and rectangle are kept apart because a piece may set its rectangle while the test is
    // off and turn the test on later.
    bool PieceOn = false;
    PixelRect PieceRect;
    // The last rectangle wanted, even if it was empty and therefore not sent; the draws look at
    // it.
    PixelRect InForce;

    void Send(DrawDevice& device) {
        // With the clip 10, 10, 50, 50 and the piece's rectangle 30, 0, 100, 40, the result is 30,
        // 10, 50, 40 while the piece has its test on, and the whole clip while it is off.
        const PixelRect wanted = PieceOn ? IntersectionOf(Clip, PieceRect) : Clip;
        InForce = wanted;
        // An empty rectangle is not sent (the draws are held back instead).
        if (!wanted.Empty()) device.SetScissorRect(ToScissor(wanted));
    }
};

}  // namespace

void ReplayPiece(const RecordedFrame& frame, const RecordedPiece& piece, DrawDevice& device,
                 const PixelRect* clip) {
    ApplyState(piece.Start, device, clip != nullptr);
    ClipScissor scissor;
    if (clip) {
        scissor.Clip = *clip;
        uint32_t on = 0;
        // A piece that found the scissor test unknown is taken to have it off, so the clip alone
        // applies.
        scissor.PieceOn = piece.Start.RenderState(RsScissorTestEnable, on) && on != 0;
        scissor.PieceRect = (piece.Start.Known & DrawingState::ScissorKnown)
                                ? ToPixels(piece.Start.Scissor)
                                : PixelRect{0, 0, static_cast<int32_t>(frame.Width),
                                            static_cast<int32_t>(frame.Height)};
        // ApplyState left this state out, so it is turned on here, and it stays on until the piece
        // is done.
        device.SetRenderState(RsScissorTestEnable, 1);
        scissor.Send(device);
    }
    for (uint32_t i = 0; i < piece.CommandCount; ++i) {
        // FirstCommand counts within the frame that recorded the piece, so the two must be passed
        // together.
        const DrawCommand& c = frame.Commands[piece.FirstCommand + i];
        switch (c.Type) {
            case DrawCommand::Texture:
                // Handle holds textures and buffers alike as a const void pointer; the kind of the
                // command tells which type to cast back to.
                device.SetTexture(c.A, static_cast<GpuTexture*>(const_cast<void*>(c.Handle)));
                break;
            case DrawCommand::Stream:
                device.SetStreamSource(static_cast<GpuBuffer*>(const_cast<void*>(c.Handle)));
                break;
            case DrawCommand::World: device.SetWorld(c.Value.World); break;
            case DrawCommand::Draw:
                // The device still has an older rectangle when the wanted one is empty, so a draw
                // sent now would touch pixels outside the piece's scissor.
                if (clip && scissor.InForce.Empty()) break;
                device.DrawPrimitive(static_cast<PrimitiveType>(c.A), c.B, c.C);
                break;
            case DrawCommand::RenderState:
                // A piece that turns its scissor test off must still stay inside the clip. The
                // device's test is therefore left on, and only the rectangle is worked out anew.
                if (clip && c.A == RsScissorTestEnable) {
                    scissor.PieceOn = c.B != 0;
                    scissor.Send(device);
                } else {
                    device.SetRenderState(c.A, c.B);
                }
                break;
            case DrawCommand::Light: device.LightEnable(c.A, c.B != 0); break;
            case DrawCommand::Material: device.SetMaterial(c.Value.Material); break;
            case DrawCommand::Format: device.SetFVF(c.A); break;
            case DrawCommand::Scissor:
                if (clip) {
                    // Remembered even while the piece's test is off: Send then repeats the plain
                    // clip, and the rectangle takes effect once the test goes on.
                    scissor.PieceRect = ToPixels(c.Value.Scissor);
                    scissor.Send(device);
                } else {
                    device.SetScissorRect(c.Value.Scissor);
                }
                break;
        }
    }
}

void RestoreScissor(const DrawingState& inForce, DrawDevice& device, uint32_t width,
                    uint32_t height) {
    uint32_t on = 0;
    // A scissor test that was never set goes back to off, undoing the one that a clipped replay
    // turned on.
    device.SetRenderState(RsScissorTestEnable, inForce.RenderState(RsScissorTestEnable, on) ? on : 0);
    // Unknown, it is what the device was made with: the whole back buffer.
    device.SetScissorRect((inForce.Known & DrawingState::ScissorKnown)
                              ? inForce.Scissor
                              : ScissorRect{0, 0, static_cast<int32_t>(width),
                                            static_cast<int32_t>(height)});
}
