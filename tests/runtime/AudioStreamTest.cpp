/*
 * Checks how AudioStream opens Ogg Vorbis files, MP3 bytes and raw samples, and which duration,
 * sample rate and bytes it then reports. Inputs are built on the spot with known lengths, so the
 * expected durations are plain arithmetic. The file and MP3 openers give a result that may hold an
 * error, while from_pcm() gives the stream directly.
 */
#include "runtime/AudioStream.h"
#include "tests/runtime/MediaFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace tlw::test {

TEST(AudioStream, OggVorbisFileKnowsItsLengthFromTheFile)
{
    TempDir dir;
    std::string path = (dir / "tone.ogg").string();
    ASSERT_TRUE(write_ogg_vorbis(path, 0.75, 22050));
    auto stream = AudioStream::open_ogg_file(path);
    ASSERT_TRUE(stream.ok()) << stream.error();
    EXPECT_NEAR((*stream)->duration(), 0.75, 1e-3);
    EXPECT_EQ((*stream)->sample_rate(), 22050);
    EXPECT_EQ((*stream)->format(), AudioFormat::OGG_VORBIS);
    EXPECT_EQ((*stream)->path(), path);
}

TEST(AudioStream, MissingOrForeignFilesAreErrors)
{
    TempDir dir;
    EXPECT_FALSE(AudioStream::open_ogg_file((dir / "none.ogg").string()).ok());
    std::string text = (dir / "text.ogg").string();
    // The temporary closes at the end of this statement, so the text is on disk before the file is
    // opened below.
    std::ofstream(text) << "not a sound at all";
    auto foreign = AudioStream::open_ogg_file(text);
    ASSERT_FALSE(foreign.ok());
    EXPECT_NE(foreign.error().find("not an Ogg Vorbis file"), std::string::npos);
}

TEST(AudioStream, Mp3LengthIsCountedFromItsFrames)
{
    // One frame holds 1152 samples, about 26.1 ms at 44100 Hz, so 40 frames last about 1.045 s.
    const double frame = 1152.0 / 44100.0;
    // The tag's header is 10 bytes and its last byte gives a body of 20, hence the resize to 30.
    std::vector<uint8_t> id3v2 = { 'I', 'D', '3', 4, 0, 0, 0, 0, 0, 20 };
    id3v2.resize(30, 0xFF); // a 20-byte tag body that looks like sync bytes
    std::vector<uint8_t> id3v1(128, 0);
    std::memcpy(id3v1.data(), "TAG", 3);
    struct Case {
        const char* what;
        std::vector<uint8_t> before, after;
    };
    // The junk case contains 0xFF 0xE0, which begins like a frame sync, so sync bits alone must
    // not count as a frame.
    const Case cases[] = {
        { "bare frames", {}, {} },
        { "an ID3v2 tag in front", id3v2, {} },
        { "an ID3v1 tag at the end", {}, id3v1 },
        { "junk in front", { 0x00, 0xFF, 0xE0, 0x12, 0x34 }, {} },
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> data = c.before;
        auto frames = silent_mp3(40);
        data.insert(data.end(), frames.begin(), frames.end());
        data.insert(data.end(), c.after.begin(), c.after.end());
        auto stream = AudioStream::from_mp3_bytes(data);
        ASSERT_TRUE(stream.ok()) << c.what;
        // The tolerance leaves no room for an estimate from the data size: a tag or junk taken for
        // even one frame would add 0.026 s.
        EXPECT_NEAR((*stream)->duration(), 40 * frame, 1e-9) << c.what;
        EXPECT_EQ((*stream)->sample_rate(), 44100) << c.what;
        // Tags and junk are skipped for the length but stay in the stored bytes.
        EXPECT_EQ((*stream)->bytes().size(), data.size()) << c.what;
    }
}

TEST(AudioStream, Mp3WithoutFramesIsAnError)
{
    EXPECT_FALSE(AudioStream::from_mp3_bytes({}).ok());
    // Bytes of 0x41 contain no sync, so the search has to end in an error and not in a stream of
    // length 0.
    EXPECT_FALSE(AudioStream::from_mp3_bytes(std::vector<uint8_t>(500, 0x41)).ok());
}

TEST(AudioStream, PcmBecomesAWaveOfItsSampleCount)
{
    std::vector<int16_t> samples(11025, 1000);
    auto stream = AudioStream::from_pcm(samples, 22050);
    EXPECT_DOUBLE_EQ(stream->duration(), 0.5);
    // A 44-byte WAV header comes before the samples, at two bytes each: 44 + 22050 = 22094.
    ASSERT_EQ(stream->bytes().size(), 44u + 2 * 11025);
    EXPECT_EQ(std::memcmp(stream->bytes().data(), "RIFF", 4), 0);
    // The samples are little-endian: 1000 is 0x03E8, so 0xE8 comes first and 0x03 second.
    EXPECT_EQ(stream->bytes()[44], 1000 & 0xFF);
    EXPECT_EQ(stream->bytes()[45], 1000 >> 8);
}

} // namespace tlw::test
