#pragma once
// What is in force on the device, so that a Set call which sets what is already there can be
// skipped. Every instrument sets all it needs, so that each draws alone whatever was drawn
// before it; about a third of a full paint's state changes then repeat what is in force.
// The device layer asks before each call: a true answer means "send it" (and the value is
// now in force). Nothing is known after Forget: at the device's creation and after a reset,
// which take every state with them, and after the device layer sets states on its own.
// Portable: the Windows layer uses it, the tests drive it directly.
#include <cstdint>
#include <cstring>

#include "render/draw_device.h"

class StateCache {
public:
    StateCache() { Forget(); }

    void Forget();

    bool Texture(uint32_t stage, const GpuTexture* texture);
    bool StreamSource(const GpuBuffer* buffer);
    bool World(const Mat4& world);
    bool RenderState(uint32_t state, uint32_t value);
    bool Light(uint32_t index, bool enable);
    bool Material(const GaugeMaterialValues& material);
    bool Fvf(uint32_t format);
    bool Scissor(const ScissorRect& rect);

    // Calls sent and skipped since the counts were last taken.
    struct Counts {
        uint32_t Sent = 0, Skipped = 0;
    };
    Counts TakeCounts();

private:
    static constexpr uint32_t kStages = 8;
    static constexpr uint32_t kStates = 256;   // render state numbers below this are kept
    static constexpr uint32_t kLights = 8;

    bool Answer(bool changed);

    bool TextureKnown_[kStages];
    const GpuTexture* Texture_[kStages];
    bool StreamKnown_;
    const GpuBuffer* Stream_;
    bool WorldKnown_;
    Mat4 World_;
    bool StateKnown_[kStates];
    uint32_t State_[kStates];
    bool LightKnown_[kLights];
    bool Light_[kLights];
    bool MaterialKnown_;
    GaugeMaterialValues Material_;
    bool FvfKnown_;
    uint32_t Fvf_;
    bool ScissorKnown_;
    ScissorRect Scissor_;
    Counts Counts_;
};
