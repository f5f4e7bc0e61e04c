// The data-collection wizard over the real action lab and the real sensing
// library playing the demo footage, with the operations server on loopback
// serving the build's demonstration pack and storing the uploads.
#include "lab/ActionLabScreen.h"
#include "lab/LabSettings.h"
#include "lab/LabUploader.h"
#include "lab/LabWizard.h"
#include "prescription/OpsBeacon.h"
#include "runtime/Button.h"
#include "runtime/Label.h"
#include "runtime/LineEdit.h"
#include "shell/TutorPlayer.h"
#include "tests/lab/LabOpsServer.h"
#include "tests/shell/EnvGuard.h"
#include "tests/support/AppHarness.h"
#include "tests/support/RealSensingRig.h"
#include "tests/support/SensingLibrary.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

using namespace tlw;
using namespace tlw::test;

namespace fs = std::filesystem;

// Three stages: lay out a private folder and an operations folder, drive the wizard inside an
// inner scope, then read what the server stored. Nothing is faked on the upload path, so the last
// checks look at files on disk and not at the wizard's own state.
TEST(LabWizardLive, TwoStepsReachTheOperationsServerWithTheirRecordingsAndTheSession)
{
    // getenv returns null when the variable is unset, and building a path from null is undefined,
    // so the assertion has to stand before the first use of source.
    const char* source = std::getenv("TLW_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const auto replay = fs::path(source) / "content" / "camera_replays" / "one_person";
    ASSERT_TRUE(fs::exists(replay / "manifest.json")) << replay;
    ASSERT_TRUE(fs::exists(TLW_TUTORIAL_PACK)) << TLW_TUTORIAL_PACK;
    constexpr const char* KEY = "LABKY_00112233445566778899aabb";
    TempDir dir;
    const auto private_data = dir / "private";
    fs::create_directories(private_data);
    EnvGuard data { "TLW_PRIVATE_DATA", private_data.string() };
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the sensing side can look for it.
    std::ofstream(private_data / "replay_dir.txt") << replay.string();
    ASSERT_TRUE(LabSettings(private_data).set_lab_key(KEY));

    // The operations server with the same key and the demonstration pack.
    fs::create_directories(dir / "ops" / "tlw");
    fs::copy_file(TLW_TUTORIAL_PACK, dir / "ops" / "tlw" / "tutorial.zip");
    LabOpsServer server(dir / "ops", KEY);
    ASSERT_TRUE(server.is_open()) << server.error();
    const std::string base = server.address();
    // This is written after the server has opened, because the address comes from the running
    // server. OpsBeacon is given this same path further down.
    std::ofstream(dir / "version.json") << nlohmann::json { { "ops_urls", nlohmann::json::array({ base }) } }.dump();

    // The process id keeps the channel names of two test processes running at once apart. The
    // variable is set before the sensing library is loaded and removed after the app's scope has
    // closed.
    const std::string prefix = "labwizard_" + std::to_string(::getpid()) + "_";
    ::setenv("ZYSB_CHANNEL_PREFIX", prefix.c_str(), 1);
    std::string why;
    auto factory = load_sensing_library(&why);
    ASSERT_TRUE(factory) << why;
    int files_sent = -1;
    {
        // The scope ends the rig and then the app, in reverse order of declaration, while the
        // factory and the server are still alive. The stored files are read after that.
        AppHarness h;
        RealSensingRig sensing(h, *factory, private_data, dir / "resources", RealSensingRig::Tuning::STORE);
        h.app().add_service<OpsBeacon>(dir / "version.json");
        ActionLabSetup lab;
        lab.private_data = private_data;
        auto& screen = h.app().open_screen<ActionLabScreen>(std::move(lab));

        ASSERT_TRUE(sensing.wait_until([&] { return !screen.available().empty(); }, 30)) << "no judges";
        sensing.input().reconnect();
        sensing.sensor().reconnect();

        h.find_as<Button>("wizard_button")->pressed.emit();
        h.step();
        LabWizard* wizard = screen.wizard();
        ASSERT_NE(wizard, nullptr);
        // The space is deliberate: the name is normalised to field_tester, which is the folder and
        // the file name part looked up at the end.
        wizard->name_field()->set_text("field tester");
        wizard->main_button().pressed.emit();
        // This one wait covers fetching the pack and unpacking it. On a timeout the wizard's
        // current message is printed, which tells where it stopped.
        ASSERT_TRUE(sensing.wait_until([&] { return wizard->phase() == LabWizard::Phase::STEP; }, 60))
            << "the pack did not arrive: " << wizard->message().text();
        EXPECT_TRUE(wizard->pack().is_present());
        EXPECT_FALSE(fs::exists(private_data / "tutorial_dl.zip"));
        EXPECT_TRUE(wizard->tutor().is_showing()) << "the first step's demonstration loops behind the card";

        for (int step = 0; step < 2; ++step) {
            wizard->main_button().pressed.emit();
            h.step();
            ASSERT_TRUE(wizard->is_performing());
            const std::string key(LabWizard::STEPS[static_cast<size_t>(step)].key);
            // Thirty recorded lines show that a person was tracked before the step is ended, so
            // the step does not finish with an empty recording.
            ASSERT_TRUE(sensing.wait_until([&] { return screen.recording().line_count() >= 30; }, 30))
                << key << ": nobody tracked in the footage";
            // The number of repetitions depends on the footage, so the check looks for the fixed
            // words of the count line and leaves the number open.
            EXPECT_NE(wizard->count_line().text().find("計到"), std::string::npos);
            wizard->done_button().pressed.emit();
            h.step();
            ASSERT_EQ(wizard->phase(), LabWizard::Phase::CONFIRM);
            wizard->main_button().pressed.emit();
            // The index is tested along with the phase: STEP alone does not say which card is up,
            // while step + 1 proves that the logging has moved the wizard on.
            ASSERT_TRUE(sensing.wait_until(
                [&] { return wizard->phase() == LabWizard::Phase::STEP && wizard->step_index() == step + 1; }, 60));
        }
        wizard->finish_button().pressed.emit();
        ASSERT_TRUE(sensing.wait_until([&] { return wizard->phase() == LabWizard::Phase::DONE; }, 60));
        EXPECT_EQ(wizard->title().text(), "收證完成 🎉");
        EXPECT_TRUE(fs::is_empty(private_data / std::string(LabUploader::OUTBOX)));
        const std::string hint = wizard->hint().text();
        // A hint that does not begin with a number leaves files_sent at -1, so the exact
        // comparison below fails as well.
        EXPECT_EQ(std::sscanf(hint.c_str(), "%d", &files_sent), 1) << hint;
        EXPECT_EQ(hint, std::to_string(files_sent) + " 個檔案已上傳雲端，謝謝！");
    }
    ::unsetenv("ZYSB_CHANNEL_PREFIX");
    server.stop();

    std::vector<std::string> stored;
    // The iterator throws if the collector's folder was not created, which also fails the test.
    // Walking recursively makes the check independent of any folders below it.
    for (const auto& entry : fs::recursive_directory_iterator(dir / "ops" / "lab_uploads" / "field_tester"))
        if (entry.is_regular_file())
            stored.push_back(entry.path().filename().string());
    // The names carry a time from the real clock in the middle, so they are matched by their start
    // and end.
    auto count = [&](const std::string& start, const std::string& end) {
        return std::count_if(stored.begin(), stored.end(),
            [&](const std::string& n) { return n.starts_with(start) && n.ends_with(end); });
    };
    EXPECT_EQ(count("act_field_tester_", "_flying.json"), 1);
    EXPECT_EQ(count("act_field_tester_", "_arm_curl.json"), 1);
    EXPECT_EQ(count("session_field_tester_", ".json"), 1);
    // A lower bound, because a step can seal more than one recording; two performed steps must
    // give at least one each.
    EXPECT_GE(count("rec_", ".lzma"), 2);
}
