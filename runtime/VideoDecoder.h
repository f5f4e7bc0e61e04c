#pragma once
// VideoDecoder: the Theora video stream of an Ogg file, decoded frame by
// frame with libtheora. Other streams in the file (Vorbis sound, ...) are
// skipped. The file is read in small chunks as frames are asked for, so a
// long background clip costs one frame of memory, not the whole file.
// rewind() starts over from the first frame, which is how a clip loops.
// Plain data with no SDL: any thread may own a decoder, one at a time.

#include "runtime/Image.h"
#include "runtime/Result.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace tlw {

enum class ChromaLayout { YUV420, YUV422, YUV444 };

// One plane of a decoded picture: `data` points at its top-left pixel of the
// visible picture, rows `stride` bytes apart. Valid until the next decode.
struct VideoPlane {
    const uint8_t* data = nullptr;
    int stride = 0;
    int width = 0;
    int height = 0;
};

// A decoded picture in Y'CbCr (BT.601, studio range), cut to the visible area.
struct VideoFrame {
    int width = 0;
    int height = 0;
    ChromaLayout layout = ChromaLayout::YUV420;
    VideoPlane y;
    VideoPlane cb;
    VideoPlane cr;

    // The picture as RGBA, converted on the CPU.
    Image to_image() const;
};

class VideoDecoder {
public:
    // Fails when the file is missing or holds no Theora stream.
    static Result<std::unique_ptr<VideoDecoder>> open(const std::string& path);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    int width() const { return m_width; } // the visible picture, in pixels
    int height() const { return m_height; }
    double fps() const { return m_fps; }
    double frame_seconds() const { return m_fps > 0 ? 1.0 / m_fps : 0; }
    const std::string& path() const { return m_path; }

    // Decodes the next frame. False at the end of the stream (or on a broken
    // file, logged once); the last picture stays in frame().
    bool next_frame();
    // The picture of the last decoded frame; empty before the first.
    const VideoFrame& frame() const { return m_frame; }
    bool has_frame() const { return m_has_frame; }
    // Frames decoded since the start (or the last rewind).
    int64_t frame_index() const { return m_frame_index; }

    // Back to the first frame. False when the file cannot be read again.
    bool rewind();

private:
    struct State;
    explicit VideoDecoder(std::string path);
    Result<void> start();
    bool read_chunk();
    void take_picture();

    std::string m_path;
    FILE* m_file = nullptr;
    std::unique_ptr<State> m_state;
    int m_width = 0;
    int m_height = 0;
    double m_fps = 0;
    VideoFrame m_frame;
    bool m_has_frame = false;
    bool m_ended = false;
    int64_t m_frame_index = 0;
};

} // namespace tlw
