#pragma once
// The tactical display's geometry in back-buffer pixels, shared by its drawing and its push
// buttons. The back buffer keeps the configured window size when the user resizes the window
// (it is stretched onto the client area), so the picture, its clipping square and the buttons
// are laid out at that size; a click is brought from the client area to it first.
#include <cstdint>

class SAMAF_MFD;
struct GaugeSlot;

// The screen square (ScreenRect), the centre, the read-out places and PixelScale, in a back
// buffer of the given size.
void ComputeScreenGeometry(SAMAF_MFD& display, int32_t backBufferWidth, int32_t backBufferHeight,
                           const GaugeSlot& slot);
// The push-button columns and rows, their tolerance and steps, and the lamp steps; after
// ComputeScreenGeometry.
void ComputeButtonGeometry(SAMAF_MFD& display, int32_t backBufferWidth, int32_t backBufferHeight,
                           const GaugeSlot& slot);
