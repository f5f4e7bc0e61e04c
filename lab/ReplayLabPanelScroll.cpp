/*
 * Sizes a panel and adds one scroll container to it, which the caller then fills.
 */
#include "lab/ReplayLabPanelScroll.h"

#include "runtime/ScrollContainer.h"

namespace tlw {

ScrollContainer& ReplayLabPanelScroll::fill(Control& panel, Rect rect, const char* name, Axes axes)
{
    panel.set_rect(rect);
    panel.set_pointer_policy(PointerPolicy::PASS_THROUGH);
    auto& scroll = panel.add<ScrollContainer>(name);
    // Child coordinates start at the panel's corner, hence 0, 0 and not rect.x, rect.y.
    scroll.set_rect({ 0, 0, rect.w, rect.h });
    scroll.set_scroll_axes(axes == Axes::DOWN_AND_ACROSS, true);
    ScrollBarStyle bar;
    bar.thickness = 10;
    scroll.set_bar_style(bar);
    return scroll;
}

} // namespace tlw
