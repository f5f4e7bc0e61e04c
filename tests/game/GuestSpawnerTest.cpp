/*
 * Checks how a guest definition in JSON becomes guests on a layer, and how those guests then move,
 * rest, leave and get replaced. Each test passes a definition through the guest defaults into
 * setup(), then either calls generate() for a batch at once or activate() to let update() decide
 * when batches come. Time passes only through the fixture's run(), which updates the spawners and
 * then steps the app. Spawners in a test share the fixture's layer, texture lookup and random
 * generator, so the order in which they draw affects the points they get.
 */
#include "game/GuestSpawner.h"

#include "runtime/App.h"
#include "runtime/Texture.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

namespace tlw {
namespace {

using Value = TProgram::Value;
using test::AppHarness;

// Used both as the harness step and as the argument to update(), so that spawner time and app time
// advance together.
constexpr double FRAME = 1.0 / 60.0;

// A guest layer on a harness screen, pictures made in memory, one generator.
class GuestSpawnerTest : public ::testing::Test {
protected:
    // The texture is made from the app's canvas, which is dereferenced here, so this comes after
    // the screen is open and one step has run.
    GuestSpawnerTest()
    {
        layer = &h.app().open_screen<Node>("screen");
        h.step();
        texture = Texture::from_image(*h.app().canvas(), Image(64, 64, { 200, 40, 40, 255 })).value();
    }

    // Every name gives the same 64 by 64 picture, except "missing", which gives null to imitate a
    // picture that can't be loaded. The lambda captures the fixture, so it must not outlive the
    // test.
    GuestSpawner::TextureLookup lookup()
    {
        return [this](const std::string& name) -> std::shared_ptr<Texture> {
            ++lookups;
            return name == "missing" ? nullptr : texture;
        };
    }

    // A guest definition over the defaults.
    static Value def(const char* json) { return TProgram::apply_guest_defaults(Value::parse(json)); }

    // Drops the result of setup(), so a refused definition still comes back as a spawner. A test
    // about refusal has to call setup() itself.
    std::unique_ptr<GuestSpawner> make(const char* json)
    {
        auto spawner = std::make_unique<GuestSpawner>();
        spawner->setup(def(json), *layer, lookup(), &rng);
        return spawner;
    }

    // Updates every stream for `seconds` at the fixed step, stepping the app too.
    void run(std::initializer_list<GuestSpawner*> spawners, double seconds)
    {
        // Rounds instead of truncating, so a quotient that lands just under a whole number doesn't
        // lose a frame: 0.3 s is 18 frames.
        const int frames = static_cast<int>(std::lround(seconds / FRAME));
        for (int i = 0; i < frames; ++i) {
            // All spawners are updated before the single app step, so several streams share the
            // same frame.
            for (auto* s : spawners)
                s->update(FRAME);
            h.step();
        }
    }

    AppHarness h { test::HarnessOptions { DisplayMode::OFFSCREEN, FRAME } };
    Node* layer = nullptr;
    // Declared after the harness, so this reference is released before the app is destroyed.
    std::shared_ptr<Texture> texture;
    // Spawners get a pointer to this generator. The fixed seed makes a test's draws repeatable,
    // and a test can reseed it.
    Rng rng { 12345 };
    int lookups = 0;
};

constexpr const char* PLAIN = R"({"ObjImage": ["a"], "Scale": [{"x": 5, "y": 5}, {"x": 5, "y": 5}],
    "Position": [{"x": 10, "y": 10}, {"x": 90, "y": 90}], "Number": 1, "Duration": 30})";

