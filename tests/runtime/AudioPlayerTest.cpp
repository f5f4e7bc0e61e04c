/*
 * Plays short generated sounds through AudioPlayer nodes and counts their `finished` signals while
 * the harness moves time on. The signal stands for a play that ran to its end, so a looping play
 * and one cut off by a restart give none. The player's place in the tree matters too: pausing the
 * app or removing the node acts on its sound.
 */
#include "runtime/App.h"
#include "runtime/AudioPlayer.h"
#include "tests/runtime/MediaFixtures.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace tlw::test {

namespace {

struct PlayerFixture {
    AppHarness h;
    // This initialiser uses `h`, so `h` has to stay declared above it.
    Audio& audio = h.app().add_service<Audio>();
    TempDir dir;

    // Each call writes the same song.ogg, so a test takes one stream and shares it between
    // players. Null means that the file could not be opened as a stream.
    std::shared_ptr<const AudioStream> ogg(double seconds)
    {
        std::string path = (dir / "song.ogg").string();
        EXPECT_TRUE(write_ogg_vorbis(path, seconds));
        auto stream = AudioStream::open_ogg_file(path);
        return stream.ok() ? *stream : nullptr;
    }
};

} // namespace

TEST(AudioPlayer, MusicPlayerFinishesOncePerPlayAndNotWhenLooping)
{
    PlayerFixture f;
    auto& player = f.h.screen().add<AudioPlayer>("bgm", AudioRoute::MUSIC);
    player.set_stream(f.ogg(0.4));
    player.set_volume_db(-6);
    int finished = 0;
    player.finished.connect([&] { ++finished; });

    ASSERT_TRUE(player.play());
    f.h.advance(0.3);
    EXPECT_TRUE(player.is_playing());
    EXPECT_EQ(finished, 0);
    f.h.advance(0.2);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(player.is_playing());
    ASSERT_TRUE(player.play());
    // One second is two and a half times the length, so a repeated notice would show up.
    f.h.advance(1);
    EXPECT_EQ(finished, 2);

    player.set_loop(true);
    ASSERT_TRUE(player.play());
    // Two seconds are five rounds of 0.4 s, none of which may count as an end.
    f.h.advance(2);
    EXPECT_EQ(finished, 2);
    EXPECT_TRUE(player.is_playing());
    // Playing again restarts without a notice for the play it cuts off.
    player.set_loop(false);
    ASSERT_TRUE(player.play());
    EXPECT_EQ(finished, 2);
    f.h.advance(0.5);
    EXPECT_EQ(finished, 3);
}

TEST(AudioPlayer, OneShotPlayerFreesItselfAfterItsSound)
{
    PlayerFixture f;
    auto stream = AudioStream::from_mp3_bytes(silent_mp3(20));
    ASSERT_TRUE(stream.ok());
    auto& player = f.h.screen().add<AudioPlayer>("countdown");
    player.set_stream(*stream);
    player.set_volume_db(-4);
    player.set_free_when_finished(true);
    Weak<Node> handle = player.weak();
    ASSERT_TRUE(player.play());
    // 20 frames of 1152 samples at 44100 Hz last about 0.52 s. The two checks lie 0.05 s before
    // and 0.05 s after that end.
    f.h.advance((*stream)->duration() - 0.05);
    EXPECT_TRUE(handle);
    f.h.advance(0.1);
    EXPECT_FALSE(handle);
}

TEST(AudioPlayer, PauseHoldsThePlayUnlessThePlayerKeepsRunning)
{
    PlayerFixture f;
    auto stream = f.ogg(0.3);
    auto& held = f.h.screen().add<AudioPlayer>("held");
    auto& running = f.h.screen().add<AudioPlayer>("running");
    running.set_pause_mode(PauseMode::KEEP_RUNNING);
    int held_done = 0, running_done = 0;
    held.finished.connect([&] { ++held_done; });
    running.finished.connect([&] { ++running_done; });
    for (auto* p : { &held, &running }) {
        p->set_stream(stream);
        ASSERT_TRUE(p->play());
    }
    f.h.app().set_paused(true);
    f.h.advance(1);
    EXPECT_EQ(held_done, 0);
    EXPECT_EQ(running_done, 1);
    f.h.app().set_paused(false);
    // The pause used up none of the held player's 0.3 s, so it still needs that time now, and 0.5
    // s covers it.
    f.h.advance(0.5);
    EXPECT_EQ(held_done, 1);
}

TEST(AudioPlayer, LeavingTheTreeStopsTheSound)
{
    PlayerFixture f;
    auto& player = f.h.screen().add<AudioPlayer>("p");
    player.set_stream(f.ogg(0.5));
    ASSERT_TRUE(player.play());
    EXPECT_EQ(f.audio.playing_count(), 1u);
    // remove_child() hands the node back, so it is still alive here: the sound stops because the
    // player left the tree, not because it was destroyed.
    auto detached = f.h.screen().remove_child(player);
    EXPECT_EQ(f.audio.playing_count(), 0u);
    EXPECT_FALSE(detached->is_in_tree());
}

TEST(AudioPlayer, WithoutStreamOrServiceNothingPlays)
{
    // A bare harness instead of the fixture, so no Audio service has been added.
    AppHarness h;
    auto& player = h.screen().add<AudioPlayer>("p");
    EXPECT_FALSE(player.play());
    player.set_stream(AudioStream::from_pcm(std::vector<int16_t>(100), 22050));
    EXPECT_FALSE(player.play()) << "no Audio service";
}

} // namespace tlw::test
