// The prescription screen's day: the fetch with the cached prescription
// first, the cardio steps around each game, the preview and the launch, the
// return that books the game, and the ends of the day.

#include "cardio/CardioDay.h"
#include "cardio/CardioScreens.h"
#include "cardio/RudBand.h"
#include "prescription/FinishDialog.h"
#include "runtime/Log.h"
#include "shell/ScreenRegistry.h"

#include "tests/prescription/ScreenRig.h"

#include <gtest/gtest.h>

using namespace tlw;
using namespace tlw::test;
using State = PrescriptionScreen::State;

namespace {

// The owner under which cache() stores a prescription. It names p001, the account the rig's
// constructor saves, so the screen finds the copy as that patient's own.
constexpr const char* OWNER = "user:p001";
constexpr const char* TODAY_TEXT = "20260801-000000"; // the rig's clock: 2026-08-01 in Taipei
const DateRecord TODAY { 2026, 8, 1, 0, 0, 0 };
const DateRecord YESTERDAY { 2026, 7, 31, 0, 0, 0 };

// Builds the rig with the cloud refusing from the start, whereas go_down() is called on a rig that
// already exists.
ScreenRigOptions refused()
{
    ScreenRigOptions options;
    options.refused_cloud = true;
    return options;
}

ScreenRigOptions with_fixture(nlohmann::json fixture)
{
    ScreenRigOptions options;
    options.fixture = std::move(fixture);
    return options;
}

// The screen in an app that can open "game" (a bare element) and come back.
struct DayScreenRig : ScreenRig {
    // The registry is added as an app service in the rig's own members, after the ScreenRig base
    // has set up the app, so it is in place before a test opens the prescription screen.
    ScreenRegistry& screens = h.app().add_service<ScreenRegistry>(h.app());
    int launches = 0;

    // Test mode is on by default. It then answers the cardio questions without input and quits the
    // app after the end of the day, so tests that need to answer themselves or outlast the finish
    // pass false.
    explicit DayScreenRig(ScreenRigOptions options = {}, bool test_mode = true)
        : ScreenRig(std::move(options))
    {
        gs->test_mode = test_mode;
        screens.add("game", [this](const LoadedImages&) {
            ++launches;
            return std::make_unique<Node>("game");
        });
        // The login already has its key, UK1, so the boot has nothing to heal and the requests a
        // test counts come from the day itself.
        save_login(patient_cred("p001", "pw1", "UK1"));
    }

    PrescriptionRecord cloud_prescription() const
    {
        return PrescriptionData::parse_prescription(cloud.prescription_of("UK1"));
    }
    void cache(const PrescriptionRecord& record) const { PrescriptionStore::cache_prescription(record, OWNER); }
    void cache_cloud_copy() const { cache(cloud_prescription()); }

    bool in_game() const { return screens.current_key() == "game"; }
    bool launched(double limit = 20) { return pump_until(h, [&] { return in_game(); }, limit); }
    // Gives an empty string while no dialog is up, which lets tests poll it. The screen pointer is
    // not followed once the game is current, since the prescription screen has then been replaced.
    std::string dialog_text() const
    {
        const FinishDialog* dialog = screen && !in_game() ? screen->finish_dialog() : nullptr;
        return dialog ? dialog->text() : "";
    }
    // The app after a game of `setting_key`: a new screen while the key is kept.
    PrescriptionScreen& back_from_game(const std::string& setting_key)
    {
        // These three fields stand for what a finished game leaves in the shared state, and they
        // must be set before open(), because the screen looks at them as it starts. No game is
        // launched here, so launches stays as it was.
        gs->prescription_setting_key = setting_key;
        gs->activity_key = setting_key + "_act_20260801-103500";
        gs->result_scores = { 10 };
        return open();
    }
};

} // namespace

TEST(PrescriptionScreenDay, ACachedPrescriptionStartsTheDayBeforeTheCloudAnswers)
{
    DayScreenRig rig;
    rig.cache_cloud_copy();
    rig.cloud.fault("api/user/get_user_prescription", CloudFault::DELAY, 1, 1.5);
    LogCapture log;
    rig.open();
    // The cloud holds its answer back, so the day can only have started from the cached copy.
    ASSERT_TRUE(rig.reach(State::CARDIO, 3));
    EXPECT_TRUE(rig.h.find("CardioScreens"));
    EXPECT_TRUE(rig.cloud.requests_to("api/user/get_user_prescription").empty()
        || !log.contains("[Prescription] 補傳")) << "the cloud has not answered yet";
    ASSERT_TRUE(pump_until(rig.h, [&] { return log.contains("[Prescription] 補傳"); }, 10)) << "the sweep starts";
    EXPECT_EQ(rig.screen->state, State::CARDIO) << "the same prescription changes nothing under the cardio screen";
}

