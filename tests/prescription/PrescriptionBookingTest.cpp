/*
 * Books a finished prescribed game and checks what that leaves in the activity queue, the ledger,
 * the prescription in memory and in the cache, the cloud and the cardio day. BookRig holds the
 * state after a game of S1; book() runs the booking to its end and sweep() the later upload. The
 * setting key in gs marks a game to be booked and is emptied by the booking, so a second book()
 * does nothing. A date that the cloud did not take waits in the settings queue until a sweep gets
 * it through.
 */
#include "prescription/PrescriptionBooking.h"

#include "cardio/CardioDay.h"
#include "prescription/PrescriptionStore.h"
#include "runtime/Log.h"

#include "tests/prescription/DayRig.h"

#include <gtest/gtest.h>

using namespace tlw;
using namespace tlw::test;

namespace {

// The cache is read by owner, so the constructor, book() and the cache checks must all use this
// same text.
constexpr const char* OWNER = "user:p001";
// A booking stores the day without the hour: the clock reads 12:00:00 and the game began at 11:58,
// yet the time part is 000000.
constexpr const char* TODAY_TEXT = "20261231-000000";

// A booking rig: the stand-in's prescription cached for the patient, and GS
// as the game screen leaves it after a prescribed game of S1.
struct BookRig : DayRig {
    // The booking writes the new date into this record, and the tests read it back from here.
    PrescriptionRecord prescription = cloud_prescription();
    PrescriptionClient& cloud_client = client();

    BookRig()
    {
        PrescriptionStore::cache_prescription(prescription, OWNER);
        gs.prescription_setting_key = "S1";
        gs.activity_key = "S1_act_20261231-115800";
        gs.start_time_iso = "2026-12-31T11:58:00+08:00";
        gs.result_scores = { 42, 7 };
        gs.coach_assists = 0;
        gs.comp_report = "";
        gs.cloud_user_key = "UK1";
        gs.cloud_manager_key = "";
    }

    // An empty optional means that the task did not end. The expectation then fails and false is
    // returned, so an ASSERT_TRUE on book() stops the test as well.
    bool book()
    {
        auto booked
            = run(PrescriptionBooking::consume_finished_game(h.app(), cloud_client, prescription, OWNER, clock));
        EXPECT_TRUE(booked.has_value()) << "the booking ended";
        return booked.value_or(false);
    }
    DrainSummary sweep()
    {
        auto summary = run(PrescriptionBooking::upload_sweep(h.app(), cloud_client));
        EXPECT_TRUE(summary.has_value()) << "the sweep ended";
        return summary.value_or(DrainSummary {});
    }
    nlohmann::json queued() const { return PrescriptionStore::load_pending(clock); }
    // Gives an empty text both when the setting is not in the list and when it has no exeDate.
    std::string cloud_date(const std::string& key) const
    {
        const nlohmann::json stored = cloud.prescription_of("UK1");
        for (const auto& s : stored["settingList"])
            if (s.value("key", "") == key)
                return s.value("exeDate", "");
        return "";
    }
};

} // namespace

