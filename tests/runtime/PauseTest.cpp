/*
 * Pins down what a pause holds and what it lets through: updates, one-shot timers, task waits and
 * pointer input. Nodes stop by default, and a KEEP_RUNNING mode exempts a node together with those
 * descendants that set no mode of their own. Tests set the app's paused flag, let frames pass and
 * compare counters or flags. wait_seconds() obeys the owner's mode, while timer_seconds() and
 * next_frame_always() go on regardless.
 */
#include "runtime/App.h"
#include "tests/runtime/TestNodes.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

namespace tlw::test {

TEST(Pause, StopsStoppingNodesButNotKeepRunningNodesNorTimers)
{
    AppHarness h;
    auto& stopping = h.screen().add<CountingNode>("stopping");
    auto& group = h.screen().add<Node>("group");
    group.set_pause_mode(PauseMode::KEEP_RUNNING);
    auto& inheriting = group.add<CountingNode>("inherits keep running");
    auto& stopped_inside = group.add<CountingNode>("stops inside a running group");
    // A mode set on the node itself wins over the one it would inherit from the group.
    stopped_inside.set_pause_mode(PauseMode::STOP);
    int timer_fired = 0;
    stopping.after(0.5, [&] { ++timer_fired; });

    h.step(3);
    EXPECT_EQ(stopping.updates, 3);

    h.app().set_paused(true);
    h.step(60);
    EXPECT_EQ(stopping.updates, 3);
    EXPECT_EQ(stopped_inside.updates, 3);
    // 3 frames before the pause and 60 during it.
    EXPECT_EQ(inheriting.updates, 63);
    EXPECT_EQ(timer_fired, 1) << "a one-shot timer is not held by the pause";

    h.app().set_paused(false);
    h.step();
    EXPECT_EQ(stopping.updates, 4);
}

TEST(Pause, HoldsTaskWaitsUnlessTheOwnerKeepsRunning)
{
    AppHarness h;
    auto& stopping = h.screen().add<Node>("stopping");
    auto& running = h.screen().add<Node>("running");
    running.set_pause_mode(PauseMode::KEEP_RUNNING);
    bool stopping_done = false, running_done = false;
    // The flag comes in as a parameter, not a capture: a coroutine keeps its parameters in its own
    // frame, but reaches captures through the lambda object.
    auto wait_then = [](bool& flag) -> Task<void> {
        co_await wait_seconds(0.5);
        flag = true;
    };
    stopping.start(wait_then(stopping_done));
    running.start(wait_then(running_done));

    h.app().set_paused(true);
    h.advance(1.0);
    EXPECT_FALSE(stopping_done);
    EXPECT_TRUE(running_done);

    h.app().set_paused(false);
    // Long enough for the whole 0.5 s wait, even if none of the paused second counted towards it.
    h.advance(0.51);
    EXPECT_TRUE(stopping_done);
}

TEST(Pause, HoldsNeitherTimerWaitsNorAlwaysFrameWaits)
{
    AppHarness h;
    auto& stopping = h.screen().add<Node>("stopping");
    double timer_done_at = -1.0;
    int frames_seen = 0;
    // This lambda is a temporary that is gone once the statement ends, while the task still waits.
    // It works because nothing is captured; the references passed in name locals that last until
    // the test ends.
    stopping.start([](AppHarness& harness, double& done_at) -> Task<void> {
        co_await timer_seconds(0.5);
        done_at = harness.app().time();
    }(h, timer_done_at));
    stopping.start([](int& frames) -> Task<void> {
        for (int i = 0; i < 5; ++i) {
            co_await next_frame_always();
            ++frames;
        }
    }(frames_seen));

    h.app().set_paused(true);
    h.step(3);
    EXPECT_EQ(frames_seen, 3) << "one resume per frame, paused or not";
    // The loop runs five times, so two further frames finish it and the count stays at 5 however
    // long the clock runs on.
    h.advance(1.0);
    EXPECT_EQ(frames_seen, 5);
    EXPECT_GT(timer_done_at, 0.45);
    EXPECT_LT(timer_done_at, 0.6);
}

TEST(Pause, ATimerWaitOfAFreedOwnerNeverResumes)
{
    AppHarness h;
    auto& owner = h.screen().add<Node>("owner");
    bool resumed = false;
    owner.start([](bool& flag) -> Task<void> {
        co_await timer_seconds(0.2);
        flag = true;
    }(resumed));
    h.step();
    // The owner goes well before the 0.2 s are up. The task belongs to it, so letting the full
    // wait pass afterwards must not set the flag.
    owner.free_later();
    h.advance(0.5);
    EXPECT_FALSE(resumed);
}

TEST(Pause, AStoppedNodeTakesNoInput)
{
    AppHarness h;
    std::vector<std::string> journal;
    auto& below = h.screen().add<ProbeControl>("below", Rect { 0, 0, 400, 400 }, &journal);
    auto& overlay = h.app().layer(11).add<ProbeControl>("overlay", Rect { 0, 0, 200, 200 }, &journal);
    overlay.set_pause_mode(PauseMode::KEEP_RUNNING);
    // The overlay sees the press, passes it on and does not claim it, so the pause alone keeps the
    // control below from getting it.
    overlay.set_pointer_policy(PointerPolicy::PASS_THROUGH);
    overlay.handles = false;

    h.app().set_paused(true);
    h.click({ 100, 100 });
    EXPECT_EQ(journal, std::vector<std::string>({ "overlay" }));
    EXPECT_EQ(below.presses, 0);
}

} // namespace tlw::test
