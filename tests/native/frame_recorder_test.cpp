// Painting only what changed: where a recorded gauge's draws land, that a gauge replayed alone
// sees the same device state at each draw as in a whole paint, and which places a paint must
// draw again when a gauge changed.
#include "render/frame_recorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <vector>

#include "panel/repaint_plan.h"
#include "tests/native/recording_device.h"

namespace {

constexpr uint32_t Width = 800, Height = 600;

// A square of side 2 * half about the origin, as two triangles.
std::vector<GaugeVertex> Square(float half) {
    auto v = [](float x, float y) { return GaugeVertex{x, y, 0, 0, 0, -1, 0, 0}; };
    return {v(-half, -half), v(-half, half), v(half, half),
            v(-half, -half), v(half, half), v(half, -half)};
}

// A frame of a few gauges drawn from one device's buffers, as the instruments would.
struct Fixture {
    RecordingDevice factory;  // makes the buffers (and knows their vertices)
    GpuBuffer* square = nullptr;
    FrameRecorder recorder;

    Fixture() {
        const std::vector<GaugeVertex> s = Square(50);
        square = factory.CreateVertexBuffer(s.data(), static_cast<uint32_t>(s.size()));
    }

    // A gauge: its texture, the square at (x, y) in world units, blending as asked.
    void Gauge(int id, float x, float y, unsigned texture, bool setsTexture = true) {
        recorder.BeginPiece(id);
        if (setsTexture) recorder.SetTexture(0, FakeTexture(texture));
        recorder.SetStreamSource(square);
        recorder.SetWorld(MatrixTranslation(x, y, 0));
        recorder.DrawPrimitive(PrimitiveTriangleList, 0, 2);
    }

