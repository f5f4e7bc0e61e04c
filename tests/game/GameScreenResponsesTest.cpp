// The game screen's body views, linked sprites, background strip, grabs,
// responses and effects of hits, on programs and pictures the tests write.
#include "game/GameScreen.h"

#include "common/Sensor.h"
#include "game/Guest.h"
#include "platform/Files.h"
#include "runtime/App.h"
#include "runtime/Image.h"
#include "runtime/ParticleBurst.h"
#include "sensing/AvatarView.h"
#include "sensing/MatteView.h"
#include "sensing/SkeletonView.h"
#include "sensing/ZysbSource.h"
#include "shell/Assets.h"
#include "shell/GS.h"
#include "shell/Paths.h"
#include "tests/game/GameFrame.h"
#include "tests/support/AppHarness.h"
#include "tests/support/FakeZysb.h"
#include "tests/support/SourceRoot.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace tlw {
namespace {

namespace fs = std::filesystem;
using test::AppHarness;
using test::TempDir;
using test::FRAME;
using test::source_root;

// Test fixture with one temporary content folder and one offscreen app. A test writes its program
// and pictures and sets the session fields in gs first, then calls enter(), because the screen
// takes them up when it opens. The gs, paths and screen pointers are borrowed from the app and are
// valid only as long as h lives.
struct Game {
    Game()
    {
        // Content, private data and the result file all point into the temporary folder, so tests
        // share nothing on disk.
        PathsSetup setup;
        setup.tlw_data = dir.path().string();
        setup.private_data = dir / "private";
        gs = &h.app().add_service<GS>();
        paths = &h.app().add_service<Paths>(setup);
        h.app().add_service<Assets>(h.app());
        gs->session_id = "t1";
        gs->result_path = (dir / "r.json").string();
        gs->game_id = "G";
    }
    // The file name has to match gs->game_id, which the constructor sets to G. An ASSERT in a void
    // helper like this leaves only the helper, so the test itself goes on after a failed write.
    void program(const std::string& json)
    {
        const fs::path folder = dir / "Setting" / "TRILLOWEN";
        ASSERT_TRUE(Files::make_folders(folder).ok());
        ASSERT_TRUE(Files::write_text(folder / "G.json", json).ok());
    }
    // Saves a one-colour PNG where game G looks for its textures. Programs name the picture
    // without the .png ending, and the colour lets a test recognise it again in a captured frame.
    void picture(const std::string& name, int w, int h, Color colour = { 200, 40, 40, 255 })
    {
        const fs::path folder = dir / "extracted" / "G" / "textures";
        fs::create_directories(folder);
        ASSERT_TRUE(Image(w, h, colour).save_png((folder / (name + ".png")).string()));
    }
    // Copies the demo recording into this fixture's own replay folder and names it in the session
    // record by its stem, without .csv. It has to run before enter().
    void with_replay()
    {
        fs::create_directories(paths->REPLAYS);
        fs::copy_file(source_root() / "content" / "replays" / "03Lantern_demo.csv",
            fs::path(paths->REPLAYS) / "03Lantern_demo.csv", fs::copy_options::overwrite_existing);
        gs->replay_file = "03Lantern_demo";
    }
    // Entered and through the pre-play flow into play.
    GameScreen& enter()
    {
        // The pointer is stored before stepping because the lambda below reads it through this.
        screen = &h.app().open_screen<GameScreen>();
        // The limit is 40 seconds of game time turned into frames. A timeout is only recorded as a
        // failure, so the screen is returned even when play has not begun.
        EXPECT_TRUE(h.step_until([&] { return screen->playing(); }, static_cast<int>(40 / FRAME)));
        return *screen;
    }
    GameState& state() { return screen->state(); }
    // The named node has to exist, as the result of find is used directly.
    size_t index_of(const std::string& name) { return screen->find(name)->index_in_parent(); }

    // Declared before h, so that it is destroyed after it: the folder outlives the app that reads
    // and writes in it.
    TempDir dir;
    AppHarness h { test::HarnessOptions { DisplayMode::OFFSCREEN, FRAME } };
    GS* gs = nullptr;
    Paths* paths = nullptr;
    GameScreen* screen = nullptr;
};

// The smallest touch program. Zero guests means that no targets turn up to disturb what a test
// counts.
constexpr const char* TOUCH = R"({"User": {"Action": "Touch"}, "Guest": {"Number": 0}})";

} // namespace

