/*
 * Builds an annotation from session facts and one action record, then checks that its JSON and
 * file name combine both, with the time given to of() taking the place of the session's.
 */
#include "lab/ActionAnnotation.h"

#include <gtest/gtest.h>

using namespace tlw;

TEST(ActionAnnotation, CarriesTheSessionFactsAndItsOwnTime)
{
    CollectionSession session;
    session.collector = "user01";
    session.device = "dev";
    session.model = "Model X";
    session.ts = "2026-12-31T09:00:00";
    const ActionRecord record { "arm_curl", 8, 1, { { "arm_curl", 8 } }, { "rec_1.csv" } };
    const ActionAnnotation annotation = ActionAnnotation::of(session, record, "2026-12-31T09:12:34");
    const nlohmann::json out = annotation.to_json();
    EXPECT_EQ(out["collector"], "user01");
    EXPECT_EQ(out["device"], "dev");
    EXPECT_EQ(out["model"], "Model X");
    EXPECT_EQ(out["rep_target"], 10);
    EXPECT_EQ(out["ts"], "2026-12-31T09:12:34");
    EXPECT_EQ(out["action"], record.to_json());
    // Dashes and colons drop out of the time, so 09:12:34 appears as 091234.
    EXPECT_EQ(annotation.file_name(), "act_user01_20261231T091234_arm_curl.json");
}
