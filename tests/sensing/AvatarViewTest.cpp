/*
 * Runs AvatarView in an off-screen app and checks how joint positions on the screen become the
 * placement of a paper doll's pieces. body() supplies a known pose and Rig the app, with its
 * content in a temporary folder. The tests write art and set the GS fields first, then call
 * doll(), which adds the view and runs one frame. set_points() places the pieces, whose centre,
 * angle, scale and tint are read back, while stepping the app lets time pass for the face sources.
 * The last test compares pixels of a real capture.
 */
#include "sensing/AvatarView.h"

#include "runtime/Texture.h"
#include "sensing/AvatarArt.h"
#include "shell/GS.h"
#include "shell/Paths.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"
#include "tests/support/WriteFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

using namespace tlw;
using namespace tlw::test;

namespace {

namespace fs = std::filesystem;
constexpr float PI = std::numbers::pi_v<float>;
// 1/64 s frames: exact in binary.
constexpr double DT = 1.0 / 64.0;

// A body facing the camera, shoulders 200 px apart, neck 60 px.
std::vector<Vec2> body()
{
    // Joints 21 to 24 have no position of their own here: the first two copy joint 7 and the last
    // two joint 11. Many expected numbers below follow from these coordinates, so moving a joint
    // means working them out again.
    std::vector<Vec2> p(25);
    const Vec2 at[21] = { { 960, 600 }, { 960, 500 }, { 960, 340 }, { 960, 280 }, { 860, 380 }, { 840, 500 },
        { 830, 610 }, { 828, 640 }, { 1060, 380 }, { 1080, 500 }, { 1090, 610 }, { 1092, 640 }, { 910, 610 },
        { 905, 780 }, { 900, 950 }, { 880, 990 }, { 1010, 610 }, { 1015, 780 }, { 1020, 950 }, { 1040, 990 },
        { 960, 370 } };
    for (int j = 0; j < 25; ++j)
        p[size_t(j)] = j < 21 ? at[j] : at[j < 23 ? 7 : 11];
    return p;
}

// An off-screen app with a content base in a temporary folder, a session
// record and a paper doll on its screen.
struct Rig {
    // Declared before the harness so that it is destroyed after it; the app's files stay in place
    // as long as the app runs.
    TempDir dir;
    AppHarness h { HarnessOptions { DisplayMode::OFFSCREEN, DT } };
    // Both services belong to the app; these pointers are valid only as long as `h` lives.
    Paths* paths = nullptr;
    GS* gs = nullptr;

    Rig()
    {
        // Every folder points into the temporary directory, so a run neither reads nor changes
        // real user data.
        PathsSetup setup;
        setup.tlw_data = (dir / "base").string();
        setup.executable_folder = dir / "bin";
        setup.private_data = dir / "private";
        paths = &h.app().add_service<Paths>(setup);
        gs = &h.app().add_service<GS>();
    }
    // Tests that add art without setting avatar_set rely on "casual" being the default set.
    fs::path set_folder(const std::string& set = "casual") const { return fs::path(paths->AVATAR) / set; }
    void art(const std::string& piece, int w = 40, int h = 20, Color c = { 200, 0, 0, 255 })
    {
        fs::create_directories(set_folder());
        // A fatal assertion here ends only this helper, not the calling test, which then goes on
        // without the picture.
        ASSERT_TRUE(Image(w, h, c).save_png((set_folder() / (piece + ".png")).string()));
    }
    AvatarView& doll()
    {
        auto& view = h.screen().add<AvatarView>();
        // Runs one frame before the view is handed out, so a test starts with the view already in
        // the running screen.
        h.step();
        return view;
    }
};

::testing::AssertionResult near(Color got, Color want, int tolerance = 4)
{
    // Byte channels are widened to int before the subtraction, so a negative difference works with
    // abs. Alpha is not compared.
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance && std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
                                         << ") want (" << int(want.r) << ", " << int(want.g) << ", " << int(want.b) << ")";
}

void expect_near(Vec2 got, Vec2 want, float tolerance, const char* what)
{
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
}

} // namespace

