/*
 * Checks how the frequency, count and size multipliers change a game program's guest streams, and
 * which programs they may change. Many tests build JSON in memory and call one step on it; those
 * on probing, loading and the full score write a file through the fixture and read it back by id.
 * On loading, the multipliers come from the session record GS, and the scaled program then feeds
 * the score calculation.
 */
#include "game/TProgram.h"

#include "game/GameScore.h"
#include "runtime/Log.h"
#include "shell/GS.h"
#include "tests/game/ProgramFolderFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tlw {
namespace {

using Value = TProgram::Value;

Value parse(const char* text)
{
    return Value::parse(text);
}

// A program of one main stream (and an optional pool), defaults filled.
Value program_of(const char* guest, const char* pool = "[]", const char* action = "Touch")
{
    Value program = Value::object();
    program["User"] = { { "Action", action } };
    program["Guest"] = parse(guest);
    program["GuestPool"] = parse(pool);
    return program;
}

std::vector<double> scale_xs(const Value& stream)
{
    std::vector<double> xs;
    for (const auto& entry : stream["Scale"])
        xs.push_back(TProgram::v2(entry).x);
    return xs;
}

class TProgramIntensity : public test::ProgramFolderFixture { };

TEST_F(TProgramIntensity, WorkedStreamsScaleAsTheRulesSay)
{
    struct Case {
        const char* name;
        const char* stream;
        double freq, count, size;
        int64_t number;
        double interval;
        std::vector<double> scales;
        double overlap;
    };
    // After each stream come the frequency, count and size multipliers, then the expected Number,
    // interval, scales and Overlap. In "all three at 2" the area is 90 by 10 and the first size
    // becomes 16: Overlap 35 gives cells of 10.4 and room for 9, while 40 gives 9.6 and room for
    // 10 x 2, enough for 14. "widening stops at 75" still has one cell there, so the count keeps
    // its old 2 instead of growing to 4.
    const Case cases[] = {
        // The grid is measured with the new sizes: 5 cells at size 20 make Overlap widen to 5 (12 cells).
        { "size before count", R"({"Number":4,"RegenerateInterval":5,"Position":[{"x":0,"y":0},{"x":100,"y":20}],
            "Scale":[{"x":10,"y":10}],"Overlap":0})", 1, 2, 2, 8, 5, { 20 }, 5 },
        { "all three at 2", R"({"Number":7,"RegenerateInterval":5,"Position":[{"x":10,"y":10},{"x":100,"y":20}],
            "Scale":[{"x":8,"y":8},{"x":10,"y":10}],"Overlap":0})", 2, 2, 2, 14, 2.5, { 16, 20 }, 40 },
        { "widening stops at 75", R"({"Number":2,"Position":[{"x":0,"y":0},{"x":10,"y":10}],
            "Scale":[{"x":50,"y":50}]})", 1, 2, 1, 2, 5, { 50 }, 75 },
        { "a target beside a distractor", R"({"Number":6,"RegenerateInterval":10,"Scale":[{"x":19.5,"y":19.5}]})", 2, 2,
            2, 12, 5, { 39 }, 0 },
        { "a distractor", R"({"Number":6,"RegenerateInterval":10,"Score":0,"Scale":[{"x":19.5,"y":19.5}]})", 2, 2, 2, 6,
            5, { 19.5 }, 0 },
        { "the shortest interval", R"({"Number":1,"RegenerateInterval":0.15})", 2, 1, 1, 1, 0.1, {}, 0 },
        { "no rhythm, room in the grid", R"({"Number":4,"RegenerateInterval":0,"Position":[{"x":0,"y":0},
            {"x":100,"y":100}],"Scale":[{"x":10,"y":10}],"Overlap":0})", 2, 2, 2, 8, 0, { 20 }, 0 },
        { "no cap, frequency 2", R"({"Number":30,"RegenerateInterval":15,"Scale":[{"x":5,"y":5},{"x":6,"y":6}]})", 2, 1,
            1, 30, 7.5, { 5, 6 }, 0 },
        { "no cap, frequency 0.5", R"({"Number":30,"RegenerateInterval":15,"Scale":[{"x":5,"y":5},{"x":6,"y":6}]})", 0.5,
            1, 1, 30, 30, { 5, 6 }, 0 },
        { "no cap, count 2", R"({"Number":30,"RegenerateInterval":15,"Scale":[{"x":5,"y":5},{"x":6,"y":6}]})", 1, 2, 1,
            60, 15, { 5, 6 }, 0 },
        { "no cap, size 2", R"({"Number":30,"RegenerateInterval":15,"Scale":[{"x":5,"y":5},{"x":6,"y":6}]})", 1, 1, 2,
            30, 15, { 10, 12 }, 0 },
        { "no cap, count 2 on 9", R"({"Number":9,"Scale":[{"x":5,"y":5}]})", 1, 2, 1, 18, 5, { 5 }, 0 },
        { "never below one", R"({"Number":1})", 1, 0.5, 1, 1, 5, {}, 0 },
        { "out of range clamps", R"({"Number":10,"RegenerateInterval":4})", 9, 0.1, 1, 5, 2, {}, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value program = program_of(c.stream);
        // Missing keys are filled first, which is why a stream without RegenerateInterval can end
        // at 5 s and one without Overlap at 0.
        program["Guest"] = TProgram::apply_guest_defaults(program["Guest"]);
        // Multipliers are clamped inside: 9 acts as 2, so 4 s becomes 2 s, and 0.1 acts as 0.5, so
        // 10 becomes 5. The interval has a floor, so 0.15 halved gives 0.1 and not 0.075, while an
        // interval of 0 stays 0.
        TProgram::apply(program, c.freq, c.count, c.size);
        const Value& g = program["Guest"];
        EXPECT_EQ(g["Number"], c.number);
        EXPECT_TRUE(g["Number"].is_number_integer());
        // The fallback -1 matches no expected value, so a missing or unreadable key fails the
        // check.
        EXPECT_DOUBLE_EQ(TProgram::number(g["RegenerateInterval"], -1), c.interval);
        EXPECT_EQ(scale_xs(g), c.scales);
        EXPECT_DOUBLE_EQ(TProgram::number(g["Overlap"], -1), c.overlap);
    }
}

