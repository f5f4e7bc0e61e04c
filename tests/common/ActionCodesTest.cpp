/*
 * Checks how an action given as JSON becomes a number, and how that action leads to a badge key.
 * Both functions accept numbers and names, and input they cannot resolve gives -1 or an empty key.
 */
#include "common/ActionCodes.h"

#include <gtest/gtest.h>

namespace tlw::test {

TEST(ActionCodes, CodesFromNumbersTextsAndNames)
{
    struct Case {
        nlohmann::json action;
        int code;
    };
    // Fractions are cut towards zero, so 10.9 gives 10 and -0.5 gives 0. Text must be a whole
    // number that fits an int, or a name in which case is ignored but an underscore counts.
    const Case cases[] = {
        { 2, 2 }, { 10.9, 10 }, { -0.5, 0 }, { "12", 12 }, { "+9", 9 }, { "-3", -3 }, { "77", 77 },
        { "armcurl", 2 }, { "ARMCURL", 2 }, { "GrabPatient", 104 }, { "pnf_d2", 30 }, { "HandToHead", 33 },
        { "Arm_Curl", -1 }, { "", -1 }, { "1.5", -1 }, { nullptr, -1 }, { nlohmann::json::array(), -1 },
        { true, -1 }, { "99999999999", -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ActionCodes::code_of(c.action), c.code) << c.action.dump();
    EXPECT_EQ(ActionCodes::table().size(), 38u);
}

TEST(ActionCodes, BadgeKeys)
{
    struct Case {
        nlohmann::json action;
        const char* key;
    };
    // Several codes share the "grab" badge, and valid codes such as 8, 14 and 33 have none.
    const Case cases[] = {
        { 0, "touch" }, { "Flying", "flying" }, { 2, "armcurl" }, { 3, "pushout" }, { 4, "pullin" },
        { 5, "archer" }, { 6, "swimming" }, { 7, "clam" }, { 8, "" }, { 9, "stepping" }, { 10, "squat" },
        { "squatup", "squatup" }, { 12, "over" }, { 13, "grab" }, { 101, "grab" }, { "GrabEasy", "grab" },
        { 103, "grab" }, { 104, "grab" }, { 14, "" }, { 33, "" }, { -1, "" }, { "nonsense", "" }, { 11.7, "squatup" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ActionCodes::badge_key(c.action), c.key) << c.action.dump();
}

} // namespace tlw::test
