#include "panel/repaint.h"

#include <new>

#include "boards/boards.h"
#include "instruments/readouts.h"
#include "panel/aux_win.h"
#include "render/d3d_graphics.h"
#include "render/segment_digits.h"
#include "render/texture_pictures.h"
#include "script/module.h"
#include "support/app_rep.h"
#include "tactical/samaf_mfd.h"

namespace {

void ReleaseDeviceBuffers(ZT4_AUX_WIN& panel) {
    delete panel.SegmentDigits;
    panel.SegmentDigits = nullptr;
    if (panel.Graphics) ReleaseGaugeMeshes(*panel.Graphics, panel.Meshes);
    if (SAMAF_MFD* display = panel.TacDisplay) display->ReleaseDevice();
}

void BuildDeviceBuffers(ZT4_AUX_WIN& panel) {
    D3DGRAPHICS& graphics = *panel.Graphics;
    panel.Paint.AskWhole(true);  // new buffers may take old handles
    panel.SegmentDigits = new (std::nothrow) SEGMENT_DIGITS(graphics);
    BuildGaugeMeshes(graphics, panel.Meshes);
    if (SAMAF_MFD* display = panel.TacDisplay)
        display->AttachDevice(&graphics, panel.ResModule, panel.Textures.LampGreen,
                              panel.Textures.LampRed, panel.Textures.LampYellow);
}

void LogOnce(ZT4_AUX_WIN& panel, uint32_t step, const char* line) {
    if (panel.DeviceStepsLogged & step) return;
    panel.DeviceStepsLogged |= step;
    if (TheLog) TheLog->Log(1, "%s", line);
}

// A lost device shows nothing until it is reset; the textures live in memory the system
// keeps for them, but the vertex buffers live in the device's own and must be made anew.
// True when the device can draw (again).
bool RecoverDevice(ZT4_AUX_WIN& panel) {
    D3DGRAPHICS& graphics = *panel.Graphics;
    switch (graphics.CheckDevice()) {
        case D3DGRAPHICS::DeviceState::Lost:
            return false;  // not yet: the next paint tries again
        case D3DGRAPHICS::DeviceState::Ready:
            break;
        case D3DGRAPHICS::DeviceState::NeedsReset:
            if (panel.Meshes.DotDisc != nullptr || panel.SegmentDigits != nullptr) {
                ReleaseDeviceBuffers(panel);
                LogOnce(panel, DeviceBuffersReleased, "Direct3D device lost: vertex buffers released");
            }
            if (!graphics.ResetDevice()) {
                LogOnce(panel, DeviceResetFailed, "Direct3D device reset failed, trying again");
                return false;
            }
            LogOnce(panel, DeviceReset, "Direct3D device reset");
            panel.Paint.AskWhole(true);
            break;
    }
    if (panel.Meshes.DotDisc == nullptr) BuildDeviceBuffers(panel);
    panel.DeviceLost = false;
    LogOnce(panel, DeviceRebuilt, "Vertex buffers made again, painting again");
    panel.DeviceStepsLogged = 0;  // a later loss is told again
    return true;
}

}  // namespace

