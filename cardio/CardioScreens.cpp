/*
 * Runs the steps of a guided cardio day as coroutines on one element, each building its own child
 * widgets and then waiting for an answer. Buttons, chips, the ring and the framing view report
 * through signals to answer(), which fills a single latch, and wait_latch() polls that latch once
 * per frame. A step begins and ends with clear_built(), which also empties the latch, so a result
 * has to be copied out first. The latch and the widget pointers are shared, so one step must have
 * finished before the next starts. After a wait the weak handle is tested before members are
 * touched.
 */
#include "cardio/CardioScreens.h"

#include "cardio/CardioPalette.h"
#include "cardio/CardioText.h"
#include "cardio/FramingView.h"
#include "cardio/RingGo.h"
#include "cardio/RudBand.h"
#include "cardio/RudButton.h"
#include "cardio/TherapistStrip.h"
#include "runtime/App.h"
#include "runtime/Canvas.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "runtime/Utf8.h"
#include "shell/GS.h"
#include "shell/UiSkin.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tlw {

namespace {

constexpr float PI = std::numbers::pi_v<float>;

// The chair of the stop screen, drawn on a grid of 120 units.
class StopChair : public Control {
public:
    StopChair()
        : Control("chair")
    {
        set_pointer_policy(PointerPolicy::IGNORE);
    }

protected:
    void on_draw(Canvas& canvas) override
    {
        // The scale comes from the width alone, so the rect should be square. At the 260 x 260 of
        // run_stop one grid unit is about 2.17 pixels; the line widths 4 and 6 are not scaled.
        const float s = size().x / 120.0f;
        const Color brown = rgbf(0.71, 0.451, 0.169);
        auto box = [&](float x0, float y0, float x1, float y1, Color fill) {
            const Rect r { x0 * s, y0 * s, (x1 - x0) * s, (y1 - y0) * s };
            canvas.fill_rect(r, fill);
            canvas.draw_rect(r, 4, brown);
        };
        box(22, 18, 74, 58, rgbf(0.914, 0.702, 0.416));
        // Drawn after the backrest, so the seat covers the two grid units (56 to 58) where both
        // boxes overlap.
        box(16, 56, 92, 78, rgbf(0.953, 0.788, 0.541));
        canvas.draw_line({ 22 * s, 78 * s }, { 22 * s, 104 * s }, 6, brown);
        canvas.draw_line({ 86 * s, 78 * s }, { 86 * s, 104 * s }, 6, brown);
        canvas.draw_line({ 22 * s, 92 * s }, { 86 * s, 92 * s }, 6, brown);
    }
};

// The summary's progress ring, drawn about (200, 200) of its 400 x 400.
class SummaryRing : public Control {
public:
    // The clamp keeps the arc within one full turn when more minutes were done than the goal asks
    // for.
    explicit SummaryRing(double fraction)
        : Control("progress_ring")
        , m_fraction(std::clamp(fraction, 0.0, 1.0))
    {
        set_pointer_policy(PointerPolicy::IGNORE);
    }

protected:
    void on_draw(Canvas& canvas) override
    {
        const Vec2 centre { 200, 200 };
        canvas.draw_circle(centre, 168, 36, rgbf(0.953, 0.851, 0.651), 96);
        // 168 less half of the ring width 36 is 150, so the disc meets the ring's inner edge.
        canvas.fill_circle(centre, 150, rgbf(1.0, 0.957, 0.863));
        if (m_fraction <= 0)
            return;
        // The arc gets its share of the 96 segments of the full ring: 0.75 gives 73. The minimum
        // of 8 keeps a very short arc round.
        const int segments = std::max(8, int(96 * m_fraction) + 1);
        const float top = -PI / 2;
        // The arc starts at the top and sweeps the fraction of a full turn: 0.75 runs from -90 to
        // 180 degrees.
        canvas.draw_arc(centre, 168, top, top + float(2 * PI * m_fraction), 36, rgbf(0.878, 0.478, 0.122), segments);
    }

private:
    double m_fraction;
};

// Counts characters rather than bytes, so text with multi-byte UTF-8 characters is not taken for
// longer than it is.
int code_points(const std::string& text) { return int(decode_utf8(text).size()); }

// Rounds to the nearest whole number, halves away from zero: 12.5 shows as 13.
std::string whole_text(double v) { return std::to_string(int(std::lround(v))); }

} // namespace

