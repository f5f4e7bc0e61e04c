/*
 * Plays a clip against a clock fed by the frame delta and draws its newest picture. on_update()
 * compares m_clock with m_next_due and lets show_next() decode, loop or finish. A new picture only
 * sets m_dirty; on_draw() does the upload, so several decodes between two draws cost a single one.
 * The texture belongs to one renderer, and m_renderer_alive tells whether that renderer still
 * exists.
 */
#include "runtime/VideoPlayer.h"

#include "runtime/App.h"
#include "runtime/Canvas.h"
#include "runtime/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace tlw {

namespace {

// A frame late by more than this many frames is not caught up: the clip
// goes on from the newest picture (a stall must not turn into a burst).
constexpr int MAX_DECODES_PER_UPDATE = 8;

} // namespace

VideoPlayer::VideoPlayer()
    : VideoPlayer("video")
{
}

VideoPlayer::VideoPlayer(std::string name)
    : Control(std::move(name))
{
    set_pointer_policy(PointerPolicy::IGNORE);
    set_size({ float(App::DESIGN_WIDTH), float(App::DESIGN_HEIGHT) });
}

VideoPlayer::~VideoPlayer() { release_texture(); }

// The previous clip is dropped before the new one is tried, so a failure leaves the player without
// a clip. On success the first picture is decoded at once and can be drawn before play() is
// called.
Result<void> VideoPlayer::open(const std::string& path)
{
    stop();
    m_decoder.reset();
    auto decoder = VideoDecoder::open(path);
    if (!decoder) {
        Log::warn("[Video] %s", decoder.error().c_str());
        return make_error(decoder.error());
    }
    m_decoder = std::move(*decoder);
    m_clock = 0;
    m_loops = 0;
    // The first picture covers the time from 0, so the second is due one frame later: at 0.04 s
    // for 25 fps.
    m_next_due = m_decoder->frame_seconds();
    m_dirty = m_decoder->next_frame();
    Log::info("[Video] %s: %dx%d at %.2f fps", path.c_str(), m_decoder->width(), m_decoder->height(),
        m_decoder->fps());
    return {};
}

void VideoPlayer::play()
{
    if (m_decoder)
        m_playing = true;
}

void VideoPlayer::stop() { m_playing = false; }

Image VideoPlayer::current_image() const
{
    if (!m_decoder || !m_decoder->has_frame())
        return {};
    return m_decoder->frame().to_image();
}

// Decodes every frame whose time has come. With 25 fps and a delta of 0.1 s from the start, the
// frames due at 0.04 and 0.08 are decoded and the one at 0.12 waits.
void VideoPlayer::on_update(double dt)
{
    if (!m_playing || !m_decoder)
        return;
    m_clock += dt;
    int decodes = 0;
    // The small tolerance keeps rounding in the summed deltas from pushing a frame to the next
    // update.
    while (m_playing && m_clock + 1e-9 >= m_next_due) {
        if (decodes++ == MAX_DECODES_PER_UPDATE) {
            // Moving the clock back to the due time drops the backlog, and decoding resumes with
            // the next update.
            m_clock = m_next_due; // give up on the frames missed
            break;
        }
        show_next(m_next_due);
    }
}

// The next due time is built on due_at, not on the clock, so a late update does not shift the
// frames after it.
void VideoPlayer::show_next(double due_at)
{
    double frame = m_decoder->frame_seconds();
    if (m_decoder->next_frame()) {
        m_next_due = due_at + frame;
        m_dirty = true;
        return;
    }
    // The pass ended when this frame was due.
    if (!m_loop) {
        // Cleared before the signal, so a handler sees a stopped player and may call play() or
        // open() itself.
        m_playing = false;
        finished.emit();
        return;
    }
    // A clip that cannot restart or yields no picture stops here without emitting finished, which
    // also keeps the loop in on_update() from spinning.
    if (!m_decoder->rewind() || !m_decoder->next_frame()) {
        m_playing = false;
        return;
    }
    ++m_loops;
    // The time past the end carries over into the new pass: if the end was due at 0.12 and the
    // clock reads 0.13, the pass begins at 0.01.
    m_clock -= due_at;
    m_next_due = frame;
    m_dirty = true;
}

void VideoPlayer::release_texture()
{
    // SDL destroys a renderer's textures together with it, so once the renderer is gone the
    // pointer may only be forgotten.
    if (m_texture && m_renderer_alive.alive())
        SDL_DestroyTexture(m_texture);
    m_texture = nullptr;
}

