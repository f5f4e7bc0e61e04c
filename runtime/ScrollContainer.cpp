/*
 * Moves one inner content control behind a clipped viewport and draws the scroll bars. Wheel,
 * touch drag, bar drag and paging all work out an offset and hand it to set_scroll(), which clamps
 * it, places the content and emits the signal. Sizes are not cached but computed on demand, from
 * the content's extent through the viewport to the scroll limit and the grabber, so on_update()
 * clamps again each time to follow changes in the content. Pointer input arrives by two routes,
 * on_gui_input() for the container itself and on_descendant_pointer() for the controls inside, and
 * both share the same touch state.
 */
#include "runtime/ScrollContainer.h"

#include "runtime/Canvas.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace tlw {

ScrollContainer::ScrollContainer()
    : ScrollContainer("scroll")
{
}

ScrollContainer::ScrollContainer(std::string name)
    : Control(std::move(name))
{
    set_clip_children(true);
    set_size({ 600, 400 });
    m_content = &add<Control>("content");
    m_content->set_pointer_policy(PointerPolicy::IGNORE);
}

// Clamping again matters here: an axis switched off has a limit of 0, so its offset goes back to
// 0.
void ScrollContainer::set_scroll_axes(bool horizontal, bool vertical)
{
    m_horizontal = horizontal;
    m_vertical = vertical;
    set_scroll(m_scroll);
}

void ScrollContainer::set_content_size(Vec2 size)
{
    m_fixed_content = true;
    m_content_size = size;
    set_scroll(m_scroll);
}

// Measured from the content's origin to the farthest right and bottom edges, with scale: a child
// at y 100, 50 high and scaled by 2, reaches 200. Hidden children, and those that are not
// controls, do not count.
Vec2 ScrollContainer::content_size() const
{
    if (m_fixed_content)
        return m_content_size;
    Vec2 extent;
    for (auto& child : m_content->children()) {
        auto* control = dynamic_cast<Control*>(child.get());
        if (!control || !control->is_visible())
            continue;
        Rect r = control->rect();
        extent.x = std::max(extent.x, r.x + r.w * control->scale().x);
        extent.y = std::max(extent.y, r.y + r.h * control->scale().y);
    }
    return extent;
}

// The slot of each enabled axis is taken off whether or not its bar is shown or needed: the
// default 600 by 400 with vertical scrolling gives 584 by 400.
Vec2 ScrollContainer::viewport_size() const
{
    Vec2 v = size();
    if (m_vertical)
        v.x -= m_style.thickness;
    if (m_horizontal)
        v.y -= m_style.thickness;
    return { std::max(0.f, v.x), std::max(0.f, v.y) };
}

Vec2 ScrollContainer::max_scroll() const
{
    Vec2 c = content_size(), v = viewport_size();
    return { m_horizontal ? std::max(0.f, c.x - v.x) : 0.f, m_vertical ? std::max(0.f, c.y - v.y) : 0.f };
}

// The offset is stored and the content placed before the signal goes out, so a listener sees the
// new state. An unchanged offset emits nothing, which also ends the recursion when a listener sets
// the same offset again.
void ScrollContainer::set_scroll(Vec2 offset)
{
    Vec2 most = max_scroll();
    Vec2 next { std::clamp(offset.x, 0.f, most.x), std::clamp(offset.y, 0.f, most.y) };
    if (next == m_scroll)
        return;
    m_scroll = next;
    place_content();
    scrolled.emit(m_scroll);
}

void ScrollContainer::place_content()
{
    // Rounded to whole pixels for placing only; m_scroll keeps its fraction, so small steps still
    // add up.
    m_content->set_position({ -std::round(m_scroll.x), -std::round(m_scroll.y) });
    m_content->set_size(content_size());
}

Rect ScrollContainer::bar_rect(Orientation axis) const
{
    Vec2 v = viewport_size();
    float t = m_style.thickness;
    // Each bar is as long as the viewport, so with both axes on, the corner where the slots meet
    // belongs to neither.
    if (axis == Orientation::VERTICAL)
        return m_vertical ? Rect { size().x - t, 0, t, v.y } : Rect {};
    return m_horizontal ? Rect { 0, size().y - t, v.x, t } : Rect {};
}

