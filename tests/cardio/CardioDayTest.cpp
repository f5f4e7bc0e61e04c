/*
 * Checks the record of one training day: screening answers, feelings after games, booked games and
 * the reason to stop. CardioDay is called through static functions that take a clock, so its state
 * lives in a JSON file in the private data folder, plus a stop held in memory when that file
 * cannot be written. Each test builds a DayRig, which supplies the folder and a clock it can move.
 * Later tests put foreign, broken or unwritable files in place and cross midnight.
 */
#include "cardio/CardioDay.h"

#include "platform/Files.h"
#include "runtime/Log.h"
#include "tests/shell/EnvGuard.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tlw;
using namespace tlw::test;

namespace {

// 2026-03-14 10:00 in Taipei (UTC+8).
constexpr int64_t MORNING = 1773453600;
// Offset from UTC in minutes: 8 * 60.
constexpr int TAIPEI = 480;

// A private data folder of the test's own and a clock it moves.
struct DayRig {
    // Must stay the first member, as the initialiser of data below already uses it.
    TempDir dir;
    EnvGuard data { "TLW_PRIVATE_DATA", (dir / "private").string() };
    int64_t now = MORNING;
    // The lambda holds a pointer to this rig and reads now at each call, so changing rig.now moves
    // the clock. A copied or moved rig would leave the clock reading the old object.
    Clock clock = Clock::from([this] { return now; }, TAIPEI);

    std::filesystem::path file() const { return dir / "private" / CardioDay::FILE_NAME; }
    void write(const std::string& text)
    {
        // The rig only names the private folder; nothing has created it yet at this point.
        std::filesystem::create_directories(file().parent_path());
        ASSERT_TRUE(Files::write_text(file(), text));
    }
};

} // namespace

// The fragment lists only the feelings of the game asked for, in the order they were added:
// 03Lantern gives 2, 0, 0 and leaves out the 04FruitGrab entry. halved follows the second
// argument. could_increase belongs to the day and not the game: 01Flying shows it although its
// single feeling was 1.
TEST(CardioDay, TheWorkedExampleGivesItsNoteFragment)
{
    DayRig rig;
    EXPECT_FALSE(CardioDay::mark_screened({ 0, 0, 0, 0 }, rig.clock));
    CardioDay::add_feeling("01Flying", CardioDay::FEEL_OK, false, rig.clock);
    CardioDay::add_feeling("04FruitGrab", CardioDay::FEEL_TIRED, true, rig.clock);
    CardioDay::add_feeling("03Lantern", CardioDay::FEEL_TIRED, false, rig.clock);
    CardioDay::add_feeling("03Lantern", CardioDay::FEEL_EASY, true, rig.clock);
    CardioDay::add_feeling("03Lantern", CardioDay::FEEL_EASY, false, rig.clock);
    EXPECT_EQ(CardioDay::note_fragment("03Lantern", true, rig.clock),
        "screen=0000 feel=2 hand=0 feel=0 hand=1 feel=0 hand=0 halved=1 could_increase=1");
    EXPECT_EQ(CardioDay::note_fragment("01Flying", false, rig.clock), "screen=0000 feel=1 hand=0 could_increase=1");
}

TEST(CardioDay, AnEmptyDaySaysNothing)
{
    DayRig rig;
    // Writes the file even for an empty day, which the comparison below relies on.
    CardioDay::reset(rig.clock);
    EXPECT_FALSE(CardioDay::screened(rig.clock));
    EXPECT_EQ(CardioDay::stop_reason(rig.clock), "");
    EXPECT_EQ(CardioDay::last_feel(rig.clock), -1);
    EXPECT_EQ(CardioDay::note_fragment("03Lantern", false, rig.clock), "");
    // The file is one compact object with the keys sorted.
    auto text = Files::read_text(rig.file());
    ASSERT_TRUE(text);
    EXPECT_EQ(*text,
        "{\"date\":\"2026-03-14\",\"easy_streak\":0,\"feelings\":[],\"games_done\":[],\"halve_next\":false,"
        "\"screen\":[],\"screened\":false,\"seconds_done\":0.0,\"stop_reason\":\"\",\"tired_streak\":0}");
}

