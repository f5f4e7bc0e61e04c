/*
 * Feeds SkeletonView hand-made 25-point bodies, a recorded demo pose and face pictures, then
 * checks its eased state and the pixels it draws. Each set_points call advances the easing by a
 * fixed share, so the expected numbers depend on how many calls came before. An empty list clears
 * the points, and the tests use it to make the next body count exactly. Pixel checks capture the
 * screen and compare with colours blended over black.
 */
#include "sensing/SkeletonView.h"

#include "runtime/ImageRect.h"
#include "sensing/ReplaySource.h"
#include "shell/Paths.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>

using namespace tlw;
using namespace tlw::test;

namespace {

constexpr float PI = std::numbers::pi_v<float>;

// A body facing the camera, shoulders 200 px apart, neck 60 px.
std::vector<Vec2> body(Vec2 shift = {})
{
    std::vector<Vec2> p(25);
    // Points 2 and 3 give the neck length, 340 - 280 = 60, and points 4 and 8 the shoulder width,
    // 1060 - 860 = 200. The head size and neck tests are computed from these, so moving them
    // changes the expected values there.
    const Vec2 at[21] = { { 960, 600 }, { 960, 500 }, { 960, 340 }, { 960, 280 }, { 860, 380 }, { 840, 500 },
        { 830, 610 }, { 828, 640 }, { 1060, 380 }, { 1080, 500 }, { 1090, 610 }, { 1092, 640 }, { 910, 610 },
        { 905, 780 }, { 900, 950 }, { 880, 990 }, { 1010, 610 }, { 1015, 780 }, { 1020, 950 }, { 1040, 990 },
        { 960, 370 } };
    // The table has 21 entries; the last four points reuse others: 21 and 22 copy point 7, 23 and
    // 24 copy point 11.
    for (int j = 0; j < 25; ++j)
        p[size_t(j)] = (j < 21 ? at[j] : at[j < 23 ? 7 : 11]) + shift;
    return p;
}

// A colour drawn at its alpha over the black background.
Color over_black(Color c)
{
    // Black adds nothing to the blend, so only the colour's own share is left: 200 at alpha 128
    // gives 200 x 128 / 255 = 100.4, rounded to 100.
    auto mix = [&](uint8_t v) { return uint8_t(std::lround(v * (c.a / 255.0))); };
    return { mix(c.r), mix(c.g), mix(c.b), 255 };
}

::testing::AssertionResult near(Color got, Color want, int tolerance = 6)
{
    // Alpha is not compared. The uint8_t channels are promoted to int before subtracting, so a
    // negative difference does not wrap.
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance && std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    // The casts to int make the channels print as numbers; a uint8_t would stream as a character.
    return ::testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
                                         << ") want (" << int(want.r) << ", " << int(want.g) << ", " << int(want.b) << ")";
}

std::filesystem::path source_dir()
{
    const char* source = std::getenv("TLW_SOURCE_DIR");
    return source ? std::filesystem::path(source) : std::filesystem::current_path();
}

// Writes a face file: a 32-byte header, then side x side pixels of 4 bytes. The sequence number
// sits at offset 4, low byte first, so 5 becomes 5, 0, 0, 0. Width and height follow at offsets 8
// and 10 with their high bytes fixed at 0, so side must stay below 256. Bytes not set here hold
// 200.
void write_face(const std::filesystem::path& path, uint32_t seq, int side)
{
    std::vector<uint8_t> b(32 + size_t(side) * size_t(side) * 4, 200);
    for (int i = 0; i < 4; ++i)
        b[4 + size_t(i)] = uint8_t(seq >> (8 * i));
    b[8] = uint8_t(side), b[9] = 0, b[10] = uint8_t(side), b[11] = 0;
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the test steps the app.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

Vec2 mid(Vec2 a, Vec2 b) { return (a + b) * 0.5f; }

} // namespace

TEST(SkeletonView, FirstPointsExactlyAndAnEmptyListHidesTheHead)
{
    AppHarness h;
    auto& view = h.screen().add<SkeletonView>();
    h.step();
    const auto first = body();
    view.set_points(first);
    EXPECT_EQ(view.points(), first);
    EXPECT_TRUE(view.face_ring().is_visible()); // framed by the ring even without a picture
    EXPECT_FALSE(view.face_sprite().is_visible());
    // Point 5 covers 35% of the way in one call: 0.35 x 10 px = 3.5. The share differs between
    // points; the head moves 85%.
    view.set_points(body({ 10, 0 }));
    EXPECT_NEAR(view.points()[5].x - first[5].x, 3.5f, 1e-3);

    view.set_points(std::vector<Vec2> {});
    EXPECT_TRUE(view.points().empty());
    EXPECT_FALSE(view.face_ring().is_visible());
    // Shifted by 50 px so that leftover easing would show: point 5 would have moved only 17.5 px
    // from the old body.
    const auto again = body({ 50, 50 });
    view.set_points(again);
    EXPECT_EQ(view.points(), again);
}

TEST(SkeletonView, HeadDiameterAndRingScaleForAKnownBody)
{
    AppHarness h;
    auto& view = h.screen().add<SkeletonView>();
    h.step();
    view.set_points(body());
    // The first length is taken whole, not eased up from zero.
    EXPECT_FLOAT_EQ(view.smoothed_neck_length(), 60.0f);
    EXPECT_FLOAT_EQ(view.head_diameter(), 160.0f); // 0.8 x 200 beats 2.1 x 60
    auto& ring = view.face_ring();
    ASSERT_TRUE(ring.texture());
    // The ring is scaled by its texture's height to 1.06 head diameters, here 169.6 px.
    EXPECT_NEAR(ring.scale().x, 1.06f * 160.0f / float(ring.texture()->height()), 1e-5);
    EXPECT_EQ(ring.position(), (Vec2 { 960, 280 }));
    // The neck eases 10% a call toward a longer raw length.
    auto longer = body();
    // The head eases from y 280 to 280 - 0.85 x 40 = 246, which leaves a raw neck of 340 - 246 =
    // 94. The smoothed length then gains a tenth of the 34 px difference and reaches 63.4.
    longer[3] = { 960, 240 }; // neck 100 px
    view.set_points(longer);
    // The head point itself moves 0.85 of its 40 px step: a raw neck of 94 px.
    EXPECT_NEAR(view.smoothed_neck_length(), 60.0f + 0.1f * (94.0f - 60.0f), 1e-3);
}

TEST(SkeletonView, RotationEasesTheShortWayAcrossPi)
{
    AppHarness h;
    auto& view = h.screen().add<SkeletonView>();
    h.step();
    view.set_points(body());
    EXPECT_NEAR(view.smoothed_rotation(), 0.0f, 1e-6);
    auto tilted = body();
    tilted[3] = tilted[2] + Vec2 { 60, 0 }; // 90 degrees to the side
    // Clearing restarts the points but keeps the smoothed rotation, so the next call still eases
    // from 0: 6% of 90 degrees, about 0.094 rad.
    view.set_points(std::vector<Vec2> {});
    view.set_points(tilted);                // taken exactly: the smoothing of points restarts
    EXPECT_NEAR(view.smoothed_rotation(), 0.06f * PI / 2, 1e-5);
    EXPECT_NEAR(view.face_ring().rotation(), view.smoothed_rotation(), 1e-6);

    // The head pointing left, a hair above and then a hair below the neck:
    // the raw angle wraps by almost a whole turn, the smoothed one barely moves.
    SkeletonView fresh;
    auto above = body();
    above[3] = above[2] + Vec2 { -60, -1 };
    auto below = body();
    below[3] = below[2] + Vec2 { -60, 1 };
    fresh.set_points(above);
    // A new view takes its first angle whole. The two raw directions differ by about 0.033 rad the
    // short way, so one 6% step moves 0.002, well under the limit; the long way round would move
    // it by almost 0.38.
    const float start = fresh.smoothed_rotation();
    fresh.set_points(std::vector<Vec2> {});
    fresh.set_points(below);
    EXPECT_LT(std::fabs(fresh.smoothed_rotation() - start), 0.01f);
}

TEST(SkeletonView, LiveFaceReusesTheTextureWhileTheSizeStays)
{
    AppHarness h;
    auto& view = h.screen().add<SkeletonView>();
    h.step();
    view.set_live_face(nullptr);
    EXPECT_FALSE(view.face_sprite().texture());

    Image a(64, 64, { 10, 200, 10, 255 });
    view.set_live_face(&a);
    // Holding the first texture keeps it alive, so a later one cannot reuse its address and the
    // pointer comparisons below stay meaningful.
    auto first = view.face_sprite().texture();
    ASSERT_TRUE(first);
    EXPECT_FALSE(view.face_sprite().is_visible()); // shown at the next set_points
    view.set_points(body());
    EXPECT_TRUE(view.face_sprite().is_visible());
    // The picture is scaled to the head diameter: 160 / 64 = 2.5.
    EXPECT_NEAR(view.face_sprite().scale().x, 160.0f / 64.0f, 1e-5);

    Image b(64, 64, { 200, 10, 10, 255 });
    view.set_live_face(&b);
    EXPECT_EQ(view.face_sprite().texture().get(), first.get());
    Image c(32, 32, { 200, 10, 10, 255 });
    view.set_live_face(&c);
    EXPECT_NE(view.face_sprite().texture().get(), first.get());
    EXPECT_EQ(view.face_sprite().texture()->width(), 32);

    // The picture replaces the drawn head: the head point shows the face.
    view.set_points(body());
    auto shot = h.capture();
    EXPECT_TRUE(near(shot.pixel(960, 280), { 200, 10, 10, 255 }));
}

TEST(SkeletonView, ReadsTheDeveloperFaceFileOfItsSlot)
{
    TempDir dir;
    AppHarness h;
    PathsSetup setup;
    setup.tlw_data = (dir / "base").string();
    setup.executable_folder = dir / "bin";
    setup.private_data = dir / "private";
    auto& paths = h.app().add_service<Paths>(setup);
    const std::filesystem::path live = paths.LIVE;

    const struct {
        int slot;
        const char* file;
    } cases[] = { { 3, "face3.raw" }, { -1, "face.raw" } };
    for (const auto& c : cases) {
        std::filesystem::remove_all(live);
        auto& view = h.screen().add<SkeletonView>();
        view.face_slot = c.slot;
        // Sequence 4 in the other slot's file must leave the view at 0; a view reading the wrong
        // name would report 4.
        write_face(live / (c.slot < 0 ? "face3.raw" : "face.raw"), 4, 8); // the other slot's file
        h.step();
        EXPECT_EQ(view.face_sequence(), 0u) << c.file;
        write_face(live / c.file, 5, 8);
        h.step();
        EXPECT_EQ(view.face_sequence(), 5u) << c.file;
        auto texture = view.face_sprite().texture();
        ASSERT_TRUE(texture) << c.file;
        // Same size, new sequence number: the view has to notice the change and still keep its
        // texture object.
        write_face(live / c.file, 6, 8);
        h.step();
        EXPECT_EQ(view.face_sequence(), 6u) << c.file;
        EXPECT_EQ(view.face_sprite().texture().get(), texture.get()) << c.file; // updated in place
        view.free_later();
        h.step();
    }
}

TEST(SkeletonView, ScreenshotOfADemoRecording)
{
    // The recording is sampled at time 0 before its points are read, then mirrored across the 1920
    // px width: x 500 becomes 1420.
    ReplaySource replay;
    ASSERT_TRUE(replay.load_csv((source_dir() / "content" / "replays" / "16RiseUp_demo.csv").string()));
    replay.sample(0.0);
    std::vector<Vec2> points;
    for (Vec2 p : replay.screen_points())
        points.push_back({ 1920.0f - p.x, p.y });

    AppHarness h;
    auto& view = h.screen().add<SkeletonView>();
    h.step();
    view.set_points(points);
    h.step();
    auto shot = h.capture();
    auto pixel = [&](Vec2 p) { return shot.pixel(int(std::lround(p.x)), int(std::lround(p.y))); };
    EXPECT_TRUE(near(pixel(mid(points[5], points[6])), over_black(SkeletonView::LIMB))) << "left forearm";
    EXPECT_TRUE(near(pixel(mid(points[9], points[10])), over_black(SkeletonView::LIMB))) << "right forearm";
    EXPECT_TRUE(near(pixel(mid(points[0], points[1])), over_black(SkeletonView::TRUNK))) << "spine";
    EXPECT_TRUE(near(pixel(points[3]), over_black(SkeletonView::HEAD_PH))) << "head";
    // Tolerance 0 demands pure black, the background over_black assumes.
    EXPECT_TRUE(near(pixel({ 100, 100 }), { 0, 0, 0, 255 }, 0)) << "background";
    EXPECT_TRUE(near(pixel({ 1800, 1000 }), { 0, 0, 0, 255 }, 0)) << "background";

    // The places that were just coloured must turn fully black again, so nothing of the old body
    // stays on screen.
    view.set_points(std::vector<Vec2> {});
    h.step();
    auto empty = h.capture();
    for (Vec2 p : { mid(points[5], points[6]), mid(points[0], points[1]), points[3] })
        EXPECT_TRUE(near(empty.pixel(int(p.x), int(p.y)), { 0, 0, 0, 255 }, 0));
}

TEST(SkeletonView, EyesOnTheDrawnHead)
{
    AppHarness h;
    auto& view = h.screen().add<SkeletonView>();
    h.step();
    view.set_points(body());
    h.step();
    auto shot = h.capture();
    // Head diameter 160: eyes of radius 8 at (960 -+ 25.6, 280 - 9.6).
    EXPECT_TRUE(near(shot.pixel(934, 270), SkeletonView::EYE));
    EXPECT_TRUE(near(shot.pixel(986, 270), SkeletonView::EYE));
    // 20 px below the head's centre, inside its 80 px radius but clear of both eyes.
    EXPECT_TRUE(near(shot.pixel(960, 300), over_black(SkeletonView::HEAD_PH)));
}
