/*
 * Plays the steps of the cardio screens (screening, ready, feeling, stop and summary) and checks
 * their answers, their timing and what they draw. Each step is a task: the rig hands it to a
 * runner node beside the screens, a shared record takes the answer when it comes, and the test
 * steps frames and clicks, presses chips, feeds records or raises a hand in between. In test mode
 * the steps answer themselves. The tests at the end paint plain art where they need it and compare
 * single pixels of a capture.
 */
#include "cardio/CardioScreens.h"

#include "cardio/CardioPalette.h"
#include "cardio/CardioText.h"

#include "cardio/FramingView.h"
#include "cardio/RingGo.h"
#include "cardio/RudBand.h"
#include "cardio/TherapistChip.h"
#include "cardio/TherapistStrip.h"
#include "runtime/FrameCapture.h"
#include "runtime/Label.h"
#include "runtime/Texture.h"
#include "tests/cardio/SensingRig.h"

#include <gtest/gtest.h>

#include <optional>

using namespace tlw;
using namespace tlw::test;

namespace {

// Runs one step from a node of the screen and keeps its answer.
template<typename T>
struct StepRun {
    // Empty until the step answers; finish() waits on just this.
    std::optional<T> result;
    double started = 0;
    // App time like `started`, so the difference is simulated seconds and does not depend on how
    // fast the test runs. It stays -1 until the step ends.
    double ended = -1;
};

// The screen owns both nodes and the rig only points at them. The runner is a sibling of the
// screens, not a child, so a step goes on running when the screens are taken out of the tree.
struct ScreensRig : SensingRig {
    CardioScreens* screens = nullptr;
    Node* runner = nullptr;
    // How often the screens asked for the options; the signal handler below counts it up.
    int options = 0;

    explicit ScreensRig(bool test_mode, const std::string& table = "")
        : SensingRig(table)
    {
        // Set before the screens are added, so they see the right mode from their first frame.
        gs->test_mode = test_mode;
        screens = &h.screen().add<CardioScreens>();
        runner = &h.screen().add<Node>("runner");
        screens->options_requested.connect([this] { ++options; });
        h.step();
    }

    // Starts a step and returns at once; nothing is waited for here. The time is noted before the
    // task is handed over, so `ended - started` covers the whole step.
    template<typename T>
    std::shared_ptr<StepRun<T>> start(Task<T> task)
    {
        // Shared with the callback, which may fire long after this function has returned.
        auto run = std::make_shared<StepRun<T>>();
        run->started = h.app().time();
        runner->start(std::move(task), [this, run](T value) {
            run->result = std::move(value);
            run->ended = h.app().time();
        });
        return run;
    }
    // For steps that answer nothing. A stored true stands for "done", so finish() works the same
    // for both kinds.
    std::shared_ptr<StepRun<bool>> start(Task<void> task)
    {
        auto run = std::make_shared<StepRun<bool>>();
        run->started = h.app().time();
        runner->start(std::move(task), [this, run] {
            run->result = true;
            run->ended = h.app().time();
        });
        return run;
    }
    template<typename R>
    bool finish(const std::shared_ptr<R>& run, double limit = 20)
    {
        // The limit is in seconds at 60 frames each, so 20 means at most 1200 frames. False comes
        // back when the step has not answered by then.
        return h.step_until([&] { return run->result.has_value(); }, int(limit * 60));
    }
    size_t live_children() const
    {
        size_t n = 0;
        for (const auto& child : screens->children())
            n += child->is_queued_for_free() ? 0 : 1;
        return n;
    }
    void press_chip(const std::string& id)
    {
        ASSERT_NE(screens->strip(), nullptr);
        for (TherapistChip* chip : screens->strip()->chips()) {
            if (chip->id() == id) {
                const Rect r = chip->rect();
                // A chip's rect counts from the strip's corner, so the strip's position is added
                // to get the point on the screen.
                h.click(screens->strip()->position() + Vec2 { r.x + r.w / 2, r.y + r.h / 2 });
                return;
            }
        }
        FAIL() << "no chip " << id;
    }
};

// Name and minutes are fixed, so tests can spell out the label they expect; only the legs flag and
// the countdown's length vary.
ReadyInfo ready(bool legs, double seconds)
{
    ReadyInfo info;
    info.name = "Lantern";
    info.minutes = 5;
    info.legs = legs;
    info.seconds = seconds;
    return info;
}

constexpr double FRAME = 1.0 / 60.0;

// Short questions and replies: each is spoken for its minimum of 1.5 s at least.
const char* SHORT_LINES = "keys,zh_TW,en,ja,th\n"
                          "cardio/feel_q1,累嗎,Tired?,,\n"
                          "cardio/feel_q2,輕鬆嗎,Easy?,,\n"
                          "cardio/feel_easy,好,Good,,\n"
                          "cardio/feel_ok,好,Fine,,\n"
                          "cardio/feel_tired,休息,Rest,,\n"
                          "cardio/feel_tired_btn,休息,Rest,,\n";

} // namespace

