/*
 * Turns the state of the Sensor service and of the attached body source into on-screen messages, a
 * view opacity and, when no sensor was ever active, the end of the app. The constructor builds the
 * element tree once; on_update then chooses between the start message and the dim panel, calls
 * fade and refreshes the texts. The latch m_ever_active separates a channel that never worked from
 * one that went quiet. Texts are rebuilt from live values at each refresh, and a missing sensor,
 * source or view leads to a fallback value or a skipped step.
 */
#include "sensing/RobustnessOverlay.h"

#include "common/Sensor.h"
#include "runtime/App.h"
#include "runtime/Label.h"
#include "runtime/Log.h"
#include "runtime/SolidRect.h"
#include "sensing/BodyView.h"
#include "sensing/ZysbSource.h"

#include <SDL.h>

#include <algorithm>
#include <cinttypes>

namespace tlw {

namespace {

constexpr Color WHITE { 255, 255, 255, 255 };
constexpr Color BLACK { 0, 0, 0, 255 };
constexpr int OUTLINE = 6;

const char* truth(bool b) { return b ? "true" : "false"; }

Label& add_label(Node& parent, const char* name, const Rect& rect, int font_size, HAlign align)
{
    auto& label = parent.add<Label>(name);
    label.set_rect(rect);
    label.set_font_size(font_size);
    label.set_text_color(WHITE);
    label.set_outline(OUTLINE, BLACK);
    // Centred text is also centred vertically, while left-aligned text starts at the top, so the
    // many-line debug panel grows downwards.
    label.set_align(align, align == HAlign::CENTER ? VAlign::CENTER : VAlign::TOP);
    label.set_pointer_policy(PointerPolicy::IGNORE);
    return label;
}

// A text field of the sensor facts, or `fallback` when it is absent.
std::string info_text(const nlohmann::json& info, const char* key, const char* fallback)
{
    // On JSON that is not an object, find gives end(), so an empty sensor record ends in the
    // fallback too.
    auto it = info.find(key);
    if (it == info.end() || it->is_null())
        return fallback;
    // dump() on a string would keep its JSON quotes, so strings are taken out directly; a number
    // such as 30 becomes the text 30.
    return it->is_string() ? it->get<std::string>() : it->dump();
}

} // namespace

RobustnessOverlay::RobustnessOverlay()
    : Control("robustness_overlay")
{
    set_rect({ 0, 0, 1920, 1080 });
    set_pointer_policy(PointerPolicy::IGNORE);

    m_dim = &add<SolidRect>("dim_panel", Color { 0, 0, 0, 140 }); // black at 0.55
    m_dim->set_rect({ 0, 0, 1920, 1080 });
    m_dim->set_pointer_policy(PointerPolicy::IGNORE);
    m_dim->hide();
    // The message is a child of the dim panel, so on_update shows and hides both through m_dim
    // alone.
    add_label(*m_dim, "signal_lost", { 0, 500, 1920, 80 }, 52, HAlign::CENTER).set_text(SIGNAL_LOST_TEXT);

    m_start = &add_label(*this, "start_message", { 0, 490, 1920, 100 }, 56, HAlign::CENTER);
    m_start->set_text(START_TEXT);
    m_start->hide();
    m_status = &add_label(*this, "status_line", { 16, 1080 - 34, 1400, 28 }, 20, HAlign::LEFT);
    m_debug = &add_label(*this, "debug_panel", { 16, 90, 900, 700 }, 22, HAlign::LEFT);
    m_debug->hide();
}

// The source is kept as a plain pointer and read on later frames, so it must outlive the overlay
// or be replaced by another attach call. The view is held weakly and may go away first.
void RobustnessOverlay::attach(ZysbSource* source, BodyView* view)
{
    m_source = source;
    m_view = view ? view->weak_as<BodyView>() : Weak<BodyView> {};
}

Sensor* RobustnessOverlay::sensor() const
{
    return app() ? app()->service<Sensor>() : nullptr;
}

void RobustnessOverlay::on_update(double dt)
{
    if (m_quitting)
        return;
    Sensor* s = sensor();
    const bool active = s && s->is_active();
    // Once true this stays true, so a later loss leads to the dim panel and the exit countdown
    // cannot resume.
    m_ever_active = m_ever_active || active;

    if (!m_ever_active && exit_on_dead) {
        // Sums frame times: at 0.5 s a frame, the twentieth frame reaches 10.0 and quits.
        m_no_service += dt;
        m_start->show();
        if (m_no_service >= NO_MAP_TIMEOUT) {
            // Makes later updates return at once, so quit is requested a single time.
            m_quitting = true;
            Log::info("[TLW] no sensor service after %.0fs -> exit 2", NO_MAP_TIMEOUT);
            if (app())
                app()->quit(2);
            return;
        }
    } else {
        m_start->hide();
        m_dim->set_visible(!active);
    }

    // Also reached during the exit countdown, so the status line stays current while the start
    // message shows.
    fade(dt);
    m_status->set_text(status_text());
    if (m_debug->is_visible())
        m_debug->set_text(debug_text());
}

void RobustnessOverlay::fade(double dt)
{
    BodyView* view = m_view.get();
    if (!m_source || !view)
        return;
    if (m_source->tracked) {
        m_untracked = 0.0;
        // Rising from 0.15 to 1.0 at 2.0 per second takes about 0.43 s.
        view->set_opacity(std::min(1.0f, view->opacity() + FADE_IN_RATE * float(dt)));
        return;
    }
    // One tracked frame resets this count, so the 3 s must pass without a break. After that
    // opacity falls by 1.5 per second, from 1.0 to 0.15 in about 0.57 s.
    m_untracked += dt;
    if (m_untracked >= ABSENT_FADE_SEC)
        view->set_opacity(std::max(FADE_ALPHA, view->opacity() - FADE_OUT_RATE * float(dt)));
}

bool RobustnessOverlay::on_unhandled_input(const InputEvent& event)
{
    if (event.type != InputType::KEY_DOWN || event.key != SDLK_F1)
        return false;
    if (!event.repeat && !m_quitting) {
        m_debug->set_visible(!m_debug->is_visible());
        // Filled here because on_update skips this text while the panel is hidden; otherwise old
        // text would show until the next update.
        if (m_debug->is_visible())
            m_debug->set_text(debug_text());
    }
    // F1 counts as handled even when a key repeat or a pending quit means that nothing changes.
    return true;
}

std::string RobustnessOverlay::status_text() const
{
    Sensor* s = sensor();
    const bool connected = s && s->is_connected_to_sensor();
    const double age = s ? s->heartbeat_age() : Sensor::CLOSED_HEARTBEAT_AGE;
    // An attached source's count takes precedence over the sensor's own.
    const int users = m_source ? m_source->users_present_count() : (s ? s->user_count() : 0);
    const int64_t seq = connected && s->backend() ? s->backend()->frame_sequence() : 0;
    // Capped before the conversion: an age of 0.25 s prints 250ms, and 9999 s or more prints
    // 9999000ms.
    const auto age_ms = static_cast<long long>(std::min(age, 9999.0) * 1000.0);
    // Bridge and writer are judged separately, so a standing connection with a heartbeat 1 s old
    // or more reads OK and LOST.
    return strf("bridge %s  writer %s  users %d  seq %" PRId64 "  age %lldms", connected ? "OK" : "--",
        age < 1.0 ? "OK" : "LOST", users, seq, age_ms);
}

std::string RobustnessOverlay::debug_text() const
{
    Sensor* s = sensor();
    std::string text = "[F1] ZYSB debug";
    auto line = [&](const std::string& l) { text += "\n" + l; };
    line(strf("active=%s backend=%s frames=%" PRId64 " heartbeat=%.2fs", truth(s && s->is_active()),
        s ? s->backend_name().c_str() : "none", s ? s->frames_received() : int64_t(0),
        s ? s->heartbeat_age() : Sensor::CLOSED_HEARTBEAT_AGE));
    auto primary = [&] {
        if (m_source)
            line(strf("primary=%d tracked=%s packets=%d", m_source->p0_slot, truth(m_source->tracked), m_source->packets));
    };
    zysb::ZysbLiveReader* reader = s ? s->backend() : nullptr;
    if (reader && s->is_zyt()) {
        // The downcast relies on is_zyt(), so it must stay inside this branch.
        auto* zyt = static_cast<zysb::ZysbZytSensor*>(reader);
        const auto size = zyt->full_color_size();
        line(strf("layout maxUsers=%d joints=%d color=(%d, %d) seq=%" PRId64 " writer_pid=%d", s->MAX_USERS,
            zyt->joint_count(), size.width, size.height, zyt->frame_sequence(), zyt->live_writer_pid()));
        const nlohmann::json info = s->sensor_info();
        // The key is checked first because operator[] on a const JSON object must not get a
        // missing key. -1 means absent or not a number.
        const int type = info.contains("sensor_type") && info["sensor_type"].is_number() ? info["sensor_type"].get<int>() : -1;
        line(strf("sensor %s (%s) type=%d caps=0x%02X fps=%s", info_text(info, "model", "?").c_str(),
            info_text(info, "serial", "?").c_str(), type, s->capabilities(), info_text(info, "fps", "?").c_str()));
        for (int slot = 0; slot < s->MAX_USERS; ++slot) {
            if (s->get_person_id(slot) >= 0)
                line(strf("slot %d: person=%d state=%d idconf=%.2f", slot, s->get_person_id(slot), s->get_tracking_state(slot),
                    double(s->get_identity_confidence(slot))));
        }
        primary();
        return text;
    }
    zysb::ZysbCanonicalSensor* canonical = reader ? s->canonical_reader() : nullptr;
    if (canonical) {
        line(strf("accepted=%" PRId64 " tears=%" PRId64 " rejected=%" PRId64 " bad_dims=%" PRId64 " poll=%" PRId64 "us",
            canonical->accepted_frames(), canonical->tear_retries(), canonical->rejected_snapshots(),
            canonical->invalid_dimensions(), canonical->last_poll_usec()));
        line(strf("session=%s source=%s type=%d color=%s matte=%s", canonical->session_id().c_str(),
            canonical->source_name().c_str(), canonical->sensor_type(), truth(canonical->color_present()),
            truth(canonical->matte_present())));
    }
    if (s) {
        for (int slot = 0; slot < s->MAX_USERS; ++slot) {
            // With a canonical reader every slot is listed, empty ones included; otherwise only
            // slots that have a track.
            if (canonical || s->get_track_id(slot) >= 0)
                line(strf("slot %d: track=%d state=%d", slot, s->get_track_id(slot), s->get_tracking_state(slot)));
        }
    }
    primary();
    return text;
}

} // namespace tlw
