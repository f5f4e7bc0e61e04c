/*
 * Runs the celebration in an offscreen app and checks its ranking, layout, timing, banner, art and
 * removal. Ranking and lanes are tested as plain static calls; the rest goes through a stage that
 * owns a temporary content base, the app and a screen. A test writes its part art first, then
 * starts the element, lets frames pass and reads the named child nodes or a captured picture.
 * Times count from setup: places pop in from the last to the first, and the first one's pop also
 * starts the dance and the banner cycle.
 */
#include "game/Celebration.h"

#include "game/PuppetSprite.h"
#include "runtime/App.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "runtime/NinePatch.h"
#include "shell/Assets.h"
#include "shell/Paths.h"
#include "shell/RoundedPanel.h"
#include "shell/UiSkin.h"
#include "tests/game/GameFrame.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace tlw {
namespace {

namespace fs = std::filesystem;
using test::AppHarness;

using test::FRAME;

// Builds one participant. The default face colour has alpha 0, which leaves the face list empty,
// so a test can tell a player with a picture from one who needs the fallback.
CelebrationEntry entry(int slot, int64_t score, int64_t stars, Color face = { 0, 0, 0, 0 })
{
    CelebrationEntry e;
    e.slot = slot;
    e.score = score;
    e.stars = stars;
    if (face.a > 0)
        e.faces.push_back(Image(80, 80, face));
    return e;
}

// A screen with a celebration over it, on a content base of its own whose
// extracted_ui/Puppet holds whatever part art a test writes.
struct Stage {
    // The data base is pointed at the temporary folder before the element exists, so each test
    // sees only the art it wrote itself.
    Stage()
    {
        env.set("TLW_DATA", dir.path().string());
        PathsSetup setup;
        setup.tlw_data = dir.path().string();
        setup.private_data = dir / "private";
        h.app().add_service<Paths>(setup).data_base = dir.path().string();
        h.app().add_service<Assets>(h.app());
        h.app().add_service<UiSkin>(h.app());
        // The Puppet folder below it is left out on purpose: its absence is the state without part
        // art, and art() creates it when a test wants pictures.
        fs::create_directories(dir / "extracted_ui");
        screen = &h.app().open_screen<Control>("Screen");
        screen->set_size({ 1920, 1080 });
    }
    // Call this before start(). The element looks each part up once while it is built and
    // remembers misses too, so a picture written later would not be picked up.
    void art(const std::string& part, const Image& image)
    {
        fs::create_directories(dir / "extracted_ui" / "Puppet");
        ASSERT_TRUE(image.save_png((dir / "extracted_ui" / "Puppet" / (part + ".png")).string()).ok());
    }
    // White part art for every part; the face mask is a disc.
    void all_art()
    {
        // White is used because a tint multiplies the picture: the colour seen on screen is then
        // the tint itself and can be compared directly.
        for (const char* part : { Celebration::PART_BODY, Celebration::PART_ARM, Celebration::PART_LEG,
                 Celebration::PART_HEAD, Celebration::PART_BANNER })
            art(part, Image(32, 32, { 255, 255, 255, 255 }));
        Image disc(100, 100);
        // The 0.5 measures from pixel centres, which keeps the disc of radius 48 centred in the
        // 100 x 100 picture and leaves its corners transparent for the clipping check.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                if (std::hypot(x + 0.5 - 50, y + 0.5 - 50) <= 48)
                    disc.set_pixel(x, y, { 255, 255, 255, 255 });
        art(Celebration::PART_FACEMASK, disc);
    }
    // The element gets its full-screen rectangle before setup, and one frame runs before the
    // reference is returned. The screen owns the element, so the reference ends with the stage or
    // with its removal.
    Celebration& start(const std::vector<CelebrationEntry>& entries, CelebrationOptions options = {})
    {
        celebration = &screen->add<Celebration>();
        celebration->set_rect({ 0, 0, 1920, 1080 });
        celebration->setup(entries, std::move(options));
        until(FRAME);
        return *celebration;
    }
    // Steps whole frames until `seconds` have passed since setup.
    void until(double seconds)
    {
        // The target is absolute, not a further wait. The small margin keeps a rounding error from
        // adding a frame when the target is a whole number of frames. Only steps made here are
        // counted, so a test that also uses advance() or step() on the harness must not rely on
        // later targets.
        while (frames * FRAME < seconds - 1e-9) {
            h.step();
            ++frames;
        }
    }
    Control* puppet(int slot) { return h.find_as<Control>("Puppet_" + std::to_string(slot)); }
    std::vector<Control*> group() { return Celebration::group(h.app(), Celebration::PUPPET_GROUP); }
    // Maps a point through the puppet's current position, turn and scale to a screen pixel, so it
    // follows the dance. The shot has to be captured first, with no frame in between.
    Color at(Control& puppet, Vec2 local) const
    {
        const Vec2 p = puppet.global_transform().apply(local);
        return shot.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    // Members are destroyed in reverse order: the harness goes before the environment and the
    // temporary folder, so the app never outlives the files it reads.
    test::TempDir dir;
    test::ScopedEnvironment env;
    AppHarness h { test::HarnessOptions { DisplayMode::OFFSCREEN, FRAME } };
    Control* screen = nullptr;
    Celebration* celebration = nullptr;
    FrameCapture shot;
    int frames = 0;
};

// Three levels of slack per channel absorb blending and rounding. Alpha is not compared.
void expect_near_color(Color got, Color want, const std::string& where)
{
    EXPECT_NEAR(got.r, want.r, 3) << where;
    EXPECT_NEAR(got.g, want.g, 3) << where;
    EXPECT_NEAR(got.b, want.b, 3) << where;
}

// A point on the body, clear of the score and the pips, in puppet coordinates.
constexpr Vec2 BODY_POINT { 70, 150 };
// A point of the face that the raised arms never reach.
constexpr Vec2 FACE_POINT { 100, 22 };

// --- Collect, rank, title and lane ---------------------------------------

TEST(Celebration, EntriesAreKeptRankedAndTitled)
{
    struct Case {
        const char* what;
        std::vector<CelebrationEntry> entries;
        std::vector<int> slots_in_rank_order;
        std::vector<std::string> titles;
    };
    // The cut to six follows the input order, not the score: slot 6 is dropped although its 99
    // would win. Places from the fourth on share one title, and a participant left alone after the
    // scoreless ones are removed gets the finishing title instead of the champion's.
    const Case cases[] = {
        { "seven entries keep the first six",
            { entry(0, 1, 0), entry(1, 2, 0), entry(2, 3, 0), entry(3, 4, 0), entry(4, 5, 0), entry(5, 6, 0),
                entry(6, 99, 0) },
            { 5, 4, 3, 2, 1, 0 }, { "冠軍獎", "活力獎", "堅持獎", "歡樂獎", "歡樂獎", "歡樂獎" } },
        { "equal scores rank the lower slot first", { entry(3, 5, 0), entry(1, 5, 0), entry(2, 5, 0) }, { 1, 2, 3 },
            { "冠軍獎", "活力獎", "堅持獎" } },
        { "one participant finishes", { entry(4, 9, 1) }, { 4 }, { "完成獎" } },
        { "no score, no place", { entry(0, 0, 3), entry(1, -2, 3), entry(2, 7, 1) }, { 2 }, { "完成獎" } },
        { "the higher score first", { entry(0, 7, 2), entry(1, 12, 3) }, { 1, 0 }, { "冠軍獎", "活力獎" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh generator with a fixed seed makes each case repeatable and independent of the
        // cases before it.
        Rng rng(1);
        const auto kept = Celebration::rank(c.entries, {}, rng);
        ASSERT_EQ(kept.size(), c.slots_in_rank_order.size());
        for (size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(kept[i].slot, c.slots_in_rank_order[i]);
            EXPECT_EQ(kept[i].rank, static_cast<int>(i));
            EXPECT_EQ(kept[i].title, c.titles[i]);
            // Phase and speed vary between puppets, so only their half-open ranges are checked,
            // not exact values.
            EXPECT_GE(kept[i].phase, 0.0);
            EXPECT_LT(kept[i].phase, 2 * M_PI);
            EXPECT_GE(kept[i].speed, 0.85);
            EXPECT_LT(kept[i].speed, 1.2);
        }
    }
}

// Scores 1 to 4 put slot 3 first and slot 0 last. Slot 0 therefore lands at index 3, where its 5
// stars must come out as 3 and its title must come from the "joy" key.
TEST(Celebration, TitlesAndIconsComeFromTheOptions)
{
    CelebrationOptions options;
    options.award_titles = { { "champion", "Champion" }, { "joy", "Joy" } };
    Rng rng(1);
    const auto kept = Celebration::rank({ entry(0, 1, 5), entry(1, 2, 0), entry(2, 3, 0), entry(3, 4, 0) }, options, rng);
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_EQ(kept[0].title, "Champion");
    EXPECT_EQ(kept[1].title, "活力獎") << "a missing key takes its fallback";
    EXPECT_EQ(kept[3].title, "Joy");
    EXPECT_EQ(kept[3].stars, 3) << "stars are clamped to three";
    EXPECT_EQ(kept[0].icon, nullptr) << "no icons given";
}

// From two lanes on, lane i of n lies at width * (i + 1) / (n + 1): for three, 1920 * 1 / 4 = 480.
// That formula would put a single puppet at 960, so one participant is a case of its own at 640.
TEST(Celebration, LanesSpreadOverTheStageWithOneAtAThird)
{
    const std::vector<std::vector<float>> lanes = {
        { 640 },
        { 640, 1280 },
        { 480, 960, 1440 },
        { 384, 768, 1152, 1536 },
        { 320, 640, 960, 1280, 1600 },
        { 274.29f, 548.57f, 822.86f, 1097.14f, 1371.43f, 1645.71f },
    };
    for (size_t n = 1; n <= lanes.size(); ++n)
        for (size_t i = 0; i < n; ++i)
            EXPECT_NEAR(Celebration::lane_x(int(i), int(n), 1920), lanes[n - 1][i], 0.01) << n << " lane " << i;
}

// Slot 1 leads with 12 points, so it takes the left lane although it was passed second. Lanes and
// the trophy follow rank, while node names follow the slot.
TEST(Celebration, TwoPlayersStandOnTheirLanesWithTrophyAndPips)
{
    Stage stage;
    CelebrationOptions options;
    Image award(62, 62, { 250, 200, 0, 255 });
    options.champion_icon = *Texture::from_image(*stage.h.app().canvas(), award);
    Celebration& c = stage.start({ entry(0, 7, 2, { 200, 0, 0, 255 }), entry(1, 12, 3, { 0, 200, 0, 255 }) }, options);
    ASSERT_EQ(stage.group().size(), 2u);
    Control* first = stage.puppet(1);
    Control* second = stage.puppet(0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_FLOAT_EQ(first->position().x, 640);
    EXPECT_FLOAT_EQ(second->position().x, 1280);
    // A puppet's position is the point at its feet: 1080 - 22 = 1058.
    EXPECT_FLOAT_EQ(first->position().y, 1058) << "the feet rest 22 above the bottom";
    EXPECT_EQ(c.participants()[0].title, "冠軍獎");
    ASSERT_NE(first->find("Champion"), nullptr);
    EXPECT_EQ(second->find("Champion"), nullptr);
    EXPECT_EQ(first->find("StarPips")->children().size(), 3u);
    EXPECT_EQ(second->find("StarPips")->children().size(), 2u);
    EXPECT_NE(first->find("Pip3"), nullptr);
    EXPECT_EQ(first->find_as<Label>("Score")->text(), "12");
    EXPECT_EQ(second->find_as<Label>("Score")->text(), "7");
    auto* banner = c.banner();
    ASSERT_NE(banner, nullptr);
    // Half of the width 566 is 283, so this rectangle is centred on x = 960.
    EXPECT_EQ(banner->rect(), (Rect { 960 - 283, 14, 566, 78 }));
}

// Stars do not count here: slot 0 has three of them but no score. The long wait shows that no
// timer was started that could begin the dance later.
TEST(Celebration, NobodyWhoScoredHidesTheElementAndBuildsNothing)
{
    Stage stage;
    Celebration& c = stage.start({ entry(0, 0, 3), entry(1, -1, 0) });
    EXPECT_FALSE(c.is_visible());
    EXPECT_TRUE(stage.group().empty());
    EXPECT_TRUE(c.children().empty());
    EXPECT_EQ(c.banner(), nullptr);
    stage.h.advance(10.0);
    EXPECT_FALSE(c.is_dancing());
}

TEST(Celebration, StarsAboveThreeShowThreePipsAndNoStarsNoRow)
{
    Stage stage;
    stage.start({ entry(0, 5, 9), entry(1, 4, 0) });
    EXPECT_EQ(stage.puppet(0)->find("StarPips")->children().size(), 3u);
    EXPECT_EQ(stage.puppet(1)->find("StarPips"), nullptr);
}

// --- Timeline -------------------------------------------------------------

TEST(Celebration, PuppetsPopFromTheLastPlaceAndTheFirstAfterItsStep)
{
    // Timers resume in whole frames, so each wait may end up to a frame late.
    constexpr double LATE = 4 * FRAME;
    Stage stage;
    stage.start({ entry(0, 3, 0), entry(1, 9, 0), entry(2, 6, 0) }); // ranks: slot 1, 2, 0
    // With three participants the pops come at 1.2, 1.65 and 2.1 seconds, for slots 0, 2 and 1 in
    // that order.
    const double first_pop = 1.2 + 0.45 * 2;
    stage.until(1.2 - FRAME);
    for (int slot : { 0, 1, 2 })
        EXPECT_FLOAT_EQ(stage.puppet(slot)->scale().x, 0.0f) << "all wait at scale 0";
    // The slack has to stay well below the 0.45 seconds between pops, or the next place would
    // already be growing when it is checked for scale 0.
    stage.until(1.2 + LATE);
    EXPECT_GT(stage.puppet(0)->scale().x, 0.0f) << "the last place pops first";
    EXPECT_FLOAT_EQ(stage.puppet(2)->scale().x, 0.0f);
    stage.until(first_pop - FRAME);
    EXPECT_GT(stage.puppet(2)->scale().x, 0.0f);
    EXPECT_FLOAT_EQ(stage.puppet(1)->scale().x, 0.0f);
    EXPECT_FALSE(stage.celebration->is_dancing());
    stage.until(first_pop + LATE);
    EXPECT_GT(stage.puppet(1)->scale().x, 0.0f) << "the first place at 1.2 + 0.45 (n - 1)";
    EXPECT_TRUE(stage.celebration->is_dancing());
    stage.until(first_pop + LATE + 0.6);
    for (int slot : { 0, 1, 2 })
        EXPECT_NEAR(stage.puppet(slot)->scale().x, 1.0f, 1e-5) << "settled after the entrance";
}

// Screen y grows downwards, so the lowest point is the largest y and the highest the smallest.
// Both start values lie beyond the real range, which makes the first sample replace them.
TEST(Celebration, TheDanceBouncesAboveTheRestingLineOnly)
{
    Stage stage;
    stage.start({ entry(0, 7, 2), entry(1, 12, 3) });
    // With two participants the dance begins at 1.65 seconds, so it is already running when
    // sampling starts.
    stage.until(2.0);
    float lowest = 0;
    float highest = 2000;
    float most_turn = 0;
    for (int frame = 0; frame < 300; ++frame) {
        stage.h.step();
        for (int slot : { 0, 1 }) {
            const Control& puppet = *stage.puppet(slot);
            lowest = std::max(lowest, puppet.position().y);
            highest = std::min(highest, puppet.position().y);
            most_turn = std::max(most_turn, std::fabs(puppet.rotation()));
        }
    }
    // The upper and lower bounds work as pairs: one limits the movement, the other fails if the
    // puppet hardly moves, which the limit alone would accept.
    EXPECT_LE(lowest, 1058.0f + 1e-3f) << "never below the resting line";
    EXPECT_GE(highest, 1058.0f - 22.0f - 1e-3f) << "at most 22 px up";
    EXPECT_LT(highest, 1058.0f - 15.0f) << "it does bounce";
    EXPECT_LE(most_turn, 6.0f * M_PI / 180 + 1e-5);
    EXPECT_GT(most_turn, 2.0f * M_PI / 180);
    // Both arms are raised between 125 and 175 degrees from hanging.
    const Control* arm = dynamic_cast<const Control*>(stage.puppet(0)->find("Arm"));
    ASSERT_NE(arm, nullptr);
    const float degrees = std::fabs(arm->rotation()) * 180.0f / float(M_PI);
    EXPECT_GE(degrees, 125.0f - 1e-3f);
    EXPECT_LE(degrees, 175.0f + 1e-3f);
}

// The only puppet pops at 1.2 seconds, so after 3 seconds it is dancing. The frames keep running
// during the pause, and an unchanged position and turn show that the dance does not follow them.
TEST(Celebration, TheDanceStandsStillWhilePaused)
{
    Stage stage;
    stage.start({ entry(0, 7, 2) });
    stage.h.advance(3.0);
    const float y = stage.puppet(0)->position().y;
    const float turn = stage.puppet(0)->rotation();
    stage.h.app().set_paused(true);
    stage.h.advance(1.0);
    EXPECT_FLOAT_EQ(stage.puppet(0)->position().y, y);
    EXPECT_FLOAT_EQ(stage.puppet(0)->rotation(), turn);
}

// --- Banner ---------------------------------------------------------------

TEST(Celebration, TheBannerCyclesThroughThePlacesEveryFourPointEightSeconds)
{
    // Each wait and fade may end up to a frame late; the checks keep clear of that.
    Stage stage;
    Celebration& c = stage.start({ entry(0, 7, 2), entry(1, 12, 3) });
    // This is 1.65 seconds. The following texts are then due at 6.45 and 11.25 seconds, and each
    // check sits at least 0.2 seconds away from a change.
    const double opens = 1.2 + 0.45; // the first place pops and the cycle starts
    stage.until(opens - FRAME);
    EXPECT_EQ(c.banner_steps(), 0);
    EXPECT_FLOAT_EQ(c.banner()->opacity(), 0.0f);
    stage.until(opens + 0.6);
    EXPECT_EQ(c.banner_steps(), 1);
    EXPECT_EQ(c.banner_text()->text(), "冠軍獎\u300012 分");
    EXPECT_FLOAT_EQ(c.banner()->opacity(), 1.0f) << "in full 0.4 s later";
    // The old text fades out before the period ends, so the step count is still 1 while the
    // opacity has already dropped.
    stage.until(opens + 4.8 - 0.2);
    EXPECT_EQ(c.banner_steps(), 1);
    EXPECT_LT(c.banner()->opacity(), 1.0f) << "fading out";
    stage.until(opens + 4.8 + 0.3);
    EXPECT_EQ(c.banner_steps(), 2);
    EXPECT_EQ(c.banner_text()->text(), "活力獎\u30007 分");
    stage.until(opens + 2 * 4.8 - 0.2);
    EXPECT_EQ(c.banner_steps(), 2);
    // Two places make a cycle of two, so the third step shows rank 0 again while the step count
    // goes on rising.
    stage.until(opens + 2 * 4.8 + 0.5);
    EXPECT_EQ(c.banner_steps(), 3);
    EXPECT_EQ(c.banner_text()->text(), "冠軍獎\u300012 分") << "and over again";
}

TEST(Celebration, WithOneParticipantTheBannerStays)
{
    Stage stage;
    CelebrationOptions options;
    options.score_suffix = "pts";
    Celebration& c = stage.start({ entry(2, 5, 1) }, options);
    // Twenty seconds hold more than three periods of 4.8 seconds, so a banner that still cycled
    // would have counted further than one step.
    stage.h.advance(20.0);
    EXPECT_EQ(c.banner_steps(), 1);
    EXPECT_EQ(c.banner_text()->text(), "完成獎\u30005 pts");
    EXPECT_FLOAT_EQ(c.banner()->opacity(), 1.0f);
    EXPECT_FLOAT_EQ(stage.puppet(2)->position().x, 640.0f) << "a single puppet at a third";
}

TEST(Celebration, TheBannerShowsTheShownPlacesIconAndFace)
{
    Stage stage;
    CelebrationOptions options;
    Canvas& canvas = *stage.h.app().canvas();
    options.champion_icon = *Texture::from_image(canvas, Image(8, 8, { 255, 0, 0, 255 }));
    options.fallback_face = Image(8, 8, { 0, 0, 255, 255 });
    // Slot 1 wins with a green face of its own. Slot 0 has none, which makes the second place show
    // the blue fallback.
    Celebration& c = stage.start({ entry(0, 7, 2), entry(1, 12, 3, { 0, 200, 0, 255 }) }, options);
    // The first place opens at 1.65 seconds and the second follows at 6.45. The two waits end at
    // about 2.2 and 7.0 seconds, each shortly after its change.
    stage.h.advance(2.2);
    auto* icon = c.banner()->find_as<ImageRect>("Icon");
    auto* face = c.banner()->find_as<ImageRect>("Face");
    EXPECT_TRUE(icon->is_visible());
    EXPECT_EQ(icon->texture(), options.champion_icon);
    EXPECT_TRUE(face->is_visible());
    auto first_face = face->texture();
    stage.h.advance(4.8);
    EXPECT_FALSE(icon->is_visible()) << "no award icon for the second place";
    EXPECT_TRUE(face->is_visible()) << "the fallback face";
    EXPECT_NE(face->texture(), first_face);
}

// --- Part art ---------------------------------------------------------------

TEST(Celebration, ThePuppetFolderIsTheArtRootsPuppetFolderOnlyWhenItExists)
{
    Stage stage;
    stage.start({});
    const std::string own = (stage.dir / "extracted_ui" / "Puppet").generic_string();
    EXPECT_NE(stage.celebration->puppet_dir(), own) << "extracted_ui alone is not enough";
    // The same element gives a different answer once the folder exists, so the path is worked out
    // on each call and not kept from setup. Only the part pictures are remembered.
    fs::create_directories(stage.dir / "extracted_ui" / "Puppet");
    EXPECT_EQ(stage.celebration->puppet_dir(), own);
}

TEST(Celebration, WithPartArtThePicturesAreSharedAndTinted)
{
    Stage stage;
    stage.all_art();
    Celebration& c = stage.start({ entry(0, 7, 2, { 200, 0, 0, 255 }), entry(1, 12, 3, { 0, 200, 0, 255 }) });
    // The six are body, arm, leg, head, banner and face mask. The count would grow with the number
    // of puppets if the pictures were not shared.
    EXPECT_EQ(c.part_lookups(), 6) << "each part once, for both puppets and the banner";
    for (const char* name : { "Body", "HeadRing", "Leg", "Limb" }) {
        auto* a = stage.puppet(0)->find_as<PuppetSprite>(name);
        auto* b = stage.puppet(1)->find_as<PuppetSprite>(name);
        ASSERT_NE(a, nullptr) << name;
        ASSERT_NE(b, nullptr) << name;
        EXPECT_NE(a->texture(), nullptr) << name;
        EXPECT_EQ(a->texture(), b->texture()) << name << ": one picture for all";
        // Legs take a darker shade of the player's colour, with the factor 0.9; the other parts
        // take it in full.
        const Color want = Celebration::player_color(0, std::string(name) == "Leg" ? Celebration::LEG_TINT : 1.0f);
        EXPECT_EQ(a->tint(), want) << name;
        EXPECT_EQ(b->tint().r, Celebration::player_color(1, std::string(name) == "Leg" ? 0.9f : 1.0f).r) << name;
    }
    // Hands and feet are separate capsules only when there is no art.
    EXPECT_EQ(stage.puppet(0)->find("Hand"), nullptr);
    EXPECT_EQ(stage.puppet(0)->find("Foot"), nullptr);
    auto* mask = stage.puppet(0)->find_as<PuppetSprite>("FaceMask");
    ASSERT_NE(mask, nullptr);
    // The mask is present only to clip the face inside it; drawn, it would cover the face with
    // white.
    EXPECT_FALSE(mask->is_drawn());
    EXPECT_EQ(mask->sprite(), Celebration::PART_FACEMASK);
    EXPECT_EQ(stage.puppet(0)->find_as<Control>("Face")->size(), (Vec2 { 100, 100 }));
    auto* plate = c.banner()->find_as<PuppetSprite>("Capsule");
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->tint(), (Color { 255, 255, 255, 255 }));
    EXPECT_FALSE(c.banner()->find_as<PuppetSprite>("FaceMask")->is_drawn());

    // The screenshot: each body in its own colour, each face clipped to the mask.
    stage.h.advance(2.5);
    stage.shot = stage.h.capture();
    for (int slot : { 0, 1 }) {
        Control& puppet = *stage.puppet(slot);
        expect_near_color(stage.at(puppet, BODY_POINT), Celebration::player_color(slot), "body " + std::to_string(slot));
        const Color face = slot == 0 ? Color { 200, 0, 0, 255 } : Color { 0, 200, 0, 255 };
        expect_near_color(stage.at(puppet, FACE_POINT), face, "face " + std::to_string(slot));
        // The mask's corner is transparent: the ring's colour shows there, not the face.
        expect_near_color(stage.at(puppet, { 44 + 6 + 4, 6 + 4 }), Celebration::player_color(slot),
            "ring behind the clipped corner " + std::to_string(slot));
    }
}

// Without pictures each part falls back to a rounded panel in the full slot colour. Legs are not
// darkened here, unlike the tinted pictures.
TEST(Celebration, WithoutPartArtTheCapsulesTakeTheSlotColours)
{
    Stage stage;
    Celebration& c = stage.start({ entry(0, 7, 2, { 200, 0, 0, 255 }), entry(1, 12, 3, { 0, 200, 0, 255 }) });
    EXPECT_EQ(c.part_lookups(), 6) << "misses are cached too";
    for (int slot : { 0, 1 }) {
        Control& puppet = *stage.puppet(slot);
        for (const char* name : { "Leg", "Foot", "Body", "HeadRing", "Limb", "Hand" }) {
            auto* capsule = puppet.find_as<RoundedPanel>(name);
            ASSERT_NE(capsule, nullptr) << name;
            EXPECT_EQ(capsule->color(), Celebration::player_color(slot)) << name;
        }
        EXPECT_EQ(puppet.find_as<PuppetSprite>("FaceMask"), nullptr) << "a plain box that does not clip";
    }
    auto* plate = c.banner()->find_as<RoundedPanel>("Capsule");
    ASSERT_NE(plate, nullptr);
    // The banner's own panel belongs to no player, so it has a fixed cream colour.
    EXPECT_EQ(plate->color(), (Color { 255, 246, 219, 255 }));

    stage.h.advance(2.5);
    stage.shot = stage.h.capture();
    for (int slot : { 0, 1 }) {
        Control& puppet = *stage.puppet(slot);
        expect_near_color(stage.at(puppet, BODY_POINT), Celebration::player_color(slot), "body " + std::to_string(slot));
        expect_near_color(stage.at(puppet, FACE_POINT), slot == 0 ? Color { 200, 0, 0, 255 } : Color { 0, 200, 0, 255 },
            "face " + std::to_string(slot));
        expect_near_color(stage.at(puppet, { 100 - 17, 215 }), Celebration::player_color(slot), "leg " + std::to_string(slot));
    }
}

// The option comes between the two other plates: it is used when the banner picture is absent, and
// it replaces the plain rounded panel. Of the 300 px width the side margins keep 140 each, which
// leaves 20 px in the middle to stretch.
TEST(Celebration, TheCapsuleOptionPlatesTheBannerWithoutBannerArt)
{
    Stage stage;
    CelebrationOptions options;
    options.capsule = *Texture::from_image(*stage.h.app().canvas(), Image(300, 40, { 9, 9, 9, 255 }));
    Celebration& c = stage.start({ entry(0, 1, 0) }, options);
    auto* plate = c.banner()->find_as<NinePatch>("Capsule");
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->margins().left, 140);
    EXPECT_EQ(plate->margins().right, 140);
}

// --- Leaving ----------------------------------------------------------------

TEST(Celebration, RemovingTheElementEmptiesTheGroupAndStopsTheBanner)
{
    {
        Stage stage;
        stage.start({ entry(0, 7, 2), entry(1, 12, 3) });
        stage.h.advance(2.0);
        ASSERT_EQ(stage.group().size(), 2u);
        // Removal is deferred, so the group is checked only after one more step.
        stage.celebration->free_later();
        stage.h.step();
        EXPECT_TRUE(stage.group().empty());
        stage.h.advance(10.0); // nothing pending touches what is gone
    }
    {
        Stage stage;
        Celebration& c = stage.start({ entry(0, 7, 2), entry(1, 12, 3) });
        // One second is before the first pop at 1.2, so the entrance and banner timers are all
        // still waiting when the element leaves the tree.
        stage.h.advance(1.0);
        // The returned handle keeps the element alive, and the reference stays valid only as long
        // as it does. Dropping it here would leave the checks below reading a destroyed object.
        auto held = stage.screen->remove_child(c); // out of the tree, still alive
        stage.h.advance(12.0);
        EXPECT_EQ(c.banner_steps(), 0) << "no entrance or banner step after leaving";
        EXPECT_FALSE(c.is_dancing());
        EXPECT_TRUE(c.puppets().empty());
    }
}

} // namespace
} // namespace tlw
