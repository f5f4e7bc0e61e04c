// The app's sensing services over the real library and its channels: writers
// from the library play the outside world, the heartbeat runs on a manual
// clock, and every test has channel names of its own.
#include "common/HInput.h"
#include "common/Sensor.h"
#include "runtime/Log.h"
#include "runtime/ImageRect.h"
#include "sensing/FaceArchive.h"
#include "sensing/FaceCapture.h"
#include "sensing/FaceStrip.h"
#include "sensing/FaceStripReader.h"
#include "sensing/MatteView.h"
#include "sensing/SensorHost.h"
#include "sensing/ZysbSource.h"
#include "shell/GS.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"
#include "tests/zysb/ReplayFixture.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace tlw::test {
namespace {

// One frame at 30 a second, the step of both the manual clock and the services, so loop limits
// read as time: 300 frames are 10 s, 150 are 5 s.
constexpr double FRAME = 1.0 / 30.0;

// Fixture for tests that play the outside writer themselves. canonical_writer() opens the channel
// and sets m_people, and frame() reads m_people to decide how many bodies it publishes, so the
// writer has to be made before the first frame that publishes.
class LiveSensing : public ReplayFixture {
protected:
    // One reader of each class, on the test's clock (or the steady one).
    SensorReaders readers(bool test_clock = true)
    {
        // Each reader goes to one owner. Sensor takes the whole set, or a test first moves
        // `events` out of it for an HInput. With test_clock false, ages follow real time, which
        // HostedCore needs.
        SensorReaders r;
        r.zyt = make<zysb::ZysbZytSensor>("ZysbZytSensor", test_clock);
        r.canonical = make<zysb::ZysbCanonicalSensor>("ZysbCanonicalSensor", test_clock);
        r.v1 = make<zysb::ZysbSensor>("ZysbSensor", test_clock);
        r.events = make<zysb::ZyibReader>("ZyibReader", test_clock);
        return r;
    }

    // Opens a writer with room for six users, however many people frame() later puts in. The check
    // on open() is an EXPECT because a gtest ASSERT can only stand in a function returning void;
    // after a failed open the writer is still returned.
    zysb::ObjectPtr<zysb::ZysbLiveWriter> canonical_writer(int people = 1, zysb::Size capture = { 1280, 720 })
    {
        auto writer = make<zysb::ZysbLiveWriter>("ZysbCanonicalWriter");
        zysb::WriterInfo info;
        info.max_users = 6;
        info.sensor_type = zysb::SENSOR_TYPE_SKELETON_RECORDING;
        info.source_name = "test";
        info.capture_size = capture;
        EXPECT_TRUE(writer->open("", info)) << writer->last_error();
        m_people = people;
        return writer;
    }

    // One frame at 30 frames a second: the writer publishes, the clock moves, the services poll.
    void frame(zysb::ZysbLiveWriter* writer, Sensor& sensor, const zysb::Image* color = nullptr)
    {
        // A null writer publishes nothing while the clock and the sensor go on, which is how a
        // test plays a writer that fell silent.
        if (writer) {
            zysb::LiveFrame f;
            for (int i = 0; i < m_people; ++i) {
                // Person i sits in slot i with track id 501 + i, so slot 1 carries 502. The third
                // argument differs by 0.1 a person.
                auto person = make_person(i, 501 + i, 0.1f * float(i));
                person.screen[3] = { 0.3f, 0.8f }; // y up: the channel carries 0.2, y down
                f.people.push_back(person);
            }
            // The picture is only lent by pointer, so it must live until publish() returns; null
            // sends the frame without a picture.
            f.color = color;
            writer->publish(f);
        }
        // The clock moves after the publish and before the poll, so the newest beat is already one
        // frame (1/30 s) old when the sensor looks at it. The silence count in the first test
        // rests on this.
        m_clock.advance(FRAME);
        sensor.update(FRAME);
    }

