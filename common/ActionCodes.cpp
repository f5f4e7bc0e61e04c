/*
 * Turns an action value into a code, and a code into a name or badge key. code_of() sorts the
 * value by JSON type and hands texts to code_of_text(), which falls back on code_of_name(). The
 * name lookups in both directions scan one table, while the badge keys stand in a switch of their
 * own, so a new action with a badge needs an entry in both.
 */
#include "common/ActionCodes.h"

#include "runtime/AsciiCase.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace tlw {

namespace {

// Nothing is clamped here: 3.9 gives 3, -2.7 gives -2, and NaN, infinity or a value beyond the int
// range gives NONE.
int clamp_to_int(double v)
{
    if (!std::isfinite(v))
        return ActionCodes::NONE;
    double whole = std::trunc(v);
    // Checked before the cast, since converting a double that does not fit an int is undefined.
    if (whole > std::numeric_limits<int>::max() || whole < std::numeric_limits<int>::min())
        return ActionCodes::NONE;
    return static_cast<int>(whole);
}

} // namespace

const std::vector<std::pair<std::string_view, int>>& ActionCodes::table()
{
    static const std::vector<std::pair<std::string_view, int>> names = {
        { "Touch", 0 }, { "Flying", 1 }, { "ArmCurl", 2 }, { "PushOut", 3 }, { "PullIn", 4 },
        { "Archer", 5 }, { "Swimming", 6 }, { "Clam", 7 }, { "Wheel", 8 }, { "Stepping", 9 },
        { "Squat", 10 }, { "SquatUp", 11 }, { "Over", 12 }, { "Grab", 13 },
        { "ShoulderFlexRaise", 14 }, { "ShoulderExtension", 15 }, { "ElbowCurl", 16 }, { "KneeCurl", 17 },
        { "HeelRaise", 18 }, { "KneeRaiseHold", 19 }, { "LateralRaise", 20 }, { "AbductionOverhead", 21 },
        { "ShoulderShrug", 22 }, { "TrunkSideBend", 23 }, { "HipAbduction", 24 }, { "SideStep", 25 },
        { "TrunkRotation", 26 }, { "RotateReach", 27 }, { "CrossReach", 28 }, { "ShoulderIER", 29 },
        { "PNF_D2", 30 }, { "ArmCircle", 31 }, { "Rowing", 32 }, { "HandToHead", 33 },
        { "GrabHarder", 101 }, { "GrabEasy", 102 }, { "GrabAdaptive", 103 }, { "GrabPatient", 104 },
    };
    return names;
}

int ActionCodes::code_of_name(std::string_view name)
{
    for (auto& [n, code] : table())
        if (AsciiCase::equal(n, name))
            return code;
    return NONE;
}

int ActionCodes::code_of_text(std::string_view text)
{
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
        digits.remove_prefix(1);
    // An empty text or a lone sign has no digits and goes on to the name lookup, which finds
    // nothing.
    bool all_digits = !digits.empty();
    for (char c : digits)
        all_digits = all_digits && std::isdigit(static_cast<unsigned char>(c));
    if (all_digits) {
        // std::from_chars accepts a leading minus but no plus, so "+12" loses its sign first and
        // "-3" is parsed whole.
        std::string_view number = text.front() == '+' ? text.substr(1) : text;
        int value = 0;
        auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
        if (ec == std::errc() && end == number.data() + number.size())
            return value;
        return NONE; // out of range
    }
    return code_of_name(text);
}

int ActionCodes::code_of(const nlohmann::json& action)
{
    if (action.is_number_integer()) {
        auto v = action.get<int64_t>();
        if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
            return NONE;
        return static_cast<int>(v);
    }
    // Integers were handled above, so only floating-point numbers get here.
    if (action.is_number())
        return clamp_to_int(action.get<double>());
    if (action.is_string())
        return code_of_text(action.get_ref<const std::string&>());
    return NONE;
}

std::string_view ActionCodes::name_of(int code)
{
    for (auto& [name, c] : table())
        if (c == code)
            return name;
    return {};
}

std::string ActionCodes::badge_key_of_code(int code)
{
    switch (code) {
    case 0: return "touch";
    case 1: return "flying";
    case 2: return "armcurl";
    case 3: return "pushout";
    case 4: return "pullin";
    case 5: return "archer";
    case 6: return "swimming";
    case 7: return "clam";
    case 9: return "stepping";
    case 10: return "squat";
    case 11: return "squatup";
    case 12: return "over";
    // The grab variants 101 to 104 share one badge with the plain Grab; Wheel (8) and the codes 14
    // to 33 have names but no badge.
    case 13:
    case 101:
    case 102:
    case 103:
    case 104: return "grab";
    default: return "";
    }
}

std::string ActionCodes::badge_key(const nlohmann::json& action) { return badge_key_of_code(code_of(action)); }

} // namespace tlw
