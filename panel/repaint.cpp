#include "panel/repaint.h"

#include <new>

#include "boards/boards.h"
#include "instruments/readouts.h"
#include "panel/aux_win.h"
#include "render/d3d_graphics.h"
#include "render/segment_digits.h"
#include "script/module.h"
#include "support/app_rep.h"
#include "tactical/samaf_mfd.h"

void RepaintPanel(ZT4_AUX_WIN& panel) {
    D3DGRAPHICS* graphics = panel.Graphics;
    if (graphics == nullptr || !graphics->BeginFrame()) return;  // no device: nothing drawn
    const double start = TheLog ? TheLog->Clock().Seconds() : 0.0;
    DrawConfiguredGauges(panel);
    panel.State.ClearDirty();
    graphics->EndFrame();
    if (TheLog) {
        const double took = TheLog->Clock().Seconds() - start;
        ZT4_AUX_WIN::PaintTimes& times = panel.Painting;
        ++times.Frames;
        times.TotalSeconds += took;
        if (took > times.LongestSeconds) times.LongestSeconds = took;
    }
}

void LogPaintTimes(const ZT4_AUX_WIN& panel) {
    const ZT4_AUX_WIN::PaintTimes& times = panel.Painting;
    if (!TheLog || times.Frames == 0) return;
    TheLog->Log(1, "Painted %u frames, %.3f ms each on average, the longest %.3f ms", times.Frames,
                1000.0 * times.TotalSeconds / times.Frames, 1000.0 * times.LongestSeconds);
}

namespace {
bool StopRequested(const void* panel) {
    return static_cast<const ZT4_AUX_WIN*>(panel)->WinFlags.load(std::memory_order_acquire) &
           WinStopRequested;
}
}  // namespace

void CreateRenderingResources(ZT4_AUX_WIN& panel) {
    D3DGRAPHICS* graphics = panel.Graphics;
    // Without a device there is nothing to build the meshes and textures on.
    if (graphics == nullptr || !graphics->HasDevice()) return;
    panel.SegmentDigits = new (std::nothrow) SEGMENT_DIGITS(*graphics, *graphics);
    // A stop requested meanwhile (the mission ended as it began) ends the loading: the stop
    // waits for this thread, and nothing will be painted any more.
    LoadTextureSet(graphics, panel.ResModule, panel.Textures, StopRequested, &panel);
    if (StopRequested(&panel)) return;
    BuildClockLabels(panel);
    BuildGaugeMeshes(*graphics, panel.Meshes);
}

void ReleasePanelResources(ZT4_AUX_WIN& panel) {
    // What was made on the device goes before the device itself. The tactical display
    // stays with the panel (the script keeps reporting to it) and lets go of its part.
    if (SAMAF_MFD* display = panel.TacDisplay) display->ReleaseDevice();
    delete panel.SegmentDigits;
    panel.SegmentDigits = nullptr;
    if (panel.Graphics) ReleaseGaugeMeshes(*panel.Graphics, panel.Meshes);
    ReleaseTextureSet(panel.Graphics, panel.Textures);
    delete panel.Graphics;
    panel.Graphics = nullptr;
    DestroyBoardObjects(panel);
}
