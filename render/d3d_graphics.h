#pragma once
// The graphics device that draws the panel window's client area. The panel sees it through
// this interface; the Direct3D 9 object behind it lives in the Windows layer, and the tests
// put a recording device in its place.
#include <cstddef>
#include <cstdint>

#include "render/draw_device.h"
#include "render/frame_recorder.h"

struct TexturePicture;

class D3DGRAPHICS : public DrawDevice, public DeviceFactory {
public:
    // False when device creation failed: nothing can be drawn then.
    virtual bool HasDevice() const = 0;
    // Clears the frame (only the given rectangles of the back buffer, when there are any:
    // the rest keeps the picture of the frames before), switches lighting on and begins the
    // scene; false without a device, and then no device call is made.
    virtual bool BeginFrame(const PixelRect* rects = nullptr, uint32_t count = 0) = 0;
    // Ends the scene and presents the back buffer on the client area: the whole of it, or
    // where the window shows the back buffer pixel for pixel, only the part holding the given
    // rectangles. False when the device was lost meanwhile (the screen locked, a full-screen
    // program, a new display mode): nothing shows until it has been reset.
    virtual bool EndFrame(const PixelRect* rects = nullptr, uint32_t count = 0) = 0;
    // What a lost device can do now.
    enum class DeviceState { Ready, Lost, NeedsReset };
    virtual DeviceState CheckDevice() = 0;
    // Resets a device that can be reset, with the settings it was made with; what lives in
    // the device's own memory (the vertex buffers) must have been released first. True when
    // it can draw again.
    virtual bool ResetDevice() = 0;
    // A texture from a BITMAP resource of the module; null when it could not be loaded.
    virtual GpuTexture* CreateTextureFromResource(void* module, uint16_t resourceId) = 0;
    // A texture of a picture decoded beforehand, with its levels as they are (the same
    // texture as from the resource); null when the device could not make it.
    virtual GpuTexture* CreateTextureFromPicture(const TexturePicture& picture) = 0;
    virtual void ReleaseTexture(GpuTexture* texture) = 0;
    // Linear minification and mipmap filters on stage 0, after the textures are loaded.
    virtual void SetTextureFilters() = 0;
};

// Creates the device for the window with a back buffer of width x height. Always returns an
// object unless memory runs out; HasDevice() tells whether it can draw.
D3DGRAPHICS* CreateD3DGraphics(void* window, uint32_t failMessage, uint32_t width,
                               uint32_t height);

// The message the device object sends to the window when it cannot be created (wParam 1:
// no Direct3D, 2: no device). The window has no handler for it; the log tells the story.
constexpr uint32_t WM_GRAPHICSFAILED = 36422;

// The bytes of a BITMAP resource of the module (its information header first), read in
// place; false when it has none of that id. Any thread may ask. The native build has none.
bool ReadBitmapResource(void* module, uint16_t resourceId, const uint8_t*& data, size_t& size);