Rect ScrollContainer::grabber_rect(Orientation axis) const
{
    Rect bar = bar_rect(axis);
    bool vertical = axis == Orientation::VERTICAL;
    float content = vertical ? content_size().y : content_size().x;
    float view = vertical ? viewport_size().y : viewport_size().x;
    float most = vertical ? max_scroll().y : max_scroll().x;
    float at = vertical ? m_scroll.y : m_scroll.x;
    if (bar.w <= 0 || bar.h <= 0 || most <= 0 || content <= 0)
        return {};
    float m = m_style.margin;
    float track = (vertical ? bar.h : bar.w) - 2 * m;
    // The grabber's share of the track is the viewport's share of the content: 400 of 1600 on a
    // track of 394 gives 98.5. The lower bound is capped at the track because std::clamp needs its
    // bounds in order, even on a bar shorter than min_grabber.
    float length = std::clamp(track * view / content, std::min(m_style.min_grabber, track), track);
    // The grabber's free travel stands for the whole scroll range. With the numbers above and an
    // offset of 600 out of 1200, it starts at 3 + 295.5 * 0.5 = 150.75.
    float offset = m + (track - length) * (at / most);
    return vertical ? Rect { bar.x + m, bar.y + offset, bar.w - 2 * m, length }
                    : Rect { bar.x + offset, bar.y + m, length, bar.h - 2 * m };
}

// Reports the event as unused only when neither axis has anything to scroll; at the end of the
// range it is still taken.
bool ScrollContainer::wheel(const InputEvent& event)
{
    Vec2 most = max_scroll();
    if (most.x <= 0 && most.y <= 0)
        return false;
    // The wheel scrolls vertically; sideways wheels and Shift+wheel horizontally.
    Vec2 steps = event.delta;
    // A plain wheel is also turned sideways when there is nothing to scroll vertically. A wheel
    // that already has a sideways part is left as it is.
    if (((event.modifiers & KMOD_SHIFT) || most.y <= 0) && steps.x == 0)
        steps = { steps.y, 0 };
    scroll_by({ -steps.x * m_wheel_step, -steps.y * m_wheel_step });
    return true;
}

void ScrollContainer::touch_begin(const InputEvent& event)
{
    m_touch = event.finger;
    m_touch_start = event.position;
    m_scroll_start = m_scroll;
    m_dragging = false;
}

void ScrollContainer::touch_track(Vec2 at)
{
    // Movement along an axis that does not scroll is dropped before measuring, so a sideways swipe
    // does not start a vertical drag.
    Vec2 moved = at - m_touch_start;
    if (!m_horizontal)
        moved.x = 0;
    if (!m_vertical)
        moved.y = 0;
    if (!m_dragging) {
        float distance = moved.length();
        if (distance <= m_dead_zone)
            return;
        // The drag counts from the dead zone's edge, so it starts without a jump.
        m_dragging = true;
        // With a dead zone of 24 and a finger 30 pixels down, the origin lies 24 below the start
        // and the content moves by 6. The distance is above the dead zone, which is at least 0, so
        // the division is sound.
        m_touch_origin = m_touch_start + moved * (m_dead_zone / distance);
    }
    Vec2 from_origin = at - m_touch_origin;
    // Computed from the offset at touch-down, not added up move by move, so clamping at an end
    // loses nothing when the finger comes back.
    set_scroll({ m_horizontal ? m_scroll_start.x - from_origin.x : m_scroll.x,
        m_vertical ? m_scroll_start.y - from_origin.y : m_scroll.y });
}

// Any press inside a visible slot is taken, even when there is no grabber because everything fits.
// A hidden bar takes nothing, so a touch there can begin a content drag instead.
bool ScrollContainer::bar_press(const InputEvent& event, int64_t pointer)
{
    if (!m_bar_visible)
        return false;
    Vec2 local = to_local(event.position);
    for (Orientation axis : { Orientation::VERTICAL, Orientation::HORIZONTAL }) {
        if (!bar_rect(axis).contains(local))
            continue;
        Rect grabber = grabber_rect(axis);
        bool vertical = axis == Orientation::VERTICAL;
        if (grabber.w > 0 && grabber.contains(local)) {
            m_bar_pointer = pointer;
            m_bar_axis = axis;
            // Remembers where the grabber was taken, so that it does not jump to the pointer on
            // the first move.
            m_bar_grab = vertical ? local.y - grabber.y : local.x - grabber.x;
        } else if (grabber.w > 0) {
            // A press on the track pages towards it.
            Vec2 v = viewport_size();
            float page = vertical ? v.y : v.x;
            bool before = vertical ? local.y < grabber.y : local.x < grabber.x;
            scroll_by(vertical ? Vec2 { 0, before ? -page : page } : Vec2 { before ? -page : page, 0 });
        }
        return true;
    }
    return false;
}

