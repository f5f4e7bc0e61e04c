/*
 * Runs the result screen in an offscreen app, from the scores a game leaves in GS to the screen
 * that follows. Each test fills GS, and where needed writes art, strips or best faces into a
 * temporary folder, before it enters the screen. From there time moves only through the harness,
 * so the checks on stars, countdown, photos and celebration depend on exact sums of frames.
 * Leaving is checked by the name of the node that is current afterwards.
 */
#include "game/ResultScreen.h"

#include "game/AutoReturn.h"
#include "game/Celebration.h"
#include "game/ResultArt.h"
#include "runtime/App.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "runtime/Log.h"
#include "sensing/FaceStrip.h"
#include "shell/Assets.h"
#include "shell/GS.h"
#include "shell/Paths.h"
#include "shell/SceneLoader.h"
#include "shell/ScreenRegistry.h"
#include "shell/UiSkin.h"
#include "tests/game/GameFrame.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tlw {
namespace {

namespace fs = std::filesystem;
using test::AppHarness;
using test::ScopedEnvironment;
using test::TempDir;
using test::FRAME;

// Gives the same frames and best face for whatever slot is asked. get_best returns a pointer into
// this object, so it must outlive its use; strip keeps it on the stack until the save has
// returned.
class FixedFaces : public FaceStripSource {
public:
    std::vector<std::shared_ptr<const StripFrame>> frames;
    Image best { 256, 256, Color { 9, 200, 9, 255 } };
    bool has_best(int) const override { return true; }
    const Image* get_best(int) const override { return &best; }
    std::vector<std::shared_ptr<const StripFrame>> get_frames(int) const override { return frames; }
};

// A result screen over a temporary content base (its extracted_ui holds the
// art a test writes) and a temporary user database.
struct ResultRun {
    // The services are in place before a screen opens, and all paths lead into the temporary
    // folder. The three follow-up screens are bare nodes named after their keys, so a test can
    // tell from current()->name() where the app went without building the real screens.
    ResultRun()
    {
        env.set("TLW_DATA", dir.path().string());
        PathsSetup setup;
        setup.tlw_data = dir.path().string();
        setup.private_data = dir / "private";
        gs = &h.app().add_service<GS>();
        paths = &h.app().add_service<Paths>(setup);
        paths->data_base = dir.path().string();
        paths->SHOTS = (dir / "shots").string();
        h.app().add_service<Assets>(h.app());
        h.app().add_service<UiSkin>(h.app());
        auto& screens = h.app().add_service<ScreenRegistry>(h.app());
        for (const char* key : { "game", "gameroom", "prescription" })
            screens.add(key, [key](const LoadedImages&) { return std::make_unique<Node>(key); });
        gs->game_id = "G";
        fs::create_directories(dir / "extracted_ui");
    }
    // The ASSERT macros return only from the function they stand in, which must return void. A
    // failed write here marks the test as failed, but the calling test still runs on.
    void art(const std::string& relative, const Image& image)
    {
        const fs::path path = dir / "extracted_ui" / relative;
        fs::create_directories(path.parent_path());
        ASSERT_TRUE(image.save_png(path.string()).ok());
    }
    // A face strip of `count` faces in one colour each, for `activity`.
    void strip(int slot, const std::string& activity, int count)
    {
        FixedFaces faces;
        for (int i = 0; i < count; ++i) {
            // The red value goes 100, 140, 180, so the faces of a strip can be told apart. From
            // the fifth face on the sum passes 255 and wraps in the byte.
            Image tile(256, 256, Color { static_cast<uint8_t>(100 + 40 * i), 30, 30, 255 });
            faces.frames.push_back(std::make_shared<StripFrame>(StripFrame { tile, 1.0 - 0.1 * i, "", 0.0 }));
        }
        ASSERT_GT(FaceStrip::save(slot, activity, &faces, (dir / "_DataBase").string()).frame_count, 0);
    }
    // GS, art and strips must be written before this call. It also runs one frame, so times in the
    // tests count from one FRAME after opening. The screen pointer must not be used once the app
    // has moved to another screen.
    ResultScreen& enter()
    {
        screen = &h.app().open_screen<ResultScreen>();
        h.step();
        return *screen;
    }
    Node* current() { return h.app().screen(); }

