/*
 * Drives the wizard from the name card to the final card and checks its texts, its files on disk
 * and the bodies it uploads. Most tests use WizardRig, which joins a scripted lab, a settable
 * clock and loopback HTTP servers around one private folder; the last test puts the wizard over
 * the real action lab screen. Buttons are fired by emitting their signal and stepping a frame, and
 * slower work is awaited by pumping frames until a phase is reached. Candidates, waiting files and
 * timings are prepared before open(), then begin() leads to the first step, and perform() must
 * come before confirm().
 */
#include "lab/LabWizard.h"

#include "runtime/Button.h"
#include "runtime/Label.h"
#include "runtime/LineEdit.h"
#include "runtime/Log.h"
#include "runtime/SolidRect.h"
#include "runtime/SpinBox.h"
#include "shell/RoundedPanel.h"
#include "shell/TutorPlayer.h"
#include "tests/lab/LabRig.h"
#include "tests/lab/UploadRig.h"
#include "tests/support/NamesIn.h"
#include "tests/support/NearColor.h"
#include "tests/support/ZipBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

using namespace tlw;
using namespace tlw::test;

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t ACCEPTED_AT = 1798707907; // 2026-12-31T09:05:07 UTC

// The action lab as the wizard sees it: chosen actions, lane counts the test
// sets, and recordings sealed into the recordings folder on every choice and
// save while an action runs.
struct FakeLab : WizardLab {
    // Set by the rig to the folder the wizard's uploader sweeps, so a sealed file is found there
    // even when its path was not handed over.
    fs::path recordings;
    // Holds both the plain key and its _v3 twin, so the count line can name the second lane. A key
    // not listed here comes back unchanged from cname().
    std::map<std::string, std::string> names { { "flying", "飛鳥" }, { "flying_v3", "飛鳥 v3" } };
    std::vector<std::string> selections;
    nlohmann::json counts = nlohmann::json::object();
    int saves = 0;
    // Counts up through the whole test and is not reset per action, so the number in a file name
    // gives the order of sealing and no two names collide.
    int sealed_count = 0;
    // Stays set after a save, so the lab goes on recording while a confirmation card is up and the
    // next seal writes another part.
    std::string running;
    std::vector<std::string> sealed;

    std::string cname(std::string_view key) const override
    {
        auto found = names.find(std::string(key));
        return found == names.end() ? std::string(key) : found->second;
    }
    void select(const std::string& action) override
    {
        // Sealing comes before running changes, so the finished part is filed under the action
        // that was recorded. Choosing raise_left after flying writes a rec_N_flying file first;
        // the very first choice writes nothing, since running is empty.
        seal();
        selections.push_back(action);
        running = action;
        // A choice drops the earlier lanes and starts the new one at 0, so a test has to set its
        // counts after the step has been started.
        counts = nlohmann::json { { action, 0 } };
    }
    nlohmann::json wizard_counts() const override { return counts; }
    void save_recording() override
    {
        ++saves;
        seal();
    }
    std::vector<std::string> wizard_take_recordings() override
    {
        std::vector<std::string> out;
        // The swap empties the list while handing it over, so a path is given out once. A
        // recording taken for one annotation cannot turn up in the next.
        out.swap(sealed);
        return out;
    }
    void seal()
    {
        if (running.empty())
            return;
        const fs::path file = recordings / ("rec_" + std::to_string(++sealed_count) + "_" + running + "_p0.csv");
        write_file(file, "t,x\n1,2\n");
        sealed.push_back(file.string());
    }
};

// The base class brings the app harness and the temporary folder. log is declared before server
// because members are built in order of declaration and server's initialiser uses it.
struct WizardRig : LabRig {
    UploadLog log;
    UploadBase server { "ops", false, log };
    HttpTestServer pack_server;
    FakeLab fake;
    SolidRect* backdrop = nullptr;
    LabWizard* wizard = nullptr;
    // The wizard's clock reads this member on each call, so assigning to it moves the wizard's
    // time at once, even after open().
    std::int64_t now = ACCEPTED_AT;
    // Passed on by open(), so a test that wants another value has to set it before that call.
    double progress_seconds = 0.3;

    explicit WizardRig(bool pack_present = true)
    {
        fs::create_directories(private_data());
        // The same key constant the upload rig uses. It is stored before a wizard exists, so the
        // wizard finds it when it starts.
        LabSettings(private_data()).set_lab_key(UploadRig::KEY);
        server.answer_all(200);
        fake.recordings = private_data() / LabUploader::MOTION_REC;
        set_candidates({ server.base() });
        // This manifest is what makes the animation pack count as present; without it the wizard
        // goes through the download.
        if (pack_present)
            write_file(private_data() / "data/extracted_ui/tutorial/manifest.json", "{}");
        // A plain white sheet over the full 1920 by 1080 gives the screenshot test a known colour
        // under the dim layer and behind the count line.
        backdrop = &h.screen().add<SolidRect>("backdrop", Color { 255, 255, 255, 255 });
        backdrop->set_rect({ 0, 0, 1920, 1080 });
    }