TEST(FaceHole, ReadsTheFileOnlyWhenItIsWholeAndLargeEnough)
{
    TempDir dir;
    // Has to match the built-in default hole, which any rejected file yields as a whole.
    const FaceHole fallback { 0.5, 0.6, 0.33 };
    const struct {
        const char* text;
        // The file counts entirely or not at all: one missing key, a number given as text or
        // broken JSON discards the good values too. A radius of 0.1 is too small, while 0.12 is
        // accepted.
        FaceHole want;
    } cases[] = {
        { R"({"cx": 0.4, "cy": 0.55, "r": 0.1})", fallback },
        { R"({"cx": 0.4, "cy": 0.55, "r": 0.12})", { 0.4, 0.55, 0.12 } },
        { R"({"r": 0.3, "cy": 0.5, "cx": 0.45})", { 0.45, 0.5, 0.3 } },
        { R"({"cy": 0.55, "r": 0.3})", fallback },
        { R"({"cx": 0.4, "r": 0.3})", fallback },
        { R"({"cx": 0.4, "cy": 0.5})", fallback },
        { R"([0.4, 0.55, 0.3])", fallback },
        { R"({"cx": 0.4, "cy": 0.5, "r": 0.3)", fallback },
        { R"({"cx": "0.4", "cy": 0.5, "r": 0.3})", fallback },
    };
    for (const auto& c : cases) {
        write_file(dir / "head_hole.json", c.text);
        EXPECT_EQ(FaceHole::read((dir / "head_hole.json").string()), c.want) << c.text;
    }
    EXPECT_EQ(FaceHole::read((dir / "missing.json").string()), fallback);
    // A folder under the file's name exists but cannot be read as a file, which is a different
    // failure from a missing one.
    fs::create_directories(dir / "folder.json");
    EXPECT_EQ(FaceHole::read((dir / "folder.json").string()), fallback) << "unreadable";
}

TEST(AvatarView, PatchesOnlyWithoutTorsoAndArmArt)
{
    // A single torso or arm picture is enough to turn the joint patches off; legs, shoes, hands
    // and head do not affect them.
    const struct {
        std::vector<std::string> pieces;
        bool patches;
    } cases[] = {
        { {}, true },
        { { "torso" }, false },
        { { "arm_lower" }, false },
        { { "arm_upper" }, false },
        { { "thigh", "shin" }, true },
        { { "shoe", "hand", "head" }, true },
    };
    for (const auto& c : cases) {
        // Each row needs its own Rig, because art left by an earlier row would change the result.
        Rig rig;
        for (const auto& piece : c.pieces)
            rig.art(piece);
        AvatarView& doll = rig.doll();
        EXPECT_EQ(doll.has_patches(), c.patches) << ::testing::PrintToString(c.pieces);
    }
}

TEST(AvatarView, ArtPiecesAreDrawnWhiteAndMissingOnesAreTintedShapes)
{
    Rig rig;
    rig.art("thigh", 50, 30);
    rig.art("torso", 100, 200);
    rig.gs->avatar_set = "../casual";
    AvatarView& unsafe = rig.doll();
    EXPECT_EQ(unsafe.element(AvatarView::THIGH_L).tint, AvatarView::LEG_COL) << "an unsafe set gives generated pieces";

    rig.gs->avatar_set = "casual";
    AvatarView& doll = rig.doll();
    for (auto piece : { AvatarView::THIGH_L, AvatarView::THIGH_R }) {
        // The element takes the picture's own size, and a white tint leaves its colours as drawn.
        // Generated pieces are white shapes that need a tint instead.
        EXPECT_EQ(doll.element(piece).size, (Vec2 { 50, 30 }));
        EXPECT_EQ(doll.element(piece).tint, (Color { 255, 255, 255, 255 }));
    }
    // No shin picture was written, so this is the generated capsule of 240 x 72.
    EXPECT_EQ(doll.element(AvatarView::SHIN_L).size, (Vec2 { 240, 72 }));
    EXPECT_EQ(doll.element(AvatarView::SHIN_L).tint, AvatarView::LEG_COL);
    EXPECT_EQ(doll.element(AvatarView::ARM_LOWER_R).tint, AvatarView::ARM_FORE);
    // Torso art shows only a middle section of the picture, whereas the generated shirt is used
    // whole, as PlacesAKnownPose checks.
    EXPECT_EQ(doll.element(AvatarView::TORSO).uv, (Rect { 0.2f, 0.04f, 0.6f, 0.95f }));
    EXPECT_EQ(doll.element(AvatarView::TORSO).tint, (Color { 255, 255, 255, 255 }));
    EXPECT_FALSE(doll.has_head_frame());
    EXPECT_FALSE(doll.element(AvatarView::THIGH_L).visible) << "hidden before the first pose";
}

