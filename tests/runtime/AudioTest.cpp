/*
 * Checks the Audio service directly: when a voice ends, what its end notice counts, and what stops
 * it silently. The tests in AudioOutputs run once with a device and once without, and expect the
 * same timing from both, down to the frame. Time moves only when the harness is stepped, so an end
 * can be pinned to one frame. A notice means that a sound ran out by itself; stopping it,
 * replacing the music or freeing the holder gives none.
 */
#include "runtime/App.h"
#include "runtime/Audio.h"
#include "tests/runtime/MediaFixtures.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

namespace tlw::test {

namespace {

// Frames of the harness's fixed delta until `seconds` have passed.
int frames_for(double seconds, double dt) { return int(std::ceil(seconds / dt - 1e-9)); }

// A failure is recorded without ending the test, and the caller then gets null.
std::shared_ptr<const AudioStream> mp3_of_frames(int frames)
{
    auto stream = AudioStream::from_mp3_bytes(silent_mp3(frames));
    EXPECT_TRUE(stream.ok());
    return stream.ok() ? *stream : nullptr;
}

} // namespace

// Every behaviour holds alike with a device (SDL's dummy driver under the
// test environment) and with no device at all.
class AudioOutputs : public ::testing::TestWithParam<AudioOutput> {
protected:
    AppHarness h;
    // The service takes its output from the test's parameter and is added to `h`, which therefore
    // has to be declared first.
    Audio& audio = h.app().add_service<Audio>(AudioConfig { .output = GetParam() });
    TempDir dir;

