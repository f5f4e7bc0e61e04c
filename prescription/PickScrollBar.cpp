/*
 * Draws a vertical scroll bar from two pictures over the slot of a ScrollContainer's own bar.
 * attach() checks that everything needed is there, makes the area's bar colours transparent and
 * puts the new element under the area's parent; from then on follow() copies the slot and grabber
 * rectangles from the area at each update. The area is held weakly, so the bar hides itself once
 * the area is gone.
 */
#include "prescription/PickScrollBar.h"

#include "runtime/App.h"
#include "runtime/NinePatch.h"
#include "runtime/ScrollContainer.h"
#include "shell/UiSkin.h"

namespace tlw {

namespace {

// Top and bottom margins as a share of the picture's height; no side margins.
NinePatchMargins vertical_margins(const Texture& texture, float share)
{
    // A picture 40 high with a share of 0.40 keeps 16 at each end and leaves 8 in the middle to
    // stretch.
    const float m = texture.height() * share;
    return { 0, m, 0, m };
}

} // namespace

// The area must already be in the tree with a parent. Each null return comes before the area's
// style is touched, so on failure its own bar is still drawn.
PickScrollBar* PickScrollBar::attach(ScrollContainer& area)
{
    App* app = area.app();
    Node* parent = area.parent();
    if (!app || !parent)
        return nullptr;
    auto track = UiSkin::tex(*app, CATEGORY, TRACK);
    auto grabber = UiSkin::tex(*app, CATEGORY, GRABBER);
    if (!track || !grabber)
        return nullptr;
    auto bar = std::unique_ptr<PickScrollBar>(new PickScrollBar(area));
    bar->m_track->set_texture(track);
    bar->m_track->set_margins(vertical_margins(*track, TRACK_MARGIN));
    bar->m_grabber->set_texture(grabber);
    bar->m_grabber->set_margins(vertical_margins(*grabber, GRABBER_MARGIN));
    // The area keeps its slot and its input, drawn by this bar instead.
    ScrollBarStyle style = area.bar_style();
    style.track = { 0, 0, 0, 0 };
    style.grabber = { 0, 0, 0, 0 };
    style.grabber_held = { 0, 0, 0, 0 };
    area.set_bar_style(style);
    auto& added = static_cast<PickScrollBar&>(parent->add_child(std::move(bar)));
    // Places the parts at once instead of leaving them unplaced until the first update.
    added.follow();
    return &added;
}

PickScrollBar::PickScrollBar(ScrollContainer& area)
    : Control("pick_scroll_bar")
    , m_area(area.weak_as<ScrollContainer>())
{
    set_pointer_policy(PointerPolicy::IGNORE);
    m_track = &add<NinePatch>("pick_scroll_track");
    m_track->set_pointer_policy(PointerPolicy::IGNORE);
    m_track->set_opacity(TRACK_ALPHA);
    m_grabber = &add<NinePatch>("pick_scroll_grabber");
    m_grabber->set_pointer_policy(PointerPolicy::IGNORE);
}

void PickScrollBar::on_update(double) { follow(); }

void PickScrollBar::follow()
{
    ScrollContainer* area = m_area.get();
    if (!area) {
        hide();
        return;
    }
    // Taking the area's own rectangle lets the slot and grabber rectangles below be used for the
    // children without conversion.
    set_rect(area->rect());
    const Rect slot = area->bar_rect(Orientation::VERTICAL);
    const bool scrolls = area->max_scroll().y > 0 && area->is_visible();
    m_track->set_rect(slot);
    m_grabber->set_rect(area->grabber_rect(Orientation::VERTICAL));
    m_track->set_visible(slot.w > 0);
    m_grabber->set_visible(scrolls);
}

} // namespace tlw
