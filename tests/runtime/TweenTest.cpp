/*
 * Checks tweens frame by frame on nodes of an AppHarness screen, then the easing functions on
 * their own. A tween is created for an owner node, given a chain of steps, and then moves forward
 * as the harness steps frames. The tests read the node's properties, captured variables and
 * is_running at chosen moments to see pausing, step order, killing, loss of the owner and
 * blending. The easing test calls ease directly and needs no app.
 */
#include "runtime/Easing.h"
#include "runtime/Tween.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tlw::test {

// 60 frames a second: 1/60 s steps, so that 0.25 s is 15 frames.
constexpr int FRAMES_PER_SECOND = 60;

// Adding 0.5 before the cast rounds to the nearest frame, where truncation could lose one: 0.1 s
// gives 6.5, so 6 frames, even if 0.1 * 60 came out slightly below 6.
void run_seconds(AppHarness& h, double seconds) { h.step(static_cast<int>(seconds * FRAMES_PER_SECOND + 0.5)); }

TEST(Tween, HeldByThePauseResumesWhereItStood)
{
    AppHarness h;
    auto& node = h.screen().add<Node>("mover");
    auto& runner = h.screen().add<Node>("runner");
    // Both nodes get the same one-second move, so the pause mode is the only difference between
    // them.
    runner.set_pause_mode(PauseMode::KEEP_RUNNING);
    auto tween = Tween::create(node);
    tween->move_to({ 100, 0 }, 1.0);
    auto running = Tween::create(runner);
    running->move_to({ 100, 0 }, 1.0);

    run_seconds(h, 0.5);
    EXPECT_NEAR(node.position().x, 50, 0.01);
    h.app().set_paused(true);
    // The pause is longer than the whole tween. If paused frames counted, the node would be at 100
    // here instead of 50.
    run_seconds(h, 2.0);
    EXPECT_NEAR(node.position().x, 50, 0.01) << "held where it stood";
    EXPECT_NEAR(tween->elapsed(), 0.5, 1e-6) << "paused frames do not count";
    EXPECT_TRUE(tween->is_running());
    EXPECT_FALSE(running->is_running()) << "a tween of a node that keeps running goes on";
    EXPECT_FLOAT_EQ(runner.position().x, 100);

    h.app().set_paused(false);
    run_seconds(h, 0.25);
    EXPECT_NEAR(node.position().x, 75, 0.01) << "resumed from the middle, not from the start";
    run_seconds(h, 0.25);
    EXPECT_FLOAT_EQ(node.position().x, 100);
    EXPECT_FALSE(tween->is_running());
}

TEST(Tween, RunsSequentialAndParallelStepsThenCallsFinishedOnce)
{
    AppHarness h;
    auto& node = h.screen().add<Node>("panel");
    std::vector<std::string> journal;
    float value = -1;
    auto tween = Tween::create(node);
    // Timeline: the move takes 0 to 1 s with the fade beside it until 0.5 s, the wait lasts until
    // 1.5 s, the call fires there, and the value step runs from 1.5 to 2.5 s. A parallel group
    // ends with its longest step, so the wait starts after the move, not after the fade.
    tween->move_to({ 100, 0 }, 1.0)
        .parallel()
        .fade_to(0, 0.5)
        .wait(0.5)
        .call([&] { journal.push_back("call"); })
        .value([&](float v) { value = v; }, 0, 10, 1.0, { Curve::QUAD, EaseMode::EASE_IN });
    tween->on_finished = [&] { journal.push_back("finished"); };

    run_seconds(h, 0.25);
    EXPECT_NEAR(node.position().x, 25, 0.01);
    EXPECT_NEAR(node.opacity(), 0.5, 0.01) << "the fade runs alongside the move";
    run_seconds(h, 0.5);
    EXPECT_NEAR(node.position().x, 75, 0.01);
    EXPECT_FLOAT_EQ(node.opacity(), 0) << "the shorter parallel step has ended";
    run_seconds(h, 0.5); // 1.25 s: in the wait
    EXPECT_FLOAT_EQ(node.position().x, 100);
    EXPECT_TRUE(journal.empty());
    EXPECT_FLOAT_EQ(value, -1) << "the value step has not started";
    run_seconds(h, 0.75); // 2.0 s: half way through the value step
    EXPECT_EQ(journal, (std::vector<std::string> { "call" }));
    // QUAD ease-in at t = 0.5 gives 0.25, and 0.25 of the way from 0 to 10 is 2.5. Starting the
    // step one frame late would give about 2.34, outside the tolerance, so no frame may be lost
    // between steps.
    EXPECT_NEAR(value, 2.5, 0.05) << "quad in at one half";
    run_seconds(h, 0.5);
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_EQ(journal, (std::vector<std::string> { "call", "finished" }));
    // Another second past the end shows that on_finished does not repeat and that the chain does
    // not start over.
    run_seconds(h, 1.0);
    EXPECT_EQ(journal.size(), 2u);
}

