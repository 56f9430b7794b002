// The device layer's record of what is in force: a Set call is skipped only when it sets
// exactly what is there, and after Forget (a device reset) nothing is skipped.
#include "render/state_cache.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

Mat4 Translation(float x) {
    Mat4 m{};
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1;
    m.m[3][0] = x;
    return m;
}

GaugeMaterialValues Material(float diffuse) {
    GaugeMaterialValues m{};
    m.Diffuse = {diffuse, diffuse, diffuse, 1};
    return m;
}

// Each kind of state with a setter for a value a and another value b.
struct Kind {
    std::string name;
    std::function<bool(StateCache&)> a, b;
};

std::vector<Kind> Kinds() {
    static int t1, t2, b1, b2;
    auto* texture1 = reinterpret_cast<GpuTexture*>(&t1);
    auto* texture2 = reinterpret_cast<GpuTexture*>(&t2);
    auto* buffer1 = reinterpret_cast<GpuBuffer*>(&b1);
    auto* buffer2 = reinterpret_cast<GpuBuffer*>(&b2);
    return {
        {"texture", [=](StateCache& c) { return c.Texture(0, texture1); },
         [=](StateCache& c) { return c.Texture(0, texture2); }},
        {"texture cleared", [=](StateCache& c) { return c.Texture(0, texture1); },
         [](StateCache& c) { return c.Texture(0, nullptr); }},
        {"stream source", [=](StateCache& c) { return c.StreamSource(buffer1); },
         [=](StateCache& c) { return c.StreamSource(buffer2); }},
        {"world", [](StateCache& c) { return c.World(Translation(1)); },
         [](StateCache& c) { return c.World(Translation(2)); }},
        {"render state", [](StateCache& c) { return c.RenderState(RsAmbient, 0xC0C0C0); },
         [](StateCache& c) { return c.RenderState(RsAmbient, 0xFFFFFF); }},
        {"light", [](StateCache& c) { return c.Light(0, true); },
         [](StateCache& c) { return c.Light(0, false); }},
        {"material", [](StateCache& c) { return c.Material(Material(1)); },
         [](StateCache& c) { return c.Material(Material(0.5f)); }},
        {"vertex format", [](StateCache& c) { return c.Fvf(GaugeVertexFormat); },
         [](StateCache& c) { return c.Fvf(0x102); }},
        {"scissor", [](StateCache& c) { return c.Scissor({0, 0, 10, 10}); },
         [](StateCache& c) { return c.Scissor({0, 0, 10, 11}); }},
    };
}

TEST(StateCache, SkipsOnlyWhatSetsTheValueInForce) {
    for (const Kind& k : Kinds()) {
        SCOPED_TRACE(k.name);
        StateCache cache;
        EXPECT_TRUE(k.a(cache)) << "nothing is known at first";
        EXPECT_FALSE(k.a(cache)) << "the same value again";
        EXPECT_TRUE(k.b(cache)) << "another value";
        EXPECT_TRUE(k.a(cache)) << "back to the first";
        EXPECT_FALSE(k.a(cache));
        // A reset of the device takes every state with it: nothing is skipped after it.
        cache.Forget();
        EXPECT_TRUE(k.a(cache)) << "after Forget";
        EXPECT_FALSE(k.a(cache));
    }
}

TEST(StateCache, KindsAndSlotsAreKeptApart) {
    StateCache cache;
    static int t;
    auto* texture = reinterpret_cast<GpuTexture*>(&t);
    EXPECT_TRUE(cache.Texture(0, texture));
    EXPECT_TRUE(cache.Texture(1, texture)) << "another stage";
    EXPECT_TRUE(cache.RenderState(RsAmbient, 1));
    EXPECT_TRUE(cache.RenderState(RsLighting, 1)) << "another render state";
    EXPECT_TRUE(cache.Light(1, true)) << "another light";
    EXPECT_FALSE(cache.Light(1, true));
    EXPECT_TRUE(cache.Light(0, true));
    // What the record does not keep is always sent.
    EXPECT_TRUE(cache.Texture(100, texture));
    EXPECT_TRUE(cache.Texture(100, texture));
    EXPECT_TRUE(cache.RenderState(100000, 1));
    EXPECT_TRUE(cache.RenderState(100000, 1));
    // A matrix equal only in value (-0 for 0) is sent again: compared bit for bit.
    Mat4 zero = Translation(0.0f), negativeZero = Translation(-0.0f);
    EXPECT_TRUE(cache.World(zero));
    EXPECT_TRUE(cache.World(negativeZero));
}

TEST(StateCache, CountsWhatWasSentAndSkipped) {
    StateCache cache;
    cache.Fvf(1), cache.Fvf(1), cache.Fvf(1), cache.Fvf(2);
    const StateCache::Counts counts = cache.TakeCounts();
    EXPECT_EQ(counts.Sent, 2u);
    EXPECT_EQ(counts.Skipped, 2u);
    EXPECT_EQ(cache.TakeCounts().Sent, 0u);  // taken
}

}  // namespace
