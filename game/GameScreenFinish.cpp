// GameScreen: the end sequence after play (completion show, hand-off of the
// results, curtain to the result screen), the orderly quit and the one-shot
// screenshot of shot=.
#include "game/GameScreen.h"

#include "game/CompReport.h"
#include "game/GameHandoff.h"
#include "game/GamePlayRules.h"
#include "runtime/App.h"
#include "runtime/AudioPlayer.h"
#include "runtime/Image.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "runtime/Log.h"
#include "runtime/Tween.h"
#include "platform/Files.h"
#include "platform/LocalClock.h"
#include "sensing/ActionTuning.h"
#include "sensing/SensorHost.h"
#include "shell/Assets.h"
#include "shell/GS.h"
#include "shell/I18n.h"
#include "shell/RoundedPanel.h"
#include "shell/ScreenRegistry.h"
#include "shell/Transition.h"
#include "shell/UiSkin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace tlw {

namespace {

// Overshoots the final size slightly, then settles back; shared by the art, the confetti and the
// medal.
constexpr Easing BACK_OUT { Curve::BACK, EaseMode::EASE_OUT };

// Formats numbers for the log: {3, 5} becomes "[3, 5]" and an empty list "[]".
template<typename T>
std::string list_text(const std::vector<T>& values)
{
    std::string text = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += std::to_string(values[i]);
    }
    return text + "]";
}

Color unit_color(float r, float g, float b)
{
    // Clamping comes first so that the cast to a byte cannot wrap. For example 0.65 gives 165.75,
    // which rounds to 166.
    auto channel = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return { channel(r), channel(g), channel(b), 255 };
}

// Scales about the centre: the pivot is the centre and the position names where it lies.
void centre_pivot(Control& control)
{
    const Vec2 half { control.size().x / 2, control.size().y / 2 };
    control.set_pivot(half);
    control.set_position({ control.position().x + half.x, control.position().y + half.y });
}

// Exit code 0 fits because _finish has written the results before the curtain can start.
void result_scene_failed(App& app)
{
    Log::warn("[TLW] result scene failed to load — quitting clean");
    app.quit(0);
}

} // namespace

// Ends play once and runs in a fixed order: stop sound and spawners, show the completion art,
// store the results, queue the uploads, then start the closing show. The results are written
// before the first wait of finish_show, so a quit during the show loses none of them.
void GameScreen::_finish()
{
    auto& s = m_state;
    if (s.finished)
        return;
    s.finished = true;
    GS& g = gs();
    if (s.music_player)
        s.music_player->stop();
    _clear_spawners();
    complete_art();
    _complete_confetti();
    _complete_medal();

    // Publishing precedes the result file, and the compensation report precedes
    // free_play_activity, because each later step reads what the earlier one put into GS.
    _publish_result();
    // No faces are captured yet: six empty activity ids.
    g.result_activity_ids.assign(6, "");
    _write_game_result();
    g.coach_assists = 0;
    _build_comp_report();

    auto* handoff = app()->service<GameHandoff>();
    const double planned = _effective_duration();
    if (handoff != nullptr)
        handoff->note_game_finished(g.game_id, planned);
    bool queued = false;
    auto* host = app()->service<SensorHost>();
    // The recording is stopped only for live play outside test mode. An empty return means there
    // is no recording to queue.
    if (g.live && !g.test_mode && host != nullptr) {
        const std::string recording = host->stop_skeleton_recording();
        if (!recording.empty() && handoff != nullptr) {
            handoff->queue_skeleton(g.activity_key, recording);
            queued = true;
        }
    }
    if (host != nullptr) {
        host->set_hands_enabled(false);
        host->set_pose_lite(false);
        host->set_colour_plane_mode(2);
    }
    // Only free play is queued here: no prescription setting, and a cloud user to attach the
    // activity to.
    if (handoff != nullptr && g.prescription_setting_key.empty() && !g.cloud_user_key.empty()) {
        handoff->queue_activity(free_play_activity(*handoff, planned));
        queued = true;
    }
    // One drain request covers both the recording and the activity, so it waits until both had
    // their chance to be queued.
    if (queued && handoff != nullptr)
        handoff->request_drain();
    _write_echo();
    Log::info("[TLW] finish '%s' mode=%s scores=%s stars=%s full=%.1f", g.game_id.c_str(), s.mode.c_str(),
        list_text(g.result_scores).c_str(), list_text(g.result_stars).c_str(), _full_score());
    start(finish_show());
}

