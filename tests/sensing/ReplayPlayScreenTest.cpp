// The first road of a game screen played from a recorded skeleton: a plain
// screen puts the recorded source, the skeleton view, the local detector and
// the robustness overlay together the way the game screen will.
#include "common/Sensor.h"
#include "runtime/Log.h"
#include "sensing/ActionDetector.h"
#include "sensing/ReplaySource.h"
#include "sensing/RobustnessOverlay.h"
#include "sensing/SkeletonView.h"
#include "shell/Paths.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

using namespace tlw;
using namespace tlw::test;

namespace {

constexpr double FRAME = 1.0 / 30.0;

std::filesystem::path content_base()
{
    const char* source = std::getenv("TLW_SOURCE_DIR");
    return (source ? std::filesystem::path(source) : std::filesystem::current_path()) / "content";
}

// A screen that plays one recording: its mirrored points to a skeleton view,
// its joints to a detector; the recording starts `phase` seconds in.
class ReplayPlayScreen : public Node {
public:
    ReplayPlayScreen(std::string stem, std::string action, double phase)
        : Node("replay_play")
        , m_stem(std::move(stem))
        , m_phase(phase)
    {
        view = &add<SkeletonView>();
        detector.setup(action);
    }

    SkeletonView* view = nullptr;
    ReplaySource source;
    ActionDetector detector;
    bool loaded = false;
    int completions = 0;
    double elapsed = 0.0;
    std::vector<Vec2> mirrored;

protected:
    void on_enter() override
    {
        auto* paths = app()->service<Paths>();
        loaded = paths && source.load_csv(paths->replay(m_stem));
        if (loaded)
            Log::info("[Test] replay %s: %zu frames, %.1f s", m_stem.c_str(), source.frames().size(), source.duration());
        else
            Log::info("[Test] replay load failed: %s", m_stem.c_str());
    }
    void on_update(double dt) override
    {
        if (!loaded)
            return;
        elapsed += dt;
        WorldJoints joints = source.sample(elapsed + m_phase);
        mirrored.clear();
        for (Vec2 p : source.screen_points())
            mirrored.push_back({ 1920.0f - p.x, p.y });
        view->set_points(source.tracked ? mirrored : std::vector<Vec2> {});
        if (source.tracked && detector.update(joints, elapsed))
            ++completions;
    }

private:
    std::string m_stem;
    double m_phase;
};

struct Road {
    AppHarness h { HarnessOptions { DisplayMode::OFFSCREEN, FRAME } };
    ReplayPlayScreen* screen = nullptr;

    Road(const std::string& stem, const std::string& action, double phase = 0.0)
    {
        PathsSetup setup;
        setup.tlw_data = content_base().string();
        h.app().add_service<Paths>(setup);
        screen = &h.app().open_screen<ReplayPlayScreen>(stem, action, phase);
        h.step();
    }
    void play_through()
    {
        const int frames = static_cast<int>(std::ceil((screen->source.duration() + 1.0) / FRAME));
        h.step(frames);
    }
};

Color over_black(Color c)
{
    auto mix = [&](uint8_t v) { return uint8_t(std::lround(v * (c.a / 255.0))); };
    return { mix(c.r), mix(c.g), mix(c.b), 255 };
}

bool near(Color a, Color b)
{
    return std::abs(a.r - b.r) <= 6 && std::abs(a.g - b.g) <= 6 && std::abs(a.b - b.b) <= 6;
}

} // namespace

TEST(ReplayPlayScreen, TheRiseUpRecordingScoresItsThreeSquats)
{
    for (double phase : { 0.0, 0.2, 0.45, 0.7 }) {
        Road road("16RiseUp_demo", "Squat", phase);
        ASSERT_TRUE(road.screen->loaded) << phase;
        road.play_through();
        EXPECT_EQ(road.screen->completions, 3) << "start phase " << phase;
    }
}

TEST(ReplayPlayScreen, WavingScoresNoSquat)
{
    Road road("03Lantern_demo", "Squat");
    ASSERT_TRUE(road.screen->loaded);
    road.play_through();
    EXPECT_EQ(road.screen->completions, 0);
}

TEST(ReplayPlayScreen, MidWayTheForearmsAreDrawnInTheLimbColour)
{
    Road road("16RiseUp_demo", "Squat");
    ASSERT_TRUE(road.screen->loaded);
    road.h.step(static_cast<int>(road.screen->source.duration() / 2 / FRAME));
    auto shot = road.h.capture();
    const auto& p = road.screen->view->points();
    ASSERT_EQ(p.size(), 25u);
    for (auto [a, b] : { std::pair { 5, 6 }, std::pair { 9, 10 } }) {
        Vec2 m = (p[size_t(a)] + p[size_t(b)]) * 0.5f;
        EXPECT_TRUE(near(shot.pixel(int(std::lround(m.x)), int(std::lround(m.y))), over_black(SkeletonView::LIMB)))
            << "forearm " << a << "-" << b;
    }
}

TEST(ReplayPlayScreen, AMissingRecordingPlaysNothing)
{
    LogCapture log;
    Road road("no_such_recording", "Squat");
    EXPECT_FALSE(road.screen->loaded);
    EXPECT_TRUE(log.contains("[Test] replay load failed: no_such_recording"));
}

TEST(ReplayPlayScreen, TheDormantAppEndsWithCode2AfterTenSeconds)
{
    LogCapture log;
    AppHarness h { HarnessOptions { DisplayMode::OFFSCREEN, FRAME } };
    h.app().add_service<Sensor>(&h.app(), SensorReaders {});
    auto& screen = h.app().open_screen<Node>("live_play");
    screen.add<SkeletonView>();
    screen.add<RobustnessOverlay>();
    h.step();
    int frames = 1;
    while (!h.app().is_quitting() && frames < 400) {
        h.step();
        ++frames;
    }
    EXPECT_TRUE(h.app().is_quitting());
    EXPECT_EQ(h.app().exit_code(), 2);
    EXPECT_NEAR(frames * FRAME, 10.0, FRAME + 1e-9);
    EXPECT_EQ(log.count("[TLW] no sensor service after 10s -> exit 2"), 1u);
}
