/*
 * Drives a RingGo through the app harness in simulated time and checks its countdown, its caption
 * and its press. RingRig counts the finished and go_pressed signals and stamps the app time of a
 * finish, so a test starts the ring, advances the clock and then reads the counters. Finish times
 * are compared with a tolerance of 2/60 s, because the end is noticed on a frame and not at the
 * exact moment.
 */
#include "cardio/RingGo.h"

#include "runtime/BaseButton.h"
#include "runtime/Label.h"
#include "tests/cardio/CardioRig.h"

#include <gtest/gtest.h>

using namespace tlw;
using namespace tlw::test;

namespace {

struct RingRig {
    AppHarness h;
    RingGo* ring = nullptr;
    int finished = 0;
    int pressed = 0;
    double finished_at = -1;

    // The handlers capture `this`, so a rig has to stay where it was built and must not be copied.
    // The last step gives the ring a frame in the tree before a test starts it.
    RingRig()
    {
        ring = &h.screen().add<RingGo>();
        ring->set_rect({ 800, 300, 320, 320 });
        ring->finished.connect([this] {
            ++finished;
            finished_at = h.app().time();
        });
        ring->go_pressed.connect([this] { ++pressed; });
        h.step();
    }
};

} // namespace

TEST(RingGo, CountsDownInWholeSecondsAndFinishesOnce)
{
    RingRig rig;
    Label& caption = rig.h.screen().add<Label>("caption");
    rig.ring->caption = &caption;
    rig.ring->caption_fmt = [](int s) { return std::to_string(s) + " s"; };
    const double start = rig.h.app().time();
    rig.ring->start(0.25);
    // Seconds are rounded up: 0.25 s left reads 1, 1.25 s after the extension reads 2, and 0.75 s
    // after half a second reads 1 again. Zero therefore appears at the very end.
    EXPECT_EQ(rig.ring->seconds_left(), 1);
    EXPECT_EQ(caption.text(), "1 s");
    rig.ring->extend(1.0);
    EXPECT_EQ(rig.ring->seconds_left(), 2);
    EXPECT_DOUBLE_EQ(rig.ring->total_sec, 1.25);
    EXPECT_EQ(caption.text(), "2 s");
    rig.h.advance(0.5);
    EXPECT_EQ(caption.text(), "1 s");
    rig.h.advance(3);
    EXPECT_EQ(rig.finished, 1);
    EXPECT_NEAR(rig.finished_at - start, 1.25, 2.0 / 60);
    EXPECT_FALSE(rig.ring->running);
    EXPECT_EQ(caption.text(), "0 s");
}

TEST(RingGo, StartTimesAreAtLeastATenthOfASecond)
{
    RingRig rig;
    const double start = rig.h.app().time();
    rig.ring->start(0);
    EXPECT_DOUBLE_EQ(rig.ring->total_sec, 0.1);
    rig.h.advance(1);
    EXPECT_EQ(rig.finished, 1);
    EXPECT_NEAR(rig.finished_at - start, 0.1, 2.0 / 60);
}

TEST(RingGo, ACoinPressStopsTheCountdownAndNoFinishFollows)
{
    RingRig rig;
    rig.ring->start(2);
    rig.h.advance(0.5);
    // The centre of the ring's rect: 800 + 320/2 and 300 + 320/2.
    rig.h.click({ 960, 460 });
    EXPECT_EQ(rig.pressed, 1);
    EXPECT_FALSE(rig.ring->running);
    const double left = rig.ring->left_sec;
    rig.h.advance(3);
    EXPECT_EQ(rig.finished, 0);
    EXPECT_DOUBLE_EQ(rig.ring->left_sec, left) << "the arc stays where it stopped";
    // The coin is pressed in the unlit look too, and also when not running.
    rig.ring->set_lit(false);
    rig.h.click({ 960, 460 });
    EXPECT_EQ(rig.pressed, 2);
    // Extending a stopped ring restarts nothing.
    rig.ring->extend(5);
    rig.h.advance(6);
    EXPECT_EQ(rig.finished, 0);
}

TEST(RingGo, TheWholeAppPauseHoldsTheCountdown)
{
    RingRig rig;
    rig.ring->start(1);
    rig.h.advance(0.25);
    rig.h.app().set_paused(true);
    const double left = rig.ring->left_sec;
    rig.h.advance(2);
    EXPECT_DOUBLE_EQ(rig.ring->left_sec, left);
    EXPECT_EQ(rig.finished, 0);
    rig.h.app().set_paused(false);
    // 0.75 s were left at the pause, so one more second is enough to finish.
    rig.h.advance(1);
    EXPECT_EQ(rig.finished, 1);
}
