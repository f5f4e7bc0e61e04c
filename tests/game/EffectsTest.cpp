/*
 * Plays effects from small JSON programs and checks what lands on the layer. Stage gives a test
 * its own content folder, which art and sound fill; setup then parses the program's buckets, and
 * play turns a bucket into an Effect whose children include ParticleBursts. Pictures come from
 * that folder or from the game_pictures lookup, and a missing one falls back to another or leaves
 * the particles untextured. Files are written before play first asks for them. The last test runs
 * on the demo content instead of a Stage.
 */
#include "game/Effects.h"

#include "platform/Files.h"
#include "runtime/App.h"
#include "runtime/AudioPlayer.h"
#include "runtime/AudioStream.h"
#include "runtime/Image.h"
#include "runtime/ParticleBurst.h"
#include "runtime/SolidRect.h"
#include "runtime/Texture.h"
#include "shell/Assets.h"
#include "shell/Paths.h"
#include "shell/UiSkin.h"
#include "tests/support/AppHarness.h"
#include "tests/support/SilentMp3.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <numbers>
#include <set>

namespace tlw {
namespace {

namespace fs = std::filesystem;
using test::AppHarness;
using test::TempDir;

// An effect layer over a content base of the test's own, whose UI art the
// test writes.
struct Stage {
    // The member order matters when a Stage is destroyed: effects goes first, while the random
    // generator, the picture map and the screen it was given still exist.
    AppHarness h;
    TempDir dir;
    // A fixed seed gives the same draws in each run, so tests on random variants do not change
    // their result.
    Rng rng { 12345 };
    std::map<std::string, std::shared_ptr<Texture>> game_pictures;
    Node* layer = nullptr;
    std::unique_ptr<Effects> effects;

    Stage()
    {
        PathsSetup setup;
        setup.tlw_data = dir.path().string();
        setup.private_data = dir / "private";
        h.app().add_service<Paths>(setup);
        h.app().add_service<Assets>(h.app());
        h.screen().add<SolidRect>("back", Color { 0, 0, 0, 255 }).set_size({ 1920, 1080 });
        layer = &h.screen().add<Node>("EffectLayer");
        effects = std::make_unique<Effects>(layer->weak(),
            [this](const std::string& name) {
                auto it = game_pictures.find(name);
                return it != game_pictures.end() ? it->second : nullptr;
            },
            &rng);
    }

    // Writes a plain square PNG into the folder the skin reads. A second call with the same name
    // replaces the file, which the star colour test uses to make the puff and the clouds faint.
    void art(const std::string& name, int width = 64, Color colour = { 255, 255, 255, 255 })
    {
        const fs::path folder = dir / "extracted_ui" / "Textures";
        fs::create_directories(folder);
        ASSERT_TRUE(Image(width, width, colour).save_png((folder / (name + ".png")).string()));
    }
    void all_art()
    {
        for (const char* name : { "par_1", "par_2", "par_3", "star_outlined_colored", "sparkle", "cloud2x2", "poof" })
            art(name);
    }
    void sound(const std::string& name)
    {
        const fs::path folder = dir / "extracted_ui" / "Sound";
        fs::create_directories(folder);
        auto bytes = test::silent_mp3(8);
        ASSERT_TRUE(Files::write_bytes(folder / name, bytes).ok());
    }
    void setup(const std::string& json) { effects->setup(TProgram::Value::parse(json)); }
};

// Collects the direct children that are bursts, in child order, so that a test can match them by
// index. The pointers are good while the effect lives.
std::vector<ParticleBurst*> bursts(Effect& effect)
{
    std::vector<ParticleBurst*> out;
    for (auto& child : effect.children())
        if (auto* burst = dynamic_cast<ParticleBurst*>(child.get()))
            out.push_back(burst);
    return out;
}

// Builds a program with this one bucket, holding one picture name, and with default index 0, so
// play can be called without an index.
std::string one_kind(const std::string& kind)
{
    return R"({"Effect": {"Dic": {")" + kind + R"(": ["gem"]}}, "User": {"EffectIndex": 0}})";
}

} // namespace

TEST(Effects, BucketsFollowTheKeyOrderOfTheProgram)
{
    Stage stage;
    stage.setup(R"({"Effect": {"Dic": {"CLEAN": [], "custburst": ["gem"]}}, "User": {"EffectIndex": 1}})");
    // Names are put in upper case and keep their places, so "custburst" becomes CUSTBURST and
    // stays at index 1.
    EXPECT_EQ(stage.effects->bucket_keys(), (std::vector<std::string> { "CLEAN", "CUSTBURST" }));
    EXPECT_EQ(stage.effects->default_index(), 1);

    Effect* clean = stage.effects->play({ 100, 100 }, 0);
    ASSERT_NE(clean, nullptr);
    EXPECT_EQ(clean->effect_type(), "CLEAN");
    EXPECT_EQ(clean->name(), "EffectCLEAN");
    EXPECT_EQ(clean->position(), (Vec2 { 100, 100 }));
    Effect* custom = stage.effects->play({ 100, 100 });
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->effect_type(), "CUSTBURST") << "the default is bucket 1";
    EXPECT_EQ(stage.effects->play({ 100, 100 }, 9), nullptr);
    EXPECT_EQ(stage.effects->played(), 2);
    EXPECT_EQ(stage.layer->children().front().get(), custom) << "a new effect draws behind the earlier ones";
}