void ScrollContainer::bar_drag(Vec2 at)
{
    Vec2 local = to_local(at);
    bool vertical = m_bar_axis == Orientation::VERTICAL;
    Rect bar = bar_rect(m_bar_axis), grabber = grabber_rect(m_bar_axis);
    float m = m_style.margin;
    float track = (vertical ? bar.h : bar.w) - 2 * m;
    float length = vertical ? grabber.h : grabber.w;
    float free = track - length;
    if (free <= 0)
        return;
    // The inverse of grabber_rect(). Continuing its example, a grabber at 150.75 taken at 170 has
    // a grab of 19.25; this gives 170 - 3 - 19.25 = 147.75, half of the free 295.5, and so the
    // offset 600 again.
    float start = (vertical ? local.y - bar.y : local.x - bar.x) - m - m_bar_grab;
    float f = std::clamp(start / free, 0.f, 1.f);
    Vec2 most = max_scroll();
    set_scroll(vertical ? Vec2 { m_scroll.x, f * most.y } : Vec2 { f * most.x, m_scroll.y });
}

bool ScrollContainer::on_gui_input(const InputEvent& event)
{
    if (event.type == InputType::MOUSE_WHEEL)
        return wheel(event);
    if (!event.is_pointer())
        return false;
    // The mouse gets -1, which differs from NO_POINTER (-2), so an idle bar does not take mouse
    // moves for a drag.
    int64_t pointer = event.is_touch() ? event.finger : -1;
    if (event.is_press()) {
        if (event.type == InputType::MOUSE_DOWN && event.button != MouseButton::LEFT)
            return false;
        // The bars come first, so a finger that lands on one does not also drag the content.
        if (bar_press(event, pointer))
            return true;
        if (event.is_touch()) {
            touch_begin(event);
            return true;
        }
        return false;
    }
    if (pointer == m_bar_pointer) {
        if (event.is_release())
            m_bar_pointer = NO_POINTER;
        else
            bar_drag(event.position);
        return true;
    }
    if (event.is_touch() && pointer == m_touch) {
        if (event.is_release()) {
            m_touch = NO_POINTER;
            m_dragging = false;
        } else {
            touch_track(event.position);
        }
        return true;
    }
    return false;
}

// Sees pointer input meant for the controls inside; returning true takes it from them. A touch is
// followed from the start but claimed only once it has become a drag, so a simple tap stays with
// the control.
bool ScrollContainer::on_descendant_pointer(const InputEvent& event)
{
    if (event.type == InputType::MOUSE_WHEEL)
        return wheel(event);
    if (!event.is_touch())
        return false;
    if (event.type == InputType::TOUCH_DOWN) {
        touch_begin(event);
        return false; // the control pressed has it until the drag passes the dead zone
    }
    if (event.finger != m_touch)
        return false;
    if (event.type == InputType::TOUCH_UP) {
        // Saved before the reset: the release is claimed only if it ended a drag.
        bool was_dragging = m_dragging;
        m_touch = NO_POINTER;
        m_dragging = false;
        return was_dragging;
    }
    touch_track(event.position);
    return m_dragging;
}

void ScrollContainer::on_update(double dt)
{
    (void)dt;
    // The content may have grown or shrunk; keep the offset inside it.
    Vec2 before = m_scroll;
    set_scroll(m_scroll);
    // An unchanged offset makes set_scroll() return before placing anything, so the content is
    // placed here to pick up a changed size.
    if (before == m_scroll)
        place_content();
}

void ScrollContainer::on_draw(Canvas& canvas)
{
    // Clamps and places again just before drawing, so the bars match the content even if it
    // changed after the last update.
    on_update(0);
    for (Orientation axis : { Orientation::VERTICAL, Orientation::HORIZONTAL }) {
        Rect bar = bar_rect(axis);
        if (!m_bar_visible || bar.w <= 0 || bar.h <= 0)
            continue;
        canvas.fill_rect(bar, m_style.track);
        Rect grabber = grabber_rect(axis);
        // With nothing to scroll the grabber is empty, and the track alone is drawn.
        if (grabber.w > 0 && grabber.h > 0) {
            bool held = m_bar_pointer != NO_POINTER && m_bar_axis == axis;
            canvas.fill_rect(grabber, held ? m_style.grabber_held : m_style.grabber);
        }
    }
}

} // namespace tlw
