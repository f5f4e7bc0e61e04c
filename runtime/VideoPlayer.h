#pragma once
// VideoPlayer: an Ogg Theora clip drawn into the control's rectangle, by
// default the whole design canvas (a full-screen background) and looping.
// The clip's clock is the frame's delta: update() decodes the frames that are
// due, draw() uploads only the newest picture into a texture (Y'CbCr planes
// straight into an IYUV texture for 4:2:0 clips, RGBA otherwise). Like any
// node it is held by the whole-app pause unless it keeps running: a held
// player shows its picture and does not advance. It takes no pointer input.
//
// Cost per frame: the due decodes (usually one) and one texture upload when
// the picture changed. Headless, frames are decoded but never uploaded.

#include "runtime/Control.h"
#include "runtime/Lifetime.h"
#include "runtime/Result.h"
#include "runtime/Signal.h"
#include "runtime/VideoDecoder.h"

#include <memory>
#include <string>
#include <vector>

struct SDL_Texture;

namespace tlw {

enum class VideoFit {
    COVER, // fills the rectangle, cutting off what lies outside (keeps the aspect)
    CONTAIN, // fits inside, leaving bars (keeps the aspect)
    STRETCH, // fills the rectangle exactly
};

class VideoPlayer : public Control {
public:
    VideoPlayer();
    explicit VideoPlayer(std::string name);
    ~VideoPlayer() override;

    // Opens a clip (stops the one before). Fails when it cannot be decoded.
    Result<void> open(const std::string& path);
    bool has_clip() const { return m_decoder != nullptr; }
    int video_width() const { return m_decoder ? m_decoder->width() : 0; }
    int video_height() const { return m_decoder ? m_decoder->height() : 0; }

    void set_loop(bool loop) { m_loop = loop; }
    bool is_looping() const { return m_loop; }
    void set_fit(VideoFit fit) { m_fit = fit; }

    // Plays from where it stands (the first frame after open()).
    void play();
    void stop(); // holds the current picture
    bool is_playing() const { return m_playing; }
    // Frames shown since the start of the current pass; passes completed.
    int64_t frame_index() const { return m_decoder ? m_decoder->frame_index() : 0; }
    int loop_count() const { return m_loops; }
    // The current picture as RGBA (empty before the first frame).
    Image current_image() const;

    // A clip that does not loop reached its end.
    Signal<> finished;

protected:
    void on_update(double dt) override;
    void on_draw(Canvas& canvas) override;

private:
    void show_next(double due_at);
    bool upload(Canvas& canvas);
    void release_texture();
    Rect fitted(Rect& source) const;

    std::unique_ptr<VideoDecoder> m_decoder;
    bool m_loop = true;
    VideoFit m_fit = VideoFit::COVER;
    bool m_playing = false;
    double m_clock = 0; // seconds into the current pass
    double m_next_due = 0; // when the next frame is due on that clock
    int m_loops = 0;
    bool m_dirty = false;

    SDL_Texture* m_texture = nullptr;
    bool m_texture_yuv = false;
    int m_texture_w = 0;
    int m_texture_h = 0;
    LifetimeObserver m_renderer_alive;
    std::vector<uint8_t> m_rows; // planes copied when the decoder's rows run upwards
};

} // namespace tlw
