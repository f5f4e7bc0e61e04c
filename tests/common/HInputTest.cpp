/*
 * Checks that HInput passes on the events of its reader, follows the reader's heartbeat and turns
 * keys or named actions into axes. update does the work frame by frame: it opens the reader when a
 * try is due, closes it when the heartbeat is too old, and otherwise polls and emits. The fake
 * channel holds the queue, the heartbeat age and the open and close counts, so a test changes it
 * between updates and reads the effect.
 */
#include "common/HInput.h"

#include "tests/support/FakeZysb.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <set>

using namespace tlw;
using namespace tlw::test;

namespace {

constexpr double FRAME = 1.0 / 30.0;

// The connected handler captures `this`, so a recorder has to stay in place for as long as the
// input may emit.
struct Recorder {
    std::vector<ActionEvent> events;
    void attach(HInput& input)
    {
        input.action.connect([this](const ActionEvent& e) { events.push_back(e); });
    }
};

} // namespace

TEST(HInput, WithoutTheReaderClassNothingIsEmitted)
{
    HInput input(zysb::ObjectPtr<zysb::ZyibReader>(nullptr, {}));
    Recorder recorder;
    recorder.attach(input);
    // 100 frames are about 3.3 s, longer than the pause between tries to open, so the missing
    // reader is met on a later try too.
    for (int i = 0; i < 100; ++i)
        input.update(FRAME);
    input.reconnect();
    input.update(FRAME);
    EXPECT_FALSE(input.is_action_source_active());
    EXPECT_EQ(input.events_received(), 0);
    EXPECT_EQ(input.dropped(), 0);
    EXPECT_TRUE(recorder.events.empty());
}

TEST(HInput, EmitsEveryPolledEventInOrderFromTheOpeningFrameOn)
{
    FakeEventChannel channel;
    channel.queued = { { 0, "squat", 1, 0.5f, 13.0f }, { 1, "squat", 2, 1.0f, -1.0f } };
    channel.dropped = 4;
    HInput input(own<zysb::ZyibReader>(new FakeEventReader(channel)));
    Recorder recorder;
    recorder.attach(input);
    input.update(FRAME);
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[0].name, "squat");
    EXPECT_EQ(recorder.events[0].stage, HInput::STAGE_PROGRESS);
    // The value is the last field of the queued event, 13, and not the 0.5 before it.
    EXPECT_DOUBLE_EQ(recorder.events[0].value, 13.0);
    EXPECT_EQ(recorder.events[1].person_id, 1);
    EXPECT_TRUE(recorder.events[1].is(ActionStage::COMPLETE));
    EXPECT_EQ(input.events_received(), 2);
    EXPECT_EQ(input.dropped(), 4);
    EXPECT_TRUE(input.is_action_source_active());
}

TEST(HInput, AHeartbeatOfExactlyTwoSecondsKeepsTheReaderOpenButInactive)
{
    FakeEventChannel channel;
    HInput input(own<zysb::ZyibReader>(new FakeEventReader(channel)));
    input.update(FRAME);
    ASSERT_TRUE(input.is_action_source_active());

    // Two limits meet here. At exactly 2.0 s the source no longer counts as active but is still
    // open and polled; above 2.0 s it is closed before polling, so the second queued event is not
    // received.
    channel.heartbeat_age = 2.0;
    channel.queued = { { 0, "squat", 2, 1.0f, -1.0f } };
    input.update(FRAME);
    EXPECT_FALSE(input.is_action_source_active());
    EXPECT_EQ(channel.close_calls, 0);
    EXPECT_EQ(input.events_received(), 1); // still polled

    channel.heartbeat_age = 2.01;
    channel.queued = { { 0, "squat", 2, 1.0f, -1.0f } };
    input.update(FRAME);
    EXPECT_EQ(channel.close_calls, 1);
    EXPECT_EQ(input.events_received(), 1); // closed that frame, nothing polled

    // The next try comes about 1.5 s later.
    channel.heartbeat_age = 0.1;
    const int tries = channel.open_calls;
    // 43 frames are 1.43 s, still too early for a try. Three more make 1.53 s, and exactly one try
    // falls among them.
    for (int i = 0; i < 43; ++i)
        input.update(FRAME);
    EXPECT_EQ(channel.open_calls, tries);
    for (int i = 0; i < 3; ++i)
        input.update(FRAME);
    EXPECT_EQ(channel.open_calls, tries + 1);
    EXPECT_TRUE(input.is_action_source_active());
}

TEST(HInput, ReconnectClosesAndTriesAgainNextFrame)
{
    FakeEventChannel channel;
    HInput input(own<zysb::ZyibReader>(new FakeEventReader(channel)));
    input.update(FRAME);
    input.reconnect();
    EXPECT_EQ(channel.close_calls, 1);
    EXPECT_FALSE(input.is_action_source_active());
    // A reconnect skips the pause that follows a stale heartbeat: the very next update opens the
    // reader again.
    input.update(FRAME);
    EXPECT_EQ(channel.open_calls, 2);
    EXPECT_TRUE(input.is_action_source_active());
}

TEST(HInput, AxesFromKeysOrInputActions)
{
    std::set<int32_t> held;
    // The key test reads `held` by reference, so assigning a new set changes the keys for the next
    // case.
    HInput keys(zysb::ObjectPtr<zysb::ZyibReader>(nullptr, {}), [&](int32_t key) { return held.contains(key); });
    struct Case {
        std::set<int32_t> keys;
        double lr, ud;
    };
    // Two keys for the same direction count once, so D with RIGHT gives 1 and not 2. Opposite
    // directions cancel, as W with DOWN does.
    const Case cases[] = {
        { {}, 0, 0 },
        { { SDLK_a, SDLK_d }, 0, 0 },
        { { SDLK_d, SDLK_RIGHT }, 1, 0 },
        { { SDLK_LEFT }, -1, 0 },
        { { SDLK_w, SDLK_DOWN }, 0, 0 },
        { { SDLK_s }, 0, -1 },
        { { SDLK_UP, SDLK_w }, 0, 1 },
    };
    for (const auto& c : cases) {
        held = c.keys;
        EXPECT_DOUBLE_EQ(keys.axis_lr(), c.lr);
        EXPECT_DOUBLE_EQ(keys.axis_ud(), c.ud);
        // Index 1 has no key bindings, so its axes stay at 0 whatever is held.
        EXPECT_DOUBLE_EQ(keys.axis_lr(1), 0.0);
        EXPECT_DOUBLE_EQ(keys.axis_ud(1), 0.0);
    }

    HInput actions(
        zysb::ObjectPtr<zysb::ZyibReader>(nullptr, {}), [](int32_t) { return true; },
        [](std::string_view name) -> std::optional<double> {
            if (name == "tlw_left")
                return 0.25;
            if (name == "tlw_right")
                return 1.0;
            return std::nullopt;
        });
    // Right minus left: 1.0 - 0.25 = 0.75. The keys are all held and would give 0, so this shows
    // that the actions take precedence.
    EXPECT_DOUBLE_EQ(actions.axis_lr(), 0.75);
    EXPECT_DOUBLE_EQ(actions.axis_ud(), 0.0); // no tlw_down action: all keys held cancel out
}