// Modes 3 and 2 have body views of their own, while 1 and 0 both fall back to the skeleton. The
// extra players get views of the same kind as the primary one, except in mode 2, which makes none.
TEST(GameScreen, TheCameraModeChoosesTheBodyViewAndItsExtraViews)
{
    for (int mode : { 3, 2, 1, 0 }) {
        Game game;
        game.program(TOUCH);
        game.with_replay();
        game.gs->camera_mode = mode;
        // Leaves room for the three players that are put in below.
        game.gs->max_user = 3;
        auto& screen = game.enter();
        BodyView* view = game.state().skeleton_view.get();
        ASSERT_NE(view, nullptr) << mode;
        EXPECT_EQ(dynamic_cast<AvatarView*>(view) != nullptr, mode == 3) << mode;
        EXPECT_EQ(dynamic_cast<MatteView*>(view) != nullptr, mode == 2) << mode;
        EXPECT_EQ(dynamic_cast<SkeletonView*>(view) != nullptr, mode != 3 && mode != 2) << mode;

        // Two more players than the primary one.
        std::vector<Vec2> pts(25, Vec2 { 500, 500 });
        // Each entry is a slot and its 25 points. Slot 0 is the primary player and already has the
        // main view, so three players need only two extra views.
        game.state().players = { { 0, pts }, { 1, pts }, { 2, pts } };
        screen._feed_extra_players();
        if (mode == 2) {
            EXPECT_TRUE(game.state().extra_views.empty());
            continue;
        }
        ASSERT_EQ(game.state().extra_views.size(), 2u) << mode;
        for (auto& extra : game.state().extra_views)
            EXPECT_EQ(dynamic_cast<AvatarView*>(extra.get()) != nullptr, mode == 3) << mode;
    }
}

TEST(GameScreen, TheVideoAvatarIsHandedThePrimarySlot)
{
    Game game;
    game.program(TOUCH);
    game.with_replay();
    game.gs->camera_mode = 2;
    game.enter();
    game.h.advance(0.5);
    EXPECT_EQ(game.state().last_view_slot, 0);
}

// The same program is run with and without a body source. JointIndex is read in pairs, one pair to
// a picture: armL spans joints 4 and 5, armR spans 8 and 9, and the pair 1 and 2 belongs to a
// picture that is never written.
TEST(GameScreen, LinkedJointSpritesRideTheBodyOrStandInAsHands)
{
    const std::string linked = R"({"User": {"Action": "Touch", "isLinkedJoint": true, "JointImage": ["armL", "armR", "lost"],
        "JointIndex": [4, 5, 8, 9, 1, 2], "JointSize": {"x": 5, "y": 5}}, "Guest": {"Number": 0}})";
    {
        Game game;
        game.picture("armL", 60, 20);
        game.picture("armR", 60, 20);
        game.program(linked);
        game.with_replay();
        game.enter();
        const auto& records = game.state().link_sprites.records();
        ASSERT_EQ(records.size(), 2u) << "a missing picture gets no sprite";
        EXPECT_EQ(records[0].a, 4);
        EXPECT_EQ(records[1].b, 9);
        // The width is that of the picture itself, 60 pixels, and does not come from JointSize.
        EXPECT_FLOAT_EQ(records[1].w, 60);
        // Sprites linked to the body take the place of the hand cursor.
        EXPECT_EQ(game.state().cursor.get(), nullptr);
        EXPECT_LT(records[1].sprite->index_in_parent(), game.index_of("BodyView")) << "just below the body view";
        EXPECT_GT(records[0].sprite->index_in_parent(), game.index_of("BackgroundLayer"));
        game.h.advance(0.5);
        EXPECT_TRUE(records[0].sprite->is_visible());
        EXPECT_GT(game.state().link_sprites.smoothed_width(), 0);
    }
    {
        Game game;
        game.picture("armL", 60, 20);
        game.picture("armR", 60, 20);
        game.program(linked);
        game.enter();
        EXPECT_TRUE(game.state().link_sprites.empty());
        EXPECT_NE(game.state().cursor.get(), nullptr) << "without a body source the pictures are the hands";
        EXPECT_EQ(game.state().palm_open.size(), 2u);
    }
}

