/*
 * Runs a countdown that ends in one of two ways: a press on the coin emits go_pressed, or an
 * update that uses up the time emits finished. Both clear running first, so a slot may call start
 * again at once. start, extend and on_update keep the time left and the total, whose ratio on_draw
 * turns into the arc.
 */
#include "cardio/RingGo.h"

#include "cardio/CardioPalette.h"
#include "runtime/App.h"
#include "runtime/BaseButton.h"
#include "runtime/Canvas.h"
#include "runtime/Label.h"
#include "shell/UiSkin.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tlw {

namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr int TRACK_SEGMENTS = 96;

// The coin: a press area filling the ring; RingGo draws its picture.
class GoCoin : public BaseButton {
public:
    GoCoin()
        : BaseButton("coin")
    {
        set_focusable(false);
    }
};

} // namespace

RingGo::RingGo()
    : Control("ring_go")
{
    set_pointer_policy(PointerPolicy::IGNORE);
    m_coin = &add<GoCoin>();
    m_coin->pressed.connect(lifetime(), [this] {
        running = false;
        go_pressed.emit();
    });
}

RingGo::~RingGo() = default;

void RingGo::on_enter()
{
    m_coin->set_rect({ 0, 0, size().x, size().y });
    if (!m_coin_art && app())
        m_coin_art = UiSkin::tex(*app(), ART_CATEGORY, ART_NAME);
}

void RingGo::start(double seconds)
{
    // The lower limit keeps the total above 0, as on_draw divides by it.
    total_sec = std::max(MIN_SEC, seconds);
    left_sec = total_sec;
    running = true;
    update_caption();
}

void RingGo::stop() { running = false; }

void RingGo::extend(double seconds)
{
    left_sec += seconds;
    // The total grows only when the time left passes it, so the arc stays within a full turn: 4 of
    // 10 plus 3 gives 7 of 10, plus 8 gives 12 of 12.
    total_sec = std::max(total_sec, left_sec);
    update_caption();
}

// The small offset hides rounding noise: 2.1 reads as 3, but 3.0000000001 as 3 and not 4.
int RingGo::seconds_left() const { return int(std::ceil(left_sec - 1e-9)); }

void RingGo::update_caption()
{
    if (caption && caption_fmt)
        caption->set_text(caption_fmt(seconds_left()));
}

void RingGo::on_update(double dt)
{
    // Repeated each frame, even when stopped, so the press area follows a change of size.
    m_coin->set_rect({ 0, 0, size().x, size().y });
    if (!running)
        return;
    const int before = seconds_left();
    left_sec = std::max(0.0, left_sec - dt);
    if (seconds_left() != before)
        update_caption();
    if (left_sec <= 0) {
        running = false;
        finished.emit();
    }
}

void RingGo::on_draw(Canvas& canvas)
{
    const Vec2 centre { size().x / 2, size().y / 2 };
    const float r = size().x / 2;
    if (m_lit) {
        for (int i = 0; i < 6; ++i) {
            const double alpha = 0.55 * (1.0 - i / 6.0) * 0.35;
            canvas.fill_circle(centre, r + 6 + 7.0f * float(i), rgbf(1.0, 0.8, 0.35, alpha));
        }
    }
    if (m_coin_art) {
        const Color tint = m_lit ? cardio_palette::WHITE : rgbf(0.62, 0.62, 0.62, 0.55);
        canvas.draw_texture(*m_coin_art, { 0, 0, size().x, size().y }, tint);
    }
    const float radius = r + 22;
    canvas.draw_circle(centre, radius, 7, Color { 0, 0, 0, 41 }, TRACK_SEGMENTS);
    if (total_sec <= 0)
        return;
    const double fraction = std::clamp(left_sec / total_sec, 0.0, 1.0);
    if (fraction <= 0)
        return;
    // Detail shrinks with the arc, 49 segments for half a turn, but not below 8.
    const int segments = std::max(8, int(TRACK_SEGMENTS * fraction) + 1);
    const float top = -PI / 2;
    canvas.draw_arc(centre, radius, top, top + float(2 * PI * fraction), 7, rgbf(0.94, 0.66, 0.19), segments);
}

} // namespace tlw
