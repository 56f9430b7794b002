#pragma once
// What a paint must draw: the frame just recorded against the one on the screen. A gauge whose
// calls or starting state changed marks where it was and where it is now; every gauge that
// touches those places is drawn again there, clipped to them, in the panel's order, so that
// overlapping gauges cover each other as in a whole paint.
#include <cstddef>
#include <vector>

#include "render/frame_recorder.h"

struct RepaintPlan {
    bool Whole = false;            // draw everything, present everything
    std::vector<PixelRect> Rects;  // otherwise these, apart from one another; none: nothing
    bool Nothing() const { return !Whole && Rects.empty(); }
    PixelRect Bounds() const;
};

// More places than this are joined (at the least growth) into fewer, larger ones.
constexpr size_t RepaintPlanMaxRects = 8;
// Changed places that together cover more of the back buffer than this are painted whole.
constexpr double RepaintPlanWholeShare = 0.6;

// wholeAsked: the first frame, a reset device, a new window size, a dragged gauge, a window
// uncovered; shown is then not looked at.
RepaintPlan PlanRepaint(const RecordedFrame& shown, const RecordedFrame& now, bool wholeAsked);

// Joins rectangles that overlap until none does, then the closest pairs until at most
// maxRects are left. Empty ones are dropped.
void JoinRects(std::vector<PixelRect>& rects, size_t maxRects);

// The panel's record of its paints (window thread): the frame on the screen and the one being
// recorded, and whether the next paint must be whole.
struct PaintRecord {
    FrameRecorder Recorder;
    RecordedFrame Frames[2];
    int Shown = 0;
    bool WholeNext = true;
    // The setting "PaintChangesOnly" (on unless 0): off, every paint draws and presents the
    // whole panel, as a driver that mishandles a kept back buffer would need.
    bool ChangesOnly = true;
    struct Counts {
        uint32_t Whole = 0, InPart = 0, Unchanged = 0;
        double PartShare = 0.0;  // the back buffer's share drawn, summed over the paints in part
    } Painted;

    RecordedFrame& OnScreen() { return Frames[Shown]; }
    RecordedFrame& Next() { return Frames[1 - Shown]; }
    // The next paint draws everything. When the device lost what was in force (made anew,
    // reset) or its buffers were made again, the recording forgets what it knew of it too.
    void AskWhole(bool deviceStateGone) {
        WholeNext = true;
        if (deviceStateGone) Recorder.Forget();
    }
};