TEST(Effects, AProgramWithoutUsableBucketsPlaysNothing)
{
    // The programs have no Effect entry, a Dic that is a list, and a Dic whose buckets cannot
    // play: an unknown kind and a CUSTBURST without pictures. Other kinds do play with an empty
    // list, as CLEAN does in the test above.
    for (const char* json : { R"({"User": {"EffectIndex": 0}})", R"({"Effect": {"Dic": [1, 2]}})",
             R"({"Effect": {"Dic": {"SNOW": ["a"], "CUSTBURST": []}}})" }) {
        Stage stage;
        stage.setup(json);
        for (int index : { -1, 0, 1, 5 })
            EXPECT_EQ(stage.effects->play({ 10, 10 }, index), nullptr) << json << " " << index;
        EXPECT_EQ(stage.effects->played(), 0) << json;
        // rejected counts refusals by the cap on live effects, so an unusable bucket leaves it at
        // 0.
        EXPECT_EQ(stage.effects->rejected(), 0) << json;
    }
}

// What one burst of a kind is made with, in the program's units.
struct BurstRow {
    std::string name;
    int amount;
    // Shortest and longest life in seconds; speed and size below are given as pairs in the same
    // order.
    double life0, life1;
    double speed0, speed1;
    double size0, size1;
    double gravity;
    bool over_life;
    double spread_deg;
    bool additive;
};

// Compares a burst with its row after the change of units. One program unit is 50 px, so a speed
// of 3.0 is 150 px/s and a gravity of 0.2 is 0.2 * 9.81 * 50 = 98.1. Without a picture the row's
// sizes are ignored, and the particles measure 0.2 to 0.4 px.
void expect_burst(const ParticleBurst& burst, const BurstRow& row, bool untextured, const std::string& where)
{
    const ParticleSettings& s = burst.settings();
    SCOPED_TRACE(where + " " + row.name);
    EXPECT_EQ(burst.name(), row.name);
    EXPECT_EQ(s.amount, row.amount);
    EXPECT_DOUBLE_EQ(s.lifetime, row.life1);
    // The burst stores the longest life and the share of it that may be cut off: lives of 1.3 to
    // 1.8 give 1 - 1.3 / 1.8 = 0.28, and equal lives give 0.
    EXPECT_NEAR(s.lifetime_randomness, 1 - row.life0 / row.life1, 1e-9);
    EXPECT_FLOAT_EQ(s.speed_min, float(row.speed0 * 50));
    EXPECT_FLOAT_EQ(s.speed_max, float(row.speed1 * 50));
    EXPECT_NEAR(s.gravity.y, row.gravity * 9.81 * 50, 1e-3);
    EXPECT_EQ(s.emit_over_life, row.over_life);
    EXPECT_NEAR(s.spread, row.spread_deg * std::numbers::pi / 180, 1e-5);
    EXPECT_EQ(s.additive, row.additive);
    // The picture is stretched to the particle's width.
    EXPECT_FLOAT_EQ(s.size, float((untextured ? 0.004 : row.size0) * 50));
    EXPECT_FLOAT_EQ(s.size_max, float((untextured ? 0.008 : row.size1) * 50));
    EXPECT_EQ(burst.texture() == nullptr, untextured);
}

