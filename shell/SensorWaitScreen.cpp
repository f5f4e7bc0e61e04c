/*
 * Shows a spinner, a progress bar and a status line while it checks on each update whether sensor
 * data has arrived, then hands over to the next screen. on_enter builds the child nodes once and,
 * in UDP mode, opens a socket. on_update then advances the clocks, picks the status line, eases
 * m_display towards target_progress and redraws. The node pointers are null until build has run,
 * and m_done stops all updates after the hand-over.
 */
#include "shell/SensorWaitScreen.h"

#include "common/Sensor.h"
#include "platform/AppFolders.h"
#include "platform/Files.h"
#include "runtime/App.h"
#include "runtime/Log.h"
#include "runtime/SolidRect.h"
#include "shell/CachedArt.h"
#include "shell/GS.h"
#include "shell/I18n.h"
#include "shell/ScreenRegistry.h"
#include "shell/UiSkin.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tlw {

SensorWaitScreen::SensorWaitScreen()
    : Control("loading")
{
    set_size({ float(App::DESIGN_WIDTH), float(App::DESIGN_HEIGHT) });
}

SensorWaitScreen::~SensorWaitScreen() = default;

double SensorWaitScreen::spin_angle_deg(double t)
{
    // Time is folded into a cycle of two legs, so u climbs to 1 and falls back to 0. At t = 2.5, u
    // is 0.5 and the angle is 1080 * 0.75 = 810 degrees; at t = 7.5 it is 810 again on the way
    // back.
    double leg = std::fmod(std::max(t, 0.0), 2 * SPIN_TIME) / SPIN_TIME;
    double u = leg <= 1 ? leg : 2 - leg;
    return SPIN_DEGREES * (1 - (1 - u) * (1 - u));
}

// An outside progress value of 0 or more wins, then a sensor seen ready gives a full bar;
// otherwise the elapsed share of MAX_WAIT counts, so 5 s reads 0.2.
double SensorWaitScreen::target_progress() const
{
    if (progress >= 0)
        return std::clamp(progress, 0.0, 1.0);
    if (m_connected)
        return 1.0;
    return std::clamp(m_t / MAX_WAIT, 0.0, 1.0);
}

// The upper limit also holds the bar back: its widest fill is 480 * 99 / 100 = 475.2 pixels.
double SensorWaitScreen::percent() const { return std::clamp(m_display * 100.0, PERCENT_MIN, PERCENT_MAX); }

void SensorWaitScreen::snap_progress()
{
    m_display = target_progress();
    redraw();
}

// A total of zero or less gives 0 instead of a division by zero. Once set to 0 or more, progress
// replaces the estimate from the waiting time.
void SensorWaitScreen::set_loading_bar(double count, double total) { progress = total > 0 ? count / total : 0.0; }

std::string SensorWaitScreen::message() const
{
    return strf("%d%%\n%s", static_cast<int>(std::round(percent())), m_status.c_str());
}

float SensorWaitScreen::fill_window_width() const { return m_mask ? m_mask->size().x : 0.0f; }

std::string SensorWaitScreen::line(const StatusLine& status) const
{
    return I18n::text(*app(), status.key, status.fallback);
}

void SensorWaitScreen::on_enter()
{
    if (m_started)
        return;
    m_started = true;
    App& tree = *app();
    if (!sensor)
        sensor = tree.service<Sensor>();
    m_status = line(LOADING_LINE);
    build();
    redraw();
    GS* gs = tree.service<GS>();
    if (gs && gs->udp) {
        // A failed open leaves m_udp null, so ready_seen stays false and the screen moves on only
        // at MAX_WAIT.
        auto opened = UdpSocket::open(tree, UdpOptions { "127.0.0.1", udp_port });
        if (opened)
            m_udp = std::move(*opened);
        else
            Log::warn("[TLW] loading: cannot listen on UDP port %d: %s", udp_port, opened.error().c_str());
    }
}