TEST(PrescriptionScreenDay, AnOfflineFetchWithACacheIsSilent)
{
    DayScreenRig rig(refused());
    rig.cache_cloud_copy();
    LogCapture log;
    rig.open();
    ASSERT_TRUE(rig.reach(State::CARDIO, 3));
    // The sweep starts even when the connection is refused. Waiting for its log line proves the
    // fetch has ended before the status is checked for silence.
    ASSERT_TRUE(pump_until(rig.h, [&] { return log.contains("[Prescription] 補傳"); }, 10));
    EXPECT_EQ(rig.status(), "");
    EXPECT_NE(rig.screen->state, State::FAILED);
}

TEST(PrescriptionScreenDay, NoPrescriptionAnywhereIsAnError)
{
    struct Case {
        const char* what;
        std::function<void(DayScreenRig&)> arrange;
        const char* status;
    };
    const std::vector<Case> cases = {
        { "the cloud answers {}",
            [](DayScreenRig& r) { r.cloud.script("api/user/get_user_prescription", 200, "{}", "application/json"); },
            "目前沒有處方，請聯絡治療師" },
        { "offline", [](DayScreenRig& r) { r.cloud.go_down(); },
            "無法連線，且本機沒有處方快取——請確認 Wi-Fi 已連線後重開 app" },
        { "the cloud refuses", [](DayScreenRig& r) { r.cloud.fault("api/user/get_user_prescription", CloudFault::FAIL); },
            "目前沒有處方，請聯絡治療師" },
    };
    // An empty answer and a refusal share one text that sends the patient to the therapist. Only a
    // missing connection gets the Wi-Fi text, and each case ends in FAILED because nothing is
    // cached.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DayScreenRig rig;
        c.arrange(rig);
        rig.open();
        ASSERT_TRUE(rig.reach(State::FAILED, 10));
        EXPECT_EQ(rig.status(), c.status);
    }
}

TEST(PrescriptionScreenDay, NoPrescriptionReadsOneTextInEachLanguage)
{
    {
        DayScreenRig rig;
        auto* i18n = rig.h.app().service<I18n>();
        for (const char* locale : { "zh_TW", "en", "ja", "th" }) {
            i18n->apply_lang(locale);
            const std::string text = i18n->tr("prescription/none");
            // A text equal to its own key counts as missing, so a locale without this entry fails
            // here by name.
            EXPECT_FALSE(text.empty() || text == "prescription/none") << locale;
        }
    }
    const std::vector<std::pair<const char*, std::function<void(DayScreenRig&)>>> cases = {
        { "the cloud answers {}",
            [](DayScreenRig& r) { r.cloud.script("api/user/get_user_prescription", 200, "{}", "application/json"); } },
        { "the cloud refuses", [](DayScreenRig& r) { r.cloud.fault("api/user/get_user_prescription", CloudFault::FAIL); } },
    };
    for (const auto& [what, arrange] : cases) {
        SCOPED_TRACE(what);
        DayScreenRig rig;
        // The language is set before the screen opens, so the status is already written in English
        // when the fetch fails.
        rig.h.app().service<I18n>()->apply_lang("en");
        arrange(rig);
        rig.open();
        ASSERT_TRUE(rig.reach(State::FAILED, 10));
        EXPECT_EQ(rig.status(), "No prescription yet. Please contact your therapist.");
    }
}

TEST(PrescriptionScreenDay, AnEmptyAnswerLeavesACachedDayAloneAndStartsNoSweep)
{
    DayScreenRig rig;
    rig.cache_cloud_copy();
    rig.cloud.script("api/user/get_user_prescription", 200, "{}", "application/json");
    LogCapture log;
    rig.open();
    ASSERT_TRUE(rig.reach(State::CARDIO, 3));
    ASSERT_TRUE(rig.requests_reach("api/user/get_user_prescription", 1));
    // The request count rises before the answer is handled; the half second lets the empty answer
    // reach the screen, so that the checks below would see any harm it did.
    pump_for(rig.h, 0.5);
    EXPECT_EQ(rig.screen->state, State::CARDIO);
    EXPECT_FALSE(log.contains("[Prescription] 補傳"));
    EXPECT_EQ(rig.screen->prescription.key, "PX1");
}

