#include "runtime/AudioStream.h"

#include "runtime/Log.h"

#include <vorbis/vorbisfile.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace tlw {

namespace {

std::atomic<uint64_t> g_next_stream_id { 1 };

// One MPEG audio frame header, as far as its length and sample count go.
struct Mp3Frame {
    int length = 0; // bytes, header included
    int samples = 0; // per channel
    int sample_rate = 0;
    int channels = 0;
    int side_info = 0; // bytes of side information after the header (layer III)
};

bool parse_mp3_header(const uint8_t* p, Mp3Frame& out)
{
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0)
        return false;
    int version = (p[1] >> 3) & 3; // 0 MPEG 2.5, 1 reserved, 2 MPEG 2, 3 MPEG 1
    int layer = (p[1] >> 1) & 3; // 1 III, 2 II, 3 I
    int bitrate_index = p[2] >> 4;
    int rate_index = (p[2] >> 2) & 3;
    int padding = (p[2] >> 1) & 1;
    if (version == 1 || layer == 0 || bitrate_index == 0 || bitrate_index == 15 || rate_index == 3)
        return false;
    static const int BITRATES[5][15] = {
        { 0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448 }, // MPEG 1, layer I
        { 0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384 }, // MPEG 1, layer II
        { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 }, // MPEG 1, layer III
        { 0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256 }, // MPEG 2, layer I
        { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 }, // MPEG 2, layers II and III
    };
    static const int RATES[3][3] = { { 44100, 48000, 32000 }, { 22050, 24000, 16000 }, { 11025, 12000, 8000 } };
    bool mpeg1 = version == 3;
    int table = mpeg1 ? (3 - layer) : (layer == 3 ? 3 : 4);
    int bitrate = BITRATES[table][bitrate_index] * 1000;
    int rate = RATES[mpeg1 ? 0 : (version == 2 ? 1 : 2)][rate_index];
    bool mono = (p[3] >> 6) == 3;
    out.sample_rate = rate;
    out.channels = mono ? 1 : 2;
    if (layer == 3) { // layer I
        out.length = (12 * bitrate / rate + padding) * 4;
        out.samples = 384;
        out.side_info = 0;
    } else if (layer == 2) { // layer II
        out.length = 144 * bitrate / rate + padding;
        out.samples = 1152;
        out.side_info = 0;
    } else { // layer III
        out.length = (mpeg1 ? 144 : 72) * bitrate / rate + padding;
        out.samples = mpeg1 ? 1152 : 576;
        out.side_info = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    }
    return out.length > 4;
}

uint32_t read_be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The length of MP3 data in seconds: the frames counted one by one, or the
// frame count of a leading Xing/Info frame. Zero when no frame is found.
struct Mp3Length {
    double seconds = 0;
    int sample_rate = 0;
    int channels = 0;
};

Mp3Length measure_mp3(const std::vector<uint8_t>& data)
{
    size_t pos = 0, size = data.size();
    // An ID3v2 tag at the start: "ID3", version, flags, a 28-bit "sync-safe" size.
    if (size >= 10 && std::memcmp(data.data(), "ID3", 3) == 0) {
        size_t tag = (size_t(data[6] & 0x7F) << 21) | (size_t(data[7] & 0x7F) << 14) | (size_t(data[8] & 0x7F) << 7)
            | size_t(data[9] & 0x7F);
        pos = 10 + tag + ((data[5] & 0x10) ? 10 : 0);
    }
    Mp3Length out;
    uint64_t samples = 0;
    bool first = true;
    while (pos + 4 <= size) {
        if (size - pos >= 3 && std::memcmp(&data[pos], "TAG", 3) == 0)
            break; // ID3v1 at the end
        Mp3Frame frame;
        bool ok = parse_mp3_header(&data[pos], frame) && pos + size_t(frame.length) <= size;
        if (ok && out.sample_rate != 0 && frame.sample_rate != out.sample_rate)
            ok = false;
        if (ok && first) {
            // A false sync in junk is unlikely to be followed by a second header
            // exactly one frame later; ask for it unless the data ends there.
            size_t next = pos + size_t(frame.length);
            Mp3Frame second;
            if (next + 4 <= size && !parse_mp3_header(&data[next], second))
                ok = false;
        }
        if (!ok) {
            ++pos;
            continue;
        }
        if (first) {
            first = false;
            out.sample_rate = frame.sample_rate;
            out.channels = frame.channels;
            size_t tag = pos + 4 + size_t(frame.side_info);
            if (tag + 12 <= pos + size_t(frame.length)
                && (std::memcmp(&data[tag], "Xing", 4) == 0 || std::memcmp(&data[tag], "Info", 4) == 0)) {
                uint32_t flags = read_be32(&data[tag + 4]);
                if (flags & 1) { // the frame count is given; the tag frame itself is silent
                    out.seconds = double(read_be32(&data[tag + 8])) * frame.samples / frame.sample_rate;
                    return out;
                }
                pos += size_t(frame.length);
                continue;
            }
        }
        samples += uint64_t(frame.samples);
        pos += size_t(frame.length);
    }
    if (out.sample_rate > 0)
        out.seconds = double(samples) / out.sample_rate;
    return out;
}

