// Readers of the live and event channels against writers that break the
// layout: counts beyond the layout's limits, a segment cut after the reader
// attached, a writer whose heartbeat stopped, a ring count the records do
// not bear out. The test writes into the segments by hand, as such a writer
// would.
#include "tests/zysb/LibraryFixture.h"

#include "zysb/ChannelName.h"
#include "zysb/EventLayout.h"
#include "zysb/LiveLayout.h"
#include "zysb/LiveWriter.h"
#include "zysb/SharedMemory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>

namespace tlw::test {
namespace {

using namespace zysb;

// Sets a real writer and reader on the live channel, then maps the same shared memory a second
// time to overwrite header, counts and ring position behind their backs. Each test spoils one
// thing and checks that the reader reports no writer or no events instead of acting on the bad
// values. Three of them also check that reading goes on once the data is sound or another writer
// has taken over. A segment must exist before it can be mapped here, so the library's writer opens
// first. Staleness is driven by the fixture's manual clock.
WriterInfo one_player()
{
    WriterInfo info;
    info.max_users = 1;
    info.sensor_type = SENSOR_TYPE_CAMERA_REPLAY;
    info.source_name = "test";
    return info;
}

// The segment of a channel as another process maps it.
struct Segment {
    explicit Segment(const std::string& base)
        : name(ChannelName::resolve(base, ""))
    {
        std::string error;
        memory = SharedMemory::open_existing(name, error);
        // A constructor cannot use googletest's ASSERT macros, so a failed attach is reported but
        // does not stop the test. The accessors below need an attached memory.
        EXPECT_TRUE(memory) << error;
    }
    // The reference points into the shared mapping itself, so a store through it is what the
    // reader sees next. It is valid only while this object lives.
    ChannelHeader& header() const { return *reinterpret_cast<ChannelHeader*>(memory->data()); }
    template<typename T>
    T& at(size_t offset) const
    {
        return *reinterpret_cast<T*>(memory->data() + offset);
    }
    // Changes the frame area the way a writer publishes: under the lock,
    // with a new frame number.
    template<typename Change>
    void publish(Change&& change) const
    {
        // The sequence moves once before and once after the change: from an even 8 it stands at 9
        // while the data is being altered and at 10 when it is whole again.
        header().sequence.fetch_add(1);
        change();
        at<ZytFrame>(ZYT_GEOMETRY.frame_offset).head.frame_number += 1;
        header().sequence.fetch_add(1);
    }
    void cut_to(off_t bytes) const
    {
        // The object is opened again by name because ftruncate needs a descriptor. The cut applies
        // to the object, so mappings made earlier lose their pages beyond the new end too, and
        // touching those raises SIGBUS.
        int fd = shm_open(name.c_str(), O_RDWR, 0);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, bytes), 0);
        close(fd);
    }

    std::string name;
    std::unique_ptr<SharedMemory> memory;
};

class HostileChannelTest : public LibraryFixture {
protected:
    // Every test starts with a reader that has already read one good frame, so values left over
    // from that frame would show up in the checks.
    void SetUp() override
    {
        LibraryFixture::SetUp();
        writer = make<ZysbLiveWriter>("ZysbZytWriter");
        reader = make<ZysbZytSensor>("ZysbZytSensor");
        ASSERT_TRUE(writer && reader);
        ASSERT_TRUE(writer->open("", one_player()));
        LiveFrame frame;
        frame.people = { make_person(0, 1) };
        writer->publish(frame);
        ASSERT_TRUE(reader->open(""));
        ASSERT_TRUE(reader->poll());
    }

    static ZytFrame& frame_of(const Segment& segment) { return segment.at<ZytFrame>(ZYT_GEOMETRY.frame_offset); }

    ObjectPtr<ZysbLiveWriter> writer { nullptr, {} };
    ObjectPtr<ZysbZytSensor> reader { nullptr, {} };
};

TEST_F(HostileChannelTest, CountsBeyondTheLayoutReadAsNoWriter)
{
    Segment segment(LiveWriter::default_channel_of(ChannelLayout::ZYT));
    struct Case {
        int32_t max_users;
        int32_t user_count;
    };
    // One count is wrong at a time, too large or negative, while the other stays at a valid 1, so
    // each limit is tested alone.
    for (Case c : { Case { 2000000000, 1 }, Case { -1, 1 }, Case { 1, 2000000000 }, Case { 1, -3 } }) {
        SCOPED_TRACE(testing::Message() << c.max_users << " " << c.user_count);
        segment.publish([&] {
            frame_of(segment).writer.max_users = c.max_users;
            frame_of(segment).head.user_count = c.user_count;
        });
        EXPECT_FALSE(reader->poll());
        // The getters must fall back to their empty answers and not keep the person read from the
        // last good frame.
        EXPECT_EQ(reader->max_users(), 0);
        EXPECT_EQ(reader->live_writer_pid(), 0);
        EXPECT_EQ(reader->user_count(), 0);
        EXPECT_EQ(reader->get_person_id(0), -1);

        // Picks the two cases in which max_users is the bad count; the other two leave the
        // writer's block valid.
        if (c.user_count == 1) {
            // The writer's block is read at open: a fresh reader does not open.
            auto fresh = make<ZysbZytSensor>("ZysbZytSensor");
            EXPECT_FALSE(fresh->open(""));
            EXPECT_NE(fresh->last_error().find("limits"), std::string::npos) << fresh->last_error();
            EXPECT_EQ(fresh->max_users(), 0);
        }
        // Once the writer publishes a sound frame the channel reads again.
        LiveFrame sound;
        sound.people = { make_person(0, 5) };
        // The library's writer puts both counts right again, so the next case starts from a sound
        // channel.
        writer->publish(sound);
        ASSERT_TRUE(reader->open(""));
        ASSERT_TRUE(reader->poll());
        EXPECT_EQ(reader->max_users(), 1);
        EXPECT_EQ(reader->get_person_id(0), 5);
    }
}

