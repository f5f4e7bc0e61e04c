/*
 * Checks how a finished game becomes a JSON record and how that record and the smaller echo reach
 * the disk. Most records come from sample_record, and the tests read files back with JsonFile to
 * see the stored form. A write answers with the path it used, or with an empty string when it
 * failed, and also tells the log, so the tests look at both.
 */
#include "game/GameResult.h"

#include "platform/Files.h"
#include "platform/JsonFile.h"
#include "runtime/Log.h"
#include "tests/shell/EnvGuard.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace tlw {
namespace {

// Six activity ids of which only the first is set, and a max_user of 9 that the record must carry
// unclamped, although GamePlayRules::slot_count would make it 6.
nlohmann::json sample_record(const std::string& session, double played = 60.04)
{
    return GameResult::build("104Ticket", session, "2026-12-26T10:51:29+08:00", played, 2,
        GameResultSettings { .target_joints = 2176, .max_user = 9, .camera_mode = 1, .intensity = 1.5 },
        { 7, 3, 5 }, { 2, 1, 1 }, { "gp3_0", "", "", "", "", "" });
}

TEST(GameResult, TemplateIdIsTheLeadingDigits)
{
    // Without leading digits the id falls back to tlw. A leading zero is kept because the result
    // is text.
    const std::pair<const char*, const char*> cases[] = {
        { "104Ticket", "104" }, { "03Lantern", "03" }, { "Flying", "tlw" }, { "", "tlw" }, { "7", "7" },
    };
    for (const auto& [id, expected] : cases)
        EXPECT_EQ(GameResult::template_id(id), expected) << id;
}

TEST(GameResult, StampCarriesTheTimeZoneOffset)
{
    LocalDateTime t { .year = 2026, .month = 12, .day = 26, .hour = 10, .minute = 51, .second = 29 };
    // The bias counts minutes east of UTC: -210 is three and a half hours behind, written -03:30
    // with one sign for both parts.
    const std::pair<int, const char*> cases[] = {
        { 480, "2026-12-26T10:51:29+08:00" },
        { -210, "2026-12-26T10:51:29-03:30" },
        { 0, "2026-12-26T10:51:29+00:00" },
    };
    for (const auto& [bias, expected] : cases) {
        t.bias_minutes = bias;
        EXPECT_EQ(GameResult::iso_local(t), expected);
    }
    // The current time cannot be predicted, so only the length of the stamp is compared.
    EXPECT_EQ(GameResult::now_iso_local().size(), std::string("2026-12-26T10:51:29+08:00").size());
}

TEST(GameResult, RecordRoundTripsWithSortedKeys)
{
    test::TempDir dir;
    // The out folder does not exist yet, so write has to make it.
    const auto path = (dir / "out" / "r.json").string();
    ASSERT_EQ(GameResult::write(sample_record("gp3"), path), path);

    const auto text = Files::read_text(path);
    ASSERT_TRUE(text.ok());
    EXPECT_LT(text.value().find("\"activityIds\""), text.value().find("\"durationSec\""));
    EXPECT_LT(text.value().find("\"cameraMode\""), text.value().find("\"maxUser\""));
    EXPECT_NE(text.value().find("\n  \"gameId\""), std::string::npos); // two-space indent

    const nlohmann::json back = JsonFile::read(path);
    EXPECT_EQ(back["resultVersion"], 1);
    EXPECT_EQ(back["productId"], "tlw-mirel");
    EXPECT_EQ(back["gameId"], "104Ticket");
    EXPECT_EQ(back["templateId"], "104");
    EXPECT_EQ(back["sessionId"], "gp3");
    EXPECT_EQ(back["startTime"], "2026-12-26T10:51:29+08:00");
    EXPECT_TRUE(back["endTime"].is_string());
    EXPECT_DOUBLE_EQ(back["durationSec"].get<double>(), 60.0);
    EXPECT_EQ(back["sensorType"], 2);
    EXPECT_EQ(back["settings"], (nlohmann::json { { "targetJoints", 2176 }, { "maxUser", 9 }, { "cameraMode", 1 }, { "intensity", 1.5 } }));
    EXPECT_EQ(back["scores"], (nlohmann::json { 7, 3, 5 }));
    EXPECT_EQ(back["stars"], (nlohmann::json { 2, 1, 1 }));
    // The five empty ids keep their places, so the position still tells the slot.
    EXPECT_EQ(back["activityIds"].size(), 6u);
}

TEST(GameResult, PlayedSecondsKeepOneDecimalAndEmptyIdsAreLeftOut)
{
    const std::pair<double, double> cases[] = { { 60.04, 60.0 }, { 60.06, 60.1 }, { 0.0, 0.0 }, { 5.99, 6.0 } };
    for (const auto& [played, written] : cases)
        EXPECT_DOUBLE_EQ(sample_record("s", played)["durationSec"].get<double>(), written) << played;
    // An empty id list drops the key, while an empty start time makes the start equal to the end.
    const auto bare = GameResult::build("03Lantern", "s", "", 1.0, 0, {}, {}, {}, {});
    EXPECT_FALSE(bare.contains("activityIds"));
    EXPECT_EQ(bare["startTime"], bare["endTime"]);
}

TEST(GameResult, DefaultPathIsTheSessionInThePrivateResults)
{
    test::TempDir dir;
    // Moves the default results folder into the temporary one, since the writes below pass no path
    // of their own.
    test::EnvGuard env("TLW_PRIVATE_DATA", (dir / "private").string());
    struct Case {
        const char* session;
        const char* file;
        bool warned;
    };
    // An empty session quietly becomes session.json, while an id with a path separator gets the
    // same name plus a warning.
    const Case cases[] = {
        { "gp3", "gp3.json", false },
        { "", "session.json", false },
        { "../evil", "session.json", true },
        { "a/b", "session.json", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.session);
        LogCapture log;
        const auto expected = (dir / "private" / "results" / c.file).string();
        EXPECT_EQ(GameResult::write(sample_record(c.session), ""), expected);
        EXPECT_TRUE(Files::is_file(expected));
        EXPECT_EQ(log.contains("[GameResult] session id is not a plain file name"), c.warned);
        EXPECT_TRUE(log.contains("[TLW] GameResult -> " + expected));
    }
    EXPECT_FALSE(Files::exists(dir / "evil.json"));
}

TEST(GameResult, AFileWhereTheFolderMustGoIsAWarning)
{
    test::TempDir dir;
    // A plain file cannot hold r.json, so making its folder fails, and both writers must answer
    // with an empty string and a log line.
    ASSERT_TRUE(Files::write_text(dir / "blocker", "x").ok());
    const auto path = (dir / "blocker" / "r.json").string();
    LogCapture log;
    EXPECT_EQ(GameResult::write(sample_record("gp3"), path), "");
    EXPECT_TRUE(log.contains("[GameResult] cannot write " + path));
    EXPECT_EQ(GameResult::write_echo(path, 1, true, 0), "");
    EXPECT_TRUE(log.contains("[GameResult] cannot write echo " + path));
}

TEST(GameResult, EchoKeepsItsOwnKeysOverExtras)
{
    test::TempDir dir;
    const auto path = (dir / "new" / "deeper" / "e.json").string();
    EXPECT_EQ(GameResult::write_echo("", 1, true, 2), "");
    // frames_seen and version collide with the echo's own keys and lose. The two hinput keys are
    // new and are added.
    const nlohmann::json extra = { { "frames_seen", 999 }, { "version", 7 }, { "hinput_events", 4 }, { "hinput_dropped", 0 } };
    LogCapture log;
    ASSERT_EQ(GameResult::write_echo(path, 12, true, 3, extra), path);
    EXPECT_TRUE(log.contains("[TLW] echo -> " + path));
    const nlohmann::json echo = JsonFile::read(path);
    EXPECT_EQ(echo["version"], 1);
    EXPECT_TRUE(echo["args"].is_array());
    EXPECT_EQ(echo["frames_seen"], 12);
    EXPECT_EQ(echo["tracked"], true);
    EXPECT_EQ(echo["action_events"], 3);
    EXPECT_EQ(echo["hinput_events"], 4);
    EXPECT_EQ(echo["hinput_dropped"], 0);
    // Five keys of its own plus the two added ones.
    EXPECT_EQ(echo.size(), 7u);
}

} // namespace
} // namespace tlw