// A picture becomes a strip only when its height is more than five times its width: 1200 / 200 = 6
// makes one, while 1000 / 200 = 5 does not.
TEST(GameScreen, ATallFirstBottomPictureIsTheStripAndActionsGlideIt)
{
    {
        Game game;
        game.picture("tall", 200, 1200, { 30, 60, 200, 255 });
        game.program(R"({"Scene": {"BGBottomImage": ["tall"]}, "User": {"Action": "Flying"},
            "Guest": {"Number": 0}})");
        auto& screen = game.enter();
        ImageRect* strip = game.state().bg_strip.sprite();
        ASSERT_NE(strip, nullptr);
        // Scaled to the screen's width the factor is 1920 / 200 = 9.6, so the height becomes 1200
        // x 9.6 = 11520.
        EXPECT_EQ(strip->size(), (Vec2 { 1920, 11520 }));
        // The strip starts with its bottom edge on the screen's bottom edge: 1080 - 11520 =
        // -10440.
        EXPECT_FLOAT_EQ(strip->position().y, -10440);
        // Past the fade of the pre-play dim.
        game.h.advance(1.0);
        auto shot = game.h.capture();
        EXPECT_EQ(shot.pixel(960, 1075), (Color { 30, 60, 200, 255 })) << "the strip's bottom rows on the screen's bottom";

        // The program names no response, so the test sets one in the state before it triggers the
        // action by hand.
        game.state().response = "BACKGROUNDMOVE";
        screen._do_action(0);
        game.h.advance(1.1);
        // One action moves the strip down by a hundredth of its hidden height, 10440 / 100 =
        // 104.4. The 1.1 seconds before this let the glide come to its end.
        EXPECT_NEAR(strip->position().y, -10440 + 104.4, 0.01);
    }
    {
        Game game;
        game.picture("square", 200, 1000);
        game.program(R"({"Scene": {"BGBottomImage": ["square"]}, "User": {"Action": "Touch"}, "Guest": {"Number": 0}})");
        game.enter();
        EXPECT_FALSE(game.state().bg_strip.exists());
        auto* picture = dynamic_cast<ImageRect*>(game.state().background_layer->find("Picture"));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->size(), (Vec2 { 1920, 1080 })) << "exactly five times is stretched full screen";
    }
}

// Follows one shot through two moments: the action itself, which scores 1 and makes the bullet,
// and the next frame, in which the bullet is tested against the target and scores the target's 5.
TEST(GameScreen, FireShootsABulletThatScoresAndFliesOn)
{
    Game game;
    game.picture("t", 40, 40);
    game.picture("bullet", 40, 40);
    // One still target worth 5 right on the chest point, and still bullets.
    game.program(R"({"Scene": {"Response": "FIRE"}, "User": {"Action": "Flying",
        "FIRE": {"ObjImage": ["bullet"], "Scale": [{"x": 5, "y": 5}, {"x": 5, "y": 5}], "Number": 1,
        "Movement": "SWAY", "Duration": 30, "RegenerateInterval": 30, "EffectIndex": 1}},
        "Effect": {"Dic": {"CLEAN": [], "STAR": []}},
        "Guest": {"ObjImage": ["t"], "Scale": [{"x": 5, "y": 5}, {"x": 5, "y": 5}], "Number": 1, "Score": 5,
        "Position": [{"x": 50, "y": 55}], "Movement": "SWAY", "Duration": 30, "RegenerateInterval": 30}})");
    auto& screen = game.enter();
    ASSERT_TRUE(game.state().fire_spawner);
    ASSERT_TRUE(game.h.step_until([&] { return !screen._live_targets().empty(); }, 60));
    Guest* target = screen._live_targets().front();
    EXPECT_NEAR(target->screen_centre().x, 960, 1);
    // The program's y counts upwards from the bottom: 55 percent up is 45 percent down, and 1080 x
    // 0.45 = 486. That is the height of the default chest point, where the bullet will start.
    EXPECT_NEAR(target->screen_centre().y, 486, 1);

    screen._do_action(0);
    auto bullets = game.state().fire_spawner->live_guests();
    // RegenerateInterval and Duration are both 30 seconds, so within this short test no second
    // bullet comes from the stream and the first does not run out.
    ASSERT_EQ(bullets.size(), 1u) << "one single shot";
    EXPECT_NEAR(bullets[0]->screen_centre().x, 960, 1);
    EXPECT_NEAR(bullets[0]->screen_centre().y, 486, 1) << "at the chest point";
    auto* layer = game.state().effect_layer.get();
    EXPECT_NE(layer->find("EffectCLEAN"), nullptr) << "the action's own effect";
    // EffectIndex 1 of the FIRE block picks the second key of the effect dictionary, STAR.
    EXPECT_NE(layer->find("EffectSTAR"), nullptr) << "the FIRE effect";
    // Only the action has been counted so far. The bullet already overlaps the target, but hits
    // are looked for in the next step.
    EXPECT_EQ(game.state().scores[0], 1);

    game.h.step();
    EXPECT_EQ(game.state().scores[0], 1 + 5) << "the bullet hit the target for slot 0";
    EXPECT_EQ(game.state().fire_spawner->live_guests().size(), 1u) << "the bullet is still live";
}

