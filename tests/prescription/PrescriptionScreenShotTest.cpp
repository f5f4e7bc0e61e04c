// The prescription screen drawn off-screen: the login box for both
// identities, the network banner and the pick grid, checked by pixels at
// the places the layout puts them.

#include "platform/AppFolders.h"
#include "runtime/Image.h"
#include "tests/prescription/ScreenRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tlw;
using namespace tlw::test;
using State = PrescriptionScreen::State;

namespace {

// Inside the role band, below its sub line and left of the watermark.
constexpr int BAND_X = 1000, BAND_Y = 412;
// Beside the login box, where only the backgrounds lie.
constexpr int BESIDE_X = 200, BESIDE_Y = 600;

::testing::AssertionResult near(Color got, Color want, int tolerance = 3)
{
    // Returns a result instead of a bool so that a failed check prints both colours. Alpha is not
    // compared.
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance
        && std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    // The casts make the channels print as numbers; a byte-sized channel would be streamed as a
    // character.
    return ::testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
                                         << ") want (" << int(want.r) << ", " << int(want.g) << ", " << int(want.b)
                                         << ")";
}

// The colour seen when top is laid on an opaque ground, rounded per channel. With an alpha of 204,
// which is 0.8, a 200 over a 100 gives 200 * 0.8 + 100 * 0.2 = 180. The result is opaque whatever
// alpha top had.
Color over(Color top, Color below)
{
    const double a = top.a / 255.0;
    auto mix = [&](uint8_t t, uint8_t b) { return static_cast<uint8_t>(std::lround(t * a + b * (1 - a))); };
    return { mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b), 255 };
}

} // namespace

TEST(PrescriptionScreenShot, TheLoginBoxWearsEachIdentitysBandAndOnlyTheTherapistsBackground)
{
    ScreenRig rig;
    auto& screen = rig.open();
    ASSERT_TRUE(rig.reach(State::LOGIN));
    // The banner depends on the outcome of this request, so the picture is taken only after it was
    // made and had a moment to settle.
    ASSERT_TRUE(rig.requests_reach("api/opentest", 1));
    pump_for(rig.h, 0.2);
    ASSERT_FALSE(screen.net_banner->is_visible());

    auto user = rig.h.capture();
    EXPECT_TRUE(near(user.pixel(BAND_X, BAND_Y), { 61, 140, 133, 255 })) << "the patient band (0.24, 0.55, 0.52)";
    // Tolerance 0, since a plain fill has to come out exactly.
    EXPECT_TRUE(near(user.pixel(BESIDE_X, BESIDE_Y), PrescriptionScreen::BASE_COLOR, 0)) << "no therapist background";

    rig.press(*screen.switch_button);
    auto manager = rig.h.capture();
    EXPECT_TRUE(near(manager.pixel(BAND_X, BAND_Y), { 201, 128, 31, 255 })) << "the therapist band (0.79, 0.5, 0.12)";
    auto picture = Image::load((AppFolders::resources() / "assets/ui/login_bg_manager.png").string());
    ASSERT_TRUE(picture);
    // Scales the canvas point to the picture's own size, so the file may have any resolution: in a
    // picture 960 wide, x 200 becomes 200 * 960 / 1920 = 100. Multiplying first keeps the integer
    // division from losing the ratio.
    const Color expected = picture.value().pixel(BESIDE_X * picture.value().width() / 1920,
        BESIDE_Y * picture.value().height() / 1080);
    EXPECT_TRUE(near(manager.pixel(BESIDE_X, BESIDE_Y), expected, 6)) << "the therapist background";
    // Without this, a picture as dark or as light as the base colour at this point would pass the
    // check above even if it were not drawn.
    EXPECT_FALSE(near(manager.pixel(BESIDE_X, BESIDE_Y), PrescriptionScreen::BASE_COLOR, 6));
}

