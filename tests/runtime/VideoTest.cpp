/*
 * Writes small Theora clips to temporary directories and plays them through VideoDecoder directly
 * and through VideoPlayer inside an AppHarness. Each frame of a clip is one flat colour, so
 * nearest_frame can turn any pixel back into a frame number despite lossy compression. With 10
 * pictures a second against 60 app frames, a picture lasts six steps and the three-picture clip
 * 18, and the player tests count on this. The last test damages a longer clip in several ways and
 * checks that it is refused or still plays.
 */
#include "runtime/App.h"
#include "runtime/Log.h"
#include "runtime/VideoDecoder.h"
#include "runtime/VideoPlayer.h"
#include "tests/runtime/MediaFixtures.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace tlw::test {

namespace {

// The index in this list is the frame number the tests compare with. Any two colours are at least
// 350 apart in summed channel difference, so no pixel can be within 90 of two of them.
const std::vector<Color> RGB_FRAMES = { Color::rgb(220, 30, 30), Color::rgb(30, 200, 40), Color::rgb(40, 40, 220) };

// Which of the fixture's colours a pixel is closest to: 0 red, 1 green, 2 blue.
int nearest_frame(Color c)
{
    int best = -1, best_distance = 1 << 30;
    for (size_t i = 0; i < RGB_FRAMES.size(); ++i) {
        const Color& f = RGB_FRAMES[i];
        int d = std::abs(c.r - f.r) + std::abs(c.g - f.g) + std::abs(c.b - f.b);
        if (d < best_distance) {
            best_distance = d;
            best = int(i);
        }
    }
    // -1 means no frame colour is near. Black, for example, is 270 from the closest one, so an
    // undrawn picture is not mistaken for a frame.
    return best_distance < 90 ? best : -1;
}

// dir has to stay declared before path, since members are initialised in declaration order and
// path is built from dir.
struct Clip {
    TempDir dir;
    std::string path = (dir / "clip.ogv").string();
    // 72x40 is not a multiple of the codec's 16-pixel blocks: the visible
    // picture must come out at its own size.
    Clip() { EXPECT_TRUE(write_ogg_theora(path, 72, 40, 10, RGB_FRAMES)); }
};

} // namespace

TEST(VideoDecoder, DecodesEachFrameAtThePictureSizeAndRewinds)
{
    Clip clip;
    auto opened = VideoDecoder::open(clip.path);
    ASSERT_TRUE(opened.ok()) << opened.error();
    VideoDecoder& video = **opened;
    EXPECT_EQ(video.width(), 72);
    EXPECT_EQ(video.height(), 40);
    EXPECT_DOUBLE_EQ(video.fps(), 10.0);
    // The second pass shows that rewind, called after the end was reached, brings back the first
    // picture and a full set of frames.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(video.next_frame()) << "pass " << pass << " frame " << i;
            Image image = video.frame().to_image();
            ASSERT_EQ(image.width(), 72);
            ASSERT_EQ(image.height(), 40);
            EXPECT_EQ(nearest_frame(image.pixel(36, 20)), i) << "pass " << pass;
            // With 16-pixel blocks the coded picture is 80x48. Reading the far corner of the
            // visible 72x40 shows whether padding or a shifted crop got in.
            EXPECT_EQ(nearest_frame(image.pixel(71, 39)), i) << "the last pixel, pass " << pass;
        }
        EXPECT_FALSE(video.next_frame());
        // The index counts frames decoded so far, so it is 3 after the last picture, and the
        // failed call does not raise it.
        EXPECT_EQ(video.frame_index(), 3);
        ASSERT_TRUE(video.rewind());
    }
}

