#pragma once
// CardioOverlay: the element "CardioOverlay" that watches a prescribed game
// from overlay layer 12 (above the toolbar's 10 and its pause panel's 11).
// The cardio hook adds one per game screen; it holds only a weak handle of
// that screen and frees itself once the screen is gone.
//
// Each frame, also while the app is paused (it keeps running and counts its
// own clock):
// - framing prompts of the sensing host become short notices: a speech band
//   for 3.5 s (severe) or a spoken toast for 2.5 s, with a side glow for
//   "left" and "right"; one notice at a time, a prompt arriving meanwhile is
//   dropped;
// - 2 s without the game's body source tracked during play pauses the
//   toolbar (the lost pause); ten frames in a row with a person present
//   bring the game back after a 3-2-1, a minute without gives the game up
//   (booked with score 0) and goes back to the prescription screen;
// - the toolbar's own pause during play shows a question band instead of the
//   pause panel: go on, or stop because the player feels unwell.
// Leaving a game early (give-up, "sick") stops and queues a live skeleton
// recording, since the game's end sequence never runs. The 3-2-1 steps and
// the give-up wait are one-shot timers, which the pause does not hold.

#include "runtime/Control.h"
#include "runtime/Signal.h"

#include <cstdint>
#include <string>

namespace tlw {

class CardioToast;
class GameScreen;
class ImageRect;
class Label;
class RudBand;
class SideGlow;
class Toolbar;

class CardioOverlay : public Control {
public:
    static constexpr const char* NAME = "CardioOverlay";
    static constexpr int LAYER = 12;
    static constexpr double LOST_PAUSE_SEC = 2.0;
    static constexpr int BACK_FRAMES = 10;
    static constexpr double LOST_GIVE_UP_SEC = 60.0;
    static constexpr double SEVERE_SEC = 3.5;
    static constexpr double MILD_SEC = 2.5;
    static constexpr double COUNT_STEP_SEC = 0.66;
    static constexpr double GIVE_UP_WAIT_SEC = 2.5;
    static constexpr Rect PAUSE_ICON_RECT { 820, 300, 280, 280 };
    static constexpr float PAUSE_ICON_ALPHA = 0.6f;
    static constexpr Rect COUNTDOWN_RECT { 760, 250, 400, 400 };
    static constexpr int COUNTDOWN_SIZE = 320;
    static constexpr float CONTINUE_W = 250;
    static constexpr float SICK_W = 280;
    static constexpr const char* PRESCRIPTION_KEY = "prescription";

    enum class State { WATCHING, LOST, RETURNING, GIVING_UP, QUESTION };

    CardioOverlay();
    ~CardioOverlay() override;

    // Starts watching `game`: asks the sensing host whether its judge needs
    // the legs and logs "[Cardio] overlay on <name> (legs=<flag>)".
    void setup(GameScreen& game);
    // Whether this overlay watches that very screen (false once it is gone).
    bool watches(const Node& screen) const;

    State state() const;
    bool legs() const { return m_legs; }
    double clock() const { return m_clock; }
    double lost_timer() const { return m_lost_timer; }
    double lost_total() const { return m_lost_total; }
    int back_count() const { return m_back_count; }
    bool is_lost_paused() const { return m_lost_paused; }

    // The elements shown now, or null.
    RudBand* band() const { return m_band; }
    bool is_question_shown() const { return m_question; }
    CardioToast* toast() const { return m_toast; }
    SideGlow* glow() const { return m_glow; }
    ImageRect* pause_icon() const { return m_pause_icon; }
    Label* countdown() const { return m_countdown; }

protected:
    void on_enter() override;
    void on_exit() override;
    void on_update(double dt) override;

private:
    void expire_notices();
    void watch_framing();
    void show_notice(const std::string& prompt);
    void show_severe(const std::string& key);
    void show_mild(const std::string& key, int glow_side);
    bool game_tracked() const;
    bool person_present() const;

    void begin_lost_pause();
    void lost_pause_step(double dt);
    void begin_return();
    void count_down(int step);
    void begin_give_up();
    void give_up();
    void end_lost_pause();

    void on_pause_changed(bool paused);
    void on_answer(const std::string& id);
    void stop_sick();
    // The live recording of a game left without its end sequence, queued.
    void hand_over_recording();
    void open_prescription();

    RudBand& show_band(const std::string& key, bool with_question = false);
    void remove_band();
    void remove_toast();
    void remove_countdown();
    void remove_pause_icon();
    void hide_pause_panel();
    Toolbar* toolbar() const;
    bool toolbar_paused() const;

    Weak<GameScreen> m_game;
    bool m_set_up = false;
    bool m_legs = false;
    double m_clock = 0;
    bool m_seen_prompt = false;
    int64_t m_last_prompt_seq = -1;

    RudBand* m_band_node = nullptr; // made on first use, hidden while no band is up
    RudBand* m_band = nullptr;      // the band while it is up
    double m_band_end = 0;
    bool m_question = false;
    CardioToast* m_toast = nullptr;
    double m_toast_end = 0;
    SideGlow* m_glow = nullptr;

    double m_lost_timer = 0;
    bool m_lost_paused = false;
    double m_lost_total = 0;
    int m_back_count = 0;
    bool m_resuming = false;
    bool m_giving_up = false;
    ImageRect* m_pause_icon = nullptr;
    Label* m_countdown = nullptr;
    Connection m_pause_link;
};

} // namespace tlw