// Two streams on one layer must not disturb each other. In 2 s the 10 s interval leaves the slow
// stream on its first batch, while the 0.35 s interval has time for several; the bound of 3 leaves
// room for a delay before the first.
TEST_F(GuestSpawnerTest, StreamsKeepTheirOwnRhythm)
{
    auto slow = make(R"({"ObjImage": ["a"], "Scale": [{"x": 5, "y": 5}, {"x": 6, "y": 6}], "Number": 2,
        "RegenerateInterval": 10, "Duration": 30})");
    auto fast = make(R"({"ObjImage": ["a"], "Scale": [{"x": 5, "y": 5}, {"x": 6, "y": 6}], "Number": 1,
        "RegenerateInterval": 0.35, "Duration": 30})");
    slow->activate();
    fast->activate();
    run({ slow.get(), fast.get() }, 2.0);
    EXPECT_EQ(slow->batches, 1);
    EXPECT_EQ(slow->live_guests().size(), 2u);
    EXPECT_GE(fast->batches, 3);
    EXPECT_EQ(fast->live_guests().size(), 1u);
    // Each batch replaced only its own stream's guests: 3 on the layer.
    h.step();
    EXPECT_EQ(layer->children().size(), 3u);
}

// Points are dealt like cards: none repeats until all have been used. The 16 points fit a 4 by 4
// grid, a range of 40 in steps of 10 on each axis.
TEST_F(GuestSpawnerTest, TheDeckUsesEveryGridPointOnceBeforeReshuffling)
{
    auto spawner = make(R"({"ObjImage": ["a"], "Scale": [{"x": 10, "y": 10}, {"x": 10, "y": 10}],
        "Position": [{"x": 0, "y": 0}, {"x": 40, "y": 40}], "Overlap": 0, "Number": 1})");
    ASSERT_EQ(spawner->grid_size(), 16u);
    std::set<std::pair<float, float>> seen;
    for (int i = 0; i < 16; ++i) {
        const Vec2 p = spawner->draw_point();
        seen.insert({ p.x, p.y });
    }
    EXPECT_EQ(seen.size(), 16u);
    // The 17th draw starts a new shuffle: one of the same 16 points again.
    const Vec2 again = spawner->draw_point();
    EXPECT_TRUE(seen.count({ again.x, again.y }));

    // Without a Position there is no grid, and both guests land on the same point, the middle of a
    // 1920 by 1080 screen.
    auto centred = make(R"({"ObjImage": ["a"], "Scale": [{"x": 5, "y": 5}, {"x": 5, "y": 5}], "Number": 2})");
    EXPECT_EQ(centred->grid_size(), 0u);
    centred->generate();
    for (Guest* g : centred->live_guests()) {
        EXPECT_FLOAT_EQ(g->position().x, 960.0f);
        EXPECT_FLOAT_EQ(g->position().y, 540.0f);
    }
}

// Separates the two scales in play: the pop-in acts on the picture node, while a movement such as
// SHRINK acts on the guest node that holds it.
TEST_F(GuestSpawnerTest, APictureIsCentredOnItsAnchorAndPopsIn)
{
    auto spawner = make(R"({"ObjImage": ["a"], "Scale": [{"x": 5, "y": 10}, {"x": 5, "y": 10}],
        "Position": [{"x": 20, "y": 20}], "Number": 1, "Duration": 30, "Movement": "SHRINK"})");
    spawner->generate();
    Guest& g = *spawner->live_guests().front();
    // Both sides are percentages of the screen width: 5% of 1920 is 96, and 10% of 1920 is 192,
    // not 10% of the height.
    EXPECT_FLOAT_EQ(g.box.x, 96.0f);
    EXPECT_FLOAT_EQ(g.box.y, 192.0f);
    EXPECT_NEAR(g.img->scale().x, 0.1f, 1e-6);
    run({ spawner.get() }, 0.25);
    EXPECT_FLOAT_EQ(g.img->scale().x, 1.0f);
    // Takes the middle of the box in the picture's own coordinates to the screen, so scaling must
    // happen about the centre for it to match the anchor.
    const Vec2 centre = g.img->global_transform().apply(g.box * 0.5f);
    EXPECT_NEAR(centre.x, g.screen_centre().x, 0.01);
    EXPECT_NEAR(centre.y, g.screen_centre().y, 0.01);
    // Position (20, 20) from the bottom-left corner of the screen.
    EXPECT_NEAR(g.screen_centre().x, 384.0f, 0.01);
    EXPECT_NEAR(g.screen_centre().y, 1080.0f - 216.0f, 0.01);
}