void GameScreen::_build_comp_report()
{
    GS& g = gs();
    // Cleared first, so that a game without a judge or sensor host does not carry over the report
    // of the game before it.
    g.comp_report = "";
    const std::string& judge = m_state.zyib_name;
    auto* host = app()->service<SensorHost>();
    if (judge.empty() || host == nullptr)
        return;
    g.comp_report = CompReport::to_json(CompReport::summarize(host->rep_stats(judge)));
    if (!g.comp_report.empty())
        Log::info("[TLW] 代償：%s", CompReport::line(CompReport::from_json(g.comp_report)).c_str());
}

// Reads the scores and the compensation report from GS, so it must follow _publish_result and
// _build_comp_report.
nlohmann::json GameScreen::free_play_activity(GameHandoff& handoff, double planned_seconds) const
{
    const auto& s = m_state;
    const GS& g = gs();
    ActivityFields fields;
    fields.key = g.activity_key;
    if (fields.key.empty()) {
        // Without an activity key, the game id and the clock in milliseconds form one, which keeps
        // repeated plays of a game apart.
        fields.key = "free_" + g.game_id + "_" + std::to_string(static_cast<long long>(LocalClock::msec()));
    }
    fields.content_key = g.game_id;
    // The activity carries only the first slot's score, or 0 when there are no scores.
    fields.score = g.result_scores.empty() ? 0 : g.result_scores.front();
    // Converting an infinite or NaN double to an integer is undefined, so such a duration becomes
    // 0. A finite one loses its fraction: 90.7 is sent as 90.
    fields.duration = static_cast<std::int64_t>(std::isfinite(planned_seconds) ? planned_seconds : 0.0);
    // The chosen target joints matter only to touch and over games; other actions send 1.
    fields.joint_id = s.action == "Touch" || s.action == "Over" ? g.target_joints : 1;
    fields.user_key = g.cloud_user_key;
    fields.manager_key = g.cloud_manager_key;
    fields.start_time = g.start_time_iso;
    auto activity = handoff.build_activity(fields);
    std::string note;
    if (g.coach_assists > 0)
        note = "assist=" + std::to_string(static_cast<long long>(g.coach_assists));
    const std::string tune = ActionTuning::note(s.tuning);
    // The space goes in only when the note already has text, so a lone tuning note has no leading
    // blank.
    if (!tune.empty())
        note += (note.empty() ? "" : " ") + tune;
    if (!note.empty())
        activity["note"] = note;
    if (!g.comp_report.empty())
        activity["compensation"] = g.comp_report;
    return activity;
}

void GameScreen::complete_art()
{
    auto& s = m_state;
    // Without an overlay the art is added to the screen itself; the confetti and the medal do the
    // same.
    Control& overlay = s.overlay ? *s.overlay : static_cast<Control&>(*this);
    const bool test = gs().test_mode;
    if (auto art = locale_tex(*app(), "GeneralUI", "Quindrel_Finish")) {
        auto& picture = overlay.add<ImageRect>("CompleteArt");
        picture.set_rect(COMPLETE_RECT);
        picture.set_texture(art);
        picture.set_stretch_mode(StretchMode::KEEP_ASPECT_CENTERED);
        picture.set_pointer_policy(PointerPolicy::IGNORE);
        centre_pivot(picture);
        picture.set_scale({ 0.6f, 0.6f });
        s.complete_tween = Tween::create(picture);
        // finish_show waits for this tween, so its length sets the pace of the ending: 3 seconds
        // normally, 0.8 in test mode, and 0.6 when the text label below stands in for missing art.
        s.complete_tween->scale_to({ 1.0f, 1.0f }, test ? 0.8 : 3.0, BACK_OUT);
        return;
    }
    auto& label = overlay.add<Label>("CompleteLabel");
    label.set_rect(COMPLETE_RECT);
    label.set_font_size(120);
    label.set_align(HAlign::CENTER, VAlign::CENTER);
    label.set_text_color({ 255, 255, 255, 255 });
    label.set_outline(8, { 0, 0, 0, 255 });
    label.set_pointer_policy(PointerPolicy::IGNORE);
    label.set_text(I18n::text(*app(), "game/mission_complete", "任務完成！"));
    centre_pivot(label);
    label.set_scale({ 0.6f, 0.6f });
    s.complete_tween = Tween::create(label);
    s.complete_tween->scale_to({ 1.0f, 1.0f }, 0.6, BACK_OUT);
}