    // Members are destroyed in reverse order, so the app in h goes first, while the environment
    // and the folder it was set up with still exist.
    TempDir dir;
    ScopedEnvironment env;
    AppHarness h { test::HarnessOptions { DisplayMode::OFFSCREEN, FRAME } };
    GS* gs = nullptr;
    Paths* paths = nullptr;
    ResultScreen* screen = nullptr;
};

// --- Winner and stars -----------------------------------------------------

TEST(ResultScreen, TheWinnerIsTheFirstStrictlyHighestScore)
{
    struct Case {
        std::vector<int64_t> scores;
        int slot;
        int64_t score;
    };
    // Only a higher score displaces the leader: in 9, 9, 3 slot 0 keeps the lead, and in 0, 5, 5
    // slot 1 takes it and slot 2 merely ties. No scores and all zeros both give slot 0 with score
    // 0, so the slot alone does not prove that somebody won.
    const Case cases[] = {
        { { 7, 12 }, 1, 12 },
        { { 9, 9, 3 }, 0, 9 },
        { { 0, 5, 5 }, 1, 5 },
        { {}, 0, 0 },
        { { 0, 0 }, 0, 0 },
    };
    for (const Case& c : cases) {
        const auto winner = ResultScreen::winner_of(c.scores);
        EXPECT_EQ(winner.slot, c.slot);
        EXPECT_EQ(winner.score, c.score);
    }
}

TEST(ResultScreen, TheBoardShowsTheTopScoreAndTheWinnersStarsSettle)
{
    struct Case {
        std::vector<int64_t> scores;
        std::vector<int64_t> stars;
        const char* shown;
        int visible;
    };
    // The stars come from the winner's slot, not from the first one: 7 and 12 with stars 2 and 3
    // show three. A count of 7 is cut to the three stars there are.
    const Case cases[] = {
        { { 7, 12 }, { 2, 3 }, "12", 3 },
        { {}, {}, "0", 0 },
        { { 0, 0 }, { 0, 0 }, "0", 0 },
        { { 5 }, { 7 }, "5", 3 },
        { { 5 }, { 1 }, "5", 1 },
    };
    for (const Case& c : cases) {
        ResultRun run;
        run.gs->result_scores = c.scores;
        run.gs->result_stars = c.stars;
        run.enter();
        EXPECT_EQ(run.h.find_as<Label>("ScoreLabel")->text(), c.shown);
        // Together with the frame run by enter this makes 3.6 seconds, when the stars are at rest:
        // the middle one at 1.5 times its size, the outer two at 1.
        run.h.advance(3.6 - FRAME);
        const float rest[3] = { 1.0f, 1.5f, 1.0f };
        for (int i = 0; i < 3; ++i) {
            auto* star = run.h.find_as<ImageRect>("Star" + std::to_string(i + 1));
            ASSERT_NE(star, nullptr);
            if (i < c.visible) {
                EXPECT_FLOAT_EQ(star->opacity(), 1.0f) << c.shown << " star " << i;
                EXPECT_NEAR(star->scale().x, rest[i], 1e-4) << c.shown << " star " << i;
            } else {
                EXPECT_FLOAT_EQ(star->opacity(), 0.0f) << c.shown << " star " << i;
            }
        }
        EXPECT_TRUE(run.screen->countdown() != nullptr);
    }
}

// --- Countdown and leaving ------------------------------------------------

TEST(ResultScreen, TheCountdownOpensAtItsGapFiresOnceAndStandsStillWhilePaused)
{
    ResultRun run;
    run.enter();
    AutoReturn& countdown = *run.screen->countdown();
    EXPECT_EQ(countdown.text(), "60秒後回到主頁");
    countdown.gap_time = 3.0; // the same count, shorter
    int fired = 0;
    bool screen_acted = false;
    // The slot notes whether the screen's own flag is already set when the signal arrives, and
    // counts the calls to show that it comes once.
    countdown.timesup.connect(run.screen->lifetime(), [&] {
        ++fired;
        screen_acted = run.screen->autoreturn_fired();
    });
    run.h.advance(1.0);
    run.h.app().set_paused(true);
    const std::string held = countdown.text();
    const double counted = countdown.cum_time;
    // Five seconds would more than use up the gap of 3 if the pause did not hold the count.
    // Afterwards the running time is about 1.0 + 1.5 = 2.5 seconds, still short of the gap, and
    // the further 0.6 passes it.
    run.h.advance(5.0);
    EXPECT_EQ(countdown.text(), held);
    EXPECT_DOUBLE_EQ(countdown.cum_time, counted);
    run.h.app().set_paused(false);
    run.h.advance(1.5);
    EXPECT_EQ(countdown.text(), "0秒後回到主頁") << "the last second shows 0";
    EXPECT_EQ(fired, 0);
    run.h.advance(0.6);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(screen_acted);
    run.h.advance(1.0);
    EXPECT_EQ(fired, 1);
}

TEST(ResultScreen, PrescriptionModeHasAFiveSecondCountdownAndNoRedo)
{
    ResultRun run;
    run.gs->prescription_mode = true;
    run.gs->prescription_setting_key = "set1";
    run.enter();
    EXPECT_EQ(run.screen->countdown()->text(), "5秒後回到主頁");
    EXPECT_EQ(run.h.find("RedoButton"), nullptr);
    EXPECT_NE(run.h.find("HomeButton"), nullptr);
    // The short countdown runs out within this advance and the prescription screen is already
    // current, whereas the Home button below goes through the loader.
    run.h.advance(5.2);
    EXPECT_EQ(run.current()->name(), "prescription") << "straight there while a setting is played";
    EXPECT_EQ(run.gs->prescription_setting_key, "set1") << "the screen writes nothing into GS";
}

TEST(ResultScreen, HomeTakesTheLoaderToTheGameRoomAndRedoGoesStraightToTheGame)
{
    {
        ResultRun run;
        run.gs->result_scores = { 3 };
        run.enter();
        run.h.advance(2.0);
        // The board's corner is at (560, 300) and the second numbers are offsets on the board, so
        // this click lands at (831, 750).
        run.h.click({ 560 + 271, 300 + 450 });
        // The layer is empty if no loader was started. Calling front() on it would then be
        // undefined, so the null pointer is passed on and the assertion below reports it.
        auto* loader = dynamic_cast<SceneLoader*>(run.h.app().layer(SceneLoader::LAYER).children().empty()
                ? nullptr
                : run.h.app().layer(SceneLoader::LAYER).children().front().get());
        ASSERT_NE(loader, nullptr);
        EXPECT_EQ(loader->target(), "gameroom");
        EXPECT_EQ(loader->title(), "loader/going_gameroom") << "the key's translation (no translations here)";
    }
    {
        ResultRun run;
        run.gs->result_scores = { 3 };
        run.enter();
        run.h.click({ 560 + 434, 300 + 416 });
        run.h.step();
        EXPECT_EQ(run.current()->name(), "game");
        EXPECT_EQ(run.gs->result_scores, (std::vector<int64_t> { 3 })) << "GS unchanged";
    }
}

TEST(ResultScreen, TestModeShootsAfterFourSecondsThenEndsTheApp)
{
    LogCapture log;
    ResultRun run;
    run.gs->test_mode = true;
    run.enter();
    run.h.app().set_paused(true); // the test-mode wait goes on under the pause
    // These 3.8 seconds pass under the pause and the next 0.4 without it, 4.2 in all. If the pause
    // stopped the wait, only about 0.4 seconds would have counted and the app would not be
    // quitting at the end.
    run.h.advance(3.8);
    EXPECT_FALSE(run.h.app().is_quitting());
    run.h.app().set_paused(false);
    run.h.advance(0.4);
    EXPECT_TRUE(run.h.app().is_quitting());
    EXPECT_EQ(run.h.app().exit_code(), 0);
}

// --- Faces ----------------------------------------------------------------

TEST(ResultScreen, TheWinnerPhotoComesFromTheStripThenTheBestFaceThenTheDefault)
{
    {
        ResultRun run;
        // The strip is found through the activity id at the winner's index, so slot 1 needs "S_1"
        // in second place. The entries hold both scorers, and the one at index 1 carries the two
        // faces.
        run.strip(1, "S_1", 2);
        run.gs->result_scores = { 7, 12 };
        run.gs->result_activity_ids = { "", "S_1", "", "", "", "" };
        run.enter();
        EXPECT_EQ(run.screen->photo_source(), "strip");
        EXPECT_EQ(run.screen->winner_face_count(), 2u);
        ASSERT_EQ(run.screen->celebration_entries().size(), 2u);
        EXPECT_EQ(run.screen->celebration_entries()[1].faces.size(), 2u);
    }
    {
        ResultRun run;
        fs::create_directories(run.dir / "_DataBase" / "UserProfile");
        ASSERT_TRUE(Image(64, 64, Color { 200, 9, 9, 255 }).save_png((run.dir / "_DataBase" / "UserProfile" / "0.png").string()).ok());
        run.gs->result_scores = { 4 };
        // Empty activity ids leave no strip to look up, so the winner in slot 0 falls back to
        // 0.png in the UserProfile folder.
        run.gs->result_activity_ids = std::vector<std::string>(6, "");
        run.enter();
        EXPECT_EQ(run.screen->photo_source(), "best");
        EXPECT_EQ(run.screen->winner_face_count(), 1u);
        ASSERT_EQ(run.screen->celebration_entries().size(), 1u);
        EXPECT_EQ(run.screen->celebration_entries()[0].faces.size(), 1u) << "the best face, round";
    }
    {
        ResultRun run;
        run.art("Sprite/DefaultProfile.png", Image(64, 64, Color { 9, 9, 200, 255 }));
        run.enter();
        EXPECT_EQ(run.screen->photo_source(), "default");
        EXPECT_EQ(run.screen->winner_face_count(), 1u);
        EXPECT_TRUE(run.screen->celebration_entries().empty());
    }
    {
        ResultRun run;
        // Without the default art the source still reads "default", so only the face count and the
        // null texture show that there is no picture.
        run.enter();
        EXPECT_EQ(run.screen->photo_source(), "default");
        EXPECT_EQ(run.screen->winner_face_count(), 0u);
        EXPECT_EQ(run.h.find_as<ImageRect>("WinnerPhoto")->texture(), nullptr);
    }
}

TEST(ResultScreen, ThreeFacesRotateAtSixThenEveryThreePointThreeFiveSeconds)
{
    ResultRun run;
    run.strip(0, "S_0", 3);
    run.gs->result_scores = { 5 };
    run.gs->result_activity_ids = { "S_0", "", "", "", "", "" };
    run.enter();
    ASSERT_EQ(run.screen->winner_face_count(), 3u);
    // The first change is counted between 6.2 and 6.5 seconds. The later checks, at 9.85 and 13.2,
    // each lie one interval of 3.35 further, so they meet the cycle at the same point.
    run.h.advance(6.2);
    EXPECT_EQ(run.screen->photo_changes(), 0);
    run.h.advance(0.3);
    EXPECT_EQ(run.screen->photo_changes(), 1);
    run.h.advance(3.35);
    EXPECT_EQ(run.screen->photo_changes(), 2);
    run.h.advance(3.35);
    EXPECT_EQ(run.screen->photo_changes(), 3);
}

TEST(ResultScreen, APendingPhotoChangeDoesNothingOnceTheScreenHasLeft)
{
    ResultRun run;
    run.strip(0, "S_0", 2);
    run.gs->result_scores = { 5 };
    run.gs->result_activity_ids = { "S_0", "", "", "", "", "" };
    run.enter();
    ASSERT_EQ(run.screen->winner_face_count(), 2u);
    run.h.advance(5.0);
    // At 5 seconds the first change is still pending. The switch takes a frame to happen, and the
    // pointer is cleared after it because the screen it named has been replaced.
    run.screen->_go_redo();
    run.h.step();
    ASSERT_EQ(run.current()->name(), "game");
    run.screen = nullptr;
    run.h.advance(8.0); // past the changes that were due: nothing of the screen is touched
    EXPECT_EQ(run.current()->name(), "game");
}

TEST(ResultScreen, TheCornerMaskClearsOnlyOutsideTheQuarterCircles)
{
    const Image square(100, 100, Color { 10, 20, 30, 255 });
    const Image masked = ResultArt::masked(square, 0.22); // r = 22
    struct Case {
        int x, y;
        bool clear;
    };
    // The corner circle has its centre at (22, 22). Pixel (5, 5) is about 24 away from it and is
    // cleared, while (10, 10) is about 17 away and stays. Cleared pixels lose their colour as well
    // as their alpha.
    const Case cases[] = { { 0, 0, true }, { 99, 99, true }, { 99, 0, true }, { 5, 5, true }, { 22, 22, false },
        { 50, 0, false }, { 0, 50, false }, { 10, 10, false } };
    for (const Case& c : cases)
    {
        const Color expected = c.clear ? Color { 0, 0, 0, 0 } : Color { 10, 20, 30, 255 };
        EXPECT_EQ(masked.pixel(c.x, c.y), expected) << c.x << "," << c.y;
    }
    const Image disc = ResultArt::masked(square, 0.9); // clamped to 0.5
    EXPECT_EQ(disc.pixel(50, 50).a, 255);
    EXPECT_EQ(disc.pixel(3, 3).a, 0);
    EXPECT_EQ(ResultArt::masked(square, 0.0), square);
}

TEST(ResultScreen, MusicUnder128BytesIsSilent)
{
    ResultRun run;
    fs::create_directories(run.dir / "extracted_ui" / "UIResultDisplay");
    // The stream is a temporary, closed at the end of this statement, so all 100 bytes are on disk
    // before the screen looks for its music.
    std::ofstream(run.dir / "extracted_ui" / "UIResultDisplay" / "Mr_Turtle.mp3") << std::string(100, 'x');
    LogCapture log;
    run.enter();
    EXPECT_EQ(run.h.find("Bgm"), nullptr);
}

// --- Celebration ----------------------------------------------------------

TEST(ResultScreen, TheCelebrationTakesEveryScorerWithTheAwardTextsAndArt)
{
    ResultRun run;
    run.strip(0, "S_0", 1);
    run.strip(1, "S_1", 2);
    run.art("Sprite/award.png", Image(62, 62, Color { 250, 200, 0, 255 }));
    run.gs->result_scores = { 7, 12, 0 };
    run.gs->result_stars = { 2, 3, 0 };
    run.gs->result_activity_ids = { "S_0", "S_1", "", "", "", "" };
    run.enter();
    Celebration* celebration = run.screen->celebration();
    ASSERT_NE(celebration, nullptr);
    EXPECT_EQ(celebration->rect(), (Rect { 0, 0, 1920, 1080 }));
    EXPECT_EQ(celebration->pointer_policy(), PointerPolicy::IGNORE);
    // Drawn over the board, under the countdown and the cover.
    EXPECT_GT(celebration->index_in_parent(), run.h.find("Board")->index_in_parent());
    EXPECT_LT(celebration->index_in_parent(), run.screen->countdown()->index_in_parent());
    // Three players have results but only two puppets appear, since the third scored 0.
    ASSERT_EQ(Celebration::group(run.h.app(), Celebration::PUPPET_GROUP).size(), 2u);
    EXPECT_NE(run.h.find("Puppet_1")->find("Champion"), nullptr) << "the award art is the trophy";
    EXPECT_FALSE(celebration->participants()[0].faces.empty()) << "the winner wears its strip's face";
    run.h.advance(1.2 + 0.45 + 0.45);
    EXPECT_EQ(celebration->banner_text()->text(), "冠軍獎\u300012 分");
}

TEST(ResultScreen, NobodyScoredLeavesTheCelebrationHidden)
{
    ResultRun run;
    run.gs->result_scores = { 0, 0 };
    run.enter();
    // The celebration node exists even when nobody scored; it is merely invisible and has no
    // puppets. Code that needs to know whether one is running cannot go by the pointer alone.
    ASSERT_NE(run.screen->celebration(), nullptr);
    EXPECT_FALSE(run.screen->celebration()->is_visible());
    EXPECT_TRUE(Celebration::group(run.h.app(), Celebration::PUPPET_GROUP).empty());
}

// --- Screenshot -----------------------------------------------------------

TEST(ResultScreen, ScreenshotAfterATwoPlayerGame)
{
    ResultRun run;
    Image star(90, 90, Color { 250, 210, 20, 255 });
    run.art("Sprite/result_star.png", star);
    run.gs->result_scores = { 7, 12 };
    run.gs->result_stars = { 2, 3 };
    run.enter();
    // The stars must have settled first, since a star still fading or growing would not show its
    // plain colour at its centre.
    run.h.advance(3.6 - FRAME);
    const auto frame = run.h.capture();
    EXPECT_EQ(frame.pixel(300, 540), ResultScreen::BACKGROUND_FALLBACK) << "the background left of the board";
    for (Vec2 c : ResultScreen::STAR_CENTRES)
        EXPECT_EQ(frame.pixel(static_cast<int>(560 + c.x), static_cast<int>(300 + c.y)), (Color { 250, 210, 20, 255 }));
    int brown = 0;
    // Each pixel of the 220 by 100 box that has exactly the score's colour adds 1. Blended pixels
    // at the edges of the digits do not match, so the check asks for more than 100 and not for a
    // fixed count.
    for (int y = 300 + 227; y < 300 + 327; ++y)
        for (int x = 560 + 294; x < 560 + 514; ++x)
            brown += frame.pixel(x, y) == ResultScreen::SCORE_COLOR;
    EXPECT_GT(brown, 100) << "the score's dark brown inside its box";
}

} // namespace
} // namespace tlw
