#pragma once
// A panel with a recording device, the texture set as fake handles and every mesh built, for
// tests of the instrument drawings: place a gauge, paint, look at the draws.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "instruments/draw_context.h"
#include "panel/aux_win.h"
#include "panel/repaint.h"
#include "render/texture_set.h"
#include "tests/native/recording_graphics.h"

// The digit (0 to 10, fractional while rolling) that a counter drum's angle brings to the
// front.
inline double DigitOfAngle(double angle) {
    double d = std::fmod((angle - 0.31415927) / 0.62831855, 10.0);
    return d < -1e-4 ? d + 10.0 : d;
}

// The angle a recorded drum was turned by: its world is (sizing) x rotation about x x scaling
// x translation, so its y row holds (0, cos a, sin a) times a positive factor.
inline double DrumAngle(const RecordedDraw& d) {
    return std::atan2(d.world().m[1][2], d.world().m[1][1]);
}

class InstrumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        panel.Graphics = &graphics;
        LoadTextureSet(&graphics, nullptr, panel.Textures);
        BuildGaugeMeshes(graphics, panel.Meshes);
        ReadGaugeLayout(nullptr, panel.Slots);  // every slot at its start values
        panel.FoundMask = 0;
    }
    void TearDown() override { panel.Graphics = nullptr; }

    void Place(int slot, float x, float y, float width, float height, float scale) {
        GaugeSlot& s = panel.Slots[slot];
        s.X = x;
        s.Y = y;
        s.Width = width;
        s.Height = height;
        s.Scale = scale;
        panel.FoundMask |= uint64_t{1} << slot;
    }
    // A whole paint: every configured gauge is drawn, changed or not (the paints of the
    // changed places alone have tests of their own).
    void Paint() {
        graphics.Recorder.clearCalls();
        panel.Paint.AskWhole(false);
        RepaintPanel(panel);
    }
    // What a paint of the panel would draw through, for calling one drawing on its own.
    GaugeDrawContext DrawContext() { return PanelDrawContext(panel, graphics); }
    const std::vector<RecordedDraw>& Draws() const { return graphics.Recorder.draws(); }
    std::vector<RecordedDraw> DrawsOf(GpuBuffer* buffer) const {
        std::vector<RecordedDraw> found;
        for (const RecordedDraw& d : Draws())
            if (d.buffer() == buffer) found.push_back(d);
        return found;
    }
    std::vector<RecordedDraw> DrawsWith(GpuTexture* texture) const {
        std::vector<RecordedDraw> found;
        for (const RecordedDraw& d : Draws())
            if (d.texture() == texture) found.push_back(d);
        return found;
    }
    Vec3 World(const RecordedDraw& d, uint32_t index) const {
        return graphics.Recorder.worldVertex(d, index);
    }
    // Degrees clockwise from 12 o'clock of vertex `index` of the draw around a centre, in
    // [0, 360).
    double Bearing(const RecordedDraw& d, float cx, float cy, uint32_t index = 0) const {
        const Vec3 p = World(d, index);
        double degrees = std::atan2(p.x - cx, p.y - cy) * 180.0 / M_PI;
        if (degrees < 0) degrees += 360.0;
        return degrees >= 359.995 ? 0.0 : degrees;
    }
    float Distance(const RecordedDraw& d, float cx, float cy, uint32_t index = 0) const {
        const Vec3 p = World(d, index);
        return std::hypot(p.x - cx, p.y - cy);
    }
    // Nearest z of a drum's surface (its front) in world space.
    float DrumFront(const RecordedDraw& d) const {
        float front = 1e9f;
        for (const Vec3& v : graphics.Recorder.worldVertices(d)) front = std::fmin(front, v.z);
        return front;
    }

    RecordingGraphics graphics;
    ZT4_AUX_WIN panel{0, 0, 800, 600};
};
