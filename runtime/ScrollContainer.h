#pragma once
// ScrollContainer: a window onto a larger content. Children go into
// content(); the container clips them to its viewport and moves the content
// by the scroll offset. It scrolls vertically, horizontally or both:
//   - the mouse wheel over it (also over the controls inside);
//   - a touch drag, once the finger has moved past a dead zone; a drag that
//     began on a control inside takes the pointer from it (a button pressed
//     that way never fires), and until the dead zone is passed nothing moves;
//   - a scroll bar per axis: drag its grabber, or press the track to page.
// The bars sit in slots along the right and bottom edges. They can be styled,
// and hidden while keeping their slot, so the viewport stays the same size.
// The content's size is its children's extent unless set.

#include "runtime/Control.h"
#include "runtime/Signal.h"
#include "runtime/Slider.h"

namespace tlw {

struct ScrollBarStyle {
    float thickness = 16; // the slot across, in design pixels
    float margin = 3; // between the slot's edge and the grabber
    float min_grabber = 40; // the shortest grabber along the bar
    Color track { 255, 255, 255, 30 };
    Color grabber { 255, 255, 255, 140 };
    Color grabber_held { 255, 255, 255, 220 };
};

class ScrollContainer : public Control {
public:
    static constexpr float DEFAULT_DEAD_ZONE = 24; // design pixels
    static constexpr float DEFAULT_WHEEL_STEP = 80;

    ScrollContainer();
    explicit ScrollContainer(std::string name);

    // Where the scrolled controls go.
    Control& content() { return *m_content; }

    void set_scroll_axes(bool horizontal, bool vertical);
    bool scrolls(Orientation axis) const { return axis == Orientation::HORIZONTAL ? m_horizontal : m_vertical; }

    // A fixed content size; without it, the extent of content()'s children.
    void set_content_size(Vec2 size);
    Vec2 content_size() const;
    // The container minus the bar slots.
    Vec2 viewport_size() const;
    Vec2 clip_size() const override { return viewport_size(); }

    Vec2 scroll() const { return m_scroll; }
    Vec2 max_scroll() const;
    // Clamped to [0, max_scroll()]; `scrolled` follows a change.
    void set_scroll(Vec2 offset);
    void scroll_by(Vec2 delta) { set_scroll(m_scroll + delta); }

    void set_bar_style(const ScrollBarStyle& style) { m_style = style; }
    const ScrollBarStyle& bar_style() const { return m_style; }
    // A hidden bar is neither drawn nor used, but its slot stays.
    void set_bar_visible(bool visible) { m_bar_visible = visible; }
    bool is_bar_visible() const { return m_bar_visible; }
    // The slot and the grabber of an axis's bar, in local coordinates
    // (empty when the axis does not scroll).
    Rect bar_rect(Orientation axis) const;
    Rect grabber_rect(Orientation axis) const;

    void set_drag_dead_zone(float pixels) { m_dead_zone = pixels < 0 ? 0 : pixels; }
    float drag_dead_zone() const { return m_dead_zone; }
    void set_wheel_step(float pixels) { m_wheel_step = pixels; }
    bool is_dragging() const { return m_dragging; }

    Signal<Vec2> scrolled;

protected:
    bool on_gui_input(const InputEvent& event) override;
    bool on_descendant_pointer(const InputEvent& event) override;
    void on_update(double dt) override;
    void on_draw(Canvas& canvas) override;

private:
    static constexpr int64_t NO_POINTER = -2;

    bool wheel(const InputEvent& event);
    void touch_begin(const InputEvent& event);
    void touch_track(Vec2 at);
    bool bar_press(const InputEvent& event, int64_t pointer);
    void bar_drag(Vec2 at);
    void place_content();

    Control* m_content;
    bool m_horizontal = false;
    bool m_vertical = true;
    bool m_fixed_content = false;
    Vec2 m_content_size;
    Vec2 m_scroll;
    ScrollBarStyle m_style;
    bool m_bar_visible = true;
    float m_dead_zone = DEFAULT_DEAD_ZONE;
    float m_wheel_step = DEFAULT_WHEEL_STEP;

    int64_t m_touch = NO_POINTER; // the finger being followed
    Vec2 m_touch_start;
    Vec2 m_touch_origin; // where the drag counts from once it is past the dead zone
    Vec2 m_scroll_start;
    bool m_dragging = false;

    int64_t m_bar_pointer = NO_POINTER;
    Orientation m_bar_axis = Orientation::VERTICAL;
    float m_bar_grab = 0; // where on the grabber it was taken, along the bar
};

} // namespace tlw