    void set_candidates(const std::vector<std::string>& bases)
    {
        // Replaces the whole file, so the earlier candidates are gone. The unnamed stream closes
        // at the end of the statement, before the beacon is added.
        std::ofstream(folder / "version.json") << nlohmann::json { { "ops_urls", bases } }.dump();
        // The service is added on the first call; a later call changes just the file.
        if (!h.app().service<OpsBeacon>())
            h.app().add_service<OpsBeacon>(folder / "version.json");
    }

    LabWizard& open()
    {
        LabWizardSetup setup;
        setup.private_data = private_data();
        // The lambda captures the rig and not the value, which is what lets tests change now while
        // the wizard is running.
        setup.clock = Clock::from([this] { return now; });
        setup.device_id = [] { return std::string("dev-1"); };
        setup.model_name = [] { return std::string("Tab S9"); };
        setup.download_timeout_seconds = 5;
        // Short enough to keep the tests quick, yet it leaves the message about waiting files up
        // for some frames, so a pumping test can catch it.
        setup.left_wait_seconds = 0.1;
        setup.progress_seconds = progress_seconds;
        wizard = &h.screen().add<LabWizard>(fake, setup);
        step();
        return *wizard;
    }
    fs::path outbox() const { return private_data() / LabUploader::OUTBOX; }

    bool until(const std::function<bool()>& done, double limit = 20) { return pump_until(h, done, limit); }
    void press(Button& button)
    {
        // Emitting the signal bypasses hit testing, so visibility and the disabled state are
        // checked by hand. A failed assertion returns from press() alone; the calling test runs on
        // with the failure recorded.
        ASSERT_TRUE(button.is_visible()) << button.name();
        ASSERT_FALSE(button.is_disabled()) << button.name();
        button.pressed.emit();
        step();
    }
    // Enters a name and waits for the first step card.
    void begin(const std::string& name = "amy")
    {
        // The name field exists on the name card and is null afterwards, so begin() can be called
        // once per wizard.
        wizard->name_field()->set_text(name);
        press(wizard->main_button());
        ASSERT_TRUE(until([&] { return wizard->phase() == LabWizard::Phase::STEP; })) << "no step card";
    }
    void wait_for_step(int index)
    {
        // Both conditions are needed, since the step just finished was also shown in phase STEP.
        ASSERT_TRUE(until([&] { return wizard->phase() == LabWizard::Phase::STEP && wizard->step_index() == index; }))
            << "no card for step " << index;
    }
    // Performs the current step with these counts at its end.
    void perform(const nlohmann::json& counts)
    {
        press(wizard->main_button());
        ASSERT_TRUE(wizard->is_performing());
        // Set after the start button, because starting selects the action and resets the lanes to
        // 0. The extra frame gives the wizard a chance to read them before the step is ended.
        fake.counts = counts;
        step();
        press(wizard->done_button());
        ASSERT_EQ(wizard->phase(), LabWizard::Phase::CONFIRM);
    }
    void confirm(int expected, int false_fires)
    {
        wizard->expected_box().set_value(expected);
        wizard->false_box().set_value(false_fires);
        // The index is read before the press, since logging moves it on. Returning on the next
        // card means the annotation has been written and its drain is over.
        const int at = wizard->step_index();
        press(wizard->main_button());
        wait_for_step(at + 1);
    }
    void skip()
    {
        const int at = wizard->step_index();
        // The second button depends on the card: it skips on a step card, asks for a redo on the
        // confirmation card and leaves on the name card. skip() is therefore valid on a step card.
        press(wizard->second_button());
        wait_for_step(at + 1);
    }
    void finish()
    {
        press(wizard->finish_button());
        ASSERT_TRUE(until([&] { return wizard->phase() == LabWizard::Phase::DONE; })) << "no final card";
    }
    nlohmann::json stored(const std::string& name)
    {
        // Takes the first upload with this name; a later one of the same name is not looked at.
        for (const UploadHit& hit : log.hits())
            if (hit.name == name)
                return nlohmann::json::parse(hit.body);
        // ASSERT macros need a function returning void, so a missing file is recorded as a failure
        // and a null value goes back to the caller.
        ADD_FAILURE() << name << " was not uploaded";
        return nullptr;
    }
    std::vector<std::string> uploaded() const
    {
        // The names keep the order of the log and repeats are not removed, so a test can compare
        // the whole list.
        std::vector<std::string> out;
        for (const UploadHit& hit : log.hits())
            out.push_back(hit.name);
        return out;
    }
};

} // namespace