    void Record(RecordedFrame& frame, const std::function<void()>& draw) {
        recorder.BeginFrame(frame, factory, Width, Height);
        draw();
        recorder.EndFrame();
    }
};

TEST(FrameRecorder, BoundsAreWhereTheDrawsLandOnTheBackBuffer) {
    Fixture f;
    RecordedFrame frame;
    f.Record(frame, [&] {
        f.Gauge(1, 100, 50, 1);  // pixels 450..550 across, 200..300 down
        // Scaled and turned: the square's corners reach 50 * 2 * sqrt(2) from the centre.
        f.recorder.BeginPiece(2);
        f.recorder.SetWorld(MatrixScaling(2, 2, 1) * MatrixRotationZ(0.78539816f) *
                            MatrixTranslation(-200, 0, 0));
        f.recorder.DrawPrimitive(PrimitiveTriangleList, 0, 2);
        // Under a scissor rectangle, only what it lets through.
        f.recorder.BeginPiece(3);
        f.recorder.SetScissorRect({0, 0, 420, 290});
        f.recorder.SetRenderState(RsScissorTestEnable, 1);
        f.recorder.SetWorld(MatrixTranslation(0, 0, 0));
        f.recorder.DrawPrimitive(PrimitiveTriangleList, 0, 2);
        f.recorder.SetRenderState(RsScissorTestEnable, 0);
        // A buffer the factory did not make: it may land anywhere.
        f.recorder.BeginPiece(4);
        f.recorder.SetStreamSource(reinterpret_cast<GpuBuffer*>(&f));
        f.recorder.DrawPrimitive(PrimitiveTriangleList, 0, 2);
        // Nothing drawn: nowhere. Off the screen: nowhere either.
        f.recorder.BeginPiece(5);
        f.recorder.SetTexture(0, nullptr);
        f.Gauge(6, 2000, 0, 1);
    });
    ASSERT_EQ(frame.Pieces.size(), 6u);
    const int32_t m = FrameRecorder::Margin;
    EXPECT_EQ(frame.Pieces[0].Bounds, (PixelRect{450 - m, 200 - m, 550 + m + 1, 300 + m + 1}));
    const PixelRect turned = frame.Pieces[1].Bounds;
    EXPECT_NEAR(turned.Left, 200 - 141.42 - m, 1.5);
    EXPECT_NEAR(turned.Right, 200 + 141.42 + m + 1, 1.5);
    EXPECT_NEAR(turned.Top, 300 - 141.42 - m, 1.5);
    EXPECT_EQ(frame.Pieces[2].Bounds, (PixelRect{350 - m, 250 - m, 420, 290}));
    EXPECT_EQ(frame.Pieces[3].Bounds, (PixelRect{0, 0, int32_t{Width}, int32_t{Height}}));
    EXPECT_TRUE(frame.Pieces[4].Bounds.Empty());
    EXPECT_TRUE(frame.Pieces[5].Bounds.Empty());
}

// The state a draw of the piece saw on the device, less the scissor test.
struct SeenState {
    GpuTexture* texture;
    GpuBuffer* stream;
    Mat4 world;
    uint32_t blend, lighting, format;
    bool light;
};
SeenState Seen(const RecordedDraw& d) {
    return {d.texture(), d.buffer(), d.world(), d.State.renderState(RsAlphaBlendEnable),
            d.State.renderState(RsLighting), d.State.Format, d.State.lightEnabled(0)};
}
void ExpectSame(const SeenState& a, const SeenState& b, const char* what) {
    EXPECT_EQ(a.texture, b.texture) << what;
    EXPECT_EQ(a.stream, b.stream) << what;
    EXPECT_EQ(0, std::memcmp(&a.world, &b.world, sizeof a.world)) << what;
    EXPECT_EQ(a.blend, b.blend) << what;
    EXPECT_EQ(a.lighting, b.lighting) << what;
    EXPECT_EQ(a.format, b.format) << what;
    EXPECT_EQ(a.light, b.light) << what;
}

TEST(FrameRecorder, AGaugeReplayedAloneSeesWhatItSawInTheWholePaint) {
    Fixture f;
    RecordedFrame frame;
    // The second gauge relies on the first: it sets no texture, and draws with the blending,
    // the light and the format the first left; the third turns blending off again.
    f.Record(frame, [&] {
        f.recorder.BeginPiece(0);
        f.recorder.SetFVF(GaugeVertexFormat);
        f.recorder.LightEnable(0, true);
        f.recorder.SetRenderState(RsAlphaBlendEnable, 1);
        f.Gauge(1, -200, 0, 7);
        f.Gauge(2, 0, 0, 0, /*setsTexture=*/false);
        f.recorder.SetRenderState(RsAlphaBlendEnable, 0);
        f.Gauge(3, 200, 0, 9);
    });

    RecordingDevice whole;
    for (const RecordedPiece& p : frame.Pieces) ReplayPiece(frame, p, whole, nullptr);
    ASSERT_EQ(whole.draws().size(), 3u);

    // A device that a later gauge has left otherwise: another texture, no blending, no light.
    RecordingDevice alone;
    alone.SetTexture(0, FakeTexture(9));
    alone.SetRenderState(RsAlphaBlendEnable, 0);
    alone.LightEnable(0, false);
    alone.SetWorld(MatrixTranslation(5, 5, 5));
    const PixelRect clip{380, 280, 420, 320};
    ASSERT_EQ(frame.Pieces.size(), 4u);
    ReplayPiece(frame, frame.Pieces[2], alone, &clip);
    ASSERT_EQ(alone.draws().size(), 1u);
    ExpectSame(Seen(alone.draws()[0]), Seen(whole.draws()[1]), "second gauge alone");
    EXPECT_EQ(alone.draws()[0].State.renderState(RsScissorTestEnable), 1u);
    const ScissorRect s = alone.draws()[0].State.Scissor;
    EXPECT_EQ((PixelRect{s.Left, s.Top, s.Right, s.Bottom}), clip);
}

TEST(FrameRecorder, AClippedReplayNarrowsTheGaugesOwnScissorAndHoldsBackWhatFallsOutside) {
    Fixture f;
    RecordedFrame frame;
    f.Record(frame, [&] {
        f.recorder.BeginPiece(1);
        f.recorder.SetScissorRect({100, 100, 200, 200});
        f.recorder.SetRenderState(RsScissorTestEnable, 1);
        f.recorder.SetStreamSource(f.square);
        f.recorder.DrawPrimitive(PrimitiveTriangleList, 0, 2);
        f.recorder.SetScissorRect({500, 500, 600, 600});
        f.recorder.DrawPrimitive(PrimitiveTriangleList, 0, 2);
        f.recorder.SetRenderState(RsScissorTestEnable, 0);
        f.recorder.DrawPrimitive(PrimitiveTriangleList, 0, 2);
    });
    struct Case {
        const char* name;
        PixelRect clip;
        std::vector<PixelRect> scissors;  // of the draws sent
    };
    const Case cases[] = {
        {"clip across the first rectangle", {150, 150, 400, 400},
         {{150, 150, 200, 200}, {150, 150, 400, 400}}},
        {"clip inside the second", {520, 520, 540, 540},
         {{520, 520, 540, 540}, {520, 520, 540, 540}}},
    };
    for (const Case& c : cases) {
        RecordingDevice device;
        ReplayPiece(frame, frame.Pieces[0], device, &c.clip);
        ASSERT_EQ(device.draws().size(), c.scissors.size()) << c.name;
        for (size_t i = 0; i < c.scissors.size(); ++i) {
            const RecordedDraw& d = device.draws()[i];
            EXPECT_EQ(d.State.renderState(RsScissorTestEnable), 1u) << c.name;
            const ScissorRect s = d.State.Scissor;
            EXPECT_EQ((PixelRect{s.Left, s.Top, s.Right, s.Bottom}), c.scissors[i]) << c.name << " " << i;
        }
        // Afterwards the device has the scissor state a whole paint leaves: the test off.
        RestoreScissor(f.recorder.State(), device, Width, Height);
        EXPECT_EQ(device.state().renderState(RsScissorTestEnable, 7), 0u) << c.name;
    }
}

TEST(RepaintPlan, AChangedGaugeRepaintsWhereItWasAndWhereItIsNow) {
    Fixture f;
    auto record = [&](float needleX, unsigned secondTexture, bool secondSetsBlend) {
        RecordedFrame frame;
        f.Record(frame, [&] {
            f.Gauge(1, -300, 0, 1);
            f.Gauge(2, needleX, 0, secondTexture);
            if (secondSetsBlend) f.recorder.SetRenderState(RsAlphaBlendEnable, 1);
            f.Gauge(3, 300, 0, 3, /*setsTexture=*/false);
        });
        return frame;
    };
    const RecordedFrame shown = record(0, 2, false);
    const int32_t m = FrameRecorder::Margin;
    auto at = [&](float x) {  // the square's rectangle at world x
        const int32_t left = static_cast<int32_t>(400 + x - 50);
        return PixelRect{left - m, 250 - m, left + 100 + m + 1, 350 + m + 1};
    };

    EXPECT_TRUE(PlanRepaint(shown, record(0, 2, false), false).Nothing()) << "nothing changed";
    EXPECT_TRUE(PlanRepaint(shown, record(0, 2, false), true).Whole) << "a whole paint asked for";

    // Moved a little: the old and new place overlap and become one.
    RepaintPlan plan = PlanRepaint(shown, record(10, 2, false), false);
    ASSERT_FALSE(plan.Whole);
    ASSERT_EQ(plan.Rects.size(), 1u);
    EXPECT_EQ(plan.Rects[0], UnionOf(at(0), at(10)));

    // Another texture in place: only its own place. The third gauge, which inherits the
    // texture, changes with it and is repainted too.
    plan = PlanRepaint(shown, record(0, 5, false), false);
    ASSERT_EQ(plan.Rects.size(), 2u);
    EXPECT_EQ(plan.Rects[0], at(0));
    EXPECT_EQ(plan.Rects[1], at(300));

    // A state the second gauge leaves for the third changes the third's start.
    plan = PlanRepaint(shown, record(0, 2, true), false);
    ASSERT_EQ(plan.Rects.size(), 2u);
    EXPECT_EQ(plan.Rects[1], at(300));

    // A gauge more or less: the whole window.
    RecordedFrame fewer;
    f.Record(fewer, [&] { f.Gauge(1, -300, 0, 1); });
    EXPECT_TRUE(PlanRepaint(shown, fewer, false).Whole);
}

TEST(RepaintPlan, ChangesOverMostOfTheWindowPaintItWhole) {
    Fixture f;
    const std::vector<GaugeVertex> big = Square(300);
    GpuBuffer* large = f.factory.CreateVertexBuffer(big.data(), static_cast<uint32_t>(big.size()));
    auto record = [&](unsigned texture) {
        RecordedFrame frame;
        f.Record(frame, [&] {
            f.recorder.BeginPiece(1);
            f.recorder.SetTexture(0, FakeTexture(texture));
            f.recorder.SetStreamSource(large);
            f.recorder.SetWorld(MatrixIdentity());
            f.recorder.DrawPrimitive(PrimitiveTriangleList, 0, 2);
        });
        return frame;
    };
    EXPECT_TRUE(PlanRepaint(record(1), record(2), false).Whole);
}

TEST(RepaintPlan, JoinedRectanglesNeverOverlapAndAreFewEnough) {
    struct Case {
        const char* name;
        std::vector<PixelRect> in;
        size_t max;
        std::vector<PixelRect> out;
    };
    const Case cases[] = {
        {"apart stay apart", {{0, 0, 10, 10}, {20, 0, 30, 10}}, 8, {{0, 0, 10, 10}, {20, 0, 30, 10}}},
        {"a join reaches a third", {{0, 0, 10, 10}, {15, 15, 30, 30}, {5, 5, 20, 16}}, 8,
         {{0, 0, 30, 30}}},
        {"empty ones go", {{0, 0, 0, 10}, {5, 5, 6, 6}}, 8, {{5, 5, 6, 6}}},
        {"too many: the nearest pair first", {{0, 0, 10, 10}, {11, 0, 20, 10}, {100, 100, 110, 110}}, 2,
         {{0, 0, 20, 10}, {100, 100, 110, 110}}},
    };
    for (const Case& c : cases) {
        std::vector<PixelRect> rects = c.in;
        JoinRects(rects, c.max);
        EXPECT_EQ(rects, c.out) << c.name;
    }
}

}  // namespace
