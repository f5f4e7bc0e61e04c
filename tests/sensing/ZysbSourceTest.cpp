/*
 * Checks how ZysbSource turns a Sensor's people into tracked slots, game-space points, head
 * records and a colour image. A fake channel holds the people; publishing it and updating the
 * sensor makes them current, and source.sample then picks them up, so the tests keep that order.
 * Canonical and zyt readers are both covered, because their vertical axis and head data differ.
 */
#include "sensing/ZysbSource.h"

#include "common/Sensor.h"
#include "tests/support/AppHarness.h"
#include "tests/support/FakeZysb.h"

#include <gtest/gtest.h>

using namespace tlw;
using namespace tlw::test;

namespace {

constexpr double FRAME = 1.0 / 30.0;

// The first world joint encodes the id, x = 0.1 x (id % 10), so a test can tell whose joints it
// got: id 3 gives 0.3. Screen point 3 is the head.
FakePerson person(int id, float head_x = 0.5f, float head_y = 0.5f)
{
    FakePerson p;
    p.id = id;
    p.screen[3] = { head_x, head_y };
    p.world[0] = { 0.1f * static_cast<float>(id % 10), 1.0f, 2.0f };
    return p;
}

// A Sensor on a canonical or zyt stand-in channel that the test fills.
struct Rig {
    // Declared before the sensor so that it is destroyed after it; the sensor's reader works on
    // this channel.
    FakeChannel channel;
    std::unique_ptr<Sensor> sensor;

    // Fills exactly one of the two readers, and that choice decides which channel the sensor
    // reads.
    explicit Rig(bool canonical = true, App* app = nullptr)
    {
        SensorReaders readers;
        if (canonical)
            readers.canonical = own<zysb::ZysbCanonicalSensor>(new FakeCanonicalReader(channel));
        else
            readers.zyt = own<zysb::ZysbZytSensor>(new FakeZytReader(channel));
        sensor = std::make_unique<Sensor>(app, std::move(readers));
    }
    // Publishes before each update, so every update finds a new packet. The default of three is
    // the packet count the source reports later.
    void frames(int n = 3)
    {
        for (int i = 0; i < n; ++i) {
            channel.publish();
            sensor->update(FRAME);
        }
    }
};

} // namespace

TEST(ZysbSource, WithoutASensorServiceItIsInert)
{
    ZysbSource source(nullptr);
    source.sample(0.0);
    EXPECT_FALSE(source.tracked);
    EXPECT_EQ(source.users_present_count(), 0);
    EXPECT_TRUE(source.multi_points().empty());
    // A live source has no end, so its duration is just a huge number.
    EXPECT_GT(source.duration(), 100000000.0);
    EXPECT_FALSE(source.is_open());
    EXPECT_EQ(source.color_image(), nullptr);
    // The resting position with nobody tracked: half of 1920, and 0.55 x 1080 = 594.
    for (auto p : source.screen_points()) {
        EXPECT_FLOAT_EQ(p.x, 960.0f);
        EXPECT_FLOAT_EQ(p.y, 594.0f);
    }
}

TEST(ZysbSource, SlotCountFromTheSensorIsBoundedByTheLayouts)
{
    Rig rig(false);
    rig.channel.people[0] = person(4);
    rig.frames();
    // Set after the sensor's own frames, so the absurd count meets only the source. Without the
    // cap, multi_points would have to build two billion entries.
    rig.sensor->MAX_USERS = 2000000000;
    ZysbSource source(rig.sensor.get());
    source.sample(0.0);
    EXPECT_TRUE(source.tracked);
    EXPECT_LE(source.multi_points().size(), static_cast<size_t>(Sensor::MAX_USERS_ZYT_CAP));
    EXPECT_EQ(source.users_present_count(), 1);
}