// Outer spaces are trimmed and an inner one becomes an underscore, so "  tiv lo " gives tiv_lo.
// Normalising does not reject anything: "who?" comes back unchanged and is refused by
// is_good_name(). The two long names fix the limit: 26 letters and 6 digits make 32 characters and
// pass, one digit more fails.
TEST(LabWizard, TheNameRule)
{
    struct Case {
        const char* typed;
        const char* name;
        bool good;
    } cases[] = {
        { "  tiv lo ", "tiv_lo", true },
        { "user01", "user01", true },
        { "a.b-c_d", "a.b-c_d", true },
        { "收證者", "收證者", false },
        { "who?", "who?", false },
        { "", "", false },
        { "   ", "", false },
        { "abcdefghijklmnopqrstuvwxyz0123456", "abcdefghijklmnopqrstuvwxyz0123456", false },
        { "abcdefghijklmnopqrstuvwxyz012345", "abcdefghijklmnopqrstuvwxyz012345", true },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LabWizard::normalised_name(c.typed), c.name) << c.typed;
        EXPECT_EQ(LabWizard::is_good_name(LabWizard::normalised_name(c.typed)), c.good) << c.typed;
    }
}

TEST(LabWizard, ABadNameShowsTheMessageAndKeepsTheNameCard)
{
    WizardRig rig;
    LabWizard& w = rig.open();
    EXPECT_EQ(w.title().text(), "收證模式");
    EXPECT_EQ(w.hint().text(), "每個動作做 10 次，畫面會即時計數。\n做完回答兩個小問題就好。");
    // All the bad names go through the same wizard, which shows that a refusal leaves the card
    // usable. The empty collector shows that no session was begun.
    for (const char* bad : { "收證者", "who?", "", "abcdefghijklmnopqrstuvwxyz0123456" }) {
        w.name_field()->set_text(bad);
        rig.press(w.main_button());
        EXPECT_EQ(w.message().text(), "名字請用英文字母／數字（例：tivlo、user01）") << bad;
        EXPECT_EQ(w.phase(), LabWizard::Phase::NAME);
        EXPECT_TRUE(w.collector().empty());
    }
}

TEST(LabWizard, PressingStartTwiceStartsOneSession)
{
    WizardRig rig;
    // The first drain takes a while, so the second press lands on the name card.
    write_file(rig.outbox() / "old.json", "{}");
    rig.server.slow("old.json", 0.5);
    // Created before the wizard, so the line that announces the session is caught.
    LogCapture captured;
    LabWizard& w = rig.open();
    w.name_field()->set_text("  tiv lo ");
    rig.press(w.main_button());
    EXPECT_EQ(w.phase(), LabWizard::Phase::PREPARING);
    EXPECT_EQ(w.title().text(), "收證模式");
    // press() asserts that the button is enabled, so it can still be pressed while preparing. It
    // is the wizard that has to ignore the second press.
    rig.press(w.main_button());
    EXPECT_EQ(w.phase(), LabWizard::Phase::PREPARING);
    ASSERT_TRUE(rig.until([&] { return w.phase() == LabWizard::Phase::STEP; }));
    // One log line for two presses is the proof that a single session was started.
    EXPECT_EQ(captured.count("[wizard] 收證開始"), 1u);
    EXPECT_EQ(w.collector(), "tiv_lo");
    EXPECT_EQ(w.name_field(), nullptr);
    EXPECT_EQ(w.session().ts, "2026-12-31T09:05:07");
    EXPECT_EQ(w.session().device, "dev-1");
    EXPECT_EQ(w.session().model, "Tab S9");
    EXPECT_EQ(w.step_index(), 0);
    // The title counts from 1 while step_index() counts from 0, so index 0 reads as 1 of 19. The
    // separator is the full-width space U+3000.
    EXPECT_EQ(w.title().text(), "1 / 19\u3000飛鳥");
    EXPECT_EQ(w.main_button().text(), "開始做 10 次");
    EXPECT_TRUE(w.finish_button().is_visible());
}

