/*
 * Drives a Sensor frame by frame against in-memory channels and checks which reader it opens, when
 * it tries again, and what its queries return while open and closed. A test fills the channels in
 * a Readers set, hands the fake readers to a Sensor through make(), then alternates between
 * changing a channel and calling update(). The channels stay shared after that, so a later change
 * to one reaches the Sensor through its reader, and the call counters on it show what the Sensor
 * did. Readers is declared before the Sensor in each test so that it outlives it.
 */
#include "common/Sensor.h"

#include "tests/support/AppHarness.h"
#include "tests/support/FakeZysb.h"

#include <gtest/gtest.h>

using namespace tlw;
using namespace tlw::test;

namespace {

// The retry tests count in these steps: 45 of them make the 1.5 s retry wait.
constexpr double FRAME = 1.0 / 30.0;

zysb::Image picture(int w, int h, uint8_t red)
{
    zysb::Image image;
    image.width = w;
    image.height = h;
    image.rgba.assign(static_cast<size_t>(w * h * 4), red);
    return image;
}

FakePerson person_with_id(int id)
{
    FakePerson person;
    person.id = id;
    return person;
}

// Holds one channel per layout and makes the readers over them. The channels must stay in place
// for as long as a Sensor uses readers made from them.
struct Readers {
    FakeChannel zyt;
    FakeChannel canonical;
    FakeChannel v1;
    // Not owned: the reader belongs to the SensorReaders that make() returns, and later to the
    // Sensor. Stays null unless make() was asked for that reader, and must not be used after the
    // Sensor is gone.
    FakeZytReader* zyt_reader = nullptr;

    SensorReaders make(bool with_zyt, bool with_canonical, bool with_v1)
    {
        SensorReaders r;
        if (with_zyt) {
            zyt_reader = new FakeZytReader(zyt);
            r.zyt = own<zysb::ZysbZytSensor>(zyt_reader);
        }
        if (with_canonical)
            r.canonical = own<zysb::ZysbCanonicalSensor>(new FakeCanonicalReader(canonical));
        if (with_v1)
            r.v1 = own<zysb::ZysbSensor>(new FakeV1Reader(v1));
        return r;
    }
};

} // namespace

TEST(Sensor, WithoutAnyReaderEveryQueryIsNeutral)
{
    Sensor sensor(nullptr, SensorReaders {});
    int frames = 0;
    sensor.frame_ready.connect([&] { ++frames; });
    // 100 frames are about 3.3 s, long enough to pass the 1.5 s retry wait twice with nothing to
    // open.
    for (int i = 0; i < 100; ++i)
        sensor.update(FRAME);
    EXPECT_FALSE(sensor.is_connected_to_sensor());
    EXPECT_FALSE(sensor.is_active());
    EXPECT_EQ(sensor.backend_name(), "none");
    EXPECT_EQ(sensor.heartbeat_age(), 1000000000.0);
    EXPECT_EQ(sensor.max_users(), 6);
    EXPECT_TRUE(sensor.get_joints(0).empty());
    EXPECT_EQ(sensor.get_track_id(0), -1);
    EXPECT_EQ(sensor.get_user_index(0), -1);
    // 33554431 is 2^25 - 1: one bit set for each of the 25 joints, even with no reader.
    EXPECT_EQ(sensor.joints_tracked(), 33554431u);
    EXPECT_EQ(sensor.last_error(), "");
    EXPECT_EQ(sensor.get_color_texture(), nullptr);
    EXPECT_EQ(sensor.get_crop_texture(0), nullptr);
    EXPECT_FALSE(sensor.joint_supported(-1));
    EXPECT_EQ(frames, 0);
}

// All three readers are present in every case; only the writers differ. With the first writer
// missing, for example, the Sensor must pass over that reader and settle on "canonical" within a
// single update.
TEST(Sensor, OpensTheFirstLayoutThatAnswersInOrder)
{
    struct Case {
        bool zyt, canonical, v1;
        const char* backend;
        int max_users;
    };
    const Case cases[] = {
        { true, true, true, "zyt-v2", 3 },
        { false, true, true, "canonical", 6 },
        { false, false, true, "v1", 4 },
    };
    for (const auto& c : cases) {
        Readers readers;
        readers.zyt.writer_present = c.zyt;
        readers.canonical.writer_present = c.canonical;
        readers.v1.writer_present = c.v1;
        Sensor sensor(nullptr, readers.make(true, true, true));
        sensor.update(FRAME);
        EXPECT_TRUE(sensor.is_connected_to_sensor()) << c.backend;
        EXPECT_EQ(sensor.backend_name(), c.backend);
        EXPECT_EQ(sensor.max_users(), c.max_users) << c.backend;
    }
}