    int m_people = 1;
};

// A 1280x720 camera picture with the person matted in alpha: a head disc of
// radius 50 around (384, 144) and a body below it; the background is a green
// that must never show.
constexpr zysb::Vec2 HEAD_Y_UP { 0.3f, 0.8f };  // (384, 144) in frame pixels
// From y up to pixel rows: (1 - 0.75) * 720 = 180. That is 36 px below the head's centre, so the
// neck still lies on the opaque disc of radius 50.
constexpr zysb::Vec2 NECK_Y_UP { 0.3f, 0.75f }; // (384, 180)
constexpr uint8_t FIGURE[4] = { 220, 120, 60, 255 };

// Paints the picture pixel by pixel. The body covers columns 340 to 429 from row 200 down to the
// bottom edge; the head disc ends at row 193, so rows 194 to 199 between the two stay clear.
zysb::Image matted_picture()
{
    zysb::Image image { 1280, 720, std::vector<uint8_t>(1280 * 720 * 4) };
    for (int y = 0; y < 720; ++y) {
        for (int x = 0; x < 1280; ++x) {
            // Four bytes a pixel, row after row: (384, 144) starts at byte (144 * 1280 + 384) * 4
            // = 738816.
            uint8_t* p = &image.rgba[(size_t(y) * 1280 + size_t(x)) * 4];
            const bool head = std::hypot(x - 384.0, y - 144.0) < 50;
            const bool body = x >= 340 && x < 430 && y >= 200;
            // The alpha is 0 but the colour is a strong green, so a step that ignores the matte
            // shows up as green instead of passing for black.
            const uint8_t background[4] = { 10, 200, 10, 0 };
            std::memcpy(p, head || body ? FIGURE : background, 4);
        }
    }
    return image;
}

// The app's services over the real channel: the writer publishes the matted
// picture with one person whose head and neck sit on it, then the app steps.
struct LiveApp {
    // The test registers the Sensor as a service of this app and keeps the plain pointer to it
    // here. From then on h.step() is what updates it, so frame() has no update call of its own.
    AppHarness h;
    Sensor* sensor = nullptr;
    // Built once and lent to each published frame, since filling 1280x720 pixels for every step
    // would be slow.
    zysb::Image picture = matted_picture();

