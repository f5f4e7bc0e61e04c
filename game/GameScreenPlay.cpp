// GameScreen: the play loop and scoring.
#include "game/GameScreen.h"

#include "common/HInput.h"
#include "common/Sensor.h"
#include "game/ChestScore.h"
#include "game/CoachHint.h"
#include "game/GamePlayRules.h"
#include "game/GameResult.h"
#include "platform/AppFolders.h"
#include "platform/Files.h"
#include "platform/LocalClock.h"
#include "runtime/App.h"
#include "runtime/AudioPlayer.h"
#include "runtime/Label.h"
#include "runtime/Log.h"
#include "runtime/Tween.h"
#include "sensing/ActionTuning.h"
#include "sensing/SensorHost.h"
#include "sensing/SkeletonView.h"
#include "sensing/ZysbSource.h"
#include "sensing/SlotView.h"
#include "shell/GS.h"
#include "shell/I18n.h"
#include "shell/UiSkin.h"

#include <SDL2/SDL_keycode.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tlw {

namespace {

// Runs the timed play and turns touches and actions into score. _start_play sets up the clock,
// sensor options and spawners; after that on_update drives play_step, which counts down, moves the
// spawners, tests bullets and takes either the body path or the pointer path. Touches end in
// _on_hit and actions in _do_action, and both score through _add_score, which ignores points once
// playing is false. Actions from HInput arrive outside the frame step, and while that channel is
// active the local detector stands aside. collect_targets must run before touch_targets, since the
// two share the target list and its boxes by index.
std::string replace_first(std::string text, std::string_view what, std::string_view with)
{
    const auto at = text.find(what);
    if (at != std::string::npos)
        text.replace(at, what.size(), with);
    return text;
}

} // namespace

// Takes LeftTime from the scene data, or the default when there is no usable number, and leaves
// the final length to GamePlayRules.
double GameScreen::_effective_duration() const
{
    const auto& scene = TProgram::field(m_state.data, "Scene");
    return GamePlayRules::effective_duration(
        gs(), TProgram::number(TProgram::field(scene, "LeftTime"), GamePlayRules::DEFAULT_LEFT_TIME));
}

// Called by the flow once the countdown is over. The playing flag set here is what lets play_step
// run and _add_score count.
void GameScreen::_start_play()
{
    auto& s = m_state;
    GS& g = gs();
    s.playing = true;
    s.time_left = _effective_duration();
    g.start_time_iso = GameResult::now_iso_local();
    // Faces are collected only when the source is a ZysbSource.
    if (dynamic_cast<ZysbSource*>(s.replay.get()) != nullptr)
        s.faces.start(_effective_duration());
    // The key has to be set before the recording starts, because the recording is stored under it.
    g.activity_key = GamePlayRules::activity_key(g.prescription_setting_key, g.game_id, LocalClock::now());
    auto* host = app()->service<SensorHost>();
    if (host != nullptr && g.live && !g.test_mode) {
        // The core records the game's skeleton under the activity key; the folder comes first.
        const auto folder = AppFolders::private_data() / "raw_skeleton";
        // If the folder cannot be made, the game goes on without a recording and leaves a warning
        // in the log.
        if (Files::make_folders(folder).ok())
            host->start_skeleton_recording(g.activity_key);
        else
            Log::warn("[TLW] cannot create %s", folder.string().c_str());
    }
    if (host != nullptr) {
        // Hand tracking and the lighter pose setting are switched together, and only for live grab
        // games. The calls are made for other games too, so a setting left on by an earlier game
        // is turned off.
        const bool grab_live = s.is_grab_game && g.live;
        host->set_hands_enabled(grab_live);
        host->set_pose_lite(grab_live);
        // Camera mode 2 passes through as 2; all other modes become 1.
        host->set_colour_plane_mode(g.camera_mode == 2 ? 2 : 1);
    }
    s.play_start_msec = LocalClock::msec();
    s.play_start_time = app()->time();
    if (s.music_player)
        s.music_player->play();
    if (!g.shot_path.empty())
        start(_shot_to_path());
    for (auto& spawner : s.spawners)
        spawner->activate();
    if (s.mode == "collision") {
        if (s.cursor)
            s.cursor->show();
    } else if (!s.replay_active && s.hud) {
        auto& hint = s.hud->add<Label>("ActionHint");
        hint.set_rect({ 360, 950, 1200, 60 });
        hint.set_font_size(40);
        hint.set_align(HAlign::CENTER, VAlign::CENTER);
        hint.set_outline(4);
        hint.set_pointer_policy(PointerPolicy::IGNORE);
        hint.set_text(replace_first(I18n::text(*app(), "game/press_space", "按 [空白鍵] 做一次「{0}」動作"), "{0}",
            s.action));
        s.action_hint = hint.weak_as<Label>();
    }
    if (!s.is_grab_game && s.notification_label) {
        std::string code = "tw";
        if (auto* i18n = app()->service<I18n>())
            code = i18n->data_code();
        const std::string line = TProgram::lang(TProgram::field(TProgram::field(s.data, "Scene"), "Notification"), code);
        if (!line.empty()) {
            Label& label = *s.notification_label;
            label.set_text(line);
            label.set_opacity(1.0f);
            // The notice stays for 3 s and then fades over 1 s, without holding up play.
            Tween::create(label)->wait(3.0).fade_to(0.0f, 1.0);
        }
    }
}