TEST(LabWizard, TheFirstDrainSendsEarlierFilesAndAPresentPackNeedsNoDownload)
{
    WizardRig rig;
    write_file(rig.outbox() / "act_old_1_flying.json", "{}");
    LabWizard& w = rig.open();
    rig.begin();
    // The step card appears after the first drain, so the log can be read here without another
    // wait. Comparing the whole list also shows that nothing else was sent.
    EXPECT_EQ(rig.uploaded(), (std::vector<std::string> { "act_old_1_flying.json" }));
    EXPECT_EQ(rig.pack_server.request_count(), 0u);
    // The root is the folder that holds tutorial, not the tutorial folder itself.
    EXPECT_EQ(w.tutor().ui_root, (rig.private_data() / "data/extracted_ui").string());
}

TEST(LabWizard, TheDownloadTriesTheNextCandidateAndThenRunsTheSteps)
{
    WizardRig rig(false);
    HttpTestServer missing;
    // The first address does answer, but with 404. That has to count as a failed candidate, so
    // that the second address is tried.
    missing.reply("GET", "/tlw/tutorial.zip", 404, "no");
    ZipBuilder::write(rig.folder / "pack.zip",
        { { "tutorial/manifest.json", "{}" }, { "tutorial/Flying/Flying_000.png", "png" } });
    rig.pack_server.reply("GET", "/tlw/tutorial.zip", 200, file_text(rig.folder / "pack.zip"), "application/zip");
    std::ofstream(rig.folder / "version.json") << nlohmann::json {
        { "ops_urls", { missing.url(""), rig.pack_server.url("") } }
    }.dump();
    LogCapture captured;
    LabWizard& w = rig.open();
    EXPECT_TRUE(w.tutor().ui_root.empty());
    rig.begin();
    // The two files are the two entries packed above, the manifest and one picture.
    EXPECT_TRUE(captured.contains("[wizard] 示範動畫就緒：2 檔"));
    // The archive is a temporary file and has to be gone once its contents are in place.
    EXPECT_FALSE(fs::exists(rig.private_data() / "tutorial_dl.zip"));
    EXPECT_TRUE(fs::exists(rig.private_data() / "data/extracted_ui/tutorial/Flying/Flying_000.png"));
    EXPECT_EQ(w.tutor().ui_root, (rig.private_data() / "data/extracted_ui").string());
}

TEST(LabWizard, EveryCandidateFailingOffersTheStepsWithoutAnimation)
{
    WizardRig rig(false);
    // The sole candidate answers 404, so the list runs out and the wizard has to offer a way on.
    HttpTestServer missing;
    missing.reply("GET", "/tlw/tutorial.zip", 404, "no");
    std::ofstream(rig.folder / "version.json") << nlohmann::json { { "ops_urls", { missing.url("") } } }.dump();
    LabWizard& w = rig.open();
    w.name_field()->set_text("amy");
    rig.press(w.main_button());
    ASSERT_TRUE(rig.until([&] { return w.phase() == LabWizard::Phase::DOWNLOAD_FAILED; }));
    EXPECT_EQ(w.title().text(), "下載失敗");
    EXPECT_EQ(w.message().text(), "連不上內容伺服器。沒有動畫也能收證（改用文字說明）。");
    EXPECT_EQ(w.main_button().text(), "繼續（無動畫）");
    EXPECT_EQ(w.second_button().text(), "離開");
    rig.press(w.main_button());
    // Going on without the pack leads to the ordinary first step; what differs is that the tutor
    // shows nothing.
    EXPECT_EQ(w.phase(), LabWizard::Phase::STEP);
    EXPECT_EQ(w.step_index(), 0);
    EXPECT_FALSE(w.tutor().is_showing());
}

TEST(LabWizard, ASlowDownloadShowsTheMebibytesRising)
{
    WizardRig rig(false);
    rig.progress_seconds = 0.02; // a few frames: the off-screen frames are slow
    // 3 MiB in pieces of 128 KiB makes 24 pieces, and the pause between them stretches the
    // download over many frames. The body is not a zip archive, so the run ends in
    // DOWNLOAD_FAILED, which is what the wait below looks for.
    rig.pack_server.reply_in_chunks("/tlw/tutorial.zip", std::string(3u << 20, 'z'), 128u << 10, 0.05);
    std::ofstream(rig.folder / "version.json") << nlohmann::json { { "ops_urls", { rig.pack_server.url("") } } }.dump();
    LabWizard& w = rig.open();
    w.name_field()->set_text("amy");
    rig.press(w.main_button());
    std::vector<std::string> seen;
    ASSERT_TRUE(rig.until([&] {
        // Storing a text just when it differs from the last one leaves one entry per change,
        // however many frames showed it.
        if (seen.empty() || seen.back() != w.message().text())
            seen.push_back(w.message().text());
        return w.phase() == LabWizard::Phase::DOWNLOAD_FAILED;
    }));
    std::vector<int> mb;
    for (const std::string& text : seen) {
        int value = -1;
        // Messages without the progress wording do not convert and are passed over, so the list
        // holds the megabyte values alone.
        if (std::sscanf(text.c_str(), "下載中… %d MB", &value) == 1)
            mb.push_back(value);
    }
    ASSERT_GE(mb.size(), 2u);
    EXPECT_EQ(mb.front(), 0);
    EXPECT_GE(mb.back(), 1);
    // Sorted allows equal neighbours, so the number may stand still but must not fall.
    EXPECT_TRUE(std::is_sorted(mb.begin(), mb.end()));
}