TEST(Sensor, RetriesEveryOneAndAHalfSecondsWhileClosed)
{
    Readers readers;
    readers.canonical.writer_present = false;
    Sensor sensor(nullptr, readers.make(false, true, false));
    sensor.update(FRAME); // the first frame tries at once
    EXPECT_EQ(readers.canonical.open_calls, 1);
    for (int i = 0; i < 44; ++i) // 1.47 s
        sensor.update(FRAME);
    EXPECT_EQ(readers.canonical.open_calls, 1);
    // Frame 45 falls on 1.5 s, where rounding of the summed steps may land on either side. Frame
    // 46 is surely past it, so exactly one more try is expected after both.
    sensor.update(FRAME);
    sensor.update(FRAME);
    EXPECT_EQ(readers.canonical.open_calls, 2);

    readers.canonical.writer_present = true;
    sensor.reconnect(); // closed already: the next frame tries at once
    sensor.update(FRAME);
    EXPECT_EQ(readers.canonical.open_calls, 3);
    EXPECT_TRUE(sensor.is_connected_to_sensor());
}

TEST(Sensor, CanonicalJointsComeWithYUpAndStaleWriterTurnsInactiveButStaysOpen)
{
    Readers readers;
    FakePerson person;
    person.id = 501;
    // The channel's y runs downwards and the Sensor's upwards, so 0.2 here comes back as 1 - 0.2 =
    // 0.8, both in the joint and in the head viewport.
    person.screen[3] = { 0.3f, 0.2f };
    readers.canonical.people[0] = person;
    readers.canonical.publish();
    Sensor sensor(nullptr, readers.make(false, true, false));
    sensor.update(FRAME);
    ASSERT_TRUE(sensor.is_canonical());
    auto joints = sensor.get_joints(0);
    ASSERT_EQ(joints.size(), 25u);
    EXPECT_FLOAT_EQ(joints[3].x, 0.3f);
    EXPECT_FLOAT_EQ(joints[3].y, 0.8f);
    EXPECT_EQ(sensor.get_track_id(0), 501);
    EXPECT_EQ(sensor.get_user_index(0), 0);
    // Slot 1 holds nobody, so its user index is -1 and its head viewport stays at zero.
    EXPECT_EQ(sensor.get_user_index(1), -1);
    EXPECT_FLOAT_EQ(sensor.get_identity_confidence(0), 1.0f);
    EXPECT_FLOAT_EQ(sensor.get_head_viewport(0).y, 0.8f);
    EXPECT_EQ(sensor.get_head_viewport(1).x, 0.0f);
    EXPECT_TRUE(sensor.is_active());

    // The age is read at the time of the query, with no update between. The limit is exclusive:
    // 0.999 s still counts as active, 1.0 s does not.
    readers.canonical.heartbeat_age = 0.999;
    EXPECT_TRUE(sensor.is_active());
    readers.canonical.heartbeat_age = 1.0;
    for (int i = 0; i < 10; ++i)
        sensor.update(FRAME);
    EXPECT_FALSE(sensor.is_active());
    EXPECT_TRUE(sensor.is_connected_to_sensor());
    EXPECT_EQ(readers.canonical.close_calls, 0);
}