CardioScreens::CardioScreens()
    : Control("CardioScreens")
{
    set_rect({ 0, 0, float(App::DESIGN_WIDTH), float(App::DESIGN_HEIGHT) });
    set_pointer_policy(PointerPolicy::IGNORE);
}

CardioScreens::~CardioScreens() = default;

bool CardioScreens::test_mode() const
{
    const GS* gs = app() ? app()->service<GS>() : nullptr;
    return gs && gs->test_mode;
}

// Without an app or with a zero delta this falls back to 1/60 s, so the time counted in
// wait_latch() moves on with each frame.
double CardioScreens::frame_dt() const
{
    const double dt = app() ? app()->last_delta() : 0.0;
    return dt > 0 ? dt : 1.0 / 60.0;
}

// The first answer wins. If the countdown ends and a chip is pressed before the waiting step has
// read the latch, the later of the two is dropped; clear_latch() opens it for the next answer.
void CardioScreens::answer(const std::string& value)
{
    if (m_latch.done)
        return;
    m_latch.done = true;
    m_latch.value = value;
}

void CardioScreens::clear_built()
{
    if (is_in_tree()) {
        for (const auto& child : children())
            child->free_later();
    } else {
        // Out of the tree nothing is freed at a frame's end: let go at once.
        while (!children().empty())
            remove_child(*children().back());
    }
    // The widgets are gone or about to go, so the pointers are cleared with them; signal handlers
    // and steps test these for null before use.
    m_band = nullptr;
    m_strip = nullptr;
    m_ring = nullptr;
    m_framing = nullptr;
    clear_latch();
}

RudBand& CardioScreens::add_band()
{
    RudBand& band = add<RudBand>();
    m_band = &band;
    return band;
}

// Takes pairs of chip id and translation key. An "options" chip is added at the end of each strip;
// it emits its own signal and leaves the latch alone, so the step behind it goes on waiting.
TherapistStrip& CardioScreens::add_strip(std::vector<std::pair<std::string, std::string>> chips)
{
    std::vector<ChipSpec> specs;
    for (const auto& [id, key] : chips)
        specs.push_back({ id, CardioText::tr(app(), key) });
    specs.push_back({ "options", CardioText::tr(app(), "cardio/options") });
    TherapistStrip& strip = add<TherapistStrip>();
    strip.setup(specs, CardioText::tr(app(), "cardio/therapist"));
    strip.pressed.connect(lifetime(), [this](const std::string& id) {
        if (id == "options")
            options_requested.emit();
        else
            answer(id);
    });
    m_strip = &strip;
    return strip;
}

// Builds a centred label; callers that need another alignment or a node name set it afterwards. An
// outline of 0 sets none.
Label& CardioScreens::add_label(const Rect& rect, const std::string& text, int size, Color color, int outline)
{
    Label& label = add<Label>("label", text);
    label.set_rect(rect);
    label.set_font_size(size);
    label.set_text_color(color);
    if (outline > 0)
        label.set_outline(outline, cardio_palette::WHITE);
    label.set_align(HAlign::CENTER, VAlign::CENTER);
    return label;
}

Label& CardioScreens::add_title(float y, float h, int size, const std::string& key, Color color)
{
    Label& title = add_label({ 0, y, float(App::DESIGN_WIDTH), h }, CardioText::tr(app(), key), size, color);
    title.set_name("title");
    return title;
}

void CardioScreens::add_picture(const std::shared_ptr<Texture>& texture, const Rect& rect)
{
    // A missing texture adds no node at all, while the labels around it keep their fixed places.
    if (!texture)
        return;
    ImageRect& picture = add<ImageRect>("picture");
    picture.set_texture(texture);
    picture.set_rect(rect);
    picture.set_stretch_mode(StretchMode::KEEP_ASPECT_CENTERED);
}

