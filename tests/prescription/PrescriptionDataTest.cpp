/*
 * Checks how JSON and date texts from the cloud become date, setting and prescription records. The
 * parsing is tolerant: input of the wrong kind ends in a default or an empty record, not in an
 * error. The last test runs the same parser over the demo files in the source tree, so it can fail
 * through a change to the data as well as to the code.
 */
#include "prescription/PrescriptionData.h"

#include "platform/Environment.h"
#include "platform/JsonFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <map>

using namespace tlw;
using nlohmann::json;

TEST(PrescriptionData, DateTextsParseAndFormat)
{
    struct Case {
        const char* text;
        DateRecord date;
        const char* formatted;
    };
    // Time zones and fractions are dropped without conversion, so 10:30:00.123+08:00 and 10:30:00Z
    // both stay 10:30:00. Fields are cut out by position before junk is removed: "20a60801" gives
    // year "20a6", which is 206, then 08 and 01. A date in year 1 counts as empty even when it has
    // a month and a time.
    const Case cases[] = {
        { "20260801-103000", { 2026, 8, 1, 10, 30, 0 }, "20260801-103000" },
        { "  20260801-103000\n", { 2026, 8, 1, 10, 30, 0 }, "20260801-103000" },
        { "20260801", { 2026, 8, 1, 0, 0, 0 }, "20260801-000000" },
        { "20260801 103000", { 2026, 8, 1, 0, 0, 0 }, "20260801-000000" }, // no "-": the date alone
        { "Sat, 01 Aug 2026 10:30:00 GMT", { 2026, 8, 1, 10, 30, 0 }, "20260801-103000" },
        { "Sat, 01 Aug 2026", { 2026, 8, 1, 0, 0, 0 }, "20260801-000000" },
        { "Sat,  01   Dec 2026 7:5:9", { 2026, 12, 1, 7, 5, 9 }, "20261201-070509" },
        { "Sat, 01 Aug 2026 10:30 GMT", { 2026, 8, 1, 0, 0, 0 }, "20260801-000000" }, // two time parts
        { "Sat, 01 Foo 2026", {}, "00010101-000000" },
        { "Sat, 01 aug 2026 10:30:00", {}, "00010101-000000" }, // month names are exact
        { "Sat, 01 Aug 0001 10:30:00", {}, "00010101-000000" },
        { "Sat, Aug 2026", {}, "00010101-000000" },
        { "2026-08-01", { 2026, 8, 1, 0, 0, 0 }, "20260801-000000" },
        { "2026-08-01T10:30:00", { 2026, 8, 1, 10, 30, 0 }, "20260801-103000" },
        { "2026-08-01T10:30:00.123+08:00", { 2026, 8, 1, 10, 30, 0 }, "20260801-103000" },
        { "2026-08-01 10:30:00Z", { 2026, 8, 1, 10, 30, 0 }, "20260801-103000" },
        { "0001-01-01T00:00:00", {}, "00010101-000000" },
        { "00010101-000000", {}, "00010101-000000" },
        { "", {}, "00010101-000000" },
        { "2026081", {}, "00010101-000000" }, // shorter than 8
        { "2o26-08-01", { 226, 8, 1, 0, 0, 0 }, "02260801-000000" }, // junk among digits: only digits count
        { "20a60801", { 206, 8, 1, 0, 0, 0 }, "02060801-000000" },
        { "abcdefgh", {}, "00010101-000000" },
    };
    for (const auto& c : cases) {
        const DateRecord date = PrescriptionData::parse_date(c.text);
        EXPECT_EQ(date, c.date) << '"' << c.text << '"';
        EXPECT_EQ(PrescriptionData::format_date(date), c.formatted) << '"' << c.text << '"';
        // Padding makes this hold for short years too: 206 is written as 0206, so the fields keep
        // their positions when the text is read again.
        if (!date.is_empty()) {
            EXPECT_EQ(PrescriptionData::parse_date(PrescriptionData::format_date(date)), date) << c.text;
        }
    }
}

