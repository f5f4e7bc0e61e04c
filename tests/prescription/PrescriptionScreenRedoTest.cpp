// The toolbar's redo of today on the prescription screen: today's
// executions cleared on the device at once and the day entered again, then
// each cleared setting's no-date update queued, sent and removed once the
// cloud took it.

#include "cardio/CardioDay.h"
#include "prescription/FinishDialog.h"
#include "shell/IconButton.h"
#include "runtime/Log.h"
#include "shell/ScreenRegistry.h"

#include "tests/prescription/ScreenRig.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tlw;
using namespace tlw::test;
using State = PrescriptionScreen::State;

namespace {

constexpr const char* OWNER = "user:p001";
constexpr const char* TODAY_TEXT = "20260801-000000"; // the rig's clock: 2026-08-01 in Taipei
// The text that stands for "not executed". A redo writes it over the old date in the ledger and
// sends it to the cloud; it does not delete the entry.
constexpr const char* NO_DATE = "00010101-000000";
const DateRecord TODAY { 2026, 8, 1, 0, 0, 0 };
const DateRecord YESTERDAY { 2026, 7, 31, 0, 0, 0 };

// A patient's screen that came up with today's first training day done
// (S1 and S2 today, S3 on the next training day), or with the whole
// prescription done on an earlier day; no test mode, so nothing quits.
struct RedoRig : ScreenRig {
    ScreenRegistry& screens = h.app().add_service<ScreenRegistry>(h.app());
    LogCapture log;

    RedoRig()
    {
        screens.add("game", [](const LoadedImages&) { return std::make_unique<Node>("game"); });
        // The saved login carries its user key, so the screen gets into the day without the login
        // box.
        save_login(patient_cred("p001", "pw1", "UK1"));
    }

    // Left at its default, s3 stays empty, which makes the first training day done and the next
    // one open; with three dates the whole prescription is done. Each date given is also marked in
    // the ledger, so cache and ledger agree before the screen opens.
    void cache_day(const DateRecord& s1, const DateRecord& s2, const DateRecord& s3 = {}) const
    {
        auto record = PrescriptionData::parse_prescription(cloud.prescription_of("UK1"));
        const DateRecord dates[] = { s1, s2, s3 };
        for (size_t i = 0; i < record.settings.size(); ++i) {
            record.settings[i].exe_date = dates[i];
            if (!dates[i].is_empty())
                PrescriptionStore::ledger_mark(record.settings[i].key, PrescriptionData::format_date(dates[i]));
        }
        PrescriptionStore::cache_prescription(record, OWNER);
    }

    // Opens the screen and waits until the day's end has settled: the
    // cloud's copy arrived and the sweeps it starts are through.
    void open_at(State state)
    {
        // A failed ASSERT in here leaves only this helper: the test that called it runs on, with
        // the failure recorded.
        open();
        ASSERT_TRUE(reach(state, 10));
        ASSERT_TRUE(requests_reach("api/user/get_user_prescription", 1));
        // Both sweeps log a line with this mark, so a count of two together with the finish dialog
        // means the day's end is through. A redo before that would mix its own updates with those
        // of the sweeps.
        ASSERT_TRUE(pump_until(h, [&] { return log.count("[Prescription] 補傳") >= 2 && screen->finish_dialog(); }, 10));
        pump_for(h, 0.3);
        ASSERT_TRUE(toolbar->prescription_done);
    }

    // The redo as the user asks for it: the toolbar's button.
    void press_redo()
    {
        Control* button = toolbar->buttons.at("redo");
        ASSERT_TRUE(button->is_visible_in_tree()) << "the toolbar offers the redo";
        press(*button);
    }

    // Key and date of each update request in the order the cloud got them, whether or not it took
    // them. A missing field reads as empty text and so fails the comparison.
    std::vector<std::pair<std::string, std::string>> sent_updates() const
    {
        std::vector<std::pair<std::string, std::string>> sent;
        for (const CloudRequest& request : cloud.requests_to("api/json/update_setting"))
            sent.emplace_back(request.body.value("key", ""), request.body.value("exeDate", ""));
        return sent;
    }
    // Loads the stored queue anew at each call, so a wait can watch it change.
    std::vector<std::pair<std::string, std::string>> queued() const
    {
        std::vector<std::pair<std::string, std::string>> out;
        for (const PendingSetting& pending : PrescriptionStore::load_pending_settings())
            out.emplace_back(pending.key, pending.exe_date);
        return out;
    }
};

using Pairs = std::vector<std::pair<std::string, std::string>>;

} // namespace