TEST(Effects, EveryKindIsMadeOfItsBursts)
{
    // Puff and cloud belong to both STAR and CUSTBURST, which differ in the speed of their
    // StarBurst: 0.5 to 2.0 against 2.0 to 4.0.
    const BurstRow puff { "PoofPuff", 1, 0.25, 0.25, 0, 0, 20, 20, 0, false, 45, false };
    const BurstRow cloud { "PoofCloud", 8, 1.2, 1.7, 1.2, 3.0, 0.4, 1.0, 0, false, 180, false };
    const BurstRow smoke { "Smoke", 14, 2.0, 2.0, 0.5, 0.5, 2.0, 2.0, 0.2, true, 7.58, false };
    const std::vector<std::pair<std::string, std::vector<BurstRow>>> table = {
        { "STAR", { { "StarBurst", 6, 1.3, 1.8, 0.5, 2.0, 0.2, 0.3, 0.1, false, 180, false }, puff, cloud } },
        { "CLEAN", { { "Sparkle", 20, 0.7, 1.2, 0, 0, 0.2, 0.6, 0, true, 45, true } } },
        { "CUSTBURST", { { "StarBurst", 6, 1.3, 1.8, 2.0, 4.0, 0.2, 0.3, 0.1, false, 180, false }, puff, cloud } },
        { "CUSTDOWNWARD", { smoke } },
        { "CUSTBACKWARD", { smoke } },
    };
    for (bool with_art : { true, false }) {
        for (const auto& [kind, rows] : table) {
            Stage stage;
            if (with_art)
                stage.all_art();
            stage.setup(one_kind(kind));
            Effect* effect = stage.effects->play({ 100, 100 });
            ASSERT_NE(effect, nullptr) << kind;
            auto made = bursts(*effect);
            ASSERT_EQ(made.size(), rows.size()) << kind;
            for (size_t i = 0; i < rows.size(); ++i)
                expect_burst(*made[i], rows[i], !with_art, kind + (with_art ? " with art" : " without art"));
            stage.h.step();
            for (auto* burst : bursts(*effect))
                EXPECT_GT(burst->live_count(), 0u) << kind << " " << burst->name();
        }
    }
}

TEST(Effects, SmokeAndSparkleGoWhereTheirKindSays)
{
    Stage stage;
    stage.setup(R"({"Effect": {"Dic": {"CUSTDOWNWARD": [], "CUSTBACKWARD": [], "CLEAN": []}}})");
    // Buckets are picked by their place in the program: 0 is downward, 1 backward and 2 clean. The
    // lambda returns a copy of the settings, so they can be used without holding on to the burst.
    auto direction = [&](int index) { return bursts(*stage.effects->play({ 0, 0 }, index))[0]->settings(); };
    EXPECT_NEAR(direction(0).direction, std::numbers::pi / 2, 1e-5) << "straight down";
    EXPECT_NEAR(direction(1).direction, std::numbers::pi / 4, 1e-5) << "down and to the right";
    EXPECT_NEAR(direction(1).rotation_max, 2 * std::numbers::pi, 1e-5);
    auto sparkle = direction(2);
    EXPECT_NEAR(sparkle.direction, -std::numbers::pi / 2, 1e-5) << "up";
    EXPECT_FLOAT_EQ(sparkle.emission_radius, 50);
}

