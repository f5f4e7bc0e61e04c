#pragma once
// CoachHint: steps in when a player keeps stopping just short of a countable
// repetition in the same way. It rings the joint that has to move further,
// draws the limb segment leading to it, points an arrow the way of the missing
// movement (for judges that have one), plays a soft cue and has the dialog box
// say a short phrase. The hint goes when the next repetition counts, after
// HOLD_SEC, or at once when the body is lost, and stays away for COOLDOWN_SEC.
//
// A full-screen element that ignores the pointer, driven only by the game
// screen's per-frame calls (its own clock advances only there), drawing in the
// 1920x1080 canvas with mirrored joint points. Main thread only.

#include "runtime/Control.h"
#include "runtime/Geometry.h"
#include "runtime/Image.h"
#include "runtime/Lifetime.h"

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tlw {

class AudioPlayer;
class DialogSystem;
class ShadedImage;

class CoachHint : public Control {
public:
    static constexpr int SWING_N = 3;
    static constexpr double SWING_TOL = 0.1;
    static constexpr double MIN_PEAK = 0.5;
    static constexpr double WINDOW_SEC = 20.0;
    static constexpr double HOLD_SEC = 5.0;
    static constexpr double COOLDOWN_SEC = 12.0;
    static constexpr double FADE_IN = 0.3;
    static constexpr double FADE_OUT = 0.4;
    static constexpr double FOLLOW = 9.0;
    static constexpr double SWEEP_SEC = 1.15;
    static constexpr float RING_R = 70.0f;
    static constexpr float ARROW_LEN = 170.0f;
    static constexpr double CUE_DB = -8.0;
    static constexpr const char* PHRASE_FALLBACK = "coach/hint_default";
    static constexpr const char* ARROW_PICTURE = "assets/ui/coach_arrow.png";
    static constexpr const char* CUE_SOUND = "sounds/poka01.mp3";
    static constexpr const char* CUE_IN_UI_ART = "Sound/poka01.mp3";

    // The judge whose events count (set by the game screen).
    std::string action_name;
    bool hints_on = true;
    int assists = 0;
    bool showing = false;

    CoachHint();

    // One frame with a tracked body: the 25 mirrored joints in game pixels.
    void note_points(const std::vector<Vec2>& points, double delta);
    // One frame without a tracked body.
    void note_untracked(double delta);
    // One action event: stage 1 progress, 2 complete, 3 cancel; `value` of a
    // progress event is the joint to point at, below 0 for none.
    void note_event(const std::string& name, int stage, double progress, double value);
    void dismiss();

    // The translation key of the judge's phrase.
    static std::string phrase_key(std::string_view judge);
    // The screen direction (y down) of the judge's missing movement, if any.
    static std::optional<Vec2> direction(std::string_view judge);
    // The joint at the root of the ringed joint's limb segment, -1 for none.
    static int segment_root(int joint);
    // The shine's weight on a pixel at `u` (0 tail .. 1 tip) of a colour of
    // `saturation`, with the band at `position`.
    static float shine_weight(float u, float position, float saturation);
    // (largest - smallest channel) / largest channel; 0 for a near-black colour.
    static float saturation(Color c);
    // A pixel of the arrow with the shine at `position` mixed in.
    static Color shine_pixel(Color c, float u, float position);

    // Read by tests and the benchmark.
    int joint() const { return m_joint; }
    float alpha() const { return m_alpha; }
    double clock() const { return m_t; }
    Vec2 ring_position() const { return m_ring; }
    bool ring_placed() const { return m_ring_placed; }
    double sweep() const { return m_sweep; }
    const ShadedImage* arrow() const { return m_arrow.get(); }
    // The arrow's centre on the canvas (meaningful while it is shown).
    Vec2 arrow_centre() const { return m_arrow_centre; }
    const AudioPlayer* cue() const { return m_cue.get(); }
    int cue_plays() const { return m_cue_plays; }
    const DialogSystem* dialog() const { return m_dialog.get(); }

protected:
    void on_enter() override;
    void on_draw(Canvas& canvas) override;

private:
    struct Swing {
        double t;
        double progress;
    };

    void raise(int joint);
    void animate(double delta);
    void hide_now();
    void say_phrase();

    std::deque<Swing> m_swings;
    std::vector<Vec2> m_points;
    bool m_points_valid = false;
    double m_t = 0.0;
    double m_shown_at = -999.0;
    double m_hidden_at = -999.0;
    int m_joint = -1;
    float m_alpha = 0.0f;
    Vec2 m_ring;
    bool m_ring_placed = false;
    double m_sweep = 0.0;
    Vec2 m_arrow_centre;
    Weak<ShadedImage> m_arrow;
    Weak<DialogSystem> m_dialog;
    Weak<AudioPlayer> m_cue;
    int m_cue_plays = 0;
    bool m_built = false;
};

} // namespace tlw