TEST(PrescriptionScreenDay, APrescriptionArrivingAtTheFinishEntersTheDayAgain)
{
    struct Case {
        const char* what;
        bool new_key;
    };
    for (const Case c : { Case { "a new prescription", true }, Case { "the same prescription", false } }) {
        SCOPED_TRACE(c.what);
        nlohmann::json fixture = CloudStandIn::default_fixture();
        if (c.new_key) {
            // PX2 holds a single unplayed game, T1 on day 0, so the day that looked finished under
            // PX1 has something to play again.
            auto& px = fixture["prescriptions"]["UK1"];
            px["key"] = "PX2";
            px["settingList"] = nlohmann::json::array({ { { "key", "T1" }, { "contentKey", "03Lantern" },
                { "trainingLifeTime", 60 }, { "trainingDateIndex", 0 } } });
        }
        // Test mode is off because it would quit the app after the finish's sweep, while this test
        // still waits for the cloud.
        DayScreenRig rig(with_fixture(fixture), false);
        // Today's day is done on the device: the cache is at its finish.
        auto done = PrescriptionData::parse_prescription(CloudStandIn::default_fixture()["prescriptions"]["UK1"]);
        done.settings[0].exe_date = TODAY;
        done.settings[1].exe_date = TODAY;
        rig.cache(done);
        // The ledger gets the same dates as the cache, so both local records agree that S1 and S2
        // were played today.
        PrescriptionStore::ledger_mark("S1", TODAY_TEXT);
        PrescriptionStore::ledger_mark("S2", TODAY_TEXT);
        rig.cloud.fault("api/user/get_user_prescription", CloudFault::DELAY, 1, 0.8);
        LogCapture log;
        rig.open();
        ASSERT_TRUE(rig.reach(State::FINISH, 5));
        ASSERT_TRUE(pump_until(rig.h, [&] { return rig.screen->finish_dialog(); }, 5));
        // Kept only to be compared by address: a different dialog later shows that the finish was
        // entered again, even though the state never left FINISH.
        const FinishDialog* first = rig.screen->finish_dialog();
        ASSERT_TRUE(rig.requests_reach("api/user/get_user_prescription", 1));
        if (c.new_key) {
            ASSERT_TRUE(rig.reach(State::CARDIO, 10)) << "the new prescription's first game";
            EXPECT_TRUE(log.contains("[Prescription] 新處方 PX2（原 PX1）"));
            EXPECT_FALSE(rig.screen->finish_dialog()) << "the dialog is hidden";
        } else {
            ASSERT_TRUE(pump_until(rig.h, [&] {
                return rig.screen->finish_dialog() && rig.screen->finish_dialog() != first;
            }, 10)) << "the finish is shown anew";
            EXPECT_EQ(rig.screen->state, State::FINISH);
            EXPECT_FALSE(log.contains("[Prescription] 新處方"));
        }
    }
}

TEST(PrescriptionScreenDay, ANewPrescriptionDuringTheReadyCountdownLaunchesNothingStale)
{
    // The cloud's prescription no longer holds S1, which the cached day announces first.
    nlohmann::json fixture = CloudStandIn::default_fixture();
    auto& px = fixture["prescriptions"]["UK1"];
    px["key"] = "PX2";
    px["settingList"] = nlohmann::json::array({ { { "key", "T1" }, { "contentKey", "08TeaLift" },
        { "trainingLifeTime", 30 }, { "trainingDateIndex", 0 } } });
    DayScreenRig rig(with_fixture(fixture));
    auto cached = PrescriptionData::parse_prescription(CloudStandIn::default_fixture()["prescriptions"]["UK1"]);
    rig.cache(cached);
    CardioDay::mark_screened({ 0, 0, 0, 0 }, rig.clock); // straight to the ready countdown
    rig.cloud.fault("api/user/get_user_prescription", CloudFault::DELAY, 1, 1.0);
    LogCapture log;
    rig.open();
    ASSERT_TRUE(rig.reach(State::CARDIO, 3));
    // The prescription is swapped while the screen is still in CARDIO, so the countdown for S1 is
    // running over a list that no longer has S1.
    ASSERT_TRUE(pump_until(rig.h, [&] { return rig.screen->prescription.key == "PX2"; }, 10));
    EXPECT_EQ(rig.screen->state, State::CARDIO) << "the answer lands during the countdown";
    // The long limit leaves room for two ready screens, the one for S1 that is dropped and the one
    // for T1.
    ASSERT_TRUE(rig.launched(60));
    EXPECT_EQ(rig.gs->prescription_setting_key, "T1") << "the new prescription's game, after a ready screen of its own";
    EXPECT_EQ(rig.gs->game_id, "08TeaLift");
    // Exactly one launch, so the dropped countdown didn't open the game a second time or with the
    // old setting.
    EXPECT_EQ(rig.launches, 1);
    EXPECT_TRUE(log.contains("S1 不在新處方中"));
}