// With no FIRE block in the program there are no bullets to shoot, so the response is only a spray
// for show and the score stays at the action's own 1.
TEST(GameScreen, FireWithoutBulletsSpraysTwelveSparksAndScoresNothingMore)
{
    Game game;
    game.program(R"({"Scene": {"Response": "FIRE"}, "User": {"Action": "Flying"}, "Guest": {"Number": 0}})");
    auto& screen = game.enter();
    screen._do_action(0);
    auto* spray = dynamic_cast<ParticleBurst*>(game.state().effect_layer->find("FireBurst"));
    ASSERT_NE(spray, nullptr);
    EXPECT_EQ(spray->settings().amount, 12);
    EXPECT_EQ(spray->position(), (Vec2 { 960, 1020 }));
    // Screen y grows downwards, so straight up is minus a quarter turn. The spray at (960, 1020)
    // and the chest at (960, 486) share the same x.
    EXPECT_NEAR(spray->settings().direction, -std::numbers::pi / 2, 1e-4) << "towards the chest point above";
    EXPECT_EQ(game.state().scores[0], 1);
    game.h.advance(1.1);
    // The burst removes itself when it is over, so repeated shots do not pile up nodes in the
    // layer.
    EXPECT_EQ(game.state().effect_layer->find("FireBurst"), nullptr);
}

TEST(GameScreen, ActionEffectsPlayAtTheChestPoint)
{
    Game game;
    game.program(R"({"User": {"Action": "Flying", "EffectIndex": 0}, "Effect": {"Dic": {"CLEAN": []}},
        "Guest": {"Number": 0}})");
    auto& screen = game.enter();
    screen._do_action(0);
    auto* effect = game.state().effect_layer->find("EffectCLEAN");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->position(), GameScreen::DEFAULT_CHEST) << "(960, 486) before the first body frame";
    EXPECT_EQ(game.state().effects->played(), 1);
}

// All three targets are made at one point and then moved apart, which fixes their distances from
// the hand: 35 pixels for the first, 5 for the second and 565 for the third.
TEST(GameScreen, AGrabHitsOnlyTheNearerTargetAndHitEffectsPlayWhereTheyShould)
{
    Game game;
    game.picture("t", 40, 40);
    game.picture("hand", 40, 40);
    game.program(R"({"User": {"Action": "GrabFruit", "JointImage": ["hand"], "JointSize": {"x": 5, "y": 5},
        "EffectIndex": 0}, "Effect": {"Dic": {"CLEAN": []}},
        "Guest": {"ObjImage": ["t"], "Scale": [{"x": 5, "y": 5}, {"x": 5, "y": 5}], "Number": 3,
        "Position": [{"x": 50, "y": 50}], "Movement": "SWAY", "Duration": 30, "RegenerateInterval": 30}})");
    auto& screen = game.enter();
    ASSERT_TRUE(game.h.step_until([&] { return screen._live_targets().size() == 3; }, 60));
    auto targets = screen._live_targets();
    // The second target a little to the right: the hand box covers both.
    targets[1]->set_position(targets[1]->position() + Vec2 { 30, 0 });
    const Vec2 hand = targets[1]->screen_centre() + Vec2 { 5, 0 };
    // Out of reach: the third target.
    targets[2]->set_position(targets[2]->position() + Vec2 { 600, 0 });
    screen._grab_one(hand, 0);
    EXPECT_TRUE(targets[0]->alive);
    EXPECT_FALSE(targets[1]->alive) << "the nearer one";
    // The program gives no Score, and the hit counts 1.
    EXPECT_EQ(game.state().scores[0], 1);
    auto* effect = game.state().effect_layer->find("EffectCLEAN");
    ASSERT_NE(effect, nullptr);
    // The hand was put 5 pixels to the right of the second target, so taking 5 off gives that
    // target's centre.
    EXPECT_NEAR(effect->position().x, hand.x - 5, 1) << "a plain target's effect plays at the target";

    // A rider's effect plays at the hand.
    targets[0]->carried = true;
    // For a carried target the hit point passed in decides where the effect goes, not the target's
    // own centre.
    screen._on_hit(*targets[0], 0, { 123, 456 });
    EXPECT_EQ(game.state().effect_layer->children().front()->position(), (Vec2 { 123, 456 }));
}

