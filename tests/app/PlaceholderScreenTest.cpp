/*
 * Feeds a placeholder screen from a fake sensor channel and checks its player count and the joint
 * dots it draws. The fixture publishes people, registers the sensor service and only then opens
 * the screen; tests read the label's text and single pixels of a captured frame.
 */
#include "app/PlaceholderScreen.h"
#include "common/Sensor.h"
#include "tests/support/AppHarness.h"
#include "tests/support/FakeZysb.h"

#include <gtest/gtest.h>

namespace tlw::test {

namespace {

// Stands for "no dot here" in the pixel checks.
constexpr Color BACKGROUND = Color::hex(0x1d3557);

// A placeholder over a canonical channel whose people are given by the test.
struct PlaceholderFixture {
    explicit PlaceholderFixture(int people)
    {
        for (int slot = 0; slot < people; ++slot) {
            FakePerson person;
            person.id = 100 + slot;
            // The canonical layout is y down: every joint of slot 0 lands at
            // game (480, 270), slot 1's at (1440, 270).
            person.screen.assign(25, zysb::Vec2 { slot == 0 ? 0.25f : 0.75f, 0.25f });
            channel.people[slot] = person;
        }
        channel.publish();
        SensorReaders readers;
        // The reader keeps following `channel`, which is why a later publish reaches the screen.
        // `channel` is declared before `h` and so outlives the app that reads it.
        readers.canonical = own<zysb::ZysbCanonicalSensor>(new FakeCanonicalReader(channel));
        h.app().add_service<Sensor>(&h.app(), std::move(readers));
        screen = &h.app().open_screen<PlaceholderScreen>("prescription", false);
        h.step(2);
    }

    std::string players_text() { return h.find_as<Label>("players")->text(); }

    FakeChannel channel;
    AppHarness h;
    PlaceholderScreen* screen = nullptr;
};

} // namespace

TEST(PlaceholderScreen, TrackedPlayersAreCountedAndTheirJointsDrawnWhereTheChannelPutsThem)
{
    PlaceholderFixture f(2);
    EXPECT_EQ(f.players_text(), "追蹤到的玩家：2");
    auto frame = f.h.capture();
    // 0.25 × 1920 = 480 and 0.25 × 1080 = 270; slot 1 has 0.75 × 1920 = 1440.
    EXPECT_EQ(frame.pixel(480, 270), PlaceholderScreen::JOINT_DOT_COLOR);
    EXPECT_EQ(frame.pixel(1440, 270), PlaceholderScreen::JOINT_DOT_COLOR);
    EXPECT_EQ(frame.pixel(480 + 20, 270), BACKGROUND); // just past the dot's radius
    EXPECT_EQ(frame.pixel(960, 150), BACKGROUND);
}

TEST(PlaceholderScreen, WithNobodyTrackedItShowsZeroAndNoDots)
{
    PlaceholderFixture f(0);
    EXPECT_EQ(f.players_text(), "追蹤到的玩家：0");
    auto frame = f.h.capture();
    EXPECT_EQ(frame.pixel(480, 270), BACKGROUND);
}

TEST(PlaceholderScreen, ThePlayerCountFollowsTheChannel)
{
    PlaceholderFixture f(1);
    EXPECT_EQ(f.players_text(), "追蹤到的玩家：1");
    // Clearing the people changes nothing on screen until the channel is published and the app has
    // stepped.
    f.channel.people.clear();
    f.channel.publish();
    f.h.step(2);
    EXPECT_EQ(f.players_text(), "追蹤到的玩家：0");
    EXPECT_EQ(f.h.capture().pixel(480, 270), BACKGROUND);
}

} // namespace tlw::test