TEST(PrescriptionScreenDay, TheFirstGameIsAnnouncedThenLaunchedWithItsSetting)
{
    DayScreenRig rig;
    rig.cache_cloud_copy();
    // With the screening on record the health questions are skipped, and the day goes on towards
    // the first game.
    CardioDay::mark_screened({ 0, 0, 0, 0 }, rig.clock);
    // A red icon for the first game.
    std::filesystem::create_directories(rig.dir / "ProgramIcon");
    // The icon file is named after the game's content key. One flat colour means a single pixel is
    // enough to tell that this picture was drawn.
    ASSERT_TRUE(Image(64, 64, Color { 220, 30, 30, 255 }).save_png((rig.dir / "ProgramIcon" / "03Lantern.png").string()));
    rig.open();
    ASSERT_TRUE(rig.reach(State::PREVIEW, 30));
    EXPECT_EQ(rig.status(), "下一個訓練：03Lantern");
    // The state changes before the picture does; two more frames put the icon on screen before the
    // capture.
    rig.h.step(2);
    const FrameCapture frame = rig.h.capture();
    // The middle of the icon: it starts at x 810 and is 300 wide, so 810 + 150 = 960, and 150
    // below its top edge is half its height.
    const Color centre = frame.pixel(960, static_cast<int>(PrescriptionScreen::PREVIEW_ICON_Y + 150));
    EXPECT_NEAR(centre.r, 220, 6);
    EXPECT_NEAR(centre.g, 30, 6);
    EXPECT_NEAR(centre.b, 30, 6);
    auto* icon = rig.h.find_as<Control>("PreviewIcon");
    ASSERT_TRUE(icon);
    EXPECT_FLOAT_EQ(icon->rect().x, 810);
    EXPECT_FLOAT_EQ(icon->rect().w, 300);
    ASSERT_TRUE(rig.launched(30));
    EXPECT_EQ(rig.gs->game_id, "03Lantern");
    EXPECT_EQ(rig.gs->prescription_setting_key, "S1");
    EXPECT_DOUBLE_EQ(rig.gs->duration, 60.0);
    EXPECT_FALSE(rig.gs->duration_explicit) << "test mode: the game plays its test-mode length";
    EXPECT_EQ(rig.gs->target_joints, 12);
}

// Opening the screen with a setting key kept means a game has just ended. It is booked first,
// which clears the key, adds one pending result and dates S1 in the ledger; only then come the
// feeling question and the next game.
TEST(PrescriptionScreenDay, TheReturnBooksTheGameThenAsksTheFeeling)
{
    DayScreenRig rig;
    rig.cache_cloud_copy();
    CardioDay::mark_screened({ 0, 0, 0, 0 }, rig.clock);
    rig.back_from_game("S1");
    ASSERT_TRUE(rig.reach(State::CARDIO, 5));
    EXPECT_EQ(rig.gs->prescription_setting_key, "");
    EXPECT_EQ(PrescriptionStore::load_pending(rig.clock).size(), 1u);
    // The ledger keeps the day with its time at zero, although the activity key carries 10:35.
    EXPECT_EQ(PrescriptionStore::ledger_load().at("S1"), TODAY_TEXT);
    // The test sends no input; in test mode the feeling is entered by itself, and the day's record
    // is polled until it appears.
    ASSERT_TRUE(pump_until(rig.h, [&] { return !CardioDay::read_day(rig.clock)["feelings"].empty(); }, 10))
        << "the feeling question about the game just played";
    ASSERT_TRUE(rig.launched(30));
    // S1 is now dated today, so the next game of the same day is S2.
    EXPECT_EQ(rig.gs->prescription_setting_key, "S2");
}

