#pragma once
// A harness for the replay lab's lower panels and confirmation: a screen over
// a scripted stand-in for the offline judges (or the real ones), recordings
// of a standing figure written at test time, and a fixed wall clock.

#include "lab/MotionRecording.h"
#include "lab/ReplayLabScreen.h"
#include "shell/GS.h"
#include "tests/lab/FakeReplay.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tlw::test {

// A standing figure whose arms move a little from frame to frame.
inline WorldJoints standing_figure(int frame)
{
    WorldJoints j {};
    const float s = 0.02f * float(frame % 10);
    const Vec3 points[25] = { { 0, 0.9f, 2 }, { 0, 1.2f, 2 }, { 0, 1.5f, 2 }, { 0, 1.65f, 2 }, { -0.2f, 1.4f, 2 },
        { -0.3f, 1.15f, 2 }, { -0.32f, 0.95f + s, 2 }, { -0.33f, 0.9f + s, 2 }, { 0.2f, 1.4f, 2 },
        { 0.3f, 1.15f, 2 }, { 0.32f, 0.95f + s, 2 }, { 0.33f, 0.9f + s, 2 }, { -0.1f, 0.85f, 2 },
        { -0.12f, 0.45f, 2 }, { -0.12f, 0.08f, 2 }, { -0.12f, 0.02f, 1.9f }, { 0.1f, 0.85f, 2 },
        { 0.12f, 0.45f, 2 }, { 0.12f, 0.08f, 2 }, { 0.12f, 0.02f, 1.9f }, { 0, 1.42f, 2 },
        { -0.34f, 0.84f + s, 2 }, { -0.3f, 0.88f + s, 2 }, { 0.34f, 0.84f + s, 2 }, { 0.3f, 0.88f + s, 2 } };
    for (int k = 0; k < 25; ++k)
        j[std::size_t(k)] = points[k];
    return j;
}

// A real recording of ../shared/data/real-skeletons (read in place) as a
// motion recording; "" when the data is not beside the checkout.
inline std::string real_motion_recording(const std::string& name)
{
    const char* source = std::getenv("TLW_SOURCE_DIR");
    const auto path = std::filesystem::path(source ? source : ".") / ".." / "shared" / "data" / "real-skeletons" / name;
    std::ifstream in(path);
    if (!in)
        return "";
    std::string line;
    std::getline(in, line); // header
    std::string out;
    while (std::getline(in, line)) {
        std::vector<double> fields;
        std::stringstream row(line);
        for (std::string field; std::getline(row, field, ',');)
            fields.push_back(std::strtod(field.c_str(), nullptr));
        if (fields.size() < 76)
            continue;
        WorldJoints joints {};
        for (int k = 0; k < JOINT_COUNT; ++k)
            joints[std::size_t(k)] = { float(fields[std::size_t(1 + 3 * k)]), float(fields[std::size_t(2 + 3 * k)]),
                float(fields[std::size_t(3 + 3 * k)]) };
        out += (out.empty() ? "" : "\n") + MotionRecording::line(120000 + std::llround(fields[0] * 1000.0), joints, { 0, 0 });
    }
    return out;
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
