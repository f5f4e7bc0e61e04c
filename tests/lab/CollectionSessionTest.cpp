/*
 * Checks how a collection session and its action records become JSON, and how the session's file
 * is named. A helper builds a session with fixed identity fields and a chosen number of logged
 * actions, and the tests turn it into a record and look at single keys. The ActionRecord tests
 * cover one step on its own, including how counts are read back from loose JSON.
 */
#include "lab/CollectionSession.h"

#include <gtest/gtest.h>

using namespace tlw;

namespace {

CollectionSession session_with(int logged)
{
    CollectionSession session;
    session.collector = "tiv_lo";
    session.device = "0123abcd";
    session.model = "Tab S9";
    session.ts = "2026-12-31T09:05:07";
    // The actions are named step0, step1 and so on, so that a test can see their order in the
    // record.
    for (int i = 0; i < logged; ++i)
        session.actions.push_back(ActionRecord { "step" + std::to_string(i), 10, 0, { { "flying", 9 } }, {} });
    return session;
}

} // namespace

TEST(CollectionSession, LocalTimesAndStampsArePaddedAndZoneless)
{
    LocalDateTime time;
    time.year = 2026;
    time.month = 3;
    time.day = 4;
    time.hour = 5;
    time.minute = 6;
    time.second = 7;
    // A bias of eight hours must leave no trace: the text holds the local fields as they are, with
    // no offset at the end.
    time.bias_minutes = 480;
    EXPECT_EQ(CollectionSession::local_text(time), "2026-03-04T05:06:07");
    // The stamp drops the dashes and colons and keeps the T, which makes it fit for a file name.
    EXPECT_EQ(CollectionSession::stamp_of("2026-03-04T05:06:07"), "20260304T050607");
}

TEST(CollectionSession, AnOpenSessionHasNoFinishingKeys)
{
    const nlohmann::json record = session_with(2).to_json();
    EXPECT_EQ(record["collector"], "tiv_lo");
    EXPECT_EQ(record["device"], "0123abcd");
    EXPECT_EQ(record["model"], "Tab S9");
    EXPECT_EQ(record["ts"], "2026-12-31T09:05:07");
    // The helper never sets this, so 10 is the session's own default.
    EXPECT_EQ(record["rep_target"], 10);
    EXPECT_EQ(record["actions"].size(), 2u);
    // The finishing keys are left out altogether, not written as null, so a reader can test for
    // their presence.
    EXPECT_FALSE(record.contains("finished_at"));
    EXPECT_FALSE(record.contains("completed_steps"));
    EXPECT_FALSE(record.contains("total_steps"));
}

TEST(CollectionSession, FinishingCountsTheLoggedStepsAgainstNineteen)
{
    CollectionSession session = session_with(4);
    session.finished = true;
    session.finished_at = "2026-12-31T09:30:00";
    const nlohmann::json record = session.to_json();
    EXPECT_EQ(record["finished_at"], "2026-12-31T09:30:00");
    // This is the number of logged actions, while the total stays 19 however many were logged.
    EXPECT_EQ(record["completed_steps"], 4);
    EXPECT_EQ(record["total_steps"], 19);
    EXPECT_EQ(record["actions"][3]["action"], "step3");
}

TEST(CollectionSession, FileIsNamedAfterCollectorAndAcceptedTime)
{
    EXPECT_EQ(session_with(0).file_name(), "session_tiv_lo_20261231T090507.json");
}

TEST(ActionRecord, SkippedAndConfirmedStepsAsJson)
{
    // -1 stands in both numbers of a skipped step and passes through unchanged, so it differs from
    // a step with 0 false fires.
    const ActionRecord skipped { "clam", -1, -1, {}, {} };
    const nlohmann::json s = skipped.to_json();
    EXPECT_EQ(s["expected"], -1);
    EXPECT_EQ(s["false_fires"], -1);
    EXPECT_TRUE(s["detected"].is_object());
    // An empty map must still become an object and an empty list an array, so that readers find
    // the same types in every record.
    EXPECT_TRUE(s["detected"].empty());
    EXPECT_TRUE(s["rec_files"].is_array());

    const ActionRecord confirmed { "flying", 8, 1, { { "flying", 7 }, { "clam", 2 } }, { "rec_a.csv.xz" } };
    const nlohmann::json c = confirmed.to_json();
    EXPECT_EQ(c["expected"], 8);
    EXPECT_EQ(c["false_fires"], 1);
    EXPECT_EQ(c["detected"], (nlohmann::json { { "flying", 7 }, { "clam", 2 } }));
    EXPECT_EQ(c["rec_files"], nlohmann::json::array({ "rec_a.csv.xz" }));
}

TEST(ActionRecord, CountsOfKeepOnlyWholeNumbers)
{
    // The text and the 1.5 are dropped, not converted or rounded, while a count of 0 is a whole
    // number and stays.
    const nlohmann::json counts = { { "flying", 3 }, { "clam", "x" }, { "wheel", 1.5 }, { "archer", 0 } };
    EXPECT_EQ(ActionRecord::counts_of(counts), (std::map<std::string, int> { { "archer", 0 }, { "flying", 3 } }));
    // Input that is not an object gives no counts instead of an exception.
    EXPECT_TRUE(ActionRecord::counts_of(nlohmann::json::array()).empty());
}
