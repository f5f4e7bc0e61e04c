/*
 * Sends JSON datagrams over real loopback UDP to a LiveSource and checks what it makes of them.
 * Feed holds both ends: send() waits until the datagrams are queued in the source and then samples
 * once, so a test can check the result right after the call. State lasts from one send to the next
 * within a test, and smoothing and the keeping of old joints depend on that, so the order of the
 * sends matters. The tests cover smoothing, refused input, the mapping to canvas pixels and a port
 * that is already taken.
 */
#include "platform/UdpSocket.h"
#include "sensing/LiveSource.h"
#include "tests/support/AppHarness.h"
#include "tests/support/PumpUntil.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace tlw::test {

namespace {

using nlohmann::json;

// Joint i is at (0.1 * i, 1 + 0.01 * i, 2.5) plus the offsets, so each joint has its own value and
// a mix-up of indices shows: joint 3 has x = 0.3, the pelvis (joint 0) has y = 1.
json joint_list(float dx = 0, float dy = 0)
{
    json list = json::array();
    for (int i = 0; i < JOINT_COUNT; ++i)
        list.push_back({ 0.1 * i + dx, 1.0 + 0.01 * i + dy, 2.5 });
    return list;
}

// Points are fractions of the camera picture, all at the same place; the default is its centre.
json point_list(float x = 0.5f, float y = 0.5f)
{
    json list = json::array();
    for (int i = 0; i < JOINT_COUNT; ++i)
        list.push_back({ x, y });
    return list;
}

// A LiveSource on a free port and a socket that sends to it.
struct Feed {
    Feed()
    {
        // Port 0 lets the system pick a free port, which source.port() then reports, so tests do
        // not compete for a fixed one.
        EXPECT_TRUE(source.start(0));
        sender = std::move(UdpSocket::open(h.app()).value());
    }

    // Sends the datagrams and samples once they have all arrived.
    void send(const std::vector<std::string>& datagrams)
    {
        for (const auto& d : datagrams)
            EXPECT_TRUE(sender->send_to("127.0.0.1", source.port(), d));
        // Arrival is asynchronous. Sampling before all datagrams are waiting would take in only
        // some of them and make the packet counts vary.
        EXPECT_TRUE(pump_until(h, [&] { return source.waiting() >= datagrams.size(); }, 5));
        source.sample(0);
    }
    void send(const json& datagram) { send(std::vector<std::string> { datagram.dump() }); }

    // Source and socket are both built from the harness's app, so the harness is declared first
    // and destroyed last.
    AppHarness h;
    LiveSource source { h.app() };
    std::unique_ptr<UdpSocket> sender;
};

} // namespace

TEST(LiveSource, DatagramsAreCountedTakenWholeFirstAndSmoothedAfter)
{
    Feed f;
    json first = { { "tracked", true }, { "joints", joint_list() }, { "p0slot", 2 }, { "multi", { point_list() } } };
    f.send(first);
    EXPECT_EQ(f.source.packets, 1);
    EXPECT_TRUE(f.source.tracked);
    EXPECT_EQ(f.source.p0_slot, 2);
    EXPECT_FLOAT_EQ(f.source.joints[3].x, 0.3f); // taken whole
    EXPECT_FLOAT_EQ(f.source.pelvis.y, 1.0f);
    ASSERT_EQ(f.source.multi_points().size(), 1u);

    f.send(json { { "tracked", true }, { "joints", joint_list(1.0f) } }); // every joint 1 m to the side
    // The old value moves 0.6 of the way to the new one: 0.3 + 0.6 * (1.3 - 0.3) = 0.9.
    EXPECT_NEAR(f.source.joints[3].x, 0.9f, 1e-5); // 0.6 m of the metre
    // What a datagram leaves out is reset, not remembered: the slot returns to -1 and the list of
    // people empties.
    EXPECT_EQ(f.source.p0_slot, -1);
    EXPECT_TRUE(f.source.multi_points().empty());

    WorldJoints kept = f.source.joints;
    // Untracked, the joints are ignored even though they were sent, but the other people are still
    // taken.
    f.send(json { { "tracked", false }, { "joints", joint_list(5.0f) }, { "multi", { point_list() } } });
    EXPECT_EQ(f.source.packets, 3);
    EXPECT_FALSE(f.source.tracked);
    EXPECT_EQ(f.source.joints, kept);
    ASSERT_EQ(f.source.multi_points().size(), 1u);
    f.send(json { { "tracked", false } });
    EXPECT_EQ(f.source.p0_slot, -1);
    EXPECT_TRUE(f.source.multi_points().empty());
}