    void frame(zysb::ZysbLiveWriter& writer, ManualClock& clock)
    {
        zysb::LiveFrame f;
        auto person = make_person(0, 501);
        // Joint 3 is the head and joint 2 the neck. Both are moved onto the painted figure, so
        // that bounds worked out from the joints enclose pixels the matte keeps.
        person.screen[3] = HEAD_Y_UP;
        person.screen[2] = NECK_Y_UP;
        f.people.push_back(person);
        f.color = &picture;
        f.matte_in_alpha = true;
        writer.publish(f);
        clock.advance(FRAME);
        h.step();
    }
};

// Follows one writer from discovery to silence. The Sensor gets no app here, as the test asks for
// joints and state but for no texture.
TEST_F(LiveSensing, ACanonicalWriterIsFoundAndActiveAndGoesStaleWhenItStops)
{
    Sensor sensor(nullptr, readers());
    auto writer = canonical_writer();
    int frames = 0;
    // The reader may need several tries to find the channel, so the loop runs until the sensor is
    // active and gives up after 300 frames.
    for (; frames < 300 && !sensor.is_active(); ++frames)
        frame(writer.get(), sensor);
    ASSERT_TRUE(sensor.is_active()) << "not active within 10 s";
    EXPECT_TRUE(sensor.is_canonical());
    EXPECT_EQ(sensor.backend_name(), "canonical");
    EXPECT_EQ(sensor.max_users(), 6);
    // One more frame, so that the joints below come from a poll made while the sensor was already
    // active.
    frame(writer.get(), sensor);
    auto joints = sensor.get_joints(0);
    ASSERT_EQ(joints.size(), 25u);
    // The reader hands out the channel's own y, which points down (0.2); the sensor turns it back
    // to y up: 1 - 0.2 = 0.8.
    EXPECT_NEAR(sensor.canonical_reader()->get_screen(0)[3].y, 0.2f, 1e-5);
    EXPECT_NEAR(joints[3].y, 0.8f, 1e-5);
    EXPECT_NEAR(joints[3].x, 0.3f, 1e-5);
    EXPECT_EQ(sensor.get_track_id(0), 501);

    // The writer stops publishing: inactive once its heartbeat is 1 s old, still connected.
    int silent = 0;
    // The last published frame already left the beat 1/30 s old, so after n silent frames its age
    // is (n + 1) / 30 s. It reaches 1 s at n = 29, or one frame later through rounding; the limit
    // of 31 leaves room for that.
    for (; silent < 150 && sensor.is_active(); ++silent)
        frame(nullptr, sensor);
    EXPECT_FALSE(sensor.is_active());
    EXPECT_GE(sensor.heartbeat_age(), 1.0);
    EXPECT_LE(silent, 31);
    // Being active depends on a fresh beat, being connected does not: a stale channel stays
    // attached.
    EXPECT_TRUE(sensor.is_connected_to_sensor());
}

TEST_F(LiveSensing, TheColourTextureComesOneFrameAfterTheFirstAskAndStaysTheSameObject)
{
    // Textures need a real app. The harness is declared before the sensor, so it is destroyed
    // after it.
    AppHarness harness;
    Sensor sensor(&harness.app(), readers());
    auto writer = canonical_writer();
    const auto color = make_image(1280, 720);
    for (int i = 0; i < 60 && !sensor.is_active(); ++i)
        frame(writer.get(), sensor, &color);
    ASSERT_TRUE(sensor.is_active());
    // The first ask returns null but also makes the request; the next frame then brings the
    // texture. A caller must take null as "not yet" and ask again.
    EXPECT_EQ(sensor.get_color_texture(), nullptr);
    frame(writer.get(), sensor, &color);
    auto texture = sensor.get_color_texture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 1280);
    EXPECT_EQ(texture->height(), 720);
    for (int i = 0; i < 3; ++i) {
        frame(writer.get(), sensor, &color);
        // Compares the object itself, not its content: new pictures go into the same texture, so a
        // view can hold on to it between frames.
        EXPECT_EQ(sensor.get_color_texture(), texture);
    }
}

TEST_F(LiveSensing, TheBodySourceReadsTwoPeopleOffTheCanonicalChannel)
{
    Sensor sensor(nullptr, readers());
    auto writer = canonical_writer(2);
    for (int i = 0; i < 60 && !sensor.is_active(); ++i)
        frame(writer.get(), sensor);
    frame(writer.get(), sensor);
    // The source keeps a pointer to the sensor, so it is declared after it. Its values are those
    // of the last sample() call.
    ZysbSource source(&sensor);
    source.sample(0.0);
    EXPECT_TRUE(source.tracked);
    EXPECT_EQ(source.p0_slot, 0);
    EXPECT_EQ(source.users_present_count(), 2);
    EXPECT_EQ(source.track_id(1), 502);
    auto multi = source.multi_points();
    // One entry for each of the six user places the writer announced, not one for each person: 0
    // and 1 are filled, the others are there but empty.
    ASSERT_EQ(multi.size(), 6u);
    EXPECT_TRUE(multi[0] && multi[1]);
    EXPECT_FALSE(multi[2]);
    // Two pixel spaces from the same point (0.3, 0.2): screen points are on the 1920x1080 canvas,
    // here (576, 216), while head bounds are in the 1280x720 camera picture, here (384, 144).
    EXPECT_NEAR(source.screen_points()[3].x, 0.3f * 1920.0f, 1e-2);
    EXPECT_NEAR(source.screen_points()[3].y, 0.2f * 1080.0f, 1e-2);
    auto head = source.head_neck_bounds(0);
    EXPECT_NEAR(head.head_px.x, 0.3f * 1280.0f, 1e-2);
    EXPECT_NEAR(head.head_px.y, 0.2f * 720.0f, 1e-2);
    EXPECT_NE(head.neck_px.x, 0.0f);
    EXPECT_GT(head.bounds_px.w, 0.0f);
    EXPECT_LE(head.bounds_px.w, 1280.0f);
}

