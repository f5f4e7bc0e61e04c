/*
 * Plays tutorial clips from small pictures written to a temporary UI root and checks which media
 * an action name leads to, which frame shows at a given time, and how hiding, pausing and missing
 * files behave. A test writes a manifest and frames through TutorRig, calls show_action(), then
 * moves time with the player's advance_time() or the harness. Media come in two kinds: "classic"
 * clips named in the manifest, and "pt" flip-books, listed there or found by file name. The
 * manifest is read once per player, so it has to be written before the first show_action(). The
 * last test uses the art in the source tree instead.
 */
#include "platform/Environment.h"
#include "platform/Files.h"
#include "runtime/Image.h"
#include "runtime/Log.h"
#include "shell/TutorPlayer.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace tlw::test {

namespace {

// ASSERT_TRUE needs a function returning void and leaves only this helper on failure; the calling
// test carries on with the failure recorded.
void png(const std::filesystem::path& path, int w = 8, int h = 16, Color colour = { 255, 0, 0, 255 })
{
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(Image(w, h, colour).save_png(path.string()));
}

// A player on the screen reading a UI root of its own.
struct TutorRig {
    TempDir dir;
    // Built from dir, so it has to be declared after it.
    std::filesystem::path root = dir / "ui";
    AppHarness h;
    TutorPlayer* player = nullptr;

    TutorRig()
    {
        // manifest() writes into this folder; the flip-book folder comes into being with its first
        // picture, through png().
        std::filesystem::create_directories(root / "tutorial");
        player = &h.screen().add<TutorPlayer>();
        player->ui_root = root.string();
    }
    void manifest(const std::string& json) { ASSERT_TRUE(Files::write_text(root / "tutorial/manifest.json", json)); }
    void classic_frames(const std::string& action, int n, int w = 8, int h = 16, Color colour = { 255, 0, 0, 255 })
    {
        for (int i = 0; i < n; ++i) {
            char name[64];
            // Classic frames count from 0 with three digits, in a folder per action:
            // tutorial/Flying/Flying_000.png.
            std::snprintf(name, sizeof name, "_%03d.png", i);
            png(root / "tutorial" / action / (action + name), w, h, colour);
        }
    }
    void pages(const std::string& action, int n)
    {
        // Flip-book pages count from 1 without padding and share one folder:
        // tutorial_pt/Reach_1.png.
        for (int i = 1; i <= n; ++i)
            png(root / "tutorial_pt" / (action + "_" + std::to_string(i) + ".png"));
    }
};

} // namespace

TEST(TutorPlayer, ClassicClipFillsNinetyPercentOfTheHeightCentredAndSteps)
{
    TutorRig rig;
    rig.manifest(R"({"classic": {"Flying": {"frames": 5}}})");
    rig.classic_frames("Flying", 5, 40, 80);
    rig.player->show_action("Flying");
    EXPECT_EQ(rig.player->play_mode(), "classic");
    EXPECT_EQ(rig.player->frame_count(), 5);
    EXPECT_TRUE(rig.player->is_showing());
    EXPECT_EQ(rig.player->current_frame(), 0);
    Rect r = rig.player->sprite_rect();
    // 0.9 * 1080 = 972 high; the 40 by 80 frame keeps its shape, so the width is 486.
    EXPECT_NEAR(r.h, 0.9 * 1080, 1.5);
    EXPECT_NEAR(r.w, r.h / 2, 1.5);
    EXPECT_NEAR(r.x + r.w / 2, 960, 1.5);
    rig.h.step(6); // 0.1 s at 29 fps
    // 0.1 * 29 = 2.9, which is frame 2 counted from 0.
    EXPECT_GE(rig.player->current_frame(), 2);
    EXPECT_NEAR(rig.player->loop_length(), 5 / 29.0, 1e-6);
}

