// A whole prescribed day in the real executable: `trillowen test` in
// prescription mode plays the day's games one after the other through the
// cardio steps, the game and result screens, books each on its return and
// ends the app after the day's finish. The cloud is a stand-in on loopback;
// the player is a real recording played by the hosted sensing core.

#include "prescription/PrescriptionStore.h"
#include "tests/app/AppRun.h"
#include "tests/app/PrescribedDayRig.h"
#include "tests/shell/EnvGuard.h"
#include "tests/support/CloudStandIn.h"
#include "tests/support/CountOf.h"
#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <set>
#include <sstream>

using namespace tlw;
using namespace tlw::test;
namespace fs = std::filesystem;

TEST(PrescribedDay, DemoModePlaysTheFirstDayLocally)
{
    TempDir dir;
    const fs::path priv = dir / "private";
    // An ofstream creates a file but not its folders, and the write below does not check for
    // failure, so the folder has to exist first.
    fs::create_directories(priv);
    CloudStandIn cloud; // configured, yet demo mode must never call it
    std::ofstream(priv / "rehab.cfg") << "[mode]\nprescription_only=true\n[cloud]\ndemo=true\nurl=\"" << cloud.base_url()
                                      << "\"\ntoken=\"" << cloud.read_token() << "\"\nwrite_token=\""
                                      << cloud.write_token() << "\"\n";
    const fs::path log = dir / "app.log";
    AppRun run(priv, log, { "test" }, "prescribed_day_demo_");
    ASSERT_EQ(run.wait(400), 0) << file_text(log).substr(0, 20000);
    const std::string output = file_text(log);

    EXPECT_TRUE(cloud.requests().empty()) << "demo mode answers every call locally";
    EXPECT_EQ(count_of(output, "[Prescription] 補傳"), 2u) << "the fetch's sweep and the finish's";
    // The store calls take no path and find the folder through the environment. The guard lives to
    // the end of the test, so it also covers the queue checks at the bottom.
    EnvGuard data("TLW_PRIVATE_DATA", priv.string());
    const auto ledger = PrescriptionStore::ledger_load();
    for (const char* key : { "DEMO-S1", "DEMO-S2", "DEMO-S3" }) {
        // The assertion leaves the test before at() could throw on a missing key.
        ASSERT_TRUE(ledger.contains(key)) << key << "\n" << output.substr(0, 20000);
        EXPECT_NE(ledger.at(key), "00010101-000000");
    }
    EXPECT_FALSE(ledger.contains("DEMO-S4")) << "day 1 waits for another day";
    // With exceptions turned off, text that is not JSON gives a discarded value, which the
    // is_object() check then reports as an ordinary failure.
    const auto day = nlohmann::json::parse(file_text(priv / "cardio_day.json"), nullptr, false);
    ASSERT_TRUE(day.is_object());
    EXPECT_EQ(day["games_done"].size(), 3u);
    EXPECT_EQ(day["feelings"].size(), 2u) << "a feeling after every game but the last";
    EXPECT_TRUE(PrescriptionStore::load_pending().empty()) << "the activities were answered locally";
    EXPECT_TRUE(PrescriptionStore::load_pending_settings().empty());
}

namespace {

// Today's booking date, "YYYYMMDD-000000" in local time.
std::string today_booking()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    char text[32];
    // The zeros are literal text in the format, so every booking on one day gives the same string:
    // 5 March 2026 becomes "20260305-000000".
    std::strftime(text, sizeof text, "%Y%m%d-000000", &local);
    return text;
}

// The routes of the stand-in's request log, in arrival order.
std::vector<std::string> routes_of(const std::vector<CloudRequest>& requests)
{
    std::vector<std::string> routes;
    // The leading slash is dropped, so "/api/user/login" becomes "api/user/login". Comparisons
    // with these routes go without the slash, while those with a request's own path need it. A
    // path must have at least one character, as substr(1) throws on an empty string.
    for (const auto& request : requests)
        routes.push_back(request.path.substr(1));
    return routes;
}

