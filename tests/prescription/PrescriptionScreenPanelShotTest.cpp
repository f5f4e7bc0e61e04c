// The prescription screen's options panel and language chooser drawn
// off-screen, checked by pixels: the catchers' dim outside the cards, the
// card's plate and an item button at the first slot, the chooser's cream card
// and its shadow.

#include "runtime/Image.h"
#include "shell/Paths.h"

#include "tests/prescription/OptionsRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace tlw;
using namespace tlw::test;
using State = PrescriptionScreen::State;

namespace {

::testing::AssertionResult near(Color got, Color want, int tolerance = 3)
{
    // The tolerance is inclusive and applies to each channel by itself. Alpha is not compared.
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance
        && std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    // The casts make the channels print as numbers and not as characters.
    return ::testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
                                         << ") want (" << int(want.r) << ", " << int(want.g) << ", " << int(want.b)
                                         << ")";
}

// The colour that results from laying black of the given opacity over an opaque one. With 0.3 a
// channel of 200 becomes 200 * 0.7 = 140.
Color dimmed(Color below, float black)
{
    auto mix = [&](uint8_t b) { return static_cast<uint8_t>(std::lround(b * (1 - black))); };
    return { mix(below.r), mix(below.g), mix(below.b), 255 };
}

// Returns void because ASSERT_TRUE needs that. A failed save ends this helper, not the test that
// called it.
void paint(const std::filesystem::path& path, Color colour)
{
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(Image(64, 64, colour).save_png(path.string()));
}

// The two colours differ by 160 in red and in blue, far beyond the tolerance, so a pixel can match
// only one of them.
constexpr Color PLATE { 200, 40, 40, 255 };
constexpr Color BUTTON { 40, 40, 200, 255 };

} // namespace

TEST(PrescriptionScreenShot, TheOpenOptionsPanelDimsTheScreenAroundItsCard)
{
    OptionsRig rig;
    // Both pictures are written before the login, so they are in place when the panel is built and
    // looks for its art.
    paint(std::filesystem::path(UiSkin::root_dir(rig.h.app())) / OptionsPanel::PLATE_CATEGORY
            / (std::string(OptionsPanel::PLATE_NAME) + ".png"),
        PLATE);
    paint(rig.h.app().service<Paths>()->ui(TlwButton::ART), BUTTON);
    ASSERT_TRUE(rig.rest_as(patient_cred("p001", "pw1", "UK1")));
    // The card of six items stands from y 398 to 968.
    const Vec2 outside { 1500, 450 };
    // The items end at x 36 + 330 = 366 and the card at 404, so x 386 shows the bare plate.
    const Vec2 beside_items { 36 + 350, 398 + 300 };
    // This is 12 in from the left edge of the first button and at half its height of 70.
    const Vec2 first_slot { 36 + 38 + 12, 398 + 30 + 35 };

    // The closed frame proves that the sampled point shows the plain background, so the later
    // darkening comes from the panel.
    auto closed = rig.h.capture();
    EXPECT_TRUE(near(closed.pixel(int(outside.x), int(outside.y)), PrescriptionScreen::BASE_COLOR, 0));

    rig.open_panel();
    ASSERT_NE(rig.panel().plate(), nullptr);
    auto open = rig.h.capture();
    EXPECT_TRUE(near(open.pixel(int(outside.x), int(outside.y)), dimmed(PrescriptionScreen::BASE_COLOR, 0.3f)))
        << "the catcher's 0.3 black";
    EXPECT_TRUE(near(open.pixel(int(beside_items.x), int(beside_items.y)), PLATE)) << "the card's plate";
    EXPECT_TRUE(near(open.pixel(int(first_slot.x), int(first_slot.y)), BUTTON)) << "an item button at the first slot";
    // The plate reaches 4.5 % of the card's height above it.
    EXPECT_TRUE(near(open.pixel(int(beside_items.x), 398 - 20), PLATE));
    // 4.5 % of 570 is about 26, so the plate starts near y 372. The point at 378 lies on it and
    // this one at 358 lies above it.
    EXPECT_TRUE(near(open.pixel(int(beside_items.x), 398 - 40), dimmed(PrescriptionScreen::BASE_COLOR, 0.3f)));
}

TEST(PrescriptionScreenShot, TheLanguageChooserIsACreamCardOverADimmedScreen)
{
    OptionsRig rig;
    auto& screen = rig.open();
    ASSERT_TRUE(rig.reach(State::LOGIN));
    screen._open_language_chooser();
    // One frame lets the chooser be laid out before the capture.
    rig.h.step();
    auto frame = rig.h.capture();
    // The card spans (700, 321) to (1220, 759); its buttons lie from x 780 to 1140.
    EXPECT_TRUE(near(frame.pixel(740, 571), LanguageChooser::CREAM, 1)) << "beside the buttons";
    EXPECT_TRUE(near(frame.pixel(1180, 740), LanguageChooser::CREAM, 1)) << "below the last button";
    const Color dim = dimmed(PrescriptionScreen::BASE_COLOR, 0.35f);
    EXPECT_TRUE(near(frame.pixel(300, 540), dim)) << "the catcher's 0.35 black";
    const Color shadow = frame.pixel(695, 540);
    // The point is 5 outside the card's left edge. The sum of its channels must be more than 6
    // below the plain dim, so rounding alone cannot pass for a shadow.
    EXPECT_LT(shadow.r + shadow.g + shadow.b, dim.r + dim.g + dim.b - 6) << "the soft shadow at the card's edge";
    EXPECT_TRUE(near(frame.pixel(700 - 30, 540), dim)) << "past the shadow";
}
