// The game screen's player faces on a scripted live channel: a fake zyt
// reader under the real Sensor service hands out a synthetic colour frame and
// the people's joints, from which the live source makes the head records.
#include "game/GameScreen.h"

#include "common/Sensor.h"
#include "game/PlayerFaces.h"
#include "platform/Files.h"
#include "runtime/App.h"
#include "runtime/Log.h"
#include "sensing/FaceArchive.h"
#include "sensing/ZysbSource.h"
#include "shell/Assets.h"
#include "shell/GS.h"
#include "shell/Paths.h"
#include "tests/game/GameFrame.h"
#include "tests/platform/ScopedEnvironment.h"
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
using test::FRAME;
using test::source_root;

// Fills four bytes per pixel with a repeating pattern and full alpha. Red runs from 120 to 209 and
// green from 90 to 169, so the casts lose nothing. px / 640 is the row at the default width, the
// one the callers use.
zysb::Image colour_frame(int width = 640, int height = 480)
{
    zysb::Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        const size_t px = i / 4;
        image.rgba[i] = static_cast<uint8_t>(120 + px % 90);
        image.rgba[i + 1] = static_cast<uint8_t>(90 + (px / 640) % 80);
        image.rgba[i + 2] = 70;
        image.rgba[i + 3] = 255;
    }
    return image;
}

// A person whose head and neck stand at camera x `x` (normalised, y up).
test::FakePerson person(int id, float x)
{
    test::FakePerson p;
    p.id = id;
    // Has to come first, since the head and neck lines below overwrite two of these joints.
    for (auto& joint : p.screen)
        joint = { x, 0.4f };
    p.screen[3] = { x, 0.7f }; // head
    p.screen[2] = { x, 0.6f }; // neck
    return p;
}

// A game screen over a temporary content base whose user database root is
// the test's own, on a live channel the test scripts, or on a recording or
// the pointer.
struct FaceGame {
    // LIVE adds a Sensor over the fake reader. The other two add none and differ in whether a
    // replay file is named.
    enum class Body { LIVE, RECORDING, POINTER };

    // Puts everything the screen reads in place before enter() opens it. The slots list matters
    // for LIVE alone.
    explicit FaceGame(Body body, std::vector<int> slots = { 0, 1 })
    {
        // The environment variable decides where the user database lies, the folder profile()
        // looks into. Paths gets the content base through its setup.
        env.set("TLW_DATA", dir.path().string());
        PathsSetup setup;
        setup.tlw_data = dir.path().string();
        setup.private_data = dir / "private";
        gs = &h.app().add_service<GS>();
        paths = &h.app().add_service<Paths>(setup);
        paths->SHOTS = (dir / "shots").string();
        h.app().add_service<Assets>(h.app());
        gs->session_id = "gp3";
        gs->test_mode = true;
        gs->duration = 60;
        // Without this flag test mode would shorten the round to 6 seconds, by the order in
        // GamePlayRules::effective_duration.
        gs->duration_explicit = true;
        gs->max_user = 3;
        gs->result_path = (dir / "r.json").string();
        gs->game_id = "G";
        const fs::path folder = dir / "Setting" / "TRILLOWEN";
        EXPECT_TRUE(Files::make_folders(folder).ok());
        // Number 0 means that no guests spawn, so no touch during play can disturb the sample
        // counts the tests take.
        EXPECT_TRUE(Files::write_text(folder / "G.json", R"({"User": {"Action": "Touch"}, "Guest": {"Number": 0}})").ok());

        if (body == Body::LIVE) {
            // Person ids are the slot plus 10, so a test can tell a track id from a slot number.
            // Slot 0 stands at x 0.3 and slot 2 at 0.7.
            for (int slot : slots)
                channel.people[slot] = person(10 + slot, 0.3f + 0.2f * static_cast<float>(slot));
            channel.color = colour_frame();
            channel.publish();
            SensorReaders readers;
            // The reader goes on looking at channel, which is how later changes to its colour
            // reach the game.
            readers.zyt = test::own<zysb::ZysbZytSensor>(new test::FakeZytReader(channel));
            h.app().add_service<Sensor>(&h.app(), std::move(readers));
            gs->live = true;
        } else if (body == Body::RECORDING) {
            fs::create_directories(paths->REPLAYS);
            fs::copy_file(source_root() / "content" / "replays" / "03Lantern_demo.csv",
                fs::path(paths->REPLAYS) / "03Lantern_demo.csv", fs::copy_options::overwrite_existing);
            gs->replay_file = "03Lantern_demo";
        }
    }
    GameScreen& enter()
    {
        screen = &h.app().open_screen<GameScreen>();
        // Publishes before each check so that the live feed goes on, for at most 40 seconds of
        // frames. A game that does not start is reported here, but the screen is returned all the
        // same.
        EXPECT_TRUE(h.step_until(
            [&] {
                channel.publish();
                return screen->playing();
            },
            static_cast<int>(40 / FRAME)));
        return *screen;
    }
    void step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            channel.publish();
            h.step();
        }
    }
    // Ends play in the next frame; the end saves the faces.
    void end_play()
    {
        // Half a frame is left, so the single step that follows uses up the clock.
        screen->state().time_left = FRAME / 2;
        step();
        ASSERT_TRUE(screen->state().finished);
    }
    // Needs enter() first, because screen is null until then.
    PlayerFaces& faces() { return screen->state().faces; }
    fs::path profile() const { return dir / "_DataBase" / "UserProfile"; }

    // The order of these members matters: they are destroyed in reverse, so the harness and its
    // services go while the channel, the environment and the folder they use still exist.
    test::TempDir dir;
    test::ScopedEnvironment env;
    test::FakeChannel channel;
    test::AppHarness h { test::HarnessOptions { DisplayMode::OFFSCREEN, FRAME } };
    GS* gs = nullptr;
    Paths* paths = nullptr;
    GameScreen* screen = nullptr;
};