// Builds the list shown in failure messages: {"a", "b"} gives "a, b" and an empty list gives "".
std::string joined(const std::vector<std::string>& items)
{
    std::string text;
    for (const auto& item : items)
        text += (text.empty() ? "" : ", ") + item;
    return text;
}

// A key beginning "_" anywhere in a JSON value; "" when none.
std::string device_key_in(const nlohmann::json& value)
{
    // Searches depth first and stops at the first hit. A key is tested before its value is
    // entered, so {"a": {"_b": 1}} gives "_b".
    if (value.is_object())
        for (const auto& [key, inner] : value.items()) {
            if (!key.empty() && key[0] == '_')
                return key;
            if (std::string found = device_key_in(inner); !found.empty())
                return found;
        }
    // An array has no keys of its own, but the objects inside it may; plain values fall through to
    // the empty result.
    if (value.is_array())
        for (const auto& inner : value)
            if (std::string found = device_key_in(inner); !found.empty())
                return found;
    return "";
}

// LZMA-alone bytes unpacked with xz; "" when they do not unpack.
std::string unpacked(const std::string& packed, const fs::path& scratch)
{
    const fs::path file = scratch / "unpack.lzma";
    // The stream is a temporary, so the bytes are flushed and the file closed before xz opens it.
    std::ofstream(file, std::ios::binary) << packed;
    // The single quotes keep spaces in the path together, so the path itself must not contain one.
    // Naming the format makes xz refuse any other container, and -c sends the text to the pipe.
    const std::string command = "xz --format=lzma -dc '" + file.string() + "'";
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return "";
    char buffer[4096];
    // The pipe is read to its end before pclose, so xz is never cut off while writing. Appending
    // by count keeps zero bytes.
    for (size_t n = 0; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    // Output that arrived before xz failed is thrown away, so a truncated upload cannot pass as a
    // shorter text.
    return ::pclose(pipe) == 0 ? out : "";
}

// The keys of the queue's entries (or the stand-in's records).
std::vector<std::string> keys_of(const nlohmann::json& records, const char* field = "key")
{
    // Entries that are not objects are skipped because value() throws on them. An object without
    // the field still adds "", so a missing key shows up in the comparison instead of shortening
    // the list.
    std::vector<std::string> keys;
    for (const auto& record : records)
        if (record.is_object())
            keys.push_back(record.value(field, ""));
    return keys;
}

// Works on a copy, so the caller's list keeps its order for messages. Duplicates stay in, so a
// setting booked twice still makes the list differ from the expected keys.
std::vector<std::string> sorted(std::vector<std::string> items)
{
    std::sort(items.begin(), items.end());
    return items;
}

// Runs the executable in test mode on the rig's folder; its exit code, or -1
// when it did not end within the time limit.
int run_day(PrescribedDayRig& rig, const std::string& prefix, double seconds)
{
    // The log path is the rig's and is the same for every run, so a caller has to read the log
    // before starting the next run.
    AppRun run(rig.private_data, rig.log, { "test" }, prefix);
    return run.wait(seconds);
}

constexpr double DAY_LIMIT_SEC = 420; // three games under the sanitizers

} // namespace

