#pragma once
// AudioStream: a sound to play, immutable and shared by the players that play
// it. Its length is known from the moment it is made (read from the Ogg
// Vorbis headers, counted from the MP3 frames, or the PCM sample count), so
// that end notices come on time whether or not an audio device plays it.
// Opening costs a header read (Ogg) or one pass over the bytes (MP3); nothing
// is decoded until the Audio service plays it.

#include "runtime/Result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tlw {

enum class AudioFormat { OGG_VORBIS, MP3, WAV };

class AudioStream {
public:
    // An Ogg Vorbis file, streamed from disk when played as music. Fails when
    // the file is missing or is not Ogg Vorbis.
    static Result<std::shared_ptr<const AudioStream>> open_ogg_file(const std::string& path);
    // MP3 data held in memory. Fails when no MP3 frame is found.
    static Result<std::shared_ptr<const AudioStream>> from_mp3_bytes(std::vector<uint8_t> bytes);
    // Signed 16-bit samples (interleaved when there are several channels).
    static std::shared_ptr<const AudioStream> from_pcm(
        const std::vector<int16_t>& samples, int sample_rate, int channels = 1);

    AudioFormat format() const { return m_format; }
    double duration() const { return m_duration; } // seconds of one play-through
    int sample_rate() const { return m_sample_rate; }
    int channels() const { return m_channels; }
    const std::string& path() const { return m_path; } // OGG_VORBIS
    const std::vector<uint8_t>& bytes() const { return m_bytes; } // MP3, WAV
    uint64_t id() const { return m_id; } // unique in the process

    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

private:
    AudioStream(AudioFormat format, double duration, int sample_rate, int channels);

    AudioFormat m_format;
    double m_duration;
    int m_sample_rate;
    int m_channels;
    uint64_t m_id;
    std::string m_path;
    std::vector<uint8_t> m_bytes;
};

} // namespace tlw
