/*
 * Pins the sizes and sample entries of the lab's fixed tables, and checks what the lookups answer
 * for keys without an entry.
 */
#include "lab/ActionLabTables.h"

#include <gtest/gtest.h>

#include <set>

using namespace tlw;

TEST(ActionLabTables, TheGroupsHold29DistinctActionsInListOrder)
{
    auto keys = ActionLabTables::action_keys();
    ASSERT_EQ(keys.size(), 29u);
    EXPECT_EQ(keys.front(), "flying");
    EXPECT_EQ(keys.back(), "answer_raise");
    // A set drops repeats, so 29 here too means no action stands in two groups.
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), 29u);
    EXPECT_EQ(ActionLabTables::GROUPS().size(), 6u);
}

TEST(ActionLabTables, LookupsFallBackAsDocumented)
{
    EXPECT_EQ(ActionLabTables::CNAME().size(), 59u);
    EXPECT_EQ(ActionLabTables::BADGE().size(), 15u);
    EXPECT_EQ(ActionLabTables::HINT().size(), 49u);
    EXPECT_EQ(ActionLabTables::MLABEL().size(), 83u);
    EXPECT_EQ(ActionLabTables::display_name("arm_curl_v3"), "彎舉 v3");
    // An unknown name or metric comes back as itself, while a missing badge or hint gives an empty
    // string.
    EXPECT_EQ(ActionLabTables::display_name("mystery"), "mystery");
    EXPECT_EQ(ActionLabTables::badge("archer_2d"), "act_archer");
    EXPECT_EQ(ActionLabTables::badge("wheel"), "");
    EXPECT_EQ(ActionLabTables::hint("squat"), "站姿屈膝下蹲");
    EXPECT_EQ(ActionLabTables::hint("answer_raise"), "");
    EXPECT_EQ(ActionLabTables::metric_label("rot_l"), "左前臂轉向角(90=正前)");
    EXPECT_EQ(ActionLabTables::metric_label("new_metric"), "new_metric");
    // Stage numbers out of range are held to the ends: -3 reads as the first stage, 7 as the
    // third.
    EXPECT_EQ(ActionLabTables::stage_name(-3), "① 等待進入姿勢");
    EXPECT_EQ(ActionLabTables::stage_name(7), "③ 保持/回位");
}