// Plays a sequence of grip values through the live sensor path. Closing takes one target, holding
// takes no more, and a hand that has just opened must wait before it can close again.
TEST(GameScreen, TheSensorsGripValuesCloseTheHandOnTheTargetUnderIt)
{
    // One person on the live channel: the left hand at (0.3, 0.5) of the
    // camera, which is (1344, 540) mirrored; the right hand far from the targets.
    test::FakeChannel channel;
    test::FakePerson person;
    person.id = 7;
    // Mirrored, the left hand lands at (1 - 0.3) x 1920 = 1344 and 0.5 x 1080 = 540. The right
    // hand lands at (576, 864).
    person.screen[7] = { 0.3f, 0.5f };
    person.screen[11] = { 0.7f, 0.8f };
    person.grip = { 0.2f, 0.0f };
    channel.people[0] = person;
    channel.publish();

    Game game;
    game.picture("t", 40, 40, { 40, 200, 40, 255 });
    game.picture("hand", 40, 40, { 250, 0, 0, 255 });
    game.picture("hand_grab", 40, 40, { 0, 0, 250, 255 });
    game.program(R"({"User": {"Action": "Grab", "JointImage": ["hand", "hand_grab"], "JointSize": {"x": 5, "y": 5},
        "EffectIndex": 0}, "Effect": {"Dic": {"CLEAN": []}},
        "Guest": {"ObjImage": ["t"], "Scale": [{"x": 5, "y": 5}, {"x": 5, "y": 5}], "Number": 2, "Score": 1,
        "Position": [{"x": 20, "y": 20}], "Movement": "SWAY", "Duration": 30, "RegenerateInterval": 30}})");
    SensorReaders readers;
    readers.zyt = test::own<zysb::ZysbZytSensor>(new test::FakeZytReader(channel));
    // The sensor has to be in place, and live set, before the screen opens and chooses its body
    // source.
    game.h.app().add_service<Sensor>(&game.h.app(), std::move(readers));
    game.gs->live = true;
    auto& screen = game.enter();
    ASSERT_NE(dynamic_cast<ZysbSource*>(screen.replay()), nullptr);
    ASSERT_TRUE(game.h.step_until([&] { return screen._live_targets().size() == 2; }, 60));
    game.h.step();
    ASSERT_FALSE(game.state().players.empty());
    const Vec2 hand = game.state().players[0].pts[7];
    ASSERT_NEAR(hand.x, 1344, 1);
    ASSERT_NEAR(hand.y, 540, 1);

    // Handles, since a grabbed target is freed.
    const auto live = screen._live_targets();
    const Weak<Guest> first = live[0]->weak_as<Guest>(), second = live[1]->weak_as<Guest>();
    // Moves by the difference between the centres, so the target's centre ends up at the wanted
    // point wherever its anchor is.
    auto place = [](Guest* target, Vec2 at) { target->set_position(target->position() + at - target->screen_centre()); };
    place(first.get(), hand);
    place(second.get(), { 300, 900 });
    // A grabbed target may be dead but not yet freed, or freed already. Both count as gone.
    auto gone = [](const Weak<Guest>& target) { return !target || !target->alive; };

    struct Step {
        float left;
        int frames;
        bool second_under_hand; // the second target is moved under the hand first
        // The running total after this row, not the points it adds.
        int64_t score;
        bool gripping;
        const char* what;
    };
    // The rows run in order on one game, each starting from the grip state and score the row
    // before left behind. The second target is put under the hand in the third row, while the hand
    // is still closed, and is taken only in the last row, after the hand has opened and closed
    // again.
    const Step steps[] = {
        { 0.2f, 9, false, 0, false, "an open hand over a target grabs nothing" },
        { 0.6f, 1, false, 1, true, "closing grabs the target under the hand" },
        { 0.6f, 15, true, 1, true, "a hand held closed grabs nothing more" },
        { 0.2f, 9, false, 1, false, "0.3 s below the release level opens it" },
        { 0.6f, 6, false, 1, false, "too soon after opening it stays open" },
        { 0.6f, 3, false, 2, true, "then it closes on the next target" },
    };
    for (const Step& step : steps) {
        if (step.second_under_hand) {
            ASSERT_FALSE(gone(second));
            place(second.get(), hand);
        }
        channel.people[0].grip = { step.left, 0.0f };
        for (int f = 0; f < step.frames; ++f) {
            // Published again for each frame, so the sensor keeps getting fresh data throughout
            // the row.
            channel.publish();
            game.h.step();
        }
        EXPECT_EQ(game.state().scores[0], step.score) << step.what;
        EXPECT_EQ(game.state().is_gripping, step.gripping) << step.what;
        EXPECT_EQ(game.state().grips.left().closed, step.gripping) << step.what;
        // The loop variable is a reference, so comparing addresses tells which row is running.
        if (&step == &steps[0]) {
            const Color palm = game.h.capture().pixel(1344, 540);
            // The open hand is red, the closed one blue and the target green, so a margin between
            // red and blue shows which hand picture is on top even if it is blended with the
            // target.
            EXPECT_GT(palm.r, palm.b + 80) << "the open hand's picture at the palm";
        }
        if (&step == &steps[1]) {
            EXPECT_TRUE(gone(first)) << step.what;
            EXPECT_FALSE(gone(second));
            auto* effect = game.state().effect_layer->find("EffectCLEAN");
            ASSERT_NE(effect, nullptr);
            EXPECT_NEAR(effect->position().x, 1344, 1) << "the hit effect at the target";
            const Color palm = game.h.capture().pixel(1344, 540);
            EXPECT_GT(palm.b, palm.r + 80) << "the closed hand's picture at the palm";
        }
    }
    EXPECT_TRUE(gone(second));
    EXPECT_FALSE(game.state().grips.right().closed) << "the right hand's value stayed low";
}