TEST(PrescriptionBooking, BooksThePlayedGameEverywhereOnce)
{
    BookRig rig;
    ASSERT_TRUE(rig.book());
    EXPECT_EQ(rig.gs.prescription_setting_key, "") << "cleared before anything else";

    const auto queue = rig.queued();
    // An ASSERT, because queue[0] must not be read from an empty queue.
    ASSERT_EQ(queue.size(), 1u);
    const auto& a = queue[0];
    EXPECT_EQ(a["key"], "S1_act_20261231-115800");
    EXPECT_EQ(a["displayName"], "03Lantern");
    EXPECT_EQ(a["settingKey"], "S1");
    EXPECT_EQ(a["userKey"], "UK1");
    // The rig's cloud_manager_key is empty, and an empty key is left out of the activity instead
    // of being stored as an empty text.
    EXPECT_FALSE(a.contains("managerKey"));
    // result_scores is { 42, 7 }, and the first score is the one booked.
    EXPECT_EQ(a["score"], 42);
    EXPECT_EQ(a["duration"], 60);
    EXPECT_EQ(a["jointId"], 12);
    EXPECT_EQ(a["startTime"], "2026-12-31T11:58:00+08:00");

    // The ledger, the cache, the caller's record and the cloud must end with the same date, since
    // each of them can be read without the others.
    EXPECT_EQ(PrescriptionStore::ledger_load().at("S1"), TODAY_TEXT);
    const auto cached = PrescriptionStore::load_cached_prescription(OWNER);
    ASSERT_FALSE(cached.settings.empty());
    EXPECT_EQ(PrescriptionData::format_date(cached.settings[0].exe_date), TODAY_TEXT);
    EXPECT_EQ(PrescriptionData::format_date(rig.prescription.settings[0].exe_date), TODAY_TEXT);
    EXPECT_EQ(rig.cloud_date("S1"), TODAY_TEXT);
    EXPECT_TRUE(PrescriptionStore::load_pending_settings().empty()) << "the date the cloud took leaves the queue";
    ASSERT_EQ(CardioDay::games_done(rig.clock).size(), 1u);
    EXPECT_DOUBLE_EQ(CardioDay::seconds_done(rig.clock), 60.0);

    EXPECT_FALSE(rig.book()) << "a second entry books nothing";
    EXPECT_EQ(rig.queued().size(), 1u);
    EXPECT_EQ(CardioDay::games_done(rig.clock).size(), 1u);
}

TEST(PrescriptionBooking, AHalvedPlayCountsHalfForTheDayButTheFullTimeForTheCloud)
{
    BookRig rig;
    CardioDay::add_feeling("08TeaLift", CardioDay::FEEL_TIRED, false, rig.clock);
    CardioDay::mark_halved_played(rig.clock); // what the launch did
    ASSERT_TRUE(rig.book());
    // The day counts 60 / 2 = 30 seconds, while the activity below keeps the full 60 and carries
    // the halving in its note.
    EXPECT_DOUBLE_EQ(CardioDay::seconds_done(rig.clock), 30.0);
    const auto a = rig.queued()[0];
    EXPECT_EQ(a["duration"], 60);
    EXPECT_NE(a["note"].get<std::string>().find("halved=1"), std::string::npos) << a["note"];
    // A mark left behind would halve the next game too.
    EXPECT_FALSE(CardioDay::take_played_halved(rig.clock)) << "the mark is cleared";
}