TEST(LabWizard, SkippedAndConfirmedStepsWriteTheirAnnotations)
{
    WizardRig rig;
    LabWizard& w = rig.open();
    rig.begin();
    // The clock is moved before each step so the two annotations get different times: 60 seconds
    // on gives 090607 in the file name, 120 gives 090707.
    rig.now = ACCEPTED_AT + 60;
    rig.perform({ { "flying", 7 }, { "flying_v3", 9 } });
    // The card quotes the lane of the step's own key, 7, and not the 9 of the twin lane. Both
    // lanes still go into the annotation's detected counts.
    EXPECT_EQ(w.message().text(), "畫面計到 7 次。請確認：");
    // The box starts at the target of 10, not at the detected 7, so the collector's answer is not
    // led by the detector.
    EXPECT_EQ(w.expected_box().value(), 10);
    EXPECT_EQ(w.false_box().value(), 0);
    rig.confirm(8, 1);
    rig.now = ACCEPTED_AT + 120;
    rig.skip();

    const nlohmann::json first = rig.stored("act_amy_20261231T090607_flying.json");
    EXPECT_EQ(first["collector"], "amy");
    EXPECT_EQ(first["device"], "dev-1");
    EXPECT_EQ(first["model"], "Tab S9");
    EXPECT_EQ(first["rep_target"], 10);
    EXPECT_EQ(first["ts"], "2026-12-31T09:06:07");
    EXPECT_EQ(first["action"]["expected"], 8);
    EXPECT_EQ(first["action"]["false_fires"], 1);
    EXPECT_EQ(first["action"]["detected"], (nlohmann::json { { "flying", 7 }, { "flying_v3", 9 } }));
    // Ending the step sealed one recording. The annotation names it as it will be uploaded, with
    // .lzma added to the raw file's name.
    EXPECT_EQ(first["action"]["rec_files"], nlohmann::json::array({ "rec_1_flying_p0.csv.lzma" }));

    const nlohmann::json skipped = rig.stored("act_amy_20261231T090707_arm_curl.json");
    EXPECT_EQ(skipped["action"]["action"], "arm_curl");
    // -1 marks a question that was not asked, which keeps a skipped step apart from one answered
    // with 0.
    EXPECT_EQ(skipped["action"]["expected"], -1);
    EXPECT_EQ(skipped["action"]["false_fires"], -1);
    EXPECT_EQ(skipped["action"]["detected"], nlohmann::json::object());
    EXPECT_EQ(skipped["action"]["rec_files"], nlohmann::json::array());
}

TEST(LabWizard, TheCountLineShowsTheKeyAndTheTwinLane)
{
    WizardRig rig;
    LabWizard& w = rig.open();
    rig.begin();
    rig.press(w.main_button());
    EXPECT_EQ(rig.fake.selections, (std::vector<std::string> { "flying" }));
    rig.step();
    // Selecting has left a single lane at 0, so no twin is shown. The line ends in a space, after
    // which the twin's count is added when that lane exists.
    EXPECT_EQ(w.count_line().text(), "飛鳥\u3000計到 0 次 ");
    rig.fake.counts = { { "flying", 3 }, { "flying_v3", 4 } };
    rig.step();
    EXPECT_EQ(w.count_line().text(), "飛鳥\u3000計到 3 次 （飛鳥 v3：4）");
}

TEST(LabWizard, RedoLogsTheFirstAttemptsRecordingsWithTheLastAttemptsCounts)
{
    WizardRig rig;
    LabWizard& w = rig.open();
    rig.begin();
    rig.perform({ { "flying", 3 } });
    rig.press(w.second_button()); // "重做這個"
    // Redo goes back to the card of the same step, and nothing has been logged yet.
    EXPECT_EQ(w.phase(), LabWizard::Phase::STEP);
    EXPECT_EQ(w.step_index(), 0);
    rig.perform({ { "flying", 11 } });
    rig.confirm(10, 0);
    const nlohmann::json record = rig.stored("act_amy_20261231T090507_flying.json")["action"];
    EXPECT_EQ(record["detected"], (nlohmann::json { { "flying", 11 } }));
    // Three parts: rec_1 when the first attempt ended, rec_2 when selecting flying again sealed
    // the running recording, and rec_3 when the second attempt ended. The counts were replaced in
    // between, so just the 11 remains.
    EXPECT_EQ(record["rec_files"].size(), 3u) << record.dump();
    EXPECT_EQ(rig.fake.selections, (std::vector<std::string> { "flying", "flying" }));
}