TEST(AvatarView, PlacesAKnownPose)
{
    Rig rig;
    AvatarView& doll = rig.doll();
    doll.set_points(body());
    // The first pose sets the smoothed width directly, with no easing in from zero.
    EXPECT_FLOAT_EQ(doll.smoothed_shoulder_width(), 200);

    // Upper arm L: (860, 380) to (840, 500), 121.66 px; width 76, overlap 21.28.
    const AvatarElement& arm = doll.element(AvatarView::ARM_UPPER_L);
    EXPECT_TRUE(arm.visible);
    expect_near(arm.center, { 850, 440 }, 1e-3f, "limb centre");
    // The angle of the vector from shoulder to elbow, (-20, 120), with y pointing down.
    EXPECT_NEAR(arm.angle, 1.73595f, 1e-4);
    EXPECT_NEAR(arm.scale.x, 0.68423f, 1e-4) << "(121.66 + 2 x 21.28) / 240";
    EXPECT_NEAR(arm.scale.y, 76.0f / 72.0f, 1e-5);

    const AvatarElement& torso = doll.element(AvatarView::TORSO);
    // The corners run clockwise from the top left. The top is 224 px wide, 12 px beyond each
    // shoulder, and the bottom is 130 px wide around hips 100 px apart.
    const Vec2 want[4] = { { 848, 381.2f }, { 1072, 381.2f }, { 1025, 654.4f }, { 895, 654.4f } };
    for (size_t i = 0; i < 4; ++i)
        expect_near(torso.corners[i], want[i], 1e-3f, "torso corner");
    EXPECT_EQ(torso.uv, (Rect { 0, 0, 1, 1 })) << "the generated shirt: all of it";

    const AvatarElement& neck = doll.element(AvatarView::NECK);
    // The neck piece starts at joint 20 (y 370), not at joint 2 (y 340): (370 + 280) / 2 = 325.
    // Its 90 px length gets no overlap, unlike the arm's.
    expect_near(neck.center, { 960, 325 }, 1e-3f, "neck from SpineShoulder to Head");
    EXPECT_NEAR(neck.scale.x, 90.0f / 240, 1e-5);
    EXPECT_NEAR(neck.scale.y, 52.0f / 72, 1e-5);

    const AvatarElement& patch = doll.element(AvatarView::PATCH_KNEE_R);
    expect_near(patch.center, { 1015, 780 }, 1e-3f, "knee patch");
    EXPECT_NEAR(patch.scale.x, 92.0f / 96, 1e-5);

    const AvatarElement& hand = doll.element(AvatarView::HAND_R);
    expect_near(hand.center, { 1092, 640 }, 1e-3f, "hand");
    // The direction is taken from the elbow to the hand, (12, 140), and not from the nearby wrist.
    // The quarter turn is added on top.
    EXPECT_NEAR(hand.angle, std::atan2(140.0f, 12.0f) + PI / 2, 1e-5);
    EXPECT_NEAR(hand.scale.x, 84.0f / 240, 1e-5);

    const AvatarElement& shoe = doll.element(AvatarView::SHOE_R);
    // The shoe hangs 24 px below the ankle at y 950 and stays level whatever the foot's direction.
    expect_near(shoe.center, { 1020, 974 }, 1e-3f, "shoe below the ankle");
    EXPECT_EQ(shoe.angle, 0.0f);

    // No head art: the face on Head, diameter max(60 x 2.3, 200 x 0.85) = 170.
    const AvatarElement& face = doll.element(AvatarView::FACE);
    expect_near(face.center, { 960, 280 }, 1e-3f, "face");
    EXPECT_NEAR(face.scale.y * face.size.y, 170, 1e-3);
    EXPECT_NEAR(face.angle, 0, 1e-6);

    // The second pose moves the sizes only a tenth of the way.
    auto wide = body();
    wide[8].x += 100;
    doll.set_points(wide);
    EXPECT_FLOAT_EQ(doll.smoothed_shoulder_width(), 210);
    expect_near(doll.element(AvatarView::PATCH_SHOULDER_R).center, { 1160, 380 }, 1e-3f, "positions follow at once");
}

