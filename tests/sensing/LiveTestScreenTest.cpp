// The live test screen binds the fixed port 9009: this executable holds the
// ctest resource lock udp_9009.
#include "platform/UdpSocket.h"
#include "runtime/Label.h"
#include "sensing/LiveSource.h"
#include "sensing/LiveTestScreen.h"
#include "sensing/SkeletonView.h"
#include "shell/Assets.h"
#include "shell/GS.h"
#include "shell/Paths.h"
#include "tests/support/AppHarness.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/TempDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <utility>

namespace tlw::test {

namespace {

// All joints share x = 0, and joint i is 0.02 * i m above the pelvis: the head, joint 3, is at y =
// 1.06, the value the status line must show.
std::string tracked_datagram()
{
    nlohmann::json joints = nlohmann::json::array();
    for (int i = 0; i < JOINT_COUNT; ++i)
        joints.push_back({ 0.0, 1.0 + 0.02 * i, 2.5 });
    return nlohmann::json { { "tracked", true }, { "joints", joints } }.dump();
}

int packets_on(const std::string& status)
{
    auto at = status.find("packets: ");
    // Skips the 9 characters of "packets: "; stoi stops at the first non-digit. The -1 for a line
    // without a count is below any real count, so waiting for "more than last" goes on.
    return at == std::string::npos ? -1 : std::stoi(status.substr(at + 9));
}


// A standing person 2.5 m away, arms hanging out to the sides, elbows bent:
// every bone long enough for its colour to show at its middle.
WorldJoints standing_pose()
{
    WorldJoints j {};
    // The enum value is the index into the array. All joints get the same depth, so the body faces
    // the camera flat.
    auto set = [&](Joint joint, float x, float y) { j[static_cast<size_t>(joint)] = { x, y, 2.5f }; };
    set(Joint::SPINE_BASE, 0.0f, 1.0f);
    set(Joint::SPINE_MID, 0.0f, 1.3f);
    set(Joint::NECK, 0.0f, 1.58f);
    set(Joint::HEAD, 0.0f, 1.72f);
    set(Joint::SPINE_SHOULDER, 0.0f, 1.5f);
    // One pass for each side; the left gets negative x, for example the left elbow at (-0.38,
    // 1.25).
    for (float side : { -1.0f, 1.0f }) {
        bool left = side < 0;
        set(left ? Joint::SHOULDER_L : Joint::SHOULDER_R, 0.2f * side, 1.5f);
        set(left ? Joint::ELBOW_L : Joint::ELBOW_R, 0.38f * side, 1.25f);
        set(left ? Joint::WRIST_L : Joint::WRIST_R, 0.6f * side, 1.1f);
        set(left ? Joint::HAND_L : Joint::HAND_R, 0.68f * side, 1.06f);
        set(left ? Joint::HAND_TIP_L : Joint::HAND_TIP_R, 0.74f * side, 1.03f);
        set(left ? Joint::THUMB_L : Joint::THUMB_R, 0.7f * side, 1.1f);
        set(left ? Joint::HIP_L : Joint::HIP_R, 0.1f * side, 0.95f);
        set(left ? Joint::KNEE_L : Joint::KNEE_R, 0.12f * side, 0.5f);
        set(left ? Joint::ANKLE_L : Joint::ANKLE_R, 0.12f * side, 0.08f);
        set(left ? Joint::FOOT_L : Joint::FOOT_R, 0.15f * side, 0.02f);
    }
    return j;
}

// Writes the joints in array order, since a datagram carries no names and the receiver goes by
// position.
std::string datagram_of(const WorldJoints& pose)
{
    nlohmann::json joints = nlohmann::json::array();
    for (const Vec3& p : pose)
        joints.push_back({ p.x, p.y, p.z });
    return nlohmann::json { { "tracked", true }, { "joints", joints } }.dump();
}

// Where the screen's world projection puts a world point: around the pelvis
// at the screen centre, 440 px per metre, y up.
Vec2 projected(const WorldJoints& pose, Vec3 p)
{
    // Depth plays no part. The middle of the left forearm, (-0.49, 1.175), lands at x = 960 - 0.49
    // * 440 = 744.4 and y = 540 - 0.175 * 440 = 463.
    Vec3 pelvis = pose[static_cast<size_t>(Joint::SPINE_BASE)];
    return { 960.0f + (p.x - pelvis.x) * 440.0f, 540.0f - (p.y - pelvis.y) * 440.0f };
}

// Blends by the colour's alpha as the renderer would over the plain background: alpha 255 gives
// the colour itself, 0 the background. The result is opaque, like a captured pixel.
Color over_background(Color c)
{
    const Color bg = LiveTestScreen::BACKGROUND;
    auto mix = [&](uint8_t top, uint8_t under) {
        return uint8_t(std::lround((top * c.a + under * (255 - c.a)) / 255.0));
    };
    return { mix(c.r, bg.r), mix(c.g, bg.g), mix(c.b, bg.b), 255 };
}

bool near(Color a, Color b)
{
    // Up to 6 steps off in each channel are allowed, for edge smoothing and rounding. The channels
    // are promoted to int before subtracting, so a negative difference does not wrap; alpha is not
    // compared.
    return std::abs(a.r - b.r) <= 6 && std::abs(a.g - b.g) <= 6 && std::abs(a.b - b.b) <= 6;
}

} // namespace

TEST(LiveTestScreen, TheStatusLineCountsRisingPacketsAndShowsTheTrackedPerson)
{
    AppHarness h;
    auto& screen = h.app().open_screen<LiveTestScreen>();
    // The screen needs a step before its state is checked.
    h.step();
    ASSERT_TRUE(screen.is_bound());
    auto sender = std::move(UdpSocket::open(h.app()).value());
    int last = 0;
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(sender->send_to("127.0.0.1", 9009, tracked_datagram()));
        // One datagram a round, and the next is sent only when the line shows a higher count, so
        // after three rounds the total must be exactly 3.
        ASSERT_TRUE(pump_until(h, [&] { return packets_on(screen.status().text()) > last; }, 5));
        int now = packets_on(screen.status().text());
        EXPECT_GT(now, last);
        last = now;
    }
    EXPECT_NE(screen.status().text().find("packets: 3   tracked: YES"), std::string::npos) << screen.status().text();
    EXPECT_NE(screen.status().text().find("head  =(0.00, 1.06, 2.50)"), std::string::npos) << screen.status().text();
    // The pelvis lands at the screen centre, the head 0.06 m above it.
    EXPECT_FLOAT_EQ(screen.projected_points()[0].x, 960.0f);
    EXPECT_NEAR(screen.projected_points()[3].y, 540.0f - 0.06f * 440.0f, 1e-3);
    // The screen's plain background.
    auto frame = h.capture();
    // The sent joints all have x = 0 and stand at canvas column 960, from row 540 upward, so this
    // pixel is clear of the skeleton and the text.
    EXPECT_EQ(frame.pixel(1000, 700), LiveTestScreen::BACKGROUND);
}

