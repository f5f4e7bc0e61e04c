// GameScreen: the pre-play flow between set-up and play: the dim, the wait
// for a steadily tracked body (live games), the tutorial in the dialog box
// over the tutor's demonstration, the 3-2-1-GO countdown, then play.
#include "game/GameScreen.h"

#include "game/TProgram.h"
#include "runtime/App.h"
#include "runtime/AudioPlayer.h"
#include "runtime/AudioStream.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "runtime/Log.h"
#include "runtime/Texture.h"
#include "runtime/Tween.h"
#include "platform/Files.h"
#include "sensing/ZysbSource.h"
#include "shell/Assets.h"
#include "shell/DialogSystem.h"
#include "shell/GS.h"
#include "shell/I18n.h"
#include "shell/Paths.h"
#include "shell/RoundedPanel.h"
#include "shell/TutorPlayer.h"
#include "shell/UiSkin.h"

#include <cstdio>

namespace tlw {

namespace {

// Carries the player from set-up into play as one chain of coroutines. _flow dims the layer, waits
// for a body in live games, runs the tutorial and the countdown, and then calls _start_play; in
// test mode it goes on to log a frame rate and take a screenshot. The steps share m_state, where
// the tutor and dialog sit as weak handles because the scene tree owns them. A wait can outlast
// the screen, so the flow asks flow_should_stop again after its stages and gives up quietly when
// the answer is yes.
constexpr Easing BACK_OUT { Curve::BACK, EaseMode::EASE_OUT };

} // namespace

// Test mode is asked first, so it wins over live: a live game under test still gets the short
// times.
GameScreen::HoldTimes GameScreen::hold_times(const GS& g)
{
    if (g.test_mode)
        return { 0.4, 0.3, 0.5, 0.3, 0.3 };
    if (g.live)
        return { 1.0, 0.0, 2.5, 1.0, 2.0 };
    return { 5.0, 3.0, 5.0, 2.0, 2.0 };
}

// Falls back to the screen itself when there is no overlay, so callers can add nodes without a
// null check.
Control& GameScreen::flow_layer()
{
    auto& s = m_state;
    return s.overlay ? *s.overlay.get() : static_cast<Control&>(*this);
}

// True once the player is quitting or the screen has left the tree. Coroutines ask it after they
// resume, since either can happen while they are suspended.
bool GameScreen::flow_should_stop() const { return m_state.quitting || !is_in_tree(); }

Task<void> GameScreen::_flow()
{
    auto& s = m_state;
    GS& g = gs();
    auto& dim = flow_layer().add<RoundedPanel>("FlowDim", Color { 0, 0, 0, 115 }, 0.0f);
    dim.set_rect({ 0, 0, W, H });
    dim.set_pointer_policy(PointerPolicy::IGNORE);
    // A weak handle, because the dim may be gone by the time the flow has passed its waits and
    // wants to fade it.
    Weak<RoundedPanel> dim_ref = dim.weak_as<RoundedPanel>();

    // Only a live game with a sensing source has a body to wait for; other games go straight to
    // the tutorial.
    if (g.live && s.replay)
        co_await _wait_tracked();
    if (flow_should_stop())
        co_return;
    co_await _tutorial();
    if (flow_should_stop())
        co_return;
    co_await _countdown();
    if (flow_should_stop())
        co_return;
    if (s.dialog)
        s.dialog->free_later();
    if (s.tutor)
        s.tutor->free_later();
    // The handles are cleared at once, so later code that tests them sees no tutor or dialog even
    // while the nodes await their deferred release.
    s.dialog = {};
    s.tutor = {};
    if (dim_ref)
        Tween::create(*dim_ref)->fade_to(0.0f, 0.4);
    // Play starts while the dim is still fading; the 0.4 s fade is not awaited.
    _start_play();
    if (!g.test_mode)
        co_return;

    // Eight samples, 0.25 s apart, cover about two seconds of play. Each takes the length of one
    // frame, so 0.02 s counts as 50 fps, and a zero delta adds 0 instead of dividing by zero.
    double fps_sum = 0.0;
    for (int i = 0; i < 8; ++i) {
        co_await timer_seconds(0.25);
        if (flow_should_stop())
            co_return;
        const double dt = app()->last_delta();
        fps_sum += dt > 0.0 ? 1.0 / dt : 0.0;
    }
    Log::info("[TLW] BENCH game=%s avg_fps=%.1f res=%dx%d", g.game_id.c_str(), fps_sum / 8.0, app()->config().width,
        app()->config().height);
    if (auto* assets = app()->service<Assets>())
        co_await assets->shoot(g.game_id + "_play");
}

// Polls the source once a frame until the body has been tracked without a break for
// TRACKED_STABLE_SEC, or until the time limit runs out. Running out is no failure: the flow
// carries on to the tutorial either way.
Task<void> GameScreen::_wait_tracked()
{
    auto& s = m_state;
    GS& g = gs();
    auto& label = flow_layer().add<Label>("WaitLabel");
    label.set_rect({ 360, 490, 1200, 100 });
    label.set_font_size(56);
    label.set_align(HAlign::CENTER, VAlign::CENTER);
    label.set_text_color({ 255, 255, 255, 255 });
    label.set_outline(4);
    label.set_pointer_policy(PointerPolicy::IGNORE);
    Weak<Label> label_ref = label.weak_as<Label>();
    App& tree = *app();
    // The source's type picks the waiting text: a ZysbSource gets the sensor wording, any other
    // source the development wording.
    const bool live_source = dynamic_cast<ZysbSource*>(s.replay.get()) != nullptr;
    const std::string waiting = live_source
        ? I18n::text(tree, "game/wait_sensor", "等待感測資料…（感測服務尚未提供影像）")
        : I18n::text(tree, "game/wait_sensor_dev", "等待感測資料…（開發模式來源）");
    label.set_text(waiting);
    // A zero or negative setting means the default limit of 30 s.
    const double longest = g.waitskel > 0.0 ? g.waitskel : 30.0;
    double stable = 0.0;
    double elapsed = 0.0;
    // The small tolerance absorbs rounding in the summed frame times, which could otherwise cost
    // one more frame at the threshold.
    while (stable < TRACKED_STABLE_SEC - 1e-9 && elapsed < longest - 1e-9) {
        // Leaves the loop rather than the coroutine, so the waited time is still stored and the
        // label still freed below.
        if (flow_should_stop() || !s.replay)
            break;
        // Sampling comes before the reads of tracked and packets, so that both belong to this
        // frame.
        s.replay->sample(0.0);
        const double dt = tree.last_delta();
        std::string text;
        if (s.replay->tracked) {
            stable += dt;
            text = I18n::text(tree, "game/detected", "已偵測到 ✓");
        } else {
            // One untracked frame throws away the time gathered so far, because the body must be
            // steady in one unbroken stretch.
            stable = 0.0;
            // Packets without a body mean the sensor works and the player should step in front of
            // it; no packets means data is still awaited.
            text = s.replay->packets > 0 ? I18n::text(tree, "game/stand_in_front", "請站到鏡頭前…") : waiting;
        }
        if (label_ref)
            label_ref->set_text(text);
        elapsed += dt;
        ++s.wait_frames;
        co_await next_frame_always();
    }
    s.tracking_waited = elapsed;
    if (label_ref)
        label_ref->free_later();
}

// Queues the lines in the dialog and then watches it frame by frame until it stops running. The
// tutor and dialog stay up afterwards; _flow releases them after the countdown.
Task<void> GameScreen::_tutorial()
{
    auto& s = m_state;
    GS& g = gs();
    const HoldTimes holds = hold_times(g);
    auto& tutor = flow_layer().add<TutorPlayer>("Tutor");
    auto& dialog = flow_layer().add<DialogSystem>("Dialog");
    dialog.set_theme_id("default");
    tutor.show_action(s.action);
    s.tutor = tutor.weak_as<TutorPlayer>();
    s.dialog = dialog.weak_as<DialogSystem>();

    // The language code stays "tw" when no I18n service is registered.
    std::string code = "tw";
    if (auto* i18n = app()->service<I18n>())
        code = i18n->data_code();
    const std::string hint = TProgram::lang(TProgram::field(TProgram::field(s.data, "Scene"), "Hint"), code);
    const bool fly = s.action == "Flying";
    std::vector<DialogLine> lines;
    lines.push_back({ "tutorial/dialog 0", holds.line1, {}, std::nullopt });
    lines.push_back({ "tutorial/dialog 1", holds.line2, {}, std::nullopt });
    // The callback is bound to the screen's lifetime and looks the tutor up through the weak
    // handle, since the tutor may be freed before the line is reached.
    lines.push_back(DialogLine::owned(hint, holds.hint, lifetime(), [this, fly] {
        if (m_state.tutor)
            m_state.tutor->hide_tutor(fly);
    }));
    if (s.is_grab_game) {
        std::string warmup = "tlw/grab_warmup_hint";
        // When the key has no translation, the literal Chinese sentence goes into the line in
        // place of the key.
        if (I18n::text(*app(), warmup).empty())
            warmup = "把手掌張開、握緊，跟著畫面練習";
        lines.push_back({ warmup, holds.warmup, {}, std::nullopt });
    }
    lines.push_back({ "tutorial/dialog 2", holds.last, {}, std::nullopt });
    s.tutorial_lines = lines.size();
    dialog.start_flow(lines);

    if (g.test_mode) {
        // The screenshot waits for line index 2, or for the dialog to end earlier. The loop after
        // it then sits out the remaining lines.
        while (s.dialog && s.dialog->is_running() && s.dialog->line_index() < 2 && !flow_should_stop())
            co_await next_frame_always();
        if (flow_should_stop())
            co_return;
        if (auto* assets = app()->service<Assets>())
            co_await assets->shoot(g.game_id + "_tutorial");
    }
    while (s.dialog && s.dialog->is_running() && !flow_should_stop())
        co_await next_frame_always();
}

// Tries the theme's picture and then the flat file from Paths. Null is a normal result: the
// countdown keeps its step time and just shows no new picture.
std::shared_ptr<Texture> GameScreen::countdown_picture(const std::string& step)
{
    if (auto themed = UiSkin::tex(*app(), "UICountDown", "Quindrel_" + step))
        return themed;
    auto* paths = app()->service<Paths>();
    auto* assets = app()->service<Assets>();
    if (paths == nullptr || assets == nullptr)
        return nullptr;
    const std::string flat = paths->countdown(step);
    if (flat.empty() || !Files::is_file(flat))
        return nullptr;
    return assets->tex_path(flat);
}

// Plays Start.mp3, or TrafficLightCount.mp3 when the first is not there. Any failure on the way
// ends in silence, and the countdown does not depend on the sound.
void GameScreen::play_countdown_sound()
{
    std::string path = UiSkin::file_path(*app(), "UICountDown", "Start.mp3");
    if (path.empty() || !Files::is_file(path))
        path = UiSkin::file_path(*app(), "UICountDown", "TrafficLightCount.mp3");
    if (path.empty() || !Files::is_file(path))
        return;
    auto bytes = Files::read_bytes(path);
    if (!bytes || bytes->empty())
        return;
    auto stream = AudioStream::from_mp3_bytes(std::move(*bytes));
    if (!stream)
        return;
    auto& player = flow_layer().add<AudioPlayer>("CountdownSound");
    player.set_stream(*stream);
    player.set_volume_db(-4.0);
    // No handle to the player is kept, so it has to release itself when the sound ends.
    player.set_free_when_finished(true);
    player.play();
}

// Four steps of 0.8 s make about 3.2 s in normal play.
Task<void> GameScreen::_countdown()
{
    GS& g = gs();
    const double step_time = g.test_mode ? 0.22 : 0.8;
    auto& sprite = flow_layer().add<ImageRect>("CountdownSprite");
    sprite.set_pointer_policy(PointerPolicy::IGNORE);
    sprite.set_stretch_mode(StretchMode::SCALE);
    sprite.set_position({ 960.0f, 453.6f });
    Weak<ImageRect> sprite_ref = sprite.weak_as<ImageRect>();
    play_countdown_sound();
    for (const char* step : { "3", "2", "1", "GO" }) {
        if (flow_should_stop() || !sprite_ref)
            co_return;
        // The height test also guards the division that works out the scale below.
        if (auto picture = countdown_picture(step); picture && picture->height() > 0) {
            const Vec2 size { static_cast<float>(picture->width()), static_cast<float>(picture->height()) };
            ImageRect& shown = *sprite_ref;
            shown.set_texture(picture);
            // Drawn centred on its place, at 340 px high.
            shown.set_size(size);
            shown.set_pivot({ size.x / 2, size.y / 2 });
            shown.set_position({ 960.0f, 453.6f });
            // A picture 170 px high gets a base scale of 2: it appears at 2.8 and settles to 2,
            // which is 340 px on screen.
            const float base = 340.0f / size.y;
            shown.set_scale({ 1.4f * base, 1.4f * base });
            // The tween is capped at 0.5 s, which leaves 0.3 s at rest in a 0.8 s step; in test
            // mode it fills the whole 0.22 s.
            Tween::create(shown)->scale_to({ base, base }, std::min(step_time, 0.5), BACK_OUT);
            if (g.test_mode && std::string(step) == "1") {
                if (auto* assets = app()->service<Assets>())
                    co_await assets->shoot(g.game_id + "_countdown");
            }
        }
        co_await timer_seconds(step_time);
    }
    // Counts completed countdowns, not single numbers; a countdown that stops early is not
    // counted.
    ++m_state.countdown_steps;
    if (sprite_ref)
        sprite_ref->free_later();
}

} // namespace tlw
