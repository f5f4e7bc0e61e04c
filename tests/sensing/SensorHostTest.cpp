/*
 * Drives a SensorHost through its phases: the wait for an outside writer, the camera permission, a
 * running core, the rebuild after a stall, and bench mode. HostRig joins a Sensor, an HInput and
 * the host to fake channels and a fake core, and the FakeCoreLog shared with that core shows which
 * settings and calls reached it. Time moves only by steps of FRAME, so a wait of 2 s means 60
 * updates, whatever the wall clock says. Files, flags and the LogCapture are prepared before the
 * host is made when a test depends on what it does or logs at the start. Many checks compare exact
 * log text, so rewording a message in the host breaks them.
 */
#include "sensing/SensorHost.h"

#include "common/HInput.h"
#include "common/Sensor.h"
#include "runtime/Log.h"
#include "shell/GS.h"
#include "tests/support/AppHarness.h"
#include "tests/support/FakeZysb.h"
#include "tests/support/TempDir.h"
#include "tests/support/WriteFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

using namespace tlw;
using namespace tlw::test;

namespace {

constexpr double FRAME = 1.0 / 30.0;
using Phase = SensorHost::Phase;

// A host over stand-in readers and a stand-in core; the live channel is the
// zyt one the core would write, driven by the test.
struct HostRig {
    // Order matters here: members are destroyed in reverse, so the host goes before the Sensor,
    // HInput and GS it was given, and those go before the fake channels and the core log they work
    // on.
    TempDir folder;
    FakeLibrary library;
    FakeCoreLog core;
    FakeChannel live;
    FakeEventChannel events;
    GS gs;
    std::unique_ptr<Sensor> sensor;
    std::unique_ptr<HInput> input;
    std::unique_ptr<SensorHost> host;
    // The host reads granted and players through lambdas, so a test may change them after
    // make_host(), as the permission test does in the middle of its run. The lambdas capture this,
    // so a rig must stay where it was built.
    bool granted = true;
    int requests = 0;
    int players = 2;
    bool external = false; // an outside writer holds the channel
    std::filesystem::path content_base; // none unless a test sets one

    explicit HostRig(bool with_core = true)
    {
        live.writer_present = false; // nobody writes until the core runs
        // Without this registration the library has no class for the host to create, which is the
        // dormant case of the first test.
        if (with_core)
            library.add("ZytSensorCore", [this] { return new FakeCore(core); });
        SensorReaders readers;
        readers.zyt = own<zysb::ZysbZytSensor>(new FakeZytReader(live));
        sensor = std::make_unique<Sensor>(nullptr, std::move(readers));
        input = std::make_unique<HInput>(own<zysb::ZyibReader>(new FakeEventReader(events)));
    }

    SensorHost& make_host()
    {
        SensorHostSetup setup;
        setup.factory = library.factory();
        setup.private_data = folder / "private";
        setup.resources = folder / "resources";
        // Taken over once, unlike the values behind lambdas: a test has to set content_base before
        // it calls make_host().
        setup.content_base = content_base;
        setup.max_players = [this] { return players; };
        setup.camera_granted = [this] { return granted; };
        setup.request_camera = [this] { ++requests; };
        host = std::make_unique<SensorHost>(*sensor, *input, gs, std::move(setup));
        return *host;
    }

    // One frame in the app's order: services poll the channel, then the host.
    void frame()
    {
        if (!external) {
            // Decided before the host updates, so a core started in this frame first publishes in
            // the next one. Once the host drops its core, the writer vanishes from the channel in
            // the same way.
            const bool writing = host && host->has_core();
            live.writer_present = writing;
            live.pid = writing ? 1234 : 0;
            if (writing)
                live.publish();
        }
        sensor->update(FRAME);
        input->update(FRAME);
        // The host is used without a check here, so make_host() must have been called before the
        // first frame.
        host->update(FRAME);
    }
    // Rounds to whole frames, so that a quotient just under a whole number does not lose one:
    // run(1.9) gives 57 frames and run(0.2) gives 6.
    void run(double seconds)
    {
        for (int i = 0, n = static_cast<int>(seconds / FRAME + 0.5); i < n; ++i)
            frame();
    }
};

BenchStart with_seg(const std::string& seg)
{
    BenchStart options;
    options.seg = seg;
    return options;
}

// The bench start's error text, "" when it started.
std::string bench_error(SensorHost& host, const BenchStart& options)
{
    const Result<void> started = host.bench_start(options);
    return started ? "" : started.error();
}

} // namespace