TEST(VideoDecoder, FilesWithoutTheoraAreRefused)
{
    TempDir dir;
    std::string sound = (dir / "sound.ogg").string();
    ASSERT_TRUE(write_ogg_vorbis(sound, 0.2));
    std::string junk = (dir / "junk.ogv").string();
    FILE* f = std::fopen(junk.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a video at all", f);
    std::fclose(f);
    // A valid Ogg file with sound only, plain text and a path that does not exist must each come
    // back as an error result.
    for (const auto& path : { sound, junk, (dir / "missing.ogv").string() }) {
        auto opened = VideoDecoder::open(path);
        EXPECT_FALSE(opened.ok()) << path;
    }
}

TEST(VideoPlayer, LoopsAsAFullScreenBackground)
{
    Clip clip;
    AppHarness h;
    auto& video = h.screen().add<VideoPlayer>("background");
    ASSERT_TRUE(video.open(clip.path).ok());
    EXPECT_EQ(video.size(), (Vec2 { 1920, 1080 }));
    video.play();
    // At 10 fps and 60 frames a second each picture stays six frames.
    std::vector<int> shown;
    // The picture is read before each step, so the first entry is what shows before any time
    // passes. Two passes take 2 * 18 = 36 steps, and three more land well inside the third, which
    // gives the last 0 and a loop count of 2.
    for (int frame = 0; frame < 36 + 3; ++frame) {
        int now = nearest_frame(video.current_image().pixel(10, 10));
        if (shown.empty() || shown.back() != now)
            shown.push_back(now);
        h.step();
    }
    EXPECT_EQ(shown, (std::vector<int> { 0, 1, 2, 0, 1, 2, 0 }));
    EXPECT_EQ(video.loop_count(), 2);
    EXPECT_TRUE(video.is_playing());

    // The picture covers the canvas, corners included.
    auto frame = h.capture();
    // The expected colour comes from the player itself, so the check holds whichever picture is
    // up.
    int expected = nearest_frame(video.current_image().pixel(10, 10));
    for (auto [x, y] : { std::pair { 5, 5 }, { 960, 540 }, { 1914, 1074 } })
        EXPECT_EQ(nearest_frame(frame.pixel(x, y)), expected) << x << "," << y;
}

TEST(VideoPlayer, ThePauseHoldsThePicture)
{
    Clip clip;
    AppHarness h;
    auto& video = h.screen().add<VideoPlayer>("background");
    ASSERT_TRUE(video.open(clip.path).ok());
    video.play();
    // Seven steps are one past the first change at six, which keeps the checks off the exact
    // boundary. The later runs of six continue from there: 13 steps in all show picture 3, and 19
    // pass the loop at 18.
    h.step(7);
    ASSERT_EQ(video.frame_index(), 2);
    h.app().set_paused(true);
    h.advance(2);
    EXPECT_EQ(video.frame_index(), 2);
    EXPECT_EQ(video.loop_count(), 0);
    h.app().set_paused(false);
    h.step(6);
    EXPECT_EQ(video.frame_index(), 3);

    // One that keeps running goes on through the pause.
    video.set_pause_mode(PauseMode::KEEP_RUNNING);
    h.app().set_paused(true);
    h.step(6);
    EXPECT_EQ(video.loop_count(), 1);
}

TEST(VideoPlayer, AClipThatDoesNotLoopFinishesOnce)
{
    Clip clip;
    AppHarness h;
    auto& video = h.screen().add<VideoPlayer>("intro");
    ASSERT_TRUE(video.open(clip.path).ok());
    video.set_loop(false);
    int finished = 0;
    video.finished.connect([&] { ++finished; });
    video.play();
    // The last picture gets its full six steps: at 17 the clip is still playing, and step 18 ends
    // it.
    h.step(17);
    EXPECT_EQ(finished, 0);
    h.step(1);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(video.is_playing());
    h.advance(1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(nearest_frame(video.current_image().pixel(1, 1)), 2) << "the last picture stays";
}

TEST(VideoPlayer, ADamagedClipIsRefusedWithALogLineOrPlaysWhatItHas)
{
    TempDir dir;
    std::string good = (dir / "good.ogv").string();
    // Thirty frames make a three-second clip, long enough that half of its frame data still holds
    // many pictures.
    std::vector<Color> frames;
    for (int i = 0; i < 30; ++i)
        frames.push_back(RGB_FRAMES[size_t(i) % RGB_FRAMES.size()]);
    ASSERT_TRUE(write_ogg_theora(good, 72, 40, 10, frames));
    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The header pages (identification, then comment and setup) come first;
    // the frames' pages after them.
    size_t frames_start = 0;
    // Every Ogg page begins with "OggS". The first search starts at 0 and the later ones 4 bytes
    // past the previous match, so the third match is the first page after the two header pages.
    for (int page = 0; page < 3 && frames_start != std::string::npos; ++page)
        frames_start = bytes.find("OggS", page == 0 ? 0 : frames_start + 4);
    ASSERT_NE(frames_start, std::string::npos);
    size_t middle = frames_start + (bytes.size() - frames_start) / 2;
    std::string scrambled = bytes;
    // XOR with a nonzero value changes every byte it touches. Starting at the middle keeps the
    // headers and the first frames readable, so the clip still opens.
    for (size_t i = middle; i < scrambled.size(); i += 7)
        scrambled[i] = char(scrambled[i] ^ 0x5A);
    struct Case {
        const char* what;
        std::string bytes;
        bool opens;
        int min_loops; // in 7 s
    };
    // The cut clip must loop at least 3 times: 7 s at about 1.5 s a pass allows four, which leaves
    // room for an uneven cut.
    const Case cases[] = {
        { "an empty file", "", false, 0 },
        { "headers cut off", bytes.substr(0, frames_start / 2), false, 0 },
        { "no frame after the headers", bytes.substr(0, frames_start), false, 0 },
        { "cut in the middle of the frames", bytes.substr(0, middle), true, 3 }, // about 1.5 s a pass
        { "scrambled second half", scrambled, true, 0 }, // the decoder skips what it cannot read
    };
    for (const auto& c : cases) {
        std::string path = (dir / "damaged.ogv").string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the player opens the path. Each case overwrites the same file, after the previous
        // case's player has gone out of scope.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        // Capturing has to begin before open, which is where the refusal is logged.
        LogCapture log;
        AppHarness h;
        auto& video = h.screen().add<VideoPlayer>("background");
        auto opened = video.open(path);
        ASSERT_EQ(opened.ok(), c.opens) << c.what;
        if (!c.opens) {
            EXPECT_TRUE(log.contains("[Video] ")) << c.what;
            EXPECT_NE(opened.error().find(path), std::string::npos) << c.what;
            h.advance(0.5); // a player with nothing open draws nothing
            continue;
        }
        video.play();
        h.advance(7);
        EXPECT_GE(video.loop_count(), c.min_loops) << c.what;
        h.capture();
    }
}

} // namespace tlw::test
