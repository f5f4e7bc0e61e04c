#pragma once
// CardioScreens: the five interactive steps of the guided cardio day in one
// full-canvas element that the prescription screen adds once and reuses:
// the daily health screening, the ready countdown, the feeling question, the
// stop screen and the day's summary. Each step is an awaitable child task of
// its caller: it builds its texts, pictures and widgets, speaks through the
// speech band, waits for a button, a therapist chip, a raised hand or the
// countdown, removes everything it built and returns the answer. The steps
// record nothing themselves; the caller hands the answers to CardioDay.
//
// Every wait watches the element through a weak handle: once the element
// leaves the tree the step returns its default at once (0 per unanswered
// screening question, "go", FEEL_OK not by hand and not sick). In test mode
// (`test_mode` of GS) every step answers itself within about a second.
// The pointer passes through the element itself.

#include "cardio/Feeling.h"
#include "runtime/Control.h"
#include "runtime/Signal.h"
#include "runtime/Task.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tlw {

class FramingView;
class Label;
class RingGo;
class RudBand;
class TherapistStrip;
class Texture;

struct PlanRow {
    std::shared_ptr<Texture> icon; // may be null
    std::string name;
    double minutes = 0;
};

struct ReadyInfo {
    std::shared_ptr<Texture> icon;
    std::string name;
    double minutes = 0; // the game's prescribed minutes
    bool halved = false;
    bool legs = false; // the game needs the legs: the player is framed whole
    double seconds = 10.0; // the countdown
    std::string rud_key = "cardio/rest_arms";
};

struct FeelingAnswer {
    int feel = Feeling::OK;
    bool by_hand = false;
    bool sick = false;
};

struct SummaryGame {
    std::shared_ptr<Texture> icon;
    std::string name;
};

struct SummaryInfo {
    double minutes_done = 0;
    double minutes_goal = 20.0;
    std::vector<SummaryGame> games;
    int feel = -1; // none
    std::string rud_key = "prescription/finish_dialog";
};

class CardioScreens : public Control {
public:
    static constexpr double QUESTION_WINDOW_SEC = 5.0;
    static constexpr double MORE_REST_SEC = 60.0;
    static constexpr double TEST_ANSWER_SEC = 0.2;
    static constexpr double TEST_STEP_SEC = 0.3;
    static constexpr int PLAN_MAX = 6;
    static constexpr int SUMMARY_GAMES_SHOWN = 4;

    CardioScreens();
    ~CardioScreens() override;

    // Four answers, 1 yes and 0 no, in question order.
    Task<std::vector<int>> run_screening(std::vector<PlanRow> plan);
    // "go" or "sick".
    Task<std::string> run_ready(ReadyInfo info);
    Task<FeelingAnswer> run_feel(std::string game_id);
    Task<void> run_stop(std::string reason);
    Task<void> run_summary(SummaryInfo info);

    // The options chip of the therapist strip was pressed.
    Signal<> options_requested;

    // The current step's widgets, or null.
    RudBand* band() const { return m_band; }
    TherapistStrip* strip() const { return m_strip; }
    RingGo* ring() const { return m_ring; }
    FramingView* framing_view() const { return m_framing; }
    // The reply key the last feeling step spoke ("" when none).
    const std::string& last_reply_key() const { return m_last_reply; }

private:
    struct Latch {
        bool done = false;
        std::string value;
    };

    void clear_built();
    void clear_latch() { m_latch = {}; }
    void answer(const std::string& value);
    bool test_mode() const;
    double frame_dt() const;
    RudBand& add_band();
    TherapistStrip& add_strip(std::vector<std::pair<std::string, std::string>> chips);
    Label& add_label(const Rect& rect, const std::string& text, int size, Color color, int outline = 6);
    Label& add_title(float y, float h, int size, const std::string& key, Color color);
    void add_picture(const std::shared_ptr<Texture>& texture, const Rect& rect);
    void add_next_game_card(const ReadyInfo& info);
    // Waits for the latch, up to `limit` seconds (negative: no limit); in test
    // mode `auto_answer` comes by itself after `auto_after` seconds.
    Task<bool> wait_latch(double limit, double auto_after, std::string auto_answer);
    // One feeling question: "hand", a chip id, or "".
    Task<std::string> ask_feeling(const std::string& key);
    Task<void> wait_spoken(const std::string& text);

    Latch m_latch;
    RudBand* m_band = nullptr;
    TherapistStrip* m_strip = nullptr;
    RingGo* m_ring = nullptr;
    FramingView* m_framing = nullptr;
    std::string m_last_reply;
};

} // namespace tlw
