/*
 * Paints a session on one horizontal scale and turns pointer positions on that scale back into
 * frame numbers. Events, marks and cursor all go through the same frame_x mapping, so equal frames
 * line up across the rows. Input changes only the held-button flag: the chosen frame leaves
 * through on_seek, and the cursor moves once the current callback returns the new number at a
 * later draw.
 */
#include "lab/ReplayTimeline.h"

#include "lab/ReplayLabSession.h"
#include "lab/ReplayLabTables.h"
#include "lab/ReplayLabViews.h"
#include "runtime/App.h"
#include "runtime/Canvas.h"
#include "runtime/InputEvent.h"
#include "runtime/Log.h"

#include <algorithm>
#include <cmath>

namespace tlw {

namespace {

using T = ReplayLabTables;
using V = ReplayLabViews;

constexpr float BAR = 3.0f;

} // namespace

// The session is held by reference and must outlive the control.
ReplayTimeline::ReplayTimeline(const ReplayLabSession& session, std::function<int()> current)
    : Control("timeline")
    , m_session(session)
    , m_current(std::move(current))
{
}

bool ReplayTimeline::on_gui_input(const InputEvent& event)
{
    // Comes before the frame-count test, so a release still ends the drag if the session has
    // dropped below two frames meanwhile.
    if (event.type == InputType::MOUSE_UP && event.button == MouseButton::LEFT)
        m_left_held = false;
    const int n = int(m_session.frames().size());
    if (n < 2)
        return false;
    const bool press = event.type == InputType::MOUSE_DOWN || event.type == InputType::MOUSE_WHEEL;
    if (event.type == InputType::MOUSE_DOWN && event.button == MouseButton::LEFT)
        m_left_held = true;
    const bool drag = event.type == InputType::MOUSE_MOVE && m_left_held;
    // A move without the left button is left unhandled, while a release of any button counts as
    // handled without seeking.
    if (!press && !drag)
        return event.type == InputType::MOUSE_UP;
    const auto frame = V::seek_index(to_local(event.position).x, size().x, n);
    if (frame && on_seek)
        on_seek(*frame);
    return true;
}

void ReplayTimeline::on_draw(Canvas& canvas)
{
    const int n = int(m_session.frames().size());
    if (n < 2)
        return;
    const float w = size().x;
    const float h = size().y;
    canvas.fill_rect({ 0, 0, w, h }, T::TIMELINE_BACKGROUND);

    const double duration = m_session.dur();
    const int seconds = int(std::ceil(duration));
    for (int s = 0; s <= seconds; ++s) {
        // The 0.001 floor avoids a division by zero: a session of 0 s draws one tick at x = 0.
        // With 4 s on 800 px the ticks stand 200 px apart.
        const float x = float(w * s / std::max(duration, 0.001));
        canvas.fill_rect({ x, 0, 1, h }, T::TICK);
    }

    TextStyle style = resolved_theme().text_style();
    const auto lanes = m_session.visible_lanes();
    for (std::size_t k = 0; k < lanes.size(); ++k) {
        const float top = V::LANE_TOP + V::LANE_HEIGHT * float(k);
        style.size = 14;
        canvas.draw_text(lanes[k], Vec2 { 6, top + 22 - 16 }, style, T::GREY);
        const float base = top + 32;
        for (const JudgedEvent& event : m_session.events_of(lanes[k])) {
            const float x = V::frame_x(event.frame, n, w);
            float height = 32;
            Color color = T::COMPLETE;
            // The stage decides first: comp_over recolours only bars that are neither cancel nor
            // progress.
            if (event.stage == "cancel") {
                height = 0.66f * V::LANE_HEIGHT;
                color = T::CANCEL;
            } else if (event.stage == "progress") {
                height = 0.4f * V::LANE_HEIGHT;
                color = T::PROGRESS;
            } else if (event.comp_over > 0) {
                color = T::COMPENSATED;
            }
            // Bars grow upwards from the lane's base line and are centred on their frame: for x =
            // 100 the bar starts at 98.5.
            canvas.fill_rect({ x - BAR / 2, base - height, BAR, height }, color);
        }
    }

    const float marks = V::marks_top(int(lanes.size()));
    style.size = 14;
    canvas.draw_text("我的計次", Vec2 { 6, marks + 22 - 16 }, style, T::MARK);
    for (int frame : m_session.truth())
        canvas.fill_rect({ V::frame_x(frame, n, w) - BAR / 2, marks + 1, BAR, 31 }, T::MARK);

    draw_legend(canvas);

    // Without a callback the cursor rests on frame 0; the clamp keeps the index into frames()
    // valid whatever number the callback returns.
    const int current = std::clamp(m_current ? m_current() : 0, 0, n - 1);
    const float cursor = V::frame_x(current, n, w);
    canvas.fill_rect({ cursor - 1, 0, 2, h }, T::CURSOR);
    style.size = 15;
    // Near the right edge the label stops following the cursor: with w = 1000 and the cursor at
    // 950 it starts at 910, not 956.
    canvas.draw_text(strf("%.2fs", m_session.frames()[current].t), Vec2 { std::min(cursor + 6, w - 90), 1 }, style,
        Color { 255, 255, 255, 255 });
}

void ReplayTimeline::draw_legend(Canvas& canvas)
{
    struct Entry {
        const char* text;
        Color color;
    };
    static constexpr Entry ENTRIES[] = {
        { "完成（得分）", T::COMPLETE },
        { "完成但有代償", T::COMPENSATED },
        { "取消（起式成立但沒完成）", T::CANCEL },
        { "起式（進入判定）", T::PROGRESS },
        { "我的計次（按 M 標）", T::MARK },
    };
    TextStyle style = resolved_theme().text_style();
    style.size = 13;
    float x = size().x - 780;
    for (const Entry& entry : ENTRIES) {
        canvas.fill_rect({ x, 4, 10, 10 }, entry.color);
        canvas.draw_text(entry.text, Vec2 { x + 15, 1 }, style, T::GREY);
        // With no app there are no fonts to measure by, so each text is taken to be 104 px wide.
        const float text = app() ? measure_text(app()->fonts(), entry.text, style) : 13.0f * 8;
        x += 15 + text + 24;
    }
}

} // namespace tlw
