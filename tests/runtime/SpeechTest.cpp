/*
 * Runs the Speech service against real synthesis and checks which notices each utterance gets, and
 * in what order. SpeechOutputs builds an app with Audio and Speech, connects the three utterance
 * signals to a Journal, and runs its tests once with an audio device and once without. Tests
 * speak, step frames until a notice appears in the journal, then compare its entries. A build
 * without speech runs the first test alone and skips the rest.
 */
#include "runtime/App.h"
#include "runtime/Speech.h"
#include "tests/support/AppHarness.h"
#include "tests/support/PumpUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace tlw::test {

namespace {

// Synthesis runs on a real thread: frames are stepped with short real
// sleeps until `done` holds. The frame clock itself stays the harness's.
template<typename F>
bool step_until_real(AppHarness& h, F done, double real_seconds = 30)
{
    return pump_until(h, done, real_seconds);
}

// `time` is the app's frame clock when the notice arrived. `seconds` is the sound length that
// comes with a "started" notice and is 0 for the other two kinds.
struct Journal {
    struct Entry {
        std::string what;
        int64_t id;
        double time;
        double seconds;
    };
    std::vector<Entry> entries;
    int count(const std::string& what, int64_t id) const
    {
        return int(std::count_if(entries.begin(), entries.end(), [&](auto& e) { return e.what == what && e.id == id; }));
    }
    // Gives the first match, or null when there is none. The pointer goes into `entries`, so a
    // later notice that grows the vector can invalidate it; fetch it after the stepping is done.
    const Entry* find(const std::string& what, int64_t id) const
    {
        for (auto& e : entries)
            if (e.what == what && e.id == id)
                return &e;
        return nullptr;
    }
};

} // namespace

TEST(Speech, WithoutTheBuildSwitchNothingIsSpoken)
{
    if (Speech::is_built())
        GTEST_SKIP() << "built with speech";
    AppHarness h;
    auto& audio = h.app().add_service<Audio>(AudioConfig { .output = AudioOutput::NONE });
    auto& speech = h.app().add_service<Speech>(h.app(), audio);
    EXPECT_FALSE(speech.is_ready());
    EXPECT_FALSE(speech.speak("hello", {}));
    EXPECT_FALSE(speech.is_speaking());
    EXPECT_TRUE(speech.voices().empty());
}

class SpeechOutputs : public ::testing::TestWithParam<AudioOutput> {
protected:
    void SetUp() override
    {
        // A skip or a failed assert in SetUp makes gtest leave out the test body, so the tests can
        // rely on a started engine.
        if (!Speech::is_built())
            GTEST_SKIP() << "built without speech";
        ASSERT_TRUE(speech.wait_until_started(30));
        ASSERT_TRUE(speech.is_ready()) << "espeak-ng did not start";
        auto& j = journal;
        speech.utterance_started.connect([&](int64_t id, double s) { j.entries.push_back({ "started", id, h.app().time(), s }); });
        speech.utterance_ended.connect([&](int64_t id) { j.entries.push_back({ "ended", id, h.app().time(), 0 }); });
        speech.utterance_cancelled.connect([&](int64_t id) { j.entries.push_back({ "cancelled", id, h.app().time(), 0 }); });
    }

    SpeakOptions options(int64_t id, bool interrupt = false)
    {
        SpeakOptions o;
        o.voice_id = "gmw/en-US";
        o.volume = 80;
        o.utterance_id = id;
        o.interrupt = interrupt;
        return o;
    }

    // Members are initialised in the order declared: Audio needs the app in `h`, and Speech needs
    // both. Keep this order.
    AppHarness h;
    Audio& audio = h.app().add_service<Audio>(AudioConfig { .output = GetParam() });
    Speech& speech = h.app().add_service<Speech>(h.app(), audio);
    Journal journal;
};

TEST_P(SpeechOutputs, VoicesAreFoundByLanguageTag)
{
    auto voices = speech.voices();
    ASSERT_FALSE(voices.empty());
    struct Case {
        const char* tag;
        const char* first_id;
    };
    // Tags match without regard to case, and with '_' for '-', so "EN_us" finds the same voice as
    // "en-US". Both "zh" and "cmn" lead to the Mandarin voice.
    const Case cases[] = {
        { "en-US", "gmw/en-US" }, { "EN_us", "gmw/en-US" }, { "zh", "sit/cmn" }, { "cmn", "sit/cmn" },
        { "th", "tai/th" }, { "ja", "jpx/ja" }, { "yue", "sit/yue" },
    };
    for (auto c : cases) {
        auto found = speech.voices_for_language(c.tag);
        ASSERT_FALSE(found.empty()) << c.tag;
        EXPECT_EQ(found.front().id, c.first_id) << c.tag;
    }
    // The match does not widen the request: "zh" has a voice, but "zh-TW" finds none instead of
    // falling back to it.
    EXPECT_TRUE(speech.voices_for_language("zh-TW").empty());
    EXPECT_TRUE(speech.voices_for_language("").empty());
    // A narrower tag is found by its wider one.
    auto english = speech.voices_for_language("en-gb");
    EXPECT_TRUE(std::any_of(english.begin(), english.end(), [](auto& v) { return v.id == "gmw/en-GB-scotland"; }));
}

