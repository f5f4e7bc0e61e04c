#pragma once
// Media files the runtime tests make for themselves: Ogg Vorbis tones written
// with libvorbisenc and Ogg Theora clips written with libtheora's encoder
// (silent MP3 data lives in tests/support/SilentMp3.h). Nothing is downloaded.

#include "runtime/Geometry.h"
#include "tests/support/SilentMp3.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tlw::test {

// A sine tone of `seconds` at `sample_rate`, mono. False when writing fails.
bool write_ogg_vorbis(const std::string& path, double seconds, int sample_rate = 44100);

// A Theora clip of `width` x `height` pixels at `fps`, one frame per colour
// (each frame filled with one colour). False when writing fails.
bool write_ogg_theora(const std::string& path, int width, int height, int fps, const std::vector<Color>& frames);

} // namespace tlw::test