TEST(ZysbSource, TwoPeopleOnTheCanonicalChannel)
{
    Rig rig;
    rig.channel.people[0] = person(501, 0.25f, 0.5f);
    rig.channel.people[1] = person(502, 0.75f, 0.5f);
    rig.frames();
    ZysbSource source(rig.sensor.get());
    source.sample(0.0);
    EXPECT_TRUE(source.tracked);
    EXPECT_EQ(source.p0_slot, 0);
    EXPECT_EQ(source.packets, 3);
    EXPECT_EQ(source.users_present_count(), 2);
    EXPECT_FALSE(source.user_present(2));
    EXPECT_EQ(source.track_id(0), 501);
    EXPECT_EQ(source.track_id(1), 502);
    // A slot that has had nobody in it reports -1 as its id.
    EXPECT_EQ(source.track_id(4), -1);

    auto multi = source.multi_points();
    // The list has one entry per slot, here six, with empty slots as empty optionals; an index
    // into it is therefore a slot number.
    ASSERT_EQ(multi.size(), 6u);
    ASSERT_TRUE(multi[0] && multi[1]);
    EXPECT_FALSE(multi[2]);
    // The canonical reader gives y down; the head at (0.25, 0.5) lands at (480, 540).
    EXPECT_FLOAT_EQ((*multi[0])[3].x, 480.0f);
    EXPECT_FLOAT_EQ((*multi[0])[3].y, 540.0f);
    EXPECT_FLOAT_EQ((*multi[1])[3].x, 1440.0f);
    // Also covers the joints the test left at their defaults: nothing may fall outside 1920 x
    // 1080.
    for (auto p : source.screen_points()) {
        EXPECT_GE(p.x, 0.0f);
        EXPECT_LE(p.x, 1920.0f);
        EXPECT_GE(p.y, 0.0f);
        EXPECT_LE(p.y, 1080.0f);
    }
}

TEST(ZysbSource, ScreenPointsMapNormalisedYUpToGameSpace)
{
    Rig rig(false);
    FakePerson p = person(1);
    // The zyt reader gives y up, so y is flipped: (1 - 0.9) x 1080 = 108. The second point, (1,
    // 0), lands exactly on the bottom right corner.
    p.screen[3] = { 0.25f, 0.9f };
    p.screen[0] = { 1.0f, 0.0f };
    rig.channel.people[0] = p;
    rig.frames();
    ZysbSource source(rig.sensor.get());
    source.sample(0.0);
    auto points = source.screen_points();
    EXPECT_FLOAT_EQ(points[3].x, 480.0f);
    EXPECT_NEAR(points[3].y, 108.0f, 1e-3);
    EXPECT_FLOAT_EQ(points[0].x, 1920.0f);
    EXPECT_FLOAT_EQ(points[0].y, 1080.0f);
}

TEST(ZysbSource, KeepsThePrimaryWhileItsPersonStays)
{
    Rig rig;
    rig.channel.people[1] = person(502);
    rig.frames();
    ZysbSource source(rig.sensor.get());
    source.sample(0.0);
    // Slot 0 is empty, so the person in slot 1 becomes the primary.
    EXPECT_EQ(source.primary_slot(), 1);

    rig.channel.people[0] = person(501); // someone enters a lower slot
    rig.frames(1);
    source.sample(0.0);
    EXPECT_EQ(source.primary_slot(), 1);

    rig.channel.people.erase(1); // the primary leaves
    rig.frames(1);
    // Only now does the primary change: a newcomer in a lower slot does not take over, but a
    // departure hands the role to whoever is left.
    source.sample(0.0);
    EXPECT_EQ(source.primary_slot(), 0);
    EXPECT_EQ(source.track_id(1), 502); // the last id seen in that slot
}