TEST(Effects, FireworksDrawOneOfTheFiveVariants)
{
    struct Variant {
        int amount;
        double life0, life1, speed0, speed1, size0, size1, flash;
    };
    // The first two rows hold the same numbers, so a ring that fits them cannot tell which was
    // drawn. The search below keeps the later match, and both rows lead to the same expectations.
    const std::vector<Variant> variants = { { 70, 1.5, 2.0, 3.0, 3.0, 0.3, 0.4, 10 },
        { 70, 1.5, 2.0, 3.0, 3.0, 0.3, 0.4, 10 }, { 70, 1.0, 1.5, 2.0, 5.5, 0.1, 0.3, 8 },
        { 200, 2.0, 2.5, 2.0, 4.5, 0.3, 0.4, 8 }, { 200, 1.5, 2.5, 2.5, 4.5, 0.3, 0.8, 8 } };
    Stage stage;
    stage.all_art();
    stage.setup(one_kind("fireworks"));
    std::set<int> seen;
    for (int i = 0; i < 25; ++i) {
        Effect* effect = stage.effects->play({ 500, 500 });
        ASSERT_NE(effect, nullptr);
        auto made = bursts(*effect);
        ASSERT_EQ(made.size(), 2u);
        const auto& ring = made[0]->settings();
        int match = -1;
        for (size_t v = 0; v < variants.size(); ++v) {
            const Variant& want = variants[v];
            if (ring.amount == want.amount && std::abs(ring.lifetime - want.life1) < 1e-9
                && std::abs(ring.speed_min - want.speed0 * 50) < 1e-3 && std::abs(ring.speed_max - want.speed1 * 50) < 1e-3
                && std::abs(ring.size_max - want.size1 * 50) < 1e-3)
                match = int(v);
        }
        ASSERT_GE(match, 0) << "the ring matches a variant";
        // The key joins the amount and the largest size, such as 70 * 100 + 4 = 7004 for 70
        // particles of up to 0.4. The five rows make four keys, 7004, 7003, 20004 and 20008, and
        // at least three must turn up in 25 draws.
        seen.insert(variants[size_t(match)].amount * 100 + int(variants[size_t(match)].size1 * 10));
        expect_burst(*made[0],
            { "FireworkRing", ring.amount, variants[size_t(match)].life0, variants[size_t(match)].life1,
                variants[size_t(match)].speed0, variants[size_t(match)].speed1, variants[size_t(match)].size0,
                variants[size_t(match)].size1, 0, false, 180, true },
            false, "fireworks");
        const double flash = variants[size_t(match)].flash;
        expect_burst(*made[1], { "FireworkFlash", 4, 0.2, 0.3, 0, 0, flash / 2, flash, 0, false, 45, true }, false,
            "fireworks");
        EXPECT_EQ(made[0]->texture(), made[1]->texture()) << "one picture for both";
        stage.effects->clear();
    }
    EXPECT_GE(seen.size(), 3u) << "the variants are drawn, not fixed";
}

TEST(Effects, AMissingFireworksPictureFallsBackToPar2)
{
    Stage stage;
    stage.art("par_2");
    stage.setup(one_kind("FIREWORKS"));
    auto par_2 = UiSkin::tex(stage.h.app(), "Textures", "par_2");
    ASSERT_TRUE(par_2);
    // par_2 is the one picture on disk, so all six draws must end up with it. Comparing pointers
    // relies on the skin giving the same texture for the same name.
    for (int i = 0; i < 6; ++i) {
        Effect* effect = stage.effects->play({ 0, 0 });
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(bursts(*effect)[0]->texture(), par_2);
    }
}

