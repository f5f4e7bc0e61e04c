#pragma once
// GameState: the state of one game screen, shared by its phase files (set-up
// and scene, play loop, game end). One instance per entry; everything goes
// with the screen.

#include "common/BodySource.h"
#include "game/BackgroundStrip.h"
#include "game/Effects.h"
#include "game/HandGrips.h"
#include "game/LinkedJointSprites.h"
#include "game/PlayerFaces.h"
#include "game/GuestSpawner.h"
#include "game/TProgram.h"
#include "platform/Rng.h"
#include "runtime/Geometry.h"
#include "runtime/ImageRect.h"
#include "runtime/Lifetime.h"
#include "sensing/ActionDetector.h"
#include "sensing/TuningResult.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tlw {

class AudioPlayer;
class BodyView;
class ChestScore;
class CoachHint;
class Control;
class Label;
class Node;
class DialogSystem;
class Texture;
class TutorPlayer;
class Tween;

// A hand cursor or palm marker: a picture placed by its centre.
using Sprite = ImageRect;

// One person of the current frame: the sensor slot (also the score slot it
// plays for) and the 25 mirrored game-space points.
struct PlayerEntry {
    int slot = 0;
    std::vector<Vec2> pts;
};

struct GameState {
    TProgram::Value data;
    TProgram::Value guest;
    std::string action = "Touch";
    std::string response = "REALTIME";
    std::string mode = "collision";
    bool is_grab_game = false;

    std::unique_ptr<BodySource> replay;
    bool replay_active = false;
    double replay_elapsed = 0.0;
    Weak<BodyView> skeleton_view;
    std::optional<ActionDetector> detector;
    std::string zyib_name;
    TuningResult tuning;
    Rng rng { 12345 };

    std::vector<int64_t> scores;
    int64_t score = 0;
    bool playing = false;
    double time_left = 0.0;
    std::vector<std::unique_ptr<GuestSpawner>> spawners;
    std::unique_ptr<GuestSpawner> fire_spawner;
    std::unique_ptr<Effects> effects;

    Weak<Sprite> cursor;
    Vec2 cursor_box;
    std::vector<std::shared_ptr<Texture>> palm_open;
    std::vector<std::shared_ptr<Texture>> palm_closed; // null where a picture is missing
    std::shared_ptr<Texture> cursor_closed;
    bool is_gripping = false;
    HandGrips grips; // body-driven grab games
    PointerGrip pointer_grip; // pointer play's sensor grip flag
    LinkedJointSprites link_sprites;
    BackgroundStrip bg_strip;
    int last_view_slot = -1; // the last slot handed to the primary view's set_slot; -1 none

    std::vector<PlayerEntry> players;
    std::map<int, std::vector<Weak<Sprite>>> palms;
    std::vector<Weak<BodyView>> extra_views;
    std::vector<Vec2> last_pts;
    int64_t action_events = 0;
    int64_t play_start_msec = -1;
    double play_start_time = -1.0; // App::time at play start
    bool result_written = false;
    bool quitting = false;
    bool finished = false;
    std::shared_ptr<Tween> complete_tween; // the completion art's growth

    // Pre-play flow.
    Weak<DialogSystem> dialog;
    Weak<TutorPlayer> tutor;
    size_t tutorial_lines = 0;
    int wait_frames = 0;          // frames the tracking wait looked at
    double tracking_waited = -1.0; // seconds the tracking wait took; -1 without one
    int countdown_steps = 0;      // 1 once the countdown has run through

    // Layers and HUD.
    Weak<Control> background_layer;
    Weak<Node> guest_layer;
    Weak<Node> effect_layer;
    Weak<Control> foreground_layer;
    Weak<Control> hud;
    Weak<Control> overlay;
    Weak<Label> timer_label;
    Weak<Label> score_label;
    Weak<Label> notification_label;
    Weak<Label> action_hint;
    bool banner_hud = false;
    std::string score_caption;
    Weak<AudioPlayer> music_player;
    Weak<ChestScore> chest_score; // body-driven play only
    Weak<CoachHint> coach;        // coachable judges only
    PlayerFaces faces;            // live games on the sensor only

    // Play-loop state.
    bool scoring_by_judges = false;
    bool scoring_source_noted = false;
    int wheel_steps = 0;
    bool mirror_logged = false;
    double action_clock = 0.0;
    std::vector<Guest*> live_targets; // rebuilt for each hit test, kept to avoid reallocating
    std::vector<Rect> target_boxes;   // their hit boxes, in the same order
};

} // namespace tlw
