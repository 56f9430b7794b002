// The Direct3D 9 device of the panel window: created and used only on the window thread.
// Each drawing call of the instruments goes one to one to the device.
#include <d3d9.h>
#include <windows.h>

#include <cmath>
#include <cstring>
#include <new>

#include "render/bitmap_picture.h"
#include "render/d3d_graphics.h"
#include "render/state_cache.h"
#include "script/module.h"
#include "support/app_rep.h"

namespace {

void Log(const char* text) {
    if (TheLog) TheLog->LogText(1, text);
}

D3DMATRIX ToD3D(const Mat4& m) {
    D3DMATRIX d;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) d.m[i][j] = m.m[i][j];
    return d;
}

class D3D9Graphics final : public D3DGRAPHICS {
public:
    D3D9Graphics(HWND window, UINT failMessage, UINT width, UINT height);
    ~D3D9Graphics() override;

    bool HasDevice() const override { return Device != nullptr; }
    bool BeginFrame(const PixelRect* rects, uint32_t count) override;
    bool EndFrame(const PixelRect* rects, uint32_t count) override;
    DeviceState CheckDevice() override;
    bool ResetDevice() override;
    GpuTexture* CreateTextureFromResource(void* module, uint16_t resourceId) override;
    GpuTexture* CreateTextureFromPicture(const TexturePicture& picture) override;
    void ReleaseTexture(GpuTexture* texture) override;
    void SetTextureFilters() override;

    GpuBuffer* MakeVertexBuffer(const GaugeVertex* vertices, uint32_t count) override;
    void FreeVertexBuffer(GpuBuffer* buffer) override;

    // Each Set call goes to the device only when it changes what is in force.
    void SetTexture(uint32_t stage, GpuTexture* texture) override {
        if (Cache.Texture(stage, texture))
            Device->SetTexture(stage, reinterpret_cast<IDirect3DTexture9*>(texture));
    }
    void SetStreamSource(GpuBuffer* buffer) override {
        if (Cache.StreamSource(buffer))
            Device->SetStreamSource(0, reinterpret_cast<IDirect3DVertexBuffer9*>(buffer), 0,
                                    sizeof(GaugeVertex));
    }
    void SetWorld(const Mat4& world) override {
        if (!Cache.World(world)) return;
        const D3DMATRIX m = ToD3D(world);
        Device->SetTransform(D3DTS_WORLD, &m);
    }
    void DrawPrimitive(PrimitiveType type, uint32_t first, uint32_t count) override {
        Device->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(type), first, count);
    }
    void SetRenderState(uint32_t state, uint32_t value) override {
        if (Cache.RenderState(state, value))
            Device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(state), value);
    }
    void LightEnable(uint32_t index, bool enable) override {
        if (Cache.Light(index, enable)) Device->LightEnable(index, enable);
    }
    void SetMaterial(const GaugeMaterialValues& material) override {
        if (!Cache.Material(material)) return;
        D3DMATERIAL9 m;
        static_assert(sizeof m == sizeof material, "material layouts agree");
        std::memcpy(&m, &material, sizeof m);
        Device->SetMaterial(&m);
    }
    void SetFVF(uint32_t format) override {
        if (Cache.Fvf(format)) Device->SetFVF(format);
    }
    void SetScissorRect(const ScissorRect& rect) override {
        if (!Cache.Scissor(rect)) return;
        RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
        Device->SetScissorRect(&r);
    }

private:
    void SetupStencilMask();
    bool MakeDrawingSurfaces();
    bool DropMultisampling();
    void ReleaseDrawingSurfaces();
    IDirect3DTexture9* CreateOwnTexture(const TexturePicture& picture);
    void SetupCamera(float width, float height);

    D3DPRESENT_PARAMETERS PresentParams;
    HWND Window;
    UINT FailMessage;
    IDirect3D9* Direct3D = nullptr;
    IDirect3DDevice9* Device = nullptr;
    D3DCOLOR ClearColour = 0xFF353540;
    D3DMATRIX World;
    D3DLIGHT9 Light;
    StateCache Cache;
    // The back buffer is kept from one frame to the next (a copy swap effect), so that a paint
    // need draw and present only what changed. Direct3D multisamples only a back buffer that is
    // discarded at every present: with multisampling the panel draws into a multisampled
    // surface of its own, with its own depth buffer, and copies what it drew into the back
    // buffer at the end of each frame.
    D3DMULTISAMPLE_TYPE MultiSample = D3DMULTISAMPLE_NONE;
    DWORD MultiSampleQuality = 0;
    IDirect3DSurface9* DrawingTarget = nullptr;
    IDirect3DSurface9* DrawingDepth = nullptr;
};