TEST(PrescriptionScreenShot, ARefusedProbeLaysTheOrangeBannerAcrossTheTop)
{
    ScreenRigOptions options;
    options.refused_cloud = true;
    ScreenRig rig(options);
    auto& screen = rig.open();
    ASSERT_TRUE(rig.reach(State::LOGIN));
    ASSERT_TRUE(pump_until(rig.h, [&] { return screen.net_banner->is_visible(); }));
    auto frame = rig.h.capture();
    // The banner's colour is blended with the base colour beneath it, because that mix is what the
    // frame holds.
    const Color orange = over(PrescriptionScreen::NET_BANNER_COLOR, PrescriptionScreen::BASE_COLOR);
    for (const Vec2 at : { Vec2 { 60, 40 }, Vec2 { 900, 20 }, Vec2 { 1770, 56 } })
        EXPECT_TRUE(near(frame.pixel(int(at.x), int(at.y)), orange)) << at.x << ", " << at.y;
    EXPECT_TRUE(near(frame.pixel(900, 112), PrescriptionScreen::BASE_COLOR, 0)) << "below the banner";
    EXPECT_TRUE(near(frame.pixel(BAND_X, BAND_Y), { 61, 140, 133, 255 }));
}

TEST(PrescriptionScreenShot, ThePickGridLeadsWithTheNewestRecentPatient)
{
    ScreenRig rig;
    const Color button_colour { 90, 160, 220, 255 };
    std::filesystem::create_directories(rig.dir / "ui");
    // A flat picture put in the place of the button art before the screen opens, so a single pixel
    // is enough to recognise a button.
    ASSERT_TRUE(Image(16, 16, button_colour).save_png((rig.dir / "ui" / TlwButton::ART).string()));
    // The older visit is recorded first and both times are fixed, 50 s and 5 s before the rig's
    // now, so the order tested does not hang on the real clock.
    PrescriptionStore::recent_touch("t001", "UK2", "李小華", Clock::fixed(ScreenRig::NOW - 50, ScreenRig::BIAS));
    PrescriptionStore::recent_touch("t001", "UK1", "王小明", Clock::fixed(ScreenRig::NOW - 5, ScreenRig::BIAS));
    auto& screen = rig.open();
    ASSERT_TRUE(rig.reach(State::LOGIN));
    rig.press(*screen.switch_button);
    rig.login("t001", "tpw");
    ASSERT_TRUE(rig.reach(State::PICK));
    // The grid fills some time after the state is reached, so an empty grid is waited out; the two
    // frames after it let the new buttons be laid out before their places are read.
    ASSERT_TRUE(pump_until(rig.h, [&] { return screen.pick_grid && !screen.pick_grid->children().empty(); }));
    rig.h.step(2);

    auto* first = dynamic_cast<TlwButton*>(screen.pick_grid->children().front().get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->label()->text(), "★ 王小明");
    auto* second = dynamic_cast<TlwButton*>(screen.pick_grid->children()[1].get());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->label()->text(), "★ 李小華");

    auto frame = rig.h.capture();
    // From the button's own coordinates to the canvas, 10 in from its top left corner and so clear
    // of the centred name.
    const Vec2 corner = first->global_transform().apply({ 10, 10 });
    EXPECT_TRUE(near(frame.pixel(int(corner.x), int(corner.y)), button_colour)) << corner.x << ", " << corner.y;
    const Vec2 beside = second->global_transform().apply({ 10, 10 });
    // Beyond the first button's right edge, not just right of its corner, so the second stands
    // beside it and not below.
    EXPECT_GT(beside.x, corner.x + first->size().x) << "two columns";
    EXPECT_TRUE(near(frame.pixel(int(beside.x), int(beside.y)), button_colour));
    EXPECT_FALSE(screen.login_box->is_visible());
    EXPECT_TRUE(near(frame.pixel(BAND_X, BAND_Y), PrescriptionScreen::BASE_COLOR, 0)) << "no login box under the pick";
}