// Runs sequences of feelings and checks the outcome after each one. Very tired rests 60 and halves
// the next game; a second one directly after it also stops the day. Any other feeling in between
// starts the count anew, so tired, ok, tired does not stop.
TEST(CardioDay, FeelingsDecideRestHalvingAndTheTiredStop)
{
    // One feeling and what must hold right after it.
    struct Step {
        int feel;
        int rest_bonus;
        bool halve;
        bool stop;
        const char* reason;
    };
    struct Case {
        const char* name;
        // When set, the day is first stopped by two very tired answers and then cleared, before
        // the steps run.
        bool clear_first;
        std::vector<Step> steps;
    };
    const int EASY = CardioDay::FEEL_EASY, OK = CardioDay::FEEL_OK, TIRED = CardioDay::FEEL_TIRED;
    const Case cases[] = {
        { "a bit tired", false, { { OK, 30, false, false, "" } } },
        { "a first very tired", false, { { TIRED, 60, true, false, "" } } },
        { "two very tired in a row stop", false, { { TIRED, 60, true, false, "" }, { TIRED, 60, true, true, "tired" } } },
        { "a bit tired between resets the count", false,
            { { TIRED, 60, true, false, "" }, { OK, 30, false, false, "" }, { TIRED, 60, true, false, "" } } },
        { "easy between resets the count", false,
            { { TIRED, 60, true, false, "" }, { EASY, 0, false, false, "" }, { TIRED, 60, true, false, "" } } },
        { "an unknown feeling rests 30", false, { { 7, 30, false, false, "" } } },
        { "after clear_stop two easy", true, { { EASY, 0, false, false, "" }, { EASY, 0, false, false, "" } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig per case, so no streak or pending halving carries over.
        DayRig rig;
        if (c.clear_first) {
            CardioDay::add_feeling("g", TIRED, false, rig.clock);
            CardioDay::add_feeling("g", TIRED, false, rig.clock);
            ASSERT_EQ(CardioDay::stop_reason(rig.clock), "tired");
            CardioDay::clear_stop(rig.clock);
            EXPECT_EQ(CardioDay::stop_reason(rig.clock), "");
            // The first easy step of that case then removes the halving, as its expected halve is
            // false.
            EXPECT_TRUE(CardioDay::halve_next(rig.clock)) << "clear_stop keeps a pending halving";
        }
        for (const Step& s : c.steps) {
            const auto outcome = CardioDay::add_feeling("g", s.feel, false, rig.clock);
            EXPECT_EQ(outcome.rest_bonus, s.rest_bonus);
            EXPECT_EQ(outcome.halve_next, s.halve);
            EXPECT_EQ(outcome.stop, s.stop);
            // The stored record must agree with the outcome just returned.
            EXPECT_EQ(CardioDay::halve_next(rig.clock), s.halve);
            EXPECT_EQ(CardioDay::stop_reason(rig.clock), s.reason);
        }
        EXPECT_EQ(CardioDay::last_feel(rig.clock), c.steps.back().feel);
    }
}

// One yes among the four answers is enough. A second screening replaces the first, so the fragment
// shows 0100, one digit per answer in order. The stop reason itself does not appear in the
// fragment.
TEST(CardioDay, ScreeningStopsTheDayOnAnyYes)
{
    DayRig rig;
    EXPECT_FALSE(CardioDay::mark_screened({ 0, 0, 0, 0 }, rig.clock));
    EXPECT_TRUE(CardioDay::screened(rig.clock));
    EXPECT_EQ(CardioDay::stop_reason(rig.clock), "");
    EXPECT_TRUE(CardioDay::mark_screened({ 0, 1, 0, 0 }, rig.clock));
    EXPECT_EQ(CardioDay::stop_reason(rig.clock), "screen");
    EXPECT_EQ(CardioDay::note_fragment("x", false, rig.clock), "screen=0100");
}

// The halving passes through two flags: mark_halved_played uses up the pending one and sets the
// played one, and take_played_halved returns that once and clears it.
TEST(CardioDay, AHalvedGameIsReportedOnceAtItsBooking)
{
    DayRig rig;
    CardioDay::add_feeling("g", CardioDay::FEEL_TIRED, true, rig.clock);
    ASSERT_TRUE(CardioDay::halve_next(rig.clock));
    CardioDay::mark_halved_played(rig.clock);
    EXPECT_FALSE(CardioDay::halve_next(rig.clock));
    EXPECT_TRUE(CardioDay::take_played_halved(rig.clock));
    EXPECT_FALSE(CardioDay::take_played_halved(rig.clock));
}

TEST(CardioDay, BookedGamesAddUp)
{
    DayRig rig;
    CardioDay::note_game_done("01Flying", 60, 12, rig.clock);
    CardioDay::note_game_done("03Lantern", 30, 7, rig.clock);
    // The sum of both bookings, 60 + 30.
    EXPECT_DOUBLE_EQ(CardioDay::seconds_done(rig.clock), 90);
    const auto games = CardioDay::games_done(rig.clock);
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].game, "01Flying");
    EXPECT_EQ(games[1].score, 7);
    EXPECT_DOUBLE_EQ(games[1].sec, 30);
}