TEST(PrescriptionScreenRedo, TheToolbarsRedoClearsTodayAndEntersTheDayAgainAtOnce)
{
    RedoRig rig;
    rig.cache_day(TODAY, TODAY);
    // Gives the cardio day something to lose: the redo must undo this mark, which is checked
    // further down.
    CardioDay::mark_screened({ 0, 0, 0, 0 }, rig.clock);
    rig.open_at(State::FINISH);
    ASSERT_TRUE(rig.sent_updates().empty());

    rig.press_redo();
    EXPECT_EQ(rig.screen->state, State::CARDIO) << "the day is entered again in the frame of the press";
    EXPECT_FALSE(rig.screen->finish_dialog());
    // The entries are overwritten, not removed, so at() must still find both keys.
    for (const char* key : { "S1", "S2" })
        EXPECT_EQ(PrescriptionStore::ledger_load().at(key), NO_DATE) << key;
    // Today's dates live in three places, the ledger, the cached record and the record the screen
    // holds, and the redo has to clear them all. A date left in one could make the day look done
    // again.
    const auto cached = PrescriptionStore::load_cached_prescription(OWNER);
    ASSERT_EQ(cached.settings.size(), 3u);
    for (const auto& setting : cached.settings)
        EXPECT_TRUE(setting.exe_date.is_empty()) << setting.key;
    for (const auto& setting : rig.screen->prescription.settings)
        EXPECT_TRUE(setting.exe_date.is_empty()) << setting.key;
    EXPECT_FALSE(CardioDay::screened(rig.clock)) << "the cardio day starts afresh";
    EXPECT_FALSE(rig.toolbar->prescription_done) << "the day is under way again";
    EXPECT_TRUE(rig.log.contains("[Prescription] redo："));
}

