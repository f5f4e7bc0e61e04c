#pragma once
// ReplayLabTables: the replay lab's constant tables: its design canvas, the
// 24 bones it draws (the bench has other bones), the joint names of its raw
// readout (the shared skeleton's names), its grouping and sorting choices
// (the action lab has groups of its own) and the collector folders it never
// lists. Pure and static.

#include "runtime/Geometry.h"

#include <array>
#include <string_view>
#include <utility>

namespace tlw {

// A colour given as 0..1 shares.
constexpr Color colour_share(double r, double g, double b, double a = 1.0)
{
    return { uint8_t(r * 255 + 0.5), uint8_t(g * 255 + 0.5), uint8_t(b * 255 + 0.5), uint8_t(a * 255 + 0.5) };
}

class ReplayLabTables {
public:
    static constexpr float W = 1920.0f;
    static constexpr float H = 1080.0f;

    // Spine and head, the left arm with hand tip and thumb, the right arm
    // likewise, the left leg, the right leg.
    static constexpr std::array<std::pair<int, int>, 24> BONES { { { 0, 1 }, { 1, 20 }, { 20, 2 }, { 2, 3 },
        { 20, 4 }, { 4, 5 }, { 5, 6 }, { 6, 7 }, { 7, 21 }, { 7, 22 }, { 20, 8 }, { 8, 9 }, { 9, 10 }, { 10, 11 },
        { 11, 23 }, { 11, 24 }, { 0, 12 }, { 12, 13 }, { 13, 14 }, { 14, 15 }, { 0, 16 }, { 16, 17 }, { 17, 18 },
        { 18, 19 } } };

    static constexpr std::array<std::string_view, 25> JOINT_NAME { "SpineBase", "SpineMid", "Neck", "Head",
        "ShoulderL", "ElbowL", "WristL", "HandL", "ShoulderR", "ElbowR", "WristR", "HandR", "HipL", "KneeL",
        "AnkleL", "FootL", "HipR", "KneeR", "AnkleR", "FootR", "SpineShoulder", "HandTipL", "ThumbL", "HandTipR",
        "ThumbR" };

    // Grouping: 0 none, 1 by device. Sorting: 0 action then time, 1 time.
    static constexpr std::array<std::string_view, 2> GROUPS { "不分組", "依裝置" };
    static constexpr std::array<std::string_view, 2> SORTS { "招式→時間", "時間" };

    static constexpr std::array<std::string_view, 3> SKIP_COLLECTORS { "smoketest", "probe", "unknown" };

    // Colours that carry meaning.
    static constexpr Color COMPLETE = colour_share(0.3, 0.85, 0.45);
    static constexpr Color COMPENSATED = colour_share(0.95, 0.72, 0.25);
    static constexpr Color CANCEL = colour_share(0.85, 0.28, 0.24);
    static constexpr Color PROGRESS = colour_share(0.45, 0.55, 0.7);
    static constexpr Color MARK = colour_share(1.0, 0.85, 0.35);
    static constexpr Color BONE = colour_share(0.45, 0.78, 0.92);
    static constexpr Color JOINT = colour_share(1.0, 0.72, 0.3);
    static constexpr Color HAND = colour_share(0.45, 1.0, 0.55);
    static constexpr Color CURSOR = colour_share(1.0, 1.0, 1.0, 0.8);
    static constexpr Color BACKGROUND { 16, 19, 26, 255 };
    static constexpr Color PANEL { 28, 33, 44, 255 };
    static constexpr Color PANEL_BORDER { 62, 72, 92, 255 };
    static constexpr Color TIMELINE_BACKGROUND { 12, 14, 20, 255 };
    static constexpr Color TICK { 44, 50, 64, 255 };
    static constexpr Color GREY { 150, 156, 168, 255 };
};

} // namespace tlw
