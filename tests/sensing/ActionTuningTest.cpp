/*
 * Checks how ActionTuning looks up judges, turns their factory rows into adjustable bands, stores
 * a user's values and sends them to a host. RecordingHost reports fixed rows and logs each call,
 * so tests can compare the exact order of calls. The fixture gives every test its own temporary
 * folder, a store in it and a host with rows. Tests often write, call reload() and read again, so
 * that the value must come from disk and not from memory. A pack obtained through params_for() is
 * also cached, and apply() falls back on it when a host reports no rows.
 */
#include "sensing/ActionTuning.h"

#include "runtime/Log.h"
#include "sensing/TuningHost.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace tlw;
using namespace tlw::test;
using json = nlohmann::json;

namespace {

// A host whose judges report fixed factory rows and record what they were sent.
class RecordingHost : public TuningHost {
public:
    // One list answers for both judges that action_params() knows.
    std::vector<json> rows;
    std::vector<std::string> calls;
    // What set_action_param() returns; false plays a host that refuses a value, though the call is
    // still logged.
    bool accept = true;

    std::vector<json> action_params(const std::string& judge) const override
    {
        // Other judges get an empty list, as from a host that has no parameters for them.
        return judge == "flying_v3" || judge == "arm_curl_v3" ? rows : std::vector<json> {};
    }
    bool set_action_param(const std::string& judge, const std::string& name, double value) override
    {
        // The cast to int keeps the log readable, "enter=45" rather than "enter=45.000000", but it
        // also cuts off fractions, so expected calls should use whole numbers.
        calls.push_back(judge + " " + name + "=" + std::to_string(static_cast<int>(value)));
        return accept;
    }
    void reset_action_params(const std::string& judge) override { calls.push_back(judge + " reset"); }
};

json row(const char* name, double def, double lo, double hi, int dir = 0)
{
    json r = { { "name", name }, { "def", def }, { "lo", lo }, { "hi", hi }, { "kind", "angle" }, { "unit", "deg" } };
    // Without a direction the key is left out altogether instead of being stored as 0.
    if (dir != 0)
        r["dir"] = dir;
    return r;
}

class ActionTuningTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The host's "difficulty" row is what ActionTuning calls delta. Enter 40 with direction -1
        // and difficulty 20 are the factory values behind the numbers expected in the tests below.
        host.rows = { row("enter", 40, 10, 80, -1), row("difficulty", 20, 5, 60), row("hold", 0.5, 0, 2) };
    }

    // Must stay declared before `tuning`, whose initialiser uses its path; members are built in
    // this order and destroyed in reverse, so the folder also outlives the store.
    TempDir folder;
    ActionTuning tuning { folder.path() };
    RecordingHost host;
};

} // namespace