TEST_F(GuestSpawnerTest, TheSameSeedGivesTheSamePoints)
{
    auto points_of = [&](uint64_t seed) {
        // Reseeding comes before make(), so that anything drawn during set-up also starts from the
        // same state.
        rng.seed(seed);
        auto spawner = make(PLAIN);
        std::vector<std::pair<float, float>> points;
        for (int i = 0; i < 8; ++i) {
            const Vec2 p = spawner->draw_point();
            points.push_back({ p.x, p.y });
        }
        return points;
    };
    EXPECT_EQ(points_of(12345), points_of(12345));
    EXPECT_NE(points_of(12345), points_of(777));
}

// Runs each movement through one table of bounds. The window opens at 0.3 s, when the pop-in is
// over, and closes 81 frames later at 1.65 s.
TEST_F(GuestSpawnerTest, EveryMovementDoesWhatItsKindSays)
{
    struct Case {
        const char* movement;
        double speed;
        double min_move;   // pixels the anchor moves between 0.3 s and 1.65 s
        double max_move;
        double min_turn;   // radians it turns in that window
        double min_scale;  // scale at 1.65 s within [min_scale, max_scale]
        double max_scale;
    };
    // A max_move of 1e9 means no upper limit, while 1 means the anchor stays in place. The scale
    // bounds near 1 show that a movement leaves the size alone.
    const Case cases[] = {
        { "LINE", 2, 50, 1e9, 0, 0.99, 1.01 },
        { "LINESWAY", 2, 50, 1e9, 0.05, 0.99, 1.01 },
        { "LINESIN", 2, 50, 1e9, 0, 0.99, 1.01 },
        { "LINESHRINK", 2, 50, 1e9, 0, 0, 0.5 },
        { "LINESCALE", 2, 50, 1e9, 0, 3, 10 },
        { "SWAY", 0, 0, 1, 0.05, 0.99, 1.01 },
        { "SPIN", 0, 0, 1, 1.0, 0.99, 1.01 },
        { "SHRINK", 0, 0, 1, 0, 0.1, 0.8 },
        { "SCALE", 0, 0, 1, 0, 2, 10 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.movement);
        const std::string json = std::string(R"({"ObjImage": ["a"], "Scale": [{"x": 5, "y": 5}, {"x": 5, "y": 5}],
            "Number": 1, "Duration": 30, "Direction": {"x": 1, "y": 0}, "Movement": ")")
            + c.movement + R"(", "Speed": )" + std::to_string(c.speed) + "}";
        auto spawner = make(json.c_str());
        spawner->generate();
        ASSERT_EQ(spawner->live_guests().size(), 1u);
        Guest* g = spawner->live_guests().front();
        run({ spawner.get() }, 0.3);
        const Vec2 p0 = g->position();
        const float r0 = g->rotation();
        // LINESIN moves the picture up and down inside the guest, so the wave is read from the
        // picture and not from the anchor.
        const float img0 = g->img->position().y;
        float turned = 0;
        for (int i = 0; i < static_cast<int>(std::lround(1.35 / FRAME)); ++i) {
            run({ spawner.get() }, FRAME);
            // Keeps the largest turn seen in any frame, because a sway can be back near its
            // starting angle when the window closes.
            turned = std::max(turned, std::fabs(g->rotation() - r0));
        }
        const float moved = (g->position() - p0).length();
        EXPECT_GE(moved, c.min_move);
        EXPECT_LE(moved, c.max_move);
        EXPECT_GE(turned, c.min_turn);
        EXPECT_GE(g->scale().x, c.min_scale);
        EXPECT_LE(g->scale().x, c.max_scale);
        if (std::string(c.movement) == "LINESIN") {
            EXPECT_NE(g->img->position().y, img0);
        }
        if (std::string(c.movement) == "SHRINK") {
            EXPECT_LT(g->opacity(), 0.95f);
        }
        // Ends this stream and steps the app before the spawner is destroyed and the next case
        // uses the same layer.
        spawner->finish();
        h.step();
    }
}

