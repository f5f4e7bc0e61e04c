/*
 * Checks how a prescription is turned into what the player sees: the day's plan, the card before a
 * game, the spoken line and the closing summary. The later tests share three_days(), and their
 * expected minutes and indexes follow from its four settings. Game titles and programs come from
 * DayRig through PrescribedGames. Dates and clocks are passed in, so the results do not depend on
 * the day the tests run.
 */
#include "prescription/PrescriptionDayPlan.h"

#include "cardio/CardioDay.h"
#include "prescription/PrescribedGames.h"

#include "tests/prescription/DayRig.h"

#include <gtest/gtest.h>

using namespace tlw;
using namespace tlw::test;

namespace {

const DateRecord TODAY { 2026, 12, 31, 0, 0, 0 };
const DateRecord YESTERDAY { 2026, 12, 30, 0, 0, 0 };

// Without the last argument the date stays empty, which means the setting has not been played.
SettingRecord setting(const char* key, const char* game, int seconds, int day, DateRecord executed = {})
{
    SettingRecord s;
    s.key = key;
    s.content_key = game;
    s.training_life_time = seconds;
    s.training_date_index = day;
    s.exe_date = executed;
    return s;
}

// Two settings on day 0, one on day 1, one on day 2.
PrescriptionRecord three_days()
{
    // Day 0 adds up to 60 + 90 = 150 seconds, or 2.5 minutes, day 1 to 2.0 and day 2 to 0.5.
    // 03Lantern appears on two days, so a content key alone does not identify a setting.
    PrescriptionRecord p;
    p.key = "PX1";
    p.settings = { setting("S1", "03Lantern", 60, 0), setting("S2", "10CloudSquat", 90, 0),
        setting("S3", "08TeaLift", 120, 1), setting("S4", "03Lantern", 30, 2) };
    return p;
}

void titled_games(DayRig& rig)
{
    rig.manifest(nlohmann::json::parse(R"([
        {"Id": "03Lantern", "Title": {"tw": "點燈籠"}},
        {"Id": "10CloudSquat", "Title": {"tw": "雲端深蹲"}},
        {"Id": "08TeaLift", "Title": {"tw": "舉茶杯"}}
    ])"));
}

} // namespace

// The clock's second argument is the offset from UTC in minutes: 480 moves 20:30 to 04:30 the next
// morning. The time fields of the result are zero.
TEST(PrescriptionDayPlan, TodayIsTheLocalDate)
{
    // 2026-12-31 20:30 UTC is already 2027-01-01 in Taipei.
    EXPECT_EQ(PrescriptionDayPlan::today(Clock::fixed(1798749000, 480)), (DateRecord { 2027, 1, 1, 0, 0, 0 }));
    EXPECT_EQ(PrescriptionDayPlan::today(Clock::fixed(1798749000, 0)), (DateRecord { 2026, 12, 31, 0, 0, 0 }));
}