TEST(LabWizard, AfterALoggingNoRecordingIsLeftInTheRecordingsFolder)
{
    WizardRig rig;
    LabWizard& w = rig.open();
    rig.begin();
    rig.perform({ { "flying", 10 } });
    rig.confirm(10, 0);
    // The next step card is already up here, so the logging is finished. The raw file must have
    // left this folder once its packed copy was queued.
    EXPECT_TRUE(names_in(rig.fake.recordings).empty()) << names_in(rig.fake.recordings).size();
    (void)w;
}

TEST(LabWizard, AFailedMoveKeepsTheRawRecordingAndTheFinalSweepQueuesIt)
{
    WizardRig rig;
    // Recordings are refused and everything else is accepted, so the annotation can be read back
    // while a queued recording stays in the outbox for the last check.
    rig.server.answer([](const std::string& name) { return name.starts_with("rec_") ? 500 : 200; });
    LabWizard& w = rig.open();
    rig.begin();
    // A folder standing under the packed copy's name makes its move fail.
    fs::create_directories(rig.outbox() / "rec_1_flying_p0.csv.lzma" / "inside");
    rig.perform({ { "flying", 10 } });
    rig.confirm(10, 0);
    EXPECT_EQ(names_in(rig.fake.recordings), (std::vector<std::string> { "rec_1_flying_p0.csv" }))
        << "the raw recording stays and its packed copy is gone";
    const nlohmann::json record = rig.stored("act_amy_20261231T090507_flying.json")["action"];
    // The annotation uses the packed name although the move failed, so it matches the file that
    // the final sweep queues later.
    EXPECT_EQ(record["rec_files"], nlohmann::json::array({ "rec_1_flying_p0.csv.lzma" }));

    // With the obstacle gone, finishing can pack the raw file that was kept. The recordings folder
    // then has to be empty and the packed copy queued.
    fs::remove_all(rig.outbox() / "rec_1_flying_p0.csv.lzma");
    rig.finish();
    EXPECT_TRUE(names_in(rig.fake.recordings).empty());
    const auto queued = names_in(rig.outbox());
    EXPECT_NE(std::find(queued.begin(), queued.end(), "rec_1_flying_p0.csv.lzma"), queued.end());
    (void)w;
}

TEST(LabWizard, FinishingAtStepFiveCountsFourAndSweepsTheLastRecording)
{
    WizardRig rig;
    LabWizard& w = rig.open();
    rig.begin();
    rig.perform({ { "flying", 10 } });
    rig.confirm(10, 0);
    // Skipping neither selects nor seals anything, so the lab is still recording flying until the
    // fifth step starts.
    rig.skip();
    rig.skip();
    rig.skip();
    ASSERT_EQ(w.step_index(), 4);
    rig.press(w.main_button()); // the fifth step runs
    rig.step();
    // Ten minutes after the start. finished_at shows the new time, while the session's file name
    // keeps the time the session began.
    rig.now = ACCEPTED_AT + 600;
    rig.press(w.done_button());
    rig.finish();
    const nlohmann::json session = rig.stored("session_amy_20261231T090507.json");
    // One confirmed and three skipped steps make four. The fifth was performed but not confirmed,
    // so it is not counted and gets no annotation.
    EXPECT_EQ(session["completed_steps"], 4);
    EXPECT_EQ(session["total_steps"], 19);
    EXPECT_EQ(session["rep_target"], 10);
    EXPECT_EQ(session["finished_at"], "2026-12-31T09:15:07");
    EXPECT_EQ(session["actions"].size(), 4u);
    // What was sealed since the last logging (the part recorded while the
    // first confirmation card was up, the fifth step's attempt and the part
    // sealed at finishing) goes without an annotation.
    const auto sent = rig.uploaded();
    for (const char* name :
        { "rec_2_flying_p0.csv.lzma", "rec_3_raise_left_p0.csv.lzma", "rec_4_raise_left_p0.csv.lzma" })
        EXPECT_NE(std::find(sent.begin(), sent.end(), name), sent.end()) << name;
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const std::string& n) { return n.starts_with("act_"); }), 4);
    EXPECT_EQ(w.title().text(), "收證完成 🎉");
    EXPECT_TRUE(names_in(rig.outbox()).empty());
}