TEST(AvatarView, IgnoresEmptyListsAndNarrowShoulders)
{
    Rig rig;
    AvatarView& doll = rig.doll();
    doll.set_points(std::vector<Vec2> {});
    EXPECT_FALSE(doll.has_pose());
    doll.set_points(body());
    // Copied as the reference that the ignored poses must leave untouched.
    const Vec2 arm = doll.element(AvatarView::ARM_LOWER_L).center;

    // The whole body moves by 50 px, so a pose that was wrongly accepted would show in the arm's
    // centre.
    auto narrow = body();
    for (auto& p : narrow)
        p.x += 50;
    // The shoulders are 7 px apart, one less than the smallest width accepted as a pose. Sizes
    // derive from this width, so a near-zero one would collapse the doll.
    narrow[8] = narrow[4] + Vec2 { 7, 0 };
    const std::vector<std::vector<Vec2>> ignored = { {}, std::vector<Vec2>(24, Vec2 { 500, 500 }), narrow };
    for (const auto& points : ignored) {
        doll.set_points(points);
        EXPECT_EQ(doll.element(AvatarView::ARM_LOWER_L).center, arm) << points.size();
        EXPECT_FLOAT_EQ(doll.smoothed_shoulder_width(), 200) << points.size();
        // Ignored input does not hide the doll; it keeps showing the last good pose.
        EXPECT_TRUE(doll.element(AvatarView::ARM_LOWER_L).visible);
    }
    narrow[8] = narrow[4] + Vec2 { 8, 0 };
    doll.set_points(narrow);
    EXPECT_NE(doll.element(AvatarView::ARM_LOWER_L).center, arm) << "8 px apart is a pose";

    AvatarView outside; // not in a tree: no pieces yet, so no pose
    outside.set_points(body());
    EXPECT_FALSE(outside.has_pose());
}

TEST(AvatarView, LeftShoeMirrorsWhileTheFootIsLeftOfTheHips)
{
    Rig rig;
    AvatarView& doll = rig.doll();
    doll.set_points(body());
    // A negative horizontal scale mirrors the picture, so the size has to be compared by absolute
    // value.
    EXPECT_LT(doll.element(AvatarView::SHOE_L).scale.x, 0) << "foot at 880, hips at 960";
    EXPECT_GT(doll.element(AvatarView::SHOE_R).scale.x, 0);
    EXPECT_FLOAT_EQ(std::fabs(doll.element(AvatarView::SHOE_L).scale.x), 124.0f / 240);

    // Only the foot joint moves, to 1000, past the hips at 960; the ankle stays where it was.
    auto crossed = body();
    crossed[15].x = 1000; // the left foot crosses to the right of the hips
    doll.set_points(crossed);
    EXPECT_GT(doll.element(AvatarView::SHOE_L).scale.x, 0);
}

