#include "common/HInput.h"
#include "common/Sensor.h"
#include "platform/BuildFeatures.h"
#include "prescription/OpsBeacon.h"
#include "runtime/Log.h"
#include "sensing/SensorHost.h"

#include "opsserver/SqliteOpsStore.h"
#include "tests/opsserver/OpsServerProcess.h"
#include "tests/prescription/BeaconRig.h"
#include "tests/support/CloudStandIn.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/SelfSignedCertificate.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

using namespace tlw;
using namespace tlw::test;
namespace fs = std::filesystem;

namespace {

using nlohmann::json;

// A beacon server of the test's own: every POST /beacon answered with `body`.
struct BeaconServer {
    HttpTestServer server;
    explicit BeaconServer(int status = 200, std::string body = "{}", std::string type = "application/json")
    {
        server.reply("POST", "/beacon", status, std::move(body), std::move(type));
    }
    std::string base() const { return server.url(""); }
    std::vector<json> beacons() const
    {
        std::vector<json> bodies;
        for (const auto& request : server.requests())
            bodies.push_back(json::parse(request.body, nullptr, false));
        return bodies;
    }
};

std::string ops_config(const std::string& url, double interval = 600, const std::string& last_good = "")
{
    std::string text = "[ops]\nurl=\"" + url + "\"\ninterval_sec=" + std::to_string(interval) + "\n";
    if (!last_good.empty())
        text += "last_good=\"" + last_good + "\"\n";
    return text;
}

std::string cloud_config(const CloudStandIn& cloud)
{
    return "[cloud]\nurl=\"" + cloud.base_url() + "\"\ntoken=\"" + cloud.read_token() + "\"\nwrite_token=\""
        + cloud.write_token() + "\"\n";
}

void queue_activity(const std::string& key, const Clock& clock)
{
    ActivityFields fields;
    fields.key = key;
    fields.content_key = "03Lantern";
    fields.score = 3;
    fields.duration = 60;
    fields.joint_id = 1;
    PrescriptionStore::queue_activity(PrescriptionStore::build_activity(fields, clock), clock);
}

std::vector<ops::BeaconRecord> stored_beacons(const fs::path& data)
{
    auto store = ops::SqliteOpsStore::open(data / "ops.sqlite");
    EXPECT_TRUE(store);
    return store ? store.value()->recent_beacons(1000).value_or({}) : std::vector<ops::BeaconRecord> {};
}

void write_file(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

TEST(OpsBeacon, VersionCodesComeFromTheBuildRecordReadAtStartAndAre0WithoutIt)
{
    TempDir folder;
    struct Case {
        const char* record; // nullptr: no file
        std::int64_t code;
        std::int64_t lab_code;
    };
    for (const auto& c : std::vector<Case> {
             { nullptr, 0, 0 },
             { "{ not json", 0, 0 },
             { "[42]", 0, 0 },
             { R"({"versionName": "1.4.2"})", 0, 0 },
             { R"({"versionCode": "42", "labVersionCode": 4.5})", 0, 0 },
             { R"({"versionCode": 42, "labVersionCode": 7})", 42, 7 },
         }) {
        const auto path = folder / "version.json";
        std::filesystem::remove(path);
        if (c.record)
            std::ofstream(path) << c.record;
        OpsBeacon beacon(path);
        std::filesystem::remove(path); // read once, at start
        EXPECT_EQ(beacon.version_code(), c.code) << (c.record ? c.record : "no file");
        EXPECT_EQ(beacon.lab_version_code(), c.lab_code) << (c.record ? c.record : "no file");
        EXPECT_TRUE(beacon.version_record().is_object());
    }
}

TEST(OpsBeacon, IsLabFollowsForceLabOrTheBuildFeature)
{
    TempDir folder;
    OpsBeacon beacon(folder / "version.json");
    EXPECT_EQ(beacon.is_lab(), BuildFeatures::has(BuildFeatures::LABORATORY));
    beacon.force_lab = true;
    EXPECT_TRUE(beacon.is_lab());
}

TEST(OpsBeacon, TheLastExitIsFirstOnACleanDeviceCleanAfterAnOrderlyEndAndAbnormalAfterAKilledRun)
{
    BeaconRig rig;
    rig.record({ { "versionCode", 42 }, { "versionName", "1.4.2" } });

    auto& first = rig.start();
    EXPECT_EQ(first._last_exit.kind, "first");
    auto body = first.payload("periodic");
    EXPECT_EQ(body["last_exit"], "first");
    EXPECT_EQ(body["last_exit_ago_min"], -1);
    EXPECT_EQ(body["boots"], 1);
    ASSERT_TRUE(rig.store.exists("alive.json"));
    EXPECT_EQ(rig.file("alive.json"), json({ { "ts", rig.now }, { "scene", "?" }, { "version", "1.4.2" } }));

    rig.restart(); // an orderly end deletes the alive file
    EXPECT_FALSE(rig.store.exists("alive.json"));
    auto& second = rig.start();
    EXPECT_EQ(second._last_exit.kind, "clean");
    body = second.payload("periodic");
    EXPECT_EQ(body["last_exit"], "clean");
    EXPECT_EQ(body["last_exit_ago_min"], -1);
    EXPECT_EQ(body["last_exit_scene"], "");
    EXPECT_EQ(body["boots"], 2);

    // A run killed on the game screen leaves its last alive write behind.
    rig.gs().game_id = "05Grab";
    rig.open_screen("game");
    second.payload("periodic");
    const std::string left_behind = rig.store.read("alive.json");
    EXPECT_EQ(json::parse(left_behind)["scene"], "game:05Grab");
    rig.restart();
    rig.store.write("alive.json", left_behind);

    rig.now += 90 * 60;
    LogCapture log;
    auto& third = rig.start();
    EXPECT_EQ(third._last_exit.kind, "abnormal");
    EXPECT_TRUE(log.contains("[OpsBeacon] 上次沒有正常結束：場景 game:05Grab，90 分鐘前，v1.4.2"));
    body = third.payload("periodic");
    EXPECT_EQ(body["last_exit"], "abnormal");
    EXPECT_EQ(body["last_exit_ago_min"], 90);
    EXPECT_EQ(body["last_exit_scene"], "game:05Grab");
    EXPECT_EQ(body["last_exit_version"], "1.4.2");
    EXPECT_EQ(body["boots"], 3);
}

TEST(OpsBeacon, TheAliveFileIsRewrittenEvery20SecondsWithTheCurrentScreen)
{
    BeaconRig rig;
    rig.start();
    rig.open_screen("gameroom");
    EXPECT_EQ(rig.file("alive.json")["scene"], "?") << "written at start, before any screen";
    rig.now += 20;
    rig.h().advance(20.1);
    EXPECT_EQ(rig.file("alive.json")["scene"], "gameroom");
    EXPECT_EQ(rig.file("alive.json")["ts"], rig.now);
}

TEST(OpsBeacon, BeaconsComeAt4SecondsThenEveryIntervalAfterTheLastBeaconAndDrainWhetherPausedOrNot)
{
    for (bool paused : { false, true }) {
        SCOPED_TRACE(paused ? "paused" : "running");
        CloudStandIn cloud;
        cloud.fault("api/json/create_new_activity", CloudFault::DELAY, 10, 0.2);
        BeaconServer ops;
        BeaconRig rig;
        rig.config(ops_config(ops.base(), 20) + cloud_config(cloud));
        auto& beacon = rig.start();
        rig.app().set_paused(paused);

        std::vector<double> sent; // frame time of each beacon
        std::vector<double> drained; // frame time at which each drain after a beacon ended
        bool was_draining = false;
        rig.run_until(
            [&] {
                if (beacon.beacons_sent() > static_cast<int>(sent.size())) {
                    sent.push_back(rig.app().time());
                    if (sent.size() >= 2)
                        queue_activity("act" + std::to_string(sent.size()), rig.setup.clock); // work for its drain
                }
                if (was_draining && !beacon.is_draining())
                    drained.push_back(rig.app().time());
                was_draining = beacon.is_draining();
                return sent.size() >= 4;
            },
            1000);
        ASSERT_EQ(sent.size(), 4u);
        ASSERT_GE(drained.size(), 2u);
        const double frame = rig.options.fixed_delta;
        EXPECT_NEAR(sent[0], 4.0, frame + 1e-9);
        EXPECT_GE(sent[1], 20.0);
        EXPECT_LE(sent[1], 22.0 + frame);
        for (size_t i = 2; i < 4; ++i) {
            const double after_drain = sent[i] - drained[i - 2];
            EXPECT_GE(after_drain, 20.0 - 1e-9) << "beacon " << i;
            EXPECT_LE(after_drain, 22.0 + frame) << "beacon " << i;
        }
        ASSERT_TRUE(rig.run_until([&] { return ops.server.request_count() >= 4; }, 19, 0.01));
        const auto bodies = ops.beacons();
        EXPECT_EQ(bodies[0]["reason"], "startup");
        for (size_t i = 1; i < bodies.size(); ++i)
            EXPECT_EQ(bodies[i]["reason"], "periodic");
        EXPECT_EQ(cloud.requests_to("api/json/create_new_activity").size(), 2u) << "a drain after every periodic beacon";
    }
}

TEST(OpsBeacon, WithoutACandidateNoBeaconAndNoPeriodicDrainGoOutWhileTheStartDrainStillRuns)
{
    CloudStandIn cloud;
    BeaconRig rig;
    rig.config("[ops]\ninterval_sec=20\n" + cloud_config(cloud));
    queue_activity("early", rig.setup.clock);
    auto& beacon = rig.start();
    EXPECT_TRUE(beacon.beacon_urls().empty());
    ASSERT_TRUE(rig.run_until([&] { return beacon.is_draining() || beacon.last_drain().has_value(); }, 70));
    const double drain_started = rig.app().time();
    EXPECT_GE(drain_started, 30.0);
    EXPECT_LE(drain_started, 60.0 + rig.options.fixed_delta);
    ASSERT_TRUE(rig.run_until([&] { return beacon.last_drain().has_value(); }, 100));
    EXPECT_EQ(cloud.activities_with_key("early").size(), 1u);

    queue_activity("late", rig.setup.clock);
    rig.run_for(100);
    EXPECT_EQ(beacon.beacons_sent(), 0);
    EXPECT_TRUE(cloud.activities_with_key("late").empty()) << "no periodic drain";
    EXPECT_EQ(PrescriptionStore::load_pending().size(), 1u);
    EXPECT_TRUE(rig.store.exists("alive.json"));
}

TEST(OpsBeacon, AFailedBeaconMovesTheNextOneToTheNextCandidate)
{
    TempDir served;
    OpsServerProcess good(served / "ops");
    ASSERT_FALSE(good.url().empty()) << good.output();

    HttpTestServer scripted;
    scripted.reply("POST", "/status500/beacon", 500, "oops");
    scripted.reply("POST", "/array/beacon", 200, "[1, 2]", "application/json");
    scripted.reply("POST", "/text/beacon", 200, "fine", "text/plain");
    struct Case {
        const char* name;
        std::string url;
    };
    for (const auto& c : std::vector<Case> {
             { "500", scripted.url("/status500") },
             { "200 with a JSON array", scripted.url("/array") },
             { "200 with plain text", scripted.url("/text") },
             { "a refused port", scripted.refused_url("") },
         }) {
        SCOPED_TRACE(c.name);
        BeaconRig rig;
        rig.config(ops_config(c.url, 120, good.url()));
        auto& beacon = rig.start();
        ASSERT_EQ(beacon.beacon_urls().size(), 2u);
        const size_t stored_before = stored_beacons(served / "ops").size();
        ASSERT_TRUE(rig.run_until([&] { return beacon.current_candidate() == 1; }, 100));
        EXPECT_EQ(beacon.beacons_sent(), 1) << "no immediate retry";
        ASSERT_TRUE(rig.run_until([&] { return stored_beacons(served / "ops").size() > stored_before; }, 250));
        EXPECT_EQ(beacon.beacons_sent(), 2);
        rig.run_for(1);
        EXPECT_EQ(beacon.current_candidate(), 1u) << "a good reply keeps the candidate";
    }
}

TEST(OpsBeacon, ABeaconWithoutAReplyWithinItsTimeOutMovesTheNextOneToTheNextCandidate)
{
    HttpTestServer silent;
    silent.never_reply("POST", "/beacon");
    BeaconServer good;
    BeaconRig rig;
    rig.setup.beacon_timeout_sec = 0.5; // 10 s in the product
    rig.config(ops_config(silent.url(""), 8, good.base()));
    auto& beacon = rig.start();
    rig.h().advance(3.9);
    // Frames at the pace of real time from here on, as the time-out is real time.
    const double frame = rig.options.fixed_delta;
    ASSERT_TRUE(rig.run_until([&] { return beacon.current_candidate() == 1; }, 6, frame));
    EXPECT_EQ(beacon.beacons_sent(), 1);
    EXPECT_EQ(good.server.request_count(), 0u);
    ASSERT_TRUE(rig.run_until([&] { return good.server.request_count() == 1; }, 8, frame));
    EXPECT_EQ(silent.request_count(), 1u) << "no retry";
}

TEST(OpsBeacon, WhenTheFirstServerGoesThePeriodicBeaconMovesOnToTheSecond)
{
    TempDir served;
    OpsServerProcess first(served / "first");
    OpsServerProcess second(served / "second");
    ASSERT_FALSE(first.url().empty()) << first.output();
    ASSERT_FALSE(second.url().empty()) << second.output();
    BeaconRig rig;
    rig.config(ops_config(first.url(), 120, second.url()));
    auto& beacon = rig.start();
    // Its good reply is remembered as the last good address.
    const std::string remembered = "last_good=\"" + first.url() + "\"";
    ASSERT_TRUE(rig.run_until([&] { return rig.store.read("rehab.cfg").find(remembered) != std::string::npos; }, 100));
    EXPECT_EQ(stored_beacons(served / "first").size(), 1u);
    EXPECT_EQ(first.stop(), 0);
    ASSERT_TRUE(rig.run_until([&] { return beacon.current_candidate() == 1; }, 250));
    EXPECT_TRUE(stored_beacons(served / "second").empty()) << "no immediate retry";
    ASSERT_TRUE(rig.run_until([&] { return stored_beacons(served / "second").size() == 1; }, 250));
    EXPECT_EQ(stored_beacons(served / "second")[0].reason, "periodic");
    EXPECT_EQ(beacon.beacons_sent(), 3);
}

TEST(OpsBeacon, ABeaconOverTlsIsTakenWithTheSetupsCaAndRefusedWithoutIt)
{
    TempDir dir;
    SelfSignedCertificate certificate;
    certificate.write_certificate(dir / "cert.pem");
    certificate.write_key(dir / "key.pem");
    OpsServerProcess server(dir / "ops", { "--tls-cert", (dir / "cert.pem").string(), "--tls-key", (dir / "key.pem").string() });
    ASSERT_EQ(server.url().rfind("https://127.0.0.1:", 0), 0u) << server.output();
    for (bool trusted : { false, true }) {
        SCOPED_TRACE(trusted ? "with the CA" : "without it");
        BeaconRig rig;
        if (trusted)
            rig.setup.http.extra_ca_file = (dir / "cert.pem").string();
        rig.config(ops_config(server.url()));
        LogCapture log;
        rig.start();
        ASSERT_TRUE(rig.run_until([&] { return log.contains("[OpsBeacon] beacon to") || !stored_beacons(dir / "ops").empty(); }, 500));
        rig.run_for(1);
        EXPECT_EQ(stored_beacons(dir / "ops").size(), trusted ? 1u : 0u);
        EXPECT_EQ(log.contains("not taken (TLS failed"), !trusted);
    }
}

TEST(OpsBeacon, ASingleCandidateStaysAndAfterTheLastComesTheFirst)
{
    BeaconServer failing(500, "no");
    {
        BeaconRig rig;
        rig.config(ops_config(failing.base(), 60));
        auto& beacon = rig.start();
        ASSERT_TRUE(rig.run_until([&] { return failing.server.request_count() >= 2; }, 200));
        EXPECT_EQ(beacon.current_candidate(), 0u);
    }
    BeaconServer other(500, "no");
    BeaconRig rig;
    rig.config(ops_config(failing.base(), 60, other.base()));
    auto& beacon = rig.start();
    ASSERT_TRUE(rig.run_until([&] { return other.server.request_count() >= 1; }, 200));
    ASSERT_TRUE(rig.run_until([&] { return beacon.current_candidate() == 0 && !beacon.is_draining(); }, 50));
    const size_t before = failing.server.request_count();
    ASSERT_TRUE(rig.run_until([&] { return failing.server.request_count() > before; }, 200));
}

TEST(OpsBeacon, AnUpdateFlagStaysSetThroughLaterRepliesWithoutIt)
{
    TempDir served;
    write_file(served / "ops" / "tlw" / "latest.json", R"({"versionCode": 9})");
    OpsServerProcess server(served / "ops");
    ASSERT_FALSE(server.url().empty()) << server.output();
    BeaconRig rig;
    rig.record({ { "versionCode", 5 } });
    rig.config(ops_config(server.url(), 60));
    auto& beacon = rig.start();
    ASSERT_TRUE(rig.run_until([&] { return beacon.update_available; }, 50));
    EXPECT_EQ(rig.store.read("rehab.cfg").find("last_good=\"" + server.url() + "\"") != std::string::npos, true);

    write_file(served / "ops" / "tlw" / "latest.json", R"({"versionCode": 5})");
    ASSERT_TRUE(rig.run_until([&] { return stored_beacons(served / "ops").size() >= 2 && !beacon.is_draining(); }, 200));
    rig.run_for(1);
    EXPECT_TRUE(beacon.update_available);
    const auto stored = stored_beacons(served / "ops");
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].reason, "periodic");
    EXPECT_EQ(stored[1].reason, "startup");
    EXPECT_EQ(stored[1].device, "dev-0001");
    EXPECT_EQ(stored[1].version_code, 5);
}