TEST(PrescriptionDayPlan, ThePresenterLineFollowsTheEntryAndTheLegs)
{
    struct Case {
        bool first;
        bool legs;
        const char* key;
    };
    const Case cases[] = {
        { true, true, "cardio/frame_intro" },
        { true, false, "cardio/ready_arms" },
        { false, true, "cardio/rest_legs" },
        { false, false, "cardio/rest_arms" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrescriptionDayPlan::presenter_key(c.first, c.legs), c.key) << c.first << c.legs;
}

TEST(PrescriptionDayPlan, ThePlanHoldsTheTrainingDayOfTheSetting)
{
    DayRig rig;
    titled_games(rig);
    // Just one of the two games gets an icon, so the rows show both outcomes.
    rig.icon("10CloudSquat", { 0, 120, 200, 255 });
    PrescribedGames games(rig.h.app());
    const auto p = three_days();

    // The number is an index into the settings, not a day. Index 1 is S2 on day 0, so both games
    // of day 0 are listed; index 2 is S3, alone on day 1.
    const auto day0 = PrescriptionDayPlan::plan_rows(p, 1, games);
    ASSERT_EQ(day0.size(), 2u);
    EXPECT_EQ(day0[0].name, "點燈籠");
    EXPECT_DOUBLE_EQ(day0[0].minutes, 1.0);
    EXPECT_FALSE(day0[0].icon);
    EXPECT_EQ(day0[1].name, "雲端深蹲");
    EXPECT_DOUBLE_EQ(day0[1].minutes, 1.5);
    EXPECT_TRUE(day0[1].icon);

    const auto day1 = PrescriptionDayPlan::plan_rows(p, 2, games);
    ASSERT_EQ(day1.size(), 1u);
    EXPECT_EQ(day1[0].name, "舉茶杯");
    EXPECT_DOUBLE_EQ(day1[0].minutes, 2.0);

    // -1 and 4 lie just outside the valid indexes 0 to 3 and give no rows.
    EXPECT_TRUE(PrescriptionDayPlan::plan_rows(p, -1, games).empty());
    EXPECT_TRUE(PrescriptionDayPlan::plan_rows(p, 4, games).empty());
}

TEST(PrescriptionDayPlan, TheReadyCardDescribesTheNextGame)
{
    DayRig rig;
    titled_games(rig);
    rig.program("10CloudSquat", "Squat");
    rig.program("03Lantern", "Touch");
    PrescribedGames games(rig.h.app());
    // The test sets its own leg rule before asking for the card. The rule sees the judge name in
    // lower case, although the rig was given "Squat".
    games.judge_needs_legs = [](const std::string& judge) { return judge == "squat"; };
    const auto p = three_days();

    // The 10.0 is passed through as the card's seconds, while the 1.5 minutes come from the 90
    // seconds of S2. The true marks the first entry, which together with the legs picks the line.
    const ReadyInfo squat = PrescriptionDayPlan::next_info(p, 1, 10.0, true, games);
    EXPECT_EQ(squat.name, "雲端深蹲");
    EXPECT_DOUBLE_EQ(squat.minutes, 1.5);
    EXPECT_DOUBLE_EQ(squat.seconds, 10.0);
    EXPECT_TRUE(squat.legs);
    EXPECT_FALSE(squat.halved);
    EXPECT_EQ(squat.rud_key, "cardio/frame_intro");

    const ReadyInfo lantern = PrescriptionDayPlan::next_info(p, 0, 90.0, false, games);
    EXPECT_FALSE(lantern.legs);
    EXPECT_DOUBLE_EQ(lantern.seconds, 90.0);
    EXPECT_EQ(lantern.rud_key, "cardio/rest_arms");
}

TEST(PrescriptionDayPlan, TheSummaryGoalIsTheDayPlayedTodayElseTheDayDue)
{
    struct Case {
        const char* name;
        std::vector<DateRecord> executed; // per setting S1..S4
        double minutes;
    };
    // A day counts as a whole: with just S1 played today the goal is still 60 + 90 seconds. In the
    // third case day 1 stays the goal at 2.0, although S4 on day 2 is the next one due.
    const Case cases[] = {
        { "nothing played yet: the day due", { {}, {}, {}, {} }, 2.5 },
        { "one game of day 0 played today", { TODAY, {}, {}, {} }, 2.5 },
        { "day 0 done before, day 1 played today", { YESTERDAY, YESTERDAY, TODAY, {} }, 2.0 },
        { "day 0 done before: the next day due", { YESTERDAY, YESTERDAY, {}, {} }, 2.0 },
        { "everything done before: no day", { YESTERDAY, YESTERDAY, YESTERDAY, YESTERDAY }, 0.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = three_days();
        for (size_t i = 0; i < c.executed.size(); ++i)
            p.settings[i].exe_date = c.executed[i];
        EXPECT_DOUBLE_EQ(PrescriptionDayPlan::goal_minutes(p, TODAY), c.minutes);
    }
}

TEST(PrescriptionDayPlan, TheSummaryReadsTheCardioDay)
{
    DayRig rig;
    titled_games(rig);
    PrescribedGames games(rig.h.app());
    auto p = three_days();
    p.settings[0].exe_date = TODAY;
    p.settings[1].exe_date = TODAY;
    // Minutes done come from the played seconds, (60 + 45) / 60 = 1.75, not from the prescribed
    // 150.
    CardioDay::note_game_done("03Lantern", 60, 40, rig.clock);
    CardioDay::note_game_done("10CloudSquat", 45, 12, rig.clock);
    CardioDay::add_feeling("03Lantern", CardioDay::FEEL_TIRED, true, rig.clock);

    const SummaryInfo info = PrescriptionDayPlan::summary_info(p, "cardio/finish_early", games, rig.clock);
    EXPECT_DOUBLE_EQ(info.minutes_done, 1.75);
    // This relies on the rig's clock falling on TODAY. With both games of day 0 finished, another
    // date would make day 1 the goal, with 2.0 minutes.
    EXPECT_DOUBLE_EQ(info.minutes_goal, 2.5);
    ASSERT_EQ(info.games.size(), 2u);
    EXPECT_EQ(info.games[0].name, "點燈籠");
    EXPECT_EQ(info.games[1].name, "雲端深蹲");
    EXPECT_EQ(info.feel, CardioDay::FEEL_TIRED);
    EXPECT_EQ(info.rud_key, "cardio/finish_early");

    CardioDay::reset(rig.clock);
    // -1 means that no feeling has been recorded.
    EXPECT_EQ(PrescriptionDayPlan::summary_info(p, "x", games, rig.clock).feel, -1);
}
