// cardio_frame_bench: one frame (update and draw) of the ready step of a legs
// game at 1920 x 1080 off-screen, with the framing view over a stand-in
// sensing core whose framing record the bench scripts, in three cases:
//   hidden    the framing view hidden;
//   steady    shown, the target geometry the same every frame;
//   changing  shown, the target moving every frame (the silhouette and the
//             ground line tessellated anew each frame).
// Prints the median milliseconds of each case and, last, "ratio <steady ÷
// hidden>" (goal: at most 1.25). Run from a Release build for times that
// mean something: `cardio_frame_bench [frames]`.
#include "bench/BenchStats.h"
#include "cardio/CardioScreens.h"
#include "cardio/FramingView.h"
#include "common/HInput.h"
#include "common/Sensor.h"
#include "runtime/App.h"
#include "runtime/Log.h"
#include "sensing/SensorHost.h"
#include "shell/GS.h"
#include "tests/support/FakeZysb.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

using tlw::bench::median;

using namespace tlw;
using namespace tlw::test;
using BenchClock = std::chrono::steady_clock;

class ScriptedCore : public FakeCore {
public:
    ScriptedCore(FakeCoreLog& log, const nlohmann::json& record)
        : FakeCore(log)
        , m_record(record)
    {
    }
    zysb::Record framing() const override { return m_record; }

private:
    const nlohmann::json& m_record;
};

} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
    Log::set_min_level(LogLevel::WARN);
    auto created = App::create(AppConfig { .display = DisplayMode::OFFSCREEN, .fixed_delta = 1.0 / 60, .vsync = false });
    if (!created) {
        std::fprintf(stderr, "cardio_frame_bench: %s\n", created.error().c_str());
        return 1;
    }
    App& app = **created;
    app.change_screen(std::make_unique<Node>("bench"));
    app.step();

    // A stand-in core on a fake channel with one person standing in slot 0.
    const auto folder = std::filesystem::temp_directory_path() / "cardio_frame_bench";
    FakeLibrary library;
    FakeCoreLog core_log;
    FakeChannel live;
    FakeEventChannel events;
    nlohmann::json record = { { "target_cx", 0.5 }, { "target_foot_y", 0.1 }, { "target_height", 0.72 },
        { "zone_name", "ok" }, { "prompt_name", "none" }, { "prompt_seq", 0 } };
    live.writer_present = false;
    library.add("ZytSensorCore", [&] { return new ScriptedCore(core_log, record); });
    SensorReaders readers;
    readers.zyt = own<zysb::ZysbZytSensor>(new FakeZytReader(live));
    GS& gs = app.add_service<GS>();
    Sensor& sensor = app.add_service<Sensor>(&app, std::move(readers));
    HInput& input = app.add_service<HInput>(own<zysb::ZyibReader>(new FakeEventReader(events)));
    SensorHostSetup setup;
    setup.factory = library.factory();
    setup.private_data = folder / "private";
    setup.resources = folder / "resources";
    SensorHost& host = app.add_service<SensorHost>(sensor, input, gs, std::move(setup));
    for (int i = 0; i < 200 && !host.has_core(); ++i)
        app.step();
    live.writer_present = true;
    FakePerson person;
    for (size_t j = 0; j < person.screen.size(); ++j)
        person.screen[j] = { 0.45f + 0.004f * float(j), 0.15f + 0.03f * float(j) };
    live.people[0] = person;
    for (int i = 0; i < 200 && !sensor.is_connected_to_sensor(); ++i) {
        live.publish();
        app.step();
    }

    auto& screens = app.screen()->add<CardioScreens>();
    auto& runner = app.screen()->add<Node>("runner");
    ReadyInfo info;
    info.name = "Squat";
    info.minutes = 5;
    info.legs = true;
    info.seconds = 1e6;
    runner.start(screens.run_ready(info), [](std::string) { });
    for (int i = 0; i < 10; ++i)
        app.step();
    FramingView* view = screens.framing_view();
    if (!view) {
        std::fprintf(stderr, "cardio_frame_bench: the ready step made no framing view\n");
        return 1;
    }

    auto run = [&](const char* name, bool shown, bool changing) {
        view->set_visible(shown);
        std::vector<double> times;
        times.reserve(size_t(frames));
        const int builds = view->silhouette_builds();
        for (int i = 0; i < frames; ++i) {
            if (changing)
                record["target_cx"] = 0.45 + 0.1 * double(i % 10) / 10.0;
            live.publish();
            const auto start = BenchClock::now();
            app.step();
            times.push_back(std::chrono::duration<double, std::milli>(BenchClock::now() - start).count());
        }
        const double ms = median(times);
        std::printf("%-9s %.3f ms median of %d frames (%d silhouette builds)\n", name, ms, frames,
            view->silhouette_builds() - builds);
        return ms;
    };
    const double hidden = run("hidden", false, false);
    const double steady = run("steady", true, false);
    run("changing", true, true);
    std::printf("ratio %.3f\n", hidden > 0 ? steady / hidden : 0.0);
    return 0;
}