TEST(TutorPlayer, ShowingAgainRestartsAndAdvanceTimeSteps)
{
    TutorRig rig;
    rig.manifest(R"({"classic": {"Flying": {"frames": 101}}})");
    rig.classic_frames("Flying", 101, 4, 4);
    rig.player->show_action("Flying");
    EXPECT_NEAR(rig.player->loop_length(), 101 / 29.0, 1e-5);
    rig.player->advance_time(1.0);
    EXPECT_EQ(rig.player->current_frame(), 29);
    rig.player->show_action("Flying");
    EXPECT_EQ(rig.player->current_frame(), 0);
    // The loop wraps and leaves 0.01 s, or 0.29 of a frame, so frame 0 shows. Another 0.05 s makes
    // 0.06 * 29 = 1.74, frame 1.
    rig.player->advance_time(101 / 29.0 + 0.01); // one loop and a little
    EXPECT_EQ(rig.player->current_frame(), 0);
    rig.player->advance_time(0.05);
    EXPECT_EQ(rig.player->current_frame(), 1);
}

TEST(TutorPlayer, TimedSequenceClampsFrameIndicesOutOfRange)
{
    TutorRig rig;
    // With three frames the valid indices are 0 to 2, so 7 is drawn as 2 and -3 as 0. The clip
    // lasts 0.5 s although the last time given is 0.3.
    rig.manifest(R"({"classic": {"Squat": {"frames": 3, "frame_times": [0, 0.1, 0.2, 0.3],
        "frame_sequence": [0, 7, -3], "clip_length": 0.5}}})");
    rig.classic_frames("Squat", 3);
    rig.player->show_action("Squat");
    EXPECT_DOUBLE_EQ(rig.player->loop_length(), 0.5);
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) {
        // Sampled before time moves, at 0, 0.1 and so on to 0.5 s. The last sample sits on the
        // wrap, where both the end and the start of the clip show frame 0.
        seen.push_back(rig.player->current_frame());
        rig.player->advance_time(0.1);
    }
    EXPECT_EQ(seen, (std::vector<int> { 0, 2, 0, 0, 0, 0 }));
}

TEST(TutorPlayer, NamesAreNormalisedAndOneAliasStepIsFollowed)
{
    TutorRig rig;
    // Jump has an alias and frames of its own. Hop must stop at Jump with 1 frame; following the
    // second alias would give Skip and 3.
    rig.manifest(R"({"classic": {
        "SquatUp": {"alias": "Squat"}, "Squat": {"frames": 2},
        "Hop": {"alias": "Jump"}, "Jump": {"alias": "Skip", "frames": 1}, "Skip": {"frames": 3},
        "Grab": {"frames": 1}, "Flying": {"frames": 1}}})");
    rig.classic_frames("Squat", 2);
    rig.classic_frames("Jump", 1);
    rig.classic_frames("Skip", 3);
    rig.classic_frames("Grab", 1);
    rig.classic_frames("Flying", 1);
    struct Case {
        const char* action;
        const char* resolved;
        int frames;
    };
    // GrabPatient and GrabEasy have no manifest entry and are expected to fall back to Grab; the
    // spaces around Flying are dropped.
    const Case cases[] = { { "SquatUp", "Squat", 2 }, { "Hop", "Jump", 1 }, { "GrabPatient", "Grab", 1 },
        { "GrabEasy", "Grab", 1 }, { " Flying ", "Flying", 1 } };
    for (const Case& c : cases) {
        rig.player->show_action(c.action);
        EXPECT_EQ(rig.player->resolved_action(), c.resolved) << c.action;
        EXPECT_EQ(rig.player->frame_count(), c.frames) << c.action;
    }
}

