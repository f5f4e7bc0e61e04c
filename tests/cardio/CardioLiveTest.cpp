// The framing view and the feeling step over the real sensing library: the
// hosted core plays a camera-replay folder made at test time from a real
// recording, so the figure, the tracked slot and the judge "answer_raise"
// all come from the library. Frames are paced to the wall clock, since the
// core plays its footage in real time.
#include "cardio/CardioScreens.h"
#include "cardio/FramingView.h"
#include "common/HInput.h"
#include "common/Sensor.h"
#include "sensing/SensorHost.h"
#include "sensing/SkeletonView.h"
#include "tests/cardio/CardioRig.h"
#include "zysb/ZysbLoader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>
#include <unistd.h>

using namespace tlw;
using namespace tlw::test;

namespace {

namespace fs = std::filesystem;

// Folder of the running test binary, read from Linux's /proc. The sensing library,
// tlw-replay-maker and the core's resources are all looked up there.
fs::path executable_dir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

fs::path recording(const std::string& name)
{
    return source_dir() / ".." / "shared" / "data" / "real-skeletons" / "irds" / name;
}

// The ja and th columns are left empty.
const char* SHORT_LINES = "keys,zh_TW,en,ja,th\n"
                          "cardio/feel_q1,累嗎,Tired?,,\n"
                          "cardio/feel_q2,輕鬆嗎,Easy?,,\n";

// The app's sensing services over the real library, hosting a core that
// plays `recording_file` through a replay folder made by tlw-replay-maker.
struct LiveRig : CardioRig {
    // Stays empty when the library cannot be loaded. The constructor then returns early with the
    // three pointers below still null, so each test asserts the factory before using the rig.
    std::optional<zysb::ZysbFactory> factory;
    Sensor* sensor = nullptr;
    HInput* input = nullptr;
    SensorHost* host = nullptr;

    explicit LiveRig(const std::string& recording_file)
        : CardioRig(SHORT_LINES, false)
    {
        static int counter = 0;
        // Process id and counter keep the channels of parallel test processes and of successive
        // rigs apart: process 4211 gets "cardio4211_0_", then "cardio4211_1_".
        const std::string prefix = "cardio" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_";
        setenv("ZYSB_CHANNEL_PREFIX", prefix.c_str(), 1);
        std::string error;
        factory = zysb::ZysbLoader::load(executable_dir().string(), &error);
        // A non-fatal check, since GoogleTest's ASSERT macros cannot be used in a constructor.
        EXPECT_TRUE(factory) << error;
        if (!factory)
            return;
        const fs::path folder = dir / "replay";
        // The paths are put in single quotes so that spaces in them survive the shell.
        const std::string command = "'" + (executable_dir() / "tlw-replay-maker").string() + "' --out '"
            + folder.string() + "' '" + recording(recording_file).string() + "' > /dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        fs::create_directories(dir / "private");
        // Names the replay folder in the private data folder given to SensorHost, so it is written
        // before the host is added.
        std::ofstream(dir / "private" / "replay_dir.txt") << folder.string() << "\n";

        SensorReaders readers;
        readers.zyt = factory->make<zysb::ZysbZytSensor>("ZysbZytSensor");
        readers.canonical = factory->make<zysb::ZysbCanonicalSensor>("ZysbCanonicalSensor");
        readers.v1 = factory->make<zysb::ZysbSensor>("ZysbSensor");
        sensor = &h.app().add_service<Sensor>(&h.app(), std::move(readers));
        input = &h.app().add_service<HInput>(factory->make<zysb::ZyibReader>("ZyibReader"));
        SensorHostSetup setup;
        setup.factory = factory;
        setup.private_data = dir / "private";
        setup.resources = executable_dir();
        // Added last, because it takes references to the sensor, the input and the game state.
        host = &h.app().add_service<SensorHost>(*sensor, *input, *gs, std::move(setup));
    }
    ~LiveRig()
    {
        // Runs while the app and its services still exist, as the base CardioRig is destroyed only
        // after this body. host is null if the library did not load.
        if (host)
            host->bench_stop();
        unsetenv("ZYSB_CHANNEL_PREFIX");
    }