// Walks the event reader through its two limits: at a beat age of 2 s it stops counting as active
// but still takes events, and past 2 s it closes.
TEST_F(LiveSensing, AnEventHeartbeatOfExactlyTwoSecondsKeepsTheReaderOpenButInactive)
{
    auto writer = make<zysb::ZyibWriter>("ZyibWriter");
    ASSERT_TRUE(writer->open("")) << writer->last_error();
    writer->heartbeat();
    HInput input(make<zysb::ZyibReader>("ZyibReader"));
    std::vector<ActionEvent> got;
    input.action.connect([&](const ActionEvent& e) { got.push_back(e); });
    input.update(FRAME);
    ASSERT_TRUE(input.is_action_source_active());
    writer->emit({ 1, "squat", zysb::STAGE_COMPLETE, 1.0f, -1.0f });
    input.update(FRAME);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].person_id, 1);
    EXPECT_EQ(got[0].name, "squat");

    m_clock.advance(2.0); // exactly 2 s since the last beat
    input.update(FRAME);
    EXPECT_FALSE(input.is_action_source_active());
    // Emitting an event does not renew the heartbeat. This one still arrives at age 2.0, yet the
    // reader closes at 2.01 although events were written in between.
    writer->emit({ 0, "squat", zysb::STAGE_PROGRESS, 0.5f, 7.0f });
    input.update(FRAME);
    EXPECT_EQ(got.size(), 2u); // still open: the event is polled

    m_clock.advance(0.01);
    writer->emit({ 0, "squat", zysb::STAGE_COMPLETE, 1.0f, -1.0f });
    input.update(FRAME);
    EXPECT_EQ(got.size(), 2u); // closed in this frame
    EXPECT_FALSE(input.is_action_source_active());

    writer->heartbeat();
    // The clock stands still here, so the one new beat stays at age zero. The 50 updates pass 50 /
    // 30 = 1.7 s of frame time, in which the closed reader opens again.
    for (int i = 0; i < 50; ++i)
        input.update(FRAME);
    EXPECT_TRUE(input.is_action_source_active());
}

TEST_F(LiveSensing, ASecondWriterAlreadyOnTheChannelLeavesTheHostDormant)
{
    TempDir folder;
    GS gs;
    auto writer = canonical_writer();
    auto r = readers();
    // Taken out before the rest of the set is moved into the Sensor, so that the event reader
    // belongs to the HInput alone.
    auto events = std::move(r.events);
    Sensor sensor(nullptr, std::move(r));
    HInput input(std::move(events));
    SensorHostSetup setup;
    setup.factory = m_factory;
    setup.private_data = folder / "private";
    setup.resources = folder / "resources";
    LogCapture log;
    SensorHost host(sensor, input, gs, std::move(setup));
    // 120 frames are 4 s. The hosted tests below see the core start after 61 frames, about 2 s, so
    // a host that missed the outside writer would have started one by now.
    for (int i = 0; i < 120; ++i) {
        frame(writer.get(), sensor);
        input.update(FRAME);
        host.update(FRAME);
    }
    EXPECT_EQ(host.phase(), SensorHost::Phase::DORMANT);
    EXPECT_FALSE(host.has_core());
    EXPECT_EQ(host.judgement_id(), "");
    // The message says that an outside supplier was detected and that the host will not run a
    // core. The text is matched as it stands, so rewording it in the host breaks this test.
    EXPECT_TRUE(log.contains("[SensorHost] 偵測到外部供給者，不託管（D48 單一寫入者）"));
}