TEST(OpsBeacon, ThePayloadSendsItsKeysSortedWithTheSensingFiguresWhenKnown)
{
    BeaconServer ops;
    BeaconRig rig;
    rig.config(ops_config(ops.base()));
    auto& sensor = rig.app().add_service<Sensor>(&rig.app(), SensorReaders {});
    auto& input = rig.app().add_service<HInput>(zysb::ObjectPtr<zysb::ZyibReader>(nullptr, {}));
    auto& host = rig.app().add_service<SensorHost>(sensor, input, rig.gs(), SensorHostSetup {});
    rig.start();
    rig.h().step();
    host.capture_fps = 29.96;
    host.ae_fps_range = { 15, 30 };
    rig.gs().live = true;
    rig.gs().user_name = "王小明";
    rig.gs().prescription_mode = true;
    ASSERT_TRUE(rig.run_until([&] { return ops.server.request_count() == 1; }, 500));

    const std::string sent = ops.server.requests()[0].body;
    const auto ordered = nlohmann::ordered_json::parse(sent);
    std::vector<std::string> keys;
    for (const auto& item : ordered.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys.size(), 42u);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    const json body = json::parse(sent);
    EXPECT_EQ(body["capture_fps"], 30.0);
    EXPECT_EQ(body["ae_fps_range"], json({ 15, 30 }));
    EXPECT_EQ(body["device"], "dev-0001");
    EXPECT_EQ(body["os"], "Android 14");
    EXPECT_EQ(body["screen"], "1920x1080");
    EXPECT_EQ(body["mem_static_mb"], 300);
    EXPECT_EQ(body["disk_free_mb"], 2048);
    EXPECT_EQ(body["ips"], json({ "192.168.1.20", "10.0.0.7" })) << "no loopback, no IPv6";
    EXPECT_EQ(body["live"], true);
    EXPECT_EQ(body["user"], "王小明");
    EXPECT_EQ(body["prescription"], true);
    EXPECT_EQ(body["fps"], 4) << "frames of 0.25 s";
    EXPECT_EQ(body["judgement_id"], "");
    EXPECT_EQ(body["matte_failures"], 0);

    host.capture_fps = 0;
    host.ae_fps_range = { 15, 0 };
    const json quiet = rig.beacon->payload("periodic");
    EXPECT_FALSE(quiet.contains("capture_fps")) << "absent at 0";
    EXPECT_FALSE(quiet.contains("ae_fps_range")) << "absent while its high value is 0";
    EXPECT_EQ(quiet.size(), 40u);
}