// With a Duration of 2, a LINE guest is already gone at 1.65 s, before its Duration has passed,
// while a SWAY guest is still there.
TEST_F(GuestSpawnerTest, AShortLineGuestLeavesWhileASwayStays)
{
    for (const auto& [movement, stays] : { std::pair { "LINE", false }, std::pair { "SWAY", true } }) {
        SCOPED_TRACE(movement);
        const std::string json = std::string(R"({"ObjImage": ["a"], "Scale": [{"x": 5, "y": 5}, {"x": 5, "y": 5}],
            "Number": 1, "Duration": 2, "Movement": ")")
            + movement + "\"}";
        auto spawner = make(json.c_str());
        spawner->generate();
        run({ spawner.get() }, 1.65);
        EXPECT_EQ(spawner->live_guests().size(), stays ? 1u : 0u);
        spawner->finish();
        h.step();
    }
}

TEST_F(GuestSpawnerTest, AnInPlaceSwayCountsItsSwingsAndRests)
{
    // Duration 3: six half swings of 1 s, then the guest rests where it began.
    auto spawner = make(R"({"ObjImage": ["a"], "Scale": [{"x": 5, "y": 5}, {"x": 5, "y": 5}], "Number": 1,
        "Duration": 3, "Movement": "SWAY"})");
    spawner->generate();
    Guest& g = *spawner->live_guests().front();
    const float start = g.rotation();
    // The sway starts tilted by at least 10 degrees, about 0.17 radians, to either side; fabs
    // covers both signs.
    EXPECT_GE(std::fabs(start), static_cast<float>(10.0 * 3.14159 / 180.0));
    run({ spawner.get() }, 1.0);
    EXPECT_NEAR(g.rotation(), -start, 0.02);
    // This brings the total to 6.5 s, past the six half swings. An even number of them ends on the
    // starting angle, and another second must not change it.
    run({ spawner.get() }, 5.5);
    EXPECT_NEAR(g.rotation(), start, 1e-4);
    run({ spawner.get() }, 1.0);
    EXPECT_NEAR(g.rotation(), start, 1e-4);

    // A very long life swings on without building its swings up front.
    auto lasting = make(R"({"ObjImage": ["a"], "Scale": [{"x": 5, "y": 5}, {"x": 5, "y": 5}], "Number": 50,
        "Duration": 1e12, "Movement": "SWAY"})");
    lasting->generate();
    run({ lasting.get() }, 2.0);
    EXPECT_EQ(lasting->live_guests().size(), 50u);
}

// A carrier is the only direct child of the layer, and the riders hang below it. live_guests()
// returns the riders without the carrier, which is reached through carrier() and can't be hit.
TEST_F(GuestSpawnerTest, ACarrierBatchIsOneElementWithItsRiders)
{
    auto spawner = make(R"({"Type": "WithCARRIER", "ObjImage": ["a"], "CarrierImage": ["c"],
        "Scale": [{"x": 20, "y": 20}, {"x": 20, "y": 20}], "Position": [{"x": 0, "y": 0}, {"x": 100, "y": 100}],
        "CarrierScale": [{"x": 30, "y": 30}, {"x": 30, "y": 30}], "Number": 25, "Speed": 1,
        "CarrierDirection": {"x": 1, "y": 0}, "Duration": 30})");
    ASSERT_TRUE(spawner->has_carrier());
    spawner->generate();
    h.step();
    ASSERT_EQ(layer->children().size(), 1u);
    Guest* carrier = spawner->carrier();
    ASSERT_NE(carrier, nullptr);
    EXPECT_FALSE(carrier->hittable);
    const auto riders = spawner->live_guests();
    ASSERT_EQ(riders.size(), 25u);
    std::set<float> xs;
    std::set<float> ys;
    for (Guest* r : riders) {
        EXPECT_EQ(r->parent(), carrier);
        EXPECT_TRUE(r->hittable);
        EXPECT_TRUE(r->carried);
        EXPECT_NE(r->img, nullptr);
        // Rounded because the set compares floats exactly. Positions are relative to the carrier,
        // with 25 riders using five columns and five rows 60 apart.
        xs.insert(std::round(r->position().x));
        // The sign is flipped before comparing. It matters because the expected values aren't
        // symmetric: the riders' own y values run from -90 to 150.
        ys.insert(std::round(-r->position().y));
    }
    EXPECT_EQ(xs, (std::set<float> { -150, -90, -30, 30, 90 }));
    EXPECT_EQ(ys, (std::set<float> { -150, -90, -30, 30, 90 }));
    // The riders travel with their carrier.
    const Vec2 before = riders.front()->screen_centre();
    run({ spawner.get() }, 1.0);
    EXPECT_GT((riders.front()->screen_centre() - before).length(), 10.0f);
}

