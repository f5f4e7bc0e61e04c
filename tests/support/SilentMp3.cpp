#include "tests/support/SilentMp3.h"

#include <cstddef>

namespace tlw::test {

std::vector<uint8_t> silent_mp3(int frames)
{
    // 144 * 128000 / 44100 = 417 bytes a frame; all-zero side information
    // and main data decode as silence.
    const std::size_t FRAME = 417;
    std::vector<uint8_t> out(FRAME * std::size_t(frames), 0);
    for (int i = 0; i < frames; ++i) {
        uint8_t* f = &out[std::size_t(i) * FRAME];
        f[0] = 0xFF;
        f[1] = 0xFB; // MPEG-1, layer III, no CRC
        f[2] = 0x90; // 128 kbit/s, 44.1 kHz, no padding
        f[3] = 0xC0; // mono
    }
    return out;
}

} // namespace tlw::test
