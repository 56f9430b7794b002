#include "render/state_cache.h"

void StateCache::Forget() {
    for (uint32_t i = 0; i < kStages; ++i) TextureKnown_[i] = false, Texture_[i] = nullptr;
    StreamKnown_ = false, Stream_ = nullptr;
    WorldKnown_ = false;
    for (uint32_t i = 0; i < kStates; ++i) StateKnown_[i] = false, State_[i] = 0;
    for (uint32_t i = 0; i < kLights; ++i) LightKnown_[i] = false, Light_[i] = false;
    MaterialKnown_ = false;
    FvfKnown_ = false, Fvf_ = 0;
    ScissorKnown_ = false;
}

bool StateCache::Answer(bool changed) {
    if (changed) ++Counts_.Sent; else ++Counts_.Skipped;
    return changed;
}

StateCache::Counts StateCache::TakeCounts() {
    const Counts taken = Counts_;
    Counts_ = Counts();
    return taken;
}

bool StateCache::Texture(uint32_t stage, const GpuTexture* texture) {
    if (stage >= kStages) return Answer(true);  // not kept: always sent
    const bool changed = !TextureKnown_[stage] || Texture_[stage] != texture;
    TextureKnown_[stage] = true, Texture_[stage] = texture;
    return Answer(changed);
}

bool StateCache::StreamSource(const GpuBuffer* buffer) {
    const bool changed = !StreamKnown_ || Stream_ != buffer;
    StreamKnown_ = true, Stream_ = buffer;
    return Answer(changed);
}

bool StateCache::World(const Mat4& world) {
    // Compared bit for bit: a matrix equal only in value (0 and -0) is sent again.
    const bool changed = !WorldKnown_ || std::memcmp(&World_, &world, sizeof world) != 0;
    WorldKnown_ = true, World_ = world;
    return Answer(changed);
}

bool StateCache::RenderState(uint32_t state, uint32_t value) {
    if (state >= kStates) return Answer(true);
    const bool changed = !StateKnown_[state] || State_[state] != value;
    StateKnown_[state] = true, State_[state] = value;
    return Answer(changed);
}

bool StateCache::Light(uint32_t index, bool enable) {
    if (index >= kLights) return Answer(true);
    const bool changed = !LightKnown_[index] || Light_[index] != enable;
    LightKnown_[index] = true, Light_[index] = enable;
    return Answer(changed);
}

bool StateCache::Material(const GaugeMaterialValues& material) {
    const bool changed = !MaterialKnown_ || std::memcmp(&Material_, &material, sizeof material) != 0;
    MaterialKnown_ = true, Material_ = material;
    return Answer(changed);
}

bool StateCache::Fvf(uint32_t format) {
    const bool changed = !FvfKnown_ || Fvf_ != format;
    FvfKnown_ = true, Fvf_ = format;
    return Answer(changed);
}

bool StateCache::Scissor(const ScissorRect& rect) {
    const bool changed = !ScissorKnown_ || std::memcmp(&Scissor_, &rect, sizeof rect) != 0;
    ScissorKnown_ = true, Scissor_ = rect;
    return Answer(changed);
}