// The host with the real core, on the steady clock (the core's worker beats
// in real time); frame deltas are fixed, and each frame leaves the worker a moment.
class HostedCore : public LiveSensing {
protected:
    // gtest calls only this override, so the base SetUp has to be called by hand, ahead of
    // readers().
    void SetUp() override
    {
        LiveSensing::SetUp();
        auto r = readers(false);
        auto events = std::move(r.events);
        sensor = std::make_unique<Sensor>(nullptr, std::move(r));
        input = std::make_unique<HInput>(std::move(events));
    }

    // Kept out of SetUp so that a test can first write private/replay_dir.txt, which names the
    // recording for the core to play.
    SensorHost& make_host()
    {
        SensorHostSetup setup;
        setup.factory = m_factory;
        setup.private_data = folder / "private";
        setup.resources = folder / "resources";
        host = std::make_unique<SensorHost>(*sensor, *input, gs, std::move(setup));
        return *host;
    }

    // Needs make_host() first, as it uses the host unconditionally. The host comes last and so
    // sees what sensor and input took in during the same frame. With sleep_ms 0 frame time runs
    // far ahead of the core's real time.
    void step(int frames = 1, int sleep_ms = 2)
    {
        for (int i = 0; i < frames; ++i) {
            sensor->update(FRAME);
            input->update(FRAME);
            host->update(FRAME);
            if (sleep_ms > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(sleep_ms));
        }
    }

    // Steps until `done` holds, at most `seconds` of wall time.
    bool step_until(const std::function<bool()>& done, double seconds)
    {
        return eventually([&] {
            step();
            return done();
        }, seconds);
    }

    // Members are destroyed from the last to the first: the host goes before the sensor, the input
    // and the GS it was given by reference, and the folder goes at the very end.
    TempDir folder;
    GS gs;
    std::unique_ptr<Sensor> sensor;
    std::unique_ptr<HInput> input;
    std::unique_ptr<SensorHost> host;
};

TEST_F(HostedCore, AReplayThatEndedStallsAndTheHostRebuildsTheCore)
{
    // Six frames without a loop: the recording runs out at once, and the frame count then stands
    // still, which is what the host must notice.
    const auto replay = write_replay("replay", ReplayPlan { .frames = 6, .loop = false });
    std::filesystem::create_directories(folder / "private");
    std::ofstream(folder / "private" / "replay_dir.txt") << replay << "\n";
    LogCapture log;
    auto& host = make_host();
    step(61, 0); // past the external-writer wait: the core starts
    ASSERT_EQ(host.phase(), SensorHost::Phase::RUNNING) << log.lines().back();
    ASSERT_TRUE(step_until([&] { return gs.live; }, 5.0));
    EXPECT_EQ(log.count("[SensorHost] Sensor 已連上託管核心 → GS.live = true"), 1u);
    // Waits until all six frames are captured. A count still rising would make the readings below
    // differ and put off the rebuild.
    ASSERT_TRUE(eventually([&] { return host.core_stats().value("frames_captured", 0) >= 6; }, 5.0));

    // Three equal frame counts after the first reading: the core is rebuilt.
    gs.live = false;
    // The cast drops the fraction and the + 1 makes up for it, so each run of this many frames
    // spans at least one whole stats period.
    const int frames_per_reading = static_cast<int>(SensorHost::kStatsPeriodSec / FRAME) + 1;
    // Without sleeping, the periods pass in frame time, so the stall is reached in moments of real
    // time. Three runs must not be enough; the fourth completes the third equal count.
    step(frames_per_reading * 3, 0);
    EXPECT_FALSE(log.contains("感測停滯"));
    step(frames_per_reading, 0);
    EXPECT_TRUE(log.contains("[SensorHost] 感測停滯 15s → 重建核心"));
    ASSERT_TRUE(step_until([&] { return gs.live; }, 5.0));
    EXPECT_EQ(log.count("[SensorHost] Sensor 已連上託管核心 → GS.live = true"), 2u);
}

