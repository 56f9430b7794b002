#pragma once
// The panel's paint: every configured gauge, in a fixed order, from the panel state.
#include <memory>

class ZT4_AUX_WIN;
class D3DGRAPHICS;
class FrameRecorder;
class DrawDevice;
struct GaugeDrawContext;
class TexturePictures;

// Draws one frame. Without a graphics device there is nothing to draw.
void RepaintPanel(ZT4_AUX_WIN& panel);

// How many frames the window thread painted and how long they took (one log line).
void LogPaintTimes(const ZT4_AUX_WIN& panel);

// Draws every gauge whose found-mask bit is set, in the panel's fixed order, on `device`: every
// draw call of the gauges goes to it, and to nothing else. With pieces (the recorder that is
// the device) each gauge's calls are told apart, under its slot.
void DrawConfiguredGauges(ZT4_AUX_WIN& panel, DrawDevice& device, FrameRecorder* pieces = nullptr);
// The context the gauges of a paint draw through: the panel's drawing resources, slots and
// state, read-only, and the device. Made anew for each paint, it starts with the identity
// scale and the gauge depth 0.
GaugeDrawContext PanelDrawContext(const ZT4_AUX_WIN& panel, DrawDevice& device);

// At window creation, before the device is made: the pictures of the texture set in the
// module's resources, decoded on a worker while the window thread makes the device; the
// worker stops when the panel is being stopped. Null when there is no memory for it (the
// pictures are then decoded as the textures are made).
std::unique_ptr<TexturePictures> DecodeTexturesAhead(ZT4_AUX_WIN& panel, void* module);

// At window creation, once the device and the module handle are there: the textures (from
// `decoded` when given), the meshes and the segment digits, in their order.
void CreateRenderingResources(ZT4_AUX_WIN& panel, TexturePictures* decoded = nullptr);

// Puts a newly made graphics object in the place of the panel's one, which could not draw:
// what was made on the old one goes with it, and the textures, meshes and the tactical
// display's part are made on the new one when it can draw. True when it can.
bool ReplaceGraphics(ZT4_AUX_WIN& panel, D3DGRAPHICS* fresh);

// At the end of the window thread: releases what the thread made for drawing and the board
// objects, on the thread that made them.
void ReleasePanelResources(ZT4_AUX_WIN& panel);
