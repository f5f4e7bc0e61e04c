// The action-event channel through the real library: the ring, its drop
// counter and the heartbeat on a manual clock.
#include "tests/zysb/LibraryFixture.h"

namespace tlw::test {
namespace {

using namespace zysb;

// Runs one writer and one reader of the event channel against each other through the library.
// Events pass from emit into a ring in shared memory and come out of poll, which hands over what
// has arrived since the reader's open or its last poll. The channel and the manual clock are the
// state both ends share. A reader can attach only once a writer has opened the channel, so the
// order of the open calls matters in these tests.
class EventChannelTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        writer = make<ZyibWriter>("ZyibWriter");
        reader = make<ZyibReader>("ZyibReader");
        // A fatal failure in SetUp keeps googletest from running the test body, so the tests use
        // both pointers without a null check.
        ASSERT_TRUE(writer && reader);
    }

    static ActionEvent event(int person, const std::string& name, int stage, float progress = 0.0f)
    {
        // The value is fixed at -1, which the order test reads back to show that the field crosses
        // the channel unchanged.
        return ActionEvent { person, name, stage, progress, -1.0f };
    }

    ObjectPtr<ZyibWriter> writer { nullptr, {} };
    ObjectPtr<ZyibReader> reader { nullptr, {} };
};

TEST_F(EventChannelTest, ReaderNeedsAWriter)
{
    EXPECT_FALSE(reader->open(""));
    ASSERT_TRUE(writer->open(""));
    EXPECT_TRUE(reader->open(""));
    EXPECT_TRUE(reader->poll().empty());
}

TEST_F(EventChannelTest, EventsArriveOnceInOrder)
{
    ASSERT_TRUE(writer->open(""));
    // Emitted before the reader attaches, so the reader must start at the current count: three
    // events are written in all, two are handed out.
    ASSERT_TRUE(writer->emit(event(0, "before_open", STAGE_COMPLETE)));
    ASSERT_TRUE(reader->open(""));
    ASSERT_TRUE(writer->emit(event(0, "arm_curl", STAGE_PROGRESS, 0.5f)));
    ASSERT_TRUE(writer->emit(event(2, "squat_v2", STAGE_COMPLETE, 1.0f)));
    auto events = reader->poll();
    ASSERT_EQ(events.size(), 2u) << "events written before the open are not handed out";
    EXPECT_EQ(events[0].name, "arm_curl");
    EXPECT_EQ(events[0].stage, STAGE_PROGRESS);
    EXPECT_FLOAT_EQ(events[0].progress, 0.5f);
    EXPECT_FLOAT_EQ(events[0].value, -1.0f);
    EXPECT_EQ(events[1].person_id, 2);
    EXPECT_EQ(events[1].name, "squat_v2");
    EXPECT_TRUE(reader->poll().empty());
    EXPECT_EQ(reader->dropped(), 0);
    EXPECT_TRUE(reader->has_operation("dropped"));
}

TEST_F(EventChannelTest, ReaderThatFallsBehindTheRingCountsWhatItLost)
{
    ASSERT_TRUE(writer->open(""));
    ASSERT_TRUE(reader->open(""));
    const int total = 1300;
    for (int i = 0; i < total; ++i)
        ASSERT_TRUE(writer->emit(event(0, "n" + std::to_string(i), STAGE_PROGRESS)));
    auto events = reader->poll();
    ASSERT_EQ(events.size(), 512u);
    EXPECT_EQ(reader->dropped(), total - 512);
    // The survivors are the newest 512 of 1300: 788 are lost, so the first one handed out is n788
    // and the last is n1299.
    EXPECT_EQ(events.front().name, "n" + std::to_string(total - 512));
    EXPECT_EQ(events.back().name, "n" + std::to_string(total - 1));
}

TEST_F(EventChannelTest, NamesThatDoNotFitAreRefused)
{
    ASSERT_TRUE(writer->open(""));
    EXPECT_FALSE(writer->emit(event(0, "", STAGE_COMPLETE)));
    EXPECT_FALSE(writer->emit(event(0, std::string(48, 'x'), STAGE_COMPLETE)));
    // 47 characters is the longest name accepted here; 48 and the empty name are refused.
    EXPECT_TRUE(writer->emit(event(0, std::string(47, 'x'), STAGE_COMPLETE)));
}

TEST_F(EventChannelTest, HeartbeatAgesOnTheInjectedClockWhileNothingIsEmitted)
{
    ASSERT_TRUE(writer->open(""));
    ASSERT_TRUE(reader->open(""));
    m_clock.advance(2.0);
    EXPECT_DOUBLE_EQ(reader->heartbeat_age(), 2.0);
    // A beat alone brings the age back to zero, with no event emitted.
    writer->heartbeat();
    EXPECT_DOUBLE_EQ(reader->heartbeat_age(), 0.0);
}

TEST_F(EventChannelTest, ReaderMovesOverToTheNextWriter)
{
    ASSERT_TRUE(writer->open(""));
    ASSERT_TRUE(reader->open(""));
    writer->emit(event(0, "first", STAGE_COMPLETE));
    writer->close();
    auto next = make<ZyibWriter>("ZyibWriter");
    // The event outlives its writer's close and is still read, before the next writer opens.
    EXPECT_EQ(reader->poll().size(), 1u);
    ASSERT_TRUE(next->open(""));
    next->emit(event(1, "second", STAGE_COMPLETE));
    // The reader is not opened again: poll itself finds the new writer, and "first" is not handed
    // out twice.
    auto events = reader->poll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "second");
}

TEST_F(EventChannelTest, OneWriterAtATime)
{
    ASSERT_TRUE(writer->open(""));
    auto second = make<ZyibWriter>("ZyibWriter");
    EXPECT_FALSE(second->open(""));
    // A writer whose open was refused must not emit into the other writer's ring.
    EXPECT_FALSE(second->emit(event(0, "x", STAGE_COMPLETE)));
}

} // namespace
} // namespace tlw::test
