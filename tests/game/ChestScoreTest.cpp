/*
 * Checks the score plaque that follows a tracked chest: its whitened rim, its motion, its optional
 * parts and its drawn pixels. Apart from the pure colour check, the tests add a plaque to an
 * AppHarness screen, call setup, give it chest points through update_chest and run frames with
 * step. update_chest sets target and visibility, while the motion happens in the stepped frame, so
 * positions are read after a step.
 */
#include "game/ChestScore.h"

#include "runtime/App.h"
#include "runtime/Image.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "runtime/Texture.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

namespace tlw {
namespace {

using test::AppHarness;

std::shared_ptr<Texture> solid(AppHarness& h, int w, int h_px, Color c)
{
    auto made = Texture::from_image(*h.app().canvas(), Image(w, h_px, c));
    return made ? made.value() : nullptr;
}

int count_named(const Node& node, const std::string& name)
{
    int n = 0;
    for (const auto& child : node.children())
        n += child->name() == name ? 1 : 0;
    return n;
}

TEST(ChestScore, WhiteningMultipliesTheColourChannelsAndKeepsAlpha)
{
    // The colour channels are multiplied by 20 and capped at 255, so 2 gives 40, 12 gives 240, and
    // 13 would give 260 but stays at 255. A channel of 0 cannot be lifted, and the alpha of 77
    // passes through.
    Image picture(2, 1);
    picture.set_pixel(0, 0, { 10, 2, 0, 77 });
    picture.set_pixel(1, 0, { 200, 13, 12, 255 });
    const Image rim = ChestScore::whitened(picture);
    EXPECT_EQ(rim.pixel(0, 0), (Color { 200, 40, 0, 77 }));
    EXPECT_EQ(rim.pixel(1, 0), (Color { 255, 255, 240, 255 }));
}

TEST(ChestScore, ItFollowsAQuarterOfTheWayToBelowTheChestOnlyWhileTracked)
{
    AppHarness h;
    auto& plaque = h.screen().add<ChestScore>();
    plaque.setup(std::nullopt, nullptr);
    EXPECT_FALSE(plaque.is_visible()) << "hidden until a tracked frame";
    EXPECT_EQ(plaque.position(), (Vec2 { 0, 0 }));
    h.step();
    EXPECT_EQ(plaque.position(), (Vec2 { 0, 0 })) << "no target is followed at first";

    // The target lies 36 px below the chest, so 500 becomes 536. One step covers a quarter of the
    // gap from (0, 0): 960 / 4 = 240 and 536 / 4 = 134.
    plaque.update_chest({ 960, 500 }, true);
    EXPECT_EQ(plaque.target(), (Vec2 { 960, 536 }));
    EXPECT_TRUE(plaque.is_visible());
    h.step();
    EXPECT_FLOAT_EQ(plaque.position().x, 240);
    EXPECT_FLOAT_EQ(plaque.position().y, 134);

    plaque.update_chest({ 100, 100 }, false);
    EXPECT_FALSE(plaque.is_visible());
    h.step(5);
    EXPECT_FLOAT_EQ(plaque.position().x, 240) << "frozen while untracked";
    EXPECT_FLOAT_EQ(plaque.position().y, 134);

    plaque.update_chest({ 960, 500 }, true);
    EXPECT_TRUE(plaque.is_visible());
    // The gap left in x is 720, so this step adds 180 and ends at 420 instead of jumping to the
    // target.
    h.step();
    EXPECT_FLOAT_EQ(plaque.position().x, 240 + (960 - 240) * 0.25f) << "it goes on from where it was hidden";
}

TEST(ChestScore, MissingPicturesLeaveOutTheirParts)
{
    AppHarness h;
    struct Case {
        bool plaque, medal;
        int rims, plaques;
    };
    // The eight rim nodes and the plaque node all depend on the plaque picture. A medal picture
    // alone adds none of them, yet the medal and the score label still work.
    for (const Case c : { Case { false, false, 0, 0 }, Case { false, true, 0, 0 }, Case { true, false, 8, 1 },
             Case { true, true, 8, 1 } }) {
        SCOPED_TRACE(testing::Message() << "plaque " << c.plaque << " medal " << c.medal);
        auto& element = h.screen().add<ChestScore>();
        std::optional<Image> picture;
        if (c.plaque)
            picture = Image(50, 30, { 200, 40, 40, 255 });
        element.setup(picture, c.medal ? solid(h, 8, 8, { 250, 200, 0, 255 }) : nullptr);
        EXPECT_EQ(count_named(element, "PlaqueRim"), c.rims);
        EXPECT_EQ(count_named(element, "Plaque"), c.plaques);
        ASSERT_NE(element.score_label(), nullptr);
        EXPECT_EQ(element.score_label()->text(), "0");
        element.set_winner(true);
        if (c.medal) {
            ASSERT_NE(element.medal(), nullptr);
            EXPECT_TRUE(element.medal()->is_visible());
            const Rect r = element.medal()->rect();
            EXPECT_FLOAT_EQ(r.x + r.w / 2, 0);
            EXPECT_FLOAT_EQ(r.y + r.h / 2, -115.5f);
            element.set_winner(false);
            EXPECT_FALSE(element.medal()->is_visible());
        } else {
            EXPECT_EQ(element.medal(), nullptr);
            EXPECT_EQ(count_named(element, "Medal"), 0) << "set_winner does nothing";
        }
        element.set_score(42);
        EXPECT_EQ(element.score_label()->text(), "42");
        // All four cases share one screen, so the element is given up and a frame is run before
        // the next one is added.
        element.free_later();
        h.step();
    }
}

TEST(ChestScore, ScreenshotShowsTheWhiteRimAroundThePlaqueAndTheOutlinedScore)
{
    AppHarness h;
    auto& plaque = h.screen().add<ChestScore>();
    plaque.setup(Image(63, 36, { 0, 40, 12, 255 }), nullptr); // a dark green plate
    plaque.set_score(8);
    plaque.set_position({ 960, 540 });
    // Chest 504 plus the offset of 36 is 540, equal to the position set above, so the step moves
    // nothing and the pixel positions below hold.
    plaque.update_chest({ 960, 504 }, true); // the target is where it stands
    h.step();
    const FrameCapture frame = h.capture();
    // The plaque spans 834..1086 by 468.5..611.5; the rim reaches 5 px beyond.
    const Color rim_left = frame.pixel(834 - 3, 540);
    const Color rim_top = frame.pixel(900, 468 - 3);
    // Whitened, the plate colour (0, 40, 12) becomes (0, 255, 240): 40 * 20 is capped at 255 and
    // 12 * 20 is 240.
    for (const Color c : { rim_left, rim_top }) {
        EXPECT_EQ(c.g, 255);
        EXPECT_EQ(c.b, 240);
        EXPECT_EQ(c.r, 0) << "a zero channel stays zero";
    }
    EXPECT_EQ(frame.pixel(834 - 8, 540), frame.pixel(10, 10)) << "nothing beyond the rim";
    const Color plate = frame.pixel(850, 480);
    EXPECT_EQ(plate, (Color { 0, 40, 12, 255 }));
    // The score's box is centred at (58, 0) from the plaque's centre: white
    // glyph pixels and dark outline pixels lie right of the centre.
    int white = 0;
    int dark = 0;
    for (int y = 510; y < 570; ++y) {
        for (int x = 960; x < 1080; ++x) {
            const Color c = frame.pixel(x, y);
            white += c.r > 240 && c.g > 240 && c.b > 240;
            // A plain plate pixel has a green of 40 and fails the limit of 30, so the plate itself
            // is not counted as outline.
            dark += c.r < 45 && c.g < 30 && c.b < 20 && (c.r > 0 || c.g != 40);
        }
    }
    EXPECT_GT(white, 20);
    EXPECT_GT(dark, 20);
    int left_white = 0;
    for (int y = 510; y < 570; ++y) {
        for (int x = 840; x < 940; ++x) {
            const Color c = frame.pixel(x, y);
            left_white += c.r > 240 && c.g > 240 && c.b > 240;
        }
    }
    EXPECT_EQ(left_white, 0) << "the score sits right of the centre";
}

} // namespace
} // namespace tlw
