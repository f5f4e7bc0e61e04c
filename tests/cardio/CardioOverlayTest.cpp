/*
 * Drives a game screen with the cardio overlay on it, frame by frame, and checks how the overlay
 * reacts to a lost player, to framing prompts and to the toolbar's pause. A test enters the game
 * on its own OverlayRig, feeds it a tracked flag, a person or a numbered prompt, steps some frames
 * and then reads the overlay's state, band, toast, glow and countdown. The order matters: the
 * overlay notices new input on a step, so an expectation read before the step would see the old
 * state. The last three tests draw off screen and compare pixels.
 */
#include "cardio/CardioOverlay.h"

#include "cardio/CardioDay.h"
#include "cardio/CardioText.h"
#include "cardio/CardioToast.h"
#include "cardio/RudBand.h"
#include "cardio/RudButton.h"
#include "cardio/SideGlow.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "shell/PauseBlock.h"
#include "tests/cardio/OverlayRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace tlw;
using namespace tlw::test;

namespace {

using State = CardioOverlay::State;

// Expected texts are looked up by key in the rig's own translations, so a test pins which line is
// shown and not its wording.
std::string tr(OverlayRig& rig, const char* key) { return CardioText::tr(&rig.h.app(), key); }

// The line the overlay's band shows, "" while no band is up.
std::string band_text(OverlayRig& rig)
{
    // The overlay itself is null once its screen has gone, which gives "" here as well.
    RudBand* band = rig.overlay() ? rig.overlay()->band() : nullptr;
    return band ? band->last_text : "";
}

// Plays untracked until the overlay pauses the game for the lost player.
void lose_player(OverlayRig& rig)
{
    // The flag stays false after the helper returns, so a test that wants the player tracked again
    // has to set it.
    rig.body->tracked = false;
    // Three seconds leave one second of room above the two that the overlay waits. The game must
    // be playing, or the pause never comes.
    rig.h.step_until([&] { return rig.overlay()->is_lost_paused(); }, OverlayRig::frames(3));
    // A failed ASSERT leaves only this helper; the calling test goes on after it.
    ASSERT_TRUE(rig.overlay()->is_lost_paused());
}

// Goes through a real click at the centre of the button, so the button's place and its input
// handling are tested along with what it does.
void click_button(OverlayRig& rig, const std::string& id)
{
    auto* button = rig.h.find_as<Control>("Btn_" + id);
    ASSERT_NE(button, nullptr) << id;
    const Rect r = button->rect();
    rig.h.click({ r.x + r.w / 2, r.y + r.h / 2 });
}

} // namespace

// --- The lost pause ---------------------------------------------------------------

TEST(CardioOverlay, OneTrackedFrameStartsTheLostTimerAgain)
{
    // The two untracked spells add up to 3.8 s. A timer that only stopped during the tracked
    // frame, and did not go back to 0, would pause the game early in the second spell.
    OverlayRig rig;
    rig.enter_game();
    rig.body->tracked = false;
    rig.run(1.9);
    EXPECT_NEAR(rig.overlay()->lost_timer(), 1.9, 1e-6);
    rig.body->tracked = true;
    rig.h.step();
    EXPECT_EQ(rig.overlay()->lost_timer(), 0.0);
    rig.body->tracked = false;
    rig.run(1.9);
    EXPECT_FALSE(rig.overlay()->is_lost_paused());
    EXPECT_FALSE(rig.toolbar->is_paused());
    // 1.9 + 0.1 = 2.0 s: reaching the limit is enough, it need not be passed.
    rig.run(0.1);
    EXPECT_TRUE(rig.overlay()->is_lost_paused());
    EXPECT_TRUE(rig.toolbar->is_paused());
}