TEST(GameScreenFaces, TwoHitsInOneDrawnFrameTakeOneSamplePerPresentSlot)
{
    FaceGame game(FaceGame::Body::LIVE, { 0, 2 });
    auto& screen = game.enter();
    ASSERT_NE(dynamic_cast<ZysbSource*>(screen.replay()), nullptr);
    ASSERT_TRUE(game.faces().has_archive());
    // Past a clock sample, so that the next frame is one of its own.
    const int before = game.faces().samples_added();
    // The clock samples once a second, so 60 frames, two seconds, are enough to see one.
    for (int frame = 0; frame < 60 && game.faces().samples_added() == before; ++frame)
        game.step();
    ASSERT_GT(game.faces().samples_added(), before) << "the clock samples once a second";
    game.step();
    // Counted in a frame without a clock sample, so the first call below does take samples and is
    // not turned away as a repeat.
    const int taken = game.faces().samples_added();
    EXPECT_TRUE(screen._face_sample_all());
    EXPECT_TRUE(screen._face_sample_all());
    EXPECT_EQ(game.faces().samples_added(), taken + 2) << "slots 0 and 2 once each";
    // The stored frame number tells the second call that this frame is done. That call still
    // answers true, as nothing is left to do.
    EXPECT_EQ(game.faces().face_frame(), static_cast<int64_t>(game.h.app().frame_count()));
    game.step();
    EXPECT_TRUE(screen._face_sample_all());
    EXPECT_EQ(game.faces().samples_added(), taken + 4) << "a new drawn frame samples again";
}

TEST(GameScreenFaces, PlayersInSlotsZeroAndTwoEndWithTheirSessionIds)
{
    LogCapture log;
    FaceGame game(FaceGame::Body::LIVE, { 0, 2 });
    game.enter();
    game.step(static_cast<int>(3.0 / FRAME));
    EXPECT_GT(game.faces().samples_added(), 0);
    EXPECT_EQ(game.faces().slot_tracks()[0], 10);
    EXPECT_EQ(game.faces().slot_tracks()[2], 12);
    EXPECT_EQ(game.faces().slot_tracks()[1], -1);
    game.end_play();
    // The list has six places whatever the number of players. An empty slot leaves an empty
    // string, so the index stays the slot.
    EXPECT_EQ(game.gs->result_activity_ids, (std::vector<std::string> { "gp3_0", "", "gp3_2", "", "", "" }));
    // A slot is saved in two places: a numbered image at the top of the profile folder and a strip
    // in the folder of its session id.
    EXPECT_TRUE(fs::exists(game.profile() / "0.png"));
    EXPECT_TRUE(fs::exists(game.profile() / "2.png"));
    EXPECT_TRUE(fs::exists(game.profile() / "gp3_2" / "faces_v1.png"));
    EXPECT_FALSE(fs::exists(game.profile() / "1.png"));
    EXPECT_TRUE(log.contains("[TLW] faces slot 2 -> gp3_2 ("));
}

TEST(GameScreenFaces, ARecordedOrPointerGameTakesNoFacesAndLeavesEarlierOnes)
{
    for (auto body : { FaceGame::Body::RECORDING, FaceGame::Body::POINTER }) {
        SCOPED_TRACE(body == FaceGame::Body::RECORDING ? "recording" : "pointer");
        FaceGame game(body);
        fs::create_directories(game.profile());
        // Written before the game starts, so that its presence after the end shows the round did
        // not remove it.
        ASSERT_TRUE(Files::write_text(game.profile() / "0.png", "an earlier best face").ok());
        auto& screen = game.enter();
        EXPECT_EQ(dynamic_cast<ZysbSource*>(screen.replay()), nullptr);
        EXPECT_FALSE(game.faces().has_archive());
        game.step(static_cast<int>(2.0 / FRAME));
        // True means that no retry is needed, unlike the false of a live game without a colour
        // image.
        EXPECT_TRUE(screen._face_sample_all()) << "nothing to do";
        EXPECT_EQ(game.faces().samples_added(), 0);
        game.end_play();
        // Six empty strings although a session id is set: without saved faces no slot gets an id.
        EXPECT_EQ(game.gs->result_activity_ids, std::vector<std::string>(6));
        EXPECT_TRUE(fs::exists(game.profile() / "0.png"));
    }
}