TEST(LiveSource, WhatIsNotAJsonObjectIsNotCountedAndBadEntriesSkipTheirSet)
{
    Feed f;
    // The last two are valid JSON but not objects, so parsing alone is not enough to be counted.
    f.send(std::vector<std::string> { "not json", "[1, 2]", "42" });
    EXPECT_EQ(f.source.packets, 0);
    f.send(json { { "tracked", true }, { "joints", joint_list() } });
    WorldJoints before = f.source.joints;

    json text_joint = joint_list(2.0f);
    text_joint[4] = { "a", 1, 2 };
    json short_joint = joint_list(2.0f);
    short_joint[7] = { 1 };
    json too_few = joint_list(2.0f);
    too_few.erase(too_few.end() - 1);
    // Each of these counts as a packet, yet one bad entry refuses the whole set. Had the good
    // joints been taken, they would have moved by 0.6 * 2 = 1.2 m.
    for (const json& bad : { text_joint, short_joint, too_few, json("joints"), json(nullptr) }) {
        int packets = f.source.packets;
        f.send(json { { "tracked", true }, { "joints", bad } });
        EXPECT_EQ(f.source.packets, packets + 1) << bad.dump();
        EXPECT_EQ(f.source.joints, before) << bad.dump();
    }
    // A non-finite number cannot arrive as JSON text; a huge one is refused all the same.
    json huge = joint_list(2.0f);
    // 1e300 is finite as a double but far beyond the range of a float.
    huge[0] = { 1e300, 0, 0 };
    f.send(json { { "tracked", true }, { "joints", huge } });
    EXPECT_EQ(f.source.joints, before);
}

TEST(LiveSource, PointsMapAroundThePelvisBeforeAScreenSetAndIntoTheCameraPictureAfter)
{
    Feed f;
    f.send(json { { "tracked", true }, { "joints", joint_list() } });
    // With no screen set, the pelvis sits at the canvas centre and a metre is 440 px: joint 1, 0.1
    // m aside and 0.01 m up, lands at (1004, 535.6).
    ScreenPoints world = f.source.screen_points();
    EXPECT_FLOAT_EQ(world[0].x, 960.0f);
    EXPECT_FLOAT_EQ(world[0].y, 540.0f);
    EXPECT_NEAR(world[1].x, 960.0f + 0.1f * 440.0f, 1e-3);
    EXPECT_NEAR(world[1].y, 540.0f - 0.01f * 440.0f, 1e-3);

    json screen = point_list();
    screen[1] = { 0.0, 0.0 };
    f.send(json { { "tracked", true }, { "screen", screen }, { "aspect", 1.7778 } });
    // The picture's centre maps to (960, 594) and its top left corner to (364.8, 259.2), so it is
    // drawn 1190.4 px wide and 669.6 px high, the ratio of 1.7778 that was sent.
    ScreenPoints mapped = f.source.screen_points();
    EXPECT_NEAR(mapped[0].x, 960.0f, 1e-3);
    EXPECT_NEAR(mapped[0].y, 594.0f, 1e-3);
    EXPECT_NEAR(mapped[1].x, 364.8f, 0.1);
    EXPECT_NEAR(mapped[1].y, 259.2f, 0.1);

    // A null entry keeps its place as an empty one, so the index of a person stays the slot
    // number.
    f.send(json { { "tracked", false }, { "multi", { point_list(), nullptr, point_list(0, 0) } } });
    auto multi = f.source.multi_points();
    ASSERT_EQ(multi.size(), 3u);
    EXPECT_TRUE(multi[0].has_value());
    EXPECT_FALSE(multi[1].has_value());
    ASSERT_TRUE(multi[2].has_value());
    EXPECT_NEAR((*multi[2])[5].x, 364.8f, 0.1);
}

TEST(LiveSource, APortAlreadyTakenCannotBeStartedAndNothingArrives)
{
    Feed f;
    LiveSource second { f.h.app() };
    // The first source still holds the port. A failed start leaves an object that can be sampled
    // and simply reports nothing.
    EXPECT_FALSE(second.start(f.source.port()));
    EXPECT_FALSE(second.is_started());
    second.sample(0);
    EXPECT_EQ(second.packets, 0);
    EXPECT_FALSE(second.tracked);
    EXPECT_DOUBLE_EQ(second.duration(), 1e9);
}

} // namespace tlw::test