// Shows that the event heartbeat does not depend on events: with no judge left to emit anything,
// the beat must stay fresh while both event counters stand still.
TEST_F(HostedCore, WithEveryJudgeUnsubscribedTheEventHeartbeatStaysYoungAndNothingComes)
{
    const auto replay = write_replay("replay", ReplayPlan { .frames = 30 });
    std::filesystem::create_directories(folder / "private");
    std::ofstream(folder / "private" / "replay_dir.txt") << replay << "\n";
    auto& host = make_host();
    step(61, 0);
    ASSERT_EQ(host.phase(), SensorHost::Phase::RUNNING);
    ASSERT_TRUE(step_until([&] { return input->is_action_source_active(); }, 5.0));
    // A copy of the list, so unsubscribing inside the loop cannot change what is being iterated.
    const auto judges = host.lab_available();
    ASSERT_FALSE(judges.empty());
    for (const auto& judge : judges)
        host.lab_unsubscribe(judge);
    step(3, 10); // what a judge emitted before it went is taken in here
    const auto written = host.core_stats().value("events_emitted", -1);
    const auto polled = input->events_received();

    for (int sample = 0; sample < 50; ++sample) { // every 0.1 s for 5 s
        step(3, 33);
        // The age is measured on the steady clock, because these readers were built with
        // test_clock false.
        EXPECT_LT(input->reader()->heartbeat_age(), 1.0) << "sample " << sample;
        EXPECT_TRUE(input->is_action_source_active()) << "sample " << sample;
    }
    EXPECT_EQ(host.core_stats().value("events_emitted", -1), written);
    EXPECT_EQ(input->events_received(), polled);
}

// Starts the bench again and again with no stop in between, so each start has to replace the run
// before it.
TEST_F(HostedCore, TwelveBenchStartsInARowEachBecomeActiveWithTheirPlayers)
{
    const auto replay = write_replay("bench-replay", ReplayPlan { .frames = 30 });
    auto& host = make_host();
    // The counts go up, go down and repeat (3 then 3), so the user limit is seen to change both
    // ways as well as to stay.
    const int players[] = { 1, 3, 2, 3, 1, 2, 3, 3, 1, 2, 1, 3 };
    int round = 0;
    for (int count : players) {
        BenchStart options;
        options.replay = replay;
        options.realtime = true;
        options.loop = true;
        options.max_users = count;
        // Even rounds pass -1 and odd rounds 1, so the matte setting changes at each restart too.
        options.matte = round % 2 == 0 ? -1 : 1;
        const Result<void> started = host.bench_start(options);
        ASSERT_TRUE(started.ok()) << "round " << round << ": " << started.error();
        // Being active alone could still be the previous run; the user count tells them apart
        // whenever it changed, as in round 1, which wants 3 after 1.
        EXPECT_TRUE(step_until([&] { return sensor->is_active() && sensor->max_users() == count; }, 3.0))
            << "round " << round << " with " << count << " players";
        ++round;
    }
    EXPECT_EQ(host.phase(), SensorHost::Phase::BENCH);
    host.bench_stop();
    // Two frames without sleeping: the sensor has to drop out as a result of the stop, not after a
    // long wait in the loop.
    step(2, 0);
    EXPECT_FALSE(sensor->is_active());
}

} // namespace
} // namespace tlw::test