TEST(ZysbSource, AnInactiveChannelDropsThePrimaryAndKeepsTheLastCompleteJoints)
{
    Rig rig;
    rig.channel.people[0] = person(3);
    rig.frames();
    ZysbSource source(rig.sensor.get());
    const auto first = source.sample(0.0);
    // 0.3 comes from id 3 and serves as the mark of the last complete set in the checks below.
    EXPECT_FLOAT_EQ(first[0].x, 0.3f);

    // An incomplete set is ignored.
    rig.channel.people[0].world.resize(10);
    rig.frames(1);
    EXPECT_FLOAT_EQ(source.sample(1.0)[0].x, 0.3f);

    // The people are still in the channel; the old heartbeat alone makes it inactive. Tracking
    // ends, yet sample goes on returning the last complete joints.
    rig.channel.heartbeat_age = 5.0; // the writer died
    rig.frames(1);
    const auto kept = source.sample(2.0);
    EXPECT_FALSE(source.tracked);
    EXPECT_EQ(source.p0_slot, -1);
    EXPECT_FLOAT_EQ(kept[0].x, 0.3f);
    auto multi = source.multi_points(); // open but inactive: a list of nones
    ASSERT_EQ(multi.size(), 6u);
    EXPECT_FALSE(multi[0]);
}

TEST(ZysbSource, HeadRecordOnTheCanonicalChannelComesFromTheReadersPixels)
{
    Rig rig;
    FakePerson p = person(9);
    // On the canonical channel the head and neck pixels pass through unchanged, with no colour
    // image needed.
    p.pixel[3] = { 320.0f, 360.0f };
    p.pixel[2] = { 320.0f, 420.0f };
    p.bounds = { 200.0f, 300.0f, 260.0f, 400.0f };
    rig.channel.people[0] = p;
    rig.channel.matte = true;
    rig.frames();
    ZysbSource source(rig.sensor.get());
    source.sample(0.0);
    auto record = source.head_neck_bounds(0);
    EXPECT_FLOAT_EQ(record.head_px.x, 320.0f);
    EXPECT_FLOAT_EQ(record.head_px.y, 360.0f);
    EXPECT_FLOAT_EQ(record.neck_px.y, 420.0f);
    EXPECT_GT(record.bounds_px.w, 0.0f);
    EXPECT_LE(record.bounds_px.w, 1280.0f);
    EXPECT_TRUE(record.matte);

    // Nobody is in slot 3, so the positions are zero, but matte stays true because it belongs to
    // the channel and not to a person.
    auto empty = source.head_neck_bounds(3);
    EXPECT_FLOAT_EQ(empty.head_px.x, 0.0f);
    EXPECT_TRUE(empty.matte);
}

TEST(ZysbSource, ColourImageComesOnceCopyingHasStartedAndPlacesTheHead)
{
    Rig rig(false);
    rig.channel.color.width = 1280;
    rig.channel.color.height = 720;
    rig.channel.color.rgba.assign(1280 * 720 * 4, 128);
    rig.channel.people[0] = person(1, 0.25f, 0.75f);
    rig.frames();
    ZysbSource source(rig.sensor.get());
    source.sample(0.0);
    EXPECT_EQ(source.color_image(), nullptr);     // switches copying on
    // Without an image there is no size to scale by, so the head stays at 0.
    EXPECT_EQ(source.head_neck_bounds(0).head_px.x, 0.0f);
    rig.frames(1);
    const Image* image = source.color_image();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 1280);
    EXPECT_EQ(image->height(), 720);
    auto record = source.head_neck_bounds(0);
    // The normalised head is scaled by the image size and flipped: 0.25 x 1280 = 320 and (1 -
    // 0.75) x 720 = 180. The zyt channel gives no bounds, hence width 0.
    EXPECT_FLOAT_EQ(record.head_px.x, 320.0f);
    EXPECT_FLOAT_EQ(record.head_px.y, 180.0f);
    EXPECT_EQ(record.bounds_px.w, 0.0f);
}

TEST(ZysbSource, FindsTheSensorServiceOfItsApp)
{
    AppHarness harness;
    FakeChannel channel;
    SensorReaders readers;
    readers.canonical = own<zysb::ZysbCanonicalSensor>(new FakeCanonicalReader(channel));
    harness.app().add_service<Sensor>(&harness.app(), std::move(readers));
    channel.people[0] = person(4);
    channel.publish();
    // Here the app's own frames update the sensor service, in place of Rig::frames.
    harness.step(2);
    auto source = ZysbSource::for_node(harness.screen());
    source.sample(0.0);
    EXPECT_TRUE(source.tracked);
    EXPECT_TRUE(source.is_open());
}