void GameScreen::_complete_confetti()
{
    auto& s = m_state;
    Control& overlay = s.overlay ? *s.overlay : static_cast<Control&>(*this);
    auto& holder = overlay.add<Control>("CompleteConfetti");
    holder.set_size({ W, H });
    holder.set_pointer_policy(PointerPolicy::IGNORE);
    for (size_t i = 0; i < CONFETTI.size(); ++i) {
        const ConfettiRow& row = CONFETTI[i];
        const float r = row.radius;
        const Color color = unit_color(row.r, row.g, row.b);
        const std::string name = "Dot" + std::to_string(i);
        auto& dot = holder.add<RoundedPanel>(name, row.ring ? Color { 0, 0, 0, 0 } : color, std::floor(r));
        // The row gives the centre, the rectangle needs the top left corner. The first dot has
        // offset -323, -24 and radius 20, so it starts at 617, 426 and is 40 wide and high.
        dot.set_rect({ CONFETTI_CENTRE.x + row.dx - r, CONFETTI_CENTRE.y + row.dy - r, 2 * r, 2 * r });
        dot.set_pointer_policy(PointerPolicy::IGNORE);
        // A ring has a clear fill and shows only its border, about a third of the radius but at
        // least 4. Radius 27 gives 8.64, floored to 8.
        if (row.ring)
            dot.set_border(std::floor(std::max(4.0f, 0.32f * r)), color);
        centre_pivot(dot);
        dot.set_scale({ 0.0f, 0.0f });
        // Each dot starts 0.05 s after the one before it. The twelfth waits 0.55 s and is full
        // size at 1.0 s.
        Tween::create(dot)->wait(0.05 * static_cast<double>(i)).scale_to({ 1.0f, 1.0f }, 0.45, BACK_OUT);
    }
}

void GameScreen::_complete_medal()
{
    auto& s = m_state;
    auto art = UiSkin::tex(*app(), "Sprite", "Winner");
    // The medal is optional: without its picture neither it nor the score on it appears.
    if (!art)
        return;
    Control& overlay = s.overlay ? *s.overlay : static_cast<Control&>(*this);
    auto& medal = overlay.add<ImageRect>("CompleteMedal");
    medal.set_rect(MEDAL_RECT);
    medal.set_texture(art);
    medal.set_stretch_mode(StretchMode::KEEP_ASPECT_CENTERED);
    medal.set_pointer_policy(PointerPolicy::IGNORE);
    centre_pivot(medal);
    medal.set_scale({ 0.4f, 0.4f });
    auto& score = medal.add<Label>("CompleteMedalScore");
    // MEDAL_FACE is a fraction of the medal's size, so the label centre is about 122, 157 inside
    // the 240 square. As a child of the medal, the label scales along with it.
    const Vec2 face { MEDAL_FACE.x * MEDAL_RECT.w, MEDAL_FACE.y * MEDAL_RECT.h };
    score.set_rect({ face.x - 80.0f, face.y - 35.0f, 160.0f, 70.0f });
    score.set_font_size(46);
    score.set_align(HAlign::CENTER, VAlign::CENTER);
    score.set_text_color(unit_color(0.42f, 0.28f, 0.02f));
    score.set_pointer_policy(PointerPolicy::IGNORE);
    // A negative top score is shown as 0 here; the stored results are not changed.
    score.set_text(std::to_string(static_cast<long long>(std::max<int64_t>(0, _top_score()))));
    Tween::create(medal)->wait(0.25).scale_to({ 1.0f, 1.0f }, 0.7, BACK_OUT);
}

