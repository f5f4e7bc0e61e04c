#pragma once
// StripFrame: one accepted face tile of a player's face strip, with its score
// and the times at which it was taken.

#include "runtime/Image.h"

#include <string>

namespace tlw {

struct StripFrame {
    Image image;               // 256x256 RGBA, upright
    double quality = 0.0;      // 0 to 1
    std::string timestamp_utc; // "YYYY-MM-DDTHH:MM:SS.fffffffZ"
    double session_time_sec = 0.0;
};

} // namespace tlw