void CardioScreens::add_next_game_card(const ReadyInfo& info)
{
    add_picture(info.icon, { 60, 30, 110, 110 });
    Label& next = add_label({ 190, 34, 900, 34 }, CardioText::tr(app(), "cardio/next_label"), 26,
        cardio_palette::LIGHT_BROWN);
    next.set_align(HAlign::LEFT, VAlign::TOP);
    std::string line = info.name + " \u00b7 " + CardioText::minutes(app(), info.minutes);
    // Only a remark is appended here; the minutes are shown as they were passed in and are not
    // divided.
    if (info.halved)
        line += " " + CardioText::tr(app(), "cardio/halved");
    Label& name = add_label({ 190, 70, 1000, 56 }, line, 40, cardio_palette::LABEL_BROWN);
    name.set_name("next_game");
    name.set_align(HAlign::LEFT, VAlign::TOP);
}

// Returns false only when the element was destroyed or left the tree. True covers both an answer
// and a timeout, so a caller that gives a limit has to look at m_latch.done to tell them apart.
Task<bool> CardioScreens::wait_latch(double limit, double auto_after, std::string auto_answer)
{
    Weak<Node> self = weak();
    double t = 0;
    while (true) {
        if (!self || !self->is_in_tree())
            co_return false;
        // Tested before the limit, so an answer that arrives in the same frame as the timeout
        // still counts.
        if (m_latch.done)
            co_return true;
        if (limit >= 0 && t >= limit)
            co_return true;
        // The small tolerance makes up for rounding in the summed frame times, which could
        // otherwise cost one more frame.
        if (auto_after >= 0 && test_mode() && t >= auto_after - 1e-9) {
            answer(auto_answer);
            co_return true;
        }
        co_await next_frame();
        // The element may have been destroyed during the frame, so this test has to come before
        // frame_dt() reads a member.
        if (!self || !self->is_in_tree())
            co_return false;
        t += frame_dt();
    }
}

Task<void> CardioScreens::wait_spoken(const std::string& text)
{
    if (!m_band)
        co_return;
    // The first value grows by one for every four characters but is at least 1.5: 20 characters
    // give 5.0, and 6 or fewer give 1.5.
    co_await m_band->wait_voice(std::max(1.5, code_points(text) / 4.0), 12.0);
}

// The plan is taken by value, so the coroutine keeps its own copy across the waits.
Task<std::vector<int>> CardioScreens::run_screening(std::vector<PlanRow> plan)
{
    Weak<Node> self = weak();
    std::vector<int> answers(4, 0);
    if (!is_in_tree())
        co_return answers;
    clear_built();
    add_title(262, 50, 36, "cardio/plan_title", cardio_palette::LABEL_BROWN);
    const int n = std::min<int>(int(plan.size()), PLAN_MAX);
    // Icons are 190 wide with gaps of 50, and the row is centred on x = 960. Four games start at
    // 505 and the last icon ends at 1415; the full six span 265 to 1655.
    const float x0 = 960 - (240.0f * float(n) - 50) / 2;
    for (int i = 0; i < n; ++i) {
        const PlanRow& row = plan[size_t(i)];
        const float x = x0 + 240.0f * float(i);
        add_picture(row.icon, { x, 330, 190, 190 });
        // The label is 30 wider than the icon on both sides, so its centre stays at x + 95, under
        // the middle of the icon.
        add_label({ x - 30, 534, 250, 40 }, row.name + " " + CardioText::minutes(app(), row.minutes), 28,
            cardio_palette::LABEL_BROWN)
            .set_name("plan_row");
    }
    add_title(640, 60, 40, "cardio/screen_title", cardio_palette::LABEL_BROWN).set_name("screen_title");
    RudBand& band = add_band();
    // Connected once for all four questions, since only the spoken key and the tag change between
    // them.
    band.pressed.connect(lifetime(), [this](const std::string& id) { answer(id); });
    const std::vector<RudButtonSpec> buttons {
        { "no", CardioText::tr(app(), "cardio/btn_no"), 210 },
        { "yes", CardioText::tr(app(), "cardio/btn_yes"), 210 },
    };
    for (int q = 1; q <= 4; ++q) {
        // Without this the answer to the previous question would end the next wait at once.
        clear_latch();
        band.say_key("cardio/screen_q" + std::to_string(q), buttons,
            CardioText::tr(app(), "cardio/q_tag", { std::to_string(q) }));
        const bool alive = co_await wait_latch(-1, TEST_ANSWER_SEC, "no");
        if (!alive || !self) {
            // Answers given before the element left the tree are kept; the remaining ones stay 0.
            if (self)
                clear_built();
            co_return answers;
        }
        answers[size_t(q - 1)] = m_latch.value == "yes" ? 1 : 0;
    }
    clear_built();
    co_return answers;
}

