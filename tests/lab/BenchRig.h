#pragma once
// A harness for the multi-person bench: the Sensor over a stand-in channel,
// a SensorHost over a stand-in core whose statistics follow a script (frames
// published so far, the replay's end, extra keys), a bench folder in a
// temporary folder, and a Unix clock that follows the frame time. The runner
// is stepped by hand without drawing (headless); open() puts the whole
// screen up off-screen instead.

#include "common/HInput.h"
#include "common/Sensor.h"
#include "lab/BenchMulti.h"
#include "lab/BenchRunner.h"
#include "platform/Files.h"
#include "platform/JsonFile.h"
#include "sensing/SensorHost.h"
#include "shell/GS.h"
#include "tests/support/AppHarness.h"
#include "tests/support/FakeZysb.h"
#include "tests/support/TempDir.h"

#include <memory>
#include <string>
#include <vector>

namespace tlw::test {

struct BenchRig {
    static constexpr double DT = 1.0 / 64.0;
    // 2026-09-05 14:15:30 in Taipei.
    static constexpr double START_UNIX = 1788588930.0;

    TempDir folder;
    FakeLibrary library;
    FakeCoreLog core;
    FakeChannel live;
    FakeEventChannel events;
    std::unique_ptr<AppHarness> harness;
    double unix_time = START_UNIX;
    GS* gs = nullptr;
    Sensor* sensor = nullptr;
    HInput* input = nullptr;
    SensorHost* host = nullptr;
    std::unique_ptr<BenchRunner> runner;
    BenchMulti* screen = nullptr;

    // What the core's statistics say: frames published since its start go up
    // by `publish_rate` a frame while it runs.
    double published = 0;
    double publish_rate = 1;
    nlohmann::json extra = nlohmann::json::object();
    // Frames published when each screenshot was asked for.
    std::vector<double> shots_at;

    explicit BenchRig(DisplayMode display = DisplayMode::HEADLESS)
    {
        harness = std::make_unique<AppHarness>(HarnessOptions { display, DT });
        live.writer_present = false;
        library.add("ZytSensorCore", [this] { return new FakeCore(core); });
        core.stats_script = [this] {
            nlohmann::json stats = extra;
            stats["frames_published"] = published;
            return stats;
        };
        App& app = harness->app();
        gs = &app.add_service<GS>();
        SensorReaders readers;
        readers.zyt = own<zysb::ZysbZytSensor>(new FakeZytReader(live));
        sensor = &app.add_service<Sensor>(&app, std::move(readers));
        input = &app.add_service<HInput>(own<zysb::ZyibReader>(new FakeEventReader(events)));
        SensorHostSetup setup;
        setup.factory = library.factory();
        setup.private_data = folder / "private";
        setup.resources = folder / "resources";
        setup.camera_granted = [] { return true; };
        host = &app.add_service<SensorHost>(*sensor, *input, *gs, std::move(setup));
        Files::make_folders(root()).ok();
    }

    std::filesystem::path root() const { return folder / "bench"; }
    std::filesystem::path results() const { return root() / "results"; }
    Clock clock()
    {
        return Clock::from_time([this] { return unix_time; }, 480);
    }
    void plan(const nlohmann::json& plan) { JsonFile::write(root() / "plan.json", plan).ok(); }
    // A footage folder with its manifest.
    std::filesystem::path footage(const std::filesystem::path& at, int frames, int w = 640, int h = 480)
    {
        Files::make_folders(at).ok();
        JsonFile::write(at / "manifest.json", { { "width", w }, { "height", h }, { "fps", 30.0 }, { "frames", frames } })
            .ok();
        return at;
    }
    nlohmann::json results_file() const { return JsonFile::read(results() / "results.json", nlohmann::json::array()); }

    // The runner alone, with a capture that gives a small picture.
    BenchRunner& start()
    {
        BenchRunnerSetup setup;
        setup.root = root();
        setup.clock = clock();
        setup.capture = [this]() -> std::optional<Image> {
            shots_at.push_back(published);
            return Image(64, 36, Color { 28, 102, 87, 255 });
        };
        runner = std::make_unique<BenchRunner>(host, sensor, std::move(setup));
        runner->start();
        return *runner;
    }
    // The whole screen (the rig must be off-screen for its pictures).
    BenchMulti& open()
    {
        BenchMultiSetup setup;
        setup.root = root();
        setup.clock = clock();
        screen = &harness->app().open_screen<BenchMulti>(std::move(setup));
        step();
        return *screen;
    }
    BenchRunner& bench() { return screen ? screen->runner() : *runner; }

    // One frame: the core publishes while it runs, the app steps, the runner after it.
    void step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            if (host->has_core()) {
                live.writer_present = true;
                live.publish();
                published += publish_rate;
            }
            harness->step();
            if (runner)
                runner->update(DT);
            unix_time += DT;
        }
    }
    void seconds(double s) { step(static_cast<int>(s / DT + 0.5)); }
    // Steps until the runner is in `state`, at most `limit` seconds; true when it got there.
    bool until(St state, double limit = 600)
    {
        for (int i = 0; i < static_cast<int>(limit / DT) && bench().state() != state; ++i)
            step();
        return bench().state() == state;
    }
    // Steps until a manual recording under way has been recorded.
    bool step_until_recorded(double limit)
    {
        for (int i = 0; i < static_cast<int>(limit / DT) && bench().recording(); ++i)
            step();
        return !bench().recording();
    }
    bool until_not(St state, double limit = 600)
    {
        for (int i = 0; i < static_cast<int>(limit / DT) && bench().state() == state; ++i)
            step();
        return bench().state() != state;
    }
};

} // namespace tlw::test
