#pragma once
// Silent MP3 data built frame by frame, for tests that need sounds without
// shipping any.

#include <cstdint>
#include <vector>

namespace tlw::test {

// `frames` MPEG-1 layer III frames of silence (128 kbit/s, 44.1 kHz, mono):
// frames * 1152 / 44100 seconds long.
std::vector<uint8_t> silent_mp3(int frames);

} // namespace tlw::test
