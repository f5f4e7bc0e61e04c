/*
 * Pulls Theora pictures out of an Ogg file on demand. Data moves from the file into the sync
 * buffer, from there as pages into one logical stream, and from that as packets into the Theora
 * decoder. start() sets up this chain and reads the headers, for a first open and for a rewind
 * alike, and next_frame() then keeps it moving until one picture comes out. The frame handed out
 * only points into the decoder's buffers, so it lasts no longer than the next decode or restart.
 */
#include "runtime/VideoDecoder.h"

#include "runtime/Log.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <algorithm>

namespace tlw {

namespace {

constexpr long CHUNK_BYTES = 16 * 1024;

uint8_t clamp_byte(int v) { return uint8_t(std::clamp(v, 0, 255)); }

} // namespace

// Owns the libogg and libtheora objects of one pass through the file; start() replaces it whole,
// so nothing of an earlier pass leaks into the next.
struct VideoDecoder::State {
    ogg_sync_state sync;
    ogg_stream_state stream;
    bool has_stream = false;
    th_info info;
    th_comment comment;
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
    th_ycbcr_buffer picture;

    State()
    {
        ogg_sync_init(&sync);
        th_info_init(&info);
        th_comment_init(&comment);
    }
    ~State()
    {
        if (decoder)
            th_decode_free(decoder);
        if (setup)
            th_setup_free(setup);
        th_comment_clear(&comment);
        th_info_clear(&info);
        // The stream struct stays uninitialised until start() finds a Theora stream, so it may be
        // cleared only then.
        if (has_stream)
            ogg_stream_clear(&stream);
        ogg_sync_clear(&sync);
    }
};

Image VideoFrame::to_image() const
{
    Image out(width, height);
    if (!y.data || !cb.data || !cr.data)
        return out;
    // Shifts that turn a luma position into a chroma one: in 4:2:0, column 5 of row 3 reads chroma
    // column 2 of row 1.
    int sx = layout == ChromaLayout::YUV444 ? 0 : 1;
    int sy = layout == ChromaLayout::YUV420 ? 1 : 0;
    uint8_t* dst = out.data();
    for (int row = 0; row < height; ++row) {
        // The row offset is computed as a signed ptrdiff_t because a stride may be negative, with
        // rows running upwards in memory.
        const uint8_t* yr = y.data + ptrdiff_t(row) * y.stride;
        const uint8_t* cbr = cb.data + ptrdiff_t(row >> sy) * cb.stride;
        const uint8_t* crr = cr.data + ptrdiff_t(row >> sy) * cr.stride;
        // Adding 32768 before the shift rounds to nearest: with neutral chroma, luma 16 gives 0
        // and luma 235 gives 255. Other mixes can leave 0 to 255, hence the clamp.
        for (int col = 0; col < width; ++col) {
            // BT.601 studio range, in 16.16 fixed point.
            int c = (int(yr[col]) - 16) * 76309;
            int d = int(cbr[col >> sx]) - 128;
            int e = int(crr[col >> sx]) - 128;
            *dst++ = clamp_byte((c + 104597 * e + 32768) >> 16);
            *dst++ = clamp_byte((c - 25675 * d - 53279 * e + 32768) >> 16);
            *dst++ = clamp_byte((c + 132201 * d + 32768) >> 16);
            *dst++ = 255;
        }
    }
    return out;
}

VideoDecoder::VideoDecoder(std::string path)
    : m_path(std::move(path))
{
}

VideoDecoder::~VideoDecoder()
{
    m_state.reset();
    if (m_file)
        std::fclose(m_file);
}

Result<std::unique_ptr<VideoDecoder>> VideoDecoder::open(const std::string& path)
{
    // The constructor is private, which rules out std::make_unique here.
    std::unique_ptr<VideoDecoder> decoder(new VideoDecoder(path));
    if (auto started = decoder->start(); !started)
        return make_error(started.error());
    return decoder;
}

// Moves up to one chunk from the file into the sync buffer. A short read still counts as success;
// false means that no byte came, at the end of the file or on a read error.
bool VideoDecoder::read_chunk()
{
    char* buffer = ogg_sync_buffer(&m_state->sync, CHUNK_BYTES);
    size_t got = std::fread(buffer, 1, size_t(CHUNK_BYTES), m_file);
    ogg_sync_wrote(&m_state->sync, long(got));
    return got > 0;
}

// Reopens the file and builds a new State, then leaves the stream positioned at its first video
// packet. Every failure returns an error, and the destructor or the next start() releases what was
// opened so far.
Result<void> VideoDecoder::start()
{
    m_state.reset();
    if (m_file)
        std::fclose(m_file);
    m_file = std::fopen(m_path.c_str(), "rb");
    if (!m_file)
        return make_error(strf("no such file: %s", m_path.c_str()));
    m_state = std::make_unique<State>();
    State& s = *m_state;
    m_has_frame = false;
    m_ended = false;
    m_frame_index = 0;

    // The first pages of an Ogg file start its streams (BOS pages); the
    // Theora one is found by its identification header.
    ogg_page page;
    ogg_packet packet;
    int headers = 1; // > 0 while header packets are still coming
    bool in_bos_pages = true;
    while (in_bos_pages) {
        // A file that ends within its BOS pages is not an error yet; has_stream decides that
        // below.
        if (!read_chunk())
            break;
        while (ogg_sync_pageout(&s.sync, &page) > 0) {
            if (!ogg_page_bos(&page)) {
                // This page has already left the sync buffer, so it must be handed on now or its
                // header data would be lost.
                if (s.has_stream)
                    ogg_stream_pagein(&s.stream, &page);
                in_bos_pages = false;
                break;
            }
            // Each BOS page gets a trial stream, since its serial number alone does not tell which
            // codec it carries.
            ogg_stream_state test;
            ogg_stream_init(&test, ogg_page_serialno(&page));
            ogg_stream_pagein(&test, &page);
            // Once a stream is found, the first test fails and the rest is not evaluated, so later
            // BOS pages leave headers alone and the first Theora stream wins.
            if (!s.has_stream && ogg_stream_packetpeek(&test, &packet) == 1
                && (headers = th_decode_headerin(&s.info, &s.comment, &s.setup, &packet)) >= 0) {
                // The struct copy takes over the buffers of test, so test must not be cleared on
                // this path.
                s.stream = test;
                s.has_stream = true;
                if (headers > 0)
                    ogg_stream_packetout(&s.stream, nullptr);
            } else {
                ogg_stream_clear(&test);
            }
        }
    }
    if (!s.has_stream)
        return make_error(strf("no Theora video in %s", m_path.c_str()));

    // The remaining header packets (comment, setup), reading more as needed.
    while (headers > 0) {
        // Packets are peeked at first and removed only once known to be headers.
        int got = ogg_stream_packetpeek(&s.stream, &packet);
        if (got < 0)
            continue; // a gap in the data; the next packet follows
        if (got == 0) {
            if (ogg_sync_pageout(&s.sync, &page) > 0) {
                ogg_stream_pagein(&s.stream, &page);
                continue;
            }
            if (!read_chunk())
                return make_error(strf("the video headers of %s are cut off", m_path.c_str()));
            continue;
        }
        // A result of 0 means that the headers are complete and this packet is already video data.
        // It stays in the stream, where next_frame() picks it up as the first frame.
        headers = th_decode_headerin(&s.info, &s.comment, &s.setup, &packet);
        if (headers < 0)
            return make_error(strf("broken video headers in %s", m_path.c_str()));
        if (headers > 0)
            ogg_stream_packetout(&s.stream, nullptr);
    }
    s.decoder = th_decode_alloc(&s.info, s.setup);
    if (!s.decoder)
        return make_error(strf("the video in %s cannot be decoded", m_path.c_str()));
    m_width = int(s.info.pic_width);
    m_height = int(s.info.pic_height);
    // The rate is a fraction, such as 30000/1001 for about 29.97; a zero denominator becomes 0 and
    // is rejected below.
    m_fps = s.info.fps_denominator ? double(s.info.fps_numerator) / s.info.fps_denominator : 0;
    if (m_width <= 0 || m_height <= 0 || m_fps <= 0)
        return make_error(strf("the video in %s has no size or frame rate", m_path.c_str()));
    // The old plane pointers referred to the previous decoder's buffers, so the frame starts
    // empty.
    m_frame = {};
    m_frame.width = m_width;
    m_frame.height = m_height;
    m_frame.layout = s.info.pixel_fmt == TH_PF_444 ? ChromaLayout::YUV444
        : s.info.pixel_fmt == TH_PF_422            ? ChromaLayout::YUV422
                                                   : ChromaLayout::YUV420;
    return {};
}

// Tries the nearest source first: a packet already in the stream, then a buffered page, then
// another chunk of the file. Each step that yields something restarts the loop, so data is read
// only when nothing buffered can complete a packet.
bool VideoDecoder::next_frame()
{
    if (!m_state || !m_state->decoder || m_ended)
        return false;
    State& s = *m_state;
    ogg_packet packet;
    ogg_page page;
    for (;;) {
        int got = ogg_stream_packetout(&s.stream, &packet);
        if (got > 0) {
            ogg_int64_t granule = 0;
            int rc = th_decode_packetin(s.decoder, &packet, &granule);
            if (rc == 0 || rc == TH_DUPFRAME) {
                // A duplicate frame repeats the picture before it.
                if (rc == 0 || !m_has_frame)
                    take_picture();
                // Duplicates count too, as each takes up one frame of display time.
                ++m_frame_index;
                return true;
            }
            continue; // a bad packet: skip it
        }
        if (got < 0)
            continue;
        if (ogg_sync_pageout(&s.sync, &page) > 0) {
            ogg_stream_pagein(&s.stream, &page); // other streams' pages are refused here
            continue;
        }
        if (!read_chunk()) {
            // Stays set until start() runs again, so further calls return false without touching
            // the file.
            m_ended = true;
            return false;
        }
    }
}

// Points m_frame at the visible part of the decoder's picture without copying any pixels.
void VideoDecoder::take_picture()
{
    State& s = *m_state;
    if (th_decode_ycbcr_out(s.decoder, s.picture) != 0)
        return;
    int px = int(s.info.pic_x), py = int(s.info.pic_y);
    int sx = m_frame.layout == ChromaLayout::YUV444 ? 0 : 1;
    int sy = m_frame.layout == ChromaLayout::YUV420 ? 1 : 0;
    auto plane = [](const th_img_plane& p, int x, int y, int w, int h) {
        return VideoPlane { p.data + ptrdiff_t(y) * p.stride + x, p.stride, w, h };
    };
    m_frame.y = plane(s.picture[0], px, py, m_width, m_height);
    // Chroma sizes round up so that an odd last column or row keeps its sample: a width of 5 gives
    // 3 when halved.
    int cw = (m_width + sx) >> sx, ch = (m_height + sy) >> sy;
    m_frame.cb = plane(s.picture[1], px >> sx, py >> sy, cw, ch);
    m_frame.cr = plane(s.picture[2], px >> sx, py >> sy, cw, ch);
    m_has_frame = true;
}

bool VideoDecoder::rewind()
{
    if (auto started = start(); !started) {
        Log::warn("[Video] %s cannot be played again: %s", m_path.c_str(), started.error().c_str());
        return false;
    }
    return true;
}

} // namespace tlw
