#pragma once
// Media files the runtime tests make for themselves: Ogg Vorbis tones written
// with libvorbisenc, silent MP3 data built frame by frame, and Ogg Theora
// clips written with libtheora's encoder. Nothing is downloaded.

#include "runtime/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tlw::test {

// A sine tone of `seconds` at `sample_rate`, mono. False when writing fails.
bool write_ogg_vorbis(const std::string& path, double seconds, int sample_rate = 44100);

// `frames` MPEG-1 layer III frames of silence (128 kbit/s, 44.1 kHz, mono):
// frames * 1152 / 44100 seconds long.
std::vector<uint8_t> silent_mp3(int frames);

// A Theora clip of `width` x `height` pixels at `fps`, one frame per colour
// (each frame filled with one colour). False when writing fails.
bool write_ogg_theora(const std::string& path, int width, int height, int fps, const std::vector<Color>& frames);

} // namespace tlw::test
