#pragma once
// VorbisWriter: mono 16-bit samples encoded as one Ogg Vorbis stream in memory.

#include <cstdint>
#include <vector>

namespace tlw::tools {

// Empty when the encoder refuses the sample rate.
std::vector<uint8_t> encode_vorbis(const std::vector<int16_t>& samples, int sample_rate);

} // namespace tlw::tools
