/*
 * Checks the rules of play by table: inputs and expected results go straight to the static
 * functions of GamePlayRules, with no app or screen running. Only the duration test needs a GS,
 * and it builds a fresh one per case so that no setting carries over. Inside the loops, the value
 * streamed after an expectation tells which case failed.
 */
#include "game/GamePlayRules.h"

#include "shell/GS.h"

#include <gtest/gtest.h>

namespace tlw {
namespace {

TEST(GamePlayRules, ActionsChooseTheMode)
{
    // Matching ignores case, and a name outside the collision ones, the empty one included, falls
    // back to action.
    const std::pair<const char*, const char*> cases[] = {
        { "Touch", "collision" }, { "oVeR", "collision" }, { "GrabPatient", "collision" }, { "grab", "collision" },
        { "Flying", "action" }, { "Arm_Curl", "action" }, { "Nonsense", "action" }, { "", "action" },
    };
    for (const auto& [action, mode] : cases)
        EXPECT_EQ(GamePlayRules::mode_of(action), mode) << action;
}

TEST(GamePlayRules, SlotsAreClampedToOneToSix)
{
    const std::pair<int, int> counts[] = { { 0, 1 }, { 1, 1 }, { 3, 3 }, { 6, 6 }, { 9, 6 }, { -4, 1 } };
    for (const auto& [max_user, slots] : counts)
        EXPECT_EQ(GamePlayRules::slot_count(max_user), slots) << max_user;
    // Slots count from zero, so with two of them index 4 is pulled back to 1, and -1 is raised to
    // 0.
    EXPECT_EQ(GamePlayRules::clamp_slot(4, 2), 1);
    EXPECT_EQ(GamePlayRules::clamp_slot(-1, 2), 0);
    EXPECT_EQ(GamePlayRules::clamp_slot(1, 3), 1);
}

TEST(GamePlayRules, EffectiveDurationTakesTheFirstRuleThatApplies)
{
    struct Case {
        double duration;
        bool explicit_duration;
        bool test_mode;
        double left_time;
        double expected;
    };
    // A duration that is explicit and above zero wins even over test mode. Test mode comes next
    // with 6 seconds, then a positive duration, and last the time left. An explicit 0 sets
    // nothing, so the last row gets its 60 from left_time.
    const Case cases[] = {
        { 60, true, true, 30, 60 },
        { 60, false, true, 30, 6 },
        { 0, false, true, 30, 6 },
        { 90, false, false, 30, 90 },
        { 0, false, false, 45, 45 },
        { 0, true, false, 60, 60 },
    };
    for (const Case& c : cases) {
        GS gs;
        gs.duration = c.duration;
        gs.duration_explicit = c.explicit_duration;
        gs.test_mode = c.test_mode;
        EXPECT_DOUBLE_EQ(GamePlayRules::effective_duration(gs, c.left_time), c.expected)
            << c.duration << " " << c.explicit_duration << " " << c.test_mode;
    }
}

TEST(GamePlayRules, TheTimerRoundsUpToWholeSeconds)
{
    // 59.2 rounds up to 60 and shows as 01:00. Times below zero show as 00:00, and minutes run
    // past 59 without an hour part.
    const std::pair<double, const char*> cases[] = {
        { 59.2, "01:00" }, { 0.4, "00:01" }, { -0.1, "00:00" }, { 3600, "60:00" }, { 61, "01:01" }, { 0, "00:00" },
    };
    for (const auto& [left, text] : cases)
        EXPECT_EQ(GamePlayRules::timer_text(left), text) << left;
}

TEST(GamePlayRules, TheActivityKeyNamesTheGameOrTheSetting)
{
    LocalDateTime at;
    at.year = 2026;
    at.month = 3;
    at.day = 5;
    at.hour = 9;
    at.minute = 7;
    at.second = 2;
    EXPECT_EQ(GamePlayRules::activity_key("", "03Lantern", at), "free_03Lantern_20260305-090702");
    // With a session id the game id drops out of the key.
    EXPECT_EQ(GamePlayRules::activity_key("S0042", "03Lantern", at), "S0042_act_20260305-090702");
}

TEST(GamePlayRules, ActiveJointsFollowTheMask)
{
    EXPECT_EQ(GamePlayRules::active_joints(0), (std::vector<int> { 7, 11 }));
    // 2176 is 128 + 2048, bits 7 and 11, the same pair that an empty mask falls back to. 33554431
    // has the lowest 25 bits set.
    EXPECT_EQ(GamePlayRules::active_joints(2176), (std::vector<int> { 7, 11 }));
    EXPECT_EQ(GamePlayRules::active_joints(1), (std::vector<int> { 0 }));
    const auto all = GamePlayRules::active_joints(33554431);
    ASSERT_EQ(all.size(), 25u);
    EXPECT_EQ(all.front(), 0);
    EXPECT_EQ(all.back(), 24);
}

TEST(GamePlayRules, TouchingBoxesDoNotOverlap)
{
    const Rect a { 0, 0, 10, 10 };
    EXPECT_TRUE(GamePlayRules::overlaps(a, { 9, 9, 10, 10 }));
    // The first box ends at x 10, where this one starts: a shared edge is no overlap.
    EXPECT_FALSE(GamePlayRules::overlaps(a, { 10, 0, 10, 10 }));
    EXPECT_FALSE(GamePlayRules::overlaps(a, { 0, 10, 10, 10 }));
    EXPECT_TRUE(GamePlayRules::overlaps(a, { 2, 2, 2, 2 }));
    EXPECT_FALSE(GamePlayRules::overlaps(a, { 0, 0, 0, 0 }));
}

TEST(GamePlayRules, LocaleSuffixes)
{
    const std::pair<const char*, const char*> cases[] = {
        { "", "" }, { "zh_TW", "" }, { "zh_CN", "" }, { "zh_SG", "" }, { "ja", "ja" }, { "ja_JP", "ja" },
        { "th", "th" }, { "th_TH", "th" }, { "en", "en" }, { "ko", "en" }, { "vi", "en" }, { "de_DE", "en" },
        { "es", "en" }, { "  ja ", "ja" },
    };
    for (const auto& [locale, suffix] : cases)
        EXPECT_EQ(GamePlayRules::locale_sprite_suffix(locale), suffix) << locale;
}

} // namespace
} // namespace tlw