// After the first run each report must be in exactly one place, the cloud or the queue; after the
// second everything must be on the cloud and the queues empty. The rig's folder carries the login,
// ledger and waiting entries across.
TEST(PrescribedDay, APatientDayOfflineAfterTheFirstActivityThenSentWhenTheCloudIsBack)
{
    PrescribedDayRig rig;
    if (!fs::exists(PrescribedDayRig::recording()))
        GTEST_SKIP() << "no recorded skeletons beside the checkout: " << PrescribedDayRig::recording();
    // prepare() answers with a text, empty on success, so the comparison prints the reason when it
    // fails.
    ASSERT_EQ(rig.prepare(PrescribedDayRig::patient_login()), "");
    rig.place_orphan();
    const std::string orphan = PrescribedDayRig::orphan_csv();
    // The cut has to be set up before the run, because the test has no hold on the app once it is
    // playing.
    rig.cloud.go_down_after("api/json/create_new_activity");

    // Run 1: the cloud goes away once it has answered the first activity.
    const auto started = fs::file_time_type::clock::now() - std::chrono::seconds(2);
    ASSERT_EQ(run_day(rig, "prescribed_day_1_", DAY_LIMIT_SEC), 0) << file_text(rig.log).substr(0, 30000);
    std::string output = file_text(rig.log);
    const auto first = routes_of(rig.cloud.requests());
    ASSERT_GE(first.size(), 2u) << joined(first);
    EXPECT_EQ(first[0], "api/user/login") << "the healing fills the missing user_key first: " << joined(first);
    EXPECT_EQ(first[1], "api/user/get_user_prescription") << joined(first);
    EXPECT_EQ(rig.cloud.requests_to("api/json/create_new_activity").size(), 1u) << joined(first);
    for (const char* game : { "03Lantern", "10CloudSquat", "08TeaLift" })
        for (const char* shot : { "_countdown", "_play", "_result" }) {
            const std::string name = std::string(game) + shot + ".png";
            // The slash before the name and the " (" after it pin the whole file name, so a longer
            // name with the same ending does not count.
            EXPECT_TRUE(output.find("/" + name + " (") != std::string::npos) << "no screenshot " << name;
            const fs::path file = fs::path(TLW_SHOTS) / name;
            // Pictures of earlier runs may still lie in the shots folder, so existence alone
            // proves nothing. The start time was set two seconds back to leave room for coarse
            // file times.
            EXPECT_TRUE(fs::exists(file) && fs::last_write_time(file) >= started) << "not saved by this run: " << name;
        }
    // The summary closes the day, after the last game's result screen.
    const size_t summary = output.find("[Prescription] 今日總結：3 個遊戲");
    // Needed before the next line: a missing summary is npos, the largest size_t, and would pass
    // the "greater than" check. A missing result shot makes the right side npos, and that check
    // fails as it should.
    EXPECT_NE(summary, std::string::npos);
    EXPECT_GT(summary, output.find("08TeaLift_result.png"));
    EXPECT_EQ(output.find("[TLW] screenshot -> " + std::string(TLW_SHOTS) + "/06FruitGrab"), std::string::npos)
        << "day 1 waits for another day";
    const auto day = nlohmann::json::parse(file_text(rig.private_data / "cardio_day.json"), nullptr, false);
    ASSERT_TRUE(day.is_object()) << file_text(rig.private_data / "cardio_day.json");
    EXPECT_EQ(day["games_done"].size(), 3u);
    EXPECT_EQ(day["feelings"].size(), 2u) << "a feeling after every game but the last";
    for (const auto& feeling : day["feelings"])
        EXPECT_EQ(feeling["hand"], false) << "the arms stay low: " << feeling.dump();
    EXPECT_NE(output.find("[Prescription] test mode: the day has ended, quitting"), std::string::npos);

    const std::string today = today_booking();
    {
        // The enclosing block ends this guard before the second run is started.
        EnvGuard data("TLW_PRIVATE_DATA", rig.private_data.string());
        // Every activity is either with the cloud or in the queue, once.
        const auto accepted = rig.cloud.created_activities();
        const auto queued = PrescriptionStore::load_pending();
        // The cloud's activities and the queued ones go into one list, so with one accepted and
        // two waiting the count is 1 + 2 = 3.
        std::vector<std::string> activities = keys_of(accepted);
        for (const auto& key : keys_of(queued))
            activities.push_back(key);
        std::vector<std::string> settings = keys_of(accepted, "settingKey");
        for (const auto& key : keys_of(queued, "settingKey"))
            settings.push_back(key);
        EXPECT_EQ(activities.size(), 3u) << joined(activities);
        // The count alone would miss one activity that was both sent and queued while another was
        // lost: A, A, B has three entries but only two different keys.
        EXPECT_EQ(std::set<std::string>(activities.begin(), activities.end()).size(), 3u) << joined(activities);
        EXPECT_EQ(sorted(settings), PrescribedDayRig::day0_keys()) << joined(settings);

        // Every execution date is either on the cloud's prescription or queued, once.
        std::vector<std::string> dated;
        const auto on_cloud = rig.cloud.prescription_of(PrescribedDayRig::PATIENT_KEY);
        for (const auto& setting : on_cloud["settingList"])
            if (setting.value("exeDate", "") != "00010101-000000") {
                EXPECT_EQ(setting.value("exeDate", ""), today) << setting.dump();
                dated.push_back(setting.value("key", ""));
            }
        // A setting dated on the cloud and also still queued would be listed twice and break the
        // comparison with the day's keys.
        for (const auto& pending : PrescriptionStore::load_pending_settings()) {
            EXPECT_EQ(pending.exe_date, today) << pending.key;
            dated.push_back(pending.key);
        }
        EXPECT_EQ(sorted(dated), PrescribedDayRig::day0_keys()) << joined(dated);

        // The orphan, compressed: uploaded or waiting; no game recording besides.
        std::vector<std::string> skeletons;
        for (const auto& [name, bytes] : rig.cloud.uploads())
            skeletons.push_back(name);
        // Queue entries hold a path and uploads only a name, so the path is cut to its file name
        // before the two are compared as one list.
        for (const auto& entry : PrescriptionStore::load_pending_skeletons())
            skeletons.push_back(fs::path(entry.value("path", "")).filename().string());
        EXPECT_EQ(skeletons, std::vector<std::string> { std::string(PrescribedDayRig::ORPHAN_KEY) + ".csv.lzma" })
            << joined(skeletons);

        const auto ledger = PrescriptionStore::ledger_load();
        // The ledger must hold all of the day's settings with today's date, whether their reports
        // reached the cloud or still wait.
        for (const auto& key : PrescribedDayRig::day0_keys()) {
            ASSERT_TRUE(ledger.contains(key)) << key;
            EXPECT_EQ(ledger.at(key), today) << key;
        }
        EXPECT_FALSE(ledger.contains("DS4"));
    }

    // Run 2: the cloud is back on the same port; the day is over, so the
    // app reaches the finish from the cache and sends what waited.
    const size_t before = rig.cloud.requests().size();
    rig.cloud.come_back();
    ASSERT_EQ(run_day(rig, "prescribed_day_2_", DAY_LIMIT_SEC), 0) << file_text(rig.log).substr(0, 30000);
    output = file_text(rig.log);
    EXPECT_EQ(output.find("[loadms]"), std::string::npos) << "no game is played on a finished day";
    EXPECT_EQ(output.find("_countdown.png"), std::string::npos);
    const auto second = rig.cloud.requests();
    // Without a new request the loop below would have nothing to check and would pass.
    ASSERT_GT(second.size(), before);
    for (size_t i = before; i < second.size(); ++i)
        EXPECT_NE(second[i].path, "/api/user/login") << "the healed login was saved in the first run";
    EXPECT_NE(output.find("[Prescription] test mode: the day has ended, quitting"), std::string::npos);

    const auto activities = rig.cloud.created_activities();
    // Still three: sending the queue must not repeat the activity the cloud took in the first run.
    EXPECT_EQ(activities.size(), 3u);
    const auto activity_keys = keys_of(activities);
    EXPECT_EQ(std::set<std::string>(activity_keys.begin(), activity_keys.end()).size(), 3u) << joined(activity_keys);
    const auto fixture = PrescribedDayRig::fixture();
    for (const auto& setting : fixture["prescriptions"][PrescribedDayRig::PATIENT_KEY]["settingList"]) {
        if (setting["trainingDateIndex"] != 0)
            continue;
        const std::string key = setting["key"];
        // All matches are collected, not just the first, so an activity sent twice for one setting
        // fails the size check.
        std::vector<nlohmann::json> mine;
        for (const auto& activity : activities)
            if (activity.value("settingKey", "") == key)
                mine.push_back(activity);
        ASSERT_EQ(mine.size(), 1u) << key;
        const auto& activity = mine.front();
        EXPECT_EQ(activity.value("userKey", ""), PrescribedDayRig::PATIENT_KEY) << key;
        // Both sides are JSON values, so the type counts as well: the text "60" would not equal
        // the number 60.
        EXPECT_EQ(activity["duration"], setting["trainingLifeTime"]) << key;
        EXPECT_EQ(activity["jointId"], setting["targetJoints"]) << key;
        // Four "no" answers at the screening; a game's feeling comes after its booking.
        EXPECT_EQ(activity.value("note", ""), "screen=0000") << key;
    }
    const auto on_cloud = rig.cloud.prescription_of(PrescribedDayRig::PATIENT_KEY);
    for (const auto& setting : on_cloud["settingList"])
        EXPECT_EQ(setting.value("exeDate", ""), setting["trainingDateIndex"] == 0 ? today : "00010101-000000")
            << setting.dump();
    const auto uploads = rig.cloud.uploads();
    const std::string orphan_name = std::string(PrescribedDayRig::ORPHAN_KEY) + ".csv.lzma";
    ASSERT_EQ(uploads.size(), 1u);
    ASSERT_TRUE(uploads.contains(orphan_name));
    // The upload must unpack to exactly the text the orphan had before the first run.
    EXPECT_EQ(unpacked(uploads.at(orphan_name), rig.dir.path()), orphan);
    // The log covers both runs, so bodies sent at once and bodies sent later from the queue are
    // held to the same rule.
    for (const auto& request : rig.cloud.requests())
        EXPECT_EQ(device_key_in(request.body), "") << request.path << " " << request.raw_body.substr(0, 400);
    {
        EnvGuard data("TLW_PRIVATE_DATA", rig.private_data.string());
        EXPECT_TRUE(PrescriptionStore::load_pending().empty());
        EXPECT_TRUE(PrescriptionStore::load_pending_settings().empty());
        EXPECT_TRUE(PrescriptionStore::load_pending_skeletons().empty());
    }
    const auto raw = rig.private_data / "raw_skeleton";
    // The missing folder is tested first because is_empty throws when the path does not exist.
    EXPECT_TRUE(!fs::exists(raw) || fs::is_empty(raw)) << "raw_skeleton keeps files";
}

