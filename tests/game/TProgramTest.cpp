/*
 * Checks how a game's JSON file becomes a complete program: reading it, logging errors, filling in
 * defaults, and turning loose JSON values into numbers, texts, points and lists. The load tests
 * write a file through the fixture and load it by its id, mostly without a session record, so that
 * the intensity multipliers play no part. The reader tests work on values in memory and pin what
 * comes back for the wrong kind of input.
 */
#include "game/TProgram.h"

#include "runtime/Log.h"
#include "shell/GS.h"
#include "tests/game/ProgramFolderFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace tlw {
namespace {

using Value = TProgram::Value;

class TProgramTest : public test::ProgramFolderFixture {
protected:
    // No GS is passed, so results show reading and defaults without scaling.
    Value load(const std::string& id) { return TProgram::load_game(*m_paths, nullptr, id); }
};

TEST_F(TProgramTest, LoadGivesEmptyProgramsWithTheirErrorLines)
{
    struct Case {
        const char* name;
        const char* text; // nullptr: no file
        bool empty;
        const char* line; // "" for none
    };
    // Valid JSON that isn't an object counts as bad too. An empty object gives an empty program
    // without an error line, so an empty result alone doesn't prove that loading failed.
    const Case cases[] = {
        { "missing", nullptr, true, "Cannot open JSON: " },
        { "array", "[1, 2]", true, "Bad JSON: " },
        { "number", "42", true, "Bad JSON: " },
        { "broken", "{\"Scene\": ", true, "Bad JSON: " },
        { "empty_object", "{}", true, "" },
        { "guest_only", "{\"Guest\": {\"Number\": 3}}", false, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.text != nullptr)
            write_program(c.name, c.text);
        LogCapture log;
        const Value program = load(c.name);
        EXPECT_EQ(program.empty(), c.empty);
        if (*c.line != '\0') {
            EXPECT_TRUE(log.contains(std::string(c.line) + m_paths->game_json(c.name)));
        } else {
            EXPECT_FALSE(log.contains("Cannot open JSON"));
            EXPECT_FALSE(log.contains("Bad JSON"));
        }
    }
}

TEST_F(TProgramTest, AByteOrderMarkChangesNothing)
{
    const std::string text = R"({"Scene": {"LeftTime": 30}, "Guest": {"Number": 2}})";
    write_program("plain", text);
    // The mark before the first brace must be skipped by load_game and load_raw alike.
    write_program("marked", "\xEF\xBB\xBF" + text);
    const Value marked = load("marked");
    // Guards the comparison below, since two failed loads would both be empty and so equal.
    ASSERT_FALSE(marked.empty());
    EXPECT_EQ(marked, load("plain"));
    EXPECT_EQ(TProgram::load_raw(*m_paths, "marked"), Value::parse(text));
}

TEST_F(TProgramTest, AGuestOnlyFileGetsEveryDefault)
{
    write_program("g", R"({"Guest": {"Number": 3}})");
    const Value program = load("g");
    // Scene, User and GuestPool appear though the file lacks them, while the stored Number 3 wins
    // over the default.
    const Value expected = Value::parse(R"({
        "Guest": {"Type": "INTERACTIVE", "EffectIndex": 0, "ObjImage": [], "Position": [], "Scale": [],
                  "Overlap": 0.0, "Direction": {"x": 0, "y": 0}, "RegenerateInterval": 5.0, "Number": 3,
                  "Speed": 0.0, "Duration": 6.0, "Movement": 0, "Score": 1},
        "Scene": {"LeftTime": 60.0, "SessionInterval": 0.0, "Response": "REALTIME", "BGMusic": [],
                  "BGBottomImage": [], "BGNormalImage": [], "FGBottomImage": [], "FGNormalImage": [],
                  "Hint": null, "HintImage": "", "Notification": null, "BGVideo": []},
        "User": {"Action": "Touch", "Difficulty": 999.0, "isLinkedJoint": false, "JointImage": [],
                 "JointSize": {"x": 0, "y": 0}, "EffectIndex": 0, "WinnerImage": ""},
        "GuestPool": []
    })");
    EXPECT_EQ(program, expected) << program.dump(2);
    // These two keys get no default, so code that reads them has to cope with their absence.
    EXPECT_FALSE(program["User"].contains("FIRE"));
    EXPECT_FALSE(program["User"].contains("JointIndex"));
    // Pins the JSON number kinds as well as the values: a float interval and an integer count.
    EXPECT_TRUE(program["Guest"]["RegenerateInterval"].is_number_float());
    EXPECT_TRUE(program["Guest"]["Number"].is_number_integer());
}