    // One frame, no faster than the frame time passes on the wall clock.
    void paced_step()
    {
        const auto start = std::chrono::steady_clock::now();
        h.step();
        // 16667 microseconds is one frame at 60 per second. A step that took longer returns at
        // once, and the lost time is not made up.
        std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
    }
    template<typename F>
    bool paced_until(F done, double seconds)
    {
        // The limit counts frames: 10 seconds is 600 steps, which takes longer on the clock if
        // frames run slow. The condition is tested before each step and once more after the last.
        for (int i = 0; i < int(seconds * 60); ++i) {
            if (done())
                return true;
            paced_step();
        }
        return done();
    }
    bool bring_up()
    {
        // Ready means the core is hosted, the sensor is active and slot 0 tracks somebody.
        return paced_until([&] { return host->has_core() && sensor->is_active() && sensor->get_tracking_state(0) > 0; }, 10);
    }
};

} // namespace

TEST(FramingView, TheFigureFollowsTheRecordedPerson)
{
    LiveRig rig("p215_g7_side_tap_rightleg_8reps.csv");
    ASSERT_TRUE(rig.factory);
    auto& view = rig.h.screen().add<FramingView>();
    ASSERT_TRUE(rig.bring_up()) << "the hosted core never delivered the recorded person";
    // The result is not used; the size assertion below reports a figure that never came.
    rig.paced_until([&] { return view.last_points().size() == 25; }, 2);
    EXPECT_EQ(view.primary_slot(), 0);
    ASSERT_EQ(view.last_points().size(), 25u);
    // A copy, so it keeps the old positions while the view moves on.
    const auto first = view.last_points();
    for (int i = 0; i < 60; ++i)
        rig.paced_step();
    // Read right after the last step, so the joints belong to the frame the view has just drawn.
    const auto joints = rig.sensor->get_joints(0);
    ASSERT_EQ(joints.size(), 25u);
    float moved = 0;
    for (size_t j = 0; j < 25; ++j) {
        // Joints are fractions of the canvas; x is mirrored and y turned upside down. x = 0.25
        // lands at 1440, and y = 0.75 at 270.
        EXPECT_NEAR(view.last_points()[j].x, 1920 - 1920 * joints[j].x, 1e-3);
        EXPECT_NEAR(view.last_points()[j].y, (1 - joints[j].y) * 1080, 1e-3);
        // Keeps the largest shift of any single joint, so one moving limb is enough to pass.
        moved = std::max(moved, std::abs(view.last_points()[j].x - first[j].x) + std::abs(view.last_points()[j].y - first[j].y));
    }
    EXPECT_GT(moved, 1.0f) << "the figure moves with the recording";
    // The head stands above the ankles, inside the canvas.
    EXPECT_LT(view.last_points()[3].y, view.last_points()[14].y);
    EXPECT_GT(view.last_points()[3].x, 0);
    EXPECT_LT(view.last_points()[3].x, 1920);
    EXPECT_EQ(view.figure().points().size(), 25u);
}

// Plays a raise of both arms and, as the counterexample, a leg exercise. The second must not count
// as an answer by hand; the question then ends by itself with OK.
TEST(CardioScreens, ARecordedRaiseOfBothArmsAnswersTheFeelingQuestionByHand)
{
    struct Case {
        const char* recording;
        bool by_hand;
    };
    const Case cases[] = {
        { "p215_g6_shoulder_forward_elevation_botharms_9reps.csv", true },
        { "p215_g7_side_tap_rightleg_8reps.csv", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recording);
        LiveRig rig(c.recording);
        ASSERT_TRUE(rig.factory);
        ASSERT_TRUE(rig.bring_up());
        auto& screens = rig.h.screen().add<CardioScreens>();
        auto& runner = rig.h.screen().add<Node>("runner");
        // Empty until the callback delivers the answer, which is what the wait below watches for.
        std::optional<FeelingAnswer> answer;
        runner.start(screens.run_feel("03Lantern"), [&](FeelingAnswer a) { answer = a; });
        // Up to 1500 frames, leaving room for the question to run out without a raise.
        ASSERT_TRUE(rig.paced_until([&] { return answer.has_value(); }, 25));
        EXPECT_EQ(answer->by_hand, c.by_hand);
        EXPECT_FALSE(answer->sick);
        if (!c.by_hand) {
            EXPECT_EQ(answer->feel, Feeling::OK);
        }
    }
}