TEST(LabWizard, TheFinalCards)
{
    {
        WizardRig rig;
        LabWizard& w = rig.open();
        rig.begin();
        rig.finish();
        EXPECT_EQ(w.title().text(), "收證完成 🎉");
        // No step was run, so there is no recording and no annotation; the one file is the session
        // itself.
        EXPECT_EQ(w.hint().text(), "1 個檔案已上傳雲端，謝謝！");
        EXPECT_EQ(w.main_button().text(), "結束");
        EXPECT_FALSE(w.second_button().is_visible());
        EXPECT_FALSE(w.finish_button().is_visible());
        rig.press(w.main_button());
        // Removal is complete after a further frame, so the lookup by name waits for it.
        rig.step();
        EXPECT_EQ(rig.h.find("lab_wizard"), nullptr) << "leaving removes the wizard";
    }
    {
        WizardRig rig;
        rig.server.answer([](const std::string& name) { return name.starts_with("stuck") ? 500 : 200; });
        LabWizard& w = rig.open();
        rig.begin();
        // Written after begin(), since the first drain would otherwise have sent them already.
        // Nine files and the session make the 10 uploaded; the two named stuck are refused and
        // stay.
        for (int i = 0; i < 9; ++i)
            write_file(rig.outbox() / ("f" + std::to_string(i) + ".csv"), "x");
        write_file(rig.outbox() / "stuck1.csv", "x");
        write_file(rig.outbox() / "stuck2.csv", "x");
        rig.finish();
        EXPECT_EQ(w.title().text(), "尚未傳完");
        EXPECT_EQ(w.hint().text(),
            "已上傳 10 檔，還有 2 檔沒傳出去（可能沒網路）。\n資料已保存，下次進收證模式或按主畫面的「上傳收證資料」會自動補傳。");
        EXPECT_EQ(names_in(rig.outbox()), (std::vector<std::string> { "stuck1.csv", "stuck2.csv" }));
    }
}

TEST(LabWizard, AStepsDrainShowsWhatIsLeftAndGoesOn)
{
    WizardRig rig;
    // The outbox is still empty during begin(), so refusing everything does not hold up the first
    // card.
    rig.server.answer_all(500);
    LabWizard& w = rig.open();
    rig.begin();
    // Pressed directly instead of through skip(), which waits for the next card and would miss the
    // message shown in between.
    rig.press(w.second_button());
    // The buttons are locked during the drain, so a second press cannot log the step twice or
    // finish in the middle of it.
    EXPECT_TRUE(w.main_button().is_disabled());
    EXPECT_TRUE(w.finish_button().is_disabled());
    ASSERT_TRUE(rig.until([&] { return w.message().text() == "（1 檔待傳，稍後自動補）"; }));
    rig.wait_for_step(1);
    // The annotation that could not be sent stays queued, and the wizard goes on regardless.
    EXPECT_EQ(names_in(rig.outbox()).size(), 1u);
}

TEST(LabWizard, LeavingFromTheNameCardKeepsTheLabAsItIs)
{
    WizardRig rig;
    LabWizard& w = rig.open();
    rig.press(w.second_button());
    rig.step();
    EXPECT_EQ(rig.h.find("lab_wizard"), nullptr);
    EXPECT_TRUE(rig.fake.selections.empty());
    // Leaving before a session starts must not touch the disk, so not even the outbox folder may
    // exist.
    EXPECT_FALSE(fs::exists(rig.outbox()));
}