TEST_F(ActionTuningTest, JudgeTableAndClasses)
{
    EXPECT_EQ(ActionTuning::zyib_of_action("Flying"), "flying_v3");
    // The underscore is accepted here, whereas ActionDetector::setup() refuses "arm_curl".
    EXPECT_EQ(ActionTuning::zyib_of_action("Arm_Curl"), "arm_curl_v3");
    EXPECT_EQ(ActionTuning::zyib_of_action("SquatUp"), "squat_up");
    EXPECT_EQ(ActionTuning::zyib_of_action("touch"), "");
    EXPECT_EQ(ActionTuning::zyib_of_action("Dance"), "");
    EXPECT_EQ(ActionTuning::zyib_of_act(1), "flying_v3");
    EXPECT_EQ(ActionTuning::zyib_of_act(2), "arm_curl_v3");
    // An act number may also come as text. Numbers without a judge, such as 0, 12 and 13, give an
    // empty name.
    EXPECT_EQ(ActionTuning::zyib_of_act("2"), "arm_curl_v3");
    EXPECT_EQ(ActionTuning::zyib_of_act(0), "");
    EXPECT_EQ(ActionTuning::zyib_of_act(12), "");
    EXPECT_EQ(ActionTuning::zyib_of_act(13), ""); // grab
    EXPECT_EQ(ActionTuning::action_key_of("flying_v3"), "flying");
    EXPECT_EQ(ActionTuning::action_key_of("squat_up"), "squatup");
    EXPECT_EQ(ActionTuning::action_key_of("wheel_v2"), "wheel");
    EXPECT_EQ(ActionTuning::action_key_of(""), "");
    EXPECT_EQ(ActionTuning::action_key_of("dance_v3"), "");
    // Tunable is narrower than coachable: stepping can be coached but has no adjustable values,
    // and the wheel has neither.
    EXPECT_TRUE(ActionTuning::tunable("flying_v3"));
    EXPECT_FALSE(ActionTuning::tunable("stepping"));
    EXPECT_FALSE(ActionTuning::tunable("wheel_v2"));
    EXPECT_TRUE(ActionTuning::coachable("stepping"));
    EXPECT_FALSE(ActionTuning::coachable("wheel_v2"));
    EXPECT_FALSE(ActionTuning::coachable(""));
    EXPECT_TRUE(ActionTuning::is_wheel(ActionTuning::zyib_of_action("Wheel")));
}

TEST_F(ActionTuningTest, BandIsRoundedInwardAndItsAxisOutward)
{
    auto params = tuning.params_for("flying_v3", &host);
    auto band = ActionTuning::band(params);
    // Enter may move 15 % from its factory value: 40 gives 34 to 46, and rounding inward to steps
    // of 5 leaves 35 to 45. Rounding outward would offer values beyond the allowed spread.
    EXPECT_EQ(band["enter_lo"], 35.0);
    EXPECT_EQ(band["enter_hi"], 45.0);
    EXPECT_EQ(band["delta_lo"], 15.0);
    EXPECT_EQ(band["delta_hi"], 25.0);
    EXPECT_EQ(band["dir"], -1);
    // The axis must hold every possible movement. With direction -1 it reaches down from the
    // lowest start by the largest delta, 35 - 25 = 10, and up to the highest start, 45.
    EXPECT_EQ(band["axis_lo"], 10.0);
    EXPECT_EQ(band["axis_hi"], 45.0);
    EXPECT_EQ(band["unit"], "deg");

    // The host's own limits cut the band further: 38 to 42 contains only the step 40, and an upper
    // limit of 22 for difficulty rounds down to 20.
    host.rows = { row("enter", 40, 38, 42, -1), row("difficulty", 20, 5, 22) };
    auto narrow = ActionTuning::band(tuning.params_for("flying_v3", &host));
    EXPECT_EQ(narrow["enter_lo"], 40.0);
    EXPECT_EQ(narrow["delta_hi"], 20.0);
    // An empty pack yields an empty band rather than one filled with zeros.
    EXPECT_TRUE(ActionTuning::band(json::object()).empty());

    // 100 x 1.15 lands a rounding error below 115 in doubles; the band still reaches it.
    const json push_out = { { "enter", { { "def", 100.0 }, { "lo", 60.0 }, { "hi", 140.0 }, { "dir", 1 }, { "unit", "deg" } } },
        { "delta", { { "def", 50.0 }, { "lo", 20.0 }, { "hi", 100.0 }, { "unit", "deg" } } } };
    auto wide = ActionTuning::band(push_out);
    EXPECT_EQ(wide["enter_lo"], 85.0);
    EXPECT_EQ(wide["enter_hi"], 115.0);
    EXPECT_EQ(wide["delta_lo"], 35.0);
    EXPECT_EQ(wide["delta_hi"], 65.0);
    EXPECT_EQ(wide["axis_lo"], 85.0);
    // With direction +1 the axis extends upward instead: the highest start 115 plus the largest
    // delta 65 makes 180.
    EXPECT_EQ(wide["axis_hi"], 180.0);
}

