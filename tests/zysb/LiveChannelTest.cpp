// The live sensor channel in its three layouts, through the real library:
// writer and reader in one process, the heartbeat on a manual clock.
#include "tests/zysb/LibraryFixture.h"

namespace tlw::test {
namespace {

using namespace zysb;

struct Layout {
    const char* writer;
    const char* reader;
    int slots;
};

const Layout LAYOUTS[] = {
    { "ZysbZytWriter", "ZysbZytSensor", MAX_USERS_ZYT },
    { "ZysbCanonicalWriter", "ZysbCanonicalSensor", MAX_USERS_CANONICAL },
    { "ZysbSensorWriter", "ZysbSensor", MAX_USERS_V1 },
};

void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.reader; }

bool open_reader(ZysbLiveReader& reader)
{
    if (auto* zyt = dynamic_cast<ZysbZytSensor*>(&reader))
        return zyt->open("");
    if (auto* canonical = dynamic_cast<ZysbCanonicalSensor*>(&reader))
        return canonical->open("");
    return dynamic_cast<ZysbSensor&>(reader).open();
}

double heartbeat_seconds(const ZysbLiveReader& reader)
{
    if (auto* zyt = dynamic_cast<const ZysbZytSensor*>(&reader))
        return zyt->heartbeat_age_sec();
    if (auto* canonical = dynamic_cast<const ZysbCanonicalSensor*>(&reader))
        return canonical->heartbeat_age_ms() / 1000.0;
    return dynamic_cast<const ZysbSensor&>(reader).heartbeat_age();
}

int slot_id(const ZysbLiveReader& reader, int slot)
{
    if (auto* zyt = dynamic_cast<const ZysbZytSensor*>(&reader))
        return zyt->get_person_id(slot);
    if (auto* canonical = dynamic_cast<const ZysbCanonicalSensor*>(&reader))
        return canonical->get_track_id(slot);
    return dynamic_cast<const ZysbSensor&>(reader).get_user_index(slot);
}

// Screen joints in the one convention of the app: normalised, y up.
std::vector<Vec2> screen_y_up(const ZysbLiveReader& reader, int slot)
{
    if (auto* zyt = dynamic_cast<const ZysbZytSensor*>(&reader))
        return zyt->get_screen(slot);
    if (auto* canonical = dynamic_cast<const ZysbCanonicalSensor*>(&reader)) {
        auto points = canonical->get_screen(slot);
        for (Vec2& p : points)
            p.y = 1.0f - p.y;
        return points;
    }
    return dynamic_cast<const ZysbSensor&>(reader).get_joints(slot);
}

WriterInfo info_for(int max_users)
{
    WriterInfo info;
    info.max_users = max_users;
    info.sensor_type = SENSOR_TYPE_CAMERA_REPLAY;
    info.source_name = "test";
    info.crop_size = Size { 32, 48 };
    info.capture_size = Size { 640, 480 };
    return info;
}

class LiveChannelTest : public LibraryFixture, public ::testing::WithParamInterface<Layout> {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        writer = make<ZysbLiveWriter>(GetParam().writer);
        reader = make<ZysbLiveReader>(GetParam().reader);
        ASSERT_TRUE(writer && reader);
    }

    ObjectPtr<ZysbLiveWriter> writer { nullptr, {} };
    ObjectPtr<ZysbLiveReader> reader { nullptr, {} };
};

TEST_P(LiveChannelTest, ReaderOpensOnlyWhileAWriterHoldsTheChannel)
{
    EXPECT_FALSE(open_reader(*reader));
    ASSERT_TRUE(writer->open("", info_for(GetParam().slots)));
    EXPECT_TRUE(open_reader(*reader));
}