TEST_F(TProgramIntensity, SizeScalesEveryEntryAndKeepsOtherKeys)
{
    Value program = program_of(R"({"Number":2,"Scale":[{"x":4,"y":6,"tag":"a"},7,{"x":"oops","y":1},{"x":1,"y":1}]})");
    TProgram::apply_target_scale(program, 2);
    // An entry that isn't an object passes through as it is, a coordinate that is no number counts
    // as 0, and extra keys such as tag survive.
    EXPECT_EQ(program["Guest"]["Scale"], parse(R"([{"x":8.0,"y":12.0,"tag":"a"},7,{"x":0.0,"y":2.0},{"x":2.0,"y":2.0}])"));
    EXPECT_EQ(program["Guest"]["Number"], 2);
}

TEST_F(TProgramIntensity, CountRoundsHalfUp)
{
    struct Case {
        int old_count;
        double multiplier;
        int expected;
    };
    // Halves go up: 7 x 1.5 = 10.5 gives 11 and 5 x 0.5 = 2.5 gives 3, where rounding to even
    // would give 10 and 2. The streams have no Position or Scale, so no grid limits the result.
    const Case cases[] = { { 7, 1.5, 11 }, { 5, 0.5, 3 }, { 3, 0.5, 2 }, { 1, 0.5, 1 }, { 3, 1.5, 5 }, { 30, 2, 60 } };
    for (const Case& c : cases) {
        Value program = program_of(("{\"Number\":" + std::to_string(c.old_count) + "}").c_str());
        TProgram::apply_number(program, c.multiplier);
        EXPECT_EQ(program["Guest"]["Number"], c.expected) << c.old_count << " x " << c.multiplier;
    }
}