void GameScreen::on_update(double dt)
{
    play_step(dt);
}

// Runs one frame in a fixed order: clock, spawners, bullets, then player input. The spawners move
// first, so hits are tested against this frame's positions.
void GameScreen::play_step(double dt)
{
    auto& s = m_state;
    if (!s.playing)
        return;
    s.time_left -= dt;
    if (s.timer_label)
        s.timer_label->set_text(GamePlayRules::timer_text(s.time_left));
    if (s.time_left <= 0.0) {
        // Cleared before _finish, so that later frames stop at the top of this function and late
        // actions add no points.
        s.playing = false;
        _finish();
        return;
    }
    for (auto& spawner : s.spawners)
        spawner->update(dt);
    if (s.fire_spawner)
        s.fire_spawner->update(dt);
    _check_bullets();
    if (s.replay_active) {
        body_frame(dt);
        // Body play and pointer play exclude each other: with a replay source active the pointer
        // is not read.
        return;
    }
    pointer_frame(dt);
}

// Samples the source at the running play time, mirrors the points, and then either clears the
// body's visuals or feeds views, grips and scoring. Without a tracked body nothing is scored here.
void GameScreen::body_frame(double dt)
{
    auto& s = m_state;
    s.replay_elapsed += dt;
    const WorldJoints world = s.replay->sample(s.replay_elapsed);
    const ScreenPoints points = s.replay->screen_points();
    std::vector<Vec2> mirrored;
    mirrored.reserve(points.size());
    for (Vec2 p : points)
        mirrored.push_back({ W - p.x, p.y });
    if (!s.mirror_logged) {
        s.mirror_logged = true;
        Log::info("[TLW] joint-map mirrored (selfie view, all camera modes)");
    }
    // Stored before the tracking test because _chest_pos reads it, also for effects triggered
    // outside this function.
    s.last_pts = mirrored;
    if (s.chest_score)
        s.chest_score->update_chest(_chest_pos(), s.replay->tracked);
    BodyView* view = s.skeleton_view.get();
    if (!s.replay->tracked) {
        if (view != nullptr)
            view->set_points({});
        // Dropping the players and hiding the sprites keeps a lost body from leaving its palms and
        // skeleton frozen on screen.
        s.players.clear();
        for (auto& [slot, set] : s.palms) {
            for (auto& sprite : set) {
                if (sprite)
                    sprite->hide();
            }
        }
        for (auto& extra : s.extra_views) {
            if (extra)
                extra->hide();
        }
        s.link_sprites.hide();
        if (s.coach)
            s.coach->note_untracked(dt);
        return;
    }
    if (s.coach)
        s.coach->note_points(mirrored, dt);
    face_frame(dt);
    if (view != nullptr)
        view->set_points(mirrored);
    const int primary = _primary_slot();
    // The slot is remembered only once a SlotView has taken it, so with another kind of view the
    // comparison stays open and nothing is lost.
    if (primary != s.last_view_slot) {
        if (auto* slotted = dynamic_cast<SlotView*>(view)) {
            slotted->set_slot(primary);
            s.last_view_slot = primary;
        }
    }
    s.players = _tracked_players(mirrored);
    _feed_extra_players();
    const std::vector<int> joints = _active_joints();
    // Link sprites take the place of the palms; while they are in use, neither the grips nor the
    // palms are updated here.
    if (!s.link_sprites.empty()) {
        s.link_sprites.update(mirrored);
    } else {
        if (s.is_grab_game) {
            const Vec2 grip = primary_grip();
            s.grips.update(grip.x, grip.y, dt);
            // Test mode counts as a closed hand, so grab games can score without a sensor.
            s.is_gripping = gs().test_mode || s.grips.any_closed();
        }
        _update_palms(joints);
    }
    if (s.mode == "collision") {
        if (s.is_grab_game && !gs().test_mode) {
            // A closing hand grabs the one nearest target under it, for every player.
            for (const auto& player : s.players) {
                // The size checks guard joints 7 and 11, as a player's point list may be shorter
                // than that.
                if (s.grips.left().edge && player.pts.size() > 7)
                    _grab_one(player.pts[7], player.slot);
                if (s.grips.right().edge && player.pts.size() > 11)
                    _grab_one(player.pts[11], player.slot);
            }
            // Grab games stop here; going on would let an open hand score by mere touch.
            return;
        }
        // The targets and their boxes once for every hand of this frame.
        collect_targets();
        for (const auto& player : s.players) {
            for (int joint : joints) {
                const auto j = static_cast<size_t>(joint);
                if (j < player.pts.size())
                    touch_targets(player.pts[j], player.slot, std::nullopt);
            }
        }
        return;
    }
    auto* input = app()->service<HInput>();
    const bool channel_active = input != nullptr && input->is_action_source_active();
    // While the HInput channel is active, the detector is not even updated, so one movement cannot
    // score through both routes.
    if (s.detector && !channel_active) {
        note_scoring_source(false);
        if (s.detector->update(world, s.replay_elapsed))
            _do_action(_primary_slot());
    }
}