TEST(PrescriptionBooking, TheNoteHoldsTheAssistsAndTheCardioFragment)
{
    struct Case {
        const char* name;
        std::int64_t assists;
        bool screened; // four "no" answers
        const char* comp_report;
        const char* note;
    };
    // Zero assists and a missing screening add nothing, so the note can be empty. A screening adds
    // one digit for each answer. The compensation report has a field of its own, which is why the
    // last note holds just assist=1.
    const Case cases[] = {
        { "assists and a screening", 3, true, "", "assist=3 screen=0000" },
        { "nothing to say", 0, false, "", "" },
        { "a screening alone", 0, true, "", "screen=0000" },
        { "a compensation report", 1, false, R"({"shoulder":2})", "assist=1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BookRig rig;
        rig.gs.coach_assists = c.assists;
        rig.gs.comp_report = c.comp_report;
        if (c.screened)
            CardioDay::mark_screened({ 0, 0, 0, 0 }, rig.clock);
        ASSERT_TRUE(rig.book());
        const auto a = rig.queued()[0];
        EXPECT_EQ(a["note"], c.note);
        // Looks at the first character: an empty report must leave the field out altogether.
        if (*c.comp_report) {
            EXPECT_EQ(a["compensation"], c.comp_report);
        } else {
            EXPECT_FALSE(a.contains("compensation"));
        }
    }
}

TEST(PrescriptionBooking, MissingFieldsTakeTheirNeutralValues)
{
    BookRig rig;
    // With no scores, activity key or start time the booking still succeeds. The key is then built
    // from S1, _act_ and the clock's 20261231-120000.
    rig.gs.result_scores.clear();
    rig.gs.activity_key = "";
    rig.gs.start_time_iso = "";
    ASSERT_TRUE(rig.book());
    const auto a = rig.queued()[0];
    EXPECT_EQ(a["score"], 0);
    EXPECT_EQ(a["key"], "S1_act_20261231-120000") << "the setting key and the local time now";
    // The fallback start time has a space and no offset, unlike the ISO text that the rig sets.
    EXPECT_EQ(a["startTime"], "2026-12-31 12:00:00");
}

TEST(PrescriptionBooking, ASettingKeyNotInThePrescriptionBooksNothing)
{
    BookRig rig;
    rig.gs.prescription_setting_key = "S9";
    EXPECT_FALSE(rig.book());
    // Emptied although nothing was booked, so the unknown key is not met again at the next entry.
    EXPECT_EQ(rig.gs.prescription_setting_key, "");
    EXPECT_TRUE(rig.queued().empty());
    EXPECT_TRUE(PrescriptionStore::ledger_load().empty());
    EXPECT_TRUE(rig.cloud.requests_to("api/json/update_setting").empty());
}

TEST(PrescriptionBooking, AnOfflineCloudQueuesTheDateForTheNextSweep)
{
    BookRig rig;
    rig.cloud.go_down();
    LogCapture log;
    // The booking counts as done without the cloud; what could not be sent is queued.
    ASSERT_TRUE(rig.book());
    EXPECT_TRUE(log.contains("[Prescription] update_setting 失敗，已入補傳佇列"));
    EXPECT_EQ(PrescriptionStore::load_pending_settings(), (std::vector<PendingSetting> { { "S1", TODAY_TEXT } }));
    EXPECT_EQ(rig.queued().size(), 1u) << "the activity waits for the drain";

    rig.cloud.come_back();
    rig.sweep();
    EXPECT_TRUE(PrescriptionStore::load_pending_settings().empty());
    EXPECT_EQ(rig.cloud_date("S1"), TODAY_TEXT);
    EXPECT_TRUE(log.contains("[Prescription] 補傳 活動 0（剩 0）骨架 0（剩 0）"));
}

TEST(PrescriptionBooking, ADirectSuccessLeavesNoOlderQueuedDateBehind)
{
    BookRig rig;
    // A redo whose write-back failed earlier left the no-date text queued.
    PrescriptionStore::queue_setting_update("S1", PrescriptionData::NO_DATE_TEXT);
    // If the older text stayed queued, the next sweep would send it after the direct update and
    // wipe today's date in the cloud.
    ASSERT_TRUE(rig.book());
    EXPECT_TRUE(PrescriptionStore::load_pending_settings().empty());
    rig.sweep();
    EXPECT_EQ(rig.cloud_date("S1"), TODAY_TEXT) << "no stale update overwrote the booking";
}

TEST(PrescriptionBooking, TheSweepKeepsWhatTheCloudRefusesInOrder)
{
    BookRig rig;
    // The refused S404 stands between two good settings, so a sweep that stopped at the first
    // refusal would leave S3 unsent.
    PrescriptionStore::queue_setting_update("S2", TODAY_TEXT);
    PrescriptionStore::queue_setting_update("S404", TODAY_TEXT); // the cloud knows no such setting
    PrescriptionStore::queue_setting_update("S3", "20261230-000000");
    rig.sweep();
    EXPECT_EQ(PrescriptionStore::load_pending_settings(), (std::vector<PendingSetting> { { "S404", TODAY_TEXT } }));
    EXPECT_EQ(rig.cloud_date("S2"), TODAY_TEXT);
    EXPECT_EQ(rig.cloud_date("S3"), "20261230-000000");
    const auto sent = rig.cloud.requests_to("api/json/update_setting");
    // Three requests for three entries: the refused one is not tried again within the same sweep.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].body["key"], "S2");
    EXPECT_EQ(sent[1].body["key"], "S404");
    EXPECT_EQ(sent[2].body["key"], "S3");
}
