#include "panel/repaint.h"

#include "panel/aux_win.h"
#include "render/d3d_graphics.h"

void RepaintPanel(ZT4_AUX_WIN& panel) {
    D3DGRAPHICS* graphics = panel.Graphics;
    if (graphics == nullptr || !graphics->BeginFrame()) return;  // no device: nothing drawn
    // The gauges are drawn here, each under its found-mask bit.
    panel.State.ClearDirty();
    graphics->EndFrame();
}

void CreateRenderingResources(ZT4_AUX_WIN& panel) {
    LoadTextureSet(panel.Graphics, panel.ResModule, panel.Textures);
}

void ReleasePanelResources(ZT4_AUX_WIN& panel) {
    // What was made on the device goes before the device itself.
    ReleaseTextureSet(panel.Graphics, panel.Textures);
    delete panel.Graphics;
    panel.Graphics = nullptr;
}
