#include "tests/native/recording_device.h"

#include <gtest/gtest.h>

uint32_t RecordedState::renderState(uint32_t state, uint32_t fallback) const {
    const auto found = RenderStates.find(state);
    return found == RenderStates.end() ? fallback : found->second;
}

bool RecordedState::lightEnabled(uint32_t index) const {
    const auto found = Lights.find(index);
    return found != Lights.end() && found->second;
}

uint32_t VerticesOfPrimitives(PrimitiveType type, uint32_t count) {
    if (count == 0) return 0;
    switch (type) {
    case PrimitiveLineList:
        return 2 * count;
    case PrimitiveLineStrip:
        return count + 1;
    case PrimitiveTriangleList:
        return 3 * count;
    case PrimitiveTriangleStrip:
    case PrimitiveTriangleFan:
        return count + 2;
    }
    return 0;
}

uint32_t RecordedDraw::vertexCount() const { return VerticesOfPrimitives(Primitive, Count); }

GpuTexture* FakeTexture(unsigned id) {
    // Addresses inside one static block: distinct, non-null and never dereferenced.
    static char handles[256];
    return reinterpret_cast<GpuTexture*>(&handles[id % sizeof handles]);
}

RecordedCall& RecordingDevice::record(DeviceCall type) {
    calls_.push_back(RecordedCall{type});
    return calls_.back();
}

void RecordingDevice::SetTexture(uint32_t stage, GpuTexture* texture) {
    RecordedCall& call = record(DeviceCall::SetTexture);
    call.Stage = stage;
    call.Texture = texture;
    if (stage < RecordedState::StageCount) state_.Textures[stage] = texture;
}

void RecordingDevice::SetStreamSource(GpuBuffer* buffer) {
    record(DeviceCall::SetStreamSource).Buffer = buffer;
    state_.Stream = buffer;
}

void RecordingDevice::SetWorld(const Mat4& world) {
    record(DeviceCall::SetWorld).World = world;
    state_.World = world;
}

void RecordingDevice::DrawPrimitive(PrimitiveType type, uint32_t first, uint32_t count) {
    RecordedCall& call = record(DeviceCall::DrawPrimitive);
    call.Primitive = type;
    call.First = first;
    call.Count = count;
    draws_.push_back(RecordedDraw{calls_.size() - 1, type, first, count, state_});
}

void RecordingDevice::SetRenderState(uint32_t state, uint32_t value) {
    RecordedCall& call = record(DeviceCall::SetRenderState);
    call.State = state;
    call.Value = value;
    state_.RenderStates[state] = value;
}

void RecordingDevice::LightEnable(uint32_t index, bool enable) {
    RecordedCall& call = record(DeviceCall::LightEnable);
    call.Light = index;
    call.Enable = enable;
    state_.Lights[index] = enable;
}

void RecordingDevice::SetMaterial(const GaugeMaterialValues& material) {
    record(DeviceCall::SetMaterial).Material = material;
    state_.MaterialSet = true;
    state_.Material = material;
}

void RecordingDevice::SetFVF(uint32_t format) {
    record(DeviceCall::SetFVF).Format = format;
    state_.Format = format;
}

void RecordingDevice::SetScissorRect(const ScissorRect& rect) {
    record(DeviceCall::SetScissorRect).Scissor = rect;
    state_.ScissorSet = true;
    state_.Scissor = rect;
}

GpuBuffer* RecordingDevice::MakeVertexBuffer(const GaugeVertex* vertices, uint32_t count) {
    RecordedCall& call = record(DeviceCall::CreateVertexBuffer);
    call.Count = count;
    if (failing_.count(creations_++) != 0) return nullptr;
    records_.push_back(std::make_unique<BufferRecord>());
    BufferRecord* buffer = records_.back().get();
    buffer->Vertices.assign(vertices, vertices + count);
    GpuBuffer* handle = reinterpret_cast<GpuBuffer*>(buffer);
    byHandle_[handle] = buffer;
    buffers_.push_back(handle);
    call.Buffer = handle;
    return handle;
}

void RecordingDevice::FreeVertexBuffer(GpuBuffer* buffer) {
    record(DeviceCall::ReleaseBuffer).Buffer = buffer;
    const auto found = byHandle_.find(buffer);
    if (found == byHandle_.end() || !found->second->Live) {
        ++badReleases_;
        return;
    }
    found->second->Live = false;
}

std::size_t RecordingDevice::countCalls(DeviceCall type) const {
    std::size_t n = 0;
    for (const RecordedCall& call : calls_) n += call.Type == type ? 1 : 0;
    return n;
}

void RecordingDevice::clearCalls() {
    calls_.clear();
    draws_.clear();
}

const RecordingDevice::BufferRecord* RecordingDevice::find(GpuBuffer* buffer) const {
    const auto found = byHandle_.find(buffer);
    return found == byHandle_.end() ? nullptr : found->second;
}

const std::vector<GaugeVertex>& RecordingDevice::vertices(GpuBuffer* buffer) const {
    static const std::vector<GaugeVertex> none;
    const BufferRecord* record = find(buffer);
    if (!record) {
        ADD_FAILURE() << "not a buffer of this device: " << static_cast<const void*>(buffer);
        return none;
    }
    return record->Vertices;
}

bool RecordingDevice::isLive(GpuBuffer* buffer) const {
    const BufferRecord* record = find(buffer);
    return record && record->Live;
}

std::size_t RecordingDevice::liveBufferCount() const {
    std::size_t n = 0;
    for (const auto& record : records_) n += record->Live ? 1 : 0;
    return n;
}

const GaugeVertex& RecordingDevice::drawVertex(const RecordedDraw& draw, uint32_t index) const {
    static const GaugeVertex none = {};
    const std::vector<GaugeVertex>& all = vertices(draw.buffer());
    const std::size_t at = std::size_t{draw.First} + index;
    if (at >= all.size()) {
        ADD_FAILURE() << "vertex " << at << " of a buffer of " << all.size();
        return none;
    }
    return all[at];
}

Vec3 RecordingDevice::worldVertex(const RecordedDraw& draw, uint32_t index) const {
    const GaugeVertex& v = drawVertex(draw, index);
    return TransformPoint({v.x, v.y, v.z}, draw.world());
}

std::vector<Vec3> RecordingDevice::worldVertices(const RecordedDraw& draw) const {
    std::vector<Vec3> out;
    const uint32_t n = draw.vertexCount();
    out.reserve(n);
    for (uint32_t i = 0; i < n; ++i) out.push_back(worldVertex(draw, i));
    return out;
}
