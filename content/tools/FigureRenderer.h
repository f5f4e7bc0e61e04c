#pragma once
// FigureRenderer: a plain picture of the people for a camera-replay folder:
// a wall and a floor, each person a solid figure of thick limbs in its own
// colour, and the matte of all people.

#include "zysb/zysb.h"

#include <array>
#include <vector>

namespace tlw::tools {

class FigureRenderer {
public:
    // `people[i]` are the normalised screen joints (y up) of slot i.
    static void render(int width, int height, const std::vector<std::array<zysb::Vec2, zysb::JOINT_COUNT>>& people,
        zysb::Image& colour, std::vector<uint8_t>& matte);
};

} // namespace tlw::tools
