#pragma once
// A panel graphics device for tests: every drawing and creation call goes to a recording
// device, frames are counted, textures are fake handles by resource id.
#include <vector>

#include "render/bitmap_picture.h"
#include "render/d3d_graphics.h"
#include "tests/native/recording_device.h"

class RecordingGraphics : public D3DGRAPHICS {
public:
    bool HasDevice() const override { return true; }
    bool BeginFrame(const PixelRect* rects = nullptr, uint32_t count = 0) override {
        ++FramesBegun;
        ClearedRects.assign(rects, rects + count);
        return true;
    }
    bool EndFrame(const PixelRect* rects = nullptr, uint32_t count = 0) override {
        ++FramesPresented;
        PresentedRects.assign(rects, rects + count);
        return !LoseOnPresent;
    }
    DeviceState CheckDevice() override { return State; }
    bool ResetDevice() override {
        ++Resets;
        ResetBuffersAlive = Recorder.liveBufferCount();
        if (!ResetSucceeds) return false;
        State = DeviceState::Ready;
        return true;
    }
    GpuTexture* CreateTextureFromResource(void*, uint16_t resourceId) override {
        return FakeTexture(resourceId & 0xFF);
    }
    // A texture of a decoded picture: the picture is kept, the handle is its place there.
    GpuTexture* CreateTextureFromPicture(const TexturePicture& picture) override {
        Pictures.push_back(picture);
        return FakeTexture(static_cast<unsigned>(Pictures.size()));
    }
    void ReleaseTexture(GpuTexture*) override {}
    void SetTextureFilters() override {}

    GpuBuffer* MakeVertexBuffer(const GaugeVertex* v, uint32_t n) override {
        return Recorder.CreateVertexBuffer(v, n);
    }
    void FreeVertexBuffer(GpuBuffer* b) override { Recorder.ReleaseBuffer(b); }
    void SetTexture(uint32_t stage, GpuTexture* t) override { Recorder.SetTexture(stage, t); }
    void SetStreamSource(GpuBuffer* b) override { Recorder.SetStreamSource(b); }
    void SetWorld(const Mat4& m) override { Recorder.SetWorld(m); }
    void DrawPrimitive(PrimitiveType t, uint32_t f, uint32_t c) override {
        Recorder.DrawPrimitive(t, f, c);
    }
    void SetRenderState(uint32_t s, uint32_t v) override { Recorder.SetRenderState(s, v); }
    void LightEnable(uint32_t i, bool e) override { Recorder.LightEnable(i, e); }
    void SetMaterial(const GaugeMaterialValues& m) override { Recorder.SetMaterial(m); }
    void SetFVF(uint32_t f) override { Recorder.SetFVF(f); }
    void SetScissorRect(const ScissorRect& r) override { Recorder.SetScissorRect(r); }

    RecordingDevice Recorder;
    int FramesBegun = 0;
    // The rectangles of the last frame's clear and present; none: the whole back buffer.
    std::vector<PixelRect> ClearedRects, PresentedRects;
    int FramesPresented = 0;
    // A device that is lost at its next present, then reports State until reset.
    bool LoseOnPresent = false;
    DeviceState State = DeviceState::Ready;
    bool ResetSucceeds = true;
    int Resets = 0;
    size_t ResetBuffersAlive = 0;  // vertex buffers still alive when the reset came
    std::vector<TexturePicture> Pictures;  // given to CreateTextureFromPicture, in order
};