D3D9Graphics::D3D9Graphics(HWND window, UINT failMessage, UINT width, UINT height)
    : Window(window), FailMessage(failMessage) {
    Log("in D3DGRAPHICS Constructor");
    std::memset(&PresentParams, 0, sizeof PresentParams);
    std::memset(&Light, 0, sizeof Light);
    Direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (Direct3D == nullptr) {
        SendMessageA(Window, FailMessage, 1, 0);
        Log("Direct3DCreate9 failed");
        return;
    }
    Log("Direct3DCreate9 g_pD3D success");

    // The question asks about full-screen use although the device is windowed; when it
    // fails (for the colour or the depth format), multisampling simply stays off.
    DWORD qualityLevels = 0, depthLevels = 0;
    if (SUCCEEDED(Direct3D->CheckDeviceMultiSampleType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL,
                                                        D3DFMT_X8R8G8B8, FALSE,
                                                        D3DMULTISAMPLE_NONMASKABLE,
                                                        &qualityLevels)) &&
        SUCCEEDED(Direct3D->CheckDeviceMultiSampleType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL,
                                                        D3DFMT_D24S8, FALSE,
                                                        D3DMULTISAMPLE_NONMASKABLE,
                                                        &depthLevels)) &&
        qualityLevels > 0 && depthLevels > 0) {
        MultiSample = D3DMULTISAMPLE_NONMASKABLE;
        MultiSampleQuality = (qualityLevels < depthLevels ? qualityLevels : depthLevels) - 1;
    }
    PresentParams.BackBufferWidth = width;
    PresentParams.BackBufferHeight = height;
    PresentParams.BackBufferFormat = D3DFMT_X8R8G8B8;
    PresentParams.BackBufferCount = 1;
    PresentParams.SwapEffect = D3DSWAPEFFECT_COPY;
    PresentParams.hDeviceWindow = Window;
    PresentParams.Windowed = TRUE;
    // Multisampled, the depth buffer is the drawing surface's own.
    PresentParams.EnableAutoDepthStencil = MultiSample == D3DMULTISAMPLE_NONE ? TRUE : FALSE;
    PresentParams.AutoDepthStencilFormat = D3DFMT_D24S8;

    if (FAILED(Direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, Window,
                                      D3DCREATE_SOFTWARE_VERTEXPROCESSING, &PresentParams,
                                      &Device))) {
        Device = nullptr;
        SendMessageA(Window, FailMessage, 2, 0);
        Log("g_pd3dDevice CreateDevice failed");
        return;
    }
    Log("g_pd3dDevice CreateDevice success");
    if (!MakeDrawingSurfaces() && !DropMultisampling()) {
        Device->Release();
        Device = nullptr;
        SendMessageA(Window, FailMessage, 2, 0);
        Log("g_pd3dDevice CreateDevice failed");
        return;
    }
    if (TheLog)
        TheLog->Log(1, "Back buffer %ux%u, kept between frames, multisampling %s", width, height,
                    MultiSample == D3DMULTISAMPLE_NONE ? "off" : "on");
    SetupCamera(static_cast<float>(width), static_cast<float>(height));

    Light.Type = D3DLIGHT_DIRECTIONAL;
    Light.Diffuse = {1, 1, 1, 0};
    Light.Specular = {1, 1, 1, 0};
    Light.Ambient = {0.1f, 0.1f, 0.1f, 0};
    Light.Position = {-200, 200, -500};
    const Vec3 direction = Vec3Normalize({800, -800, -800});
    Light.Direction = {direction.x, direction.y, direction.z};
    Light.Range = 1000;
    Light.Theta = 1.5707964f;
    Light.Phi = 1.5707964f;
    Device->SetLight(0, &Light);

    Device->SetRenderState(D3DRS_AMBIENT, 0x00C0C0C0);
    Device->SetRenderState(D3DRS_ANTIALIASEDLINEENABLE, TRUE);
    Device->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, TRUE);
    Log("leaving D3DGRAPHICS constructor");
    SetupStencilMask();
    Device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    Cache.Forget();  // the states above went to the device directly
}