void put_le(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

} // namespace

AudioStream::AudioStream(AudioFormat format, double duration, int sample_rate, int channels)
    : m_format(format)
    , m_duration(duration)
    , m_sample_rate(sample_rate)
    , m_channels(channels)
    , m_id(g_next_stream_id.fetch_add(1))
{
}

Result<std::shared_ptr<const AudioStream>> AudioStream::open_ogg_file(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return make_error(strf("no such file: %s", path.c_str()));
    OggVorbis_File vf;
    // ov_open takes the file over and closes it in ov_clear; on failure it stays ours.
    if (ov_open(file, &vf, nullptr, 0) != 0) {
        std::fclose(file);
        return make_error(strf("not an Ogg Vorbis file: %s", path.c_str()));
    }
    double seconds = ov_time_total(&vf, -1);
    vorbis_info* info = ov_info(&vf, -1);
    int rate = info ? int(info->rate) : 0;
    int channels = info ? info->channels : 0;
    ov_clear(&vf);
    if (seconds < 0 || rate <= 0)
        return make_error(strf("an Ogg Vorbis file of unknown length: %s", path.c_str()));
    std::shared_ptr<AudioStream> stream(new AudioStream(AudioFormat::OGG_VORBIS, seconds, rate, channels));
    stream->m_path = path;
    return std::shared_ptr<const AudioStream>(std::move(stream));
}

Result<std::shared_ptr<const AudioStream>> AudioStream::from_mp3_bytes(std::vector<uint8_t> bytes)
{
    Mp3Length length = measure_mp3(bytes);
    if (length.sample_rate == 0)
        return make_error(strf("no MP3 frame in %zu bytes", bytes.size()));
    std::shared_ptr<AudioStream> stream(
        new AudioStream(AudioFormat::MP3, length.seconds, length.sample_rate, length.channels));
    stream->m_bytes = std::move(bytes);
    return std::shared_ptr<const AudioStream>(std::move(stream));
}

std::shared_ptr<const AudioStream> AudioStream::from_pcm(
    const std::vector<int16_t>& samples, int sample_rate, int channels)
{
    if (sample_rate <= 0)
        sample_rate = 22050;
    if (channels <= 0)
        channels = 1;
    size_t frames = samples.size() / size_t(channels);
    double seconds = double(frames) / sample_rate;
    std::shared_ptr<AudioStream> stream(new AudioStream(AudioFormat::WAV, seconds, sample_rate, channels));
    // A WAV file in memory: SDL_mixer converts it to the device's format.
    auto& out = stream->m_bytes;
    uint32_t data_bytes = uint32_t(frames * size_t(channels) * 2);
    out.reserve(44 + data_bytes);
    out.insert(out.end(), { 'R', 'I', 'F', 'F' });
    put_le(out, 36 + data_bytes, 4);
    out.insert(out.end(), { 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ' });
    put_le(out, 16, 4);
    put_le(out, 1, 2); // PCM
    put_le(out, uint32_t(channels), 2);
    put_le(out, uint32_t(sample_rate), 4);
    put_le(out, uint32_t(sample_rate * channels * 2), 4);
    put_le(out, uint32_t(channels * 2), 2);
    put_le(out, 16, 2);
    out.insert(out.end(), { 'd', 'a', 't', 'a' });
    put_le(out, data_bytes, 4);
    for (size_t i = 0; i < frames * size_t(channels); ++i)
        put_le(out, uint16_t(samples[i]), 2);
    return stream;
}

} // namespace tlw
