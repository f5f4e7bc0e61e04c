#pragma once
// GameScreen: the game screen (key "game"). It plays the per-game program of
// game_id of GS: a touch, over or grab game whose targets the players' hands
// hit, or an exercise game scored on the judges' action events (or on the
// local detector while their channel is down). Its phases live in their own
// files over one shared state (GameState): set-up and scene here, the play
// loop and scoring in GameScreenPlay.cpp, the game end in GameScreenEnd.cpp.
//
// Set-up runs when the screen enters the tree, never in the constructor.
// One random generator (seeded 12345 at entry) feeds every stream. Under the
// whole-app pause the play step, the streams and the guests' tweens stop;
// action events still score. Main thread only.

#include "game/GameState.h"
#include "runtime/Control.h"
#include "runtime/Task.h"
#include "shell/QuitRequestable.h"

#include <nlohmann/json.hpp>

#include <array>

#include <optional>
#include <string>
#include <vector>

namespace tlw {

class GS;
class GameHandoff;
class Texture;

// One piece of the completion show's confetti: its offset from the centre,
// radius, colour (0..1) and whether it is a ring rather than a filled dot.
struct ConfettiRow {
    float dx, dy, radius;
    float r, g, b;
    bool ring;
};

class GameScreen : public Control, public QuitRequestable {
public:
    static constexpr const char* KEY = "game";
    static constexpr float W = 1920.0f;
    static constexpr float H = 1080.0f;
    static constexpr float PALM_ALPHA = 0.5f;
    // Pointer play of an exercise game in test mode scores one action this often.
    static constexpr double TEST_ACTION_PERIOD = 0.35;
    // The automatic cursor of test mode moves this share of the way each frame.
    static constexpr float AUTO_CURSOR_STEP = 0.12f;
    static constexpr Vec2 DEFAULT_CHEST { 960.0f, 486.0f };
    static constexpr Vec2 CURSOR_START { 960.0f, 648.0f };
    // The completion show.
    static constexpr Rect COMPLETE_RECT { 635, 370, 650, 200 };
    static constexpr Vec2 CONFETTI_CENTRE { 960, 470 };
    static constexpr Rect MEDAL_RECT { 840, 780, 240, 240 };
    static constexpr Vec2 MEDAL_FACE { 0.508f, 0.654f };
    static constexpr std::array<ConfettiRow, 12> CONFETTI { {
        { -323, -24, 20, 0.0f, 0.65f, 0.51f, false },
        { -180, -110, 16, 0.09f, 0.73f, 0.76f, false },
        { -99, 23, 15, 0.09f, 0.73f, 0.76f, false },
        { -82, -61, 27, 0.09f, 0.6f, 0.93f, true },
        { -2, -97, 29, 0.13f, 0.82f, 0.65f, false },
        { 75, -70, 31, 0.13f, 0.75f, 0.62f, true },
        { 135, -35, 18, 0.02f, 0.6f, 0.93f, false },
        { 40, 40, 13, 0.02f, 0.6f, 0.93f, false },
        { -331, -64, 11, 0.85f, 0.16f, 0.16f, false },
        { -299, 44, 11, 0.85f, 0.16f, 0.16f, false },
        { -159, 75, 11, 0.85f, 0.16f, 0.16f, false },
        { -399, 60, 11, 0.85f, 0.16f, 0.16f, false },
    } };
    // Where the sparks of "FIRE" start when the game has no bullets.
    static constexpr Vec2 FIRE_FALLBACK_ORIGIN { 960.0f, 1020.0f };

    GameScreen();
    ~GameScreen() override;

    // Read from outside (the cardio overlay) under these names.
    bool playing() const { return m_state.playing; }
    BodySource* replay() const { return m_state.replay.get(); }
    const std::string& _zyib_name() const { return m_state.zyib_name; }

    const GameState& state() const { return m_state; }
    GameState& state() { return m_state; }

    // Set-up and scene.
    std::vector<PlayerEntry> _tracked_players(const std::vector<Vec2>& primary) const;
    int _primary_slot() const;
    void _feed_extra_players();
    void _update_palms(const std::vector<int>& joints);
    std::shared_ptr<Texture> _tex(const std::string& name) const;