TEST_F(ActionTuningTest, ParamsComeFromTheHostOrItsCache)
{
    int asked = 0;
    struct Counting : RecordingHost {
        // Counts through a pointer because action_params() is const and could not change a plain
        // int member.
        int* asked;
        std::vector<json> action_params(const std::string& judge) const override
        {
            ++*asked;
            return RecordingHost::action_params(judge);
        }
    } counting;
    counting.asked = &asked;
    counting.rows = host.rows;
    // A judge that is not tunable is turned away before the host is asked, hence the count of 0.
    EXPECT_TRUE(tuning.params_for("stepping", &counting).empty());
    EXPECT_EQ(asked, 0);

    auto params = tuning.params_for("flying_v3", &counting);
    EXPECT_EQ(params["delta"]["def"], 20.0);
    EXPECT_EQ(params["enter"]["dir"], -1);
    // Reloading forces the next lookup, which has no host, to use the cached pack. arm_curl_v3 was
    // not fetched yet, so it comes back empty.
    tuning.reload();
    EXPECT_EQ(tuning.params_for("flying_v3")["delta"]["def"], 20.0);
    EXPECT_TRUE(tuning.params_for("arm_curl_v3").empty());

    // Rows without both factory values above 0 pack to nothing.
    host.rows = { row("enter", 0, 0, 0), row("difficulty", 20, 5, 60) };
    // Compares with an empty object, since a null JSON value would not be equal to it.
    EXPECT_EQ(tuning.params_for("arm_curl_v3", &host), json::object());
}

TEST_F(ActionTuningTest, StoredValuesRoundTripPerJudge)
{
    // The factory pack is fetched first because values_for() falls back on it while nothing is
    // stored; "set" tells the two cases apart.
    auto params = tuning.params_for("flying_v3", &host);
    ASSERT_TRUE(tuning.clear());
    auto values = tuning.values_for("flying_v3", params);
    EXPECT_EQ(values["enter"], 40.0);
    EXPECT_EQ(values["delta"], 20.0);
    EXPECT_EQ(values["set"], false);

    ASSERT_TRUE(tuning.save_values("flying_v3", 45.04, 25));
    tuning.reload();
    values = tuning.values_for("flying_v3", params);
    // Saved degrees are rounded: 45.04 comes back as 45.0.
    EXPECT_DOUBLE_EQ(values["enter"].get<double>(), 45.0);
    EXPECT_EQ(values["delta"], 25.0);
    EXPECT_EQ(values["set"], true);
    // The same pack is passed for another judge on purpose: stored values are found by judge name,
    // so this one is still unset.
    EXPECT_EQ(tuning.values_for("arm_curl_v3", params)["set"], false);
    EXPECT_FALSE(tuning.save_values("", 1, 2));

    ASSERT_TRUE(tuning.clear_values("flying_v3"));
    EXPECT_EQ(tuning.values_for("flying_v3", params)["set"], false);
    // Clearing something that was not stored counts as success, so callers need not check first.
    EXPECT_TRUE(tuning.clear_values("never_stored"));

    // Reads the raw file to pin its format: after the last entry is cleared, "actions" is still an
    // object.
    const json file = json::parse(std::ifstream(folder / "action_tuning.json"));
    EXPECT_EQ(file["version"], 2);
    EXPECT_TRUE(file["actions"].is_object());
}