TEST(PrescriptionScreenDay, TheLastGameOfTheDayEndsWithTheSummaryAndTheDialog)
{
    DayScreenRig rig;
    auto cached = rig.cloud_prescription();
    // S1 is already played today, so booking S2 on the return completes the day. S3 is left for a
    // later training day, which makes this FINISH and not RESTING.
    cached.settings[0].exe_date = TODAY;
    rig.cache(cached);
    PrescriptionStore::ledger_mark("S1", TODAY_TEXT);
    CardioDay::mark_screened({ 0, 0, 0, 0 }, rig.clock);
    CardioDay::note_game_done("03Lantern", 60, 5, rig.clock);
    rig.back_from_game("S2");
    ASSERT_TRUE(rig.reach(State::FINISH, 5));
    ASSERT_TRUE(pump_until(rig.h, [&] { return !rig.dialog_text().empty(); }, 10));
    EXPECT_EQ(rig.dialog_text(), "辛苦了！今天就到這邊，好好休息。");
    EXPECT_TRUE(CardioDay::read_day(rig.clock)["feelings"].empty()) << "no feeling question after the last game";
    EXPECT_TRUE(rig.toolbar->prescription_done) << "redo on the toolbar";
    ASSERT_TRUE(pump_until(rig.h, [&] { return rig.h.app().is_quitting(); }, 10)) << "test mode quits after the sweep";
    EXPECT_EQ(rig.h.app().exit_code(), 0);
    // Both games were only recorded by the test, so a launch here would mean the day went on past
    // its end.
    EXPECT_EQ(rig.launches, 0);
}

// The stop is recorded before the screen opens, and the three reasons take the same road: the rest
// is shown in CARDIO, then FINISH with a text of its own. The day ends with its games unplayed,
// yet the toolbar still treats it as done.
TEST(PrescriptionScreenDay, AStoppedDayShowsTheRestThenTheEarlyFinish)
{
    for (const char* reason : { "screen", "sick", "tired" }) {
        SCOPED_TRACE(reason);
        DayScreenRig rig;
        rig.cache_cloud_copy();
        CardioDay::mark_screened({ 0, 0, 0, 0 }, rig.clock);
        CardioDay::set_stop(reason, rig.clock);
        rig.open();
        ASSERT_TRUE(rig.reach(State::CARDIO, 5));
        ASSERT_TRUE(pump_until(rig.h, [&] { return !rig.dialog_text().empty(); }, 20));
        EXPECT_EQ(rig.screen->state, State::FINISH);
        EXPECT_EQ(rig.dialog_text(), "今天先休息，明天再來。");
        EXPECT_TRUE(rig.toolbar->prescription_done);
        EXPECT_EQ(rig.launches, 0);
    }
}

TEST(PrescriptionScreenDay, AScreeningYesStopsTheDayBeforeTheFirstGame)
{
    // Test mode is off so that the test, not the screen, answers the health questions.
    DayScreenRig rig({}, false);
    rig.cache_cloud_copy();
    rig.open();
    ASSERT_TRUE(rig.reach(State::CARDIO, 5));
    // "Yes" to every health question, as the band's button reports it.
    ASSERT_TRUE(pump_until(rig.h, [&] {
        // The cardio screen and its band may not exist yet on a given pass, so both are checked.
        // The press is repeated on each pass until the day counts as screened, which covers
        // however many questions there are.
        if (rig.screen->_cardio && rig.screen->_cardio->band())
            rig.screen->_cardio->band()->pressed.emit("yes");
        return CardioDay::screened(rig.clock);
    }, 30));
    EXPECT_EQ(CardioDay::stop_reason(rig.clock), "screen");
    // Waits a little longer to show that the screen stays on the rest and doesn't move on to a
    // game.
    pump_for(rig.h, 0.5);
    EXPECT_EQ(rig.screen->state, State::CARDIO) << "the rest screen";
    EXPECT_EQ(rig.launches, 0);
}