TEST(OpsBeacon, TheBatteryComesFromThePowerSupplyFilesAndReadsMinusOneWithoutThem)
{
    BeaconRig rig;
    auto& beacon = rig.start();
    const fs::path battery = fs::path(rig.setup.battery_root) / "battery";
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> files; // empty: no battery folder at all
        json level;
        json temp;
        bool charging;
    };
    for (const auto& c : std::vector<Case> {
             { "no files", {}, -1, -1.0, false },
             { "charging", { { "type", "Battery\n" }, { "capacity", "85" }, { "temp", "312" }, { "status", "Charging\n" } }, 85, 31.2, true },
             { "full", { { "type", "Battery" }, { "capacity", "100\n" }, { "temp", "0" }, { "status", "Full" } }, 100, -1.0, true },
             { "discharging, no temperature", { { "type", "Battery" }, { "capacity", "7" }, { "status", "Discharging" } }, 7, -1.0, false },
             { "unreadable numbers", { { "type", "Battery" }, { "capacity", "lots" }, { "temp", "warm" } }, -1, -1.0, false },
         }) {
        SCOPED_TRACE(c.name);
        fs::remove_all(battery);
        for (const auto& [name, text] : c.files)
            write_file(battery / name, text);
        const json body = beacon.payload("periodic");
        EXPECT_EQ(body["battery"], c.level);
        EXPECT_NEAR(body["battery_temp"].get<double>(), c.temp.get<double>(), 1e-9);
        EXPECT_EQ(body["charging"], c.charging);
    }
}