TEST_F(ActionTuningTest, OptionsHaveDefaultsAndDropKeysOfTheWrongType)
{
    EXPECT_TRUE(tuning.hints_on());
    EXPECT_TRUE(tuning.voice_on());
    EXPECT_EQ(tuning.lang(), "");
    EXPECT_EQ(tuning.rest_base_sec(), 30);
    ASSERT_TRUE(tuning.set_hints_on(false));
    tuning.reload();
    EXPECT_FALSE(tuning.hints_on());

    struct Rest {
        int stored, next;
    };
    // The rest time cycles 30, 60, 90 and back to 30. A stored value outside the cycle, such as
    // 45, is kept as it is but steps to 30.
    for (auto r : { Rest { 30, 60 }, Rest { 60, 90 }, Rest { 90, 30 }, Rest { 45, 30 } }) {
        ASSERT_TRUE(tuning.set_rest_base_sec(r.stored));
        EXPECT_EQ(tuning.next_rest_base_sec(), r.next) << r.stored;
    }

    // The temporary stream closes at the end of this statement, so the text is on disk before
    // reload() reads it. A key of the wrong type ("voice" as text, "actions" as a list) falls back
    // alone while "lang" survives, and 61.9 is cut to 61.
    std::ofstream(folder / "action_tuning.json")
        << R"({"version": 7, "voice": "no", "lang": "ja", "rest_base_sec": 61.9, "extra": 1, "actions": []})";
    tuning.reload();
    EXPECT_TRUE(tuning.voice_on());
    EXPECT_EQ(tuning.lang(), "ja");
    EXPECT_EQ(tuning.rest_base_sec(), 61);
    // Saving one option rewrites the whole file in the current format: the unknown key goes, the
    // version becomes 2 and "actions" is an object again.
    ASSERT_TRUE(tuning.set_voice_on(false));
    const json file = json::parse(std::ifstream(folder / "action_tuning.json"));
    EXPECT_FALSE(file.contains("extra"));
    EXPECT_EQ(file["version"], 2);
    EXPECT_EQ(file["actions"], json::object());

    // 1e30 does not fit an int, so the default 30 is used instead of converting it.
    std::ofstream(folder / "action_tuning.json") << R"({"rest_base_sec": 1e30})";
    tuning.reload();
    EXPECT_EQ(tuning.rest_base_sec(), 30);

    // Text that cannot be parsed gives the defaults and no exception.
    std::ofstream(folder / "action_tuning.json") << "{ broken";
    tuning.reload();
    EXPECT_TRUE(tuning.voice_on());
}

TEST_F(ActionTuningTest, AnUnwritableStoreWarnsAndKeepsTheChangeForTheRun)
{
    // A plain file takes the name of the parent folder, so the store's folder cannot be created.
    // This fails without depending on access rights.
    std::ofstream(folder / "missing-folder") << "a file in the way";
    ActionTuning blocked(folder / "missing-folder" / "file");
    // The capture has to exist before the failing write, or the warning would be missed.
    LogCapture log;
    EXPECT_FALSE(blocked.set_lang("th"));
    EXPECT_TRUE(log.contains("[ActionTuning] 無法寫入"));
    EXPECT_EQ(blocked.lang(), "th");
}

TEST_F(ActionTuningTest, ApplyResetsThenSendsTheClampedStoredValues)
{
    struct Case {
        bool stored;
        double enter, delta;
        std::vector<std::string> calls;
        bool applied;
        double clamped_enter, clamped_delta;
    };
    // The second row stores values outside the band; enter 100 is pulled down to 45 and delta 1 up
    // to 15 before they are sent. The third stores nothing, so only the reset goes out.
    const Case cases[] = {
        { true, 45, 25, { "flying_v3 reset", "flying_v3 enter=45", "flying_v3 difficulty=25" }, true, 45, 25 },
        { true, 100, 1, { "flying_v3 reset", "flying_v3 enter=45", "flying_v3 difficulty=15" }, true, 45, 15 },
        { false, 0, 0, { "flying_v3 reset" }, false, 0, 0 },
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(tuning.clear());
        if (c.stored) {
            ASSERT_TRUE(tuning.save_values("flying_v3", c.enter, c.delta));
        }
        // The calls of the previous row must go, because the whole list is compared next.
        host.calls.clear();
        auto result = tuning.apply(&host, "flying_v3");
        // The order is part of the contract: a reset sent after the values would wipe them.
        EXPECT_EQ(host.calls, c.calls);
        EXPECT_EQ(result.applied, c.applied);
        EXPECT_EQ(result.set, c.stored);
        EXPECT_EQ(result.enter, c.stored ? c.clamped_enter : 40.0); // the factory values when not tuned
        EXPECT_EQ(result.delta, c.stored ? c.clamped_delta : 20.0);
    }

    host.calls.clear();
    // A judge that cannot be tuned does not even get the reset; a null host is tolerated and gives
    // an empty result.
    EXPECT_EQ(tuning.apply(&host, "stepping"), TuningResult {});
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(tuning.apply(nullptr, "flying_v3"), TuningResult {});
}

