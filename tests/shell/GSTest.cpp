/*
 * Checks the shared game state: its starting values, what a result reset clears, and reading
 * fields by name, where a missing or unsuitable field gives an empty optional or the caller's
 * default.
 */
#include "shell/GS.h"

#include <gtest/gtest.h>

namespace tlw::test {

TEST(GS, StartsWithTheDefaults)
{
    GS gs;
    EXPECT_EQ(gs.game_id, "03Lantern");
    EXPECT_EQ(gs.target_joints, 2176);
    EXPECT_EQ(gs.max_user, 1);
    EXPECT_EQ(gs.camera_mode, 1);
    EXPECT_EQ(gs.avatar_set, "casual");
    EXPECT_DOUBLE_EQ(gs.intensity_scale, 1.0);
    EXPECT_FALSE(gs.dev_legacy);
    EXPECT_FALSE(gs.live);
    EXPECT_TRUE(gs.result_scores.empty());
    // An empty JSON object, not null, so keys can be looked up in it from the start.
    EXPECT_TRUE(gs.session_cred.is_object() && gs.session_cred.empty());
}

TEST(GS, ResetResultEmptiesTheListsButCopiesKeepTheirEntries)
{
    GS gs;
    gs.result_scores = { 3, 5 };
    gs.result_stars = { 1, 2 };
    gs.result_activity_ids = { "dev123456_0", "", "", "", "", "" };
    gs.coach_assists = 4;
    auto taken = gs.result_scores;
    // Clears the three lists and nothing else; `taken` is a copy and keeps its entries.
    gs.reset_result();
    EXPECT_TRUE(gs.result_scores.empty());
    EXPECT_TRUE(gs.result_stars.empty());
    EXPECT_TRUE(gs.result_activity_ids.empty());
    EXPECT_EQ(gs.coach_assists, 4) << "the other result fields stay";
    EXPECT_EQ(taken, std::vector<int64_t>({ 3, 5 }));
}

TEST(GS, FieldsReadByName)
{
    GS gs;
    gs.intensity_freq = 1.5;
    gs.intensity_number = 0; // a real zero is a value, not missing
    EXPECT_EQ(gs.field("game_id")->get<std::string>(), "03Lantern");
    EXPECT_DOUBLE_EQ(gs.number_or("intensity_freq", 1.0), 1.5);
    EXPECT_DOUBLE_EQ(gs.number_or("intensity_number", 1.0), 0.0);
    EXPECT_DOUBLE_EQ(gs.number_or("no_such_field", 1.0), 1.0);
    // The whole text has to be a number: "03Lantern" begins with digits but still gives the
    // default, while "2.5" below is converted.
    EXPECT_DOUBLE_EQ(gs.number_or("game_id", 1.0), 1.0) << "a text that is no number gives the default";
    gs.game_id = "2.5";
    EXPECT_DOUBLE_EQ(gs.number_or("game_id", 1.0), 2.5);
    // The member exists but cannot be read by name.
    EXPECT_FALSE(gs.field("session_cred").has_value());
    EXPECT_FALSE(gs.field("nonsense").has_value());
}

} // namespace tlw::test
