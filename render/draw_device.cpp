/*
 * Makes and releases vertex buffers through the derived class's hooks, and keeps a copy of each
 * made buffer's vertices under its handle, from its creation until its release.
 */
#include "render/draw_device.h"

GpuBuffer* DeviceFactory::CreateVertexBuffer(const GaugeVertex* vertices, uint32_t count) {
    GpuBuffer* buffer = MakeVertexBuffer(vertices, count);
    if (buffer != nullptr) Vertices[buffer].assign(vertices, vertices + count);
    return buffer;
}

void DeviceFactory::ReleaseBuffer(GpuBuffer* buffer) {
    Vertices.erase(buffer);
    FreeVertexBuffer(buffer);
}

const std::vector<GaugeVertex>* DeviceFactory::VerticesOf(const GpuBuffer* buffer) const {
    const auto found = Vertices.find(buffer);
    return found == Vertices.end() ? nullptr : &found->second;
}
