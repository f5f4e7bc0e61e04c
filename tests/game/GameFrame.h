#pragma once
// FRAME: the fixed frame step of the game tests, in seconds (30 frames a second).

namespace tlw::test {

inline constexpr double FRAME = 1.0 / 30.0;

} // namespace tlw::test
