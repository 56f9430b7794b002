#pragma once
// What an instrument draws with and reads while the panel is painted: the one device every
// draw call of the paint goes to, the panel's textures, meshes and segment digits, the gauge
// slots and the panel state record, read-only, and the two values each gauge sets for
// itself. The paint makes one context from the panel window and hands it to every gauge in
// turn, so that an instrument reaches nothing of the window but what stands here, and the
// device handed in (the real one, or one that records) sees every call of the paint.
#include <atomic>
#include <cstdint>

#include "instruments/readouts.h"
#include "panel/gauge_layout.h"
#include "render/draw_device.h"
#include "render/gauge_meshes.h"
#include "render/matrix.h"
#include "render/texture_set.h"
#include "script/panel_state.h"

class SEGMENT_DIGITS;

struct GaugeDrawContext {
    DrawDevice& Device;
    const TextureSet& Textures;
    const GaugeMeshes& Meshes;
    SEGMENT_DIGITS* SegmentDigits;  // null when its mesh could not be made
    const PanelState& State;
    const GaugeSlot (&Slots)[GaugeSlotCount];
    // Lower-left corners of the clock's seconds labels (x, y) from its centre, before its scale.
    const float (&ClockLabelPositions)[ClockLabelCount][2];
    // The window state bits, read as the gauge draws: the attitude indicator needs the
    // approach bits the steering sets in the same paint, just before it.
    const std::atomic<uint32_t>& WindowFlags;
    // The back buffer's size in pixels (the configured window size; it is stretched onto the
    // client area), for the tactical display's clipping square.
    int32_t BackBufferWidth;
    int32_t BackBufferHeight;

    // Set by each gauge for its own parts: the scaling of the gauge being drawn (a gauge's
    // helpers read what its own drawing set) and the z of every gauge face.
    Mat4 ScaleMatrix = MatrixIdentity();
    float GaugeDepth = 0.0f;

    uint32_t ReadWindowFlags() const { return WindowFlags.load(std::memory_order_acquire); }
};

// The start of a gauge's drawing: the scaling of its slot, the gauge vertex format and the
// gauge material (each gauge sets them, so that it draws right whatever was drawn before).
inline void BeginInstrument(GaugeDrawContext& context, const GaugeSlot& slot) {
    context.ScaleMatrix = MatrixScaling(slot.Scale, slot.Scale, slot.Scale);
    context.Device.SetFVF(GaugeVertexFormat);
    context.Device.SetMaterial(context.Meshes.GaugeMaterial);
}