TEST(SensorHost, WithoutTheCoreClassItIsDormantAndNeutral)
{
    HostRig rig(false);
    auto& host = rig.make_host();
    // Well past the 2 s wait for an outside writer, so the host is dormant because the class is
    // absent and not because it is still waiting.
    rig.run(5);
    EXPECT_EQ(host.phase(), Phase::DORMANT);
    EXPECT_FALSE(host.has_core());
    EXPECT_EQ(host.judgement_id(), "");
    EXPECT_TRUE(host.core_stats().empty());
    EXPECT_TRUE(host.lab_available().empty());
    EXPECT_FALSE(host.lab_subscribe("squat"));
    EXPECT_FALSE(host.needs_legs("squat"));
    EXPECT_TRUE(host.action_params("squat").empty());
    EXPECT_FALSE(host.set_action_param("squat", "enter", 10));
    EXPECT_EQ(host.stop_skeleton_recording(), "");
    EXPECT_EQ(host.compress_skeleton_csv("/tmp/x.csv"), "");
    EXPECT_EQ(bench_error(host, {}), "這個組合沒有託管核心");
    EXPECT_FALSE(rig.gs.live);
}

TEST(SensorHost, AnotherWriterOnTheChannelLeavesItDormant)
{
    HostRig rig;
    // Keeps frame() from touching the channel; otherwise it would clear writer_present in the
    // first frame, as the host has no core.
    rig.external = true; // an external service already writes
    rig.live.writer_present = true;
    // Created before the host, because the message about the available core is expected before any
    // frame has run.
    LogCapture log;
    auto& host = rig.make_host();
    EXPECT_TRUE(log.contains("[SensorHost] ZytSensorCore 可用；等待外部供給者 2.0s"));
    rig.run(5);
    EXPECT_EQ(host.phase(), Phase::DORMANT);
    EXPECT_TRUE(log.contains("[SensorHost] 偵測到外部供給者，不託管（D48 單一寫入者）"));
    EXPECT_EQ(rig.core.started, 0);
    EXPECT_FALSE(host.has_core());
    EXPECT_EQ(host.judgement_id(), "");
}

TEST(SensorHost, StartsAfterTheExternalWaitAndAnnouncesLiveOnce)
{
    HostRig rig;
    // Only the first line counts, and the blanks around it are dropped: the core must receive
    // exactly /data/replays/one.
    write_file(rig.folder / "private" / "replay_dir.txt", "  /data/replays/one \n second line\n");
    LogCapture log;
    auto& host = rig.make_host();
    // 57 frames, just short of the 60 that make up the 2 s wait. The next 6 frames cross that
    // limit, and one more leaves room for the start itself.
    rig.run(1.9);
    EXPECT_EQ(host.phase(), Phase::WAIT_EXTERNAL);
    rig.run(0.2);
    rig.frame();
    EXPECT_EQ(host.phase(), Phase::RUNNING);
    EXPECT_EQ(rig.core.started, 1);
    EXPECT_EQ(rig.core.players, 2);
    EXPECT_EQ(rig.core.width, 640);
    EXPECT_EQ(rig.core.replay_dir, "/data/replays/one");
    EXPECT_TRUE(log.contains("[SensorHost] REPLAY 覆寫：/data/replays/one"));
    EXPECT_EQ(rig.core.subscribed, (std::vector<std::string> { "squat", "arm_curl" }));
    EXPECT_TRUE(log.contains("[SensorHost] 核心運行中；可判定動作 2 種；matting=true；AE 15–30"));
    EXPECT_EQ(host.ae_fps_range, (std::array<int, 2> { 15, 30 }));
    EXPECT_EQ(host.judgement_id(), "0123456789abcdef");

    rig.run(1.5); // the reader's next try opens the core's channel
    EXPECT_TRUE(rig.gs.live);
    EXPECT_EQ(log.count("[SensorHost] Sensor 已連上託管核心 → GS.live = true"), 1u);
    // The connection holds during these two seconds, so the count must stay at 1: the message
    // belongs to the change to connected, not to each update.
    rig.run(2);
    EXPECT_EQ(log.count("[SensorHost] Sensor 已連上託管核心 → GS.live = true"), 1u);
}

