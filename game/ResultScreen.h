#pragma once
// ResultScreen: the screen after every game (key "result"). It shows what
// the game end left in GS: the board with the top score, the winner's stars
// and photo (rotating among its best faces), Home and, outside prescription
// mode, Redo; the countdown back home; looped music. It writes nothing into
// GS. Home and the countdown lead to the game room through the scene loader,
// or straight to "prescription" while a prescription setting is played; Redo
// changes straight to "game". In test mode it takes its screenshot after 4 s
// and ends the app (or leaves for the prescription screen).
//
// The fades, the star pops and the countdown stand still under the pause;
// the photo waits and the test-mode wait go on. Main thread only.

#include "game/Celebration.h"
#include "game/ResultArt.h"
#include "runtime/Control.h"
#include "runtime/Geometry.h"
#include "runtime/Task.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tlw {

class AudioPlayer;
class AutoReturn;
class GS;
class ImageRect;
class Label;
class Texture;

class ResultScreen : public Control {
public:
    static constexpr const char* KEY = "result";
    static constexpr float W = 1920.0f;
    static constexpr float H = 1080.0f;
    static constexpr double COVER_FADE_SEC = 1.0;
    static constexpr double BOARD_FADE_SEC = 1.0;
    static constexpr double STAR_STEP_SEC = 0.35;
    static constexpr double STAR_POP_SEC = 0.45;
    static constexpr int PROFILE_ROTATION_MAX = 3;
    static constexpr double PROFILE_SWAP_INTERVAL_SEC = 3.0;
    static constexpr double PROFILE_SWAP_FADE_SEC = 0.35;
    static constexpr double FRAME_CORNER_FRAC = 0.331;
    static constexpr double TEST_WAIT_SEC = 4.0;
    static constexpr size_t MIN_MUSIC_BYTES = 128;
    static constexpr Rect BOARD_RECT { 560, 300, 800, 522 };
    static constexpr Rect FRAME_BOX { 468, 147.5f, 264, 265 };
    static constexpr Rect FRAME_CUT { 48, 32, 284, 281 };
    static constexpr Color BACKGROUND_FALLBACK { 103, 156, 146, 255 };
    static constexpr Color TITLE_COLOR { 191, 98, 0, 255 };
    static constexpr Color SCORE_COLOR { 125, 64, 1, 255 };
    static constexpr Color COUNTDOWN_COLOR { 178, 16, 24, 255 };
    static constexpr Color COIN_COLOR { 237, 140, 26, 255 };
    static constexpr std::array<Vec2, 3> STAR_CENTRES { { { 250, 43 }, { 400, 56 }, { 550, 43 } } };
    static constexpr std::array<float, 3> STAR_SCALES { 1.0f, 1.5f, 1.0f };

    ResultScreen();
    ~ResultScreen() override;

    // The winner of a score list: the first strictly highest score above 0, else slot 0 with 0.
    struct Winner {
        int slot = 0;
        int64_t score = 0;
    };
    static Winner winner_of(const std::vector<int64_t>& scores);
    // The photo box inside the board: the frame box's hole.
    static Rect photo_box();

    bool autoreturn_fired() const { return m_autoreturn_fired; }
    const Winner& winner() const { return m_winner; }
    int64_t winner_stars() const { return m_winner_stars; }
    const std::string& photo_source() const { return m_photo_source; }
    size_t winner_face_count() const { return m_faces.size(); }
    const std::vector<CelebrationEntry>& celebration_entries() const { return m_entries; }
    Celebration* celebration() const { return m_celebration; }
    AutoReturn* countdown() const { return m_countdown; }
    // How many times the photo has changed.
    int photo_changes() const { return m_photo_changes; }

    void _go_gameroom();
    void _go_redo();

protected:
    void on_enter() override;
    void on_exit() override;

private:
    GS& gs() const;
    void build();
    void build_background();
    void build_board();
    void build_coins(bool redo);
    Control& coin(const std::string& name, const std::string& art, float diameter, Vec2 centre, const std::string& text);
    void build_winner_photo();
    void build_celebration();
    void build_countdown();
    void build_cover();
    void start_music();
    void start_fades();
    void animate_stars();
    Task<void> rotate_photos(int generation);
    Task<void> test_ending();
    std::vector<std::shared_ptr<Texture>> strip_faces(const std::string& activity_id, double fraction);
    std::vector<Image> strip_images(const std::string& activity_id, double fraction);
    CelebrationOptions celebration_options();

    std::vector<int64_t> m_scores;
    std::vector<int64_t> m_stars;
    std::vector<std::string> m_activity_ids;
    bool m_prescription = false;
    Winner m_winner;
    int64_t m_winner_stars = 0;

    Control* m_board = nullptr;
    std::array<ImageRect*, 3> m_star_nodes {};
    ImageRect* m_photo = nullptr;
    ImageRect* m_photo_fade = nullptr;
    Control* m_cover = nullptr;
    AutoReturn* m_countdown = nullptr;
    AudioPlayer* m_music = nullptr;
    Celebration* m_celebration = nullptr;
    std::vector<std::shared_ptr<Texture>> m_faces;
    std::string m_photo_source;
    std::vector<CelebrationEntry> m_entries;
    int m_generation = 0;
    int m_photo_changes = 0;
    bool m_autoreturn_fired = false;
    bool m_left = false;
};

} // namespace tlw
