/*
 * Watches a prescription game from a layer above it and steps in when the player stands badly, is
 * lost or pauses. on_update() shows short framing notices while the player is tracked and starts a
 * lost pause once tracking has been gone long enough; that pause ends in a countdown back into
 * play or in giving the game up. The toolbar's pause signal is a second way in and raises a
 * question whose answer may stop the day. These paths share one band, and m_lost_paused and
 * m_question tell which of them is using it.
 */
#include "cardio/CardioOverlay.h"

#include "cardio/CardioDay.h"
#include "cardio/CardioText.h"
#include "cardio/CardioToast.h"
#include "cardio/RudBand.h"
#include "cardio/SideGlow.h"
#include "common/BodySource.h"
#include "common/Sensor.h"
#include "game/GameHandoff.h"
#include "game/GameScreen.h"
#include "platform/JsonField.h"
#include "runtime/App.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "runtime/Log.h"
#include "sensing/SensorHost.h"
#include "shell/GS.h"
#include "shell/PauseBlock.h"
#include "shell/ScreenRegistry.h"
#include "shell/Toolbar.h"
#include "shell/UiSkin.h"
#include "shell/Voice.h"

namespace tlw {

namespace {

// Frame times add up in steps of a sixtieth or a thirtieth; a sum meant to
// reach a limit exactly may fall short of it by a rounding error.
constexpr double TIME_SLACK = 1e-6;

bool reached(double total, double limit) { return total + TIME_SLACK >= limit; }

constexpr int NO_GLOW = 0;
constexpr int LEFT_GLOW = 1;
constexpr int RIGHT_GLOW = 2;

} // namespace

CardioOverlay::CardioOverlay()
    : Control(NAME)
{
    set_rect({ 0, 0, float(App::DESIGN_WIDTH), float(App::DESIGN_HEIGHT) });
    // The overlay covers the whole design area, so it must let the pointer through to the game. It
    // also keeps running while paused, because the lost pause is timed in on_update().
    set_pointer_policy(PointerPolicy::IGNORE);
    set_pause_mode(PauseMode::KEEP_RUNNING);
}

CardioOverlay::~CardioOverlay() = default;

void CardioOverlay::setup(GameScreen& game)
{
    m_game = game.weak_as<GameScreen>();
    // Tells a game that has gone from one not yet given: CardioHook adds the overlay before it
    // calls setup(), and on_update() must not free it in between.
    m_set_up = true;
    const std::string& judge = game._zyib_name();
    SensorHost* host = app() ? app()->service<SensorHost>() : nullptr;
    m_legs = host != nullptr && host->needs_legs(judge);
    Log::info("[Cardio] overlay on %s (legs=%s)", game.name().c_str(), m_legs ? "true" : "false");
}

bool CardioOverlay::watches(const Node& screen) const { return m_game && m_game.get() == &screen; }

CardioOverlay::State CardioOverlay::state() const
{
    // begin_give_up() sets m_resuming as well, so m_giving_up has to be tested first.
    if (m_lost_paused)
        return m_giving_up ? State::GIVING_UP : m_resuming ? State::RETURNING : State::LOST;
    return m_question ? State::QUESTION : State::WATCHING;
}

void CardioOverlay::on_enter()
{
    if (Toolbar* bar = toolbar())
        m_pause_link = bar->pause_changed.connect(lifetime(), [this](bool paused) { on_pause_changed(paused); });
}

void CardioOverlay::on_exit() { m_pause_link.disconnect(); }

void CardioOverlay::on_update(double dt)
{
    if (!m_game) {
        if (m_set_up && !is_queued_for_free())
            free_later();
        return;
    }
    m_clock += dt;
    expire_notices();
    if (m_lost_paused) {
        lost_pause_step(dt);
        return;
    }
    // Time spent paused or outside play does not count as lost; the timer needs one unbroken
    // stretch without tracking.
    if (!m_game->playing() || toolbar_paused()) {
        m_lost_timer = 0;
        return;
    }
    if (!game_tracked()) {
        m_lost_timer += dt;
        // begin_lost_pause() uses the toolbar without a check of its own, so it is not started
        // without one.
        if (reached(m_lost_timer, LOST_PAUSE_SEC) && toolbar() != nullptr)
            begin_lost_pause();
        return;
    }
    m_lost_timer = 0;
    watch_framing();
}

void CardioOverlay::expire_notices()
{
    // The lost line and the question have no end time of their own, and m_band_end may still hold
    // that of an earlier notice, so both are exempt.
    if (m_band && !m_lost_paused && !m_question && m_clock >= m_band_end)
        remove_band();
    if (m_toast && m_clock >= m_toast_end)
        remove_toast();
}

// --- Notices ---------------------------------------------------------------

void CardioOverlay::watch_framing()
{
    SensorHost* host = app()->service<SensorHost>();
    if (host == nullptr)
        return;
    const nlohmann::json record = host->framing();
    if (!record.is_object() || record.empty())
        return;
    const int64_t seq = json_field<int64_t>(record, "prompt_seq", 0);
    // The first number seen is only a starting point, so a prompt raised before this overlay began
    // watching is not shown. If it starts at 4, the first notice comes when the number changes to
    // 5.
    if (!m_seen_prompt) {
        m_seen_prompt = true;
        m_last_prompt_seq = seq;
        return;
    }
    if (seq == m_last_prompt_seq)
        return;
    // Noted before the check below, so a dropped prompt is not shown late once the current notice
    // ends.
    m_last_prompt_seq = seq;
    if (m_band || m_toast)
        return; // one notice at a time: this prompt is dropped
    show_notice(json_field<std::string>(record, "prompt_name", "none"));
}

void CardioOverlay::show_notice(const std::string& prompt)
{
    // Distance matters more in games that need the legs: too close gets the large band there and a
    // toast elsewhere, and too far is mentioned only there. Names not listed, such as none, show
    // nothing.
    if (prompt == "too_close") {
        if (m_legs)
            show_severe("cardio/game_close");
        else
            show_mild("cardio/game_back", NO_GLOW);
    } else if (prompt == "too_far") {
        if (m_legs)
            show_severe("cardio/game_far");
    } else if (prompt == "left") {
        show_mild("cardio/game_left", LEFT_GLOW);
    } else if (prompt == "right") {
        show_mild("cardio/game_right", RIGHT_GLOW);
    }
}

void CardioOverlay::show_severe(const std::string& key)
{
    show_band(key);
    m_band_end = m_clock + SEVERE_SEC;
}

// Relies on watch_framing() having found no notice up: remove_toast() frees only the toast and
// glow the members point to. Both share one end time.
void CardioOverlay::show_mild(const std::string& key, int glow_side)
{
    m_toast = &add<CardioToast>();
    m_toast->set_text(CardioText::tr(app(), key));
    m_toast_end = m_clock + MILD_SEC;
    if (glow_side != NO_GLOW)
        m_glow = &add<SideGlow>(glow_side == LEFT_GLOW ? SideGlow::Side::LEFT : SideGlow::Side::RIGHT);
    if (Voice* voice = app()->service<Voice>())
        voice->say(key);
}

// --- Presence ----------------------------------------------------------------

bool CardioOverlay::game_tracked() const
{
    if (!m_game)
        return true;
    // A game without a body source counts as tracked, so it never enters the lost pause.
    const BodySource* source = m_game->replay();
    return source == nullptr || source->tracked;
}

bool CardioOverlay::person_present() const
{
    // The live channel keeps its last frame readable after its writer stopped
    // or hung, so a reader counts only while its writer is alive. A slot is
    // taken from the moment its person comes into view (state 1) on.
    const Sensor* sensor = app()->service<Sensor>();
    if (sensor == nullptr || !sensor->is_connected_to_sensor() || !sensor->is_active())
        return false;
    for (int slot = 0; slot < sensor->max_users(); ++slot) {
        if (sensor->get_tracking_state(slot) > 0)
            return true;
    }
    return false;
}

// --- The lost pause ------------------------------------------------------------

void CardioOverlay::begin_lost_pause()
{
    // Set before the toolbar pauses, since on_pause_changed() returns early on it; otherwise this
    // pause would raise the question band. The pause panel must then be hidden here.
    m_lost_paused = true;
    m_lost_total = 0;
    m_back_count = 0;
    m_resuming = false;
    m_giving_up = false;
    toolbar()->pause();
    hide_pause_panel();
    remove_toast();
    m_pause_icon = &add<ImageRect>("pause_icon");
    m_pause_icon->set_rect(PAUSE_ICON_RECT);
    m_pause_icon->set_pointer_policy(PointerPolicy::IGNORE);
    m_pause_icon->set_opacity(PAUSE_ICON_ALPHA);
    auto icon = UiSkin::tex(*app(), "Resource", "Pause");
    // Falls back to the toolbar's own pause icon when the skin has no such texture.
    m_pause_icon->set_texture(icon ? icon : PauseBlock::icon_tex(*app(), "pause"));
    // The band that may be up gives way to the lost line, which stays until the pause ends.
    show_band("cardio/lost");
    Log::info("[Cardio] player lost: game paused");
}

void CardioOverlay::lost_pause_step(double dt)
{
    // Set by both the countdown and the giving up. From then on their after() calls lead to the
    // end, and presence and elapsed time are no longer looked at.
    if (m_resuming)
        return;
    if (!toolbar_paused()) {
        end_lost_pause(); // resumed from elsewhere
        return;
    }
    m_lost_total += dt;
    if (person_present()) {
        // The frames must be consecutive, since one without a person starts the count again. A
        // return that completes in the same frame as the time limit wins.
        if (++m_back_count >= BACK_FRAMES) {
            begin_return();
            return;
        }
    } else {
        m_back_count = 0;
    }
    if (reached(m_lost_total, LOST_GIVE_UP_SEC))
        begin_give_up();
}

void CardioOverlay::begin_return()
{
    m_resuming = true;
    remove_pause_icon();
    show_band("cardio/back");
    m_countdown = &add<Label>("countdown");
    m_countdown->set_rect(COUNTDOWN_RECT);
    m_countdown->set_font_size(COUNTDOWN_SIZE);
    m_countdown->set_text_color({ 255, 255, 255, 255 });
    m_countdown->set_shadow({ 0, 6 }, { 0, 0, 0, 160 });
    m_countdown->set_align(HAlign::CENTER, VAlign::CENTER);
    m_countdown->set_pointer_policy(PointerPolicy::IGNORE);
    Log::info("[Cardio] player back: 3-2-1");
    count_down(3);
}

// Calls itself through after() with 3, 2, 1 and then 0, so play resumes three COUNT_STEP_SEC after
// the player is back. It stops quietly if the game has gone meanwhile.
void CardioOverlay::count_down(int step)
{
    if (!m_game)
        return;
    if (step == 0) {
        end_lost_pause();
        if (Toolbar* bar = toolbar())
            bar->resume();
        return;
    }
    if (m_countdown)
        m_countdown->set_text(std::to_string(step));
    after(COUNT_STEP_SEC, [this, step] { count_down(step - 1); });
}

// The band stays up for GIVE_UP_WAIT_SEC before give_up() leaves the game; someone coming back in
// that time does not cancel it.
void CardioOverlay::begin_give_up()
{
    m_resuming = true;
    m_giving_up = true;
    show_band("cardio/lost_long");
    Log::info("[Cardio] player lost for %.0f s: giving the game up", LOST_GIVE_UP_SEC);
    after(GIVE_UP_WAIT_SEC, [this] { give_up(); });
}

// Books a single score of 0 and returns to the prescription. Unlike stop_sick(), it sets no stop
// for the day and leaves prescription_setting_key as it is.
void CardioOverlay::give_up()
{
    if (!m_game)
        return;
    end_lost_pause();
    if (GS* gs = app()->service<GS>()) {
        gs->result_scores = { 0 };
        // Only the game's end sequence writes these; the booking of a game given
        // up must not carry the previous game's hints or compensation.
        gs->coach_assists = 0;
        gs->comp_report = "";
    }
    hand_over_recording();
    // The toolbar is a service of the app rather than part of the game, so its pause is lifted
    // before the next screen opens.
    if (Toolbar* bar = toolbar())
        bar->resume();
    open_prescription();
}

void CardioOverlay::end_lost_pause()
{
    m_lost_paused = false;
    m_resuming = false;
    m_giving_up = false;
    // Another full LOST_PAUSE_SEC without tracking is needed before the game pauses again.
    m_lost_timer = 0;
    remove_pause_icon();
    remove_countdown();
    remove_band();
}

// --- The toolbar's pause during play -------------------------------------------

void CardioOverlay::on_pause_changed(bool paused)
{
    if (!paused) {
        // This also takes the question down after an answer: on_answer() and stop_sick() only
        // resume the toolbar, and the signal removes the band.
        if (m_question)
            remove_band();
        return;
    }
    if (m_lost_paused || !m_game || !m_game->playing())
        return; // the toolbar's own pause panel stays
    hide_pause_panel();
    remove_toast();
    show_band("cardio/pause_ask", true);
}

void CardioOverlay::on_answer(const std::string& id)
{
    if (!m_question)
        return;
    if (id == "continue") {
        if (Toolbar* bar = toolbar())
            bar->resume();
    } else if (id == "sick") {
        stop_sick();
    }
}

void CardioOverlay::stop_sick()
{
    // Stored before anything else, so the stop holds however the rest goes; CardioDay keeps it in
    // memory if the file cannot be written.
    CardioDay::set_stop("sick");
    if (GS* gs = app()->service<GS>())
        gs->prescription_setting_key = "";
    Log::info("[Cardio] player feels unwell: the day stops");
    hand_over_recording();
    if (Toolbar* bar = toolbar())
        bar->resume();
    open_prescription();
}

// Passes the skeleton recording on under the current activity key, for live play outside test mode
// only. The recording is stopped first, and nothing is queued when that yields no recording.
void CardioOverlay::hand_over_recording()
{
    GS* gs = app()->service<GS>();
    SensorHost* host = app()->service<SensorHost>();
    if (gs == nullptr || !gs->live || gs->test_mode || host == nullptr)
        return;
    const std::string recording = host->stop_skeleton_recording();
    GameHandoff* handoff = app()->service<GameHandoff>();
    if (recording.empty() || handoff == nullptr)
        return;
    handoff->queue_skeleton(gs->activity_key, recording);
    handoff->request_drain();
}

void CardioOverlay::open_prescription()
{
    ScreenRegistry* screens = app()->service<ScreenRegistry>();
    if (screens == nullptr || !screens->open(PRESCRIPTION_KEY))
        Log::warn("[Cardio] no prescription screen to go back to");
}

// --- Elements --------------------------------------------------------------------

RudBand& CardioOverlay::show_band(const std::string& key, bool with_question)
{
    // One band element, shown and said again rather than remade: a band that
    // leaves the tree stops the voice, which would cut a new line off.
    if (!m_band_node) {
        m_band_node = &add<RudBand>();
        m_band_node->pressed.connect(lifetime(), [this](const std::string& id) { on_answer(id); });
    }
    // m_band_node keeps the element for reuse, while m_band is set only as long as the band is
    // shown and so doubles as the sign that one is up.
    m_band = m_band_node;
    m_band->show();
    m_band->move_to_front();
    m_question = with_question;
    if (with_question) {
        m_band->say_key(key,
            { { "continue", CardioText::tr(app(), "cardio/btn_continue"), CONTINUE_W },
                { "sick", CardioText::tr(app(), "cardio/btn_sick"), SICK_W } });
    } else {
        m_band->say_key(key);
    }
    return *m_band;
}

void CardioOverlay::remove_band()
{
    if (m_band) {
        m_band->stop_voice();
        m_band->clear_buttons();
        m_band->hide();
    }
    m_band = nullptr;
    m_question = false;
}

void CardioOverlay::remove_toast()
{
    if (m_toast)
        m_toast->free_later();
    if (m_glow)
        m_glow->free_later();
    // Cleared at once although the elements go later, so the next prompt already finds the place
    // free.
    m_toast = nullptr;
    m_glow = nullptr;
}

void CardioOverlay::remove_countdown()
{
    if (m_countdown)
        m_countdown->free_later();
    m_countdown = nullptr;
}

void CardioOverlay::remove_pause_icon()
{
    if (m_pause_icon)
        m_pause_icon->free_later();
    m_pause_icon = nullptr;
}

void CardioOverlay::hide_pause_panel()
{
    Toolbar* bar = toolbar();
    if (bar == nullptr || !bar->pause_block)
        return;
    PauseBlock& block = *bar->pause_block;
    // Only the panel's parts are hidden; the toolbar itself stays paused. The casts give the list
    // one common element type.
    for (Node* part : { static_cast<Node*>(block.panel), static_cast<Node*>(block.label),
             static_cast<Node*>(block.play_btn) }) {
        if (part)
            part->hide();
    }
}

Toolbar* CardioOverlay::toolbar() const { return app() ? app()->service<Toolbar>() : nullptr; }

bool CardioOverlay::toolbar_paused() const
{
    const Toolbar* bar = toolbar();
    return bar != nullptr && bar->is_paused();
}

} // namespace tlw
