/*
 * Writes small Ogg files: a 440 Hz tone as Vorbis, or a run of single-colour frames as Theora. The
 * target is opened before anything is encoded, so a file can be left behind even when the result
 * is false. Vorbis comes back from one encoder call as finished bytes, while the Theora path
 * drives libtheora and libogg itself, with headers first and then the packets of each frame
 * gathered into pages.
 */
#include "tests/runtime/MediaFixtures.h"

#include "content/tools/appside/VorbisWriter.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace tlw::test {

namespace {

// unique_ptr calls its deleter only for a non-null pointer, so a failed fopen never leads to
// fclose.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

bool write_page(FILE* f, const ogg_page& page)
{
    return std::fwrite(page.header, 1, size_t(page.header_len), f) == size_t(page.header_len)
        && std::fwrite(page.body, 1, size_t(page.body_len), f) == size_t(page.body_len);
}

} // namespace

bool write_ogg_vorbis(const std::string& path, double seconds, int sample_rate)
{
    File file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return false;
    // A negative length becomes zero samples; 0.5 seconds at 44100 gives 22050.
    const long total = std::max(0L, std::lround(seconds * sample_rate));
    std::vector<float> tone(static_cast<size_t>(total));
    for (long i = 0; i < total; ++i)
        tone[static_cast<size_t>(i)] = 0.3f * float(std::sin(2 * M_PI * 440.0 * double(i) / sample_rate));
    const std::vector<uint8_t> bytes = tools::encode_vorbis(tone, sample_rate, { 0.1f, 7, "" });
    return !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
}

bool write_ogg_theora(const std::string& path, int width, int height, int fps, const std::vector<Color>& frames)
{
    File file(std::fopen(path.c_str(), "wb"));
    if (!file || frames.empty())
        return false;
    th_info ti;
    th_info_init(&ti);
    // Theora codes frames in multiples of 16, so the frame size is rounded up while the picture
    // keeps its real size: 100 becomes 112, and 64 stays 64.
    ti.frame_width = uint32_t((width + 15) & ~15);
    ti.frame_height = uint32_t((height + 15) & ~15);
    ti.pic_width = uint32_t(width);
    ti.pic_height = uint32_t(height);
    ti.pic_x = 0;
    ti.pic_y = 0;
    ti.fps_numerator = uint32_t(fps);
    ti.fps_denominator = 1;
    ti.aspect_numerator = 1;
    ti.aspect_denominator = 1;
    ti.colorspace = TH_CS_UNSPECIFIED;
    ti.pixel_fmt = TH_PF_420;
    ti.target_bitrate = 0;
    ti.quality = 48;
    ti.keyframe_granule_shift = 6;
    th_enc_ctx* enc = th_encode_alloc(&ti);
    // The encoder has its own copy of the settings, so they can be cleared here, ahead of the
    // early return.
    th_info_clear(&ti);
    if (!enc)
        return false;
    ogg_stream_state os;
    ogg_stream_init(&os, 11);
    th_comment tc;
    th_comment_init(&tc);
    ogg_packet packet;
    ogg_page page;
    bool ok = true;
    // The first header packet alone on the first page, then the others.
    if (th_encode_flushheader(enc, &tc, &packet) <= 0)
        ok = false;
    if (ok) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_flush(&os, &page))
            ok = ok && write_page(file.get(), page);
        // All headers must be fetched before the first frame goes in; the call returns 0 after the
        // last one.
        while (th_encode_flushheader(enc, &tc, &packet) > 0)
            ogg_stream_packetin(&os, &packet);
        while (ogg_stream_flush(&os, &page))
            ok = ok && write_page(file.get(), page);
    }
    int fw = (width + 15) & ~15, fh = (height + 15) & ~15;
    // 4:2:0 halves the chroma planes both ways, hence a quarter of the bytes. The halves are
    // exact, as both sizes are multiples of 16.
    std::vector<uint8_t> y(size_t(fw * fh)), cb(size_t(fw * fh / 4)), cr(size_t(fw * fh / 4));
    for (size_t i = 0; ok && i < frames.size(); ++i) {
        // White gives a luma of 235 and black 16, both with 128 in the two chroma planes.
        double r = frames[i].r / 255.0, g = frames[i].g / 255.0, b = frames[i].b / 255.0;
        // BT.601, studio range.
        std::fill(y.begin(), y.end(), uint8_t(std::lround(16 + 65.481 * r + 128.553 * g + 24.966 * b)));
        std::fill(cb.begin(), cb.end(), uint8_t(std::lround(128 - 37.797 * r - 74.203 * g + 112.0 * b)));
        std::fill(cr.begin(), cr.end(), uint8_t(std::lround(128 + 112.0 * r - 93.786 * g - 18.214 * b)));
        th_ycbcr_buffer buffer;
        buffer[0] = { fw, fh, fw, y.data() };
        buffer[1] = { fw / 2, fh / 2, fw / 2, cb.data() };
        buffer[2] = { fw / 2, fh / 2, fw / 2, cr.data() };
        if (th_encode_ycbcr_in(enc, buffer) != 0) {
            ok = false;
            break;
        }
        bool last = i + 1 == frames.size();
        // The flag on the last frame marks the end of the stream. Packets are drained here before
        // the next frame is submitted.
        while (th_encode_packetout(enc, last ? 1 : 0, &packet) > 0)
            ogg_stream_packetin(&os, &packet);
        // A page per frame, as a real encoder writes a clip this small: a cut
        // file keeps its frames before the cut.
        while (ogg_stream_flush(&os, &page))
            ok = ok && write_page(file.get(), page);
    }
    while (ogg_stream_flush(&os, &page))
        ok = ok && write_page(file.get(), page);
    // Failures after the set-up clear ok instead of returning, so the stream, comment and encoder
    // are released on those paths too.
    ogg_stream_clear(&os);
    th_comment_clear(&tc);
    th_encode_free(enc);
    return ok;
}

} // namespace tlw::test
