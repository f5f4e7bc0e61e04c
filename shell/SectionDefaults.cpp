/*
 * Builds the default JSON objects from nested initializer lists, with the keys kept in the order
 * written here. Empty lists are spelled out as arrays, so their type is settled before anything is
 * added.
 */
#include "shell/SectionDefaults.h"

namespace tlw {

nlohmann::ordered_json SectionDefaults::scene()
{
    // Hint and Notification are present with a null value, so a lookup still finds their keys.
    return {
        { "LeftTime", 60.0 },
        { "SessionInterval", 0.0 },
        { "Response", "REALTIME" },
        { "BGMusic", nlohmann::ordered_json::array() },
        { "BGBottomImage", nlohmann::ordered_json::array() },
        { "BGNormalImage", nlohmann::ordered_json::array() },
        { "FGBottomImage", nlohmann::ordered_json::array() },
        { "FGNormalImage", nlohmann::ordered_json::array() },
        { "Hint", nullptr },
        { "HintImage", "" },
        { "Notification", nullptr },
        { "BGVideo", nlohmann::ordered_json::array() },
    };
}

nlohmann::ordered_json SectionDefaults::user()
{
    // Each inner pair begins with a string, so JointSize becomes an object with x and y, not an
    // array of arrays.
    return {
        { "Action", "Touch" },
        { "Difficulty", 999.0 },
        { "isLinkedJoint", false },
        { "JointImage", nlohmann::ordered_json::array() },
        { "JointSize", { { "x", 0 }, { "y", 0 } } },
        { "EffectIndex", 0 },
        { "WinnerImage", "" },
    };
}

nlohmann::ordered_json SectionDefaults::guest()
{
    // The decimal point decides the stored type: Speed is a floating-point value, Score an
    // integer.
    return {
        { "Type", "INTERACTIVE" },
        { "EffectIndex", 0 },
        { "ObjImage", nlohmann::ordered_json::array() },
        { "Position", nlohmann::ordered_json::array() },
        { "Scale", nlohmann::ordered_json::array() },
        { "Overlap", 0.0 },
        { "Direction", { { "x", 0 }, { "y", 0 } } },
        { "RegenerateInterval", 5.0 },
        { "Number", 0 },
        { "Speed", 0.0 },
        { "Duration", 6.0 },
        { "Movement", 0 },
        { "Score", 1 },
    };
}

} // namespace tlw
