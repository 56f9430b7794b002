// The tactical display's push buttons and the picking of an entity with the mouse. The
// geometry is laid out in back-buffer pixels (see mfd_geometry.h) by every paint of the
// display; a click is first brought from the client area into the back buffer, so that the
// buttons and the picture answer where they are drawn, at any window size.
#include <cmath>
#include <cstdlib>

#include "panel/aux_win.h"
#include "tactical/mfd_geometry.h"
#include "tactical/samaf_mfd.h"

void ComputeButtonGeometry(SAMAF_MFD& d, int32_t backBufferWidth, int32_t backBufferHeight,
                           const GaugeSlot& slot) {
    const float X = slot.X, Y = slot.Y, W = slot.Width;
    const int halfWidth = backBufferWidth / 2, halfHeight = backBufferHeight / 2;
    // The gauge's own square.
    const int32_t left = static_cast<int32_t>(static_cast<float>(halfWidth) + X - W / 2);
    const int32_t right = left + static_cast<int32_t>(W);
    const int32_t top = static_cast<int32_t>(static_cast<float>(halfHeight) - Y - W / 2);
    const int32_t bottom = top + static_cast<int32_t>(W);
    // The buttons stand halfway between the screen square and the gauge's edge.
    d.LeftColumnX = (d.ScreenRect[0] + left) / 2 - 10;
    d.RightColumnX = (d.ScreenRect[2] + right) / 2;
    d.TopRowY = (d.ScreenRect[1] + top) / 2;
    d.BottomRowY = (d.ScreenRect[3] + bottom) / 2;
    d.ButtonTolerance = static_cast<int32_t>((right - d.ScreenRect[2]) * 0.9 * 0.5);
    d.LampStepX = static_cast<float>((W * 0.5) * 1.33 * 0.25);
    d.LampStepY = d.LampStepX;
    d.ButtonStepX = static_cast<int32_t>(d.LampStepX);
    d.ButtonStepY = static_cast<int32_t>(d.LampStepY);
}

namespace {

// The first of the five buttons along a column or row whose centre lies within the
// tolerance of the coordinate; 0 when none does.
int ButtonAlong(double coordinate, int32_t firstCentre, int32_t step, int32_t tolerance) {
    for (int n = 1; n <= 5; ++n) {
        if (std::fabs(coordinate - (firstCentre + (n - 1) * step)) < tolerance) return n;
    }
    return 0;
}

// One of five choices: its bit set and the other four of its group cleared.
void Choose(uint32_t& options, int firstBit, int n) {
    options &= ~(0x1Fu << firstBit);
    options |= 1u << (firstBit + n - 1);
}

}  // namespace

int SAMAF_MFD::ClickSamafMfd(const ZT4_AUX_WIN& panel, int clientX, int clientY,
                             int clientWidth, int clientHeight) {
    // The back buffer (the WindowRect's size) is stretched onto the whole client area, framed
    // or not, resized or not: the click is brought back into it.
    const double x = clientWidth > 0 ? clientX * static_cast<double>(panel.WindowRect[2]) / clientWidth
                                     : clientX;
    const double y = clientHeight > 0 ? clientY * static_cast<double>(panel.WindowRect[3]) / clientHeight
                                      : clientY;
    const int halfWidth = panel.WindowRect[2] / 2, halfHeight = panel.WindowRect[3] / 2;

    if (ScreenRect[0] <= x && x <= ScreenRect[2] && ScreenRect[1] <= y && y <= ScreenRect[3]) {
        // The picture: the entity drawn nearest the mouse, within 10 pixels; the own aircraft
        // is never picked.
        Selected = nullptr;
        const int slots = DrawnSlots();
        if (slots < 2) return 0;
        const float cx = static_cast<float>(x - halfWidth - CentreX);
        const float cy = static_cast<float>(halfHeight - y - CentreY);
        double best = 100000000.0;
        for (int i = 1; i < slots; ++i) {
            if (CurrentReports[i].Id == 0) continue;
            int k = TrackOf(i);
            if (k < 0) k = i;
            TrackState& track = Tracks[k];
            if (track.Entity != i) continue;  // not drawn for this slot yet
            const float dx = cx - track.ScreenX, dy = cy - track.ScreenY;
            const double distance = std::sqrt(static_cast<double>(dx * dx + dy * dy));
            if (distance < 10.0 && distance < best) {
                best = distance;
                Selected = &track;
            }
        }
        return 0;
    }

    const int32_t tolerance = ButtonTolerance;
    const int32_t columnFirst = (ScreenRect[1] + ScreenRect[3]) / 2 - 2 * ButtonStepY - 5;
    const int32_t rowFirst = (ScreenRect[0] + ScreenRect[2]) / 2 - 2 * ButtonStepX - 5;
    if (std::fabs(x - LeftColumnX) < tolerance) {
        switch (ButtonAlong(y, columnFirst, ButtonStepY, tolerance)) {
            case 1: DisplayOptions ^= OptionPaths; return 1;
            case 2: DisplayOptions ^= OptionRelativeLines; return 1;
            case 3: DisplayOptions ^= OptionRadarSites; return 1;
            case 4: DisplayOptions ^= OptionCompassRose; return 1;
            case 5: return 1;  // a button without a function
            default: return 0;
        }
    }
    if (std::fabs(x - RightColumnX) < tolerance) {
        const int n = ButtonAlong(y, columnFirst, ButtonStepY, tolerance);
        if (n == 0) return 0;
        Choose(DisplayOptions, OptionSpeedFirstBit, n);
        SpeedThreshold = SpeedThresholds[n - 1];
        return 1;
    }
    if (std::fabs(y - TopRowY) < tolerance) {
        const int n = ButtonAlong(x, rowFirst, ButtonStepX, tolerance);
        if (n == 0) return 0;
        Choose(DisplayOptions, OptionPredictFirstBit, n);
        PredictSeconds = PredictTimes[n - 1];
        return 1;
    }
    if (std::fabs(y - BottomRowY) < tolerance) {
        const int n = ButtonAlong(x, rowFirst, ButtonStepX, tolerance);
        if (n == 0) return 0;
        Choose(DisplayOptions, OptionRangeFirstBit, n);
        RangeScale = RangeScales[n - 1];
        RangeMetres = RangeMetresChoices[n - 1];
        return 1;
    }
    return 0;
}