D3D9Graphics::~D3D9Graphics() {
    const StateCache::Counts counts = Cache.TakeCounts();  // of the device's whole life
    if (TheLog && counts.Sent + counts.Skipped > 0)
        TheLog->Log(1, "State changes: %u sent to the device, %u skipped as already in force",
                    counts.Sent, counts.Skipped);
    Log("in D3DGRAPHICS destructor");
    ReleaseDrawingSurfaces();
    if (Device) Device->Release();
    if (Direct3D) Direct3D->Release();
}

void D3D9Graphics::SetupStencilMask() {
    Device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    Device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    Device->SetRenderState(D3DRS_STENCILREF, 1);
    Device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
    Device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 0.0f, 0);
}

void D3D9Graphics::SetupCamera(float width, float height) {
    World = ToD3D(MatrixIdentity());
    Device->SetTransform(D3DTS_WORLD, &World);
    const D3DMATRIX view = ToD3D(MatrixLookAtLH({0, 0, -1100}, {0, 0, 0}, {0, 1, 0}));
    Device->SetTransform(D3DTS_VIEW, &view);
    const D3DMATRIX projection = ToD3D(MatrixOrthoLH(width, height, -300.0f, 2000.0f));
    Device->SetTransform(D3DTS_PROJECTION, &projection);
}

bool D3D9Graphics::MakeDrawingSurfaces() {
    if (MultiSample == D3DMULTISAMPLE_NONE) return true;
    const UINT width = PresentParams.BackBufferWidth, height = PresentParams.BackBufferHeight;
    if (FAILED(Device->CreateRenderTarget(width, height, D3DFMT_X8R8G8B8, MultiSample,
                                          MultiSampleQuality, FALSE, &DrawingTarget, nullptr)) ||
        FAILED(Device->CreateDepthStencilSurface(width, height, D3DFMT_D24S8, MultiSample,
                                                 MultiSampleQuality, FALSE, &DrawingDepth,
                                                 nullptr)) ||
        FAILED(Device->SetRenderTarget(0, DrawingTarget)) ||
        FAILED(Device->SetDepthStencilSurface(DrawingDepth))) {
        if (TheLog) TheLog->Log(1, "Multisampled drawing surface %ux%u could not be made", width, height);
        ReleaseDrawingSurfaces();
        return false;
    }
    return true;
}

// Without its multisampled surfaces the panel draws into the back buffer, which then needs the
// device's own depth buffer: a reset gives it one.
bool D3D9Graphics::DropMultisampling() {
    MultiSample = D3DMULTISAMPLE_NONE;
    MultiSampleQuality = 0;
    PresentParams.EnableAutoDepthStencil = TRUE;
    D3DPRESENT_PARAMETERS params = PresentParams;
    const bool reset = SUCCEEDED(Device->Reset(&params));
    Log(reset ? "Drawing without multisampling" : "Device reset without multisampling failed");
    return reset;
}

void D3D9Graphics::ReleaseDrawingSurfaces() {
    if (DrawingTarget == nullptr && DrawingDepth == nullptr) return;
    // The device lets go of them too: the back buffer is its target again until they are
    // made anew.
    IDirect3DSurface9* back = nullptr;
    if (Device && SUCCEEDED(Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back))) {
        Device->SetRenderTarget(0, back);
        back->Release();
    }
    if (Device) Device->SetDepthStencilSurface(nullptr);
    if (DrawingTarget) DrawingTarget->Release();
    if (DrawingDepth) DrawingDepth->Release();
    DrawingTarget = nullptr;
    DrawingDepth = nullptr;
}

namespace {
RECT ToRect(const PixelRect& r) { return RECT{r.Left, r.Top, r.Right, r.Bottom}; }
}  // namespace