// An NPC can't be hit, whereas bullets can, and a Score in the definition is passed on to the
// guest.
TEST_F(GuestSpawnerTest, TypesDecideWhatCanBeHit)
{
    auto npc = make(R"({"Type": "NPC", "ObjImage": ["a"], "Scale": [{"x": 5, "y": 5}, {"x": 5, "y": 5}], "Number": 2})");
    npc->generate();
    ASSERT_EQ(npc->live_guests().size(), 2u);
    for (Guest* g : npc->live_guests())
        EXPECT_FALSE(g->hittable);

    auto bullets = make(R"({"Type": "BULLET", "ObjImage": ["a"], "Scale": [{"x": 2, "y": 2}, {"x": 2, "y": 2}],
        "Position": [{"x": 0, "y": 0}, {"x": 50, "y": 50}], "Number": 2, "Speed": 1, "Duration": 30})");
    // Bullets have no grid even though a Position range is given.
    EXPECT_EQ(bullets->grid_size(), 0u);
    // With true as the second argument a batch is added to the guests already there, so two calls
    // of 2 make 4. The plain generate() below replaces them all and leaves 2.
    bullets->generate({ 100, 0 }, true);
    bullets->generate({ -100, 0 }, true);
    EXPECT_EQ(bullets->live_guests().size(), 4u);
    for (Guest* g : bullets->live_guests())
        EXPECT_TRUE(g->hittable);
    bullets->generate();
    EXPECT_EQ(bullets->live_guests().size(), 2u);

    auto distractor = make(R"({"ObjImage": ["a"], "Scale": [{"x": 5, "y": 5}, {"x": 5, "y": 5}], "Number": 1, "Score": 2})");
    distractor->generate();
    EXPECT_EQ(distractor->live_guests().front()->score, 2);
}

TEST_F(GuestSpawnerTest, AStreamWithoutRhythmRefillsOnlyWhenItsBatchIsGone)
{
    auto spawner = make(R"({"ObjImage": ["a"], "Scale": [{"x": 5, "y": 5}, {"x": 5, "y": 5}], "Number": 1,
        "RegenerateInterval": 0, "Movement": "SWAY", "Duration": 30})");
    spawner->activate();
    // 27 frames reach 0.45 s without a batch and 6 more reach 0.55 s with one, so the first batch
    // comes at about half a second. An interval of 0 then adds nothing while that guest lives.
    run({ spawner.get() }, 0.45);
    EXPECT_EQ(spawner->batches, 0);
    run({ spawner.get() }, 0.1);
    EXPECT_EQ(spawner->batches, 1);
    run({ spawner.get() }, 3.0);
    EXPECT_EQ(spawner->batches, 1);
    // Hit and freed: a new batch follows half a second later.
    Guest* g = spawner->live_guests().front();
    // Imitates a hit from outside the spawner: the guest is marked dead and then queued to be
    // freed.
    g->alive = false;
    g->free_later();
    run({ spawner.get() }, 0.6);
    EXPECT_EQ(spawner->batches, 2);
}

