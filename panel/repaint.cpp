#include "panel/repaint.h"

#include <new>

#include "boards/boards.h"
#include "panel/aux_win.h"
#include "render/d3d_graphics.h"
#include "render/segment_digits.h"

void RepaintPanel(ZT4_AUX_WIN& panel) {
    D3DGRAPHICS* graphics = panel.Graphics;
    if (graphics == nullptr || !graphics->BeginFrame()) return;  // no device: nothing drawn
    DrawConfiguredGauges(panel);
    panel.State.ClearDirty();
    graphics->EndFrame();
}

void CreateRenderingResources(ZT4_AUX_WIN& panel) {
    D3DGRAPHICS* graphics = panel.Graphics;
    // Without a device there is nothing to build the meshes and textures on.
    if (graphics == nullptr || !graphics->HasDevice()) return;
    panel.SegmentDigits = new (std::nothrow) SEGMENT_DIGITS(*graphics, *graphics);
    LoadTextureSet(graphics, panel.ResModule, panel.Textures);
    BuildGaugeMeshes(*graphics, panel.Meshes);
}

void ReleasePanelResources(ZT4_AUX_WIN& panel) {
    // What was made on the device goes before the device itself.
    delete panel.SegmentDigits;
    panel.SegmentDigits = nullptr;
    if (panel.Graphics) ReleaseGaugeMeshes(*panel.Graphics, panel.Meshes);
    ReleaseTextureSet(panel.Graphics, panel.Textures);
    delete panel.Graphics;
    panel.Graphics = nullptr;
    DestroyBoardObjects(panel);
}