bool D3D9Graphics::BeginFrame(const PixelRect* rects, uint32_t count) {
    if (Device == nullptr) return false;
    // A clear keeps inside the scissor rectangle while the test is on.
    SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
    if (rects == nullptr || count == 0) {
        Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, ClearColour, 1.0f, 0);
    } else {
        D3DRECT cleared[16];
        for (uint32_t done = 0; done < count;) {
            DWORD n = 0;
            for (; n < 16 && done < count; ++n, ++done)
                cleared[n] = {rects[done].Left, rects[done].Top, rects[done].Right, rects[done].Bottom};
            Device->Clear(n, cleared, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, ClearColour, 1.0f, 0);
        }
    }
    SetRenderState(D3DRS_LIGHTING, TRUE);
    Device->BeginScene();
    return true;
}

bool D3D9Graphics::EndFrame(const PixelRect* rects, uint32_t count) {
    if (Device == nullptr) return true;
    Device->EndScene();
    const bool part = rects != nullptr && count > 0;
    PixelRect bounds;
    for (uint32_t i = 0; part && i < count; ++i) bounds = UnionOf(bounds, rects[i]);
    if (DrawingTarget != nullptr) {
        IDirect3DSurface9* back = nullptr;
        if (SUCCEEDED(Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back))) {
            if (!part) {
                Device->StretchRect(DrawingTarget, nullptr, back, nullptr, D3DTEXF_NONE);
            } else {
                for (uint32_t i = 0; i < count; ++i) {
                    const RECT r = ToRect(rects[i]);
                    Device->StretchRect(DrawingTarget, &r, back, &r, D3DTEXF_NONE);
                }
            }
            back->Release();
        }
    }
    // Where the window is not the back buffer's size, the back buffer is stretched onto it:
    // a part stretched alone would not meet the rest pixel for pixel, so all of it goes.
    RECT client{0, 0, 0, 0};
    GetClientRect(Window, &client);
    const bool sameSize = client.right - client.left == static_cast<LONG>(PresentParams.BackBufferWidth) &&
                          client.bottom - client.top == static_cast<LONG>(PresentParams.BackBufferHeight);
    HRESULT presented;
    if (part && sameSize && !bounds.Empty()) {
        const RECT r = ToRect(bounds);
        presented = Device->Present(&r, &r, nullptr, nullptr);
    } else {
        presented = Device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    return presented != D3DERR_DEVICELOST;
}

D3DGRAPHICS::DeviceState D3D9Graphics::CheckDevice() {
    if (Device == nullptr) return DeviceState::Ready;
    switch (Device->TestCooperativeLevel()) {
        case D3D_OK: return DeviceState::Ready;
        case D3DERR_DEVICENOTRESET: return DeviceState::NeedsReset;
        default: return DeviceState::Lost;  // not yet: try again later
    }
}

bool D3D9Graphics::ResetDevice() {
    if (Device == nullptr) return false;
    // What lives in the device's own memory goes before a reset.
    ReleaseDrawingSurfaces();
    D3DPRESENT_PARAMETERS params = PresentParams;  // Reset may write into them
    if (FAILED(Device->Reset(&params))) return false;
    if (!MakeDrawingSurfaces() && !DropMultisampling()) return false;
    // A reset device has lost every state set on it: set them up as at creation.
    SetupCamera(static_cast<float>(PresentParams.BackBufferWidth),
                static_cast<float>(PresentParams.BackBufferHeight));
    Device->SetLight(0, &Light);
    Device->SetRenderState(D3DRS_AMBIENT, 0x00C0C0C0);
    Device->SetRenderState(D3DRS_ANTIALIASEDLINEENABLE, TRUE);
    Device->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, TRUE);
    SetupStencilMask();
    Device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    SetTextureFilters();  // set once when the textures were loaded, gone with the reset
    Cache.Forget();       // the reset took every state in force with it
    return true;
}

// The bytes of a BITMAP resource of the module (its information header first).
bool ResourceBitmap(HMODULE module, uint16_t resourceId, const uint8_t*& data, size_t& size) {
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(resourceId), MAKEINTRESOURCEA(2));
    if (found == nullptr) return false;
    HGLOBAL loaded = LoadResource(module, found);
    const void* locked = loaded ? LockResource(loaded) : nullptr;
    if (locked == nullptr) return false;
    data = static_cast<const uint8_t*>(locked);
    size = SizeofResource(module, found);
    return true;
}

