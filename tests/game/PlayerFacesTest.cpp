/*
 * Covers how a player's face is located, smoothed, cut into a circle and finally saved. The first
 * tests call static helpers or a single PlayerFaces with plain values. The last two run the save
 * against a temporary folder, where start must come first: it creates the archive that takes the
 * samples, and save uses that archive up.
 */
#include "game/PlayerFaces.h"

#include "platform/Files.h"
#include "sensing/FaceArchive.h"
#include "sensing/FaceStrip.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tlw {
namespace {

namespace fs = std::filesystem;

TEST(PlayerFaces, AHeadViewportPointIsUsedOnlyStrictlyInsideTheImage)
{
    struct Case {
        Vec2 viewport;
        Vec2 px;
    };
    // The viewport's y runs upward and the image's downward: 0.25 of 480 becomes (1 - 0.25) * 480
    // = 360. A point on any border gives (0, 0), which stands for no head.
    const Case cases[] = {
        { { 0.5f, 0.25f }, { 320, 360 } },
        { { 0.0f, 0.5f }, { 0, 0 } },
        { { 1.0f, 0.5f }, { 0, 0 } },
        { { 0.5f, 0.0f }, { 0, 0 } },
        { { 0.5f, 1.0f }, { 0, 0 } },
        { { 0.25f, 0.75f }, { 160, 120 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.viewport.x << ", " << c.viewport.y);
        EXPECT_EQ(PlayerFaces::viewport_to_px(c.viewport, 640, 480), c.px);
    }
    EXPECT_EQ(PlayerFaces::wire_head_px(nullptr, 0, nullptr), (Vec2 { 0, 0 })) << "no image, no sensor";
}

TEST(PlayerFaces, TheLiveFaceFollowsSmallMovesAndJumpsOverLargeOnes)
{
    // A move of 50 is followed by 18 percent, 100 + 0.18 * 50 = 109, while the move of 81 below is
    // taken over whole.
    const Vec2 followed = PlayerFaces::smooth({ 100, 100 }, { 150, 100 });
    EXPECT_FLOAT_EQ(followed.x, 109);
    EXPECT_FLOAT_EQ(followed.y, 100);
    EXPECT_EQ(PlayerFaces::smooth({ 100, 100 }, { 181, 100 }), (Vec2 { 181, 100 }));
    // This move is only about 36 long, yet it is not damped, because a kept point of (0, 0) means
    // there is none.
    EXPECT_EQ(PlayerFaces::smooth({ 0, 0 }, { 20, 30 }), (Vec2 { 20, 30 })) << "nothing kept yet";
}

TEST(PlayerFaces, TheRoundLiveFaceIsTheMirroredCentreInACircle)
{
    // The crop is 184 wide and starts at (256 - 184) / 2 = 36, so column 37 is crop column 1 and
    // lands at 183 - 1 = 182 once mirrored. The outermost columns would not do as markers, since
    // the circle clears column 0 even at mid height.
    Image tile(256, 256, { 10, 10, 10, 255 });
    // The centre crop (x 36..219): its second column red, its last but one blue.
    for (int y = 0; y < 256; ++y) {
        tile.set_pixel(37, y, { 255, 0, 0, 255 });
        tile.set_pixel(218, y, { 0, 0, 255, 255 });
    }
    PlayerFaces faces;
    const Image face = faces.face_circle(tile);
    ASSERT_EQ(face.width(), 184);
    ASSERT_EQ(face.height(), 184);
    for (Vec2 corner : { Vec2 { 0, 0 }, Vec2 { 183, 0 }, Vec2 { 0, 183 }, Vec2 { 183, 183 } })
        EXPECT_EQ(face.pixel(int(corner.x), int(corner.y)).a, 0);
    EXPECT_EQ(face.pixel(92, 92), (Color { 10, 10, 10, 255 }));
    EXPECT_EQ(face.pixel(1, 92), (Color { 0, 0, 255, 255 })) << "mirrored: the right edge comes left";
    EXPECT_EQ(face.pixel(182, 92), (Color { 255, 0, 0, 255 }));
    EXPECT_EQ(face.pixel(0, 92).a, 0) << "just outside the circle";
}

TEST(PlayerFaces, WithoutAnArchiveTheSaveTouchesNoFiles)
{
    test::TempDir dir;
    const fs::path profile = dir / "UserProfile";
    fs::create_directories(profile);
    ASSERT_TRUE(Files::write_text(profile / "0.png", "earlier").ok());
    PlayerFaces faces;
    EXPECT_EQ(faces.save("s1", dir.path().string()), std::vector<std::string>(6));
    EXPECT_TRUE(fs::exists(profile / "0.png"));
}

TEST(PlayerFaces, PlayersInSlotsZeroAndTwoAreSavedUnderTheirSessionIds)
{
    test::TempDir dir;
    const fs::path profile = dir / "UserProfile";
    fs::create_directories(profile);
    ASSERT_TRUE(Files::write_text(profile / "4.png", "earlier").ok());
    PlayerFaces faces;
    faces.start(20.0);
    ASSERT_TRUE(faces.has_archive());
    const Image tile(256, 256, { 180, 140, 120, 255 });
    for (int slot : { 0, 2 }) {
        // Each of the two slots gets samples at 1, 4, 7, 10 and 13 seconds.
        for (int second = 0; second < 5; ++second)
            faces.archive()->add_sample(slot, &tile, 1.0 + second * 3.0);
    }
    // The result keeps one entry per slot, six in all, and an empty string marks a slot without a
    // saved face.
    const auto ids = faces.save("gp3", dir.path().string());
    EXPECT_EQ(ids, (std::vector<std::string> { "gp3_0", "", "gp3_2", "", "", "" }));
    EXPECT_TRUE(fs::exists(profile / "0.png"));
    EXPECT_TRUE(fs::exists(profile / "2.png"));
    EXPECT_TRUE(fs::exists(profile / "gp3_0" / FaceStrip::STRIP_FILENAME));
    EXPECT_FALSE(fs::exists(profile / "4.png")) << "the earlier best faces are cleared first";
    EXPECT_FALSE(faces.has_archive()) << "disposed after the save";
    EXPECT_EQ(faces.save("gp3", dir.path().string()), std::vector<std::string>(6)) << "saved once";
}

} // namespace
} // namespace tlw