    // Play (GameScreenPlay.cpp).
    void _start_play();
    double _effective_duration() const;
    void _on_hinput_action(int person_id, const std::string& name, int stage, double progress, double value);
    void _do_action(int slot = 0);
    void _on_hit(Guest& target, int slot, Vec2 point);
    void _add_score(int slot, int64_t points);
    int64_t _top_score() const;
    void _effect(Vec2 point, int effect_index = -1);
    // Responses and grabs (GameScreenResponses.cpp).
    void _fire(Vec2 point);
    void _bg_step();
    void _grab_one(Vec2 point, int slot);
    void _check_bullets();
    Vec2 _chest_pos() const;
    std::vector<int> _active_joints() const;
    // Every hittable live guest of the streams, into the screen's own list.
    const std::vector<Guest*>& _live_targets();
    void _clear_spawners();
    void _check_touch(Vec2 point, int slot, std::optional<Vec2> box = std::nullopt);
    int64_t _hinput_dropped() const;
    static std::string locale_sprite_suffix(std::string_view locale);
    // The localised UI art of a category and key, else its base art, else nothing.
    static std::shared_ptr<Texture> locale_tex(App& app, const std::string& category, const std::string& key);

    // Game end (GameScreenEnd.cpp).
    void _finish();
    void _publish_result();
    double _full_score() const;
    double _object_full_score() const;
    double _action_full_score() const;
    int _stars(double score) const;
    double _played_sec() const;
    void _write_game_result();
    void _write_echo();
    // The compensation report of the game's judge into GS (empty without a judge or statistics).
    void _build_comp_report();
    void _complete_confetti();
    void _complete_medal();
    void _on_transition_failed(const std::string& path);
    // The orderly quit: the results still unwritten, the echo record, exit 0.
    void request_quit() override;
    // The single screenshot of shot=, 1 s into play.
    Task<void> _shot_to_path();

    // Pre-play flow (GameScreenFlow.cpp).
    static constexpr double TRACKED_STABLE_SEC = 0.4;
    struct HoldTimes {
        double line1, line2, hint, last, warmup;
    };
    static HoldTimes hold_times(const GS& g);
    Task<void> _flow();
    Task<void> _wait_tracked();
    Task<void> _tutorial();
    Task<void> _countdown();

protected:
    void on_enter() override;
    void on_update(double dt) override;
    bool on_gui_input(const InputEvent& event) override;
    bool on_unhandled_input(const InputEvent& event) override;

private:
    GS& gs() const;
    void set_up();
    void show_no_program();
    void choose_body_source();
    void build_scene();
    void build_hud();
    void build_background();
    void build_body_view();
    void build_cursor();
    void build_link_sprites(const TProgram::Value& user);
    void build_music();
    void build_streams();
    Sprite* make_sprite(const std::shared_ptr<Texture>& texture, const std::string& name);
    void fit_sprite(Sprite& sprite) const;
    void show_score();

    // Play steps (GameScreenPlay.cpp).
    void play_step(double dt);
    void body_frame(double dt);
    void pointer_frame(double dt);
    Vec2 auto_cursor_point();
    bool accept_pressed();
    void note_scoring_source(bool judges);
    // The primary slot's grip values (left, right); 0 without a sensor reader.
    Vec2 primary_grip() const;
    // The live targets and their hit boxes as of now, into the reused lists.
    void collect_targets();
    void touch_targets(Vec2 point, int slot, std::optional<Vec2> box);

    // End steps (GameScreenFinish.cpp).
    void complete_art();
    nlohmann::json free_play_activity(GameHandoff& handoff, double planned_seconds) const;
    bool end_should_stop() const;
    Task<void> finish_show();

    // Flow steps (GameScreenFlow.cpp).
    Control& flow_layer();
    bool flow_should_stop() const;
    std::shared_ptr<Texture> countdown_picture(const std::string& step);
    void play_countdown_sound();

    GameState m_state;
    Vec2 m_pointer = CURSOR_START; // the mouse or touch point, game space
    bool m_pointer_held = false;
    bool m_accept_pressed = false;
};

} // namespace tlw