Task<std::string> CardioScreens::run_ready(ReadyInfo info)
{
    Weak<Node> self = weak();
    if (!is_in_tree())
        co_return "go";
    clear_built();
    add_next_game_card(info);
    add_strip({ { "more_rest", "cardio/chip_more_rest" }, { "sick", "cardio/btn_sick" } });
    const double seconds = test_mode() ? 1.0 : info.seconds;
    FramingView* view = nullptr;
    if (info.legs) {
        view = &add<FramingView>();
        view->set_mode(FramingView::Mode::SHADOW);
        m_framing = view;
    }
    RingGo& ring = add<RingGo>();
    // With the framing view in use the ring moves to the right and starts unlit, until the view
    // reports the zone "ok".
    const Vec2 at = info.legs ? Vec2 { 1420, 330 } : Vec2 { 800, 300 };
    ring.set_rect({ at.x, at.y, 320, 320 });
    ring.set_lit(!info.legs);
    m_ring = &ring;
    // The caption is 80 wider than the ring on both sides, which centres it below the ring.
    Label& caption = add_label({ at.x - 80, at.y + 352, 480, 50 }, "", 30, cardio_palette::LABEL_BROWN);
    caption.set_name("caption");
    ring.caption = &caption;
    App* owner = app();
    ring.caption_fmt = [owner](int s) { return CardioText::tr(owner, "cardio/auto_start", { CardioText::seconds(owner, s) }); };
    // The press and the end of the countdown give the same answer, so whichever comes first ends
    // the step.
    ring.go_pressed.connect(lifetime(), [this] { answer("go"); });
    ring.finished.connect(lifetime(), [this] { answer("go"); });
    ring.start(seconds);
    RudBand& band = add_band();
    band.say_key(info.rud_key);
    if (view) {
        view->zone_changed.connect(lifetime(), [this](const std::string& zone) {
            if (m_ring)
                m_ring->set_lit(zone == "ok");
        });
        view->prompt.connect(lifetime(), [this](const std::string& name) {
            static constexpr std::pair<const char*, const char*> LINES[] = {
                { "ok", "cardio/frame_ok" },
                { "too_close", "cardio/frame_close" },
                { "too_far", "cardio/frame_far" },
                { "left", "cardio/frame_left" },
                { "right", "cardio/frame_right" },
            };
            // A prompt name that is not in the table leaves the band as it is.
            for (const auto& [prompt, key] : LINES) {
                if (name == prompt && m_band)
                    m_band->say_key(key);
            }
        });
    }
    while (true) {
        // There is no limit and no test answer here: untouched, the step ends through the ring's
        // finished signal, and test mode only shortens the countdown to 1 second.
        const bool alive = co_await wait_latch(-1, -1, "");
        if (!alive || !self) {
            if (self)
                clear_built();
            co_return "go";
        }
        if (m_latch.value != "more_rest")
            break;
        // The latch is reopened before the ring is extended, so the loop waits for a new answer;
        // the player can ask for more rest repeatedly, 60 seconds each time.
        clear_latch();
        if (m_ring)
            m_ring->extend(MORE_REST_SEC);
    }
    // Copied before clear_built() empties the latch.
    const std::string result = m_latch.value == "sick" ? "sick" : "go";
    clear_built();
    co_return result;
}