TEST_F(TProgramIntensity, WhatTheMultipliersNeverTouch)
{
    // The main stream is the one that changes. The pool entries stay as they are: BULLET and NPC
    // because of their type, the third because its count is 0, and the 5 because it isn't an
    // object.
    Value program = program_of(R"({"Number":3,"RegenerateInterval":6,"Score":2})",
        R"([{"Type":"BULLET","Number":3,"RegenerateInterval":6},{"Type":"NPC","Number":3,"RegenerateInterval":6},
            {"Number":0,"RegenerateInterval":6},5])");
    program["Scene"] = { { "SessionInterval", 30 } };
    // FIRE has the type, count and interval of a stream that would be scaled, but it sits under
    // User, outside the guest streams.
    program["User"]["FIRE"] = parse(R"({"Type":"INTERACTIVE","Number":2,"RegenerateInterval":6})");
    const Value before = program;
    TProgram::apply(program, 2, 2, 2);
    EXPECT_EQ(program["Guest"]["Score"], 2);
    EXPECT_EQ(program["Guest"]["Number"], 6);
    EXPECT_EQ(program["GuestPool"], before["GuestPool"]);
    EXPECT_EQ(program["Scene"], before["Scene"]);
    EXPECT_EQ(program["User"], before["User"]);

    // With each multiplier at 1 the program must come back identical, without defaults being
    // filled in.
    Value all_one = before;
    TProgram::apply(all_one, 1, 1, 1);
    EXPECT_EQ(all_one, before);

    // With a multiplier other than 1, a null pool comes back as an empty list.
    Value null_pool = program_of(R"({"Number":1})", "null");
    TProgram::apply(null_pool, 1.5, 1, 1);
    EXPECT_EQ(null_pool["GuestPool"], Value::array());
}

TEST_F(TProgramIntensity, EachScaledStreamLogsOneLine)
{
    LogCapture log;
    // The target doubles its count and size, while the pool stream with Score 0 changes just its
    // interval. Neither has an Overlap key, yet both log lines show it as 0.
    Value program = program_of(R"({"Number":6,"RegenerateInterval":10,"Scale":[{"x":19.5,"y":19.5}]})",
        R"([{"Number":6,"RegenerateInterval":10,"Score":0,"Type":"WithCARRIER","Scale":[{"x":19.5,"y":19.5}]}])");
    TProgram::apply(program, 2, 2, 2);
    EXPECT_TRUE(log.contains(
        "[Intensity] Guest(INTERACTIVE): Number 6->12, Interval 10->5s, Scale 19.5->39, Overlap 0->0"));
    EXPECT_TRUE(log.contains(
        "[Intensity] Pool0(WithCARRIER,干擾物): Number 6->6, Interval 10->5s, Scale 19.5->19.5, Overlap 0->0"));
}

