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

#include <optional>
#include <string>
#include <vector>

namespace tlw {

class GS;
class Texture;

class GameScreen : public Control {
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

    GameState m_state;
    Vec2 m_pointer = CURSOR_START; // the mouse or touch point, game space
    bool m_pointer_held = false;
    bool m_accept_pressed = false;
};

} // namespace tlw