TEST_P(SpeechOutputs, EndNoticeComesOnlyAfterTheWholeSoundHasPlayed)
{
    double spoken_at = h.app().time();
    ASSERT_TRUE(speech.speak("Hello there, this is a test.", options(7)));
    EXPECT_TRUE(speech.is_speaking());
    // The assert stops the test here if the notice does not come, so `ended` below is not null.
    ASSERT_TRUE(step_until_real(h, [&] { return journal.find("ended", 7) != nullptr; }));
    const auto* started = journal.find("started", 7);
    const auto* ended = journal.find("ended", 7);
    ASSERT_NE(started, nullptr);
    EXPECT_GT(started->seconds, 0.5);
    EXPECT_GE(ended->time - started->time, started->seconds);
    EXPECT_GE(ended->time - spoken_at, started->seconds);
    // The end may come up to two frames late, but not early. With frames of 1/60 s, a sound of 1.5
    // s must end between 1.5 and about 1.533 s after its start.
    EXPECT_LE(ended->time - started->time, started->seconds + 2 * h.delta());
    EXPECT_FALSE(speech.is_speaking());
    EXPECT_EQ(journal.count("cancelled", 7), 0);
    EXPECT_EQ(journal.count("ended", 7), 1);
}

TEST_P(SpeechOutputs, CancelledUtterancesNeverGetAnEndNotice)
{
    // Stopped while playing.
    ASSERT_TRUE(speech.speak("A sentence long enough to be cut off in the middle.", options(1)));
    ASSERT_TRUE(step_until_real(h, [&] { return journal.find("started", 1) != nullptr; }));
    // A few more frames put the stop in the middle of the sound, not in the frame that started it.
    h.step(3);
    speech.stop();
    EXPECT_FALSE(speech.is_speaking());
    // Stopped before its synthesis was done.
    ASSERT_TRUE(speech.speak("Never heard.", options(2)));
    speech.stop();
    // Cut off by an interrupting utterance.
    ASSERT_TRUE(speech.speak("Also never heard.", options(3)));
    // Utterance 3 is still waiting when 4 arrives with `interrupt` set, so 3 is cancelled without
    // having started.
    ASSERT_TRUE(speech.speak("Heard.", options(4, true)));
    ASSERT_TRUE(step_until_real(h, [&] { return journal.find("ended", 4) != nullptr; }));
    // Runs the frame clock on for 5 s so that a stray end notice for 1, 2 or 3 would have time to
    // show up.
    h.advance(5);
    for (int64_t id : { 1, 2, 3 }) {
        EXPECT_EQ(journal.count("cancelled", id), 1) << id;
        EXPECT_EQ(journal.count("ended", id), 0) << id;
    }
    EXPECT_EQ(journal.count("started", 2), 0);
    EXPECT_EQ(journal.count("started", 3), 0);
    EXPECT_EQ(journal.count("cancelled", 4), 0);
}

TEST_P(SpeechOutputs, WithoutInterruptUtterancesQueueInOrder)
{
    ASSERT_TRUE(speech.speak("First.", options(10)));
    ASSERT_TRUE(speech.speak("Second.", options(11)));
    ASSERT_TRUE(step_until_real(h, [&] { return journal.find("ended", 11) != nullptr; }));
    std::vector<std::string> order;
    for (auto& e : journal.entries)
        order.push_back(e.what + " " + std::to_string(e.id));
    // Comparing the whole journal also rules out cancel notices and repeats, and shows that 11
    // does not start until 10 has ended.
    EXPECT_EQ(order, (std::vector<std::string> { "started 10", "ended 10", "started 11", "ended 11" }));
    EXPECT_GE(journal.find("started", 11)->time, journal.find("ended", 10)->time);
}

// Runs each TEST_P above twice; the lambda gives the runs readable names, which must be unique
// within the suite.
INSTANTIATE_TEST_SUITE_P(Output, SpeechOutputs, ::testing::Values(AudioOutput::DEVICE, AudioOutput::NONE),
    [](const auto& info) { return info.param == AudioOutput::DEVICE ? "Device" : "NoDevice"; });

} // namespace tlw::test
