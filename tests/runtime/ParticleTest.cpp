/*
 * Tests particle bursts in two ways: by counting live and pending particles as time advances, and
 * by reading pixels from captured frames. Stage supplies a plain grey backdrop and adds bursts
 * over it, and single() supplies settings without randomness, so that a particle's place and
 * colour can be worked out beforehand. A burst emits as soon as it enters the tree and by default
 * frees itself when its last particle has died, so tests that outlast it hold a weak handle
 * instead of trusting the reference.
 */
#include "runtime/App.h"
#include "runtime/ParticleBurst.h"
#include "runtime/SolidRect.h"
#include "runtime/Texture.h"
#include "tests/support/AppHarness.h"

#include <numbers>

#include <gtest/gtest.h>

namespace tlw::test {

namespace {

// Dark enough that an additive particle has room to brighten it without reaching 255, yet not
// black, so blending shows in the green channel too.
constexpr Color BACKGROUND { 40, 40, 40, 255 };

// One particle flying straight, big enough to find on a screenshot.
ParticleSettings single(float direction, float speed, Vec2 gravity)
{
    ParticleSettings s;
    s.amount = 1;
    s.lifetime = 2;
    s.direction = direction;
    // No spread, and equal minimum and maximum speed, leave nothing to chance: distance is simply
    // speed times time.
    s.spread = 0;
    s.speed_min = s.speed_max = speed;
    s.gravity = gravity;
    s.size = 40;
    s.scale_start = s.scale_end = 1;
    // Both ends of the ramp hold the same colour, so the particle's age does not affect the pixel
    // checks.
    s.colors = { { 0, { 100, 0, 0, 255 } }, { 1, { 100, 0, 0, 255 } } };
    return s;
}

struct Stage {
    AppHarness h;
    Stage()
    {
        // Added first, so that it is drawn beneath the bursts added later.
        auto& back = h.screen().add<SolidRect>("back", BACKGROUND);
        back.set_size({ 1920, 1080 });
    }
    ParticleBurst& burst(ParticleSettings s, Vec2 at = { 500, 500 })
    {
        auto& b = h.screen().add<ParticleBurst>("burst", std::move(s));
        // The particles are already emitted by the time the position is set, so they have to
        // follow the node rather than keep the place where it entered the tree.
        b.set_position(at);
        return b;
    }
};

} // namespace

TEST(ParticleBurst, FreesItselfAfterItsLifetime)
{
    Stage stage;
    ParticleSettings s;
    s.amount = 50;
    s.lifetime = 0.5;
    // Half of the life is random, so lives range from 0.25 s to 0.5 s.
    s.lifetime_randomness = 0.5;
    auto& burst = stage.burst(s);
    auto handle = burst.weak();
    int finished = 0;
    burst.finished.connect([&] { ++finished; });
    EXPECT_EQ(burst.live_count(), 50u) << "the burst is emitted on entering the tree";

    stage.h.advance(0.25 - 1e-6); // the shortest life is half the lifetime
    ASSERT_TRUE(handle);
    EXPECT_EQ(burst.live_count(), 50u);
    // Now at about 0.4 s, between the shortest and the longest life: some of the fifty particles
    // are gone and some remain.
    stage.h.advance(0.15);
    ASSERT_TRUE(handle);
    EXPECT_GT(burst.live_count(), 0u);
    EXPECT_LT(burst.live_count(), 50u);
    // Passes the longest life of 0.5 s and adds one frame for the burst to notice its end and be
    // removed. From here on only the handle and the counter may be read.
    stage.h.advance(0.1 + 1.0 / 60);
    EXPECT_FALSE(handle) << "freed once the last particle died";
    EXPECT_EQ(finished, 1);
}

TEST(ParticleBurst, AHeldBurstWaitsAndOneToldToStayIsKept)
{
    Stage stage;
    ParticleSettings s;
    s.lifetime = 0.3;
    auto& burst = stage.burst(s);
    // Without this the burst would be gone after its 0.3 s and emit() below would have no node to
    // work on.
    burst.set_free_when_done(false);
    auto handle = burst.weak();
    stage.h.app().set_paused(true);
    // More than three lifetimes pass while paused and no particle ages; 32 is the amount that
    // default settings give.
    stage.h.advance(1);
    EXPECT_EQ(burst.live_count(), 32u);
    stage.h.app().set_paused(false);
    stage.h.advance(0.4);
    ASSERT_TRUE(handle);
    EXPECT_TRUE(burst.is_done());
    burst.emit();
    EXPECT_EQ(burst.live_count(), 32u);
}

TEST(ParticleBurst, ParticlesFlyWithTheirVelocityAndGravity)
{
    struct Case {
        const char* what;
        float direction;
        Vec2 gravity;
        Vec2 expected; // offset after 0.5 s at 200 px/s
    };
    const float PI = std::numbers::pi_v<float>;
    // At 200 px/s for 0.5 s each particle covers 100 px. The y axis points down, so "up" is a
    // negative angle and positive gravity pulls towards larger y.
    const Case cases[] = {
        { "right", 0, { 0, 0 }, { 100, 0 } },
        { "up", -PI / 2, { 0, 0 }, { 0, -100 } },
        { "left, falling", PI, { 0, 800 }, { -100, 100 } }, // g t^2 / 2 = 100
    };
    for (const auto& c : cases) {
        Stage stage;
        stage.burst(single(c.direction, 200, c.gravity), { 500, 500 });
        stage.h.advance(0.5 - 1e-6);
        auto frame = stage.h.capture();
        Vec2 at = Vec2 { 500, 500 } + c.expected;
        // The particle reaches 20 px from its centre and has moved at least 100 px, so the
        // starting point must show bare background again. The red limit of 80 is passed whether
        // 100 is added to the backdrop's 40 or replaces it.
        EXPECT_GT(frame.pixel(int(at.x), int(at.y)).r, BACKGROUND.r + 40) << c.what;
        EXPECT_EQ(frame.pixel(500, 500), BACKGROUND) << c.what << ": nothing left behind";
    }
}

TEST(ParticleBurst, AdditiveBlendingAddsToWhatLiesBelow)
{
    for (bool additive : { true, false }) {
        Stage stage;
        auto s = single(0, 0, { 0, 0 });
        s.additive = additive;
        stage.burst(s, { 300, 300 });
        stage.h.step();
        Color c = stage.h.capture().pixel(300, 300);
        // Adding (100, 0, 0) to the grey of 40 gives red 140 and green 40; normal blending covers
        // the grey and gives 100 and 0.
        EXPECT_NEAR(c.r, additive ? 140 : 100, 12) << (additive ? "additive" : "normal");
        EXPECT_NEAR(c.g, additive ? 40 : 0, 12) << (additive ? "additive" : "normal");
    }
}

TEST(ParticleBurst, ColourAndScaleFollowTheLifetime)
{
    Stage stage;
    auto s = single(0, 0, { 0, 0 });
    s.lifetime = 1;
    s.scale_start = 2; // 80 px across
    s.scale_end = 0.5f; // 20 px across
    s.additive = false;
    s.colors = { { 0, { 0, 0, 250, 255 } }, { 0.5f, { 0, 250, 0, 255 } }, { 1, { 250, 0, 0, 255 } } };
    stage.burst(s, { 400, 400 });
    stage.h.step();
    auto early = stage.h.capture();
    EXPECT_GT(early.pixel(400, 400).b, 200);
    EXPECT_GT(early.pixel(415, 400).b, 150) << "big at birth";
    // At about 0.9 of the life the scale is near 2 - 1.5 * 0.9 = 0.65, so the particle is some 26
    // px across and reaches 13 px out, short of the pixel 20 px away. Its colour is four fifths of
    // the way from green to red, a red of about 200.
    stage.h.advance(0.9);
    auto late = stage.h.capture();
    EXPECT_GT(late.pixel(400, 400).r, 180);
    EXPECT_EQ(late.pixel(420, 400), BACKGROUND) << "small near its end";

    // 0.25 lies halfway between the stops at 0 and 0.5, so blue and green are mixed evenly.
    // Positions outside 0 to 1 take the nearest end colour.
    EXPECT_EQ(ParticleBurst::ramp(s.colors, 0.25f), (Color { 0, 125, 125, 255 }));
    EXPECT_EQ(ParticleBurst::ramp(s.colors, -1), (Color { 0, 0, 250, 255 }));
    EXPECT_EQ(ParticleBurst::ramp(s.colors, 2), (Color { 250, 0, 0, 255 }));
}

TEST(ParticleBurst, EmissionOverTheLifeReleasesEvenly)
{
    Stage stage;
    ParticleSettings s;
    s.amount = 10;
    s.lifetime = 1.0;
    s.emit_over_life = true;
    auto& burst = stage.burst(s);
    auto handle = burst.weak();
    EXPECT_EQ(burst.live_count(), 1u) << "the first particle leaves at once";
    EXPECT_EQ(burst.pending_count(), 9);
    // Ten releases spread over 1 s come about 0.1 s apart, so roughly six are out by now; the
    // range allows for frame rounding.
    stage.h.advance(0.5);
    EXPECT_GE(burst.live_count(), 5u);
    EXPECT_LE(burst.live_count(), 7u);
    stage.h.advance(0.55);
    EXPECT_EQ(burst.pending_count(), 0) << "every release lies within the lifetime";
    ASSERT_TRUE(handle) << "the late particles still live";
    // A particle released near the end of the first second lives on through the next, so the burst
    // can finish only at about 2 s; this brings the clock to 2.15 s.
    stage.h.advance(1.1);
    EXPECT_FALSE(handle);
}

TEST(ParticleBurst, TintMultipliesTheRampAndWidthsVaryPerParticle)
{
    Stage stage;
    auto s = single(0, 0, { 0, 0 });
    s.additive = false;
    s.colors = { { 0, { 200, 200, 200, 255 } } };
    // Each channel is multiplied as a fraction of 255: 200 * 128 / 255 is about 100, and the zero
    // removes blue altogether.
    s.tint = { 255, 128, 0, 255 };
    stage.burst(s, { 400, 400 });
    stage.h.step();
    Color c = stage.h.capture().pixel(400, 400);
    EXPECT_NEAR(c.r, 200, 3);
    EXPECT_NEAR(c.g, 100, 3);
    EXPECT_LE(c.b, 3);

    // Ten still particles at one point: the widest reaches size_max / 2 out,
    // none beyond it.
    Stage wide;
    auto w = single(0, 0, { 0, 0 });
    w.amount = 10;
    w.size = 20;
    w.size_max = 100;
    w.colors = { { 0, { 250, 0, 0, 255 } } };
    w.additive = false;
    wide.burst(w, { 600, 600 });
    wide.h.step();
    auto shot = wide.h.capture();
    // The smallest width reaches 10 px from the centre, so colour at 12 px needs a wider particle.
    // The largest reaches 50 px, so 52 px must stay bare.
    EXPECT_GT(shot.pixel(600 + 12, 600).r, 200) << "some particle is wider than the smallest size";
    EXPECT_EQ(shot.pixel(600 + 52, 600), BACKGROUND) << "none is wider than the largest";
}

TEST(ParticleBurst, AStartRotationTurnsTheParticle)
{
    Stage stage;
    auto s = single(0, 0, { 0, 0 });
    s.size = 100;
    s.additive = false;
    s.colors = { { 0, { 0, 250, 0, 255 } } };
    // An eighth of a turn puts the corners of the 100 px square on the axes, about 70.7 px from
    // the centre. Pixel (+66, 0) is then covered, while (+46, -46), inside the unturned square, is
    // left empty.
    s.rotation_min = s.rotation_max = std::numbers::pi_v<float> / 4;
    auto& b = stage.burst(s, { 500, 500 });
    // A fully opaque square has sharp corners, which the two pixel checks depend on.
    Image square(8, 8, { 255, 255, 255, 255 });
    auto texture = Texture::from_image(*stage.h.app().canvas(), square);
    ASSERT_TRUE(texture);
    b.set_texture(*texture);
    stage.h.step();
    auto shot = stage.h.capture();
    EXPECT_EQ(shot.pixel(500 + 46, 500 - 46), BACKGROUND) << "the corner of the unturned square is empty";
    EXPECT_GT(shot.pixel(500 + 66, 500).g, 200) << "a turned corner reaches past the half width";
}

} // namespace tlw::test