TEST_F(TProgramIntensity, GridCapacity)
{
    struct Case {
        const char* stream;
        int64_t capacity;
    };
    // Two Position points span the area, in either order, and each axis holds its extent divided
    // by the cell, rounded up and at least 1: 90 by 10 at size 8 gives 12 x 2 = 24, at size 16 it
    // gives 6 x 1. Full overlap, a zero size or an empty area gives 1. Unreadable or missing
    // coordinates count as 0, so 5 and {"x":50} span 50 by 0 and give 5. Without two points or a
    // size there is no limit, and a tiny size whose cell count would be astronomically large is
    // treated the same.
    const Case cases[] = {
        { R"({"Position":[{"x":10,"y":10},{"x":100,"y":20}],"Scale":[{"x":8,"y":8}]})", 24 },
        { R"({"Position":[{"x":10,"y":10},{"x":100,"y":20}],"Scale":[{"x":16,"y":16}]})", 6 },
        { R"({"Position":[{"x":100,"y":20},{"x":10,"y":10}],"Scale":[{"x":16,"y":16}]})", 6 },
        { R"({"Position":[{"x":0,"y":0},{"x":100,"y":100}],"Scale":[{"x":10,"y":10}],"Overlap":100})", 1 },
        { R"({"Position":[{"x":0,"y":0},{"x":100,"y":100}],"Scale":[{"x":10,"y":10}],"Overlap":130})", 1 },
        { R"({"Position":[{"x":0,"y":0},{"x":100,"y":100}],"Scale":[{"x":0,"y":0}]})", 1 },
        { R"({"Position":[{"x":0,"y":0},{"x":0,"y":0}],"Scale":[{"x":10,"y":10}]})", 1 },
        { R"({"Position":[5,{"x":50}],"Scale":[{"x":10,"y":10}]})", 5 },
        { R"({"Scale":[{"x":10,"y":10}]})", TProgram::CAP_UNLIMITED },
        { R"({"Position":[{"x":0,"y":0},{"x":100,"y":100}]})", TProgram::CAP_UNLIMITED },
        { R"({"Position":[{"x":0,"y":0}],"Scale":[{"x":10,"y":10}]})", TProgram::CAP_UNLIMITED },
        { R"({"Position":[{"x":0,"y":0},{"x":100,"y":100}],"Scale":[]})", TProgram::CAP_UNLIMITED },
        { R"({"Position":[{"x":0,"y":0},{"x":100,"y":100}],"Scale":[{"x":1e-300,"y":1e-300}]})",
            TProgram::CAP_UNLIMITED },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TProgram::grid_capacity(parse(c.stream)), c.capacity) << c.stream;
}

TEST_F(TProgramIntensity, StepsClampAndText)
{
    // Zero and negative values fall back to 1, while positive ones are held between 0.5 and 2.
    const std::pair<double, double> clamps[] = { { 0, 1 }, { -4, 1 }, { 0.1, 0.5 }, { 9, 2 }, { 1.3, 1.3 } };
    for (const auto& [v, expected] : clamps)
        EXPECT_DOUBLE_EQ(TProgram::intensity_clamp(v), expected) << v;

    // The steps are 0.5, 0.75, 1, 1.5 and 2, and a value halfway between two takes the lower: 1.25
    // gives index 2 and 1.75 gives 3. 0 and -1 count as 1, hence index 2.
    const std::pair<double, int> nearest[] = { { 0.625, 0 }, { 0.875, 1 }, { 1.25, 2 }, { 1.75, 3 }, { 1.3, 3 },
        { 0.6, 0 }, { 1.1, 2 }, { 0, 2 }, { -1, 2 }, { 9, 4 }, { 0.76, 1 } };
    for (const auto& [v, index] : nearest)
        EXPECT_EQ(TProgram::closest_step_index(v), index) << v;
    EXPECT_DOUBLE_EQ(TProgram::snap_intensity(1.75), 1.5);
    EXPECT_DOUBLE_EQ(TProgram::step_value(-3), 0.5);
    EXPECT_DOUBLE_EQ(TProgram::step_value(7), 2.0);
    EXPECT_DOUBLE_EQ(TProgram::step_value(1), 0.75);

    // At most two decimals, with trailing zeros dropped: 1.999 rounds to 2.00 and shows as 2x.
    const std::pair<double, const char*> texts[] = { { 0.5, "0.5x" }, { 0.75, "0.75x" }, { 1, "1x" }, { 1.5, "1.5x" },
        { 2, "2x" }, { 1.333, "1.33x" }, { 1.999, "2x" } };
    for (const auto& [v, text] : texts)
        EXPECT_EQ(TProgram::format_multiplier(v), text) << v;
}