TEST_F(HostileChannelTest, ABrokenChannelIsLoggedOnceNotEveryFrame)
{
    Segment segment(LiveWriter::default_channel_of(ChannelLayout::ZYT));
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 5; ++frame) {
        // Each pass publishes a new frame number, so five polls and five opens all meet the broken
        // block, yet one line may be logged.
        segment.publish([&] { frame_of(segment).writer.max_users = 2000000000; });
        EXPECT_FALSE(reader->poll());
        EXPECT_FALSE(reader->open("")) << "retried as the app retries a closed reader";
    }
    std::string err = testing::internal::GetCapturedStderr();
    size_t lines = 0;
    // Searching on from one past the last match counts every occurrence of the phrase.
    for (size_t at = err.find("breaks its layout's limits"); at != std::string::npos;
         at = err.find("breaks its layout's limits", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << err;
}

TEST_F(HostileChannelTest, SegmentCutAfterAttachReadsAsAStaleWriter)
{
    auto events_writer = make<ZyibWriter>("ZyibWriter");
    auto events = make<ZyibReader>("ZyibReader");
    ASSERT_TRUE(events_writer->open(""));
    ASSERT_TRUE(events->open(""));

    // The temporary maps the segment, cuts it and is gone at the end of the statement. Only the
    // first 4096 bytes stay, the header's start among them.
    Segment(LiveWriter::default_channel_of(ChannelLayout::ZYT)).cut_to(4096);
    Segment(EVENT_CHANNEL).cut_to(4096);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(reader->poll());
        EXPECT_TRUE(events->poll().empty());
    }
    EXPECT_EQ(reader->live_writer_pid(), 0);
    EXPECT_FALSE(reader->is_live());
    // The clock has not been advanced, so an age above 1000 cannot be elapsed time: it is how the
    // readers report a writer they can no longer see.
    EXPECT_GT(reader->heartbeat_age_sec(), 1000.0);
    EXPECT_GT(events->heartbeat_age(), 1000.0);
    EXPECT_EQ(events->dropped(), 0);
    // Closing is part of the test, as it too must cope with the shortened segment.
    reader->close();
    events->close();
}

TEST_F(HostileChannelTest, WriterWhoseHeartbeatStoppedMayBeTakenOver)
{
    // A killed writer that is not yet reaped keeps a process id that answers.
    pid_t zombie = fork();
    ASSERT_GE(zombie, 0);
    // _exit ends the child without running the exit handlers and static destructors it inherited
    // from the test process.
    if (zombie == 0)
        _exit(0);
    Segment segment(LiveWriter::default_channel_of(ChannelLayout::ZYT));
    auto second = make<ZysbLiveWriter>("ZysbZytWriter");
    EXPECT_FALSE(second->open("", one_player())) << "a beating writer holds the channel";
    // Only the process id is swapped. The heartbeat is still fresh, so the reader goes on
    // reporting a writer.
    segment.header().writer_pid.store(zombie);
    EXPECT_EQ(reader->live_writer_pid(), zombie);

    // The zombie's id still answers, so only the heartbeat's age can release the channel.
    m_clock.advance(WRITER_STALE_SECONDS + 1.0);
    EXPECT_EQ(reader->live_writer_pid(), 0);
    EXPECT_FALSE(reader->is_live());
    ASSERT_TRUE(second->open("", one_player())) << second->last_error();
    LiveFrame frame;
    frame.people = { make_person(0, 9) };
    second->publish(frame);
    // The reader follows the new writer without another open; id 9 tells its frame from the first
    // writer's id 1.
    EXPECT_TRUE(reader->poll());
    EXPECT_EQ(reader->get_person_id(0), 9);
    int status = 0;
    // Reaped last, because the process id stops answering once it has been waited for.
    waitpid(zombie, &status, 0);
}

TEST_F(HostileChannelTest, EventCountTheRingDoesNotBearOutIsIgnored)
{
    auto events_writer = make<ZyibWriter>("ZyibWriter");
    auto events = make<ZyibReader>("ZyibReader");
    ASSERT_TRUE(events_writer->open(""));
    ASSERT_TRUE(events->open(""));
    ASSERT_TRUE(events_writer->emit(ActionEvent { 0, "arm_curl", STAGE_COMPLETE, 1.0f, -1.0f }));
    // Brings the reader level with the ring, so anything polled later must come from the altered
    // count.
    ASSERT_EQ(events->poll().size(), 1u);

    Segment segment(EVENT_CHANNEL);
    auto& ring = segment.at<EventRing>(EVENT_RING_OFFSET);
    const uint64_t real = ring.written.load();
    // The middle value is the plausible one: taken at its word, 1000 events behind a ring of 512
    // would hand out 512 records and count 488 as dropped.
    for (uint64_t garbage : { uint64_t(2800000000000000000ull), uint64_t(real + 1000), ~uint64_t(0) }) {
        ring.written.store(garbage);
        EXPECT_TRUE(events->poll().empty()) << garbage;
        EXPECT_EQ(events->dropped(), 0) << garbage;
    }
    // The true count goes back before the next emit, so that the ring and its records agree again.
    ring.written.store(real);
    ASSERT_TRUE(events_writer->emit(ActionEvent { 0, "squat_v2", STAGE_COMPLETE, 1.0f, -1.0f }));
    auto after = events->poll();
    // Exactly one event shows that the false counts did not move the reader's position.
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].name, "squat_v2");
    EXPECT_EQ(events->dropped(), 0);
}

} // namespace
} // namespace tlw::test
