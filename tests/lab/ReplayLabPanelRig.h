#pragma once
// A harness for the replay lab's lower panels and confirmation: a screen over
// a scripted stand-in for the offline judges (or the real ones), recordings
// of a standing figure written at test time, and a fixed wall clock.

#include "lab/MotionRecording.h"
#include "lab/ReplayLabScreen.h"
#include "shell/GS.h"
#include "tests/lab/FakeReplay.h"
#include "tests/lab/RealSkeletons.h"
#include "tests/lab/StandingFigure.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tlw::test {

// A real recording of ../shared/data/real-skeletons (read in place) as a
// motion recording; "" when the data is not beside the checkout.
inline std::string real_motion_recording(const std::string& name)
{
    return RealSkeletons::motion_recording(RealSkeletons::folder() / name, { 0, 0 });
}

struct ReplayLabPanelRig {
    static constexpr LocalDateTime NOW { 2026, 9, 5, 6, 10, 15, 30, 480, false };

    ReplayLabPanelRig()
    {
        h.app().add_service<GS>();
        replay->names = { "arm_curl", "arm_curl_v2", "arm_curl_v3", "squat" };
        std::filesystem::create_directories(rec());
    }

    std::filesystem::path rec() const { return dir / "rec"; }
    std::filesystem::path confirmed() const { return dir / "private" / "confirmed_thresholds"; }

    std::filesystem::path record(const std::string& name, int frames)
    {
        const auto path = rec() / name;
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < frames; ++i)
            out << (i ? "\n" : "") << MotionRecording::line(1000 + 16 * i, standing_figure(i), { 0, 0 });
        return path;
    }

    // Opens the screen with the stand-in judges, the real ones, or none.
    ReplayLabScreen& open(std::shared_ptr<zysb::ZytReplay> judges)
    {
        ReplayLabSetup setup;
        setup.replay = std::move(judges);
        setup.arguments = { "rec=" + rec().string() };
        setup.private_data = dir / "private";
        setup.resources = dir / "bin";
        setup.local_time = [] { return NOW; };
        screen = &h.app().open_screen<ReplayLabScreen>(std::move(setup));
        h.step();
        return *screen;
    }
    ReplayLabScreen& open() { return open(replay); }

    TempDir dir;
    std::shared_ptr<FakeReplay> replay = std::make_shared<FakeReplay>();
    AppHarness h;
    ReplayLabScreen* screen = nullptr;
};

} // namespace tlw::test
