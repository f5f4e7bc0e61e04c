/*
 * Maps a pointer position to a value and a value back to a picture. setup() or setup_notches()
 * builds the parts and sets range and width; after that on_gui_input() passes local x to
 * _from_x(), which updates the value, redraws through _refresh() and then emits. A filled
 * `notches` list switches both directions, _from_x() and fraction(), from the range to the notch
 * index.
 */
#include "shell/TLWSlider.h"

#include "runtime/App.h"
#include "shell/FlatUiArt.h"

#include <algorithm>
#include <cmath>

namespace tlw {

TLWSlider::TLWSlider()
    : TLWSlider("TLWSlider")
{
}

TLWSlider::TLWSlider(std::string name)
    : Control(std::move(name))
{
    set_pointer_policy(PointerPolicy::STOP);
}

void TLWSlider::build()
{
    // Keeps a repeated setup() from adding a second set of parts.
    if (m_track)
        return;
    m_track = &add<ImageRect>("track");
    _fill = &add<ImageRect>("fill");
    _handle = &add<ImageRect>("handle");
    for (ImageRect* part : { m_track, _fill, _handle })
        part->set_pointer_policy(PointerPolicy::IGNORE);
    _handle->set_size({ HANDLE, HANDLE });
    if (App* tree = app(); tree && tree->canvas()) {
        auto made = Texture::from_image(*tree->canvas(), handle_image());
        if (made)
            m_htex = *made;
    }
    _handle->set_texture(m_htex);
}

void TLWSlider::setup(double mn, double mx, double v, double st, float width)
{
    build();
    min_v = mn;
    max_v = mx;
    step_v = st;
    // The bounds are ordered first because std::clamp needs low <= high, and mn may be the larger.
    value = std::clamp(v, std::min(mn, mx), std::max(mn, mx));
    m_w = width;
    set_size({ width, HANDLE });
    if (App* tree = app()) {
        m_track->set_texture(FlatUiArt::load(*tree, TRACK_ART));
        _fill->set_texture(FlatUiArt::load(*tree, FILL_ART));
    }
    m_track->set_rect({ 0, 6, width, TRACK_H });
    _fill->set_position({ 4, 9 });
    _fill->set_size({ _fill->size().x, TRACK_H - 6 });
    _refresh();
}

void TLWSlider::setup_notches(const std::vector<double>& vals, double initial, float width)
{
    // Borrows the continuous setup for parts and size; its 0 to 1 range has no effect while
    // `notches` has entries.
    setup(0, 1, 0, 0, width);
    notches = vals;
    m_idx = notches.empty() ? 0 : closest_notch(initial);
    if (!notches.empty())
        value = notches[static_cast<size_t>(m_idx)];
    _refresh();
}

int TLWSlider::closest_notch(double v) const
{
    int best = 0;
    for (size_t i = 1; i < notches.size(); ++i)
        if (std::abs(notches[i] - v) < std::abs(notches[static_cast<size_t>(best)] - v))
            best = static_cast<int>(i);
    return best;
}

void TLWSlider::_from_x(float x)
{
    double f = m_w > 0 ? std::clamp(static_cast<double>(x) / m_w, 0.0, 1.0) : 0.0;
    if (!notches.empty()) {
        int last = static_cast<int>(notches.size()) - 1;
        // With 5 notches, a pointer at 0.6 of the width gives 0.6 * 4 = 2.4, so notch 2.
        int i = std::clamp(static_cast<int>(std::lround(f * last)), 0, last);
        if (i != m_idx) {
            m_idx = i;
            value = notches[static_cast<size_t>(i)];
            _refresh();
            value_changed.emit(value);
        }
        return;
    }
    double v = min_v + f * (max_v - min_v);
    // Steps count from zero, not from min_v, and rounding can pass the end of the range, hence the
    // clamp after it: range 0 to 10 with step 4 at the right end gives 10 / 4 = 2.5, rounded to 3,
    // so 12, clamped to 10.
    if (step_v > 0)
        v = std::round(v / step_v) * step_v;
    v = std::clamp(v, std::min(min_v, max_v), std::max(min_v, max_v));
    if (v != value) {
        value = v;
        _refresh();
        value_changed.emit(v);
    }
}

float TLWSlider::fraction() const
{
    // The divisor is at least 1, so a single notch gives 0 instead of dividing by zero.
    if (!notches.empty())
        return static_cast<float>(m_idx) / static_cast<float>(std::max<size_t>(1, notches.size() - 1));
    if (max_v > min_v)
        return static_cast<float>((value - min_v) / (max_v - min_v));
    return 0.0f;
}

void TLWSlider::_refresh()
{
    if (!_handle)
        return;
    float f = fraction();
    // The handle's left edge travels the width less the handle: at width 242 and fraction 0.5 it
    // sits at 100.
    _handle->set_position({ f * (m_w - HANDLE), 0 });
    if (_fill->texture())
        _fill->set_size({ std::max(2.0f, f * (m_w - 8)), TRACK_H - 6 });
}

Image TLWSlider::handle_image()
{
    Image disc(static_cast<int>(HANDLE), static_cast<int>(HANDLE));
    for (int y = 0; y < disc.height(); ++y) {
        for (int x = 0; x < disc.width(); ++x) {
            double d = std::hypot(x - 21.0, y - 21.0);
            if (d <= 17)
                disc.set_pixel(x, y, HANDLE_COLOR);
            else if (d <= 20)
                disc.set_pixel(x, y, HANDLE_RIM);
        }
    }
    return disc;
}

bool TLWSlider::on_gui_input(const InputEvent& event)
{
    bool mouse_left = event.type == InputType::MOUSE_DOWN && event.button == MouseButton::LEFT;
    if (mouse_left || event.type == InputType::TOUCH_DOWN) {
        m_drag = true;
        _from_x(to_local(event.position).x);
        return true;
    }
    // A release counts as handled only if it ends a drag begun here.
    if (event.is_release()) {
        bool was = m_drag;
        m_drag = false;
        return was;
    }
    if (event.is_move() && m_drag) {
        _from_x(to_local(event.position).x);
        return true;
    }
    return false;
}

} // namespace tlw