TEST(CardioScreens, InTestModeEveryStepAnswersItself)
{
    {
        // Each block has a rig of its own, so nothing built by one step can be left over for the
        // next.
        ScreensRig rig(true);
        auto run = rig.start(rig.screens->run_screening({ { nullptr, "Lantern", 5 }, { nullptr, "Flying", 2.5 } }));
        ASSERT_TRUE(rig.finish(run));
        EXPECT_EQ(*run->result, (std::vector<int> { 0, 0, 0, 0 }));
        // Four questions in 0.8 s make 0.2 s for each, and each wait may end up to a frame late.
        EXPECT_NEAR(run->ended - run->started, 0.8, 5 * FRAME);
        // Removed nodes go at a frame's end, so one more step is needed before the screens can be
        // found empty.
        rig.h.step();
        EXPECT_TRUE(rig.screens->children().empty());
    }
    // The countdowns differ, 10 s and 30 s, but both runs must end after 1.0 s: test mode does not
    // wait for the countdown.
    for (const auto& [legs, seconds] : { std::pair { true, 10.0 }, std::pair { false, 30.0 } }) {
        SCOPED_TRACE(legs ? "legs" : "arms");
        ScreensRig rig(true);
        auto run = rig.start(rig.screens->run_ready(ready(legs, seconds)));
        ASSERT_TRUE(rig.finish(run));
        EXPECT_EQ(*run->result, "go");
        EXPECT_NEAR(run->ended - run->started, 1.0, 3 * FRAME);
        rig.h.step();
        EXPECT_TRUE(rig.screens->children().empty());
    }
    {
        ScreensRig rig(true);
        auto run = rig.start(rig.screens->run_feel("03Lantern"));
        ASSERT_TRUE(rig.finish(run));
        EXPECT_EQ(run->result->feel, Feeling::OK);
        EXPECT_FALSE(run->result->by_hand);
        EXPECT_FALSE(run->result->sick);
        EXPECT_LT(run->ended - run->started, 1.0);
        rig.h.step();
        EXPECT_TRUE(rig.screens->children().empty());
    }
    for (const char* reason : { "screen", "tired", "sick" }) {
        SCOPED_TRACE(reason);
        ScreensRig rig(true);
        auto run = rig.start(rig.screens->run_stop(reason));
        ASSERT_TRUE(rig.finish(run));
        EXPECT_NEAR(run->ended - run->started, 0.3, 3 * FRAME);
        rig.h.step();
        EXPECT_TRUE(rig.screens->children().empty());
    }
    {
        ScreensRig rig(true);
        auto run = rig.start(rig.screens->run_summary({}));
        ASSERT_TRUE(rig.finish(run));
        EXPECT_NEAR(run->ended - run->started, 0.3, 3 * FRAME);
        rig.h.step();
        EXPECT_TRUE(rig.screens->children().empty());
    }
}