TEST_F(ActionTuningTest, AHostWithoutACoreGetsOnlyTheResetAndNothingIsApplied)
{
    // A core-less host answers no rows and accepts nothing. Without a cached
    // pack nothing is known; with one the stored degrees are clamped but not taken.
    RecordingHost idle;
    idle.accept = false;
    ASSERT_TRUE(tuning.save_values("flying_v3", 100, 1));
    EXPECT_EQ(tuning.apply(&idle, "flying_v3"), TuningResult {});
    // Without a pack there is no band to clamp 100 and 1 to, so the stored values are held back.
    EXPECT_EQ(idle.calls, std::vector<std::string> { "flying_v3 reset" });

    (void)tuning.params_for("flying_v3", &host); // caches the factory pack
    idle.calls.clear();
    const TuningResult cached = tuning.apply(&idle, "flying_v3");
    // The result shows the clamped values although the host refused them; only `applied` tells
    // that they are not in force.
    EXPECT_EQ(cached, (TuningResult { .applied = false, .enter = 45, .delta = 15, .set = true }));
    // The second value is sent even after the first was refused.
    EXPECT_EQ(idle.calls,
        (std::vector<std::string> { "flying_v3 reset", "flying_v3 enter=45", "flying_v3 difficulty=15" }));
}

TEST_F(ActionTuningTest, EachServiceKeepsItsOwnFolder)
{
    // Two stores in one process must share no state, so a change in either one must not show in
    // the other.
    TempDir other_folder;
    ActionTuning other(other_folder.path());
    ASSERT_TRUE(tuning.set_lang("ja"));
    EXPECT_EQ(other.lang(), "");
    ASSERT_TRUE(other.set_voice_on(false));
    EXPECT_TRUE(tuning.voice_on());
    EXPECT_EQ(tuning.store_path(), folder / "action_tuning.json");
    EXPECT_EQ(other.cache_path(), other_folder / "action_params_cache.json");
    EXPECT_TRUE(std::filesystem::exists(other_folder / "action_tuning.json"));
}

TEST_F(ActionTuningTest, HintAndNoteTexts)
{
    // The end point in brackets is enter plus direction times delta: 75 - 40 = 35.
    EXPECT_EQ(ActionTuning::hint("flying_v3", 75, 40, -1), "手側舉過 75° 開始算，再放下 40°（到 35°）算一下");
    // Halves round up: 90.5 shows as 91, and the end 120.5 as 121. The end is rounded from the
    // exact sum, not added up from the rounded parts.
    EXPECT_EQ(ActionTuning::hint("squat_v3", 90.5, 30, 1), "從 91° 開始算，再做 30°（到 121°）算一下");
    EXPECT_EQ(ActionTuning::hint("squat_v3", 10, 5, 1, "cm"), "從 10 開始算，再做 5（到 15）算一下");
    // The note depends on `set` alone: applied values without a stored tuning give no text, and a
    // stored tuning shows even when it was not applied.
    EXPECT_EQ(ActionTuning::note({ .applied = true, .enter = 45, .delta = 25, .set = false }), "");
    EXPECT_EQ(ActionTuning::note({ .applied = false, .enter = 45, .delta = 25, .set = true }), "tune=E45/D25");
    EXPECT_EQ(ActionTuning::note({ .applied = true, .enter = 44.5, .delta = 25.4, .set = true }), "tune=E45/D25");
}