TEST_P(LiveChannelTest, FrameArrivesOnceWithEveryPersonInItsSlot)
{
    ASSERT_TRUE(writer->open("", info_for(GetParam().slots)));
    ASSERT_TRUE(open_reader(*reader));
    EXPECT_FALSE(reader->poll()) << "nothing published yet";

    LiveFrame frame;
    frame.people = { make_person(0, 501), make_person(GetParam().slots - 1, 502, 0.1f) };
    ASSERT_TRUE(writer->publish(frame));
    ASSERT_TRUE(reader->poll());
    EXPECT_FALSE(reader->poll()) << "the same frame is taken once";

    EXPECT_EQ(reader->user_count(), 2);
    EXPECT_EQ(reader->sensor_type(), SENSOR_TYPE_CAMERA_REPLAY);
    EXPECT_EQ(slot_id(*reader, 0), 501);
    EXPECT_EQ(slot_id(*reader, GetParam().slots - 1), 502);
    EXPECT_EQ(slot_id(*reader, 1), -1);
    EXPECT_EQ(slot_id(*reader, GetParam().slots), -1) << "beyond the layout";
    EXPECT_EQ(slot_id(*reader, -1), -1);

    auto screen = screen_y_up(*reader, 0);
    ASSERT_EQ(screen.size(), size_t(JOINT_COUNT));
    auto expected = make_person(0, 501);
    for (int j = 0; j < JOINT_COUNT; ++j) {
        EXPECT_NEAR(screen[j].x, expected.screen[j].x, 1e-6);
        EXPECT_NEAR(screen[j].y, expected.screen[j].y, 1e-6);
    }
    auto world = reader->get_world(0);
    ASSERT_EQ(world.size(), size_t(JOINT_COUNT));
    EXPECT_FLOAT_EQ(world[24].y, expected.world[24].y);
    EXPECT_EQ(reader->get_confidence(0).size(), size_t(JOINT_COUNT));
    EXPECT_TRUE(reader->get_world(1).empty());
}

TEST_P(LiveChannelTest, PeopleBeyondTheWritersSlotsOrWithoutIdAreLeftOut)
{
    ASSERT_TRUE(writer->open("", info_for(2)));
    ASSERT_TRUE(open_reader(*reader));
    LiveFrame frame;
    frame.people = { make_person(0, -1), make_person(1, 7), make_person(2, 8) };
    writer->publish(frame);
    ASSERT_TRUE(reader->poll());
    EXPECT_EQ(reader->user_count(), 1);
    EXPECT_EQ(slot_id(*reader, 0), -1);
    EXPECT_EQ(slot_id(*reader, 1), 7);
    EXPECT_EQ(slot_id(*reader, 2), -1);
}

TEST_P(LiveChannelTest, HeartbeatAgesOnTheInjectedClock)
{
    ASSERT_TRUE(writer->open("", info_for(1)));
    ASSERT_TRUE(open_reader(*reader));
    EXPECT_NEAR(heartbeat_seconds(*reader), 0.0, 1e-6);
    m_clock.advance(1.5);
    EXPECT_NEAR(heartbeat_seconds(*reader), 1.5, 1e-6);
    writer->heartbeat();
    EXPECT_NEAR(heartbeat_seconds(*reader), 0.0, 1e-6);
    m_clock.advance(0.25);
    writer->publish(LiveFrame {});
    EXPECT_NEAR(heartbeat_seconds(*reader), 0.0, 1e-6) << "publishing beats too";
}

TEST_P(LiveChannelTest, SecondWriterIsRefusedWhileTheFirstHoldsTheChannel)
{
    ASSERT_TRUE(writer->open("", info_for(1)));
    auto second = make<ZysbLiveWriter>(GetParam().writer);
    EXPECT_FALSE(second->open("", info_for(1)));
    EXPECT_NE(second->last_error().find("already has a writer"), std::string::npos) << second->last_error();
    writer->close();
    EXPECT_TRUE(second->open("", info_for(1)));
}

TEST_P(LiveChannelTest, ReaderFollowsANewWriterAfterTheOldOneLeft)
{
    ASSERT_TRUE(writer->open("", info_for(GetParam().slots)));
    ASSERT_TRUE(open_reader(*reader));
    LiveFrame frame;
    frame.people = { make_person(0, 1) };
    writer->publish(frame);
    ASSERT_TRUE(reader->poll());
    writer->close();
    m_clock.advance(3.0);
    EXPECT_FALSE(reader->poll());
    EXPECT_NEAR(heartbeat_seconds(*reader), 3.0, 1e-6) << "the old heartbeat only ages";

    auto next = make<ZysbLiveWriter>(GetParam().writer);
    ASSERT_TRUE(next->open("", info_for(GetParam().slots)));
    frame.people = { make_person(0, 2) };
    next->publish(frame);
    ASSERT_TRUE(reader->poll());
    EXPECT_EQ(slot_id(*reader, 0), 2);
    EXPECT_NEAR(heartbeat_seconds(*reader), 0.0, 1e-6);
}