TEST(Effects, TheCapRefusesPlaysAndFreedEffectsMakeRoom)
{
    Stage stage;
    stage.setup(one_kind("FIREWORKS"));
    // The cap is 30 live effects, so the last 10 of these 40 plays are refused, and the extra play
    // after the counts returns null as well.
    for (int i = 0; i < 40; ++i)
        stage.effects->play({ 960, 540 });
    EXPECT_EQ(stage.effects->active_count(), 30);
    EXPECT_EQ(stage.effects->played(), 30);
    EXPECT_EQ(stage.effects->rejected(), 10);
    EXPECT_EQ(stage.effects->play({ 960, 540 }), nullptr);

    // 4.9 s and then 5.1 s in all enclose the 5 s an effect stays, which is longer than the 2.5 s
    // that the longest-lived firework particles last.
    stage.h.advance(4.9);
    EXPECT_EQ(stage.effects->active_count(), 30) << "still there before 5 s";
    stage.h.advance(0.2);
    EXPECT_EQ(stage.effects->active_count(), 0);
    EXPECT_EQ(stage.layer->children().size(), 0u) << "no sounds played, so nothing else is on the layer";
    EXPECT_NE(stage.effects->play({ 960, 540 }), nullptr);
}

TEST(Effects, ACustomBurstShowsTheGamePictureItDrew)
{
    Stage stage;
    stage.art("star_outlined_colored");
    auto gem = Texture::from_image(*stage.h.app().canvas(), Image(32, 32, { 0, 200, 0, 255 }));
    ASSERT_TRUE(gem);
    stage.game_pictures["gem"] = *gem;
    // Two keys that differ only in case stay two buckets, although both are played as CUSTBURST.
    stage.setup(R"({"Effect": {"Dic": {"CUSTBURST": ["gem"], "custburst": ["lost"]}}})");

    Effect* found = stage.effects->play({ 0, 0 }, 0);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->burst_image(), "gem");
    EXPECT_EQ(bursts(*found)[0]->texture(), *gem);

    Effect* missing = stage.effects->play({ 0, 0 }, 1);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->burst_image(), "lost");
    EXPECT_EQ(bursts(*missing)[0]->texture(), UiSkin::tex(stage.h.app(), "Textures", "star_outlined_colored"));
}

TEST(Effects, SoundsTakeTheSixVoicesInTurnAndMissesAreLookedUpOnce)
{
    Stage stage;
    stage.sound("poka01.mp3");
    stage.setup(R"({"Effect": {"Dic": {"STAR": [], "FIREWORKS": []}}})");
    // Six plays fill the pool with one player each. next_voice goes on counting past 6, while the
    // seventh play wraps round to player 0.
    for (int i = 0; i < 6; ++i)
        stage.effects->play({ 0, 0 }, 0);
    ASSERT_EQ(stage.effects->players().size(), 6u);
    AudioPlayer* first = stage.effects->players()[0].get();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->stream(), nullptr);
    stage.effects->play({ 0, 0 }, 0);
    EXPECT_EQ(stage.effects->players().size(), 6u) << "the pool does not grow";
    EXPECT_EQ(stage.effects->next_voice(), 7);
    EXPECT_EQ(stage.effects->players()[0].get(), first) << "the seventh sound takes the first player again";

    const int before = stage.effects->sound_lookups();
    // The first of these plays looks up both files and the misses are remembered, so the count
    // rises by 2 and not by 20.
    for (int i = 0; i < 10; ++i)
        stage.effects->play({ 0, 0 }, 1);
    EXPECT_EQ(stage.effects->sound_lookups(), before + 2) << "se_burst01 and se_spark01, once each at most";
    EXPECT_EQ(stage.effects->next_voice(), 7) << "missing sounds play nothing";
}