TEST(CardioScreens, AStepWhoseElementLeavesTheTreeReturnsItsDefaultAtOnce)
{
    // One round for each of the five steps. They answer with different types, so each callback
    // writes its answer as text that the table of defaults can be compared with.
    for (int which = 0; which < 5; ++which) {
        SCOPED_TRACE(which);
        ScreensRig rig(false);
        std::string answer;
        bool done = false;
        switch (which) {
        case 0:
            rig.runner->start(rig.screens->run_screening({}), [&](std::vector<int> a) {
                answer = std::to_string(a[0]) + std::to_string(a[1]) + std::to_string(a[2]) + std::to_string(a[3]);
                done = true;
            });
            break;
        case 1:
            rig.runner->start(rig.screens->run_ready(ready(true, 30)), [&](std::string a) {
                answer = a;
                done = true;
            });
            break;
        case 2:
            rig.runner->start(rig.screens->run_feel("g"), [&](FeelingAnswer a) {
                // Three characters: the feeling's number, then "h" for by hand and "s" for sick,
                // or "-" for not. "1--" is feeling 1 with neither.
                answer = std::to_string(a.feel) + (a.by_hand ? "h" : "-") + (a.sick ? "s" : "-");
                done = true;
            });
            break;
        case 3:
            rig.runner->start(rig.screens->run_stop("sick"), [&] { done = true; });
            break;
        default:
            rig.runner->start(rig.screens->run_summary({}), [&] { done = true; });
            break;
        }
        // Half a second outside test mode. A step that had ended by itself in this time would make
        // the check after the removal worthless.
        rig.h.step(30);
        ASSERT_FALSE(done);
        EXPECT_FALSE(rig.screens->children().empty());
        // Out of the tree but alive: the step clears what it built and returns.
        auto detached = rig.h.screen().remove_child(*rig.screens);
        // The runner is still in the tree, so the step gets its frames, sees that its element has
        // left and gives up waiting.
        rig.h.step(2);
        EXPECT_TRUE(done);
        EXPECT_TRUE(detached->children().empty());
        // In the order of the cases above. The stop and summary steps answer nothing, so their
        // text stays "" and only `done` tells that they returned.
        const char* defaults[] = { "0000", "go", "1--", "", "" };
        EXPECT_EQ(answer, defaults[which]);
    }
}

TEST(CardioScreens, TheScreeningRecordsEachButtonAndShowsAtMostSixPlanRows)
{
    ScreensRig rig(false);
    std::vector<PlanRow> plan;
    // Eight rows are two more than the screen shows.
    for (int i = 0; i < 8; ++i)
        plan.push_back({ nullptr, "Game" + std::to_string(i), 1.5 });
    auto run = rig.start(rig.screens->run_screening(plan));
    rig.h.step(2);
    size_t rows = 0;
    for (const auto& child : rig.screens->children()) {
        if (child->name() != "plan_row")
            continue;
        // The cast relies on the name: a child called "plan_row" is a label. Only the first row's
        // text is checked, the others are just counted.
        if (++rows == 1) {
            EXPECT_EQ(static_cast<Label*>(child.get())->text(), "Game0 1.5 min");
        }
    }
    EXPECT_EQ(rows, 6u);
    ASSERT_NE(rig.screens->band(), nullptr);
    EXPECT_EQ(rig.screens->band()->tag_label().text(), "Question 1 of 4");
    // The answers alternate, so an answer stored under the wrong question would show in the
    // result.
    for (const char* id : { "no", "yes", "no", "yes" }) {
        // The right button is "yes" and is recorded as 1, the left one is "no" and is recorded as
        // 0.
        rig.h.click(std::string(id) == "yes" ? Vec2 { 1785, 920 } : Vec2 { 1555, 920 });
        // Gives the next question its frames before the next click.
        rig.h.step(2);
    }
    ASSERT_TRUE(rig.finish(run));
    EXPECT_EQ(*run->result, (std::vector<int> { 0, 1, 0, 1 }));
}