TEST(LabWizard, ScreenshotsOfTheStepCardAndThePerforming)
{
    WizardRig rig;
    LabWizard& w = rig.open();
    rig.begin();
    rig.step(2);
    auto shot = rig.h.capture();
    // The dim layer over white: 93 % of (0.05, 0.06, 0.08).
    const Color dimmed { static_cast<uint8_t>(0.93 * 13 + 0.07 * 255), static_cast<uint8_t>(0.93 * 15 + 0.07 * 255),
        static_cast<uint8_t>(0.93 * 20 + 0.07 * 255), 255 };
    // The blend comes to about (29, 31, 36). Both points lie at the screen's edges, outside the
    // card, and the tolerance of 4 absorbs rounding.
    EXPECT_TRUE(near_color(shot.pixel(5, 1075), dimmed, 4));
    EXPECT_TRUE(near_color(shot.pixel(1915, 5), dimmed, 4));
    // The orange title near the card's top (40 px), centred.
    bool orange = false;
    // The searched box runs from x 700 to 1219, centred on 960. One matching pixel is enough, so
    // the test does not depend on the exact shapes of the letters.
    for (int y = 40; y < 150 && !orange; ++y)
        for (int x = 700; x < 1220 && !orange; ++x)
            orange = near_color(shot.pixel(x, y), LabWizard::TITLE_COLOR, 30);
    EXPECT_TRUE(orange) << "no orange title in the card";
    EXPECT_FALSE(near_color(shot.pixel(960, 30), LabWizard::TITLE_COLOR, 60)) << "nothing above the card";

    rig.press(w.main_button());
    rig.fake.counts = { { "flying", 4 } };
    rig.step(2);
    shot = rig.h.capture();
    // The same corner as before, now the white of the backdrop, so the change can be put down to
    // the dim layer.
    EXPECT_TRUE(near_color(shot.pixel(5, 1075), { 255, 255, 255, 255 }, 2)) << "the dim layer is gone";
    bool text_at_top = false;
    for (int y = 10; y < 50 && !text_at_top; ++y)
        for (int x = 400; x < 900 && !text_at_top; ++x) {
            Color c = shot.pixel(x, y);
            // The backdrop is white, so a pixel with all three channels below 100 has to come from
            // the text.
            text_at_top = c.r < 100 && c.g < 100 && c.b < 100; // the outlined count line
        }
    EXPECT_TRUE(text_at_top) << "no count line in the top bar";
    bool nothing_above = true;
    // Row 5 lies above the bar, so the whole stretch must still be white.
    for (int x = 400; x < 900; ++x)
        nothing_above = nothing_above && near_color(shot.pixel(x, 5), { 255, 255, 255, 255 }, 2);
    EXPECT_TRUE(nothing_above) << "the bar starts 10 px from the top";
}

// Here the real screen takes the place of the scripted lab, so the selection is checked on the
// screen itself.
TEST(LabWizard, TheActionLabsButtonLaysTheWizardOverTheScreenAndItDrivesTheLab)
{
    LabRig rig;
    rig.lab.available = { "flying", "arm_curl" };
    rig.lab.catalogue = { "flying", "arm_curl" };
    rig.start_core();
    // With the manifest in place the wizard goes to the steps without a download.
    write_file(rig.private_data() / "data/extracted_ui/tutorial/manifest.json", "{}");
    ActionLabScreen& screen = rig.open();
    rig.seconds(2);
    auto* button = rig.h.find_as<Button>("wizard_button");
    ASSERT_NE(button, nullptr);
    button->pressed.emit();
    rig.step();
    LabWizard* wizard = screen.wizard();
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(wizard->parent(), &screen);
    // The signal is emitted directly, so it reaches the screen even though the wizard now lies
    // over the button. The same pointer must come back, not a second wizard.
    button->pressed.emit();
    rig.step();
    EXPECT_EQ(screen.wizard(), wizard) << "one wizard at a time";

    wizard->name_field()->set_text("amy");
    wizard->main_button().pressed.emit();
    ASSERT_TRUE(pump_until(rig.h, [&] { return wizard->phase() == LabWizard::Phase::STEP; }, 20));
    EXPECT_EQ(wizard->title().text(), "1 / 19\u3000" + screen.cname("flying"));
    wizard->main_button().pressed.emit();
    rig.step();
    EXPECT_EQ(screen.selected(), "flying");
    EXPECT_TRUE(wizard->is_performing());
    wizard->done_button().pressed.emit();
    rig.step();
    EXPECT_EQ(wizard->phase(), LabWizard::Phase::CONFIRM);
    // On the confirmation card this button means redo, so the step card is up again when the
    // finish button is pressed.
    wizard->second_button().pressed.emit(); // redo
    rig.step();
    wizard->finish_button().pressed.emit();
    ASSERT_TRUE(pump_until(rig.h, [&] { return wizard->phase() == LabWizard::Phase::DONE; }, 30));
    const auto queued = names_in(rig.private_data() / LabUploader::OUTBOX);
    EXPECT_EQ(std::count_if(queued.begin(), queued.end(), [](const std::string& n) { return n.starts_with("session_amy_"); }), 1)
        << "no server answers: the session file waits in the outbox";
    EXPECT_EQ(wizard->title().text(), "尚未傳完");
    wizard->main_button().pressed.emit();
    // After these frames the wizard is gone from the screen, so the local pointer must not be used
    // any more; the checks ask the screen instead.
    rig.step(2);
    EXPECT_EQ(screen.wizard(), nullptr);
    EXPECT_EQ(screen.selected(), "flying") << "the lab stays as it was";
}