    std::shared_ptr<const AudioStream> ogg(double seconds)
    {
        std::string path = (dir / "music.ogg").string();
        EXPECT_TRUE(write_ogg_vorbis(path, seconds));
        auto stream = AudioStream::open_ogg_file(path);
        EXPECT_TRUE(stream.ok());
        return stream.ok() ? *stream : nullptr;
    }
};

TEST_P(AudioOutputs, TheDeviceIsOpenOnlyWhenAskedFor)
{
    EXPECT_EQ(audio.has_device(), GetParam() == AudioOutput::DEVICE);
}

TEST_P(AudioOutputs, MusicEndNoticeComesOncePerPlayAtItsLength)
{
    auto music = ogg(0.5);
    int ends = 0;
    const int frames = frames_for(0.5, h.delta());
    // The second round plays the same stream again, which shows that a finished stream can be
    // reused and that notices are counted by play.
    for (int play = 1; play <= 2; ++play) {
        auto voice = audio.play(music, { .route = AudioRoute::MUSIC }, [&] { ++ends; });
        // 0 is the value for no voice.
        ASSERT_NE(voice, 0u);
        // One frame short of the length nothing may have ended; the next single step has to bring
        // the notice.
        h.step(frames - 1);
        EXPECT_EQ(ends, play - 1) << "play " << play << " ended early";
        EXPECT_TRUE(audio.is_playing(voice));
        h.step(1);
        EXPECT_EQ(ends, play) << "play " << play;
        EXPECT_FALSE(audio.is_playing(voice));
        h.step(frames * 2);
        EXPECT_EQ(ends, play) << "a second notice for play " << play;
    }
}

TEST_P(AudioOutputs, LoopingMusicGivesNoEndNotice)
{
    auto music = ogg(0.25);
    int ends = 0;
    auto voice = audio.play(music, { .route = AudioRoute::MUSIC, .loop = true }, [&] { ++ends; });
    // 1.1 s is more than four rounds of 0.25 s.
    h.advance(1.1);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(audio.is_playing(voice));
    // The position starts again with each round, so it stays below the stream's length instead of
    // adding up to 1.1.
    EXPECT_LT(audio.position(voice), 0.25);
    audio.stop(voice);
    h.step(30);
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(audio.is_playing(voice));
}

TEST_P(AudioOutputs, SeveralEffectsPlayAtOnceAndEachEndsOnTime)
{
    // 20, 40 and 60 frames of MP3 data from bytes, all started together.
    std::vector<int> ended_at(3, -1);
    std::vector<double> lengths;
    for (int i = 0; i < 3; ++i) {
        auto stream = mp3_of_frames(20 * (i + 1));
        lengths.push_back(stream->duration());
        // `i` is captured by value, because the callback runs long after this loop's variable is
        // gone. An entry that stays -1 would mean that its effect never ended.
        audio.play(stream, { .volume_db = -4 }, [&, i] { ended_at[size_t(i)] = int(h.app().frame_count()); });
    }
    EXPECT_EQ(audio.playing_count(), 3u);
    // The longest effect, 60 frames or about 1.57 s, decides how long to wait.
    h.advance(lengths.back() + 0.1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ended_at[size_t(i)], frames_for(lengths[size_t(i)], h.delta()) - 1) << "effect " << i;
    EXPECT_EQ(audio.playing_count(), 0u);
}

TEST_P(AudioOutputs, NewMusicCutsOffTheOldWithoutANotice)
{
    auto music = ogg(0.3);
    int first_ends = 0, second_ends = 0;
    auto first = audio.play(music, { .route = AudioRoute::MUSIC }, [&] { ++first_ends; });
    h.step(5);
    auto second = audio.play(music, { .route = AudioRoute::MUSIC }, [&] { ++second_ends; });
    // There is one music voice at a time, so starting the second has already ended the first,
    // without waiting for a step.
    EXPECT_FALSE(audio.is_playing(first));
    EXPECT_TRUE(audio.is_playing(second));
    h.advance(1);
    EXPECT_EQ(first_ends, 0);
    EXPECT_EQ(second_ends, 1);
}

TEST_P(AudioOutputs, AHolderHeldByThePauseHoldsItsVoiceAndItsEndStopsIt)
{
    auto stream = mp3_of_frames(30); // about 0.78 s
    auto& holder = h.screen().add<Node>("holder");
    int ends = 0;
    // The holder ties the voice to a node: the voice waits while that node is paused and stops
    // when the node is freed. The second voice has no holder and serves as the comparison.
    auto voice = audio.play(stream, { .holder = &holder }, [&] { ++ends; });
    int unheld = 0;
    auto free_voice = audio.play(stream, {}, [&] { ++unheld; });
    h.step(10);
    double before = audio.position(voice);
    h.app().set_paused(true);
    // Two seconds would be more than enough for the 0.78 s sound to end if the pause did not hold
    // it.
    h.advance(2);
    EXPECT_EQ(ends, 0);
    EXPECT_DOUBLE_EQ(audio.position(voice), before);
    EXPECT_EQ(unheld, 1) << "a voice without a holder plays through the pause";
    EXPECT_FALSE(audio.is_playing(free_voice));
    h.app().set_paused(false);
    // The position was kept through the pause, so what is left after the ten frames already played
    // fits into this second.
    h.advance(1);
    EXPECT_EQ(ends, 1);

    auto& doomed = h.screen().add<Node>("doomed");
    auto cut = audio.play(stream, { .holder = &doomed }, [&] { ++ends; });
    doomed.free_later();
    // The node is freed at the end of a frame, so its voice is given two steps to notice.
    h.step(2);
    EXPECT_FALSE(audio.is_playing(cut));
    h.advance(1);
    // Still the one notice from the first voice: a voice cut off with its holder does not report
    // an end.
    EXPECT_EQ(ends, 1);
}

TEST_P(AudioOutputs, ADamagedOggFileIsRefusedOrPlaysToOneEndNotice)
{
    std::string good = (dir / "good.ogg").string();
    ASSERT_TRUE(write_ogg_vorbis(good, 6.0)); // long enough for several pages
    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 400u);
    std::string scrambled = bytes;
    // Flipping bits in one byte of seven from the middle on damages the later pages and leaves the
    // headers at the front whole.
    for (size_t i = scrambled.size() / 2; i < scrambled.size(); i += 7)
        scrambled[i] = char(scrambled[i] ^ 0x5A);
    // What opening may give: a refusal, a stream shorter than the original, or either result.
    enum class Opens { NO, SHORTER, EITHER_WAY };
    struct Case {
        const char* what;
        std::string bytes;
        Opens opens;
    };
    const Case cases[] = {
        { "headers cut off", bytes.substr(0, 60), Opens::NO },
        { "cut in the middle of the sound", bytes.substr(0, bytes.size() * 2 / 3), Opens::SHORTER },
        // The pages' checksums fail; how much is left is the decoder's call.
        { "scrambled second half", scrambled, Opens::EITHER_WAY },
    };
    for (const auto& c : cases) {
        // The same path is written anew for each case, and the stream of the case before has gone
        // out of scope by then.
        std::string path = (dir / "damaged.ogg").string();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        auto stream = AudioStream::open_ogg_file(path);
        if (c.opens == Opens::NO) {
            ASSERT_FALSE(stream.ok()) << c.what;
            EXPECT_NE(stream.error().find(path), std::string::npos) << "the error names the file";
            continue;
        }
        // Opening was refused, so there is nothing to play; the scrambled file may end here.
        if (!stream)
            continue;
        if (c.opens == Opens::SHORTER) {
            EXPECT_GT((*stream)->duration(), 1.0) << c.what << ": the pages before the cut count";
            EXPECT_LT((*stream)->duration(), 6.0) << c.what;
        }
        // Both routes have to cope with the damage, and each must still report exactly one end at
        // about the length the stream claims.
        for (AudioRoute route : { AudioRoute::MUSIC, AudioRoute::EFFECT }) {
            int ends = 0;
            audio.play(*stream, { .route = route }, [&] { ++ends; });
            h.advance((*stream)->duration() + 0.2);
            EXPECT_EQ(ends, 1) << c.what;
        }
    }
    if (audio.has_device()) {
        // SDL_mixer takes -1 as a question and returns the present number of channels without
        // changing it. The mixer is open only with a device, hence the condition.
        EXPECT_EQ(Mix_AllocateChannels(-1), AudioConfig {}.mixer_channels) << "a refused sound adds no channels";
    }
}

// The suffixes Device and NoDevice tell the two runs apart in the test names.
INSTANTIATE_TEST_SUITE_P(Output, AudioOutputs, ::testing::Values(AudioOutput::DEVICE, AudioOutput::NONE),
    [](const auto& info) { return info.param == AudioOutput::DEVICE ? "Device" : "NoDevice"; });

TEST(Audio, DecibelsBecomeGainsClampedToFullVolume)
{
    struct Case {
        double db, gain;
    };
    // The gain is 10^(dB / 20), so -20 gives 0.1 and -40 gives 0.01. +6 would be about 1.995 and
    // is cut to 1, and minus infinity gives true silence.
    const Case cases[] = {
        { 0, 1.0 }, { -6, 0.501187 }, { -20, 0.1 }, { -40, 0.01 }, { 6, 1.0 },
        { -std::numeric_limits<double>::infinity(), 0.0 },
    };
    for (auto c : cases)
        EXPECT_NEAR(Audio::db_to_gain(c.db), c.gain, 1e-6) << c.db << " dB";
}

} // namespace tlw::test