// Plays with mouse, touch or keyboard, or by itself in test mode. Collision games move a cursor
// and test it against the targets; action games do one action per accepted key press.
void GameScreen::pointer_frame(double dt)
{
    auto& s = m_state;
    GS& g = gs();
    if (s.mode == "collision") {
        Sprite* cursor = s.cursor.get();
        if (cursor == nullptr)
            return;
        const Vec2 hand = g.test_mode ? auto_cursor_point() : m_pointer;
        // The position is the sprite's top left corner, so half the size is taken off to centre it
        // on the hand.
        cursor->set_position(hand - cursor->size() * 0.5f);
        cursor->move_to_front();
        if (s.is_grab_game) {
            if (app()->service<Sensor>() != nullptr) {
                const Vec2 grip = primary_grip();
                // The larger of the two grip values is used, so closing either hand is enough.
                s.pointer_grip.update(std::max(grip.x, grip.y));
            }
            // A held button or touch counts as a grip, which keeps grab games playable without a
            // sensor.
            s.is_gripping = g.test_mode || m_pointer_held || (app()->service<Sensor>() != nullptr && s.pointer_grip.on());
            auto picture = s.is_gripping && s.cursor_closed ? s.cursor_closed : s.palm_open.front();
            // The sprite is refitted only when the picture changes, not on each frame.
            if (cursor->texture() != picture) {
                cursor->set_texture(picture);
                fit_sprite(*cursor);
            }
        }
        _check_touch(hand, 0);
        return;
    }
    if (g.test_mode) {
        s.action_clock += dt;
        if (s.action_clock > TEST_ACTION_PERIOD) {
            // Set to zero rather than reduced by the period, so a long frame gives one action and
            // no burst to catch up.
            s.action_clock = 0.0;
            _do_action(0);
        }
        return;
    }
    if (accept_pressed())
        _do_action(0);
}

// Reads and clears the key flag in one go, so a press gives one action. Two presses between two
// play steps count as one.
bool GameScreen::accept_pressed()
{
    const bool pressed = m_accept_pressed;
    m_accept_pressed = false;
    return pressed;
}