// The cloud stays up for this single run, so all three activities must have arrived by its end,
// each naming both the patient and the therapist.
TEST(PrescribedDay, ATherapistDayHealsTheSavedLoginAndSendsBothKeys)
{
    PrescribedDayRig rig;
    if (!fs::exists(PrescribedDayRig::recording()))
        GTEST_SKIP() << "no recorded skeletons beside the checkout: " << PrescribedDayRig::recording();
    ASSERT_EQ(rig.prepare(PrescribedDayRig::therapist_login()), "");

    ASSERT_EQ(run_day(rig, "prescribed_day_3_", DAY_LIMIT_SEC), 0) << file_text(rig.log).substr(0, 30000);
    const auto requests = rig.cloud.requests();
    const auto routes = routes_of(requests);
    // Guards the index into routes below, and prints the log's story as a plain failure if the app
    // never called.
    ASSERT_FALSE(routes.empty());
    EXPECT_EQ(routes[0], "api/get_managed_userinfo") << "the healing looks the patient up first: " << joined(routes);
    const auto queries = rig.cloud.requests_to("api/get_manager_user_prescription");
    ASSERT_FALSE(queries.empty()) << joined(routes);
    EXPECT_EQ(queries.front().body.value("key", ""), PrescribedDayRig::PATIENT_ACCOUNT)
        << "the account id the healing filled in: " << queries.front().raw_body;
    const auto activities = rig.cloud.created_activities();
    EXPECT_EQ(activities.size(), 3u);
    for (const auto& activity : activities) {
        EXPECT_EQ(activity.value("userKey", ""), PrescribedDayRig::PATIENT_KEY) << activity.dump();
        EXPECT_EQ(activity.value("managerKey", ""), PrescribedDayRig::THERAPIST_KEY) << activity.dump();
    }
}
