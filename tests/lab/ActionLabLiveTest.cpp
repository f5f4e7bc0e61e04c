// The action lab over the real sensing library: a camera-replay folder made
// at test time from one recorded elbow flexion (../shared/data, read in
// place) is played once by the hosted core; the lanes of arm_curl must count
// what the offline judge tool counts over the same footage (from the frame at
// which the lanes were set up). And the road of a recording from the real
// core through the upload dialog to the operations server on loopback.
#include "lab/ActionLabScreen.h"
#include "lab/LabSettings.h"
#include "lab/LabUploader.h"
#include "lab/UploadDialog.h"
#include "prescription/OpsBeacon.h"
#include "runtime/Button.h"
#include "runtime/Label.h"
#include "runtime/LineEdit.h"
#include "runtime/Log.h"
#include "tests/lab/LabOpsServer.h"
#include "tests/support/AppHarness.h"
#include "tests/shell/EnvGuard.h"
#include "tests/support/RealSensingRig.h"
#include "tests/support/SensingLibrary.h"
#include "tests/support/TempDir.h"
#include "zysb/judges/BodyTracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace tlw;
using namespace tlw::test;

namespace {

constexpr const char* ELBOW_FLEXION = "irds/p215_g0_elbow_flexion_rightarm_6reps.csv";

// The program's standard output, and whether it ended with 0.
bool run(const std::string& command, std::string& out)
{
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return false;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    return ::pclose(pipe) == 0;
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// The replay folder's one person from frame `from` on as a recorded skeleton:
// its world joints at the folder's own frame times (frame / fps).
std::string recording_of_replay(const std::filesystem::path& folder, double fps, long long from)
{
    std::ifstream in(folder / "people.csv");
    std::string line;
    std::getline(in, line); // header
    std::ostringstream out;
    out << "t";
    for (int j = 0; j < 25; ++j)
        out << ",j" << j << "x,j" << j << "y,j" << j << "z";
    out << "\n";
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream row(line);
        for (std::string field; std::getline(row, field, ',');)
            fields.push_back(field);
        if (fields.size() < 129 || std::stoll(fields[0]) < from)
            continue;
        char t[32];
        std::snprintf(t, sizeof t, "%.6f", std::stod(fields[0]) / fps);
        out << t;
        for (size_t i = 54; i < 54 + 75; ++i)
            out << "," << fields[i];
        out << "\n";
    }
    return out.str();
}

} // namespace