// Keeps the pointer's place and held state for pointer_frame to read. A left press or a touch sets
// the held state and any release clears it; other presses only move the point.
bool GameScreen::on_gui_input(const InputEvent& event)
{
    if (!event.is_pointer())
        return false;
    m_pointer = event.position;
    if (event.is_press() && (event.is_touch() || event.button == MouseButton::LEFT))
        m_pointer_held = true;
    else if (event.is_release())
        m_pointer_held = false;
    return true;
}

bool GameScreen::on_unhandled_input(const InputEvent& event)
{
    // Space or Enter pressed: one action in pointer play (taken by the next play step).
    if (event.type == InputType::KEY_DOWN && !event.repeat && (event.key == SDLK_SPACE || event.key == SDLK_RETURN)) {
        m_accept_pressed = true;
        return true;
    }
    return false;
}

// Steers the test cursor a fixed fraction of the way to the nearest live target, so it slows as it
// gets close. With no target it heads for the middle of the screen. The caller must have checked
// that the cursor exists.
Vec2 GameScreen::auto_cursor_point()
{
    Sprite* cursor = m_state.cursor.get();
    const Vec2 current = cursor->position() + cursor->size() * 0.5f;
    Vec2 target { W / 2, H / 2 };
    float best = std::numeric_limits<float>::max();
    for (Guest* guest : _live_targets()) {
        const Vec2 centre = guest->screen_centre();
        const float d = (centre - current).length();
        if (d < best) {
            best = d;
            target = centre;
        }
    }
    return current + (target - current) * AUTO_CURSOR_STEP;
}

// Refills one shared list and returns a reference to it, so the next call overwrites the result.
// The guests belong to the spawners; use the pointers within the frame and do not store them.
const std::vector<Guest*>& GameScreen::_live_targets()
{
    auto& list = m_state.live_targets;
    list.clear();
    for (const auto& spawner : m_state.spawners)
        spawner->append_live_guests(list);
    std::erase_if(list, [](const Guest* g) { return !g->hittable; });
    return list;
}

// Box i belongs to target i. Anything that changes one list without the other breaks the hit
// tests.
void GameScreen::collect_targets()
{
    _live_targets();
    auto& boxes = m_state.target_boxes;
    boxes.clear();
    for (const Guest* target : m_state.live_targets)
        boxes.push_back(target->hit_box());
}

void GameScreen::_check_touch(Vec2 point, int slot, std::optional<Vec2> box)
{
    collect_targets();
    touch_targets(point, slot, box);
}

void GameScreen::touch_targets(Vec2 point, int slot, std::optional<Vec2> box)
{
    auto& s = m_state;
    // A bullet brings its own box and needs no grip; a hand in a grab game must be closed to touch
    // anything.
    if (!box && s.is_grab_game && !s.is_gripping)
        return;
    const Vec2 size = box ? *box : s.cursor_box;
    // Written as a negated comparison so that a NaN size is refused along with zero and negative
    // ones.
    if (!(size.x > 0) || !(size.y > 0))
        return;
    const Rect hand = GamePlayRules::box_around(point, size);
    // A hit clears the target's `alive`, so no target is hit twice in a frame.
    for (size_t i = 0; i < s.live_targets.size(); ++i) {
        Guest* target = s.live_targets[i];
        if (target->alive && GamePlayRules::overlaps(hand, s.target_boxes[i]))
            _on_hit(*target, slot, point);
    }
}

// Clears alive before anything else, so the target is skipped by further tests in this frame. The
// release is deferred because the target list still holds the pointer while touch_targets walks
// it.
void GameScreen::_on_hit(Guest& target, int slot, Vec2 point)
{
    target.alive = false;
    _add_score(slot, target.score);
    _face_sample_all();
    ++m_state.action_events;
    // A carried target shows its effect at the hand, any other at its own centre.
    _effect(target.carried ? point : target.screen_centre());
    target.hide();
    target.free_later();
}

