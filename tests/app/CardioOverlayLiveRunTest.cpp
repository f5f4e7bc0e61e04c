// The cardio overlay over a live prescribed day in the real executable: the
// external sensor service plays a recorded side tap into the live channel,
// `trillowen test live` plays a day of two games against the cloud stand-in,
// and the test stops the service just before the first game's play begins,
// so that the player is lost early in play. A short stop pauses the game
// until the player is back; a long one gives the game up, and the day goes
// on without it.

#include "tests/app/AppRun.h"
#include "tests/app/PrescribedDayRig.h"
#include "tests/app/SensordRun.h"
#include "tests/support/CountOf.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

using namespace tlw;
using namespace tlw::test;
namespace fs = std::filesystem;

namespace {

constexpr const char* FIRST_GAME = "03Lantern";
constexpr const char* SECOND_GAME = "10CloudSquat";
constexpr int RUN_LIMIT_SEC = 800;
// A stop long enough to give the first game up (2 s to the lost pause, a
// minute in it, 2.5 s to the prescription screen) that ends before the
// second game's play field has stood 10 s without an active sensor service:
// in test mode the day reaches it about 70 s after the stop, and a live game
// that finds no active service within 10 s ends the app with exit code 2.
constexpr double GIVE_UP_STOP_SEC = 75;
constexpr double SHORT_STOP_SEC = 10;

// The log line of a game's screenshot, as far as the test needs it.
std::string shot(const std::string& game, const std::string& step) { return "/" + game + "_" + step + ".png ("; }

// The rig's prescription with only its first two day-0 games: the arms game
// 03Lantern, then the leg game 10CloudSquat.
nlohmann::json two_game_fixture()
{
    nlohmann::json fixture = PrescribedDayRig::fixture();
    auto& settings = fixture["prescriptions"][PrescribedDayRig::PATIENT_KEY]["settingList"];
    nlohmann::json kept = nlohmann::json::array();
    for (const auto& setting : settings)
        if (setting["key"] != "DS3")
            kept.push_back(setting);
    settings = kept;
    return fixture;
}

// One run: the sensor service on its own channel prefix, the executable on
// the same channels, and the service stopped for `stopped_sec` from the
// moment the first game's countdown screenshot is in the log.
struct LiveDayRun {
    PrescribedDayRig rig { two_game_fixture() };
    std::string output;
    std::optional<int> exit_code;
    bool stopped = false;

    void play(double stopped_sec, const std::string& name)
    {
        ASSERT_TRUE(fs::exists(PrescribedDayRig::recording())) << PrescribedDayRig::recording();
        rig.write_config();
        ASSERT_TRUE(rig.save_login(PrescribedDayRig::patient_login()));
        const std::string prefix = "cardio_live_" + name + "_" + std::to_string(::getpid()) + "_";
        SensordRun sensor(PrescribedDayRig::recording(), rig.dir / "sensord.log", prefix);
        ASSERT_TRUE(sensor.started());
        // The service writes before the app looks, so that the app stands back from hosting a core.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        AppRun app(rig.private_data, rig.log, { "test", "live" }, prefix, ChannelPrefix::AS_GIVEN);

        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(RUN_LIMIT_SEC);
        std::optional<std::chrono::steady_clock::time_point> go_on_at;
        while (!exit_code && std::chrono::steady_clock::now() < deadline) {
            if (const int code = app.wait(0.05); code != -1) {
                exit_code = code;
                break;
            }
            if (!stopped && file_text(rig.log).find(shot(FIRST_GAME, "countdown")) != std::string::npos) {
                sensor.stop();
                stopped = true;
                go_on_at = std::chrono::steady_clock::now()
                    + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(stopped_sec));
            }
            if (go_on_at && std::chrono::steady_clock::now() >= *go_on_at) {
                sensor.go_on();
                go_on_at.reset();
            }
        }
        output = file_text(rig.log);
        EXPECT_NE(output.find("[SensorHost] 偵測到外部供給者"), std::string::npos)
            << "the app reads the service's channel instead of hosting a core";
        ASSERT_TRUE(stopped) << "the first game's countdown never came\n" << output.substr(0, 30000);
        ASSERT_TRUE(exit_code.has_value()) << "the day never ended\n" << output.substr(0, 30000);
    }