// The same two hand pictures in pointer play, where the cursor carries them instead of the sensed
// palms.
TEST(GameScreen, AGrippingCursorShowsTheClosedHand)
{
    Game game;
    game.picture("hand", 40, 40, { 250, 0, 0, 255 });
    game.picture("hand_grab", 40, 40, { 0, 0, 250, 255 });
    game.program(R"({"User": {"Action": "GrabFruit", "JointImage": ["hand", "hand_grab"], "JointSize": {"x": 5, "y": 5}},
        "Guest": {"Number": 0}})");
    game.gs->test_mode = true; // test mode grips, and its cursor seeks the screen centre
    game.enter();
    // Gives the automatic cursor time to travel to the screen centre before its position is read.
    game.h.advance(2.0);
    EXPECT_TRUE(game.state().is_gripping);
    Sprite* cursor = game.state().cursor.get();
    ASSERT_NE(cursor, nullptr);
    // position is the top left corner, so half the size is added to get the centre.
    const Vec2 centre = cursor->position() + cursor->size() * 0.5f;
    EXPECT_NEAR(centre.x, 960, 2);
    EXPECT_NEAR(centre.y, 540, 2);
    const Color palm = game.h.capture().pixel(960, 540);
    EXPECT_GT(palm.b, 100) << "the closed-hand picture at the palm";
    EXPECT_LT(palm.r, 60);
}

// Camera mode 3 draws the body as a doll. The test finds the torso from the same points the screen
// used last and looks at the colour there.
TEST(GameScreen, APaperDollStandsInForTheSkeleton)
{
    Game game;
    game.program(TOUCH);
    game.with_replay();
    game.gs->camera_mode = 3;
    game.enter();
    game.h.advance(1.0);
    const auto& pts = game.state().last_pts;
    ASSERT_EQ(pts.size(), 25u);
    // The trunk: between the spine's middle (1) and the shoulders' centre (20).
    const Vec2 trunk { (pts[1].x + pts[20].x) / 2, (pts[1].y + pts[20].y) / 2 };
    const Color c = game.h.capture().pixel(int(trunk.x), int(trunk.y));
    EXPECT_GT(c.b, c.r + 60) << "the doll's blue torso";
    EXPECT_GT(c.b, 120);
}

} // namespace tlw