TEST(LiveTestScreen, TheSkeletonViewDrawsTheSentPoseInLimbAndTrunkColours)
{
    AppHarness h;
    auto& screen = h.app().open_screen<LiveTestScreen>();
    h.step();
    ASSERT_TRUE(screen.is_bound());
    auto sender = std::move(UdpSocket::open(h.app()).value());
    const WorldJoints pose = standing_pose();
    ASSERT_TRUE(sender->send_to("127.0.0.1", 9009, datagram_of(pose)));
    // A single datagram is enough: the source keeps the pose after it has been taken in.
    ASSERT_TRUE(pump_until(h, [&] { return screen.source()->tracked; }, 5));
    // The view eases toward the points it is given: let it settle.
    h.step(90);
    const auto& drawn = screen.skeleton().points();
    ASSERT_EQ(drawn.size(), 25u);
    auto shot = h.capture();
    auto middle = [&](Joint a, Joint b) {
        return projected(pose, (pose[static_cast<size_t>(a)] + pose[static_cast<size_t>(b)]) * 0.5f);
    };
    // Bones are probed at their middle, away from the joints, where other bones or joint marks
    // could cover the colour. Limbs and trunk are both checked, so swapped colours would fail.
    const struct {
        const char* what;
        Vec2 at;
        Color colour;
    } cases[] = {
        { "left forearm", middle(Joint::ELBOW_L, Joint::WRIST_L), SkeletonView::LIMB },
        { "right forearm", middle(Joint::ELBOW_R, Joint::WRIST_R), SkeletonView::LIMB },
        { "left shin", middle(Joint::KNEE_L, Joint::ANKLE_L), SkeletonView::LIMB },
        { "lower spine", middle(Joint::SPINE_BASE, Joint::SPINE_MID), SkeletonView::TRUNK },
        { "upper spine", middle(Joint::SPINE_MID, Joint::SPINE_SHOULDER), SkeletonView::TRUNK },
    };
    for (const auto& c : cases) {
        Color seen = shot.pixel(int(std::lround(c.at.x)), int(std::lround(c.at.y)));
        EXPECT_TRUE(near(seen, over_background(c.colour)))
            << c.what << " at (" << c.at.x << ", " << c.at.y << "): " << int(seen.r) << " " << int(seen.g) << " "
            << int(seen.b);
    }
    // Away from the body the background stays plain.
    EXPECT_EQ(shot.pixel(1500, 700), LiveTestScreen::BACKGROUND);
}

TEST(LiveTestScreen, WithThePortTakenTheStatusLineKeepsTheBindFailure)
{
    AppHarness h;
    UdpOptions taken;
    taken.port = 9009;
    // The holder has to bind before the screen opens and stay alive to the end of the test, or the
    // port would be free again.
    auto holder = UdpSocket::open(h.app(), taken);
    ASSERT_TRUE(holder);
    auto& screen = h.app().open_screen<LiveTestScreen>();
    // Several steps, to show that later updates do not write over the failure text.
    h.step(5);
    EXPECT_FALSE(screen.is_bound());
    EXPECT_EQ(screen.status().text(), "UDP bind FAILED on 9009");
}

TEST(LiveTestScreen, InTestModeItSavesItsShotAfterTwoSecondsAndEnds)
{
    TempDir dir;
    AppHarness h;
    PathsSetup setup;
    setup.tlw_data = dir.path().generic_string();
    auto& paths = h.app().add_service<Paths>(setup);
    // Paths, GS with test_mode set and Assets are all registered before the screen opens, so that
    // it finds them from its first moment.
    h.app().add_service<GS>().test_mode = true;
    h.app().add_service<Assets>(h.app());
    h.app().open_screen<LiveTestScreen>();
    // Stops 0.2 s short of the limit to show that the app does not end early; the wait below then
    // crosses it.
    h.advance(LiveTestScreen::TEST_MODE_SECONDS - 0.2);
    EXPECT_FALSE(h.app().is_quitting());
    ASSERT_TRUE(h.step_until([&] { return h.app().is_quitting(); }, 60));
    EXPECT_EQ(h.app().exit_code(), 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(paths.SHOTS + "/livetest.png"));
}

} // namespace tlw::test