TEST_P(LiveChannelTest, ChannelPrefixKeepsInstancesApart)
{
    ASSERT_TRUE(writer->open("", info_for(1)));
    setenv("ZYSB_CHANNEL_PREFIX", (m_prefix + "other_").c_str(), 1);
    auto elsewhere = make<ZysbLiveReader>(GetParam().reader);
    EXPECT_FALSE(open_reader(*elsewhere));
    auto other_writer = make<ZysbLiveWriter>(GetParam().writer);
    EXPECT_TRUE(other_writer->open("", info_for(1))) << "a writer under another prefix is no rival";
}

TEST_P(LiveChannelTest, FramesAreNeverTakenHalfWritten)
{
    // A writer thread publishes frames whose joints all carry the frame's
    // number; every frame the reader takes in must carry one number only.
    ASSERT_TRUE(writer->open("", info_for(GetParam().slots)));
    ASSERT_TRUE(open_reader(*reader));
    std::atomic<bool> done { false };
    std::thread publisher([&] {
        LiveFrame frame;
        frame.people.resize(size_t(GetParam().slots));
        for (int n = 1; !done.load(); ++n) {
            for (int s = 0; s < GetParam().slots; ++s) {
                frame.people[size_t(s)] = make_person(s, 1);
                for (auto& joint : frame.people[size_t(s)].world)
                    joint = Vec3 { float(n), float(n), float(n) };
            }
            writer->publish(frame);
        }
    });
    int taken = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < deadline) {
        if (!reader->poll())
            continue;
        ++taken;
        float first = reader->get_world(0).at(0).x;
        for (int s = 0; s < GetParam().slots; ++s)
            for (const Vec3& joint : reader->get_world(s))
                ASSERT_EQ(joint.z, first) << "a torn frame was taken in";
    }
    done.store(true);
    publisher.join();
    EXPECT_GT(taken, 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, LiveChannelTest, ::testing::ValuesIn(LAYOUTS),
    [](const auto& info) { return std::string(info.param.reader); });

// Colour frames: copied only once asked for, at the writer's size.
class ColourChannelTest : public LibraryFixture { };

TEST_F(ColourChannelTest, ZytColourIsCopiedOnlyAfterItWasAskedFor)
{
    auto writer = make<ZysbLiveWriter>("ZysbZytWriter");
    auto reader = make<ZysbZytSensor>("ZysbZytSensor");
    ASSERT_TRUE(writer->open("", info_for(2)));
    ASSERT_TRUE(reader->open(""));
    Image colour = make_image(1280, 720);
    LiveFrame frame;
    frame.people = { make_person(0, 3) };
    frame.color = &colour;
    frame.matte_in_alpha = true;
    writer->publish(frame);
    ASSERT_TRUE(reader->poll());
    EXPECT_EQ(reader->get_color_image(), nullptr) << "not asked for yet";
    EXPECT_EQ(reader->full_color_size().width, 1280);
    EXPECT_TRUE(reader->matte_present());

    reader->set_copy_color(true);
    reader->set_copy_crops(true);
    writer->publish(frame);
    ASSERT_TRUE(reader->poll());
    const Image* image = reader->get_color_image();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 1280);
    EXPECT_EQ(image->height, 720);
    EXPECT_EQ(image->rgba, colour.rgba);
    EXPECT_EQ(reader->user_image_size().width, 32);
    const Image* crop = reader->get_crop_image(0);
    ASSERT_NE(crop, nullptr);
    EXPECT_EQ(crop->width, 32);
    EXPECT_EQ(crop->height, 48);
    EXPECT_EQ(reader->get_crop_image(1), nullptr);

    reader->close();
    ASSERT_TRUE(reader->open(""));
    writer->publish(frame);
    ASSERT_TRUE(reader->poll());
    EXPECT_EQ(reader->get_color_image(), nullptr) << "a reopened reader copies nothing until asked again";
    EXPECT_EQ(reader->get_crop_image(0), nullptr);
}

TEST_F(ColourChannelTest, CanonicalGivesPixelJointsAndBoundsOfTheColourFrame)
{
    auto writer = make<ZysbLiveWriter>("ZysbCanonicalWriter");
    auto reader = make<ZysbCanonicalSensor>("ZysbCanonicalSensor");
    ASSERT_TRUE(writer->open("", info_for(6)));
    ASSERT_TRUE(reader->open(""));
    Image colour = make_image(1280, 720);
    LiveFrame frame;
    auto person = make_person(0, 11);
    person.screen[3] = Vec2 { 0.25f, 0.5f };
    frame.people = { person };
    frame.color = &colour;
    writer->publish(frame);
    ASSERT_TRUE(reader->poll());
    auto pixel = reader->get_pixel(0);
    ASSERT_EQ(pixel.size(), size_t(JOINT_COUNT));
    EXPECT_FLOAT_EQ(pixel[3].x, 320.0f);
    EXPECT_FLOAT_EQ(pixel[3].y, 360.0f);
    Rect bounds = reader->get_bounds_px(0);
    EXPECT_GT(bounds.w, 0.0f);
    EXPECT_LE(bounds.x + bounds.w, 1280.0f);
    EXPECT_FALSE(reader->matte_present());
    EXPECT_TRUE(reader->color_present());
    EXPECT_EQ(reader->source_name(), "test");
    EXPECT_FALSE(reader->session_id().empty());
    EXPECT_EQ(reader->accepted_frames(), 1);
}

