/*
 * Checks that launching a prescribed game fills the GS fields from one setting and clears what an
 * earlier game left there. Each case has its own private data folder, so a tired answer given in
 * one case cannot halve the game of the next. The GS is filled with old values first, because a
 * field that the launch skips would otherwise go unnoticed.
 */
#include "prescription/PrescriptionLaunch.h"

#include "cardio/CardioDay.h"
#include "shell/GS.h"

#include "tests/shell/EnvGuard.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace tlw;
using namespace tlw::test;

namespace {

// 2026-12-31 04:00 UTC, which is 12:00 with the offset of 480 minutes used below.
constexpr std::int64_t NOON_TAIPEI = 1798689600;

// The three intensities differ so that a mix-up between them shows, and four users are asked for
// so that the limit to one is visible.
SettingRecord setting_of(int seconds, int camera_mode)
{
    SettingRecord s;
    s.key = "S7";
    s.content_key = "10CloudSquat";
    s.training_life_time = seconds;
    s.difficulty = 3;
    s.target_joints = 0;
    s.camera_mode = camera_mode;
    s.max_user = 4;
    s.intensity_freq = 2.5; // outside the room's 0.5..2 range: copied as given
    s.intensity_count = 0.3;
    s.intensity_size = 1.7;
    return s;
}

} // namespace

TEST(PrescriptionLaunch, WritesTheSettingIntoTheLaunchFields)
{
    struct Case {
        const char* name;
        bool tired_before; // a "very tired" answer asks for the next game halved
        bool test_mode;
        int seconds;
        int camera_mode;
        double duration;
        bool explicit_duration;
        int body_view;
    };
    // The body view is the camera mode plus one: 0, 1, 2 become 1, 2, 3. In test mode the 60
    // seconds are still written but not flagged as explicit.
    const Case cases[] = {
        { "plain", false, false, 90, 0, 90.0, true, 1 },
        { "halved after a tired answer", true, false, 90, 1, 45.0, true, 2 },
        { "test mode leaves the length to the game", false, true, 60, 2, 60.0, false, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        EnvGuard data { "TLW_PRIVATE_DATA", (dir / "private").string() };
        const Clock clock = Clock::fixed(NOON_TAIPEI, 480);
        // The answer belongs to another game: halving applies to whatever is launched next.
        if (c.tired_before)
            CardioDay::add_feeling("08TeaLift", CardioDay::FEEL_TIRED, false, clock);
        GS gs;
        gs.test_mode = c.test_mode;
        gs.max_user = 3;
        gs.game_title = "old";
        gs.replay_file = "old_stem";
        gs.target_joints = GS::DEFAULT_TARGET_JOINTS;

        PrescriptionLaunch::write(gs, setting_of(c.seconds, c.camera_mode), clock);

        EXPECT_EQ(gs.game_id, "10CloudSquat");
        EXPECT_EQ(gs.game_title, "");
        EXPECT_DOUBLE_EQ(gs.duration, c.duration);
        EXPECT_EQ(gs.duration_explicit, c.explicit_duration);
        EXPECT_DOUBLE_EQ(gs.difficulty, 3.0);
        EXPECT_EQ(gs.target_joints, 0) << "the cloud gave no joints";
        EXPECT_EQ(gs.max_user, 1) << "a prescribed game has one player";
        EXPECT_EQ(gs.camera_mode, c.body_view);
        EXPECT_DOUBLE_EQ(gs.intensity_freq, 2.5);
        EXPECT_DOUBLE_EQ(gs.intensity_number, 0.3);
        EXPECT_DOUBLE_EQ(gs.intensity_scale, 1.7);
        EXPECT_EQ(gs.prescription_setting_key, "S7");
        EXPECT_EQ(gs.replay_file, "");
        // Without a tired answer both must be false, so an ordinary launch leaves no halving mark
        // behind.
        EXPECT_FALSE(CardioDay::halve_next(clock)) << "the halving is used up by the launch";
        EXPECT_EQ(CardioDay::take_played_halved(clock), c.tired_before) << "and marked for the booking";
    }
}