TEST(Effects, AStarEffectShowsItsColourNearItsPoint)
{
    Stage stage;
    stage.all_art();
    // The puff and the clouds are faint wisps, as their art is.
    stage.art("poof", 64, { 255, 255, 255, 40 });
    stage.art("cloud2x2", 64, { 255, 255, 255, 40 });
    stage.setup(one_kind("STAR"));
    ASSERT_NE(stage.effects->play({ 960, 540 }), nullptr);
    // STAR particles fly at 25 to 100 px/s, so after 0.2 s they are about 20 px out at most, well
    // within the 150 px counted as near. Star-coloured pixels between 150 and 400 px are counted
    // on neither side.
    stage.h.advance(0.2);
    auto shot = stage.h.capture();
    // Orange to yellow, also under the half-transparent puff drawn above it.
    auto is_star = [](Color c) { return c.r > 90 && c.g > c.b + 30 && c.r > c.b + 80; };
    int near = 0, far = 0;
    for (int y = 0; y < 1080; y += 2)
        for (int x = 0; x < 1920; x += 2) {
            const double d = std::hypot(x - 960.0, y - 540.0);
            if (!is_star(shot.pixel(x, y)))
                continue;
            if (d <= 150)
                ++near;
            else if (d > 400)
                ++far;
        }
    EXPECT_GT(near, 10) << "the star colour lies around the point";
    EXPECT_EQ(far, 0) << "nothing of it far away";
}

// The demo content's UI art pack holds every picture the kinds draw and
// every sound they play, as MP3 data of a short cue.
TEST(Effects, TheDemoArtPackHoldsEveryPictureAndSound)
{
    const char* source = std::getenv("TLW_SOURCE_DIR");
    // The variable must name the source tree; without it the test fails instead of being skipped.
    ASSERT_NE(source, nullptr);
    AppHarness h;
    TempDir dir;
    PathsSetup setup;
    setup.tlw_data = std::string(source) + "/content";
    setup.private_data = dir / "private";
    h.app().add_service<Paths>(setup);
    h.app().add_service<Assets>(h.app());
    for (const char* name : { "par_1", "par_2", "par_3", "star_outlined_colored", "sparkle", "cloud2x2", "poof" })
        EXPECT_NE(UiSkin::tex(h.app(), "Textures", name), nullptr) << name;

    Node& layer = h.screen().add<Node>("EffectLayer");
    Rng rng { 12345 };
    // This lookup finds no game picture, so CUSTBURST has to fall back on art from the pack.
    Effects effects(layer.weak(), [](const std::string&) { return nullptr; }, &rng);
    effects.setup(TProgram::Value::parse(R"({"Effect": {"Dic": {"FIREWORKS": [], "STAR": [], "CLEAN": [],
        "CUSTBURST": ["not_a_game_picture"], "CUSTDOWNWARD": [], "CUSTBACKWARD": []}}})"));
    for (int index = 0; index < 6; ++index) {
        Effect* effect = effects.play({ 500, 500 }, index);
        ASSERT_NE(effect, nullptr) << index;
        for (auto* burst : bursts(*effect))
            EXPECT_NE(burst->texture(), nullptr) << effect->effect_type() << " " << burst->name();
    }
    // Six kinds are played and CLEAN is silent, so at least five voices are taken; a kind with two
    // sounds may take more.
    EXPECT_GE(effects.next_voice(), 5) << "every kind but CLEAN played its sound";

    for (const char* name : { "se_burst01.mp3", "se_spark01.mp3", "poka01.mp3" }) {
        const std::string path = UiSkin::file_path(h.app(), "Sound", name);
        ASSERT_FALSE(path.empty()) << name;
        auto bytes = Files::read_bytes(path);
        ASSERT_TRUE(bytes) << name;
        auto stream = AudioStream::from_mp3_bytes(std::move(bytes.value()));
        ASSERT_TRUE(stream) << name;
        EXPECT_GT(stream.value()->duration(), 0.1) << name;
        EXPECT_LT(stream.value()->duration(), 1.5) << name;
    }
}

} // namespace tlw
