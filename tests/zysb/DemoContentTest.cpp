// The committed demo content and the tools that make it: the camera-replay
// folders play, their people stand inside the picture, and every movement
// of the pose builder starts and ends in the neutral stance.
#include "content/tools/StandingPose.h"
#include "zysb/FramingTracker.h"
#include "zysb/ReplayFolder.h"
#include "zysb/SkeletonCsv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace tlw::test {
namespace {

using namespace zysb;

// Without TLW_SOURCE_DIR the paths start at the working folder, so the tests must then be run from
// the top of the checkout.
std::string source_dir()
{
    const char* dir = std::getenv("TLW_SOURCE_DIR");
    return dir ? dir : ".";
}

// A demo folder and the number of people that must be present in each of its frames.
struct DemoFolder {
    const char* name;
    size_t people;
};

class DemoFolderTest : public ::testing::TestWithParam<DemoFolder> { };

TEST_P(DemoFolderTest, PlaysWithEveryoneInsideThePictureAndWellFramed)
{
    std::string error;
    auto replay = ReplayFolder::load(source_dir() + "/content/camera_replays/" + GetParam().name, error);
    // Fatal, because the lines below use the loaded replay; `error` tells why it did not load.
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->malformed_rows(), 0);
    EXPECT_GT(replay->frame_count(), 100);
    EXPECT_TRUE(replay->manifest().loop);
    for (int f = 0; f < replay->frame_count(); ++f) {
        const auto& people = replay->people(f);
        // A person lost in a single frame fails the test, as does one too many.
        ASSERT_EQ(people.size(), GetParam().people) << "frame " << f;
        for (size_t i = 0; i < people.size(); ++i) {
            // Slots must be numbered 0, 1 and so on in list order, with no gaps.
            EXPECT_EQ(people[i].slot, int(i));
            EXPECT_GE(people[i].person_id, 0);
            for (const Vec2& p : people[i].screen) {
                // Screen coordinates are fractions of the picture, so a joint exactly on the edge,
                // at 0 or 1, already fails. Asserting stops at the first bad joint instead of
                // reporting hundreds.
                ASSERT_GT(p.x, 0.0f);
                ASSERT_LT(p.x, 1.0f);
                ASSERT_GT(p.y, 0.0f);
                ASSERT_LT(p.y, 1.0f);
            }
        }
    }
    // Looks only at the first person of the first frame; standing to one side is accepted, any
    // other zone fails.
    std::string zone = FramingTracker::zone_of(replay->people(0).front().screen);
    EXPECT_TRUE(zone == "ok" || zone == "left" || zone == "right") << zone;
}

// The folder name becomes part of the test's name, where GoogleTest allows only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Demo, DemoFolderTest,
    ::testing::Values(DemoFolder { "one_person", 1 }, DemoFolder { "two_people", 2 }, DemoFolder { "one_person_color", 1 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DemoColourFolderTest, CarriesSmallColourFramesAndAMatteOfThePerson)
{
    std::string error;
    auto replay = ReplayFolder::load(source_dir() + "/content/camera_replays/one_person_color", error);
    ASSERT_TRUE(replay) << error;
    ASSERT_TRUE(replay->has_color());
    ASSERT_TRUE(replay->has_matte());
    EXPECT_EQ(replay->manifest().width, 320);
    EXPECT_EQ(replay->manifest().height, 240);
    // The first and last frames stand for the whole, so a recording whose images stop early is
    // caught without decoding them all.
    for (int frame : { 0, replay->frame_count() - 1 }) {
        Image colour;
        std::vector<uint8_t> matte;
        ASSERT_TRUE(replay->load_color(frame, colour, error)) << error;
        ASSERT_TRUE(replay->load_matte(frame, matte, error)) << error;
        EXPECT_EQ(colour.width, 320);
        ASSERT_EQ(matte.size(), size_t(320 * 240));
        size_t person = 0;
        // Counts pixels that are more person than background. Of 76800 pixels more than 1536 and
        // fewer than 38400 must count, so an empty or a completely filled matte fails.
        for (uint8_t a : matte)
            person += a > 128 ? 1 : 0;
        EXPECT_GT(person, matte.size() / 50) << "the person is matted in";
        EXPECT_LT(person, matte.size() / 2) << "and the background out";
    }
}

TEST(DemoRecordingTest, RecordedSkeletonsReadAsTheReplaysFormat)
{
    for (const char* stem : { "demo_exercise", "demo_left_arms", "demo_right_legs" }) {
        std::string error;
        auto frames = SkeletonCsv::read(source_dir() + "/content/replays/" + stem + ".csv", error);
        ASSERT_TRUE(frames) << error;
        EXPECT_GT(frames->size(), 100u) << stem;
        // A replay's clock must start at exactly 0.
        EXPECT_DOUBLE_EQ(frames->front().time, 0.0);
    }
}

TEST(StandingPoseTest, EveryMovementStartsAndEndsInTheNeutralStance)
{
    tools::Placement placement;
    // The idle pose at time 0 is the reference; with one placement for all poses, a distance can
    // come only from the movement.
    auto neutral = tools::StandingPose::at("idle", 0.0, 2.0, placement);
    for (const std::string& movement : tools::StandingPose::movements()) {
        // Two durations show that the return to neutral depends on the share of the movement done,
        // not on a fixed time.
        for (double seconds : { 3.0, 6.0 }) {
            auto start = tools::StandingPose::at(movement, 0.0, seconds, placement);
            auto end = tools::StandingPose::at(movement, seconds, seconds, placement);
            for (int j = 0; j < JOINT_COUNT; ++j) {
                for (const auto* pose : { &start, &end }) {
                    const Vec3& a = (*pose)[size_t(j)];
                    const Vec3& n = neutral[size_t(j)];
                    double d = std::sqrt((a.x - n.x) * (a.x - n.x) + (a.y - n.y) * (a.y - n.y)
                        + (a.z - n.z) * (a.z - n.z));
                    EXPECT_LT(d, 0.01) << movement << " joint " << j;
                }
            }
        }
    }
}

TEST(StandingPoseTest, NeutralStanceStandsOnTheFloorAtItsHeight)
{
    // The checks below tie these to x, distance and body height, in that order.
    tools::Placement placement { 0.3, 2.5, 1.8 };
    auto pose = tools::StandingPose::at("idle", 0.0, 2.0, placement);
    // The foot joint lies 0.03 above the floor for a height of 1.7 and scales with it: about 0.032
    // at 1.8.
    EXPECT_NEAR(pose[15].y, 0.03 * 1.8 / 1.7, 0.01) << "FootL on the floor";
    EXPECT_GT(pose[3].y, 1.5f) << "Head";
    EXPECT_GT(pose[8].x, pose[4].x) << "+x is the person's right";
    EXPECT_NEAR(pose[0].x, 0.3, 0.02);
    EXPECT_NEAR(pose[0].z, 2.5, 0.01);
}

TEST(StandingPoseTest, StepsAreParsedOrRefused)
{
    EXPECT_TRUE(tools::StandingPose::parse_step("squat:4"));
    EXPECT_EQ(tools::StandingPose::parse_step("wave:2.5")->seconds, 2.5);
    // Refused are a missing, zero, negative or non-numeric duration, an unknown movement and an
    // empty name.
    for (const char* bad : { "squat", "squat:0", "squat:-1", "dance:3", ":3", "squat:x" })
        EXPECT_FALSE(tools::StandingPose::parse_step(bad)) << bad;
}

} // namespace
} // namespace tlw::test