TEST(CardioOverlay, NoLostPauseBeforePlayOrWhileTheToolbarIsPaused)
{
    // The one flag sets up both cases: false enters a game that is not yet playing, true enters a
    // playing game and then pauses it by the toolbar.
    for (const bool toolbar_paused : { false, true }) {
        SCOPED_TRACE(toolbar_paused ? "toolbar paused" : "not yet playing");
        OverlayRig rig;
        rig.enter_game(/*playing=*/toolbar_paused);
        if (toolbar_paused)
            rig.toolbar->pause();
        rig.body->tracked = false;
        // Five seconds are well over the limit of two. The timer must still read 0 afterwards, so
        // that waiting does not use up any of the time the player gets once play goes on.
        rig.run(5);
        EXPECT_FALSE(rig.overlay()->is_lost_paused());
        EXPECT_EQ(rig.overlay()->lost_timer(), 0.0);
        EXPECT_EQ(rig.overlay()->pause_icon(), nullptr);
    }
}

TEST(CardioOverlay, TwoSecondsUntrackedPauseTheGameWithTheLostBand)
{
    OverlayRig rig;
    rig.enter_game();
    // The first record the overlay sees only sets the number to compare with, so a harmless one
    // goes first and the "left" with a higher number is the one that shows.
    rig.prompt("none", 1);
    rig.h.step();
    rig.prompt("left", 2); // a toast that the lost pause clears away
    rig.h.step();
    ASSERT_NE(rig.overlay()->toast(), nullptr);
    rig.body->tracked = false;
    rig.run(2.0);
    ASSERT_TRUE(rig.overlay()->is_lost_paused());
    EXPECT_EQ(rig.overlay()->state(), State::LOST);
    EXPECT_TRUE(rig.toolbar->is_paused());
    EXPECT_TRUE(rig.h.app().is_paused());
    PauseBlock* block = rig.toolbar->pause_block.get();
    ASSERT_NE(block, nullptr);
    // The toolbar's own block exists during this pause, but only its scrim may show: the panel,
    // label and play button would lie under the overlay's icon and band.
    EXPECT_FALSE(block->panel->is_visible());
    EXPECT_FALSE(block->label->is_visible());
    EXPECT_FALSE(block->play_btn->is_visible());
    EXPECT_TRUE(block->scrim->is_visible());
    // The toast had been up for about 2.0 s of its 2.5 s, so it was the pause that took it down
    // and not its own time running out.
    EXPECT_EQ(rig.overlay()->toast(), nullptr);
    EXPECT_EQ(rig.overlay()->glow(), nullptr);
    ImageRect* icon = rig.overlay()->pause_icon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->rect(), CardioOverlay::PAUSE_ICON_RECT);
    EXPECT_FLOAT_EQ(icon->opacity(), 0.6f);
    EXPECT_EQ(band_text(rig), tr(rig, "cardio/lost"));
    EXPECT_FALSE(rig.engine->spoken.empty());
    EXPECT_EQ(rig.engine->spoken.back().text, tr(rig, "cardio/lost"));
    // The band stays for the whole pause, long after a notice would have gone.
    rig.run(10);
    EXPECT_EQ(band_text(rig), tr(rig, "cardio/lost"));
}

