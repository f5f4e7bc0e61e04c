/*
 * Checks the full score a game can reach, the stars a score earns against it, and the publishing
 * of both into GS. Game programs are written as small JSON texts and loaded with program_of, so
 * full_score sees them with their defaults filled in. The last test follows the results from
 * GameScore::publish through GS into a GameResult record and back from disk.
 */
#include "game/GameScore.h"

#include "game/GameResult.h"
#include "platform/JsonFile.h"
#include "shell/GS.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace tlw {
namespace {

using Value = TProgram::Value;

// A loaded program whose Guest is `guest` and whose pool is `pool`.
Value program_of(const char* guest, const char* pool = "[]")
{
    // The pieces are pasted in as raw text, so both arguments have to be valid JSON.
    Value document = Value::parse(std::string(R"({"Guest": )") + guest + R"(, "GuestPool": )" + pool + "}");
    return TProgram::apply_defaults(document);
}

TEST(GameScore, StarsFollowTheShareOfTheFullScore)
{
    // With a full score of 10 the steps lie at 9, 6 and 3, each included, and a score above the
    // full one still earns three stars.
    const std::pair<double, int> at_ten[] = { { 9, 3 }, { 6, 2 }, { 3, 1 }, { 2, 0 }, { 12, 3 }, { 0, 0 } };
    for (const auto& [score, stars] : at_ten)
        EXPECT_EQ(GameScore::stars(score, 10), stars) << score;

    // Exercise games: the least scores for 3, 2 and 1 stars.
    const double full = GameScore::ACTION_FULL_SCORE;
    // The same shares of 70, the full score the exercise case below expects: 0.9 gives 63, 0.6
    // gives 42 and 0.3 gives 21. One point less drops a star.
    const std::pair<double, int> exercise[] = { { 63, 3 }, { 62, 2 }, { 42, 2 }, { 41, 1 }, { 21, 1 }, { 20, 0 } };
    for (const auto& [score, stars] : exercise)
        EXPECT_EQ(GameScore::stars(score, full), stars) << score;

    // A full score of zero or less gives no share to measure, so a score above zero takes three
    // stars and zero takes none.
    EXPECT_EQ(GameScore::stars(1, 0), 3);
    EXPECT_EQ(GameScore::stars(0, 0), 0);
    EXPECT_EQ(GameScore::stars(1, -5), 3);
}

TEST(GameScore, FullScoreCountsTheStreamsThatSpawn)
{
    struct Case {
        const char* name;
        const char* guest;
        const char* pool;
        const char* action;
        int slots;
        double expected;
    };
    // A stream is worth its Number times the intervals that fit the time, times its Score: 30 x 60
    // / 15 = 120. In the pool case 2 x 60 / 10 adds 12 for 132, and the entry with Number -3 adds
    // nothing instead of taking 180 away. Two slots share the 120 and get 60 each, but the
    // exercise stays at 70 even with three. A null Score counts like a missing one, as 1.
    const Case cases[] = {
        { "every 15 s", R"({"Number": 30, "RegenerateInterval": 15})", "[]", "Touch", 1, 120 },
        { "every 7.5 s", R"({"Number": 30, "RegenerateInterval": 7.5})", "[]", "Touch", 1, 240 },
        { "Number 60", R"({"Number": 60, "RegenerateInterval": 15})", "[]", "Touch", 1, 240 },
        { "over capped", R"({"Number": 30, "RegenerateInterval": 15})", "[]", "oVeR", 1, 30 },
        { "grab", R"({"Number": 30, "RegenerateInterval": 15})", "[]", "GrabPatient", 1, 120 },
        { "Number 0", R"({"Number": 0, "RegenerateInterval": 15})", "[]", "Touch", 1, 0 },
        { "NPC", R"({"Type": "NPC", "Number": 30, "RegenerateInterval": 15})", "[]", "Touch", 1, 0 },
        { "BULLET", R"({"Type": "BULLET", "Number": 30, "RegenerateInterval": 15})", "[]", "Touch", 1, 0 },
        { "Score 0", R"({"Number": 30, "RegenerateInterval": 15, "Score": 0})", "[]", "Touch", 1, 0 },
        { "Score null", R"({"Number": 30, "RegenerateInterval": 15, "Score": null})", "[]", "Touch", 1, 120 },
        { "Score 2", R"({"Number": 30, "RegenerateInterval": 15, "Score": 2})", "[]", "Touch", 1, 240 },
        { "negative interval", R"({"Number": 30, "RegenerateInterval": -15})", "[]", "Touch", 1, 0 },
        { "negative Number", R"({"Number": -30, "RegenerateInterval": 15})", "[]", "Touch", 1, 0 },
        { "carrier in the pool", R"({"Number": 30, "RegenerateInterval": 15})",
            R"([{"Type": "WithCARRIER", "Number": 2, "RegenerateInterval": 10}, {"Number": -3, "RegenerateInterval": 1}])",
            "Touch", 1, 132 },
        { "two slots", R"({"Number": 30, "RegenerateInterval": 15})", "[]", "Touch", 2, 60 },
        { "exercise", R"({"Number": 30, "RegenerateInterval": 15})", "[]", "ArmCurl", 3, 70 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(GameScore::full_score(program_of(c.guest, c.pool), c.action, 60.0, c.slots), c.expected);
    }
    // A game without a program adds nothing.
    EXPECT_DOUBLE_EQ(GameScore::full_score(Value(), "Touch", 60.0, 1), 0.0);
}

TEST(GameScore, ObjectGamesAreTouchOverAndGrab)
{
    // Case is ignored here too, and Touched shows that a longer word does not match by its
    // beginning.
    const std::pair<const char*, bool> cases[] = {
        { "Touch", true }, { "oVeR", true }, { "GrabPatient", true }, { "grab", true },
        { "Flying", false }, { "ArmCurl", false }, { "Touched", false }, { "", false },
    };
    for (const auto& [action, expected] : cases)
        EXPECT_EQ(GameScore::is_object_game(action), expected) << action;
}

TEST(GameScore, ThreeSlotsPublishScoresStarsAndTheRecord)
{
    GS gs;
    // An old score that publish has to replace, not add to.
    gs.result_scores = { 99 };
    GameScore::publish(gs, { 7, 3, 5 }, 3, 10.0);
    EXPECT_EQ(gs.result_scores, (std::vector<int64_t> { 7, 3, 5 }));
    // 7 of 10 reaches the 0.6 step for two stars, while 5 stays below it and earns one, like 3.
    EXPECT_EQ(gs.result_stars, (std::vector<int64_t> { 2, 1, 1 }));
    gs.result_activity_ids.assign(6, "");

    test::TempDir dir;
    const auto record = GameResult::build("03Lantern", "gp3", "", 6.0, 0,
        GameResultSettings { .target_joints = gs.target_joints, .max_user = 3 }, gs.result_scores,
        gs.result_stars, gs.result_activity_ids);
    const auto path = GameResult::write(record, (dir / "r.json").string());
    const nlohmann::json back = JsonFile::read(path);
    // Scores follow the three slots while the ids stay at six. Six empty strings still make a list
    // with entries, so the key is kept.
    EXPECT_EQ(back["scores"].size(), 3u);
    EXPECT_EQ(back["settings"]["maxUser"], 3);
    EXPECT_EQ(back["activityIds"].size(), 6u);

    // A slot without a score entry publishes 0.
    GameScore::publish(gs, { 4 }, 2, 10.0);
    EXPECT_EQ(gs.result_scores, (std::vector<int64_t> { 4, 0 }));
    EXPECT_EQ(gs.result_stars, (std::vector<int64_t> { 1, 0 }));
}

} // namespace
} // namespace tlw