TEST_F(GuestSpawnerTest, ACarrierStreamIgnoresASingleShot)
{
    auto spawner = make(R"({"Type": "WithCARRIER", "ObjImage": ["a"], "CarrierImage": ["c"],
        "Scale": [{"x": 20, "y": 20}, {"x": 20, "y": 20}], "Number": 2, "Duration": 30})");
    spawner->generate();
    Guest* carrier = spawner->carrier();
    // For a carrier stream the added batch is a no-op: the same carrier stays and the batch count
    // doesn't rise.
    spawner->generate({}, true);
    EXPECT_EQ(spawner->carrier(), carrier);
    EXPECT_EQ(spawner->batches, 1);
}

// A plain stream needs a Number above 0, two Scale entries and at least one picture. A carrier
// stream is accepted here with neither ObjImage nor Scale in its JSON.
TEST_F(GuestSpawnerTest, SetUpRefusesStreamsThatCannotSpawn)
{
    const std::pair<const char*, bool> cases[] = {
        { R"({"ObjImage": ["a"], "Scale": [{"x": 5, "y": 5}, {"x": 5, "y": 5}], "Number": 0})", false },
        { R"({"ObjImage": ["a"], "Scale": [{"x": 5, "y": 5}], "Number": 1})", false },
        { R"({"ObjImage": [], "Scale": [{"x": 5, "y": 5}, {"x": 5, "y": 5}], "Number": 1})", false },
        { R"({"ObjImage": ["a"], "Scale": [{"x": 5, "y": 5}, {"x": 5, "y": 5}], "Number": 1})", true },
        { R"({"Type": "WithCARRIER", "CarrierImage": ["c"], "Number": 1})", true },
    };
    for (const auto& [json, spawns] : cases) {
        GuestSpawner spawner;
        EXPECT_EQ(spawner.setup(def(json), *layer, lookup(), &rng), spawns) << json;
    }
}

// Names are matched whatever their case, and numbers, even fractional ones, are accepted as well.
// A negative number, a null and an unknown name all give SWAY, so a caller gets a usable movement
// for each of them.
TEST_F(GuestSpawnerTest, MoveNamesAreNormalised)
{
    const std::pair<Value, const char*> cases[] = {
        { Value("line"), "LINE" }, { Value(7), "LINESHRINK" }, { Value(9), "SWAY" }, { Value(-1), "SWAY" },
        { Value(), "SWAY" }, { Value("JUMP"), "SWAY" }, { Value(2.7), "LINESWAY" },
    };
    for (const auto& [value, name] : cases)
        EXPECT_EQ(GuestSpawner::move_name(value), name) << value.dump();
}

TEST_F(GuestSpawnerTest, AMissingPictureSkipsOnlyThatGuest)
{
    auto spawner = make(R"({"ObjImage": ["missing"], "Scale": [{"x": 5, "y": 5}, {"x": 5, "y": 5}], "Number": 3})");
    spawner->generate();
    // The batch still counts although none of its three guests could be made.
    EXPECT_EQ(spawner->batches, 1);
    EXPECT_TRUE(spawner->live_guests().empty());
}

// Each guest gets its own sideways motion from a Direction x of -100, instead of the whole batch
// sharing one.
TEST_F(GuestSpawnerTest, ARandomHorizontalDirectionDiffersPerGuest)
{
    auto spawner = make(R"({"ObjImage": ["a"], "Scale": [{"x": 2, "y": 2}, {"x": 2, "y": 2}], "Number": 6,
        "Direction": {"x": -100, "y": 0}, "Speed": 5, "Duration": 30})");
    spawner->generate();
    std::vector<Vec2> starts;
    for (Guest* g : spawner->live_guests())
        starts.push_back(g->position());
    run({ spawner.get() }, 1.0);
    std::set<long> moves;
    // Guests are paired with their starts by index, which relies on live_guests() keeping its
    // order and on no guest leaving within the second.
    const auto guests = spawner->live_guests();
    for (size_t i = 0; i < guests.size(); ++i)
        moves.insert(std::lround(guests[i]->position().x - starts[i].x));
    // Distances are rounded to whole pixels, so two guests may coincide by chance; four different
    // values out of six are enough.
    EXPECT_GT(moves.size(), 3u);
}

} // namespace
} // namespace tlw