TEST_F(TProgramIntensity, ScoreSyncedActions)
{
    // Names must match exactly, so a leading space fails, and so do GrabHarder and GrabEasy
    // despite their prefix. Fractions are cut, so 12.7 counts as 12, and number texts are read as
    // numbers, sign included, unless they are too large for an integer.
    const std::pair<Value, bool> cases[] = {
        { "Touch", true }, { "Over", true }, { "Grab", true }, { "GrabAdaptive", true }, { "Grab_Patient", true },
        { "Flying", false }, { "ArmCurl", false }, { "Stepping", false }, { "GrabHarder", false }, { "GrabEasy", false },
        { 0, true }, { 12, true }, { 12.7, true }, { 103, true }, { 1, false }, { 101, false }, { "12", true },
        { "+12", true }, { "-0", true }, { "1", false }, { " Touch", false }, { "", false }, { nullptr, false },
        { true, false }, { "99999999999999999999", false },
    };
    for (const auto& [action, synced] : cases)
        EXPECT_EQ(TProgram::is_score_synced_action(action), synced) << action.dump();
}

TEST_F(TProgramIntensity, ProbeReadsTheStoredProgram)
{
    struct Case {
        const char* name;
        const char* guest;
        IntensityCapability expected;
    };
    // The flags stand for frequency, count, size and whether one of these is set. A null Score
    // still counts as a target, so the last row keeps its count flag.
    const Case cases[] = {
        { "count and size", R"({"Number":4,"RegenerateInterval":0,"Score":1,"Scale":[{"x":1,"y":1}]})",
            { false, true, true, true } },
        { "distractor: frequency only", R"({"Number":4,"RegenerateInterval":3,"Score":0,"Scale":[{"x":1,"y":1}]})",
            { true, false, false, true } },
        { "frequency and count", R"({"Number":4,"RegenerateInterval":3,"Score":1})", { true, true, false, true } },
        { "an NPC stream", R"({"Number":4,"RegenerateInterval":3,"Type":"NPC"})", {} },
        { "no targets", R"({"Number":0,"RegenerateInterval":3})", {} },
        // The stored document has no interval: loading would give 5 s, but the probe offers no frequency knob.
        { "no interval stored", R"({"Number":4,"Score":null})", { false, true, false, true } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_program("g", std::string(R"({"Guest":)") + c.guest + "}");
        EXPECT_EQ(TProgram::probe_capability(*m_paths, "g", "Touch"), c.expected);
        EXPECT_EQ(TProgram::is_intensity_adjustable(*m_paths, "g", 0), c.expected.any);
    }

    // The flags are joined over the streams: the main one has no targets, the second pool entry
    // brings frequency, the third brings count and size, and the 5 is skipped.
    write_program("pool", R"({"Guest":{"Number":0},"GuestPool":[5,{"Number":2,"RegenerateInterval":2,"Score":0},
        {"Number":1,"Scale":[{"x":1,"y":1}]}]})");
    EXPECT_EQ(TProgram::probe_capability(*m_paths, "pool", 12), (IntensityCapability { true, true, true, true }));

    write_program("timed", R"({"Guest":{"Number":4,"RegenerateInterval":3,"Scale":[{"x":1,"y":1}]}})");
    // A blank id, two unsynced actions and an absent file must each give the empty capability in
    // silence, unlike loading, which logs a file it can't open.
    LogCapture log;
    EXPECT_EQ(TProgram::probe_capability(*m_paths, "   ", "Touch"), TProgram::empty_capability());
    EXPECT_EQ(TProgram::probe_capability(*m_paths, "timed", "Flying"), TProgram::empty_capability());
    EXPECT_EQ(TProgram::probe_capability(*m_paths, "timed", 1), TProgram::empty_capability());
    EXPECT_EQ(TProgram::probe_capability(*m_paths, "absent", "Touch"), TProgram::empty_capability());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(TProgramIntensity, TimedSpawnStreams)
{
    EXPECT_FALSE(TProgram::is_timed_spawn_stream(parse(R"({"Type":"NPC","Number":5,"RegenerateInterval":3})")));
    EXPECT_FALSE(TProgram::is_timed_spawn_stream(parse(R"({"Number":0,"RegenerateInterval":3})")));
    EXPECT_FALSE(TProgram::is_timed_spawn_stream(parse(R"({"Number":5})")));
    EXPECT_TRUE(TProgram::is_timed_spawn_stream(parse(R"({"Number":5,"RegenerateInterval":3})")));
    // Numbers given as text count too, and a Type of " 1 " isn't taken for NPC.
    EXPECT_TRUE(TProgram::is_timed_spawn_stream(parse(R"({"Number":5,"RegenerateInterval":"3","Type":" 1 "})")));
}