namespace tlw::test {
namespace {

TEST_F(LiveSensing, AMatteViewShowsThePersonMirroredAndTheScreenAroundIt)
{
    LiveApp app;
    app.sensor = &app.h.app().add_service<Sensor>(&app.h.app(), readers());
    auto writer = canonical_writer();
    auto& view = app.h.screen().add<MatteView>();
    // 90 frames are 3 s, time for the sensor to find the writer and for the view to reach the full
    // opacity checked below.
    for (int i = 0; i < 90; ++i)
        app.frame(*writer, m_clock);
    ASSERT_TRUE(app.sensor->is_active());
    ASSERT_TRUE(app.sensor->has_matte());
    ASSERT_TRUE(view.picture().is_visible()) << "the canonical channel gives the whole matted frame";
    EXPECT_FLOAT_EQ(view.picture().opacity(), 1);
    auto shot = app.h.capture();
    // Frame (384, 144) lands at canvas (576, 216), mirrored to x 1344.
    const Color figure { FIGURE[0], FIGURE[1], FIGURE[2], 255 };
    EXPECT_EQ(shot.pixel(1344, 216), figure) << "the head";
    // Traced back: 1920 - 1342 = 578 on the unmirrored canvas, and 578 / 1.5 = 385 across, 800 /
    // 1.5 = 533 down in the picture, which is inside the body.
    EXPECT_EQ(shot.pixel(1342, 800), figure) << "the body";
    // Unmirrored, this is picture column (1920 - 576) / 1.5 = 896, where there is only clear
    // background. Black, not green, proves that the matte was applied.
    EXPECT_EQ(shot.pixel(576, 216), (Color { 0, 0, 0, 255 })) << "nothing on the unmirrored side";
    // Picture row 80 / 1.5 = 53, above the disc's top edge near row 94.
    EXPECT_EQ(shot.pixel(1344, 80), (Color { 0, 0, 0, 255 })) << "the screen above the head, where the matte is clear";
}

// Takes faces the whole way: camera picture, head bounds, cut tile, archive, strip on disk, and
// back through the reader.
TEST_F(LiveSensing, ASamplingPassFillsAFaceStripThatReadsBack)
{
    LiveApp app;
    app.sensor = &app.h.app().add_service<Sensor>(&app.h.app(), readers());
    auto writer = canonical_writer();
    ZysbSource source(app.sensor);
    FaceArchive archive(6, 60.0);
    int samples = 0;
    for (int i = 0; i < 150; ++i) {
        app.frame(*writer, m_clock);
        // Passes fall on i = 29, 59, 89, 119 and 149, five in all.
        if (i % 30 != 29)
            continue;
        // One sampling pass a second.
        source.sample(0.0);
        const Image* colour = source.color_image();
        // A pass without a picture is skipped, not failed, so fewer than five samples may come in;
        // the test asks for at least one.
        if (!colour)
            continue;
        for (int slot = 0; slot < 6; ++slot) {
            if (!source.user_present(slot))
                continue;
            const HeadRecord head = source.head_neck_bounds(slot);
            auto tile = FaceCapture::make_tile(colour, head.head_px, head.neck_px, head.bounds_px, head.matte);
            // The tile is optional and is tested first, as taking its address is valid only when
            // it holds an image. Only samples that went into the strip are counted, to be compared
            // with the saved frame count.
            if (tile && archive.add_sample(slot, &*tile, i * FRAME).strip)
                ++samples;
        }
    }
    ASSERT_GE(samples, 1);
    ASSERT_TRUE(archive.has_best(0));
    EXPECT_FALSE(archive.has_best(1));

    TempDir root;
    const FaceSaveResult saved = FaceStrip::save(0, "free_03Lantern_20261231-120000", &archive, root.path().string(),
        source.track_id(0));
    ASSERT_TRUE(saved.ok);
    EXPECT_EQ(saved.frame_count, samples);
    // The reader is given the folder that holds the strip, not the strip's own path.
    const auto faces = FaceStripReader::top_faces(std::filesystem::path(saved.strip_path).parent_path().string(), 3);
    ASSERT_GE(faces.size(), 1u);
    for (const FaceEntry& face : faces) {
        ASSERT_EQ(face.image.width(), 256);
        // (128, 128) is the centre of the 256x256 tile. Opaque there and clear at (3, 3) shows
        // that alpha survived the cut, the save and the load.
        EXPECT_EQ(face.image.pixel(128, 128).a, 255) << "the head in the middle";
        EXPECT_EQ(face.image.pixel(3, 3).a, 0) << "the clear background in the corner";
        EXPECT_NEAR(face.image.pixel(128, 128).r, FIGURE[0], 2);
    }
}

} // namespace
} // namespace tlw::test