// Brings the current picture into the texture, creating it first if needed. A clip with the same
// size and format reuses the texture of the one before.
bool VideoPlayer::upload(Canvas& canvas)
{
    const VideoFrame& frame = m_decoder->frame();
    bool yuv = frame.layout == ChromaLayout::YUV420;
    if (m_texture && (!m_renderer_alive.alive() || m_texture_yuv != yuv || m_texture_w != frame.width
                         || m_texture_h != frame.height))
        release_texture();
    if (!m_texture) {
        Uint32 format = yuv ? SDL_PIXELFORMAT_IYUV : SDL_PIXELFORMAT_ABGR8888; // ABGR8888 is RGBA bytes
        m_texture = SDL_CreateTexture(canvas.renderer(), format, SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height);
        if (!m_texture) {
            Log::warn("[Video] no texture for the video: %s", SDL_GetError());
            return false;
        }
        m_renderer_alive = canvas.lifetime().observe();
        m_texture_yuv = yuv;
        m_texture_w = frame.width;
        m_texture_h = frame.height;
    }
    if (!yuv) {
        Image image = frame.to_image();
        return SDL_UpdateTexture(m_texture, nullptr, image.data(), image.pitch()) == 0;
    }
    // Rows that run upwards (a negative stride) are copied out first: not
    // every renderer takes a negative pitch.
    const VideoPlane* planes[3] = { &frame.y, &frame.cb, &frame.cr };
    const uint8_t* data[3];
    int pitch[3];
    size_t total = 0;
    for (auto* p : planes)
        total += p->stride < 0 ? size_t(p->width) * size_t(p->height) : 0;
    // Sized once for all planes before any pointer into it is taken, since a later resize could
    // move the rows.
    m_rows.resize(total);
    size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        const VideoPlane& p = *planes[i];
        if (p.stride >= 0) {
            data[i] = p.data;
            pitch[i] = p.stride;
            continue;
        }
        for (int row = 0; row < p.height; ++row)
            std::memcpy(&m_rows[at + size_t(row) * size_t(p.width)], p.data + ptrdiff_t(row) * p.stride, size_t(p.width));
        data[i] = &m_rows[at];
        pitch[i] = p.width;
        at += size_t(p.width) * size_t(p.height);
    }
    return SDL_UpdateYUVTexture(m_texture, nullptr, data[0], pitch[0], data[1], pitch[1], data[2], pitch[2]) == 0;
}

// Returns the target rectangle and sets source to the part of the picture to show. It reads the
// texture's size, so upload() must have succeeded before.
Rect VideoPlayer::fitted(Rect& source) const
{
    float vw = float(m_texture_w), vh = float(m_texture_h);
    Vec2 box = size();
    source = { 0, 0, vw, vh };
    if (m_fit == VideoFit::STRETCH || vw <= 0 || vh <= 0 || box.x <= 0 || box.y <= 0)
        return { 0, 0, box.x, box.y };
    float video_aspect = vw / vh, box_aspect = box.x / box.y;
    if (m_fit == VideoFit::COVER) {
        // A 1920x1080 clip in a 640x640 box shows the middle 1080 columns, starting at 420.
        if (video_aspect > box_aspect) { // wider: cut the sides
            float w = vh * box_aspect;
            source = { (vw - w) / 2, 0, w, vh };
        } else {
            float h = vw / box_aspect;
            source = { 0, (vh - h) / 2, vw, h };
        }
        return { 0, 0, box.x, box.y };
    }
    // The same clip and box under CONTAIN give a height of 360, placed 140 from the top.
    if (video_aspect > box_aspect) {
        float h = box.x / video_aspect;
        return { 0, (box.y - h) / 2, box.x, h };
    }
    float w = box.y * video_aspect;
    return { (box.x - w) / 2, 0, w, box.y };
}

void VideoPlayer::on_draw(Canvas& canvas)
{
    if (!m_decoder || !m_decoder->has_frame())
        return;
    // A failed upload leaves m_dirty set, so the next draw tries again.
    if ((m_dirty || !m_texture || !m_renderer_alive.alive()) && !upload(canvas))
        return;
    m_dirty = false;
    Rect source;
    Rect dest = fitted(source);
    canvas.draw_texture(m_texture, dest, Color {}, source);
}

} // namespace tlw