// The coroutines ask this after their waits, since a quit or a screen change can happen while they
// are suspended.
bool GameScreen::end_should_stop() const { return m_state.quitting || !is_in_tree(); }

// Waits for the completion tween, holds the picture for a second (or takes the test screenshot),
// then hands over to the result screen through the curtain. A quit in the meantime ends it before
// the curtain starts.
Task<void> GameScreen::finish_show()
{
    auto tween = m_state.complete_tween;
    while (tween && tween->is_running() && !end_should_stop())
        co_await next_frame();
    if (end_should_stop())
        co_return;
    GS& g = gs();
    auto* assets = app()->service<Assets>();
    if (g.test_mode && assets != nullptr)
        co_await assets->shoot(g.game_id + "_finish");
    else
        co_await timer_seconds(1.0);
    if (end_should_stop())
        co_return;

    // Held as a reference to the App because the failure handler may run after this screen has
    // gone. The handler therefore captures the App, not the screen, and its connection is tied to
    // the App's lifetime.
    App& tree = *app();
    Transition* curtain = Transition::play(&tree, "result", g.test_mode);
    if (curtain == nullptr) {
        Log::warn("[TLW] transition unavailable — loading result directly");
        auto* screens = tree.service<ScreenRegistry>();
        // With no curtain the result screen is opened directly; if that is impossible too, the
        // program exits with code 0.
        if (screens == nullptr || !screens->open("result"))
            tree.quit(0);
        co_return;
    }
    curtain->scene_change_failed.connect(tree.lifetime(), [&tree](const std::string&) { result_scene_failed(tree); });
    if (!g.test_mode)
        co_return;
    // Test mode goes on to photograph the closed curtain. The screen may have left the tree during
    // this wait, so that is checked again.
    co_await wait_for(curtain->covered);
    if (is_in_tree() && assets != nullptr)
        co_await assets->shoot(g.game_id + "_transition");
}

void GameScreen::_on_transition_failed(const std::string& path)
{
    (void)path;
    result_scene_failed(*app());
}

// Works at any phase. Before the finish it publishes the scores reached so far and writes the
// result; after it, result_written skips that part. The echo record is written in both cases.
// Setting quitting first makes a repeated request do nothing and stops the waiting coroutines.
void GameScreen::request_quit()
{
    auto& s = m_state;
    if (s.quitting)
        return;
    s.quitting = true;
    s.playing = false;
    if (!s.result_written) {
        _publish_result();
        gs().result_activity_ids.assign(6, "");
        _write_game_result();
    }
    _write_echo();
    app()->quit(0);
}

Task<void> GameScreen::_shot_to_path()
{
    co_await timer_seconds(1.0);
    if (end_should_stop())
        co_return;
    auto* assets = app()->service<Assets>();
    if (assets == nullptr)
        co_return;
    const Image frame = co_await assets->capture();
    if (end_should_stop())
        co_return;
    const std::string path = gs().shot_path;
    const auto folder = std::filesystem::path(path).parent_path();
    // A bare file name such as shot.png has no parent folder, so there is nothing to create.
    if (!folder.empty()) {
        // A failure here is only logged; the save below is still tried and reports its own error.
        if (auto made = Files::make_folders(folder); !made)
            Log::warn("[TLW] shot folder %s: %s", folder.string().c_str(), made.error().c_str());
    }
    if (auto saved = frame.save_png(path); !saved) {
        Log::warn("[TLW] shot %s: %s", path.c_str(), saved.error().c_str());
        co_return;
    }
    Log::info("[TLW] shot -> %s", path.c_str());
}

} // namespace tlw