GpuTexture* D3D9Graphics::CreateTextureFromResource(void* module, uint16_t resourceId) {
    if (Device == nullptr) return nullptr;
    const uint8_t* data = nullptr;
    size_t size = 0;
    BgraPicture picture;
    if (!ResourceBitmap(static_cast<HMODULE>(module), resourceId, data, size) ||
        !ReadBitmap(data, size, picture)) {
        if (TheLog) TheLog->Log(1, "Texture %u: no bitmap the panel can read", resourceId);
        return nullptr;
    }
    IDirect3DTexture9* texture = CreateOwnTexture(MakeTexturePicture(picture));
    if (texture == nullptr && TheLog)
        TheLog->Log(1, "Texture %u: the device could not make it", resourceId);
    return reinterpret_cast<GpuTexture*>(texture);
}

GpuTexture* D3D9Graphics::CreateTextureFromPicture(const TexturePicture& picture) {
    if (Device == nullptr) return nullptr;
    return reinterpret_cast<GpuTexture*>(CreateOwnTexture(picture));
}

// An A8R8G8B8 texture of the picture's levels (powers of two, a full mipmap chain), in the
// managed pool (so that it outlives a reset of the device).
IDirect3DTexture9* D3D9Graphics::CreateOwnTexture(const TexturePicture& picture) {
    if (picture.Levels.empty()) return nullptr;
    const BgraPicture& top = picture.Levels.front();
    const UINT levels = static_cast<UINT>(picture.Levels.size());
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(Device->CreateTexture(top.Width, top.Height, levels, 0, D3DFMT_A8R8G8B8,
                                     D3DPOOL_MANAGED, &texture, nullptr)))
        return nullptr;
    const UINT made = texture->GetLevelCount() < levels ? texture->GetLevelCount() : levels;
    for (UINT i = 0; i < made; ++i) {
        const BgraPicture& level = picture.Levels[i];
        D3DLOCKED_RECT locked;
        if (FAILED(texture->LockRect(i, &locked, nullptr, 0))) {
            texture->Release();
            return nullptr;
        }
        const size_t rowBytes = size_t{level.Width} * 4;
        for (UINT y = 0; y < level.Height; ++y)
            std::memcpy(static_cast<uint8_t*>(locked.pBits) + size_t{y} * locked.Pitch,
                        &level.Pixels[y * rowBytes], rowBytes);
        texture->UnlockRect(i);
    }
    return texture;
}

void D3D9Graphics::ReleaseTexture(GpuTexture* texture) {
    if (texture) reinterpret_cast<IDirect3DTexture9*>(texture)->Release();
}

void D3D9Graphics::SetTextureFilters() {
    if (Device == nullptr) return;
    Device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    Device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
}

GpuBuffer* D3D9Graphics::MakeVertexBuffer(const GaugeVertex* vertices, uint32_t count) {
    if (Device == nullptr || count == 0) return nullptr;
    const UINT length = count * sizeof(GaugeVertex);
    IDirect3DVertexBuffer9* buffer = nullptr;
    if (FAILED(Device->CreateVertexBuffer(length, 0, GaugeVertexFormat, D3DPOOL_DEFAULT, &buffer,
                                          nullptr)))
        return nullptr;
    void* data = nullptr;
    if (SUCCEEDED(buffer->Lock(0, length, &data, 0))) {
        std::memcpy(data, vertices, length);
        buffer->Unlock();
    }
    return reinterpret_cast<GpuBuffer*>(buffer);
}

void D3D9Graphics::FreeVertexBuffer(GpuBuffer* buffer) {
    if (buffer) reinterpret_cast<IDirect3DVertexBuffer9*>(buffer)->Release();
}

}  // namespace

bool ReadBitmapResource(void* module, uint16_t resourceId, const uint8_t*& data, size_t& size) {
    return ResourceBitmap(static_cast<HMODULE>(module), resourceId, data, size);
}

D3DGRAPHICS* CreateD3DGraphics(void* window, uint32_t failMessage, uint32_t width,
                               uint32_t height) {
    return new (std::nothrow)
        D3D9Graphics(static_cast<HWND>(window), failMessage, width, height);
}