TEST(Tween, KilledOrOrphanedEndsWithoutFinishing)
{
    AppHarness h;
    auto& kept = h.screen().add<Node>("kept");
    auto& doomed = h.screen().add<Node>("doomed");
    int finished = 0;
    auto killed = Tween::create(kept);
    killed->move_to({ 100, 0 }, 1.0);
    killed->on_finished = [&] { ++finished; };
    // The test keeps this handle after the node is gone, because the tween must still answer
    // is_running once its owner has been destroyed.
    auto orphan = Tween::create(doomed);
    orphan->move_to({ 100, 0 }, 1.0);
    orphan->on_finished = [&] { ++finished; };

    run_seconds(h, 0.5);
    // Both tweens are half done here. A kill leaves the node where it stands, at x = 50, without
    // jumping to the target, and neither ending may run on_finished.
    killed->kill();
    doomed.free_later();
    run_seconds(h, 1.0);
    EXPECT_NEAR(kept.position().x, 50, 0.01);
    EXPECT_FALSE(killed->is_running());
    EXPECT_FALSE(orphan->is_running());
    EXPECT_EQ(finished, 0);
}

TEST(Tween, ACallThatDestroysTheOwnerOrAddsStepsIsSafe)
{
    AppHarness h;
    auto& doomed = h.screen().add<Node>("doomed");
    int finished = 0;
    auto tween = Tween::create(doomed);
    // The owner disappears while the tween is inside one of its own steps. After the callback
    // returns, the tween has to notice this before it starts the move, which would write to a
    // destroyed node.
    tween->wait(0.1)
        .call([&] { h.screen().remove_child(doomed); }) // destroyed at once
        .move_to({ 10, 10 }, 0.5);
    tween->on_finished = [&] { ++finished; };
    run_seconds(h, 1.0);
    EXPECT_FALSE(tween->is_running());
    EXPECT_EQ(finished, 0);

    auto& grower = h.screen().add<Node>("grower");
    auto growing = Tween::create(grower);
    // The callback appends to the list of steps that is being run, so a reference to the current
    // step held across the call could dangle if that list reallocates. The added steps need 50 *
    // 0.001 + 0.1 = 0.15 s. Even at a whole frame for each wait they would take 50 + 6 = 56
    // frames, still within the 60 run below.
    growing->call([&] {
        for (int i = 0; i < 50; ++i)
            growing->wait(0.001);
        growing->move_to({ 30, 0 }, 0.1);
    });
    run_seconds(h, 1.0);
    EXPECT_FLOAT_EQ(grower.position().x, 30) << "steps added from a step run too";
}

TEST(Tween, ColourAndVectorValuesBlendEveryChannel)
{
    AppHarness h;
    auto& node = h.screen().add<Node>("node");
    Color color;
    Vec2 point;
    auto tween = Tween::create(node);
    tween->value([&](Color c) { color = c; }, Color { 0, 100, 200, 0 }, Color { 200, 100, 0, 255 }, 1.0)
        .parallel()
        .value([&](Vec2 p) { point = p; }, Vec2 { 0, 0 }, Vec2 { 10, -10 }, 1.0);
    run_seconds(h, 0.5);
    EXPECT_NEAR(color.r, 100, 1);
    EXPECT_EQ(color.g, 100);
    EXPECT_NEAR(color.b, 100, 1);
    // Half of 255 is 127.5, so the tolerance of 1 accepts rounding either way.
    EXPECT_NEAR(color.a, 128, 1);
    EXPECT_NEAR(point.x, 5, 0.01);
    EXPECT_NEAR(point.y, -5, 0.01);
}

