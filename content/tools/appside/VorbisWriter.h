#pragma once
// VorbisWriter: mono samples encoded as one Ogg Vorbis stream in memory, with
// libvorbisenc's variable bit rate. The voice clips tool writes its clips
// with it, and the media tests their own tones.

#include <cstdint>
#include <string>
#include <vector>

namespace tlw::tools {

struct VorbisOptions {
    float quality = 0.4f; // libvorbisenc's VBR quality, -0.1 to 1
    int serial = 1; // the Ogg stream's serial number
    std::string encoder = "trillowen make_voice_clips"; // the ENCODER comment; none when empty
};

// Samples from -1 to 1. Empty when the encoder refuses the sample rate.
std::vector<uint8_t> encode_vorbis(const std::vector<float>& samples, int sample_rate, const VorbisOptions& options);

// 16-bit samples, with the default options.
std::vector<uint8_t> encode_vorbis(const std::vector<int16_t>& samples, int sample_rate);

} // namespace tlw::tools