TEST_F(TProgramTest, MergesAreShallowAndKeepUnknownKeys)
{
    write_program("s", R"({
        "Custom": {"a": 1},
        "User": {"JointSize": {"x": 10}, "Mine": "kept",
                 "FIRE": {"Type": "BULLET", "Number": 1}},
        "Guest": {"Direction": {"y": 2}, "Extra": [1]},
        "GuestPool": [7, {"Number": 4, "Score": null}]
    })");
    const Value program = load("s");
    EXPECT_EQ(program["Custom"], Value::parse(R"({"a": 1})"));
    EXPECT_EQ(program["User"]["Mine"], "kept");
    // Defaults fill the missing keys of a block but don't reach into nested objects, so JointSize
    // keeps x alone and Direction y alone.
    EXPECT_EQ(program["User"]["JointSize"], Value::parse(R"({"x": 10})"));
    EXPECT_EQ(program["Guest"]["Direction"], Value::parse(R"({"y": 2})"));
    EXPECT_EQ(program["Guest"]["Extra"], Value::parse("[1]"));

    const Value& fire = program["User"]["FIRE"];
    EXPECT_EQ(fire["Type"], "BULLET");
    EXPECT_EQ(fire["Number"], 1);
    EXPECT_EQ(fire["RegenerateInterval"], 5.0);
    EXPECT_EQ(fire["Duration"], 6.0);
    EXPECT_EQ(fire["Score"], 1);
    // Equal sizes show that FIRE received the whole set of guest defaults and no further keys.
    EXPECT_EQ(fire.size(), TProgram::guest_defaults().size());

    ASSERT_EQ(program["GuestPool"].size(), 2u);
    // An entry that isn't an object becomes a plain default stream, so the list keeps its length
    // and its indexes.
    EXPECT_EQ(program["GuestPool"][0], TProgram::guest_defaults());
    EXPECT_TRUE(program["GuestPool"][1]["Score"].is_null()); // null is kept, not replaced by the default
    EXPECT_EQ(program["GuestPool"][1]["Number"], 4);
}

TEST_F(TProgramTest, AGuestPoolThatIsNotAListIsEmpty)
{
    // The pool is missing, null or an object here; even the object isn't wrapped into a list of
    // one.
    for (const char* pool : { "", R"(, "GuestPool": null)", R"(, "GuestPool": {"Number": 2})" }) {
        SCOPED_TRACE(pool);
        write_program("p", std::string(R"({"Guest": {"Number": 1})") + pool + "}");
        const Value program = load("p");
        ASSERT_TRUE(program["GuestPool"].is_array());
        EXPECT_TRUE(program["GuestPool"].empty());
    }
}

TEST_F(TProgramTest, AFireThatIsNotAnObjectStaysAsGiven)
{
    write_program("f", R"({"User": {"FIRE": "yes"}})");
    EXPECT_EQ(load("f")["User"]["FIRE"], "yes");
}

TEST_F(TProgramTest, LoadsAreIndependent)
{
    write_program("i", R"({"Guest": {"Number": 1}, "GuestPool": [{"Number": 2}]})");
    Value first = load("i");
    // Changes the first program in lists that came from the defaults and in a pool entry from the
    // file. Storage shared with the defaults would carry these changes into the next load.
    first["Guest"]["ObjImage"].push_back("changed");
    first["GuestPool"][0]["Number"] = 99;
    first["Scene"]["BGMusic"].push_back("song");
    const Value second = load("i");
    EXPECT_TRUE(second["Guest"]["ObjImage"].empty());
    EXPECT_EQ(second["GuestPool"][0]["Number"], 2);
    EXPECT_TRUE(second["Scene"]["BGMusic"].empty());
    EXPECT_TRUE(TProgram::guest_defaults()["ObjImage"].empty());
}

TEST_F(TProgramTest, EffectDicKeepsTheDocumentOrder)
{
    // A container that sorts its keys would put CLEAN first and fail this test.
    write_program("e", R"({"Guest": {}, "Effect": {"Dic": {"STAR": [], "CUSTBURST": ["a"], "CLEAN": []}}})");
    const Value program = load("e");
    std::vector<std::string> kinds;
    for (const auto& [kind, textures] : program["Effect"]["Dic"].items())
        kinds.push_back(kind);
    EXPECT_EQ(kinds, (std::vector<std::string> { "STAR", "CUSTBURST", "CLEAN" }));
}

TEST_F(TProgramTest, TheSessionRecordPassesThroughTheIntensityStep)
{
    // No Action is stored, so the default Touch applies and the multiplier takes effect: 4 s at
    // frequency 2 gives 2 s, while the count stays 3.
    write_program("gs", R"({"Guest": {"Number": 3, "RegenerateInterval": 4}})");
    GS gs;
    gs.intensity_freq = 2.0;
    const Value scaled = TProgram::load_game(*m_paths, &gs, "gs");
    EXPECT_EQ(scaled["Guest"]["Number"], 3);
    EXPECT_EQ(scaled["Guest"]["RegenerateInterval"], 2.0) << "a touch game's batches come twice as often";
    EXPECT_EQ(TProgram::load_game(*m_paths, nullptr, "gs")["Guest"]["RegenerateInterval"], 4) << "no GS, no scaling";
}