TEST(Easing, EveryCurveStartsAtZeroEndsAtOneAndMirrorsItsModes)
{
    const Curve curves[] = { Curve::LINEAR, Curve::SINE, Curve::QUAD, Curve::CUBIC, Curve::QUART, Curve::QUINT,
        Curve::EXPO, Curve::CIRC, Curve::BACK, Curve::ELASTIC, Curve::BOUNCE };
    for (Curve curve : curves) {
        for (EaseMode mode : { EaseMode::EASE_IN, EaseMode::EASE_OUT, EaseMode::EASE_IN_OUT }) {
            // The ends must be exact, not merely close. The exponential 2^(10(t - 1)), which fits
            // the 1/32 expected below at t = 0.5, would give 1/1024 at t = 0, so such a curve
            // needs its ends handled apart.
            EXPECT_DOUBLE_EQ(ease({ curve, mode }, 0), 0);
            EXPECT_DOUBLE_EQ(ease({ curve, mode }, 1), 1);
            EXPECT_DOUBLE_EQ(ease({ curve, mode }, -3), 0) << "clamped";
            EXPECT_DOUBLE_EQ(ease({ curve, mode }, 3), 1);
        }
        // Ease-out is ease-in turned half round: for QUAD at 0.3, 1 - 0.7 * 0.7 = 0.51.
        for (double t : { 0.1, 0.3, 0.7 })
            EXPECT_NEAR(ease({ curve, EaseMode::EASE_OUT }, t), 1 - ease({ curve, EaseMode::EASE_IN }, 1 - t), 1e-12);
        EXPECT_NEAR(ease({ curve, EaseMode::EASE_IN_OUT }, 0.5), 0.5, 1e-9);
    }
    struct Point {
        Curve curve;
        EaseMode mode;
        double t;
        double expected;
    };
    // Worked values that pin each formula: QUAD in-out at 0.25 is 2 * 0.25^2 = 0.125, SINE out at
    // 1/3 is sin(30 degrees) = 0.5, and CIRC out at 0.5 is sqrt(1 - 0.25).
    const Point points[] = {
        { Curve::LINEAR, EaseMode::EASE_IN, 0.3, 0.3 },
        { Curve::QUAD, EaseMode::EASE_IN, 0.5, 0.25 },
        { Curve::QUAD, EaseMode::EASE_OUT, 0.5, 0.75 },
        { Curve::CUBIC, EaseMode::EASE_IN, 0.5, 0.125 },
        { Curve::QUART, EaseMode::EASE_IN, 0.5, 0.0625 },
        { Curve::QUINT, EaseMode::EASE_IN, 0.5, 0.03125 },
        { Curve::QUAD, EaseMode::EASE_IN_OUT, 0.25, 0.125 },
        { Curve::SINE, EaseMode::EASE_OUT, 1.0 / 3, 0.5 },
        { Curve::EXPO, EaseMode::EASE_IN, 0.5, 1.0 / 32 },
        { Curve::CIRC, EaseMode::EASE_OUT, 0.5, 0.8660254037844386 },
        { Curve::BOUNCE, EaseMode::EASE_OUT, 0.5, 0.765625 },
    };
    for (const auto& p : points)
        EXPECT_NEAR(ease({ p.curve, p.mode }, p.t), p.expected, 1e-9) << int(p.curve) << " at " << p.t;
    // Only the input is clamped. Results may leave the range 0 to 1, so code that uses BACK or
    // ELASTIC has to accept values beyond its end points.
    EXPECT_LT(ease({ Curve::BACK, EaseMode::EASE_IN }, 0.2), 0) << "back pulls back first";
    EXPECT_GT(ease({ Curve::BACK, EaseMode::EASE_OUT }, 0.8), 1) << "and overshoots when easing out";
    EXPECT_GT(ease({ Curve::ELASTIC, EaseMode::EASE_OUT }, 0.1), 1);
}

} // namespace tlw::test