TEST(PrescriptionScreenDay, TheWholePrescriptionDoneRests)
{
    DayScreenRig rig;
    auto cached = rig.cloud_prescription();
    // Every game is dated yesterday, so none is left and none was played today. That is what
    // separates RESTING from FINISH, which needs a game played today.
    for (auto& s : cached.settings)
        s.exe_date = YESTERDAY;
    rig.cache(cached);
    for (const char* key : { "S1", "S2", "S3" })
        PrescriptionStore::ledger_mark(key, "20260731-000000");
    // Without a cloud the outcome rests on the cached copy alone, and no fetched prescription can
    // replace it.
    rig.cloud.go_down();
    rig.open();
    ASSERT_TRUE(rig.reach(State::RESTING, 5));
    ASSERT_TRUE(pump_until(rig.h, [&] { return !rig.dialog_text().empty(); }, 5));
    EXPECT_EQ(rig.dialog_text(), "整份處方都完成了，真的很棒！請等治療師開立新的處方。");
    EXPECT_TRUE(rig.toolbar->prescription_done);
}

TEST(PrescriptionScreenDay, TheTestModeQuitWaitsForTheSweep)
{
    DayScreenRig rig;
    auto cached = rig.cloud_prescription();
    for (auto& s : cached.settings)
        s.exe_date = YESTERDAY;
    rig.cache(cached);
    for (const char* key : { "S1", "S2", "S3" })
        PrescriptionStore::ledger_mark(key, "20260731-000000");
    // A queued date gives the sweep something to send, and the 1.5 second delay on its answer
    // keeps that sweep busy while the quit is checked.
    PrescriptionStore::queue_setting_update("S3", "20260731-000000");
    rig.cloud.fault("api/json/update_setting", CloudFault::DELAY, 1, 1.5);
    rig.open();
    ASSERT_TRUE(rig.reach(State::RESTING, 5));
    ASSERT_TRUE(rig.requests_reach("api/json/update_setting", 1, 5));
    EXPECT_FALSE(rig.h.app().is_quitting()) << "the sweep is still sending";
    ASSERT_TRUE(pump_until(rig.h, [&] { return rig.h.app().is_quitting(); }, 10));
    // The queue is empty by the time the app quits, so the date was delivered before the exit and
    // not left for the next start.
    EXPECT_TRUE(PrescriptionStore::load_pending_settings().empty());
}

// Two sweeps overlap here, and the quit must wait for the slower one, not just for the latest. If
// only the second sweep counted, the app would leave while the first still had a request open.
TEST(PrescriptionScreenDay, TheTestModeQuitWaitsForEverySweepOfTheScreen)
{
    // The cached day is done: its finish sweeps at once; the cloud's answer
    // (the same prescription) enters the finish again with a sweep of its own.
    DayScreenRig rig;
    auto cached = rig.cloud_prescription();
    cached.settings[0].exe_date = TODAY;
    cached.settings[1].exe_date = TODAY;
    rig.cache(cached);
    PrescriptionStore::ledger_mark("S1", TODAY_TEXT);
    PrescriptionStore::ledger_mark("S2", TODAY_TEXT);
    PrescriptionStore::queue_setting_update("S1", TODAY_TEXT);
    // Only the first update is slowed, so the second sweep's request is answered without delay.
    // The fetch waits 0.3 seconds so that the cached finish starts its sweep first.
    rig.cloud.fault("api/json/update_setting", CloudFault::DELAY, 1, 2.5);
    rig.cloud.fault("api/user/get_user_prescription", CloudFault::DELAY, 1, 0.3);
    rig.open();
    ASSERT_TRUE(rig.reach(State::FINISH, 5));
    // S1's date is still queued because its first answer hasn't come, so the second sweep sends it
    // again and the count reaches two.
    ASSERT_TRUE(rig.requests_reach("api/json/update_setting", 2, 5)) << "the later finish sends the date too";
    // The second request comes soon after the 0.3 second fetch; one more second is still short of
    // the 2.5 seconds the first answer takes, so the first sweep is the one holding the app open.
    pump_for(rig.h, 1.0);
    EXPECT_FALSE(rig.h.app().is_quitting()) << "the first finish's sweep still waits for the cloud";
    ASSERT_TRUE(pump_until(rig.h, [&] { return rig.h.app().is_quitting(); }, 10));
    EXPECT_EQ(rig.h.app().exit_code(), 0);
    EXPECT_TRUE(PrescriptionStore::load_pending_settings().empty());
}