TEST_F(TProgramTest, LangPicksTheCodeThenEnglishThenChinese)
{
    struct Case {
        const char* value;
        const char* code;
        const char* expected;
    };
    // An empty text, or an entry that isn't a string, is passed over like a missing one, so cn
    // with en set to 5 ends at the Chinese text. A value that isn't an object gives an empty text.
    const Case cases[] = {
        { R"({"tw": "中文", "en": "English"})", "cn", "English" },
        { R"({"tw": "中文", "en": "English"})", "tw", "中文" },
        { R"({"tw": "中文", "en": "English", "ja": "日本語"})", "ja", "日本語" },
        { R"({"tw": "中文", "en": "", "cn": ""})", "cn", "中文" },
        { R"({"tw": "", "en": ""})", "en", "" },
        { R"({"tw": "中文", "en": 5})", "cn", "中文" },
        { R"("plain")", "tw", "" },
        { "null", "tw", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(TProgram::lang(Value::parse(c.value), c.code), c.expected);
    }
    EXPECT_EQ(TProgram::lang(Value::parse(R"({"tw": "中文", "en": "English"})")), "中文");
}

TEST_F(TProgramTest, MoveNameIndexesTheListAndTextsComeBackUnchanged)
{
    struct Case {
        Value value;
        const char* expected;
    };
    // Indexes run from 0 to 8. 2.7 is cut to 2, while 9 and -1 lie outside and give the first
    // name, SWAY, as do null and a list. Texts aren't checked against the names.
    const Case cases[] = {
        { 0, "SWAY" }, { 2, "LINESWAY" }, { 8, "LINESCALE" }, { 2.7, "LINESWAY" },
        { 9, "SWAY" }, { -1, "SWAY" }, { "line", "line" }, { "Whatever", "Whatever" },
        { nullptr, "SWAY" }, { Value::array(), "SWAY" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(TProgram::move_name(c.value), c.expected);
    }
}

TEST_F(TProgramTest, IsGrabComparesThePrefixWithoutCase)
{
    // The prefix must stand at the very start. This test is wider than is_score_synced_action,
    // which rejects GrabEasy although it begins with Grab.
    const std::pair<const char*, bool> cases[] = {
        { "GrabPatient", true }, { "grab", true }, { "GRABEASY", true },
        { "Touch", false }, { "", false }, { "gra", false }, { "AGrab", false },
    };
    for (const auto& [action, expected] : cases)
        EXPECT_EQ(TProgram::is_grab(action), expected) << action;
}

TEST_F(TProgramTest, ReadersTakeNumbersTextsPointsAndListsLeniently)
{
    // The second argument comes back when the value can't be read. A text must be a number as a
    // whole, so 3x gives 7, though spaces around it are allowed, and a boolean isn't taken for 1.
    EXPECT_EQ(TProgram::number(Value(2.5), 0), 2.5);
    EXPECT_EQ(TProgram::number(Value("1.5"), 0), 1.5);
    EXPECT_EQ(TProgram::number(Value(" -3 "), 0), -3);
    EXPECT_EQ(TProgram::number(Value("3x"), 7), 7);
    EXPECT_EQ(TProgram::number(Value(""), 7), 7);
    EXPECT_EQ(TProgram::number(Value(true), 7), 7);
    // Fractions are cut toward zero, so -2.9 gives -2 where rounding down would give -3.
    EXPECT_EQ(TProgram::whole(Value(2.9), 0), 2);
    EXPECT_EQ(TProgram::whole(Value(-2.9), 0), -2);
    EXPECT_EQ(TProgram::whole(Value("4"), 0), 4);
    EXPECT_EQ(TProgram::whole(Value(nullptr), 1), 1);
    // A missing coordinate counts as 0, and a list isn't taken for a point.
    EXPECT_EQ(TProgram::v2(Value::parse(R"({"x": 3})")), (ProgramPoint { 3, 0 }));
    EXPECT_EQ(TProgram::v2(Value::parse(R"({"x": "2", "y": 1.5})")), (ProgramPoint { 2, 1.5 }));
    EXPECT_EQ(TProgram::v2(Value::parse("[1, 2]")), (ProgramPoint {}));
    // A value of the wrong kind yields an array or null instead of an exception, so callers need
    // no type check first.
    EXPECT_TRUE(TProgram::list(Value(3)).is_array());
    EXPECT_EQ(TProgram::list(Value::parse("[1]")).size(), 1u);
    EXPECT_TRUE(TProgram::field(Value(3), "x").is_null());
}

} // namespace
} // namespace tlw
