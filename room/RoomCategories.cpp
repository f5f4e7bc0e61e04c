/*
 * Holds the fixed category table and two lookups on it: a category by its key, and whether a
 * category takes an action code.
 */
#include "room/RoomCategories.h"

#include <algorithm>

namespace tlw {

bool RoomCategory::holds(int act) const
{
    // Code 12 is held by "碰觸" and by "全", whose empty list matches every code.
    return codes.empty() || std::find(codes.begin(), codes.end(), act) != codes.end();
}

const std::array<RoomCategory, 5>& RoomCategories::all()
{
    // "全" has to stay first because of() falls back to index 0; RoomChrome picks its tiles by
    // index in this same order.
    static const std::array<RoomCategory, 5> categories = { {
        { "全", {}, "cat_all", "category/All" },
        { "抓握", { 13, 101, 102, 103, 104 }, "cat_grab", "category/Grab" },
        { "碰觸", { 0, 12 }, "cat_touch", "category/Touch" },
        { "上肢", { 1, 2, 3, 4, 5, 6, 7, 8 }, "cat_uperlimb", "category/UpperLimb" },
        { "下肢", { 9, 10, 11 }, "cat_lowerlimb", "category/LowerLimb" },
    } };
    return categories;
}

const RoomCategory& RoomCategories::of(std::string_view key)
{
    for (const RoomCategory& c : all())
        if (c.key == key)
            return c;
    return all()[0];
}

} // namespace tlw