TEST(CardioScreens, MoreRestExtendsTheCountdownAndSickEndsIt)
{
    ScreensRig rig(false);
    // With 30 s at the start the step cannot run out during the few frames of this test, so the
    // answer comes from the chip.
    auto run = rig.start(rig.screens->run_ready(ready(false, 30)));
    rig.h.step(2);
    ASSERT_NE(rig.screens->ring(), nullptr);
    EXPECT_TRUE(rig.screens->ring()->is_lit()) << "an arms game lights its ring";
    rig.press_chip("more_rest");
    rig.h.step(2);
    rig.press_chip("more_rest");
    rig.h.step(2);
    const double elapsed = rig.h.app().time() - run->started;
    // Time left plus time passed is the full length, whatever number of frames the clicks took: 30
    // + 60 + 60 = 150.
    EXPECT_NEAR(rig.screens->ring()->left_sec + elapsed, 150, 2 * FRAME) << "30 s and twice 60 s";
    auto* caption = rig.screens->find_as<Label>("caption");
    ASSERT_NE(caption, nullptr);
    // Only the start of the text is compared (rfind at position 0). A few frames have passed, so a
    // little under 150 s is left and the seconds after "2 min" are not fixed.
    EXPECT_EQ(caption->text().rfind("Starts by itself in 2 min", 0), 0u) << caption->text();
    // This chip only sends the signal; the step stays open and its ring keeps running.
    rig.press_chip("options");
    rig.h.step(2);
    EXPECT_EQ(rig.options, 1);
    EXPECT_FALSE(run->result.has_value()) << "options answers nothing";
    EXPECT_TRUE(rig.screens->ring()->running);
    rig.press_chip("sick");
    // One second is far less than the time left on the ring, so an end within it is the chip's
    // doing.
    ASSERT_TRUE(rig.finish(run, 1));
    EXPECT_EQ(*run->result, "sick");
}

TEST(CardioScreens, TheReadyStepOfALegsGameCoachesByTheCoresPrompts)
{
    ScreensRig rig(false);
    // The target stays the same in all records. The zone decides the ring's light, while the
    // prompt with a new number decides the band's line, so the two can be varied apart.
    auto record = [](const std::string& zone, int seq, const std::string& prompt) {
        return nlohmann::json { { "target_cx", 0.5 }, { "target_foot_y", 0.1 }, { "target_height", 0.72 },
            { "zone_name", zone }, { "prompt_name", prompt }, { "prompt_seq", seq } };
    };
    ReadyInfo info = ready(true, 30);
    // Adds the "halved" words to the line with the game's name, which is checked below.
    info.halved = true;
    info.rud_key = "cardio/frame_intro";
    auto run = rig.start(rig.screens->run_ready(info));
    rig.h.step(2);
    App* app = &rig.h.app();
    EXPECT_EQ(rig.screens->find_as<Label>("next_game")->text(),
        "Lantern \u00b7 5 min " + CardioText::tr(app, "cardio/halved"));
    EXPECT_EQ(rig.screens->band()->last_text, CardioText::tr(app, "cardio/frame_intro"));
    // A legs game starts with a dark ring, unlike an arms game: it lights only when the player
    // stands in the right zone.
    EXPECT_FALSE(rig.screens->ring()->is_lit());
    struct Step {
        nlohmann::json record;
        const char* line; // the band's line afterwards
        bool lit;
    };
    // The rows build on each other, as a row that says nothing must keep the line of the row
    // before. The fourth has zone "ok" with the prompt "too_far": the line changes and the ring
    // stays lit, so the light follows the zone and not the prompt.
    const Step steps[] = {
        { record("left", 1, "left"), "cardio/frame_intro", false }, // the first record prompts nothing
        { record("left", 2, "too_close"), "cardio/frame_close", false },
        { record("ok", 3, "ok"), "cardio/frame_ok", true },
        { record("ok", 4, "too_far"), "cardio/frame_far", true },
        { record("right", 5, "right"), "cardio/frame_right", false },
        { record("left", 6, "left"), "cardio/frame_left", false },
        { record("left", 7, "none"), "cardio/frame_left", false }, // other prompts say nothing
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.record.dump());
        rig.record = s.record;
        rig.h.step(2);
        EXPECT_EQ(rig.screens->band()->last_text, CardioText::tr(app, s.line));
        EXPECT_EQ(rig.screens->ring()->is_lit(), s.lit);
    }
    EXPECT_TRUE(rig.screens->ring()->running) << "the light is a cue only";
    rig.h.click({ 1580, 490 }); // GO, lit or not
    // Within a second of the click, long before the 30 s are over, so it is the button that
    // answers.
    ASSERT_TRUE(rig.finish(run, 1));
    EXPECT_EQ(*run->result, "go");
}