// Any date but today's, a later one included, makes the whole record count as empty. Within
// today's record a missing key takes its default and numbers may be written as reals. A feeling
// entry without "feel" reads as 1.
TEST(CardioDay, StoredRecordsOfOtherDaysOrBrokenFilesReadAsTodaysEmptyRecord)
{
    struct Case {
        const char* name;
        const char* text;
        bool screened;
        size_t games;
        int last_feel;
    };
    const Case cases[] = {
        { "another day", R"({"date":"2000-01-01","screened":true,"games_done":[{"game":"a","sec":1,"score":1}]})",
            false, 0, -1 },
        { "a later day", R"({"date":"2026-03-15","screened":true})", false, 0, -1 },
        { "malformed", R"({"date":"2026-03-14","screened":tr)", false, 0, -1 },
        { "not an object", R"([1,2,3])", false, 0, -1 },
        { "today, missing keys", R"({"date":"2026-03-14","screened":true})", true, 0, -1 },
        { "numbers in real form", R"({"date":"2026-03-14","feelings":[{"game":"g","feel":1.0,"hand":false}],)"
                                  R"("screen":[0.0,1.0,0.0,0.0],"easy_streak":2.0})",
            false, 0, 1 },
        { "a feeling without feel", R"({"date":"2026-03-14","feelings":[{"game":"g"}]})", false, 0, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DayRig rig;
        rig.write(c.text);
        LogCapture log;
        EXPECT_EQ(CardioDay::screened(rig.clock), c.screened);
        EXPECT_EQ(CardioDay::games_done(rig.clock).size(), c.games);
        EXPECT_EQ(CardioDay::last_feel(rig.clock), c.last_feel);
        // Even when the file holds another date or no object at all, the record handed out carries
        // today's.
        EXPECT_EQ(CardioDay::read_day(rig.clock)["date"], "2026-03-14");
        EXPECT_EQ(log.lines().size(), 0u) << "reading never logs";
    }
    DayRig rig;
    rig.write(R"({"date":"2026-03-14","feelings":[{"game":"g","feel":1.0,"hand":1.0}],)"
              R"("screen":[0.0,1.0,0.0,0.0],"easy_streak":2.0})");
    // The hand value 1.0 counts as true, and the easy streak of 2.0 gives could_increase. The
    // screen digits come from the stored list, though the file has no "screened" key.
    EXPECT_EQ(CardioDay::note_fragment("g", false, rig.clock), "screen=0100 feel=1 hand=1 could_increase=1");
}

TEST(CardioDay, AGameBookedAfterLocalMidnightLandsInTheNewDay)
{
    DayRig rig;
    // 10:00 plus 13 h 50 min.
    rig.now = MORNING + 13 * 3600 + 50 * 60; // 23:50 local
    CardioDay::mark_screened({ 0, 0, 0, 0 }, rig.clock);
    CardioDay::note_game_done("01Flying", 60, 5, rig.clock);
    ASSERT_EQ(CardioDay::games_done(rig.clock).size(), 1u);
    rig.now += 20 * 60; // 00:10 the next day
    EXPECT_EQ(CardioDay::today_str(rig.clock), "2026-03-15");
    CardioDay::note_game_done("03Lantern", 30, 9, rig.clock);
    const auto games = CardioDay::games_done(rig.clock);
    // The booking starts a fresh record instead of adding to yesterday's: one game, and 30 seconds
    // rather than 90.
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].game, "03Lantern");
    EXPECT_FALSE(CardioDay::screened(rig.clock)) << "the next entry asks the screening again";
    EXPECT_DOUBLE_EQ(CardioDay::seconds_done(rig.clock), 30);
}

TEST(CardioDay, AStopThatCannotBeWrittenIsKeptForTheRun)
{
    DayRig rig;
    // Creates the file and its folder, so that the file can be swapped for a folder next.
    CardioDay::reset(rig.clock);
    // A folder in the file's place: every write fails.
    std::filesystem::remove(rig.file());
    std::filesystem::create_directories(rig.file() / "blocked");
    LogCapture log;
    CardioDay::set_stop("sick", rig.clock);
    EXPECT_EQ(CardioDay::stop_reason(rig.clock), "sick");
    EXPECT_TRUE(log.contains("[CardioDay] the stop \"sick\" is kept for this run only"));
    // Clearing must lift the stop held in memory as well, while writes still fail.
    CardioDay::clear_stop(rig.clock);
    EXPECT_EQ(CardioDay::stop_reason(rig.clock), "");

    // The result and the stop reason must hold even though the answers cannot be stored.
    EXPECT_TRUE(CardioDay::mark_screened({ 1, 0, 0, 0 }, rig.clock));
    EXPECT_EQ(CardioDay::stop_reason(rig.clock), "screen");
    // Once the disk takes writes again, the stop is written with the next change.
    std::filesystem::remove_all(rig.file());
    CardioDay::note_game_done("g", 10, 1, rig.clock);
    CardioDay::reset(rig.clock); // lifts the memory; the file stands alone
    CardioDay::set_stop("tired", rig.clock);
    EXPECT_EQ(CardioDay::stop_reason(rig.clock), "tired");
}

TEST(CardioDay, AKeptStopReachesTheFileAtTheNextWrite)
{
    DayRig rig;
    // Creates the private folder as well, so after the removal below the next write finds its
    // parent in place.
    std::filesystem::create_directories(rig.file() / "blocked");
    CardioDay::set_stop("sick", rig.clock);
    std::filesystem::remove_all(rig.file());
    CardioDay::note_game_done("g", 10, 1, rig.clock);
    auto text = Files::read_text(rig.file());
    ASSERT_TRUE(text);
    // Looks into the file itself, because stop_reason could also answer from memory.
    EXPECT_NE(text->find("\"stop_reason\":\"sick\""), std::string::npos);
}
