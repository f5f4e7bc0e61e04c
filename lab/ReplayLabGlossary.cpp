/*
 * Computes the two texts that depend on numbers rather than on a table key: state names and units.
 */
#include "lab/ReplayLabGlossary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tlw {

std::string ReplayLabGlossary::state_text(int state)
{
    switch (state) {
    case 0:
        return "等待起式";
    case 1:
        return "起式成立，等完成";
    case 2:
        return "已完成";
    default: {
        char text[32];
        std::snprintf(text, sizeof text, "第 %d 段", state);
        return text;
    }
    }
}

std::string ReplayLabGlossary::unit_of(std::string_view name, double lo, double hi)
{
    // Tested before the range, because a window of up to 10 seconds would otherwise read as
    // degrees.
    if (name == "window_sec")
        return "秒";
    // The limit is strict: -10 to 2 gives 度, while 0 to 5 stays 公尺.
    return std::max(std::fabs(lo), std::fabs(hi)) > 5.0 ? "度" : "公尺";
}

} // namespace tlw