    // What the stand-in was sent for the setting's activity.
    std::vector<nlohmann::json> activities_of(const std::string& setting_key) const
    {
        std::vector<nlohmann::json> found;
        for (const auto& activity : rig.cloud.created_activities())
            if (activity.value("settingKey", "") == setting_key)
                found.push_back(activity);
        return found;
    }
    nlohmann::json cardio_day() const
    {
        return nlohmann::json::parse(file_text(rig.private_data / "cardio_day.json"), nullptr, false);
    }
    size_t at(const std::string& needle) const { return output.find(needle); }
};

} // namespace

TEST(CardioOverlayLive, MoreThanAMinuteWithoutThePlayerGivesTheFirstGameUpAndTheDayGoesOn)
{
    LiveDayRun run;
    run.play(GIVE_UP_STOP_SEC, "give_up");
    if (HasFatalFailure())
        return;
    const std::string& output = run.output;
    EXPECT_EQ(*run.exit_code, 0) << output.substr(0, 30000);
    EXPECT_EQ(count_of(output, "[Cardio] overlay on "), 2u) << "one overlay per game";
    EXPECT_NE(run.at("[Cardio] player lost: game paused"), std::string::npos);
    EXPECT_NE(run.at("[Cardio] player lost for 60 s: giving the game up"), std::string::npos) << output.substr(0, 30000);
    EXPECT_EQ(run.at(shot(FIRST_GAME, "finish")), std::string::npos) << "the given-up game has no end sequence";

    const auto given_up = run.activities_of("DS1");
    ASSERT_EQ(given_up.size(), 1u) << output.substr(0, 30000);
    EXPECT_EQ(given_up[0].value("score", -1), 0);
    EXPECT_EQ(given_up[0].value("note", "").find("assist="), std::string::npos);
    EXPECT_FALSE(given_up[0].contains("compensation"));

    // The day goes on: the feeling question after the first game, then the second game to its end.
    const auto day = run.cardio_day();
    ASSERT_TRUE(day.is_object());
    EXPECT_EQ(day["feelings"].size(), 1u);
    EXPECT_NE(run.at(shot(SECOND_GAME, "countdown")), std::string::npos);
    EXPECT_NE(run.at(shot(SECOND_GAME, "finish")), std::string::npos);
    EXPECT_EQ(run.activities_of("DS2").size(), 1u);
}

TEST(CardioOverlayLive, TenSecondsWithoutThePlayerPauseTheGameUntilTheyAreBack)
{
    LiveDayRun run;
    run.play(SHORT_STOP_SEC, "back");
    if (HasFatalFailure())
        return;
    const std::string& output = run.output;
    EXPECT_EQ(*run.exit_code, 0) << output.substr(0, 30000);
    EXPECT_EQ(count_of(output, "[Cardio] overlay on "), 2u) << "one overlay per game";
    const size_t lost = run.at("[Cardio] player lost: game paused");
    const size_t back = run.at("[Cardio] player back: 3-2-1");
    const size_t finish = run.at(shot(FIRST_GAME, "finish"));
    ASSERT_NE(lost, std::string::npos) << output.substr(0, 30000);
    ASSERT_NE(back, std::string::npos) << output.substr(0, 30000);
    ASSERT_NE(finish, std::string::npos) << "the game ends by its own timer\n" << output.substr(0, 30000);
    EXPECT_LT(lost, back);
    EXPECT_LT(back, finish);
    EXPECT_EQ(run.at("giving the game up"), std::string::npos);
    EXPECT_EQ(run.activities_of("DS1").size(), 1u);
    EXPECT_NE(run.at(shot(SECOND_GAME, "finish")), std::string::npos);
}