TEST(PrescriptionScreenRedo, EachClearedSettingIsQueuedThenSentAndRemovedOnceTaken)
{
    // arrange runs only after open_at has let the sweeps finish, so a fault set there meets the
    // redo's own updates and not earlier traffic.
    struct Case {
        const char* what;
        std::function<void(RedoRig&)> arrange; // just before the redo
        Pairs left_queued;
        const char* log_line; // "" for none
    };
    // A refusal of S1 must not stop S2, so only S1 stays queued. With the cloud down the expected
    // log line names S2, which shows that the second update was tried after the first had failed.
    const std::vector<Case> cases = {
        { "the cloud takes both", [](RedoRig&) {}, {}, "" },
        { "the first is refused", [](RedoRig& r) { r.cloud.fault("api/json/update_setting", CloudFault::FAIL); },
            { { "S1", NO_DATE } }, "[Prescription] redo 回寫失敗，已入補傳佇列：S1" },
        { "the cloud is down", [](RedoRig& r) { r.cloud.go_down(); }, { { "S1", NO_DATE }, { "S2", NO_DATE } },
            "[Prescription] redo 回寫失敗，已入補傳佇列：S2" },
        // The booking's date of S1 was never taken: the no-date update replaces it.
        { "an older date of S1 is queued",
            [](RedoRig&) { PrescriptionStore::queue_setting_update("S1", TODAY_TEXT); }, {}, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RedoRig rig;
        rig.cache_day(TODAY, TODAY);
        rig.open_at(State::FINISH);
        c.arrange(rig);
        // Called directly and not through the button, so that the queue can be read before another
        // frame runs.
        rig.screen->prescription_redo();
        EXPECT_EQ(rig.queued(), (Pairs { { "S1", NO_DATE }, { "S2", NO_DATE } })) << "queued before anything is sent";
        ASSERT_TRUE(pump_until(rig.h, [&] { return rig.queued() == c.left_queued; }, 10)) << testing::PrintToString(rig.queued());
        ASSERT_TRUE(pump_until(rig.h, [&] { return rig.log.contains("[Prescription] redo"); }, 10));
        // With the cloud down the queue already equals the expected end right after the redo, so
        // the wait for it proves little. Half a second more gives the sends time to finish before
        // the queue is compared again.
        pump_for(rig.h, 0.5);
        EXPECT_EQ(rig.queued(), c.left_queued);
        if (*c.log_line)
            EXPECT_TRUE(rig.log.contains(c.log_line));
        else
            EXPECT_FALSE(rig.log.contains("redo 回寫失敗"));
        if (c.left_queued.empty()) {
            // Exactly two pairs: had the older date of S1 been sent as well, there would be a
            // third.
            EXPECT_EQ(rig.sent_updates(), (Pairs { { "S1", NO_DATE }, { "S2", NO_DATE } })) << "in order, once each";
            const nlohmann::json stored = rig.cloud.prescription_of("UK1");
            // S3 is compared too, although no update was sent for it, so the cloud's copy has to
            // hold the no-date text for it from the start.
            for (const auto& setting : stored["settingList"])
                EXPECT_EQ(setting.value("exeDate", ""), NO_DATE) << setting.value("key", "");
        }
    }
}

TEST(PrescriptionScreenRedo, ADayWithNothingExecutedTodayIsEnteredAgainAndSendsNothing)
{
    RedoRig rig;
    rig.cache_day(YESTERDAY, YESTERDAY, YESTERDAY);
    // A stop reason is the trace by which the reset of the cardio day can be seen, as there is no
    // execution of today to clear.
    CardioDay::set_stop("tired", rig.clock);
    rig.open_at(State::RESTING);
    // The state is RESTING before and after the redo, so only a different dialog shows that the
    // day was entered again. The pointer is compared and never followed.
    const FinishDialog* before = rig.screen->finish_dialog();
    ASSERT_TRUE(before);

    rig.press_redo();
    EXPECT_EQ(CardioDay::stop_reason(rig.clock), "") << "the cardio day is reset";
    ASSERT_TRUE(pump_until(rig.h, [&] { return rig.screen->finish_dialog() && rig.screen->finish_dialog() != before; }, 5))
        << "the day is entered again: the whole prescription is still done";
    EXPECT_EQ(rig.screen->state, State::RESTING);
    pump_for(rig.h, 0.5);
    EXPECT_TRUE(rig.sent_updates().empty());
    EXPECT_TRUE(rig.queued().empty());
    // Yesterday's dates survive, because a redo clears today's executions only.
    for (const char* key : { "S1", "S2", "S3" })
        EXPECT_EQ(PrescriptionStore::ledger_load().at(key), "20260731-000000") << key;
}

TEST(PrescriptionScreenRedo, WriteBacksStillWaitingWhenTheScreenGoesStayQueued)
{
    RedoRig rig;
    rig.cache_day(TODAY, TODAY);
    rig.open_at(State::FINISH);
    rig.cloud.fault("api/json/update_setting", CloudFault::DELAY, 1, 1.0);
    rig.screen->prescription_redo();
    // Waits until the first update has reached the cloud, so the screen goes away between a
    // request and its answer.
    ASSERT_TRUE(rig.requests_reach("api/json/update_setting", 1, 5));
    rig.h.app().open_screen<Node>("elsewhere"); // the launch of the day's first game takes the screen away
    // Two seconds outlast the delay of one, so the late answer has had its chance to change the
    // queue. S1 stays queued although its request arrived, and S2 is never sent. The screen is
    // gone by now, so nothing below goes through rig.screen.
    pump_for(rig.h, 2.0);
    EXPECT_EQ(rig.queued(), (Pairs { { "S1", NO_DATE }, { "S2", NO_DATE } }));
    EXPECT_EQ(rig.sent_updates().size(), 1u) << "nothing is sent once the screen is gone";
}

TEST(PrescriptionScreenRedo, ARedoDuringTheDaysSummaryEntersTheDayAndNoStaleDialogFollows)
{
    RedoRig rig;
    rig.cache_day(TODAY, TODAY);
    CardioDay::mark_screened({ 0, 0, 0, 0 }, rig.clock);
    CardioDay::note_game_done("03Lantern", 60, 5, rig.clock); // a game done today: the finish shows the summary
    rig.cloud.fault("api/user/get_user_prescription", CloudFault::DELAY, 1, 5.0); // no second finish meanwhile
    // Not open_at: that waits for the cloud's copy and the finish dialog, and by then the summary
    // would be over.
    rig.open();
    ASSERT_TRUE(rig.reach(State::FINISH, 10));
    ASSERT_TRUE(rig.toolbar->prescription_done);
    ASSERT_FALSE(rig.screen->finish_dialog()) << "the summary is still showing";

    rig.press_redo();
    EXPECT_EQ(rig.screen->state, State::CARDIO);
    // Time for the old summary to run out; if its end still led on to the finish, the dialog would
    // appear here.
    pump_for(rig.h, 3.0);
    EXPECT_EQ(rig.screen->state, State::CARDIO);
    EXPECT_FALSE(rig.screen->finish_dialog()) << "the old summary's end shows nothing";
}