// Takes judged actions from HInput. They count only during play, in action mode, and while the
// channel is the active source.
void GameScreen::_on_hinput_action(int person_id, const std::string& name, int stage, double progress, double value)
{
    auto& s = m_state;
    if (!s.playing || s.mode != "action" || s.zyib_name.empty())
        return;
    auto* input = app()->service<HInput>();
    if (input == nullptr || !input->is_action_source_active())
        return;
    // The coach gets events of all stages and names, before the filter below keeps only completed
    // ones of this game's action.
    if (s.coach)
        s.coach->note_event(name, stage, progress, value);
    if (stage != HInput::STAGE_COMPLETE || name != s.zyib_name)
        return;
    note_scoring_source(true);
    // The person id is clamped to the score slots, so an id out of range still scores in a valid
    // one.
    const int slot = GamePlayRules::clamp_slot(person_id, static_cast<int>(s.scores.size()));
    if (ActionTuning::is_wheel(s.zyib_name)) {
        ++s.wheel_steps;
        ++s.action_events;
        // Wheel actions earn one point for every sixth step: 5 steps give nothing, 18 steps give 3
        // points.
        if (s.wheel_steps % 6 == 0) {
            _add_score(slot, 1);
            _face_sample_all();
            _effect(_chest_pos());
        }
        return;
    }
    _do_action(slot);
}

// Logs the source on the first call and then only when it changes, so it can be called on each
// frame.
void GameScreen::note_scoring_source(bool judges)
{
    auto& s = m_state;
    if (s.scoring_source_noted && s.scoring_by_judges == judges)
        return;
    s.scoring_source_noted = true;
    s.scoring_by_judges = judges;
    Log::info("[TLW] scoring source: %s", judges ? "ZYIB" : "local detector");
}

// Scores one point and shows the effect at the chest, then runs the game's response. A response
// other than the two named here gets the effect alone.
void GameScreen::_do_action(int slot)
{
    _add_score(slot, 1);
    _face_sample_all();
    ++m_state.action_events;
    _effect(_chest_pos());
    if (m_state.response == "BACKGROUNDMOVE")
        _bg_step();
    else if (m_state.response == "FIRE")
        _fire(_chest_pos());
}

void GameScreen::_add_score(int slot, int64_t points)
{
    auto& s = m_state;
    if (!s.playing || s.scores.empty())
        return;
    const auto index = static_cast<size_t>(GamePlayRules::clamp_slot(slot, static_cast<int>(s.scores.size())));
    s.scores[index] += points;
    // The display at the chest follows slot 0 only; the other slots appear through show_score.
    if (index == 0 && s.chest_score)
        s.chest_score->set_score(s.scores[0]);
    show_score();
}

// Starts from 0, so an empty or all-negative list gives 0.
int64_t GameScreen::_top_score() const
{
    int64_t top = 0;
    for (int64_t v : m_state.scores)
        top = std::max(top, v);
    return top;
}

void GameScreen::_effect(Vec2 point, int effect_index)
{
    if (m_state.effects)
        m_state.effects->play(point, effect_index);
}

// Joint 20 is used only when a full set of 25 points is there; before the first sample, and in
// pointer play, the default place is used.
Vec2 GameScreen::_chest_pos() const
{
    return m_state.last_pts.size() == 25 ? m_state.last_pts[20] : DEFAULT_CHEST;
}

std::vector<int> GameScreen::_active_joints() const
{
    return GamePlayRules::active_joints(gs().target_joints);
}

void GameScreen::_clear_spawners()
{
    for (auto& spawner : m_state.spawners)
        spawner->finish();
    if (m_state.fire_spawner)
        m_state.fire_spawner->finish();
}

int64_t GameScreen::_hinput_dropped() const
{
    auto* input = app()->service<HInput>();
    return input != nullptr ? input->dropped() : 0;
}

std::string GameScreen::locale_sprite_suffix(std::string_view locale)
{
    return GamePlayRules::locale_sprite_suffix(locale);
}

// Tries the picture for the current language and falls back to the plain one in its own category.
// With no I18n service the suffix is worked out from an empty locale.
std::shared_ptr<Texture> GameScreen::locale_tex(App& app, const std::string& category, const std::string& key)
{
    std::string locale;
    if (auto* i18n = app.service<I18n>())
        locale = i18n->locale();
    const std::string suffix = locale_sprite_suffix(locale);
    if (!suffix.empty()) {
        if (auto variant = UiSkin::tex(app, "LocaleSprites", key + "_" + suffix))
            return variant;
    }
    return UiSkin::tex(app, category, key);
}

} // namespace tlw
