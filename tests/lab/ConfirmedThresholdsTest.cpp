// Confirming a set of thresholds: the file's name and record, every lane
// with its own counts whether shown or not, the cases with nothing loaded, an
// unwritable folder and an action that is no plain name, and, over the real
// judges, a moved threshold changing the count and landing in the file.
#include "lab/ConfirmedThresholds.h"

#include "lab/ReplayLabSeen.h"
#include "lab/ReplayLabThresholds.h"
#include "runtime/OptionMenu.h"
#include "platform/Files.h"
#include "platform/JsonFile.h"
#include "runtime/Button.h"
#include "runtime/Label.h"
#include "runtime/Log.h"
#include "tests/lab/ReplayLabPanelRig.h"
#include "tests/support/SensingLibrary.h"
#include "zysb/ZysbLoader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tlw;
using namespace tlw::test;

namespace {

namespace fs = std::filesystem;
using zysb::Record;

// Read only by the last test, which is skipped when the recording is not there.
constexpr const char* ELBOW_FLEXION = "irds/p215_g0_elbow_flexion_rightarm_6reps.csv";

// The default equals the starting value, so each row begins as an unmoved threshold.
Record param(const char* name, double value, double lo, double hi)
{
    return { { "name", name }, { "value", value }, { "def", value }, { "lo", lo }, { "hi", hi } };
}

// The lane's name goes under the key action, which is how an event is credited to its lane.
Record event(const char* lane, const char* stage) { return { { "action", lane }, { "stage", stage } }; }

// A missing folder gives an empty list, so a test can ask before anything was confirmed. Directory
// order is unspecified, so the tests compare at most one path or the count.
std::vector<fs::path> files_in(const fs::path& folder)
{
    std::vector<fs::path> out;
    if (fs::is_directory(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            out.push_back(entry.path());
    return out;
}

// Presses the real button, so the wiring from the transport row to the confirmation is covered
// too. The button has no name to look up and is found by its caption. A failed ASSERT_NE leaves
// only this helper, and the calling test goes on.
void confirm_by_button(ReplayLabPanelRig& rig)
{
    Button* confirm = nullptr;
    for (const auto& child : rig.screen->find("transport")->children())
        if (auto* button = dynamic_cast<Button*>(child.get()); button && button->text() == "✔ 確認並定案這組閾值")
            confirm = button;
    ASSERT_NE(confirm, nullptr);
    rig.h.click(confirm->global_transform().apply({ 10, 10 }));
}

} // namespace

TEST(ConfirmedThresholds, NamesAndTimesFollowTheLocalClock)
{
    // The 5 after the day appears in none of the texts: the time is read from the 3, 4 and 5 that
    // follow it.
    const LocalDateTime when { 2026, 1, 2, 5, 3, 4, 5, 480, false };
    EXPECT_EQ(ConfirmedThresholds::when_text(when), "2026-01-02T03:04:05");
    EXPECT_EQ(ConfirmedThresholds::stamp(when), "20260102T030405");
    EXPECT_EQ(ConfirmedThresholds::file_name("arm_curl", when), "arm_curl_20260102T030405.json");
    // An empty action leaves the underscore in front, so the name is still valid and still unique
    // to the second.
    EXPECT_EQ(ConfirmedThresholds::file_name("", when), "_20260102T030405.json");
}

// Three lanes have different rows and events, and only one of them is visible. Confirming must
// write all three, with the moved value where one was moved and the starting values elsewhere.
TEST(ConfirmedThresholds, EverySubscribedLaneIsRecordedWithItsOwnCountsAndValues)
{
    ReplayLabPanelRig rig;
    rig.replay->param_rows["arm_curl"] = { param("difficulty", 0.05, -0.2, 0.3), param("window_sec", 2, 0.5, 6) };
    rig.replay->param_rows["arm_curl_v2"] = { param("enter", 120, 90, 170) };
    // difficulty exists in arm_curl as well, with another value, so a mix-up between lanes would
    // show in the file.
    rig.replay->param_rows["arm_curl_v3"] = { param("enter", 90, 60, 150), param("difficulty", 50, 30, 100) };
    // The script is keyed by frame since the last reset. Over the whole recording arm_curl_v3
    // completes twice, and arm_curl has one cancel and one complete.
    rig.replay->script[3] = { event("arm_curl_v3", "complete"), event("arm_curl", "cancel") };
    rig.replay->script[9] = { event("arm_curl_v3", "complete"), event("arm_curl", "complete") };
    // A progress event is neither a complete nor a cancel, so both counts of arm_curl_v2 stay 0.
    rig.replay->script[12] = { event("arm_curl_v2", "progress") };
    // 20 frames, so that the last scripted frame, 12, is reached.
    const fs::path recording = rig.record("rec_20260905T101530_arm_curl_p0.csv", 20);
    auto& screen = rig.open();
    ASSERT_EQ(screen.session().visible_lanes(), std::vector<std::string> { "arm_curl_v3" });
    // 64 lies within the row's 30 to 100. The fake judge's events do not depend on its thresholds,
    // so the counts stay as scripted after the change.
    ASSERT_TRUE(screen.thresholds().change("arm_curl_v3", "difficulty", 64));

    LogCapture log;
    confirm_by_button(rig);
    // The stamp is the rig's clock, not the one in the recording's name: with nothing loaded the
    // same stamp comes out.
    const fs::path written = rig.confirmed() / "arm_curl_20260905T101530.json";
    ASSERT_EQ(files_in(rig.confirmed()), std::vector<fs::path> { written });
    // The two counts share an object with the thresholds, and the leading underscore keeps them
    // apart from parameter names.
    const nlohmann::json lanes = { { "arm_curl", { { "_cancels", 1 }, { "_completes", 1 }, { "difficulty", 0.05 },
                                                     { "window_sec", 2.0 } } },
        { "arm_curl_v2", { { "_cancels", 0 }, { "_completes", 0 }, { "enter", 120.0 } } },
        { "arm_curl_v3", { { "_cancels", 0 }, { "_completes", 2 }, { "enter", 90.0 }, { "difficulty", 64.0 } } } };
    const nlohmann::json expected = { { "action", "arm_curl" }, { "file", recording.string() }, { "lanes", lanes },
        { "truth_marks", 0 }, { "when", "2026-09-05T10:15:30" } };
    // Compares parsed values, which says nothing of layout. The text check below adds the
    // two-space indent and the order of the first keys.
    EXPECT_EQ(JsonFile::read(written), expected);
    const auto text = Files::read_text(written);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->rfind("{\n  \"action\": \"arm_curl\",\n  \"file\": ", 0), 0u) << *text;
    EXPECT_EQ(screen.stat_label().text(), "已定案 → " + written.string());
    // The log line holds the path and all lanes on one line, so the values can be recovered from
    // the log alone.
    EXPECT_TRUE(log.contains("[ReplayLab] 定案閾值：" + written.string() + "  " + lanes.dump())) << log.lines().size();
    // The recording is starred in the menu.
    EXPECT_EQ(screen.seen().mark(screen.session().file()), ReplayLabSeen::CONFIRMED);
    ASSERT_EQ(screen.menu().items().size(), 1u);
    // The star is the beginning of the item's text, so the menu must have been rebuilt or
    // relabelled after confirming.
    EXPECT_EQ(screen.menu().items()[0].rfind(std::string(ReplayLabSeen::CONFIRMED), 0), 0u) << screen.menu().items()[0];

    // A second confirmation in the same second replaces the first.
    ASSERT_TRUE(screen.thresholds().change("arm_curl_v3", "difficulty", 70));
    EXPECT_EQ(screen.stat_label().text(), screen.session().stat()) << "a re-judge pass rewrites the stat line";
    // The clock has not moved on, so the name is the same. One file with 70 must remain, not two
    // files and not the old 64.
    screen.confirm_params();
    ASSERT_EQ(files_in(rig.confirmed()).size(), 1u);
    EXPECT_EQ(JsonFile::read(written)["lanes"]["arm_curl_v3"]["difficulty"], 70.0);
}

TEST(ConfirmedThresholds, TheSettingNamesTheFolderWhichIsMadeWithItsParents)
{
    ReplayLabPanelRig rig;
    const fs::path folder = rig.dir / "deep" / "er" / "confirmed";
    fs::create_directories(rig.dir / "private");
    // Written before open(), so the screen finds the setting when it is built. None of the three
    // folders named in it exists yet.
    ASSERT_TRUE(Files::write_text(rig.dir / "private" / "lab.cfg", "[lab]\nconfirmed_dir=\"" + folder.string() + "\"\n",
        FileMode::OWNER_ONLY));
    rig.record("rec_20260905T101530_arm_curl_p0.csv", 5);
    rig.open().confirm_params();
    EXPECT_TRUE(fs::exists(folder / "arm_curl_20260905T101530.json"));
}

TEST(ConfirmedThresholds, WithNothingLoadedTheFileHasTheStampAloneAndEmptyFields)
{
    ReplayLabPanelRig rig;
    auto& screen = rig.open();
    // Makes sure that nothing was loaded by itself, otherwise the empty fields below would prove
    // nothing.
    ASSERT_TRUE(screen.session().frames().empty());
    screen.confirm_params();
    const fs::path written = rig.confirmed() / "_20260905T101530.json";
    ASSERT_TRUE(fs::exists(written));
    EXPECT_EQ(JsonFile::read(written),
        (nlohmann::json { { "action", "" }, { "file", "" }, { "lanes", nlohmann::json::object() }, { "truth_marks", 0 },
            { "when", "2026-09-05T10:15:30" } }));
    EXPECT_EQ(screen.stat_label().text(), "已定案 → " + written.string());
    EXPECT_FALSE(fs::exists(rig.dir / "private" / ReplayLabSeen::FILE_NAME)) << "no recording, no seen mark";
}

TEST(ConfirmedThresholds, WithoutJudgesTheFileHasNoLanes)
{
    ReplayLabPanelRig rig;
    rig.record("rec_20260905T101530_arm_curl_p0.csv", 5);
    // No judges are passed in. The action still comes from the recording's name, and lanes is an
    // empty object, not null or absent.
    rig.open(nullptr).confirm_params();
    const auto record = JsonFile::read(rig.confirmed() / "arm_curl_20260905T101530.json");
    EXPECT_EQ(record["action"], "arm_curl");
    EXPECT_EQ(record["lanes"], nlohmann::json::object());
}

TEST(ConfirmedThresholds, AFileWhereTheFolderMustBeMadeWritesAndShowsNothing)
{
    ReplayLabPanelRig rig;
    rig.record("rec_20260905T101530_arm_curl_p0.csv", 5);
    fs::create_directories(rig.dir / "private");
    // A regular file now stands at the folder's own path, so the folder cannot be made and the
    // write must fail.
    ASSERT_TRUE(Files::write_text(rig.confirmed(), "in the way"));
    auto& screen = rig.open();
    // Kept to show that a failed confirmation leaves the stat line as it was and does not claim
    // success.
    const std::string stat = screen.stat_label().text();
    LogCapture log;
    screen.confirm_params();
    EXPECT_TRUE(fs::is_regular_file(rig.confirmed()));
    EXPECT_EQ(screen.stat_label().text(), stat);
    EXPECT_FALSE(log.contains("[ReplayLab] 定案閾值："));
    // The failure line begins like the success line but goes on before the colon, so the two
    // searches cannot match each other's line.
    EXPECT_TRUE(log.contains("[ReplayLab] 定案閾值沒寫成："));
    EXPECT_EQ(screen.seen().mark(screen.session().file()), ReplayLabSeen::UNSEEN) << "and no star";
}

TEST(ConfirmedThresholds, AnActionThatIsNoPlainNameGivesTheStampAloneAndAWarning)
{
    // Both names are possible in a file name on Linux, so the recording can be made, yet neither
    // is accepted as part of the new file's name.
    for (const char* action : { "a:b", "a\\b" }) {
        ReplayLabPanelRig rig;
        const fs::path recording = rig.record(std::string("rec_20260905T101530_") + action + "_p0.csv", 5);
        auto& screen = rig.open();
        screen.load_file(recording.string());
        // The action must have been read whole from the name, otherwise the rejection below would
        // not be reached for the right reason.
        ASSERT_EQ(screen.session().action(), action);
        LogCapture log;
        screen.confirm_params();
        const fs::path written = rig.confirmed() / "_20260905T101530.json";
        ASSERT_TRUE(fs::exists(written)) << action;
        EXPECT_EQ(files_in(rig.confirmed()).size(), 1u) << action;
        // Only the file name drops the action. The record keeps it as it was read.
        EXPECT_EQ(JsonFile::read(written)["action"], action);
        EXPECT_TRUE(log.contains("unsafe confirmed-thresholds action rejected")) << action;
    }
}

TEST(ConfirmedThresholds, OverTheRealJudgesAMovedTravelChangesTheCountAndLandsInTheFile)
{
    const std::string text = real_motion_recording(ELBOW_FLEXION);
    // Missing recordings skip the test, but a sensing library that does not load fails it, with
    // the reason in the message.
    if (text.empty())
        GTEST_SKIP() << "no real recordings beside the checkout";
    std::string why;
    // Declared before the replay it makes, so it is destroyed after it.
    auto factory = test::load_sensing_library(&why);
    ASSERT_TRUE(factory) << why;
    std::shared_ptr<zysb::ZytReplay> replay(factory->make<zysb::ZytReplay>("ZytReplay"));
    ASSERT_TRUE(replay);

    ReplayLabPanelRig rig;
    // The stream is a temporary and closes at the end of this statement, so the whole recording is
    // on disk before open() reads the folder.
    std::ofstream(rig.rec() / "rec_20260905T101530_arm_curl_p0.csv", std::ios::binary) << text;
    auto& screen = rig.open(replay);
    ASSERT_EQ(screen.session().visible_lanes(), std::vector<std::string> { "arm_curl_v3" });
    const int before = screen.session().count("arm_curl_v3", "complete");
    // A starting count of 0 could not fall, and the comparison after the change would have no
    // meaning.
    ASSERT_GT(before, 0);
    // The text runs on to the separator after the number, so a count of 1 is not found inside 10.
    const std::string piece = "arm_curl_v3：完成 " + std::to_string(before) + " ／";
    EXPECT_NE(screen.stat_label().text().find(piece), std::string::npos) << screen.stat_label().text();

    // The largest travel asks more than this patient's curl gives.
    ASSERT_TRUE(screen.thresholds().change("arm_curl_v3", "difficulty", 100));
    const int after = screen.session().count("arm_curl_v3", "complete");
    // Only the direction is fixed, not the number, so the test does not hang on the exact count of
    // the real judges.
    EXPECT_LT(after, before);
    EXPECT_NE(screen.stat_label().text().find("arm_curl_v3：完成 " + std::to_string(after) + " ／"), std::string::npos)
        << screen.stat_label().text();

    screen.confirm_params();
    const auto record = JsonFile::read(rig.confirmed() / "arm_curl_20260905T101530.json");
    EXPECT_EQ(record["lanes"]["arm_curl_v3"]["difficulty"], 100.0);
    EXPECT_EQ(record["lanes"]["arm_curl_v3"]["_completes"], after);
    // Two of these lanes are not visible, but their counts in the file must still agree with the
    // session's.
    for (const std::string lane : { "arm_curl", "arm_curl_v2", "arm_curl_v3" }) {
        ASSERT_TRUE(record["lanes"].contains(lane)) << lane;
        EXPECT_EQ(record["lanes"][lane]["_completes"], screen.session().count(lane, "complete")) << lane;
        EXPECT_EQ(record["lanes"][lane]["_cancels"], screen.session().count(lane, "cancel")) << lane;
        // Two count keys plus one key for each parameter row: a threshold left out or a stray key
        // changes the size.
        EXPECT_EQ(record["lanes"][lane].size(), 2 + replay->params(lane).size()) << lane;
    }
}