TEST(PrescriptionData, HugeDigitRunsSaturateInsteadOfOverflowing)
{
    // Twenty nines do not fit even a 64-bit integer. The value stops at 1,000,000,000, which fits
    // a 32-bit int, and no calendar check follows, so the impossible day is stored as it is.
    const DateRecord date = PrescriptionData::parse_date("Sat, 99999999999999999999 Aug 99999999999999999999 1:2:3");
    EXPECT_EQ(date.day, 1'000'000'000);
    EXPECT_EQ(date.year, 1'000'000'000);
    EXPECT_EQ(date.hour, 1);
}

TEST(PrescriptionData, SameDayIgnoresTheTimeAndNeedsTwoDates)
{
    const DateRecord morning { 2026, 8, 27, 0, 0, 0 };
    const DateRecord nine { 2026, 8, 27, 9, 0, 0 };
    EXPECT_TRUE(PrescriptionData::same_day(morning, nine));
    EXPECT_FALSE(PrescriptionData::same_day(morning, { 2026, 8, 28, 0, 0, 0 }));
    EXPECT_FALSE(PrescriptionData::same_day(morning, {}));
    // Two empty dates have equal fields but are still not the same day; otherwise a setting that
    // was never played could match an empty date.
    EXPECT_FALSE(PrescriptionData::same_day({}, {}));
}

TEST(PrescriptionData, SettingDefaultsAndConversions)
{
    const SettingRecord defaults = PrescriptionData::parse_setting(json::object());
    // An empty object must give exactly what a default-constructed record holds, so the parser and
    // the struct cannot drift apart in their defaults.
    EXPECT_EQ(defaults, SettingRecord {});
    EXPECT_EQ(defaults.training_life_time, 60);
    EXPECT_EQ(defaults.intensity_freq, 1.0);

    // One record mixes the kinds of value a number field may get: digits in quotes are read as a
    // number, 2.9 is cut to 2, true becomes 1, and null or a word leaves the default.
    const SettingRecord s = PrescriptionData::parse_setting(json::parse(R"({
        "key": "S1", "contentKey": "03Lantern", "trainingLifeTime": "90", "difficulty": 2.9,
        "targetScore": null, "targetJoints": "12", "cameraMode": true, "maxUser": "two",
        "trainingDateIndex": 1, "exeDate": "20260801-103000", "replayTimes": 3,
        "intensityFreq": "2.5", "intensityCount": 0.5, "intensitySize": null
    })"));
    EXPECT_EQ(s.key, "S1");
    EXPECT_EQ(s.content_key, "03Lantern");
    EXPECT_EQ(s.training_life_time, 90);
    EXPECT_EQ(s.difficulty, 2);
    EXPECT_EQ(s.target_score, 0); // null: the default
    EXPECT_EQ(s.target_joints, 12);
    EXPECT_EQ(s.camera_mode, 1);
    EXPECT_EQ(s.max_user, 1); // not a number: the default
    EXPECT_EQ(s.training_date_index, 1);
    EXPECT_EQ(s.exe_date, (DateRecord { 2026, 8, 1, 10, 30, 0 }));
    EXPECT_EQ(s.replay_times, 3);
    EXPECT_DOUBLE_EQ(s.intensity_freq, 2.5);
    EXPECT_DOUBLE_EQ(s.intensity_count, 0.5);
    EXPECT_DOUBLE_EQ(s.intensity_size, 1.0);

    // 1e300 is far outside int, and a plain cast of it would be undefined behaviour, so it is
    // clamped to the largest int. -7.5 is cut towards zero to -7, not down to -8. A numeric key
    // turns into its text.
    const SettingRecord odd = PrescriptionData::parse_setting(json::parse(
        R"({"key": 42, "contentKey": null, "exeDate": null, "difficulty": 1e300, "trainingLifeTime": -7.5})"));
    EXPECT_EQ(odd.key, "42");
    EXPECT_EQ(odd.content_key, "");
    EXPECT_TRUE(odd.exe_date.is_empty());
    EXPECT_EQ(odd.difficulty, std::numeric_limits<int>::max());
    EXPECT_EQ(odd.training_life_time, -7);
}

TEST(PrescriptionData, PrescriptionKeepsListOrderAndSkipsWhatIsNoSetting)
{
    // The number, text, null and array between the two objects are passed over, so A ends up at
    // index 1 although it stands sixth in the list. Callers address settings by this index after
    // skipping.
    const PrescriptionRecord p = PrescriptionData::parse_prescription(json::parse(R"({
        "key": "P7", "days": 14, "releaseDate": "2026-07-30T08:00:00+08:00", "userKey": "U1", "managerKey": "M1",
        "settingList": [ {"key": "B", "trainingDateIndex": 0}, 3, "x", null, [], {"key": "A", "trainingDateIndex": 1} ]
    })"));
    EXPECT_EQ(p.key, "P7");
    EXPECT_EQ(p.days, 14);
    EXPECT_EQ(p.release_date, (DateRecord { 2026, 7, 30, 8, 0, 0 }));
    EXPECT_EQ(p.user_key, "U1");
    EXPECT_EQ(p.manager_key, "M1");
    ASSERT_EQ(p.settings.size(), 2u);
    EXPECT_EQ(p.settings[0].key, "B");
    EXPECT_EQ(p.settings[1].key, "A");
    EXPECT_EQ(p.settings[1].training_date_index, 1);

    // Each text is valid JSON, but none holds a usable setting. A key alone does not make a
    // prescription, and a root that is an array, null or a number must not throw.
    for (const char* text : { "{}", R"({"key": "P"})", R"({"key": "P", "settingList": {"a": {}}})",
             R"({"key": "P", "settingList": null})", R"({"key": "P", "settingList": "none"})", "[]", "null", "3" }) {
        const PrescriptionRecord empty = PrescriptionData::parse_prescription(json::parse(text));
        EXPECT_TRUE(empty.is_empty()) << text;
    }
}

TEST(PrescriptionData, TheDemoPrescriptionIsTwoDaysOfTheDemoGames)
{
    // TLW_SOURCE_DIR has to lead to the tree that holds content and data.
    const std::filesystem::path source = Environment::get("TLW_SOURCE_DIR");
    // The fallback is an object because value() throws on any other JSON type; a missing manifest
    // then shows up as an empty map below.
    const json manifest = JsonFile::read(source / "content" / "Setting" / "_trillowen.json", json::object());
    std::map<std::string, std::string> actions;
    for (const auto& topic : manifest.value("Topics", json::array()))
        actions[topic.value("Id", "")] = topic.value("Action", "");
    ASSERT_FALSE(actions.empty());

    const json demo = JsonFile::read(source / "data" / "demo_prescription.json", json::object());
    const PrescriptionRecord p = PrescriptionData::parse_prescription(demo);
    ASSERT_FALSE(p.key.empty());
    std::map<int, int> per_day;
    bool leg_game = false;
    for (const auto& s : p.settings) {
        // Stopping here also keeps the lookup with [] below from adding an unknown game to the
        // map.
        ASSERT_TRUE(actions.count(s.content_key)) << s.content_key << " is no game of the demo content";
        ++per_day[s.training_date_index];
        const std::string& action = actions[s.content_key];
        leg_game = leg_game || action == "Squat" || action == "Stepping" || action == "SquatUp";
        // A date here would mark the demo setting as already played.
        EXPECT_TRUE(s.exe_date.is_empty()) << s.key;
    }
    ASSERT_EQ(per_day.size(), 2u);
    for (const auto& [day, count] : per_day)
        EXPECT_TRUE(count == 2 || count == 3) << "day " << day << ": " << count;
    EXPECT_TRUE(leg_game);
}