TEST(CardioOverlay, OnlyTheTenthPresentFrameInARowBringsThePlayerBack)
{
    OverlayRig rig;
    rig.enter_game();
    lose_player(rig);
    rig.person(1);
    rig.h.step(9);
    // One absent frame throws the count back to 0. The nine frames before it and the nine after it
    // make 18 present frames, yet the state stays LOST because no ten of them are in a row.
    rig.person(0);
    rig.h.step();
    EXPECT_EQ(rig.overlay()->back_count(), 0);
    rig.person(1);
    rig.h.step(9);
    EXPECT_EQ(rig.overlay()->back_count(), 9);
    EXPECT_EQ(rig.overlay()->state(), State::LOST);
    rig.h.step();
    EXPECT_EQ(rig.overlay()->state(), State::RETURNING);
    EXPECT_EQ(rig.overlay()->pause_icon(), nullptr);
    EXPECT_EQ(band_text(rig), tr(rig, "cardio/back"));
    ASSERT_NE(rig.overlay()->countdown(), nullptr);
    EXPECT_EQ(rig.overlay()->countdown()->text(), "3");

    // 3, 2, 1 at 0.66 s each on timers, with the toolbar still paused.
    const double start = rig.h.app().time();
    // Holds each text with the time it was first seen. The "3" is already up, so it is entered by
    // hand; the loop adds an entry only when the text changes.
    std::vector<std::pair<std::string, double>> shown { { "3", 0.0 } };
    // The cap of 5 s ends the loop if the toolbar is never resumed, so the test fails instead of
    // hanging.
    while (rig.toolbar->is_paused() && rig.h.app().time() - start < 5) {
        rig.h.step();
        // Null once the countdown is over, which can be on the same frame that resumes the
        // toolbar.
        Label* label = rig.overlay()->countdown();
        if (label && label->text() != shown.back().first)
            shown.emplace_back(label->text(), rig.h.app().time() - start);
    }
    const double resumed = rig.h.app().time() - start;
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1].first, "2");
    EXPECT_EQ(shown[2].first, "1");
    // 0.66, 2 x 0.66 = 1.32 and 3 x 0.66 = 1.98. A timer can only be seen to fire on a frame,
    // hence the tolerance of one frame.
    EXPECT_NEAR(shown[1].second, 0.66, OverlayRig::FRAME);
    EXPECT_NEAR(shown[2].second, 1.32, OverlayRig::FRAME);
    EXPECT_NEAR(resumed, 1.98, OverlayRig::FRAME);
    EXPECT_FALSE(rig.toolbar->is_paused());
    EXPECT_EQ(rig.overlay()->state(), State::WATCHING);
    EXPECT_EQ(rig.overlay()->countdown(), nullptr);
    EXPECT_EQ(rig.overlay()->band(), nullptr);
    // Back at 0, so the next loss gets its full two seconds again.
    EXPECT_EQ(rig.overlay()->lost_timer(), 0.0);
}