TEST(Sensor, ZytWriterGoneClosesAndTriesAgainLater)
{
    Readers readers;
    readers.zyt.people[1] = person_with_id(7);
    readers.zyt.publish();
    Sensor sensor(nullptr, readers.make(true, false, false));
    // Set before the first update, because that is when the reader is opened and the user count
    // taken.
    readers.zyt_reader->slots = 2;
    sensor.update(FRAME);
    ASSERT_TRUE(sensor.is_zyt());
    EXPECT_EQ(sensor.max_users(), 2);
    EXPECT_EQ(sensor.get_user_index(1), 1);
    EXPECT_FLOAT_EQ(sensor.get_identity_confidence(1), 0.75f);
    EXPECT_FLOAT_EQ(sensor.get_grip(1).y, 1.0f);
    EXPECT_FLOAT_EQ(sensor.face_feed_hz(), 5.0f);

    // A pid of 0 stands for a writer that has gone. Unlike a stale heartbeat, this closes the
    // reader on the next update.
    readers.zyt.pid = 0;
    sensor.update(FRAME);
    EXPECT_FALSE(sensor.is_connected_to_sensor());
    EXPECT_FALSE(sensor.is_active());
    EXPECT_EQ(readers.zyt.close_calls, 1);
    EXPECT_EQ(sensor.max_users(), 2); // kept from the layout last opened
    // Taken after the close, so that the counts below cover only the tries that follow it.
    const int tries = readers.zyt.open_calls;
    readers.zyt.pid = 99;
    // The writer is back, but 43 frames are only 1.43 s, so the wait still holds. Three more bring
    // it to 46 frames, about 1.53 s, and one try.
    for (int i = 0; i < 43; ++i)
        sensor.update(FRAME);
    EXPECT_EQ(readers.zyt.open_calls, tries);
    for (int i = 0; i < 3; ++i)
        sensor.update(FRAME);
    EXPECT_EQ(readers.zyt.open_calls, tries + 1);
    EXPECT_TRUE(sensor.is_zyt());
}

// The slot count comes from the writer, so a huge or negative one must still give a user count
// between 0 and MAX_USERS_ZYT_CAP.
TEST(Sensor, ZytSlotCountBeyondTheLayoutIsCappedAtItsSlots)
{
    for (int slots : { 2000000000, -5 }) {
        Readers readers;
        readers.zyt.publish();
        Sensor sensor(nullptr, readers.make(true, false, false));
        readers.zyt_reader->slots = slots;
        sensor.update(FRAME);
        ASSERT_TRUE(sensor.is_zyt());
        EXPECT_GE(sensor.max_users(), 0) << slots;
        EXPECT_LE(sensor.max_users(), Sensor::MAX_USERS_ZYT_CAP) << slots;
    }
}

// The frame published before opening is delivered by the same update that opens the reader. An
// update without a new publish sends no signal, and frames_received() already includes the new
// frame when the handler runs.
TEST(Sensor, FrameReadyComesOncePerAcceptedFrameAlsoThroughTheOpeningFrame)
{
    Readers readers;
    readers.zyt.publish();
    Sensor sensor(nullptr, readers.make(true, false, false));
    int frames = 0;
    sensor.frame_ready.connect([&] {
        ++frames;
        EXPECT_EQ(sensor.frames_received(), frames);
    });
    sensor.update(FRAME);
    EXPECT_EQ(frames, 1);
    sensor.update(FRAME);
    EXPECT_EQ(frames, 1);
    readers.zyt.publish();
    sensor.update(FRAME);
    EXPECT_EQ(frames, 2);
}

TEST(Sensor, ColourTextureStartsCopyingThenFollowsTheFrameInPlace)
{
    AppHarness harness;
    Readers readers;
    readers.canonical.color = picture(1280, 720, 200);
    readers.canonical.publish();
    Sensor sensor(&harness.app(), readers.make(false, true, false));
    sensor.update(FRAME);

    EXPECT_EQ(sensor.get_color_texture(), nullptr); // switches copying on
    EXPECT_TRUE(readers.canonical.copy_color);
    EXPECT_EQ(sensor.get_color_texture(), nullptr); // nothing copied yet

    // Copying only affects frames taken after it was switched on, so a new frame has to be
    // published and polled before a texture exists.
    readers.canonical.publish();
    sensor.update(FRAME);
    auto first = sensor.get_color_texture();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width(), 1280);
    EXPECT_EQ(first->height(), 720);
    EXPECT_EQ(sensor.get_color_texture(), first);

    readers.canonical.color = picture(1280, 720, 10);
    readers.canonical.publish();
    sensor.update(FRAME);
    auto second = sensor.get_color_texture();
    EXPECT_EQ(second, first); // updated in place
    ASSERT_NE(sensor.color_frame(), nullptr);
    EXPECT_EQ(sensor.color_frame()->pixel(0, 0).r, 10);

    // A frame of another size must give a texture of that size, not the old 1280 wide one.
    readers.canonical.color = picture(640, 360, 10);
    readers.canonical.publish();
    sensor.update(FRAME);
    auto third = sensor.get_color_texture();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->width(), 640);

    sensor.reconnect(); // a reopened channel starts copying afresh
    sensor.update(FRAME);
    EXPECT_EQ(sensor.get_color_texture(), nullptr);
}