void SensorWaitScreen::build()
{
    App& tree = *app();
    auto picture = [](const char* name, std::shared_ptr<Texture> texture, const Rect& rect, Node& parent) {
        auto& image = parent.add<ImageRect>(name, std::move(texture), StretchMode::SCALE);
        image.set_rect(rect);
        image.set_pointer_policy(PointerPolicy::IGNORE);
        return &image;
    };
    const Rect whole { 0, 0, float(App::DESIGN_WIDTH), float(App::DESIGN_HEIGHT) };
    // The skin's texture comes first, then splash.png from the resources folder, then a plain
    // colour, so the screen is covered even without art.
    auto background = UiSkin::tex(tree, "BackGroundImage", "BlankBackGround");
    if (!background) {
        std::error_code ec;
        auto splash = std::filesystem::absolute(AppFolders::resources(), ec) / "splash.png";
        if (Files::is_file(splash))
            background = CachedArt::load(tree, splash.string());
    }
    if (background) {
        picture("BackGround", std::move(background), whole, *this);
    } else {
        auto& fill = add<SolidRect>("BackGroundFallback", TEAL_FALLBACK);
        fill.set_rect(whole);
        fill.set_pointer_policy(PointerPolicy::IGNORE);
    }

    auto& spinning = add<Control>("Spinning");
    spinning.set_rect(SPIN_RECT);
    spinning.set_pointer_policy(PointerPolicy::IGNORE);
    // Circle has no texture and only carries Dots, which turn with it. Logo is its sibling under
    // Spinning and therefore stays upright.
    m_circle = picture("Circle", nullptr, { 0, 0, SPIN_RECT.w, SPIN_RECT.h }, spinning);
    m_circle->set_pivot(SPIN_RECT.size() * 0.5f); // turns about its centre
    m_circle->set_position(SPIN_RECT.size() * 0.5f);
    picture("Dots", UiSkin::tex(tree, "Sprite", "loading"), { 0, 0, SPIN_RECT.w, SPIN_RECT.h }, *m_circle);
    picture("Logo", UiSkin::tex(tree, "Sprite", "Quindrel_logo"),
        { LOGO_RECT.x - SPIN_RECT.x, LOGO_RECT.y - SPIN_RECT.y, LOGO_RECT.w, LOGO_RECT.h }, spinning);

    picture("LoadingBar", UiSkin::tex(tree, "GameRoom", "LoadingProgressBG"), BAR_RECT, *this);
    // The fill picture keeps its full width and is cut off by this clipping node, whose width
    // redraw changes; the art is uncovered, not stretched.
    m_mask = &add<Control>("Mask");
    m_mask->set_rect(FILL_RECT);
    m_mask->set_clip_children(true);
    m_mask->set_pointer_policy(PointerPolicy::IGNORE);
    picture("Fill", UiSkin::tex(tree, "GameRoom", "LoadingProgressBGFill"), { 0, 0, FILL_RECT.w, FILL_RECT.h },
        *m_mask);

    m_message = &add<Label>("Message");
    m_message->set_rect(MSG_RECT);
    m_message->set_align(HAlign::CENTER, VAlign::TOP);
    m_message->set_font_size(MSG_FONT_SIZE);
    m_message->set_line_spacing(MSG_LINE_SPACING);
    m_message->set_text_color(MSG_COLOR);
    m_message->set_pointer_policy(PointerPolicy::IGNORE);
}

void SensorWaitScreen::redraw()
{
    // snap_progress can be called before the screen is entered, when there are no nodes to update.
    if (!m_message)
        return;
    m_message->set_text(message());
    m_mask->set_size({ static_cast<float>(FILL_RECT.w * percent() / 100.0), FILL_RECT.h });
}

// In UDP mode the sensor is not consulted at all. Otherwise it must be active and have delivered a
// frame; being active alone is not enough.
bool SensorWaitScreen::ready_seen() const
{
    GS* gs = app()->service<GS>();
    if (gs && gs->udp)
        return m_udp && m_udp->received_count() > 0;
    return sensor && sensor->is_active() && sensor->frames_received() > 0;
}

void SensorWaitScreen::on_update(double dt)
{
    if (m_done || !m_started)
        return;
    m_spin_t += dt;
    m_circle->set_rotation(static_cast<float>(spin_angle_deg(m_spin_t) * std::numbers::pi / 180.0));
    m_t += dt;

    bool due = false;
    if (ready_seen()) {
        m_status = line(CONNECTED_LINE);
        m_connected = true;
        due = m_t >= MIN_SHOW;
    }
    // This test comes after the readiness test and overrides it: if readiness first appears on the
    // update that reaches MAX_WAIT, the result still counts as a timeout.
    if (m_t >= MAX_WAIT) {
        if (!m_warned) {
            m_warned = true;
            Log::warn("[TLW] loading: sensor not ready after %.0fs — entering game anyway", MAX_WAIT);
        }
        m_status = line(NOT_READY_LINE);
        due = true;
    }
    // The factor is capped at 1 so that a long frame cannot overshoot. A dt of 0.05 closes 40% of
    // the gap; from 0.125 s upward the value lands on the target.
    m_display += (target_progress() - m_display) * std::min(1.0, dt * SMOOTH_RATE);
    redraw();

    if (!due)
        return;
    // Set before the signal and the screen change, so a further update cannot hand over twice.
    m_done = true;
    m_udp.reset(); // closed before the next screen binds the same port
    if (!m_warned)
        Log::info("[TLW] loading: sensor ready after %.1fs — entering %s", m_t,
            next_scene.empty() ? "nothing" : next_scene.c_str());
    // next_scene is read again after the signal, so a listener can still change or clear it.
    finished.emit(m_warned);
    if (!next_scene.empty()) {
        auto* screens = app()->service<ScreenRegistry>();
        if (!screens || !screens->open(next_scene))
            Log::warn("[TLW] loading: cannot change to %s", next_scene.c_str());
    }
}

} // namespace tlw