TEST(CardioOverlay, APersonCountsOnlyInViewAndWhileTheWriterIsAlive)
{
    // Two things must hold for a person to count: a tracking state of 1 or 2, and a fresh
    // heartbeat. The last two rows have a good state with a heartbeat 5 s old and must not bring
    // the player back.
    struct Case {
        const char* what;
        int tracking_state;
        double heartbeat_age;
        bool back;
    };
    const Case cases[] = {
        { "just come into view", 1, 0.1, true },
        { "tracked", 2, 0.1, true },
        { "nobody", 0, 0.1, false },
        { "a stale writer's last frame", 1, 5.0, false },
        { "a stale writer's tracked person", 2, 5.0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OverlayRig rig;
        rig.enter_game();
        lose_player(rig);
        rig.live.heartbeat_age = c.heartbeat_age;
        rig.person(c.tracking_state);
        // Five frames more than needed, so a false result does not come from counting one frame
        // short; they are also too few to end the countdown, so a player who is back still reads
        // as RETURNING.
        rig.h.step(CardioOverlay::BACK_FRAMES + 5);
        EXPECT_EQ(rig.overlay()->state() == State::RETURNING, c.back);
    }
}

TEST(CardioOverlay, AResumeFromElsewhereEndsTheLostPause)
{
    OverlayRig rig;
    rig.enter_game();
    lose_player(rig);
    rig.run(3);
    // The resume goes to the toolbar and not to the overlay. The overlay finds out on its next
    // step and must then clear its own icon, band and timer.
    rig.toolbar->resume();
    rig.h.step();
    EXPECT_EQ(rig.overlay()->state(), State::WATCHING);
    EXPECT_EQ(rig.overlay()->pause_icon(), nullptr);
    EXPECT_EQ(rig.overlay()->band(), nullptr);
    EXPECT_EQ(rig.overlay()->lost_timer(), 0.0);
    // Still untracked: a new lost pause comes 2 s later, counted from 0.
    rig.run(1.9);
    EXPECT_FALSE(rig.overlay()->is_lost_paused());
    rig.run(0.2);
    EXPECT_TRUE(rig.overlay()->is_lost_paused());
}

// --- Giving the game up ---------------------------------------------------------------

TEST(CardioOverlay, AMinuteWithoutThePlayerGivesTheGameUpWithScoreZero)
{
    OverlayRig rig;
    // The old results differ from what the give-up writes (42 against 0, 3 against 0, a report
    // against an empty one), so a field that was left alone would show up below.
    rig.gs->result_scores = { 42 };
    rig.gs->coach_assists = 3; // what the previous game left
    rig.gs->comp_report = R"({"trunk_lean":2})";
    rig.gs->live = true;
    rig.gs->activity_key = "act-7";
    rig.script.recording = (rig.dir / "private" / "raw_skeleton" / "act-7.csv").string();
    rig.enter_game();
    lose_player(rig);
    // Present runs of nine frames never bring the player back.
    const int minute = OverlayRig::frames(CardioOverlay::LOST_GIVE_UP_SEC);
    // Runs one frame less than the minute. Every tenth frame is absent, so the present runs end at
    // nine; the frames with a person in view must not set the minute back either.
    for (int frame = 1; frame < minute; ++frame) {
        rig.person(frame % 10 == 0 ? 0 : 1);
        rig.h.step();
    }
    EXPECT_EQ(rig.overlay()->state(), State::LOST);
    // The last frame of the minute starts the give-up.
    rig.person(0);
    rig.h.step();
    EXPECT_EQ(rig.overlay()->state(), State::GIVING_UP);
    EXPECT_EQ(band_text(rig), tr(rig, "cardio/lost_long"));
    // The old score still stands here: it is replaced only at the end of the wait, together with
    // the resume and the hand-over.
    EXPECT_EQ(rig.gs->result_scores, (std::vector<int64_t> { 42 }));

    // Someone coming back now changes nothing: the give-up has begun.
    rig.person(1);
    // Stops two frames short of the wait's end, so the checks before and after the next two steps
    // pin the moment to within those frames.
    rig.run(CardioOverlay::GIVE_UP_WAIT_SEC - 2 * OverlayRig::FRAME);
    EXPECT_EQ(rig.overlay()->state(), State::GIVING_UP);
    EXPECT_EQ(rig.script.recording_stops, 0);
    rig.h.step(2);
    EXPECT_EQ(rig.gs->result_scores, (std::vector<int64_t> { 0 }));
    EXPECT_EQ(rig.gs->coach_assists, 0);
    EXPECT_EQ(rig.gs->comp_report, "");
    EXPECT_FALSE(rig.toolbar->is_paused());
    EXPECT_EQ(rig.script.recording_stops, 1);
    // One pair of activity key and recording path is queued, and the queue is then drained once.
    EXPECT_EQ(rig.handoff->skeletons,
        (std::vector<std::pair<std::string, std::string>> { { "act-7", rig.script.recording } }));
    EXPECT_EQ(rig.handoff->drains, 1);
    // The change of screen takes effect on later frames, not inside the call that asks for it.
    rig.h.step(2);
    EXPECT_EQ(rig.screens->current_key(), "prescription");
    EXPECT_EQ(rig.overlay(), nullptr) << "the overlay goes with its screen";
}

TEST(CardioOverlay, LeavingEarlyHandsOverOnlyALiveRecordingOutsideTestMode)
{
    // `stops` and `queued` are separate because they differ in the last row: a live game outside
    // test mode has its recorder stopped in any case, but with an empty path there is nothing to
    // queue.
    struct Case {
        const char* what;
        bool live;
        bool test_mode;
        std::string recording;
        int stops;
        int queued;
    };
    const Case cases[] = {
        { "live", true, false, "rec.csv", 1, 1 },
        { "live in test mode", true, true, "rec.csv", 0, 0 },
        { "a recorded body", false, false, "rec.csv", 0, 0 },
        { "live with no recording running", true, false, "", 1, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OverlayRig rig;
        rig.gs->test_mode = c.test_mode;
        rig.gs->activity_key = "a1";
        rig.script.recording = c.recording;
        rig.enter_game();
        rig.gs->live = c.live; // after the host has seen its sensor come up
        lose_player(rig);
        // The extra 0.2 s leaves room for the change of screen after the wait.
        rig.run(CardioOverlay::LOST_GIVE_UP_SEC + CardioOverlay::GIVE_UP_WAIT_SEC + 0.2);
        EXPECT_EQ(rig.screens->current_key(), "prescription");
        EXPECT_EQ(rig.script.recording_stops, c.stops);
        EXPECT_EQ(int(rig.handoff->skeletons.size()), c.queued);
        // The queue is drained only when something was put in it, so both numbers are the same.
        EXPECT_EQ(rig.handoff->drains, c.queued);
    }
}

// --- Notices ------------------------------------------------------------------------

TEST(CardioOverlay, PromptsBecomeNoticesByLegsAndPrompt)
{
    // A severe notice shows as the band and a mild one as the toast. The two never show together
    // in these cases.
    enum class Kind { NONE, SEVERE, MILD };
    struct Case {
        const char* judge; // "squat" needs the legs
        const char* prompt;
        Kind kind;
        const char* key;
        std::optional<SideGlow::Side> glow;
    };
    // Distance depends on the legs: "too_close" is severe for the squat but mild for the arm curl,
    // and "too_far" is severe for the one and nothing for the other. The side prompts do not
    // depend on them, work with an empty judge too, and light the glow on their own side. Any
    // other name stays silent.
    const Case cases[] = {
        { "squat", "too_close", Kind::SEVERE, "cardio/game_close", {} },
        { "squat", "too_far", Kind::SEVERE, "cardio/game_far", {} },
        { "arm_curl", "too_close", Kind::MILD, "cardio/game_back", {} },
        { "arm_curl", "too_far", Kind::NONE, "", {} },
        { "squat", "left", Kind::MILD, "cardio/game_left", SideGlow::Side::LEFT },
        { "arm_curl", "right", Kind::MILD, "cardio/game_right", SideGlow::Side::RIGHT },
        { "", "left", Kind::MILD, "cardio/game_left", SideGlow::Side::LEFT },
        { "squat", "ok", Kind::NONE, "", {} },
        { "arm_curl", "none", Kind::NONE, "", {} },
        { "squat", "lean", Kind::NONE, "", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.judge) + " " + c.prompt);
        OverlayRig rig;
        rig.enter_game(true, c.judge);
        // Uses up the first record, which never shows, so that number 5 is judged as a new prompt.
        rig.prompt("ok", 4);
        rig.h.step();
        // Kept so that a prompt of kind NONE can be shown to add no speech, not just no picture.
        const size_t spoken = rig.engine->spoken.size();
        rig.prompt(c.prompt, 5);
        rig.h.step();
        CardioOverlay& overlay = *rig.overlay();
        EXPECT_EQ(overlay.band() != nullptr, c.kind == Kind::SEVERE);
        EXPECT_EQ(overlay.toast() != nullptr, c.kind == Kind::MILD);
        EXPECT_EQ(overlay.glow() != nullptr, c.glow.has_value());
        // The EXPECT above does not stop the test, so a missing glow must not be followed here.
        if (c.glow && overlay.glow()) {
            EXPECT_EQ(overlay.glow()->side(), *c.glow);
        }
        if (c.kind == Kind::SEVERE) {
            EXPECT_EQ(band_text(rig), tr(rig, c.key));
        }
        if (c.kind == Kind::MILD && overlay.toast()) {
            EXPECT_EQ(overlay.toast()->text_label().text(), tr(rig, c.key));
        }
        if (c.kind == Kind::NONE) {
            EXPECT_EQ(rig.engine->spoken.size(), spoken);
            continue;
        }
        ASSERT_GT(rig.engine->spoken.size(), spoken);
        EXPECT_EQ(rig.engine->spoken.back().text, tr(rig, c.key));
        // A severe notice stays 3.5 s, a mild one 2.5 s.
        const double stays = c.kind == Kind::SEVERE ? CardioOverlay::SEVERE_SEC : CardioOverlay::MILD_SEC;
        // Two frames before its end the notice must still be up. The three steps after that go one
        // frame past the end, by when the band, toast and glow must all be gone.
        rig.run(stays - 2 * OverlayRig::FRAME);
        EXPECT_TRUE(overlay.band() != nullptr || overlay.toast() != nullptr);
        rig.h.step(3);
        EXPECT_EQ(overlay.band(), nullptr);
        EXPECT_EQ(overlay.toast(), nullptr);
        EXPECT_EQ(overlay.glow(), nullptr);
    }
}

TEST(CardioOverlay, TheFirstFramingRecordShowsNothing)
{
    OverlayRig rig;
    // Set before the game is entered, so this is the record the overlay meets first, although its
    // number is not 1.
    rig.prompt("left", 9);
    rig.enter_game();
    rig.run(1);
    EXPECT_EQ(rig.overlay()->toast(), nullptr);
    // The same prompt under a new number shows: what counts is the change of number, not of the
    // name.
    rig.prompt("left", 10);
    rig.h.step();
    EXPECT_NE(rig.overlay()->toast(), nullptr);
}

TEST(CardioOverlay, APromptWhileANoticeIsUpIsDroppedAndALaterRepeatShows)
{
    OverlayRig rig;
    rig.enter_game(true, "squat");
    rig.prompt("ok", 1);
    rig.h.step();
    rig.prompt("too_close", 2);
    rig.h.step();
    ASSERT_NE(rig.overlay()->band(), nullptr);
    // Arrives a frame after the band went up. Its number is used up although nothing shows for it.
    rig.prompt("left", 3);
    rig.run(1);
    EXPECT_EQ(rig.overlay()->toast(), nullptr);
    // 1 + 3.5 = 4.5 s since the prompt, which is past the band's end. A prompt that was only held
    // back would have shown by now.
    rig.run(CardioOverlay::SEVERE_SEC);
    EXPECT_EQ(rig.overlay()->band(), nullptr);
    EXPECT_EQ(rig.overlay()->toast(), nullptr) << "the dropped prompt does not come back";
    rig.prompt("left", 4);
    rig.h.step();
    ASSERT_NE(rig.overlay()->toast(), nullptr);
    EXPECT_EQ(rig.overlay()->toast()->text_label().text(), tr(rig, "cardio/game_left"));
    ASSERT_NE(rig.overlay()->glow(), nullptr);
}

TEST(CardioOverlay, NoNoticesWhileTheGameIsNotPlaying)
{
    OverlayRig rig;
    rig.enter_game(false);
    // Without this record the "left" below would be the first one and stay silent for that reason,
    // and the test would prove nothing about play.
    rig.prompt("ok", 1);
    rig.h.step();
    rig.prompt("left", 2);
    rig.h.step();
    EXPECT_EQ(rig.overlay()->toast(), nullptr);
}

// --- The toolbar's pause ----------------------------------------------------------------

TEST(CardioOverlay, TheToolbarPauseBeforePlayKeepsItsOwnPanel)
{
    OverlayRig rig;
    rig.enter_game(false);
    rig.toolbar->pause();
    rig.h.step();
    EXPECT_FALSE(rig.overlay()->is_question_shown());
    EXPECT_EQ(rig.overlay()->band(), nullptr);
    PauseBlock* block = rig.toolbar->pause_block.get();
    ASSERT_NE(block, nullptr);
    // Before play there is no question to ask, so the toolbar's panel and play button must be left
    // as they are; hiding them would leave no way to resume on the screen.
    EXPECT_TRUE(block->panel->is_visible());
    EXPECT_TRUE(block->play_btn->is_visible());
}

TEST(CardioOverlay, TheToolbarPauseDuringPlayAsksAndContinueResumes)
{
    OverlayRig rig;
    rig.enter_game();
    rig.toolbar->pause();
    // The pause comes from the toolbar, and the overlay answers it on its next step.
    rig.h.step();
    ASSERT_TRUE(rig.overlay()->is_question_shown());
    EXPECT_EQ(rig.overlay()->state(), State::QUESTION);
    EXPECT_EQ(band_text(rig), tr(rig, "cardio/pause_ask"));
    PauseBlock* block = rig.toolbar->pause_block.get();
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(block->panel->is_visible());
    EXPECT_FALSE(block->label->is_visible());
    EXPECT_FALSE(block->play_btn->is_visible());
    // The list belongs to the band, so it is read before the click on "continue" takes the band
    // away.
    const auto& buttons = rig.overlay()->band()->buttons();
    ASSERT_EQ(buttons.size(), 2u);
    // The widths tell the two buttons apart and so pin their order: continue first, sick second.
    EXPECT_FLOAT_EQ(buttons[0]->size().x, CardioOverlay::CONTINUE_W);
    EXPECT_FLOAT_EQ(buttons[1]->size().x, CardioOverlay::SICK_W);
    // Held for a while: the question stays.
    rig.run(10);
    EXPECT_TRUE(rig.overlay()->is_question_shown());
    click_button(rig, "continue");
    rig.h.step();
    EXPECT_FALSE(rig.toolbar->is_paused());
    EXPECT_EQ(rig.overlay()->band(), nullptr);
    EXPECT_EQ(rig.overlay()->state(), State::WATCHING);
    EXPECT_EQ(rig.screens->current_key(), "game");
}

TEST(CardioOverlay, TheToolbarResumeTakesTheQuestionAway)
{
    OverlayRig rig;
    rig.enter_game();
    rig.toolbar->pause();
    rig.h.step();
    ASSERT_TRUE(rig.overlay()->is_question_shown());
    rig.toolbar->resume();
    rig.h.step();
    EXPECT_FALSE(rig.overlay()->is_question_shown());
    EXPECT_EQ(rig.overlay()->band(), nullptr);
}

TEST(CardioOverlay, SickStopsTheDayAndGoesBackToThePrescriptionScreen)
{
    OverlayRig rig;
    // Filled in so that the clearing of the key can be seen below.
    rig.gs->prescription_setting_key = "setting-3";
    rig.gs->live = true;
    rig.gs->activity_key = "a9";
    rig.script.recording = "/data/raw/a9.csv";
    rig.enter_game();
    rig.toolbar->pause();
    rig.h.step();
    click_button(rig, "sick");
    rig.h.step(2);
    // Read through a static function and not from the rig: the reason belongs to the day and
    // outlives the game screen.
    EXPECT_EQ(CardioDay::stop_reason(), "sick");
    EXPECT_EQ(rig.gs->prescription_setting_key, "");
    EXPECT_FALSE(rig.toolbar->is_paused());
    EXPECT_EQ(rig.screens->current_key(), "prescription");
    // Leaving as sick hands over the live recording just as the give-up does: one pair, one drain.
    EXPECT_EQ(rig.handoff->skeletons,
        (std::vector<std::pair<std::string, std::string>> { { "a9", "/data/raw/a9.csv" } }));
    EXPECT_EQ(rig.handoff->drains, 1);
}

// --- Screenshots ------------------------------------------------------------------------

namespace {

// Whether some pixel of `area` (inclusive corners) is near `want`.
bool any_pixel_near(const FrameCapture& shot, Rect area, Color want, int tolerance = 10)
{
    // The first match ends the search. That suits text, whose soft edges mix with the ground, so
    // only some of its pixels reach the full colour.
    for (int y = int(area.y); y < int(area.y + area.h); y += 1)
        for (int x = int(area.x); x < int(area.x + area.w); x += 1)
            if (colour_near(shot.pixel(x, y), want, tolerance))
                return true;
    return false;
}

} // namespace

TEST(CardioOverlay, ShotOfTheLostPause)
{
    OverlayRig rig(DisplayMode::OFFSCREEN);
    // Painted before the game is entered, so the art is there when the overlay asks for it.
    rig.paint("Resource", "Pause", 280, 280, { 0, 255, 0, 255 });
    rig.enter_game();
    lose_player(rig);
    rig.run(0.5); // the band's text fitting settles
    const FrameCapture shot = rig.h.capture();
    EXPECT_TRUE(any_pixel_near(shot, { RudBand::TEXT_X, RudBand::TEXT_Y, RudBand::TEXT_W, RudBand::TEXT_H },
        cardio_palette::DARK_BROWN));
    // The green test icon at alpha 0.6 over the dimmed game.
    for (const Vec2 at : { Vec2 { 830, 310 }, Vec2 { 960, 440 }, Vec2 { 1090, 570 } }) {
        const Color c = shot.pixel(int(at.x), int(at.y));
        EXPECT_GT(int(c.g), 140) << at.x << "," << at.y;
        EXPECT_LT(int(c.r), 80) << at.x << "," << at.y;
    }
    // 20 px to the left of the first point, past the icon's edge, where the green must be missing.
    const Color outside = shot.pixel(810, 440);
    EXPECT_LT(int(outside.g), 140);
}

TEST(CardioOverlay, ShotOfTheReturnCountdown)
{
    OverlayRig rig(DisplayMode::OFFSCREEN);
    rig.enter_game();
    lose_player(rig);
    rig.person(1);
    // Exactly the frames needed, so the picture is taken with the first digit up.
    rig.h.step(CardioOverlay::BACK_FRAMES);
    ASSERT_EQ(rig.overlay()->state(), State::RETURNING);
    const FrameCapture shot = rig.h.capture();
    EXPECT_TRUE(any_pixel_near(shot, CardioOverlay::COUNTDOWN_RECT, { 255, 255, 255, 255 }, 4));
    // A part of the screen away from the digit has no white, so the match above is the digit and
    // not a white ground.
    EXPECT_FALSE(any_pixel_near(shot, { 0, 250, 700, 400 }, { 255, 255, 255, 255 }, 4));
}

TEST(CardioOverlay, ShotOfALeftToastWithItsGlow)
{
    OverlayRig rig(DisplayMode::OFFSCREEN);
    rig.enter_game();
    rig.prompt("ok", 1);
    rig.h.step();
    // The glow is half see-through over the game, so the expected colour needs the picture from
    // before it.
    const FrameCapture before = rig.h.capture();
    rig.prompt("left", 2);
    rig.h.step();
    ASSERT_NE(rig.overlay()->glow(), nullptr);
    const FrameCapture shot = rig.h.capture();
    // Orange at 0.95 over what lay there.
    const Color under = before.pixel(5, 540);
    // For example a channel of 255 over 100 gives 0.95 x 255 + 0.05 x 100 = 247.25, so 247.
    auto blend = [](uint8_t top, uint8_t bottom) { return uint8_t(std::lround(0.95 * top + 0.05 * bottom)); };
    const Color orange = SideGlow::COLOR;
    EXPECT_TRUE(colour_near(shot.pixel(5, 540),
        { blend(orange.r, under.r), blend(orange.g, under.g), blend(orange.b, under.b), 255 }, 12));
    // Nearly gone by its inner edge, and nothing of it on the right.
    EXPECT_TRUE(colour_near(shot.pixel(295, 540), before.pixel(295, 540), 12));
    // Compared exactly, since a left glow must not touch the right edge at all.
    EXPECT_EQ(shot.pixel(1915, 540), before.pixel(1915, 540));
    // The toast's text in its box.
    EXPECT_TRUE(any_pixel_near(shot, CardioToast::TEXT_RECT, cardio_palette::DARK_BROWN));
}