TEST(TutorPlayer, FlipBooksListedAndFoundByName)
{
    TutorRig rig;
    // Only Bend is listed here. The other actions below have to be found by their file names.
    rig.manifest(R"({"pt_interval_sec": 0.5, "pt_flipbook": {"Bend": {"files": ["b1.png", "b2.png", "b3.png"]}}})");
    for (const char* f : { "b1.png", "b2.png", "b3.png" })
        png(rig.root / "tutorial_pt" / f);
    rig.pages("Reach", 2);
    rig.pages("PNF_D2", 3);
    // A single page without a number also counts as a flip-book, of one frame.
    png(rig.root / "tutorial_pt/Still.png");

    rig.player->show_action("Reach");
    EXPECT_EQ(rig.player->play_mode(), "pt");
    EXPECT_DOUBLE_EQ(rig.player->loop_length(), 1.6) << "found pages keep 0.8 s";
    EXPECT_EQ(rig.player->current_frame(), 0);
    rig.player->advance_time(0.85);
    EXPECT_EQ(rig.player->current_frame(), 1);
    // 0.85 + 0.8 = 1.65 s, which is 0.05 s into the second round of the 1.6 s loop, so the first
    // page is back.
    rig.player->advance_time(0.8);
    EXPECT_EQ(rig.player->current_frame(), 0);

    rig.player->show_action("PNF_D2");
    EXPECT_EQ(rig.player->frame_count(), 3);
    rig.player->show_action("Still");
    EXPECT_EQ(rig.player->frame_count(), 1);
    rig.player->show_action("Bend");
    EXPECT_EQ(rig.player->frame_count(), 3);
    // Three pages at pt_interval_sec make 3 * 0.5 = 1.5 s.
    EXPECT_DOUBLE_EQ(rig.player->loop_length(), 1.5) << "listed pages take the manifest's page time";
}

TEST(TutorPlayer, HidingWithAndWithoutTheFlyOut)
{
    TutorRig rig;
    rig.manifest(R"({"classic": {"Flying": {"frames": 2}}})");
    rig.classic_frames("Flying", 2);
    rig.player->show_action("Flying");
    rig.player->hide_tutor(true);
    // is_showing() drops at once, while is_visible() holds until the sprite has flown off.
    EXPECT_FALSE(rig.player->is_showing());
    EXPECT_TRUE(rig.player->is_visible());
    float start = rig.player->sprite_rect().y;
    rig.h.advance(1.0);
    // y grows downwards, so a smaller value means the sprite is moving up. The frames must stay
    // loaded during the flight.
    EXPECT_LT(rig.player->sprite_rect().y, start);
    EXPECT_EQ(rig.player->frame_count(), 2);
    // 2.1 s in all, by which time the flight is over and the clip has been let go.
    rig.h.advance(1.1);
    EXPECT_FALSE(rig.player->is_visible());
    EXPECT_EQ(rig.player->frame_count(), 0);
    EXPECT_EQ(rig.player->play_mode(), "");

    rig.player->show_action("Flying");
    rig.player->hide_tutor();
    EXPECT_FALSE(rig.player->is_visible());
    EXPECT_EQ(rig.player->frame_count(), 0);
    // -1 stands for no clip, as 0 is a real frame.
    EXPECT_EQ(rig.player->current_frame(), -1);
}

TEST(TutorPlayer, ShowActionDuringTheFlyOutCancelsIt)
{
    TutorRig rig;
    rig.manifest(R"({"classic": {"Flying": {"frames": 2}, "Squat": {"frames": 3}}})");
    rig.classic_frames("Flying", 2);
    rig.classic_frames("Squat", 3);
    rig.player->show_action("Flying");
    float home = rig.player->sprite_rect().y;
    rig.player->hide_tutor(true);
    rig.h.advance(0.5);
    rig.player->show_action("Squat");
    // Both clips have frames of the same shape, so the sprite must be back at exactly the same
    // height, with nothing left of the half second of flight.
    EXPECT_FLOAT_EQ(rig.player->sprite_rect().y, home);
    // Longer than a whole fly-out: had the old one gone on, it would have hidden the player and
    // dropped the new clip by now.
    rig.h.advance(3.0);
    EXPECT_TRUE(rig.player->is_visible());
    EXPECT_TRUE(rig.player->is_showing());
    EXPECT_EQ(rig.player->frame_count(), 3);
}

