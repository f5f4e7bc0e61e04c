#pragma once
// ReplayLabRig: a replay lab on the harness for the tests of its seen marks,
// preferences, watch and pull: a temporary folder with a recording folder
// ("rec"), the private data folder ("private") and a packaged resources
// folder ("tree/bin", so the development tree root is "tree"), scripted
// offline judges, and recordings written as motion recording lines.

#include "lab/MotionRecording.h"
#include "lab/ReplayLabScreen.h"
#include "shell/GS.h"
#include "tests/lab/FakeReplay.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace tlw::test {

// A standing figure whose arms move a little from frame to frame.
inline WorldJoints replay_lab_figure(int frame)
{
    WorldJoints j {};
    const float s = 0.02f * float(frame % 10);
    for (int k = 0; k < JOINT_COUNT; ++k)
        j[std::size_t(k)] = { 0.01f * float(k % 5), 0.9f + 0.03f * float(k) + s, 2.0f };
    return j;
}

// Without drawing and with half-second frames, so that stepping the watch
// timer takes a few frames; none of these tests looks at pixels.
inline HarnessOptions replay_lab_rig_options()
{
    HarnessOptions options;
    options.display = DisplayMode::HEADLESS;
    options.fixed_delta = 0.5;
    return options;
}

struct ReplayLabRig {
    explicit ReplayLabRig(HarnessOptions options = replay_lab_rig_options())
        : h(options)
    {
        gs = &h.app().add_service<GS>();
        replay->names = { "arm_curl", "arm_curl_v2", "arm_curl_v3", "squat" };
        std::filesystem::create_directories(rec());
        std::filesystem::create_directories(resources());
    }

    std::filesystem::path rec() const { return dir / "rec"; }
    std::filesystem::path private_data() const { return dir / "private"; }
    std::filesystem::path tree() const { return tree_root.empty() ? dir / "tree" : tree_root; }
    std::filesystem::path resources() const { return tree() / "bin"; }

    std::filesystem::path record(const std::string& name, int frames, const std::filesystem::path& folder = {})
    {
        const std::filesystem::path path = (folder.empty() ? rec() : folder) / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < frames; ++i)
            out << (i ? "\n" : "") << MotionRecording::line(1000 + 16 * i, replay_lab_figure(i), { 0, 0 });
        return path;
    }

    // The menu's path of a recording in the "rec" folder.
    std::string path_of(const std::string& name) const { return rec().string() + "/" + name; }

    ReplayLabScreen& open(std::vector<std::string> args = {})
    {
        ReplayLabSetup setup;
        setup.replay = replay;
        args.insert(args.begin(), "rec=" + rec().string());
        setup.arguments = std::move(args);
        setup.private_data = private_data();
        setup.resources = resources();
        screen = &h.app().open_screen<ReplayLabScreen>(std::move(setup));
        h.step();
        return *screen;
    }

    TempDir dir;
    std::filesystem::path tree_root; // another development tree root, when set before open()
    std::shared_ptr<FakeReplay> replay = std::make_shared<FakeReplay>();
    AppHarness h;
    GS* gs = nullptr;
    ReplayLabScreen* screen = nullptr;
};

} // namespace tlw::test