TEST(AvatarView, HeadFrameGrowsUpwardWithHeadBody)
{
    // A head_body of 0 keeps the base height of 190. Any other value here is a share of the 580 px
    // body and replaces the base, even if the result is smaller: 0.25 x 580 = 145.
    const struct {
        double head_body;
        float height;
    } cases[] = { { 0.0, 190 }, { 0.25, 145 }, { 0.5, 290 } };
    for (const auto& c : cases) {
        Rig rig;
        rig.art("head", 100, 120);
        write_file(rig.set_folder() / "head_hole.json", R"({"cx": 0.5, "cy": 0.75, "r": 0.2})");
        rig.gs->head_body = c.head_body;
        AvatarView& doll = rig.doll();
        // Without a frame the remaining checks would measure the wrong piece, so this one is
        // fatal.
        ASSERT_TRUE(doll.has_head_frame());
        doll.set_points(body());
        // base height max(60 x 2.6, 200 x 0.95) = 190; SpineShoulder to the ankles 580.
        const AvatarElement& frame = doll.element(AvatarView::HEAD);
        EXPECT_NEAR(frame.scale.y * 120, c.height, 1e-3) << c.head_body;
        EXPECT_NEAR(frame.center.x, 960, 1e-3);
        // With a fixed lower edge at 396 a taller frame moves its centre up: to y 301 at height
        // 190 and to 251 at 290. The head therefore does not sink into the chest.
        EXPECT_NEAR(frame.center.y + c.height / 2, 396, 1e-3) << "the lower edge stays";
        // The hole 0.25 of the frame's height below its centre, diameter 0.4 x 120 x k.
        const float k = c.height / 120;
        // At height 190, k is 1.583, so the face sits 47.5 px below the frame's centre and is 76
        // px across. The hole's diameter is measured against the picture's height of 120, not its
        // width of 100.
        const AvatarElement& face = doll.element(AvatarView::FACE);
        expect_near(face.center, frame.center + Vec2 { 0, 30 * k }, 1e-3f, "face in the hole");
        EXPECT_NEAR(face.scale.y * face.size.y, 48 * k, 1e-3);
    }

    // A tilted head turns the frame and the hole's offset with it.
    Rig rig;
    rig.art("head", 100, 120);
    write_file(rig.set_folder() / "head_hole.json", R"({"cx": 0.5, "cy": 0.75, "r": 0.2})");
    AvatarView& doll = rig.doll();
    auto tilted = body();
    // The head lies level with the neck and to its right, a quarter turn from upright. The hole's
    // offset (0, 47.5) then becomes (-47.5, 0).
    tilted[3] = tilted[2] + Vec2 { 60, 0 };
    doll.set_points(tilted);
    const AvatarElement& frame = doll.element(AvatarView::HEAD);
    EXPECT_NEAR(frame.angle, PI / 2, 1e-5);
    const Vec2 offset = doll.element(AvatarView::FACE).center - frame.center;
    EXPECT_NEAR(offset.x, -30 * 190.0f / 120, 1e-3) << "the hole's 'down' points away from the head";
    EXPECT_NEAR(offset.y, 0, 1e-3);
}

TEST(AvatarView, FaceSourcesOverTime)
{
    Rig rig;
    const fs::path live = rig.paths->LIVE;
    fs::create_directories(live);
    ASSERT_TRUE(Image(40, 40, { 0, 200, 0, 255 }).save_png(rig.paths->face()));
    AvatarView& doll = rig.doll();
    // Although face.png exists and more than a second goes by, the drawn face stays, because no
    // pose has been set.
    rig.h.advance(1.5);
    EXPECT_EQ(doll.face_source(), AvatarView::FaceSource::DRAWN) << "nothing before a pose";

    doll.set_points(body());
    // Six frames stay just below 0.1 s and the seventh passes it, so the two checks pin the moment
    // at which the file is picked up.
    rig.h.step(6); // 0.09375 s
    EXPECT_EQ(doll.face_source(), AvatarView::FaceSource::DRAWN);
    rig.h.step(1); // 0.109 s: the clock passed 1.0
    ASSERT_EQ(doll.face_source(), AvatarView::FaceSource::FILE_FACE);
    const AvatarElement& face = doll.element(AvatarView::FACE);
    EXPECT_EQ(face.size, (Vec2 { 40, 40 }));
    // The face keeps its 170 px on the screen: the scale changes to 170 / 40 when the 40 px
    // picture replaces the drawn one of 180 px.
    EXPECT_NEAR(face.scale.y * 40, 170, 1e-3) << "rescaled for the new picture";

    Image live_face(32, 32, { 200, 0, 0, 255 });
    // A null picture is ignored and does not displace the current face.
    doll.set_live_face(nullptr);
    EXPECT_EQ(doll.face_source(), AvatarView::FaceSource::FILE_FACE);
    doll.set_live_face(&live_face);
    EXPECT_EQ(doll.face_source(), AvatarView::FaceSource::LIVE);
    rig.h.advance(1.9);
    EXPECT_EQ(doll.face_source(), AvatarView::FaceSource::LIVE) << "held for 2 s";
    // 3.1 s after the live picture was set, both the 2 s hold and the further second for finding
    // the file have passed.
    rig.h.advance(1.2);
    EXPECT_EQ(doll.face_source(), AvatarView::FaceSource::FILE_FACE) << "the file face within a further second";

    // With the file gone, the end of the live hold has to lead on to the drawn face and not to the
    // old file picture.
    fs::remove(rig.paths->face());
    doll.set_live_face(&live_face);
    rig.h.advance(3.1);
    EXPECT_EQ(doll.face_source(), AvatarView::FaceSource::DRAWN) << "no face.png: the drawn face";
    EXPECT_EQ(doll.element(AvatarView::FACE).size, (Vec2 { 180, 180 }));
}