TEST_F(TProgramIntensity, LoadingAppliesTheSessionMultipliersToScoreSyncedGamesOnly)
{
    const char* guest = R"("Guest":{"Number":4,"RegenerateInterval":6,"Scale":[{"x":5,"y":5},{"x":6,"y":6}]})";
    // There is no User block here, so the default action Touch makes this program eligible for
    // scaling.
    write_program("touch", std::string("{") + guest + "}");
    write_program("flying", std::string(R"({"User":{"Action":"Flying"},)") + guest + "}");
    GS gs;
    gs.intensity_freq = 2;
    gs.intensity_number = 2;
    gs.intensity_scale = 2;
    const Value touch = TProgram::load_game(*m_paths, &gs, "touch");
    EXPECT_EQ(touch["Guest"]["Number"], 8);
    EXPECT_DOUBLE_EQ(touch["Guest"]["RegenerateInterval"].get<double>(), 3.0);
    EXPECT_EQ(scale_xs(touch["Guest"]), (std::vector<double> { 10, 12 }));

    const Value flying = TProgram::load_game(*m_paths, &gs, "flying");
    EXPECT_EQ(flying["Guest"]["Number"], 4);
    EXPECT_EQ(scale_xs(flying["Guest"]), (std::vector<double> { 5, 6 }));

    // Loading again at 1 must give the stored 4 and 6 s, which shows that the earlier scaling
    // wasn't carried over.
    gs.intensity_freq = gs.intensity_number = gs.intensity_scale = 1;
    const Value again = TProgram::load_game(*m_paths, &gs, "touch");
    EXPECT_EQ(again["Guest"]["Number"], 4);
    EXPECT_DOUBLE_EQ(again["Guest"]["RegenerateInterval"].get<double>(), 6.0);
}

TEST_F(TProgramIntensity, FullScoreFollowsFrequencyAndCountButNotSize)
{
    write_program("touch", R"({"Guest":{"Number":30,"RegenerateInterval":15,"Position":[{"x":0,"y":0},
        {"x":100,"y":100}],"Scale":[{"x":5,"y":5},{"x":6,"y":6}]}})");
    struct Case {
        double freq, count, size, full;
    };
    // In 60 s at one batch every 15 s there are 4 batches of 30, so 120 points. Frequency 2 gives
    // 8 batches and 240; with count 2 as well, 8 x 60 = 480. At size 10 the area still holds 10 x
    // 10 cells, so the grid doesn't limit the 60.
    const Case cases[] = { { 1, 1, 1, 120 }, { 2, 1, 1, 240 }, { 0.5, 1, 1, 60 }, { 1, 2, 1, 240 }, { 1, 1, 2, 120 },
        { 2, 2, 2, 480 } };
    for (const Case& c : cases) {
        GS gs;
        gs.intensity_freq = c.freq;
        gs.intensity_number = c.count;
        gs.intensity_scale = c.size;
        const Value program = TProgram::load_game(*m_paths, &gs, "touch");
        EXPECT_DOUBLE_EQ(GameScore::full_score(program, "Touch", 60, 1), c.full)
            << c.freq << " " << c.count << " " << c.size;
    }
}

} // namespace
} // namespace tlw