// The gauges are recorded first, then what changed since the frame on the screen is drawn:
// everything, or each changed place with every gauge that touches it, in the panel's order.
void RepaintPanel(ZT4_AUX_WIN& panel) {
    D3DGRAPHICS* graphics = panel.Graphics;
    if (graphics == nullptr || !graphics->HasDevice()) return;  // no device: nothing drawn
    if (panel.DeviceLost && !RecoverDevice(panel)) return;
    const double start = TheLog ? TheLog->Clock().Seconds() : 0.0;
    PaintRecord& paint = panel.Paint;
    const uint32_t width = static_cast<uint32_t>(panel.WindowRect[2]);
    const uint32_t height = static_cast<uint32_t>(panel.WindowRect[3]);
    RecordedFrame& frame = paint.Next();
    paint.Recorder.SetRenderState(RsLighting, 1);  // as every frame begins on the device
    paint.Recorder.BeginFrame(frame, *graphics, width, height);
    DrawConfiguredGauges(panel, paint.Recorder, &paint.Recorder);
    paint.Recorder.EndFrame();
    panel.State.ClearDirty();
    const RepaintPlan plan = PlanRepaint(paint.OnScreen(), frame, paint.WholeNext || !paint.ChangesOnly);
    if (plan.Nothing()) {
        ++paint.Painted.Unchanged;  // the screen shows it already
        // Nothing to present; but a device lost meanwhile (a locked screen, a full-screen
        // program) is noticed now, as a present would have noticed it, and recovered from.
        if (graphics->CheckDevice() != D3DGRAPHICS::DeviceState::Ready) {
            panel.DeviceLost = true;
            paint.WholeNext = true;
            LogOnce(panel, DeviceLostLogged, "Direct3D device lost, waiting to reset it");
        }
        return;
    }
    const PixelRect* rects = plan.Whole ? nullptr : plan.Rects.data();
    const uint32_t count = plan.Whole ? 0 : static_cast<uint32_t>(plan.Rects.size());
    if (!graphics->BeginFrame(rects, count)) return;
    if (plan.Whole) {
        for (const RecordedPiece& piece : frame.Pieces) ReplayPiece(frame, piece, *graphics, nullptr);
    } else {
        for (const PixelRect& place : plan.Rects)
            for (const RecordedPiece& piece : frame.Pieces)
                if (Overlap(piece.Bounds, place)) ReplayPiece(frame, piece, *graphics, &place);
        RestoreScissor(paint.Recorder.State(), *graphics, width, height);
    }
    if (!graphics->EndFrame(rects, count)) {
        panel.DeviceLost = true;
        paint.WholeNext = true;
        LogOnce(panel, DeviceLostLogged, "Direct3D device lost, waiting to reset it");
    } else {
        paint.Shown = 1 - paint.Shown;
        paint.WholeNext = false;
        if (plan.Whole) {
            ++paint.Painted.Whole;
        } else {
            ++paint.Painted.InPart;
            int64_t area = 0;
            for (const PixelRect& place : plan.Rects) area += place.Area();
            paint.Painted.PartShare += static_cast<double>(area) / (static_cast<double>(width) * height);
        }
    }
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
    if (!TheLog) return;
    if (times.Frames > 0)
        TheLog->Log(1, "Painted %u frames, %.3f ms each on average, the longest %.3f ms", times.Frames,
                    1000.0 * times.TotalSeconds / times.Frames, 1000.0 * times.LongestSeconds);
    const PaintRecord::Counts& c = panel.Paint.Painted;
    if (c.Whole + c.InPart + c.Unchanged == 0) return;
    TheLog->Log(1, "Paints: %u whole, %u of the changed places only (%.1f %% of the window each on average), %u with nothing changed",
                c.Whole, c.InPart, c.InPart ? 100.0 * c.PartShare / c.InPart : 0.0, c.Unchanged);
}

namespace {
bool StopRequested(const void* panel) {
    return static_cast<const ZT4_AUX_WIN*>(panel)->WinFlags.load(std::memory_order_acquire) &
           WinStopRequested;
}
}  // namespace

std::unique_ptr<TexturePictures> DecodeTexturesAhead(ZT4_AUX_WIN& panel, void* module) {
    return std::unique_ptr<TexturePictures>(
        new (std::nothrow) TexturePictures(module, ReadBitmapResource, StopRequested, &panel));
}

void CreateRenderingResources(ZT4_AUX_WIN& panel, TexturePictures* decoded) {
    D3DGRAPHICS* graphics = panel.Graphics;
    // Without a device there is nothing to build the meshes and textures on.
    if (graphics == nullptr || !graphics->HasDevice()) return;
    panel.SegmentDigits = new (std::nothrow) SEGMENT_DIGITS(*graphics);
    // A stop requested meanwhile (the mission ended as it began) ends the loading: the stop
    // waits for this thread, and nothing will be painted any more.
    LoadTextureSet(graphics, panel.ResModule, panel.Textures, StopRequested, &panel, decoded);
    if (StopRequested(&panel)) return;
    BuildClockLabels(panel.ClockLabelPositions);
    BuildGaugeMeshes(*graphics, panel.Meshes);
}

bool ReplaceGraphics(ZT4_AUX_WIN& panel, D3DGRAPHICS* fresh) {
    ReleaseDeviceBuffers(panel);
    panel.Paint.AskWhole(true);
    ReleaseTextureSet(panel.Graphics, panel.Textures);
    delete panel.Graphics;
    panel.Graphics = fresh;
    if (fresh == nullptr || !fresh->HasDevice()) return false;
    CreateRenderingResources(panel);
    if (SAMAF_MFD* display = panel.TacDisplay)
        display->AttachDevice(fresh, panel.ResModule, panel.Textures.LampGreen,
                              panel.Textures.LampRed, panel.Textures.LampYellow);
    panel.DeviceLost = false;
    return true;
}

void ReleasePanelResources(ZT4_AUX_WIN& panel) {
    // What was made on the device goes before the device itself. The tactical display
    // stays with the panel (the script keeps reporting to it) and lets go of its part.
    ReleaseDeviceBuffers(panel);
    ReleaseTextureSet(panel.Graphics, panel.Textures);
    delete panel.Graphics;
    panel.Graphics = nullptr;
    DestroyBoardObjects(panel);
}