TEST(Sensor, CropTexturesOnlyOnLayoutsWithCrops)
{
    AppHarness harness;
    Readers readers;
    readers.zyt.people[0] = person_with_id(1);
    readers.zyt.crops[0] = picture(64, 64, 50);
    readers.zyt.publish();
    Sensor sensor(&harness.app(), readers.make(true, false, false));
    sensor.update(FRAME);
    // Unlike colour, the first request both switches crop copying on and returns a texture.
    auto crop = sensor.get_crop_texture(0);
    EXPECT_TRUE(readers.zyt.copy_crops);
    ASSERT_NE(crop, nullptr);
    EXPECT_EQ(crop->width(), 64);
    EXPECT_EQ(sensor.get_crop_texture(8), nullptr);

    readers.zyt_reader->crop_size = { 0, 0 }; // a writer without crops
    readers.zyt.publish();
    sensor.update(FRAME);
    EXPECT_EQ(sensor.get_crop_texture(0), nullptr);

    // The outer name is a whole Readers set, the inner one its channel. A crop is placed in the
    // channel, yet this layout must still return none.
    Readers canonical;
    canonical.canonical.crops[0] = picture(8, 8, 1);
    Sensor other(&harness.app(), canonical.make(false, true, false));
    other.update(FRAME);
    EXPECT_EQ(other.get_crop_texture(0), nullptr);
}

// This layout needs no first request to start copying: one update is enough for a texture.
TEST(Sensor, OldestLayoutGivesItsFullColourFrameWithoutAsking)
{
    AppHarness harness;
    Readers readers;
    readers.v1.color = picture(320, 240, 9);
    readers.v1.people[2] = person_with_id(0);
    readers.v1.publish();
    Sensor sensor(&harness.app(), readers.make(false, false, true));
    sensor.update(FRAME);
    auto texture = sensor.get_color_texture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 320);
    EXPECT_FALSE(sensor.has_matte());
    EXPECT_EQ(sensor.get_user_index(2), 2);
    // The person's id is 0, but the track id reported is the slot number, 2.
    EXPECT_EQ(sensor.get_track_id(2), 2);
}

TEST(Sensor, JointMasksAndInfoFollowTheLayout)
{
    Readers readers;
    Sensor sensor(nullptr, readers.make(true, false, false));
    sensor.update(FRAME);
    EXPECT_TRUE(sensor.joint_supported(0));
    EXPECT_TRUE(sensor.joint_supported(20)); // synthesized
    EXPECT_FALSE(sensor.joint_supported(21));
    // Joints are numbered 0 to 24, so 25 is already out of range.
    EXPECT_FALSE(sensor.joint_supported(25));
    auto info = sensor.sensor_info();
    EXPECT_EQ(info["backend"], "zyt-v2");
    EXPECT_EQ(info["model"], "replay");
    EXPECT_EQ(info["joint_count"], 25);
    EXPECT_EQ(sensor.capabilities(), 3u);

    // Closing must clear what described the open reader: the model entry disappears and the
    // capabilities drop from 3 to 0.
    readers.zyt.pid = 0;
    sensor.update(FRAME);
    auto closed = sensor.sensor_info();
    EXPECT_EQ(closed["backend"], "none");
    EXPECT_FALSE(closed.contains("model"));
    EXPECT_EQ(sensor.capabilities(), 0u);
}

TEST(Sensor, LastErrorPrefersTheZytReadersText)
{
    Readers readers;
    readers.zyt.writer_present = false;
    readers.canonical.writer_present = false;
    auto made = readers.make(true, true, false);
    // Fetched before the move, which passes ownership to the Sensor but leaves the readers where
    // they are. The casts hold because make() created exactly these types.
    auto* zyt = static_cast<FakeZytReader*>(made.zyt.get());
    auto* canonical = static_cast<FakeCanonicalReader*>(made.canonical.get());
    Sensor sensor(nullptr, std::move(made));
    canonical->error = "no canonical writer";
    // No update has run: the text is asked of the readers directly, and the zyt one wins as soon
    // as it has any.
    EXPECT_EQ(sensor.last_error(), "no canonical writer");
    zyt->error = "no zyt writer";
    EXPECT_EQ(sensor.last_error(), "no zyt writer");
}