TEST(TutorPlayer, MissingMediaIsWarnedAndLeavesThePlayerAsItWas)
{
    // Declared before the rig, so it also catches what is logged while the rig is built and
    // outlives the player.
    LogCapture log;
    TutorRig rig;
    rig.manifest(R"({"classic": {"Squat": {"frames": 3}, "Flying": {"frames": 1}},
        "pt_flipbook": {"Bad": {"files": ["../../secret.png"]}}})");
    // The manifest promises three frames. One gap rejects the whole classic clip instead of
    // playing it short, and the pages written next take over.
    rig.classic_frames("Squat", 2); // the third is missing
    rig.pages("Squat", 2);
    rig.classic_frames("Flying", 1);
    rig.player->show_action("Squat");
    EXPECT_TRUE(log.contains("[TutorPlayer] missing classic frame 2 for Squat"));
    EXPECT_EQ(rig.player->play_mode(), "pt") << "falls back to the flip-book";

    // A known good state: each failed call after this must leave Flying as the resolved action.
    rig.player->show_action("Flying");
    rig.player->show_action("Nothing");
    EXPECT_TRUE(log.contains("[TutorPlayer] no tutorial media for action: Nothing"));
    EXPECT_TRUE(rig.player->is_showing());
    EXPECT_EQ(rig.player->resolved_action(), "Flying");

    png(rig.root / "x/x_000.png");
    // A name that climbs out of the tutorial folder is answered like an unknown action, although
    // the root does hold a picture in x.
    rig.player->show_action("../x");
    EXPECT_TRUE(log.contains("[TutorPlayer] no tutorial media for action: ../x"));
    rig.player->show_action("Bad");
    EXPECT_TRUE(log.contains("[TutorPlayer] missing PT frame ../../secret.png for Bad"));
    EXPECT_EQ(rig.player->resolved_action(), "Flying");
}

TEST(TutorPlayer, TheManifestIsReadOncePerPlayer)
{
    LogCapture log;
    TutorRig rig;
    // The rig writes no manifest of its own and remove() accepts an absent file, so the first
    // show_action() finds none.
    std::filesystem::remove(rig.root / "tutorial/manifest.json");
    rig.pages("Reach", 1);
    rig.player->show_action("Reach");
    rig.player->show_action("Reach");
    // The failed read counts as the one read: the second show_action() neither tries again nor
    // repeats the warning.
    EXPECT_EQ(log.count("[TutorPlayer] manifest missing: "), 1u);
    EXPECT_EQ(rig.player->play_mode(), "pt");
    // A manifest that appears later is not read by this player...
    rig.manifest(R"({"classic": {"Flying": {"frames": 1}}})");
    // The frames alone are not enough. Without a manifest entry the classic clip is not found, and
    // the player stays on Reach.
    rig.classic_frames("Flying", 1);
    rig.player->show_action("Flying");
    EXPECT_EQ(rig.player->resolved_action(), "Reach");
    // ...but a new player reads it.
    auto& second = rig.h.screen().add<TutorPlayer>("second");
    second.ui_root = rig.root.string();
    second.show_action("Flying");
    EXPECT_EQ(second.play_mode(), "classic");

    ASSERT_TRUE(Files::write_text(rig.root / "tutorial/manifest.json", "not json"));
    auto& third = rig.h.screen().add<TutorPlayer>("third");
    third.ui_root = rig.root.string();
    third.show_action("Reach");
    // A broken manifest is treated like a missing one: a warning, after which pages are still
    // found by name.
    EXPECT_EQ(log.count("[TutorPlayer] manifest unparsable: "), 1u);
    EXPECT_EQ(third.play_mode(), "pt");
}