TEST(AvatarView, DeveloperFaceFileOfItsSlotComesAsItIs)
{
    Rig rig;
    const fs::path live = rig.paths->LIVE;
    AvatarView& doll = rig.doll();
    // The slot number selects the file name, so slot 2 reads face2.raw.
    doll.face_slot = 2;
    auto write_face = [&](const fs::path& path, uint32_t seq) {
        // A 32-byte header followed by 8 x 8 pixels of 4 bytes. Bytes 4 to 7 hold the sequence
        // number, lowest byte first, and bytes 8 to 11 the two sizes as 16-bit values in the same
        // order.
        std::vector<uint8_t> b(32 + 8 * 8 * 4, 90);
        for (int i = 0; i < 4; ++i)
            b[4 + size_t(i)] = uint8_t(seq >> (8 * i));
        b[8] = 8, b[9] = 0, b[10] = 8, b[11] = 0;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    };
    write_face(live / "face2.raw", 3);
    rig.h.step();
    EXPECT_EQ(doll.face_sequence(), 0u) << "not polled before a pose";
    doll.set_points(body());
    rig.h.step();
    // A single frame after the pose is enough, in contrast to face.png, which took seven.
    EXPECT_EQ(doll.face_sequence(), 3u);
    EXPECT_EQ(doll.face_source(), AvatarView::FaceSource::DEVELOPER_FILE);
    EXPECT_EQ(doll.element(AvatarView::FACE).size, (Vec2 { 8, 8 }));
    // No new sequence number arrives in these 1.5 s, and the picture still stays.
    rig.h.advance(1.5);
    EXPECT_EQ(doll.face_source(), AvatarView::FaceSource::DEVELOPER_FILE);
}

TEST(AvatarView, ScreenshotOfAKnownPoseWithNoArt)
{
    Rig rig;
    AvatarView& doll = rig.doll();
    auto pose = body();
    // The right forearm crosses the chest.
    pose[9] = { 1060, 520 };
    pose[10] = { 900, 500 };
    pose[11] = { 880, 498 };
    doll.set_points(pose);
    // The pose has to go through a frame before the capture can show it.
    rig.h.step();
    auto shot = rig.h.capture();
    EXPECT_TRUE(near(shot.pixel(835, 555), AvatarView::ARM_FORE)) << "left forearm's midpoint";
    EXPECT_TRUE(near(shot.pixel(980, 510), AvatarView::ARM_FORE)) << "right forearm over the torso";
    // The point avoids the shirt's darker placket and buttons, so the white cloth shows the plain
    // tint.
    EXPECT_TRUE(near(shot.pixel(925, 600), AvatarView::TORSO_TINT)) << "shirt beside the placket";
    EXPECT_TRUE(near(shot.pixel(960, 280), AvatarArt::SKIN)) << "skin at the head's centre";
    EXPECT_TRUE(near(shot.pixel(850, 440), AvatarView::ARM_TOP)) << "upper arm";
    EXPECT_TRUE(near(shot.pixel(907, 700), AvatarView::LEG_COL)) << "thigh";
    // The background must stay black here; a misplaced or oversized piece would colour it.
    EXPECT_TRUE(near(shot.pixel(400, 500), { 0, 0, 0, 255 })) << "nothing away from the body";
}
