/*
 * Turns option numbers into the labels and colours of the bench display; describe() joins the name
 * lookups into one line. Out-of-range numbers still give a usable result.
 */
#include "lab/BenchTables.h"

#include "runtime/Log.h"

#include <algorithm>
#include <filesystem>

namespace tlw {

std::string_view BenchTables::matte_name(int mode)
{
    // Mode −2 maps to index 0 and mode 3 to index 5.
    const int index = mode - MATTE_FIRST;
    if (index < 0 || index >= int(MATTE_NAMES.size()))
        return "?";
    return MATTE_NAMES[size_t(index)];
}

std::string_view BenchTables::delegate_name(int index) { return DELEGATES[size_t(std::clamp(index, 0, 2))]; }

Color BenchTables::person_color(int person_id)
{
    // C++ `%` keeps the sign, so id −1 gives −1 + 6 = 5 instead of a negative index.
    const int index = ((person_id % 6) + 6) % 6;
    return PERSON_COLORS[size_t(index)];
}

std::string BenchTables::describe(const BenchOptions& o)
{
    std::string model;
    if (o.seg == "landscape")
        model = " · 橫式模型";
    else if (o.mat_engine == 1)
        model = " · " + std::filesystem::path(o.seg).stem().string();
    // Negative matte modes show no delegate.
    const std::string matte_delegate = o.matte >= 0 ? "@" + std::string(delegate_name(o.mat_delegate)) : "";
    return strf("上限 %d 人 · %s@%s · 偵測 %.2f · 去背 %s%s%s%s", o.max_users, o.lite ? "lite" : "full",
        std::string(delegate_name(o.pose_delegate)).c_str(), o.det, std::string(matte_name(o.matte)).c_str(),
        model.c_str(), matte_delegate.c_str(), o.hands ? " · 手部" : "");
}

} // namespace tlw