TEST(TutorPlayer, ANewUiRootServesFramesButNotANewManifest)
{
    TutorRig rig;
    rig.manifest(R"({"classic": {"Flying": {"frames": 1}}})");
    rig.classic_frames("Flying", 1);
    rig.player->show_action("Flying");
    TempDir other;
    auto frame = other / "tutorial/Flying/Flying_000.png";
    // Three times as wide as high, unlike the 8 by 16 frame of the first root, so the sprite's
    // shape tells which file was loaded.
    png(frame, 30, 10);
    // Lists no clips, so reading it would make Flying unknown.
    ASSERT_TRUE(Files::write_text(other / "tutorial/manifest.json", R"({"classic": {}})"));
    rig.player->ui_root = other.path().string();
    rig.player->show_action("Flying");
    EXPECT_EQ(rig.player->play_mode(), "classic") << "the first manifest still counts";
    EXPECT_NEAR(rig.player->sprite_rect().w, rig.player->sprite_rect().h * 3, 1.0) << "the new root's frame";
}

TEST(TutorPlayer, ThePauseHoldsStepping)
{
    TutorRig rig;
    rig.manifest(R"({"classic": {"Flying": {"frames": 30}}})");
    // 30 frames last 30 / 29 = 1.03 s, so the half second run below reaches about frame 14 without
    // wrapping.
    rig.classic_frames("Flying", 30, 4, 4);
    rig.player->show_action("Flying");
    rig.h.app().set_paused(true);
    rig.h.advance(0.5);
    EXPECT_EQ(rig.player->current_frame(), 0);
    rig.h.app().set_paused(false);
    rig.h.advance(0.5);
    EXPECT_GT(rig.player->current_frame(), 10);
}

TEST(TutorPlayer, ScreenshotShowsTheFrameCentredAtNinetyPercentOfTheHeight)
{
    TutorRig rig;
    rig.manifest(R"({"classic": {"ArmCurl": {"frames": 1}}})");
    rig.classic_frames("ArmCurl", 1, 100, 200, { 0, 255, 0, 255 });
    rig.player->show_action("ArmCurl");
    rig.h.step();
    FrameCapture f = rig.h.capture();
    rig.h.screenshot("tutor_player_classic.png");
    float h = 0.9f * 1080, w = h / 2;
    // x = (1920 - 486) / 2 = 717 and y = (1080 - 972) / 2 = 54.
    Rect want { (1920 - w) / 2, (1080 - h) / 2, w, h };
    int inside = 0, outside = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            if (f.pixel(x, y) != Color { 0, 255, 0, 255 })
                continue;
            // One pixel of slack on each side, for edges that fall between pixels.
            bool in = x >= want.x - 1 && x < want.x + want.w + 1 && y >= want.y - 1 && y < want.y + want.h + 1;
            (in ? inside : outside)++;
        }
    // The full area is 486 * 972 = 472392 pixels. 5 % may be missing, as blended pixels are not
    // pure green.
    EXPECT_GT(inside, int(w * h * 0.95));
    EXPECT_EQ(outside, 0);
}

} // namespace tlw::test

namespace tlw::test {

TEST(TutorPlayer, TheBundledDemoArtPlaysTheArmCurlAndTheSquatFlipBook)
{
    AppHarness h;
    auto& player = h.screen().add<TutorPlayer>();
    // Needs TLW_SOURCE_DIR to name the source root. The counts below follow the art kept there and
    // change with it.
    player.ui_root = Environment::get("TLW_SOURCE_DIR") + "/content/extracted_ui";
    player.show_action("ArmCurl");
    EXPECT_EQ(player.play_mode(), "classic");
    EXPECT_EQ(player.frame_count(), 101);
    player.show_action("Squat");
    EXPECT_EQ(player.play_mode(), "pt");
    EXPECT_EQ(player.frame_count(), 2);
}

} // namespace tlw::test
