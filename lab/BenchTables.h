#pragma once
// BenchTables: the multi-person bench's constant tables (the matte modes'
// names, the people's colours, the 20 bones it draws) and the one-line
// description of a run's options that its status panel and log show. Pure and static.

#include "lab/BenchOptions.h"
#include "runtime/Geometry.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace tlw {

class BenchTables {
public:
    // Matte modes −2 to 3, as the status panel names them.
    static constexpr int MATTE_FIRST = -2;
    static constexpr std::array<std::string_view, 6> MATTE_NAMES { "彩色關", "原圖", "聯集裁切", "每人裁切", "全幅",
        "姿勢遮罩" };
    // Picked by person id modulo 6; a person keeps a colour while the core keeps the id.
    static constexpr std::array<Color, 6> PERSON_COLORS { Color { 255, 97, 77, 255 }, Color { 77, 194, 255, 255 },
        Color { 255, 214, 64, 255 }, Color { 189, 122, 255, 255 }, Color { 92, 242, 143, 255 },
        Color { 255, 143, 219, 255 } };
    // Spine and head, left arm, right arm, left leg, right leg over joints 0..20;
    // hand tips and thumbs are not drawn.
    static constexpr std::array<std::pair<int, int>, 20> BENCH_BONES { { { 0, 1 }, { 1, 20 }, { 20, 2 }, { 2, 3 },
        { 20, 4 }, { 4, 5 }, { 5, 6 }, { 6, 7 }, { 20, 8 }, { 8, 9 }, { 9, 10 }, { 10, 11 }, { 0, 12 }, { 12, 13 },
        { 13, 14 }, { 14, 15 }, { 0, 16 }, { 16, 17 }, { 17, 18 }, { 18, 19 } } };
    static constexpr std::array<std::string_view, 3> DELEGATES { "GPU", "GPU", "NPU" };

    // The matte mode's name, "?" outside −2..3.
    static std::string_view matte_name(int mode);
    // A delegate index's name, clamped into the list.
    static std::string_view delegate_name(int index);
    static Color person_color(int person_id);
    // "上限 3 人 · full@GPU · 偵測 0.50 · 每人裁切@GPU · 手部" and the like.
    static std::string describe(const BenchOptions& options);
};

} // namespace tlw