TEST(SensorHost, TheUsersReplayDirWinsOverTheContentBasesDemoFolder)
{
    struct Case {
        const char* name;
        // nullopt means that no file is written, while "\n" writes a file with a blank first line.
        // Both must let the demo folder through.
        std::optional<std::string> own;  // the private replay_dir.txt
        bool content_base;               // whether there is a content base
        std::optional<std::string> demo; // the content base's replay_dir.txt
        std::string expected;            // "@" stands for the temporary folder
    };
    const Case cases[] = {
        { "the demo folder, relative to the base", std::nullopt, true, "camera_replays/one_person\n",
            "@/content/camera_replays/one_person" },
        { "a relative path leaving the base", std::nullopt, true, " ../shared/one \r\n", "@/shared/one" },
        { "an absolute demo path", std::nullopt, true, "/demo/replays/one\n", "/demo/replays/one" },
        { "the user's own file wins", "/mine/replay\n", true, "camera_replays/one_person\n", "/mine/replay" },
        { "an empty own file names nothing", "\n", true, "camera_replays/one_person\n",
            "@/content/camera_replays/one_person" },
        { "no content base", std::nullopt, false, std::nullopt, "" },
        { "a base without the file", std::nullopt, true, std::nullopt, "" },
        { "an empty demo file", std::nullopt, true, " \n", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HostRig rig;
        const std::string root = rig.folder.path().string();
        // Made even for the case without a content base, so what differs there is only that the
        // host is not told about it.
        std::filesystem::create_directories(rig.folder / "content");
        if (c.content_base)
            rig.content_base = rig.folder / "content";
        if (c.own)
            write_file(rig.folder / "private" / "replay_dir.txt", *c.own);
        if (c.demo)
            write_file(rig.folder / "content" / "replay_dir.txt", *c.demo);
        LogCapture log;
        auto& host = rig.make_host();
        rig.run(2.2);
        // A failed ASSERT leaves the whole test, so the cases after it do not run; the trace names
        // the one that stopped it.
        ASSERT_EQ(host.phase(), Phase::RUNNING);
        std::string expected = c.expected;
        // For " ../shared/one \r\n" the host trims the text, joins it to <root>/content and
        // resolves the "..", which gives <root>/shared/one.
        if (expected.starts_with("@"))
            expected = root + expected.substr(1);
        EXPECT_EQ(rig.core.replay_dir, expected);
        // With nothing expected, the text searched for is the bare prefix, so this also proves
        // that no override of any kind was logged.
        EXPECT_EQ(log.contains("[SensorHost] REPLAY 覆寫：" + expected), !expected.empty());
        // The content base's choice is read, never copied into the private data.
        EXPECT_EQ(std::filesystem::exists(rig.folder / "private" / "replay_dir.txt"), c.own.has_value());
    }
}

TEST(SensorHost, PlayersAreClampedAndAFailedStartIsFinal)
{
    HostRig rig;
    rig.players = 7;
    rig.core.start_result = false;
    rig.core.error = "live camera tracking needs a pose model";
    LogCapture log;
    auto& host = rig.make_host();
    rig.run(3);
    EXPECT_EQ(rig.core.players, 3);
    EXPECT_EQ(host.phase(), Phase::DORMANT);
    EXPECT_FALSE(host.has_core());
    EXPECT_TRUE(log.contains("[SensorHost] 核心啟動失敗：live camera tracking needs a pose model"));
    // Thirty more seconds without a second attempt: started counts the failed start too, and it
    // must stay at 1.
    rig.run(30);
    EXPECT_EQ(rig.core.started, 1);
}

TEST(SensorHost, WaitsForTheCameraPermissionAtMostTwentySeconds)
{
    HostRig rig;
    rig.granted = false;
    LogCapture log;
    auto& host = rig.make_host();
    rig.run(2.1);
    EXPECT_EQ(host.phase(), Phase::WAIT_PERMISSION);
    EXPECT_EQ(rig.requests, 1);
    // 63 + 594 frames come to 21.9 s, just under the 2 s outside wait plus 20 s for the
    // permission. The 0.3 s after that pass 22 s, and the core is started although granted is
    // still false.
    rig.run(19.8);
    EXPECT_EQ(rig.core.started, 0);
    rig.run(0.3);
    EXPECT_TRUE(log.contains("[SensorHost] 權限未確認，仍嘗試啟動（無相機平台屬正常路徑）"));
    EXPECT_EQ(rig.core.started, 1);

    HostRig later;
    later.granted = false;
    LogCapture log2;
    auto& host2 = later.make_host();
    later.run(3);
    later.granted = true;
    // The grant must be noticed and the core running within two frames, long before the 20 s are
    // over.
    later.frame();
    later.frame();
    EXPECT_TRUE(log2.contains("[SensorHost] CAMERA 已授權"));
    EXPECT_EQ(host2.phase(), Phase::RUNNING);
}

TEST(SensorHost, MeasuresCaptureRateAndRebuildsTheCoreAfterAFifteenSecondStall)
{
    HostRig rig;
    LogCapture log;
    auto& host = rig.make_host();
    rig.run(2.2);
    ASSERT_EQ(host.phase(), Phase::RUNNING);
    rig.core.frames_captured = 100;
    rig.run(5.0); // first reading
    rig.core.frames_captured = 250;
    rig.run(5.0);
    // 150 new frames between two readings 5 s apart: (250 - 100) / 5 = 30.
    EXPECT_NEAR(host.capture_fps, 30.0, 1e-9);

    // Three equal readings in a row after that one: the core is rebuilt.
    rig.run(10.0);
    // Only two equal readings so far, 10 s without a new frame, which is not yet enough for a
    // rebuild.
    EXPECT_EQ(rig.core.started, 1);
    rig.run(5.0);
    EXPECT_TRUE(log.contains("[SensorHost] 感測停滯 15s → 重建核心"));
    rig.frame();
    EXPECT_EQ(rig.core.stopped, 1);
    EXPECT_EQ(rig.core.started, 2);
    EXPECT_EQ(host.phase(), Phase::RUNNING);
    EXPECT_FALSE(rig.sensor->is_connected_to_sensor()); // the old core's channel went away
    rig.run(2.0);
    // The new core means a new connection, so the message appears a second time.
    EXPECT_EQ(log.count("[SensorHost] Sensor 已連上託管核心 → GS.live = true"), 2u);
}

TEST(SensorHost, RegainedFocusBringsTheNextReadingOneSecondLater)
{
    HostRig rig;
    auto& host = rig.make_host();
    rig.run(2.2);
    rig.core.frames_captured = 10;
    rig.run(5.0);
    rig.core.frames_captured = 40;
    host.on_focus_gained();
    rig.run(1.1);
    // The 30 new frames are divided by the regular 5 s between readings, not by the shorter time
    // since the focus came back: (40 - 10) / 5 = 6.
    EXPECT_NEAR(host.capture_fps, 6.0, 1e-9);
}

TEST(SensorHost, CopiesPackagedModelsOnceAndHandsTheirPathsOver)
{
    HostRig rig;
    write_file(rig.folder / "resources" / "models" / "pose_landmarker_full.task", "pose-model-bytes");
    LogCapture log;
    auto& host = rig.make_host();
    rig.run(2.2);
    const auto copy = rig.folder / "private" / "pose_landmarker_full.task";
    EXPECT_TRUE(std::filesystem::exists(copy));
    EXPECT_EQ(rig.core.model_path, std::filesystem::absolute(copy).string());
    EXPECT_EQ(rig.core.matting_path, ""); // no segmenter packaged
    EXPECT_TRUE(log.contains("[SensorHost] 模型已抽出：16 bytes"));

    host.bench_resume_normal(); // a new core: the copy is used as it is
    // Drops the message of the first extraction, so the check below sees only what the second
    // start logs.
    log.clear();
    rig.frame();
    EXPECT_EQ(rig.core.started, 2);
    EXPECT_FALSE(log.contains("模型已抽出"));
    EXPECT_EQ(rig.core.model_path, std::filesystem::absolute(copy).string());
}

TEST(SensorHost, OptionalOperationsAreAskedBeforeUse)
{
    HostRig rig;
    rig.core.missing = { "judgement_id", "framing", "compress_skeleton_file", "set_colour_plane_mode" };
    auto& host = rig.make_host();
    rig.run(2.2);
    // Without a core the host gives the same neutral answers, so this must hold for the checks
    // below to be about the missing operations.
    ASSERT_TRUE(host.has_core());
    EXPECT_EQ(host.judgement_id(), "");
    EXPECT_TRUE(host.framing().empty());
    EXPECT_EQ(host.compress_skeleton_csv("/tmp/a.csv"), "");
    host.set_colour_plane_mode(2);
    // A forwarded call would have left 2 here.
    EXPECT_EQ(rig.core.colour_mode, -99);
    EXPECT_TRUE(host.needs_legs("squat"));
    EXPECT_FALSE(host.needs_legs(""));
    EXPECT_FALSE(host.lab_is_subscribed("squat"));
}

TEST(SensorHost, SkeletonRecordingGoesIntoRawSkeletonUnderASafeName)
{
    HostRig rig;
    auto& host = rig.make_host();
    rig.run(2.2);
    host.start_skeleton_recording("20261231-act7");
    EXPECT_EQ(rig.core.recording_key, "20261231-act7");
    EXPECT_EQ(rig.core.recording_folder, std::filesystem::absolute(rig.folder / "private" / "raw_skeleton").string());
    LogCapture log;
    host.start_skeleton_recording("../../etc/passwd");
    // A separator or ".." in the key could lead the recording out of raw_skeleton. The test fixes
    // what must be gone, not which name replaces it.
    EXPECT_EQ(rig.core.recording_key.find('/'), std::string::npos);
    EXPECT_EQ(rig.core.recording_key.find(".."), std::string::npos);
    EXPECT_TRUE(log.contains("[SensorHost] activity key is not a plain file name"));
}

TEST(SensorHost, CompressionWithoutARunningCoreUsesATemporaryOne)
{
    HostRig rig;
    auto& host = rig.make_host();
    // No frame has run, so the host is still waiting. The second check shows that the core made
    // for the compression is not kept.
    EXPECT_FALSE(host.has_core());
    EXPECT_EQ(host.compress_skeleton_csv("/data/r.csv"), "/data/r.csv.lzma");
    EXPECT_FALSE(host.has_core());
}

TEST(SensorHost, BenchStartsItsOwnCoreAndReconnectsTheReaders)
{
    HostRig rig;
    auto& host = rig.make_host();
    rig.run(2.2);
    ASSERT_EQ(host.phase(), Phase::RUNNING);
    rig.frame();
    // Read right before the bench start, so the one extra open counted later is the reconnection
    // alone.
    const int opens = rig.live.open_calls;

    BenchStart options;
    options.replay = "/bench/replays/a";
    options.max_users = 3;
    options.matte = -1;
    options.seg = "none";
    EXPECT_TRUE(host.bench_start(options).ok());
    EXPECT_EQ(host.phase(), Phase::BENCH);
    EXPECT_EQ(rig.core.players, 3);
    EXPECT_EQ(rig.core.replay_dir, "/bench/replays/a");
    EXPECT_EQ(rig.core.colour_mode, 1);
    EXPECT_EQ(rig.core.matte_mode, 0);
    EXPECT_EQ(rig.core.stopped, 1);
    // The action channel is closed as well, so HInput does not stay attached to the stopped core.
    EXPECT_EQ(rig.events.close_calls, 1);
    rig.frame();
    EXPECT_EQ(rig.live.open_calls, opens + 1); // reconnected at once

    struct Matte {
        int mode, colour, matte;
    };
    // Negative modes select the colour plane and leave matting at 0; from 0 up the colour is 2 and
    // the mode is passed on as the matte. So -1 gives colour 1 and matte 0, and 3 gives colour 2
    // and matte 3.
    for (auto m : { Matte { -2, 0, 0 }, Matte { -1, 1, 0 }, Matte { 0, 2, 0 }, Matte { 3, 2, 3 } }) {
        host.bench_set_matte(m.mode);
        EXPECT_EQ(rig.core.colour_mode, m.colour) << m.mode;
        EXPECT_EQ(rig.core.matte_mode, m.matte) << m.mode;
    }
    auto stats = host.bench_stats();
    EXPECT_EQ(stats["replay_finished"], false);
    EXPECT_TRUE(stats.contains("note"));

    host.bench_stop();
    EXPECT_FALSE(host.has_core());
    // Stopping the bench removes the core but not the phase, so BENCH does not imply that a core
    // exists.
    EXPECT_EQ(host.phase(), Phase::BENCH);
    EXPECT_TRUE(host.bench_stats().empty());
    host.bench_resume_normal();
    // One frame is enough, so going back to normal does not repeat the 2 s wait for an outside
    // writer.
    rig.frame();
    EXPECT_EQ(host.phase(), Phase::RUNNING);
}

TEST(SensorHost, BenchRefusesAnOldLibraryAndAMissingMattingModel)
{
    HostRig rig;
    auto& host = rig.make_host();
    // Changed after the host was made and cleared again before the next call: each bench start has
    // to ask anew what the core offers.
    rig.core.missing = { "set_pose_masks" };
    EXPECT_EQ(bench_error(host, {}), "核心函式庫太舊，缺 set_pose_masks（重建 libzysb_gd.so）");
    rig.core.missing.clear();
    EXPECT_EQ(bench_error(host, with_seg("/nowhere/model.tflite")), "沒有去背模型 /nowhere/model.tflite");
    // "square" is the library's own matting from the replay's matte frames.
    EXPECT_EQ(bench_error(host, with_seg("square")), "");
    EXPECT_EQ(rig.core.matting_path, "square");
    rig.core.start_result = false;
    rig.core.error = "no replay";
    EXPECT_EQ(bench_error(host, {}), "核心啟動失敗：no replay");
    // The "square" bench was running before this call; after the failed start neither it nor the
    // new core is left.
    EXPECT_FALSE(host.has_core());
}

TEST(SensorHost, TheWholeAppPauseHoldsNeitherTheHostNorItsChannels)
{
    // The three services in an app that is paused from the first frame: the
    // host still waits out the outside writer and starts its core, the live
    // channel still reads frames and the action channel still delivers.
    TempDir folder;
    FakeLibrary library;
    FakeCoreLog core;
    FakeChannel live;
    FakeEventChannel events;
    library.add("ZytSensorCore", [&core] { return new FakeCore(core); });
    AppHarness h(HarnessOptions { DisplayMode::HEADLESS, FRAME });
    SensorReaders readers;
    readers.zyt = own<zysb::ZysbZytSensor>(new FakeZytReader(live));
    auto& sensor = h.app().add_service<Sensor>(&h.app(), std::move(readers));
    auto& input = h.app().add_service<HInput>(own<zysb::ZyibReader>(new FakeEventReader(events)));
    GS gs;
    SensorHostSetup setup;
    setup.factory = library.factory();
    setup.private_data = folder / "private";
    setup.resources = folder / "resources";
    setup.max_players = [] { return 1; };
    setup.camera_granted = [] { return true; };
    setup.request_camera = [] { };
    auto& host = h.app().add_service<SensorHost>(sensor, input, gs, std::move(setup));
    // Set before the first step, so the whole outside wait passes while the app is paused.
    h.app().set_paused(true);
    int received = 0;
    input.action.connect([&](const ActionEvent&) { ++received; });

    for (int i = 0; i < static_cast<int>(5.0 / FRAME); ++i) {
        // The same rule as in HostRig::frame(): the channel has a writer only while the host has a
        // core.
        live.writer_present = host.has_core();
        live.pid = host.has_core() ? 1234 : 0;
        if (host.has_core())
            live.publish();
        // About 0.3 s in, well before the core can start, so the delivery of this one action
        // depends on neither the pause nor the core.
        if (i == 10)
            events.queued = { { 0, "squat", 1, 0.5f, 13.0f } };
        h.step();
    }
    EXPECT_TRUE(h.app().is_paused());
    EXPECT_EQ(host.phase(), Phase::RUNNING);
    EXPECT_EQ(core.started, 1);
    EXPECT_TRUE(sensor.is_active());
    EXPECT_GT(sensor.frames_received(), 0);
    EXPECT_TRUE(gs.live);
    EXPECT_EQ(received, 1);
}
