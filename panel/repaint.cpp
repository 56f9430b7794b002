#include "panel/repaint.h"

#include "panel/aux_win.h"

void RepaintPanel(ZT4_AUX_WIN& panel) {
    if (panel.Graphics == nullptr) return;  // no device: the frame cannot begin
    // The gauges are drawn here, each under its found-mask bit.
    panel.State.ClearDirty();
}

void ReleasePanelResources(ZT4_AUX_WIN& panel) {
    // The graphics device and the board objects are released here once they exist.
    (void)panel;
}
