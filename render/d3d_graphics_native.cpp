// The native test build has no graphics device of its own; tests hand the panel a
// recording device instead.
#include "render/d3d_graphics.h"

D3DGRAPHICS* CreateD3DGraphics(void*, uint32_t, uint32_t, uint32_t) { return nullptr; }

bool ReadBitmapResource(void*, uint16_t, const uint8_t*&, size_t&) { return false; }