TEST(ActionLabLive, ArmCurlLanesCountWhatTheOfflineJudgesCountOverTheSameFootage)
{
    const char* source = std::getenv("TLW_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const auto recording = std::filesystem::path(source) / ".." / "shared" / "data" / "real-skeletons" / ELBOW_FLEXION;
    if (!std::filesystem::exists(recording))
        GTEST_SKIP() << "no recorded skeletons beside the checkout: " << recording;
    TempDir dir;
    const auto replay = dir / "replay";
    std::string out;
    ASSERT_TRUE(run(quoted(TLW_REPLAY_MAKER) + " --once --out " + quoted(replay.string()) + " "
                    + quoted(recording.string()) + " 2>&1",
        out))
        << out;
    const auto manifest = nlohmann::json::parse(std::ifstream(replay / "manifest.json"));
    const long long frames = manifest["frames"].get<long long>();
    const double fps = manifest["fps"].get<double>();
    ASSERT_GT(frames, 100);

    std::string judge;
    ASSERT_TRUE(run(quoted(TLW_ZYSB_JUDGE) + " --for 'elbow flexion'", judge));
    judge.erase(judge.find_last_not_of(" \n") + 1);
    ASSERT_EQ(judge.rfind("arm_curl", 0), 0u) << judge;

    // The app's sensing services over the library beside this test, on channels of their own.
    const std::string prefix = "lablive_" + std::to_string(::getpid()) + "_";
    ::setenv("ZYSB_CHANNEL_PREFIX", prefix.c_str(), 1);
    std::string why;
    auto factory = load_sensing_library(&why);
    ASSERT_TRUE(factory) << why;
    const auto private_data = dir / "private";
    std::filesystem::create_directories(private_data);
    std::ofstream(private_data / "replay_dir.txt") << replay.string();
    {
        AppHarness h;
        RealSensingRig sensing(h, *factory, private_data, dir / "resources", RealSensingRig::Tuning::STORE);
        SensorHost& host = sensing.host();
        ActionLabSetup lab;
        lab.private_data = private_data;
        auto& screen = h.app().open_screen<ActionLabScreen>(std::move(lab));

        ASSERT_TRUE(sensing.wait_until([&] { return !screen.available().empty(); }, 30)) << "no judges";
        // The harness's frames run slower than the wall clock that paces the
        // core: the readers open at once rather than at their next retry.
        sensing.input().reconnect();
        sensing.sensor().reconnect();
        // A judge subscribed anew starts afresh, but the person it judges has
        // already been followed: the lanes count at least what the footage
        // from their set-up frame holds (with the person's settling frames
        // before it) and at most what the whole footage holds. The core runs
        // on while the lanes are set up, so that frame lies between the two
        // readings.
        const long long settle_frames = zysb::judges::BodyTracker::SETTLE_FRAMES;
        const long long before = host.core_stats().value("frames_captured", 0LL);
        screen.select("arm_curl");
        h.step();
        const long long after = host.core_stats().value("frames_captured", 0LL);
        ASSERT_FALSE(screen.lanes().empty());
        bool holds_judge = false;
        for (const auto& lane : screen.lanes())
            holds_judge = holds_judge || lane.name == judge;
        ASSERT_TRUE(holds_judge) << "the lanes hold " << judge;
        ASSERT_TRUE(sensing.wait_until(
            [&] {
                auto stats = host.core_stats();
                return stats.value("frames_captured", 0LL) >= frames;
            },
            60))
            << host.core_stats().dump();
        // The last events reach the channel and the screen.
        const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
        while (std::chrono::steady_clock::now() < settle) {
            h.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        const auto csv = dir / "footage.csv";
        auto offline_count = [&](long long from) {
            std::ofstream(csv) << recording_of_replay(replay, fps, std::max(0LL, from - settle_frames));
            std::string counted;
            EXPECT_TRUE(run(quoted(TLW_ZYSB_JUDGE) + " " + quoted(csv.string()) + " " + judge, counted)) << counted;
            return nlohmann::json::parse(counted)[judge]["complete"].get<int>();
        };
        // A later start can only count fewer. A repetition under way when the
        // lanes were set up may be counted by them (the core followed the
        // person from its start), so the whole footage bounds them above.
        const int most = offline_count(0);
        const int least = offline_count(after);
        ASSERT_GT(least, 0);
        for (const auto& lane : screen.lanes()) {
            if (lane.name == judge) {
                EXPECT_GE(lane.count, least) << lane.name << " set up between frames " << before << " and " << after;
                EXPECT_LE(lane.count, most) << lane.name << " set up between frames " << before << " and " << after;
            }
        }
    }
    ::unsetenv("ZYSB_CHANNEL_PREFIX");
}

TEST(ActionLabLive, TwoRecordedActionsReachTheOperationsServerThroughTheUploadDialog)
{
    const char* source = std::getenv("TLW_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const auto replay = std::filesystem::path(source) / "content" / "camera_replays" / "one_person";
    ASSERT_TRUE(std::filesystem::exists(replay / "manifest.json")) << replay;
    constexpr const char* KEY = "LABKY_00112233445566778899aabb";
    TempDir dir;
    const auto private_data = dir / "private";
    std::filesystem::create_directories(private_data);
    EnvGuard data { "TLW_PRIVATE_DATA", private_data.string() };
    std::ofstream(private_data / "replay_dir.txt") << replay.string();
    ASSERT_TRUE(LabSettings(private_data).set_lab_key(KEY));

    // The operations server, with the same key, as the only candidate.
    LabOpsServer server(dir / "ops", KEY);
    ASSERT_TRUE(server.is_open()) << server.error();
    const std::string base = server.address();
    std::ofstream(dir / "version.json") << nlohmann::json { { "ops_urls", nlohmann::json::array({ base }) } }.dump();

    const std::string prefix = "labupload_" + std::to_string(::getpid()) + "_";
    ::setenv("ZYSB_CHANNEL_PREFIX", prefix.c_str(), 1);
    std::string why;
    auto factory = load_sensing_library(&why);
    ASSERT_TRUE(factory) << why;
    std::vector<std::string> sealed;
    {
        AppHarness h;
        RealSensingRig sensing(h, *factory, private_data, dir / "resources", RealSensingRig::Tuning::STORE);
        h.app().add_service<OpsBeacon>(dir / "version.json");
        ActionLabSetup lab;
        lab.private_data = private_data;
        auto& screen = h.app().open_screen<ActionLabScreen>(std::move(lab));

        ASSERT_TRUE(sensing.wait_until([&] { return !screen.available().empty(); }, 30)) << "no judges";
        sensing.input().reconnect();
        sensing.sensor().reconnect();
        for (const char* action : { "flying", "push_out" }) {
            screen.select(action);
            ASSERT_TRUE(sensing.wait_until([&] { return screen.recording().line_count() >= 30; }, 30))
                << action << ": nobody tracked in the footage";
        }
        auto centre = [](const Control& c) { return c.global_transform().apply({ c.size().x / 2, c.size().y / 2 }); };
        h.click(centre(*h.find_as<Control>("upload_button")));
        UploadDialog* dialog = screen.upload_dialog();
        ASSERT_NE(dialog, nullptr);
        sealed = screen.recording().sealed();
        ASSERT_EQ(sealed.size(), 2u);
        EXPECT_EQ(dialog->info().text(),
            "裝置上有 2 個檔案待上傳（含 2 個剛收進來的錄製）\n填名字（或直接用下面這個）再按「開始上傳」");
        dialog->name_field().set_text("lab tester");
        h.click(centre(dialog->start_button()));
        ASSERT_TRUE(sensing.wait_until([&] { return dialog->state() == UploadDialog::State::DONE; }, 60));
        EXPECT_EQ(dialog->info().text(), "已上傳 2 檔 → 區網 " + base + " 🎉");
        EXPECT_TRUE(std::filesystem::is_empty(private_data / std::string(LabUploader::OUTBOX)));
        EXPECT_TRUE(std::filesystem::is_empty(private_data / std::string(LabUploader::MOTION_REC)));
    }
    ::unsetenv("ZYSB_CHANNEL_PREFIX");
    server.stop();

    // The server's store: both recordings, packed, under the collector.
    std::vector<std::string> stored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir / "ops" / "lab_uploads" / "lab_tester"))
        if (entry.is_regular_file()) {
            stored.push_back(entry.path().filename().string());
            std::ifstream in(entry.path(), std::ios::binary);
            const int properties = in.get();
            EXPECT_EQ(properties, 0x5d) << "an LZMA-alone stream: " << entry.path();
        }
    std::sort(stored.begin(), stored.end());
    std::vector<std::string> expected;
    for (const auto& path : sealed)
        expected.push_back(std::filesystem::path(path).filename().string() + ".lzma");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(stored, expected);
}