TEST(OpsBeacon, TheLastGameIsTenMinutesAgoWhateverTheTimeZone)
{
    for (int bias : { 480, -210 }) {
        SCOPED_TRACE(bias);
        BeaconRig rig(bias);
        auto& beacon = rig.start();
        EXPECT_EQ(beacon.payload("periodic")["last_game_ago_min"], -1) << "no game yet";
        beacon.note_game_finished("03Lantern", 125.9);
        rig.now += 10 * 60 + 30;
        const json body = beacon.payload("periodic");
        EXPECT_EQ(body["last_game_ago_min"], 10);
        EXPECT_EQ(body["last_game"], "03Lantern");
        EXPECT_EQ(body["games_today"], 1);
        EXPECT_EQ(body["minutes_today"], 2);
        EXPECT_EQ(body["games_total"], 1);
    }
}

TEST(OpsBeacon, BuildingThePayloadRollsTheDayInMemoryOnly)
{
    BeaconRig rig;
    auto& beacon = rig.start();
    beacon.note_game_finished("03Lantern", 60);
    rig.now += 24 * 3600;
    const json body = beacon.payload("periodic");
    EXPECT_EQ(body["games_today"], 0);
    EXPECT_EQ(body["minutes_today"], 0);
    EXPECT_EQ(body["games_total"], 1);
    EXPECT_EQ(rig.file("usage.json")["games_today"], 1) << "the file keeps yesterday until the next write";
    EXPECT_EQ(rig.file("alive.json")["ts"], rig.now) << "and the alive file is rewritten";
}