TEST(GameScreenFaces, WithoutAColourFrameTheSampleIsTriedAgainNextFrame)
{
    FaceGame game(FaceGame::Body::LIVE, { 0 });
    // The constructor has already published a frame with colour, so this takes effect with the
    // first publish in enter().
    game.channel.color = {};
    auto& screen = game.enter();
    ASSERT_TRUE(game.faces().has_archive());
    game.step(static_cast<int>(1.5 / FRAME));
    EXPECT_EQ(game.faces().samples_added(), 0);
    // A failed try leaves the frame number at -1. Were it stored, the retry would count as a
    // repeat within the same frame.
    EXPECT_EQ(game.faces().face_frame(), -1);
    EXPECT_FALSE(screen._face_sample_all()) << "no colour image: try again";
    game.channel.color = colour_frame();
    game.step(2); // the colour frame arrives, and the overdue clock samples at once
    EXPECT_EQ(game.faces().samples_added(), 1);
}

TEST(GameScreenFaces, TheCoresHeadPointIsUsedOnlyFromTheZytChannelStrictlyInside)
{
    struct Case {
        zysb::Vec2 viewport;
        Vec2 px;
    };
    // The viewport has y up and the image y down, so the first row gives 0.5 x 640 = 320 and (1 -
    // 0.25) x 480 = 360. A coordinate of exactly 0 or 1 is refused, and (0, 0) is the answer for
    // no point.
    const Case cases[] = {
        { { 0.5f, 0.25f }, { 320, 360 } },
        { { 0.0f, 0.5f }, { 0, 0 } },
        { { 1.0f, 0.5f }, { 0, 0 } },
        { { 0.5f, 0.0f }, { 0, 0 } },
        { { 0.5f, 1.0f }, { 0, 0 } },
    };
    const Image image(640, 480);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.viewport.x << ", " << c.viewport.y);
        test::FakeChannel channel;
        channel.people[0] = person(3, 0.5f);
        channel.people[0].head = c.viewport;
        channel.publish();
        SensorReaders readers;
        readers.zyt = test::own<zysb::ZysbZytSensor>(new test::FakeZytReader(channel));
        Sensor sensor(nullptr, std::move(readers));
        sensor.update(FRAME);
        ASSERT_TRUE(sensor.is_zyt());
        EXPECT_EQ(PlayerFaces::wire_head_px(&sensor, 0, &image), c.px);
    }
    // The canonical channel of an external service has no core head point.
    test::FakeChannel channel;
    channel.people[0] = person(3, 0.5f);
    // The same point that gave 320, 360 above, so only the kind of channel makes the difference.
    channel.people[0].head = { 0.5f, 0.25f };
    channel.publish();
    SensorReaders readers;
    readers.canonical = test::own<zysb::ZysbCanonicalSensor>(new test::FakeCanonicalReader(channel));
    Sensor sensor(nullptr, std::move(readers));
    sensor.update(FRAME);
    ASSERT_TRUE(sensor.is_canonical());
    EXPECT_EQ(PlayerFaces::wire_head_px(&sensor, 0, &image), (Vec2 { 0, 0 }));
}

TEST(GameScreenFaces, TheLiveFacePeriodIsFixedAtItsFirstUse)
{
    test::FakeChannel channel;
    channel.publish();
    SensorReaders readers;
    readers.zyt = test::own<zysb::ZysbZytSensor>(new test::FakeZytReader(channel)); // 5 Hz
    Sensor sensor(nullptr, std::move(readers));
    sensor.update(FRAME);
    {
        PlayerFaces faces;
        // 5 Hz gives 1 / 5 = 0.2 seconds, and the later call without a sensor does not change it.
        EXPECT_DOUBLE_EQ(faces.feed_period(&sensor), 0.2);
        EXPECT_DOUBLE_EQ(faces.feed_period(nullptr), 0.2) << "held once chosen";
    }
    {
        PlayerFaces faces;
        // The other way round: asked without a sensor first, the object settles on the default,
        // and the 5 Hz sensor comes too late. This needs a new PlayerFaces, as the one above
        // already holds 0.2.
        EXPECT_DOUBLE_EQ(faces.feed_period(nullptr), PlayerFaces::DEFAULT_FEED_SEC);
        EXPECT_DOUBLE_EQ(faces.feed_period(&sensor), PlayerFaces::DEFAULT_FEED_SEC);
    }
}

} // namespace
} // namespace tlw
