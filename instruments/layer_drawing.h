#pragma once
// Small pieces every instrument drawer uses: the switch around 32-bit pictures with transparent
// parts, and one layer (texture, mesh, world, draw call) at a time.
#include "render/draw_device.h"

// Alpha blending with the picture's own alpha (source alpha over the rest), and off again.
inline void BlendOn(DrawDevice& device) {
    device.SetRenderState(RsAlphaBlendEnable, 1);
    device.SetRenderState(RsSrcBlend, BlendSrcAlpha);
    device.SetRenderState(RsDestBlend, BlendInvSrcAlpha);
}
inline void BlendOff(DrawDevice& device) { device.SetRenderState(RsAlphaBlendEnable, 0); }

inline void DrawLayer(DrawDevice& device, GpuTexture* texture, GpuBuffer* mesh, const Mat4& world,
                      PrimitiveType type, uint32_t first, uint32_t count) {
    device.SetTexture(0, texture);
    device.SetStreamSource(mesh);
    device.SetWorld(world);
    device.DrawPrimitive(type, first, count);
}
