/*
 * Encodes mono floats into an Ogg Vorbis byte stream held in memory. Samples pass through the
 * libvorbis analysis into blocks, blocks through the bitrate manager into packets, and packets
 * through the Ogg stream into pages appended to the output. The header packets go first, and a
 * zero-length write marks the end, after which the closing page stops the loop. The 16-bit
 * overload scales its input and calls the float one.
 */
#include "content/tools/appside/VorbisWriter.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace tlw::tools {

namespace {

void append_page(std::vector<uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

} // namespace

std::vector<uint8_t> encode_vorbis(const std::vector<float>& samples, int sample_rate, const VorbisOptions& options)
{
    std::vector<uint8_t> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, sample_rate, options.quality) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    if (!options.encoder.empty())
        vorbis_comment_add_tag(&vc, "ENCODER", options.encoder.c_str());
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, options.serial);

    ogg_packet header, header_comment, header_code;
    vorbis_analysis_headerout(&vd, &vc, &header, &header_comment, &header_code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &header_comment);
    ogg_stream_packetin(&os, &header_code);
    ogg_page page;
    // Flush, unlike pageout, also emits pages that are not full, so the headers finish their page
    // and the audio starts on a fresh one, as Vorbis in Ogg requires.
    while (ogg_stream_flush(&os, &page))
        append_page(out, page);

    const size_t BLOCK = 1024;
    size_t done = 0;
    bool eos = false;
    while (!eos) {
        // For 2500 samples the writes are 1024, 1024, 452 and then 0, the end marker; empty input
        // goes straight to the marker.
        size_t n = std::min(BLOCK, samples.size() - done);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(done), n, buffer[0]);
            vorbis_analysis_wrote(&vd, int(n));
            done += n;
        } else {
            vorbis_analysis_wrote(&vd, 0); // the end
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page)) {
                    append_page(out, page);
                    if (ogg_page_eos(&page))
                        eos = true;
                }
            }
        }
    }
    // Teardown runs in reverse order of setup: the block and the analysis state refer to vi, so vi
    // goes last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

std::vector<uint8_t> encode_vorbis(const std::vector<int16_t>& samples, int sample_rate)
{
    std::vector<float> scaled(samples.size());
    // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1.
    std::transform(samples.begin(), samples.end(), scaled.begin(), [](int16_t s) { return float(s) / 32768.0f; });
    return encode_vorbis(scaled, sample_rate, VorbisOptions {});
}

} // namespace tlw::tools