// An empty result means either silence or that the element has gone, so the caller has to test its
// own weak handle to tell which.
Task<std::string> CardioScreens::ask_feeling(const std::string& key)
{
    Weak<Node> self = weak();
    clear_latch();
    if (m_framing) {
        // Hand raising is switched off while the question is being spoken and on again for the
        // answer window. The chips work throughout.
        m_framing->set_listen_raise(false);
        m_framing->show_check(false);
    }
    if (m_band) {
        m_band->say_key(key);
        if (!test_mode())
            co_await wait_spoken(m_band->last_text);
    }
    if (!self || !self->is_in_tree())
        co_return "";
    // A chip pressed during the question has already filled the latch, and the window is then
    // skipped.
    if (!m_latch.done) {
        if (m_framing)
            m_framing->set_listen_raise(true);
        // Test mode has no automatic answer here; both questions run out after 0.2 seconds each
        // and the feeling stays OK.
        const double window = test_mode() ? TEST_ANSWER_SEC : QUESTION_WINDOW_SEC;
        const bool alive = co_await wait_latch(window, -1, "");
        if (!alive || !self)
            co_return "";
        if (m_framing)
            m_framing->set_listen_raise(false);
    }
    co_return m_latch.done ? m_latch.value : std::string();
}

// Asks up to two questions. A raised hand means TIRED after the first and EASY after the second;
// silence to both leaves the default OK. A chip gives its own meaning at either question.
Task<FeelingAnswer> CardioScreens::run_feel(std::string game_id)
{
    (void)game_id;
    Weak<Node> self = weak();
    FeelingAnswer result;
    // Cleared first, so a step that ends early or with "sick" leaves no reply key from the
    // previous run.
    m_last_reply.clear();
    if (!is_in_tree())
        co_return result;
    clear_built();
    add_strip({ { "easy", "cardio/chip_easy" }, { "ok", "cardio/chip_ok" }, { "tired", "cardio/chip_tired" },
        { "sick", "cardio/btn_sick" } });
    FramingView& view = add<FramingView>();
    view.set_mode(FramingView::Mode::FIGURE);
    view.raised.connect(lifetime(), [this](Vec2) { answer("hand"); });
    m_framing = &view;
    add_band();

    std::string reply = co_await ask_feeling("cardio/feel_q1");
    if (!self || !self->is_in_tree()) {
        if (self)
            clear_built();
        co_return result;
    }
    if (reply == "hand") {
        result.feel = Feeling::TIRED;
        result.by_hand = true;
    } else if (reply.empty()) {
        reply = co_await ask_feeling("cardio/feel_q2");
        if (!self || !self->is_in_tree()) {
            if (self)
                clear_built();
            co_return result;
        }
        if (reply == "hand") {
            result.feel = Feeling::EASY;
            result.by_hand = true;
        }
    }
    if (reply == "sick") {
        result.sick = true;
        clear_built();
        co_return result;
    }
    // "hand" and an empty reply match none of these, so the feeling set above or the default
    // stays.
    if (reply == "easy")
        result.feel = Feeling::EASY;
    else if (reply == "ok")
        result.feel = Feeling::OK;
    else if (reply == "tired")
        result.feel = Feeling::TIRED;
    // Indexed by the feeling, so the order here must match the values of Feeling. The chip is also
    // lit when the answer came by hand or by silence.
    static constexpr const char* CHIP_OF_FEEL[] = { "easy", "ok", "tired" };
    if (m_strip)
        m_strip->set_on(CHIP_OF_FEEL[result.feel]);
    if (result.feel == Feeling::EASY)
        m_last_reply = "cardio/feel_easy";
    else if (result.feel == Feeling::OK)
        m_last_reply = "cardio/feel_ok";
    else
        m_last_reply = result.by_hand ? "cardio/feel_tired" : "cardio/feel_tired_btn";
    if (m_band) {
        m_band->say_key(m_last_reply);
        if (!test_mode())
            co_await wait_spoken(m_band->last_text);
    }
    if (self)
        clear_built();
    // If the element left the tree during the reply, the answer is dropped and the default
    // returned, even if it was TIRED.
    if (!self || !self->is_in_tree())
        co_return FeelingAnswer {};
    co_return result;
}