TEST_F(ColourChannelTest, OldestLayoutFillsImagesFromThePollAfterTheFirstRequest)
{
    auto writer = make<ZysbLiveWriter>("ZysbSensorWriter");
    auto reader = make<ZysbSensor>("ZysbSensor");
    ASSERT_TRUE(writer->open("", info_for(4)));
    ASSERT_TRUE(reader->open());
    Image colour = make_image(640, 480);
    LiveFrame frame;
    frame.people = { make_person(1, 4) };
    frame.color = &colour;
    frame.matte_in_alpha = true;
    writer->publish(frame);
    ASSERT_TRUE(reader->poll());
    EXPECT_EQ(reader->get_fullcolor_image(), nullptr);
    EXPECT_EQ(reader->get_crop_image(1), nullptr);
    writer->publish(frame);
    ASSERT_TRUE(reader->poll());
    ASSERT_NE(reader->get_fullcolor_image(), nullptr);
    EXPECT_EQ(reader->get_fullcolor_image()->width, 640);
    ASSERT_NE(reader->get_crop_image(1), nullptr);
    EXPECT_EQ(reader->get_crop_image(1)->height, 48);
}

TEST_F(ColourChannelTest, ColourFrameLargerThanTheChannelIsLeftOut)
{
    auto writer = make<ZysbLiveWriter>("ZysbZytWriter");
    auto reader = make<ZysbZytSensor>("ZysbZytSensor");
    ASSERT_TRUE(writer->open("", info_for(1)));
    ASSERT_TRUE(reader->open(""));
    reader->set_copy_color(true);
    Image huge = make_image(2000, 10);
    Image broken;
    broken.width = 100;
    broken.height = 100; // no pixels
    for (const Image* colour : { &huge, &broken }) {
        LiveFrame frame;
        frame.color = colour;
        EXPECT_TRUE(writer->publish(frame));
        ASSERT_TRUE(reader->poll());
        EXPECT_EQ(reader->get_color_image(), nullptr);
        EXPECT_EQ(reader->full_color_size().width, 0);
    }
}

TEST_F(ColourChannelTest, ZytReaderSeesTheWriterGoneAndItsDescription)
{
    auto writer = make<ZysbLiveWriter>("ZysbZytWriter");
    auto reader = make<ZysbZytSensor>("ZysbZytSensor");
    WriterInfo info = info_for(3);
    info.model = "camera-replay";
    info.fps = 30.0f;
    info.capabilities = CAP_COLOR | CAP_WORLD_JOINTS;
    ASSERT_TRUE(writer->open("", info));
    ASSERT_TRUE(reader->open(""));
    EXPECT_EQ(reader->max_users(), 3) << "known at open, before the first frame";
    EXPECT_EQ(reader->live_writer_pid(), int(getpid()));
    EXPECT_TRUE(reader->is_live());
    m_clock.advance(1.0);
    EXPECT_FALSE(reader->is_live()) << "a heartbeat 1 s old is stale";
    writer->heartbeat();
    EXPECT_TRUE(reader->is_live());
    writer->publish(LiveFrame {});
    ASSERT_TRUE(reader->poll());
    EXPECT_EQ(reader->model(), "camera-replay");
    EXPECT_FLOAT_EQ(reader->fps(), 30.0f);
    EXPECT_EQ(reader->capabilities(), CAP_COLOR | CAP_WORLD_JOINTS);
    EXPECT_EQ(reader->joints_tracked(), ALL_JOINTS_MASK);
    EXPECT_EQ(reader->joint_count(), JOINT_COUNT);
    writer->close();
    EXPECT_EQ(reader->live_writer_pid(), 0);
    EXPECT_FALSE(reader->is_live());
}

} // namespace
} // namespace tlw::test