TEST(CardioScreens, TheFeelingComesFromTheHandOrTheChips)
{
    // What is done and when, and the answer it must lead to. `reply` is the key of the line spoken
    // at the end, "" when there is none.
    struct Case {
        const char* name;
        // When to act: seconds after the start; "hand" raises, else a chip id.
        std::vector<std::pair<double, std::string>> acts;
        int feel;
        bool by_hand;
        bool sick;
        const char* reply;
        double ends_before = 60; // seconds after the start
    };
    // Each question is spoken for 2 s (the fake voice's length, above the
    // 1.5 s minimum); its answer window of 5 s follows: the first question
    // from 0 to 7 s, the second from 7 to 14 s.
    const Case cases[] = {
        { "nothing at all", {}, Feeling::OK, false, false, "cardio/feel_ok" },
        { "a hand during the first question's speech is ignored", { { 0.5, "hand" } }, Feeling::OK, false, false,
            "cardio/feel_ok" },
        { "a hand after the first question", { { 3, "hand" } }, Feeling::TIRED, true, false, "cardio/feel_tired" },
        { "the tired chip", { { 3, "tired" } }, Feeling::TIRED, false, false, "cardio/feel_tired_btn" },
        { "a hand to the second question only", { { 10, "hand" } }, Feeling::EASY, true, false,
            "cardio/feel_easy" },
        { "the easy chip during the speech", { { 0.5, "easy" } }, Feeling::EASY, false, false, "cardio/feel_easy" },
        { "the sick chip", { { 3, "sick" } }, Feeling::OK, false, true, "", 3.1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreensRig rig(false, SHORT_LINES);
        // Ties the fake voice to app time, so its speech ends after simulated seconds and the acts
        // below fall where the table puts them.
        rig.engine->clock = [&] { return rig.h.app().time(); };
        rig.engine->length = 2;
        auto run = rig.start(rig.screens->run_feel("03Lantern"));
        size_t next = 0;
        // At most 3600 frames, one minute, so a step that never answers fails the test and does
        // not hang it.
        for (int frame = 0; frame < 60 * 60 && !run->result; ++frame) {
            const double t = rig.h.app().time() - run->started;
            // Each act is done once, on the first frame at or after its time and before that frame
            // is stepped. The acts must be listed in order of time.
            if (next < c.acts.size() && t >= c.acts[next].first) {
                if (c.acts[next].second == "hand")
                    rig.raise();
                else
                    rig.press_chip(c.acts[next].second);
                ++next;
            }
            rig.h.step();
        }
        ASSERT_TRUE(run->result.has_value());
        EXPECT_EQ(run->result->feel, c.feel);
        EXPECT_EQ(run->result->by_hand, c.by_hand);
        EXPECT_EQ(run->result->sick, c.sick);
        // Still readable after the step has ended and cleared its nodes.
        EXPECT_EQ(rig.screens->last_reply_key(), c.reply);
        EXPECT_LT(run->ended - run->started, c.ends_before);
        rig.h.step();
        EXPECT_TRUE(rig.screens->children().empty());
    }
}

TEST(CardioScreens, TheSummaryShowsMinutesGoalAndTheFirstFourGames)
{
    // `games` is how many were played and `names_shown` how many of them get a label; they differ
    // once more than four were played.
    struct Case {
        const char* name;
        double done;
        double goal;
        size_t games;
        const char* minutes_text;
        const char* goal_text;
        const char* count_text;
        size_t names_shown;
    };
    // The goal of 0 is raised to 1, 2.02 minutes show as "2", and the count line still says 6 when
    // only four names fit.
    const Case cases[] = {
        { "18 of 20", 18, 20, 2, "18", "Goal 20 min", "2 games played", 2 },
        { "a goal of 0 shows as 1", 1, 0, 1, "1", "Goal 1 min", "1 games played", 1 },
        { "six games show four", 2.02, 20, 6, "2", "Goal 20 min", "6 games played", 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreensRig rig(false);
        SummaryInfo info;
        info.minutes_done = c.done;
        info.minutes_goal = c.goal;
        for (size_t i = 0; i < c.games; ++i)
            info.games.push_back({ nullptr, "G" + std::to_string(i) });
        // Feeling 2 is the one worded "very tired" in the line checked below.
        info.feel = 2;
        auto run = rig.start(rig.screens->run_summary(info));
        rig.h.step(2);
        EXPECT_EQ(rig.screens->find_as<Label>("minutes_done")->text(), c.minutes_text);
        EXPECT_EQ(rig.screens->find_as<Label>("minutes_goal")->text(), c.goal_text);
        EXPECT_EQ(rig.screens->find_as<Label>("games_count")->text(), c.count_text);
        EXPECT_EQ(rig.screens->find_as<Label>("feel_line")->text(), "Last feeling: very tired");
        size_t names = 0;
        for (const auto& child : rig.screens->children())
            names += child->name() == "game_name" ? 1 : 0;
        EXPECT_EQ(names, c.names_shown);
        rig.h.click({ 1775, 920 }); // "done", 230 wide at the right
        ASSERT_TRUE(rig.finish(run, 1));
    }
}

TEST(CardioScreens, MinutesShowOneDecimalUnlessNearAWholeNumber)
{
    // The formatters need only an app with the translations, so the plain rig without any screens
    // will do.
    CardioRig rig;
    struct Case {
        double minutes;
        const char* text;
    };
    // 2.02 and 2.96 lie within 0.04 of a whole number and lose their decimal, while 2.9 is 0.1
    // away and keeps it.
    const Case cases[] = { { 1.5, "1.5 min" }, { 2.02, "2 min" }, { 2.96, "3 min" }, { 2.9, "2.9 min" }, { 0, "0 min" } };
    for (const Case& c : cases)
        EXPECT_EQ(CardioText::minutes(&rig.h.app(), c.minutes), c.text) << c.minutes;
    // 150 = 2 x 60 + 30. Below a minute the minutes are left out, as with 59.
    EXPECT_EQ(CardioText::seconds(&rig.h.app(), 150), "2 min 30 s");
    EXPECT_EQ(CardioText::seconds(&rig.h.app(), 59), "59 s");
}

namespace {

// The three colours are much further apart than the tolerance of colour_near, so a match tells
// which art was drawn.
constexpr Color BUTTON_ART { 40, 170, 90, 255 };
constexpr Color ICON_ART { 200, 40, 160, 255 };
constexpr Color COIN_ART { 250, 120, 20, 255 };

// A one-colour texture, so a pixel anywhere inside the drawn icon has the same colour, however it
// is scaled. Null comes back, with a failure noted, if the texture cannot be made.
std::shared_ptr<Texture> plain_texture(AppHarness& h, Color colour, int side = 64)
{
    auto texture = Texture::from_image(*h.app().canvas(), Image(side, side, colour));
    EXPECT_TRUE(texture);
    return texture ? *texture : nullptr;
}

// A colour drawn at `alpha` over the black clear colour.
Color over_black(Color c, double alpha)
{
    // A channel of 120 at alpha 0.7 gives 84. The black ground adds nothing, so the result is
    // simply the scaled colour, and it is opaque.
    auto mix = [&](uint8_t v) { return uint8_t(std::lround(v * alpha)); };
    return { mix(c.r), mix(c.g), mix(c.b), 255 };
}

} // namespace

TEST(CardioScreens, ScreeningScreenshotShowsTheYesButtonArtAndThePlanIcons)
{
    ScreensRig rig(false);
    // Painted before the step is started, so the button finds its art when it is built.
    rig.paint("Button", "Quindrel-BTN", 160, 160, BUTTON_ART);
    auto icon = plain_texture(rig.h, ICON_ART);
    auto run = rig.start(rig.screens->run_screening({ { icon, "Lantern", 5 }, { icon, "Flying", 3 } }));
    rig.h.step(3);
    const FrameCapture shot = rig.h.capture();
    // Inside the "yes" button, clear of its centred text.
    EXPECT_TRUE(colour_near(shot.pixel(1700, 870), BUTTON_ART));
    EXPECT_TRUE(colour_near(shot.pixel(1870, 975), BUTTON_ART));
    EXPECT_FALSE(colour_near(shot.pixel(1670, 870), BUTTON_ART)) << "the gap between the buttons";
    // Two rows: x0 = 960 - (480 - 50) / 2 = 745.
    EXPECT_TRUE(colour_near(shot.pixel(745 + 95, 330 + 95), ICON_ART));
    // The second icon sits 240 px further on. Adding 95 px on both axes lands well inside each
    // icon, at (840, 425) and (1080, 425).
    EXPECT_TRUE(colour_near(shot.pixel(745 + 240 + 95, 330 + 95), ICON_ART));
    // Just to the left of the first icon, which shows that the row starts at 745 and not earlier.
    EXPECT_FALSE(colour_near(shot.pixel(745 - 5, 330 + 95), ICON_ART));
}

TEST(CardioScreens, ReadyScreenshotOfALegsGameShowsTheSilhouetteOnItsGroundLine)
{
    ScreensRig rig(false);
    auto run = rig.start(rig.screens->run_ready(ready(true, 30)));
    rig.h.step(3);
    // Only a legs game has the framing view; the arms test below expects none.
    ASSERT_NE(rig.screens->framing_view(), nullptr);
    EXPECT_FALSE(rig.screens->ring()->is_lit());
    const FrameCapture shot = rig.h.capture();
    EXPECT_TRUE(colour_near(shot.pixel(960, 340), rgbf(0.902, 0.847, 0.753)));
    // The ground line is dashed, so one point is taken on a dash and one 20 px further on in a
    // gap. The dash is drawn at 0.7 over the black clear colour.
    EXPECT_TRUE(colour_near(shot.pixel(430, 693), over_black(rgbf(0.47, 0.31, 0.12), 0.7)));
    EXPECT_FALSE(colour_near(shot.pixel(450, 693), over_black(rgbf(0.47, 0.31, 0.12), 0.7))) << "between two dashes";
}

TEST(CardioScreens, ReadyScreenshotOfAnArmsGameShowsTheLitCoin)
{
    ScreensRig rig(false);
    rig.paint("Button", "Go_orange", 128, 128, COIN_ART);
    // An arms game lights its ring from the start, so the coin can be captured without any framing
    // record.
    auto run = rig.start(rig.screens->run_ready(ready(false, 30)));
    rig.h.step(3);
    EXPECT_EQ(rig.screens->framing_view(), nullptr);
    const FrameCapture shot = rig.h.capture();
    EXPECT_TRUE(colour_near(shot.pixel(960, 460), COIN_ART));
    // The point where the legs game shows its silhouette.
    EXPECT_FALSE(colour_near(shot.pixel(960, 340), rgbf(0.902, 0.847, 0.753)));
}

TEST(CardioScreens, FeelingScreenshotShowsTheCheckBadgeBesideTheRaisedWrist)
{
    ScreensRig rig(false, SHORT_LINES);
    rig.engine->clock = [&] { return rig.h.app().time(); };
    rig.engine->length = 2;
    rig.person(0, 2, standing(0.7f, 0.45f));
    auto run = rig.start(rig.screens->run_feel("g"));
    // The speech takes 2 s and a hand raised during it is ignored. At 3 s the first window is
    // open.
    rig.h.advance(3); // past the first question's speech
    rig.raise();
    rig.h.step(3);
    ASSERT_NE(rig.screens->framing_view(), nullptr);
    const Control& badge = rig.screens->framing_view()->check_badge();
    ASSERT_TRUE(badge.is_visible());
    const Vec2 wrist = rig.screens->framing_view()->raised_wrist();
    // The badge follows the wrist, with its corner 14 px to the right and 70 px above it.
    EXPECT_FLOAT_EQ(badge.position().x, wrist.x + 14);
    EXPECT_FLOAT_EQ(badge.position().y, wrist.y - 70);
    const FrameCapture shot = rig.h.capture();
    // Two points inside the badge, 8 px below its top and 12 px from its left edge, both of its
    // ground colour.
    EXPECT_TRUE(colour_near(shot.pixel(int(wrist.x + 14 + 40), int(wrist.y - 70 + 8)), rgbf(0.941, 0.659, 0.188)));
    EXPECT_TRUE(colour_near(shot.pixel(int(wrist.x + 14 + 12), int(wrist.y - 70 + 40)), rgbf(0.941, 0.659, 0.188)));
}

TEST(CardioScreens, StopScreenshotShowsTheChairForEveryReason)
{
    // "other" stands for a reason the screen has no line for; it must get the same words as
    // "sick".
    for (const char* reason : { "screen", "tired", "sick", "other" }) {
        SCOPED_TRACE(reason);
        ScreensRig rig(false);
        auto run = rig.start(rig.screens->run_stop(reason));
        rig.h.step(3);
        const FrameCapture shot = rig.h.capture();
        // The chair's colour, expected at the same place whatever the reason.
        EXPECT_TRUE(colour_near(shot.pixel(680, 445), rgbf(0.953, 0.788, 0.541)));
        const std::string spoken = rig.screens->band()->last_text;
        const bool screen = std::string(reason) == "screen";
        EXPECT_EQ(spoken, CardioText::tr(&rig.h.app(),
                              screen                                   ? "cardio/stop_screen"
                                  : std::string(reason) == "tired" ? "cardio/stop_tired"
                                                                   : "cardio/stop_sick"));
        auto* title = rig.screens->find_as<Label>("title");
        ASSERT_NE(title, nullptr);
        // Being stopped by the screening is worded as a rest; the other three reasons share the
        // stop title.
        EXPECT_EQ(title->text(), CardioText::tr(&rig.h.app(), screen ? "cardio/title_rest" : "cardio/title_stop"));
        rig.h.click({ 1070, 420 }); // the big button
        ASSERT_TRUE(rig.finish(run, 1));
    }
}

TEST(CardioScreens, SummaryScreenshotFillsNineTenthsOfTheRing)
{
    ScreensRig rig(false);
    SummaryInfo info;
    // 18 / 20 = 0.9, so the fill covers 324 of the ring's 360 degrees.
    info.minutes_done = 18;
    info.minutes_goal = 20;
    auto run = rig.start(rig.screens->run_summary(info));
    rig.h.step(3);
    const FrameCapture shot = rig.h.capture();
    // Both points are at the top of the ring, 15 px to each side of x = 600. The fill starts at
    // the top and runs clockwise, so the right one is filled and the left one lies in the last
    // tenth, where the bare track shows.
    EXPECT_TRUE(colour_near(shot.pixel(615, 283), rgbf(0.878, 0.478, 0.122)));
    EXPECT_TRUE(colour_near(shot.pixel(585, 283), rgbf(0.953, 0.851, 0.651)));
    EXPECT_TRUE(colour_near(shot.pixel(600, 320), rgbf(1.0, 0.957, 0.863))) << "the disc inside the track";
}