Task<void> CardioScreens::run_stop(std::string reason)
{
    Weak<Node> self = weak();
    if (!is_in_tree())
        co_return;
    clear_built();
    // Only "screen" changes title, button and note. "tired" shares those with "sick" and differs
    // in the spoken line; any other reason is treated as "sick".
    const bool screen = reason == "screen";
    const std::string title = screen ? "cardio/title_rest" : "cardio/title_stop";
    const std::string button = screen ? "cardio/btn_ok" : "cardio/btn_seated";
    const std::string note = screen ? "cardio/stop_screen_note" : "cardio/stop_sick_note";
    const std::string spoken = screen ? "cardio/stop_screen" : reason == "tired" ? "cardio/stop_tired" : "cardio/stop_sick";
    add_title(150, 80, 60, title, cardio_palette::TITLE);
    add<StopChair>().set_rect({ 560, 300, 260, 260 });
    RudButton& big = add<RudButton>("Btn_stop", CardioText::tr(app(), button), 52);
    big.set_rect({ 860, 330, 420, 180 });
    big.set_art(UiSkin::tex(*app(), RudButton::ART_CATEGORY, RudButton::ART_NAME));
    big.pressed.connect(lifetime(), [this] { answer("ok"); });
    add_label({ 560, 580, 800, 50 }, CardioText::tr(app(), note), 32, cardio_palette::LABEL_BROWN).set_name("note");
    add_band().say_key(spoken);
    // The result is not needed, as the only answer is the button; the wait just holds the screen
    // until then.
    co_await wait_latch(-1, TEST_STEP_SEC, "ok");
    if (self)
        clear_built();
}

Task<void> CardioScreens::run_summary(SummaryInfo info)
{
    Weak<Node> self = weak();
    if (!is_in_tree())
        co_return;
    clear_built();
    add_title(150, 80, 60, "cardio/sum_title", cardio_palette::TITLE);
    // A goal below 1 counts as 1, which also avoids a division by zero. With 15 of 20 minutes the
    // ring gets 0.75.
    const double goal = std::max(1.0, info.minutes_goal);
    add<SummaryRing>(info.minutes_done / goal).set_rect({ 400, 250, 400, 400 });
    add_label({ 400, 345, 400, 130 }, whole_text(info.minutes_done), 130, rgbf(0.749, 0.38, 0.0), 0)
        .set_name("minutes_done");
    add_label({ 400, 478, 400, 50 }, CardioText::tr(app(), "cardio/sum_minutes", { whole_text(goal) }), 36,
        cardio_palette::LABEL_BROWN)
        .set_name("minutes_goal");
    // Counts all games, although at most four of them are pictured below.
    Label& count = add_label({ 900, 250, 900, 50 },
        CardioText::tr(app(), "cardio/sum_games", { std::to_string(info.games.size()) }), 36, cardio_palette::LABEL_BROWN);
    count.set_name("games_count");
    count.set_align(HAlign::LEFT, VAlign::TOP);
    auto star = UiSkin::tex(*app(), "Sprite", "result_star");
    const size_t shown = std::min<size_t>(info.games.size(), SUMMARY_GAMES_SHOWN);
    for (size_t i = 0; i < shown; ++i) {
        const float x = 900 + 210.0f * float(i);
        add_picture(info.games[i].icon, { x, 320, 170, 170 });
        // The star sits on the icon's upper right corner, reaching 22 past its right edge and 24
        // above its top.
        add_picture(star, { x + 120, 296, 72, 72 });
        add_label({ x - 20, 504, 210, 40 }, info.games[i].name, 28, cardio_palette::LABEL_BROWN).set_name("game_name");
    }
    // A negative feeling means none was recorded, and the line is left out.
    if (info.feel >= 0) {
        const std::string feel = CardioText::tr(app(), "cardio/feel_name_" + std::to_string(info.feel));
        Label& line = add_label({ 900, 590, 900, 50 }, CardioText::tr(app(), "cardio/sum_feel", { feel }), 36,
            cardio_palette::LABEL_BROWN);
        line.set_name("feel_line");
        line.set_align(HAlign::LEFT, VAlign::TOP);
    }
    RudBand& band = add_band();
    band.pressed.connect(lifetime(), [this](const std::string& id) { answer(id); });
    band.say_key(info.rud_key, { { "done", CardioText::tr(app(), "cardio/btn_done"), 230 } });
    co_await wait_latch(-1, TEST_STEP_SEC, "done");
    if (self)
        clear_built();
}

} // namespace tlw
