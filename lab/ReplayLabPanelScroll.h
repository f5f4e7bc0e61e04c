#pragma once
// ReplayLabPanelScroll: the scrolling area of a replay-lab panel. The panel
// takes its rectangle and lets the pointer through to its children; the
// scroll container fills it, scrolls down (and across when asked) and shows
// a 10-pixel bar.

#include "runtime/Control.h"

namespace tlw {

class ScrollContainer;

class ReplayLabPanelScroll {
public:
    enum class Axes { DOWN, DOWN_AND_ACROSS };

    // The panel's scroll container, named `name`, owned by the panel.
    static ScrollContainer& fill(Control& panel, Rect rect, const char* name, Axes axes);
};

} // namespace tlw
