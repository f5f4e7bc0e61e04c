#pragma once
// The pictures that only one demo game uses, painted by
// tlw-game-art-painter when it is given the name of their set:
//   march  march_road.png, 320 x 1920: the tall background strip of the drum
//          march, a road through a meadow past trees and drums up to the hills
//          and an evening sky; its bottom is where the game starts
//   tea    tea_leaf.png and tea_blossom.png, 64 x 64: the pictures of the
//          tea game's own burst

#include <string>

namespace tlw::art {

// Paints the set into the folder; false for an unknown set or a failed write.
bool paint_extras(const std::string& folder, const std::string& set);

} // namespace tlw::art
