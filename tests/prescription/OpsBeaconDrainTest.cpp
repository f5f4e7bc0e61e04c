// The upload drain of OpsBeacon against the cloud stand-in.
#include "common/HInput.h"
#include "common/Sensor.h"
#include "prescription/OpsBeacon.h"
#include "prescription/PrescriptionStore.h"
#include "runtime/Log.h"
#include "sensing/SensorHost.h"

#include "tests/prescription/BeaconRig.h"
#include "tests/support/CloudStandIn.h"
#include "tests/support/FakeZysb.h"
#include "tests/support/HttpTestServer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace tlw;
using namespace tlw::test;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* CREATE = "api/json/create_new_activity";

// A sensing core whose packing writes "packed:" and the raw bytes beside the
// recording, or fails while the test says so.
class PackingCore : public FakeCore {
public:
    // Takes the flag by reference, so a test can make packing fail or work again after the sensing
    // host has its core.
    PackingCore(FakeCoreLog& log, const bool& fail)
        : FakeCore(log)
        , m_fail(fail)
    {
    }
    std::string compress_skeleton_file(const std::string& path) const override
    {
        // An empty path is how a failed packing is told; no .lzma file is written then.
        if (m_fail)
            return "";
        std::ifstream in(path, std::ios::binary);
        std::stringstream raw;
        raw << in.rdbuf();
        std::ofstream(path + ".lzma", std::ios::binary) << "packed:" << raw.str();
        return path + ".lzma";
    }

private:
    const bool& m_fail;
};

struct DrainRig : BeaconRig {
    CloudStandIn cloud;
    FakeLibrary library;
    FakeCoreLog core;
    bool fail_packing = false;

    // Frames of a sixtieth of a second instead of the base rig's quarter second, so frame-time
    // limits do not run out within a few frames while a loopback request is still under way.
    explicit DrainRig(bool demo = false)
        : BeaconRig(480, 1.0 / 60.0)
    {
        write_config(demo);
        // Each request for a core makes a new PackingCore, and all of them share the rig's log and
        // failure flag.
        library.add("ZytSensorCore", [this] { return new PackingCore(core, fail_packing); });
        add_sensing();
        app().open_screen<Node>("screen");
        h().step();
    }
    // The app (its sensing host, its requests) goes before the stand-ins it uses.
    ~DrainRig() { harness.reset(); }

    // Replaces rehab.cfg as a whole. A drain client already made keeps the configuration it took,
    // hence restart_app() after a change.
    void write_config(bool demo)
    {
        config("[cloud]\nurl=\"" + cloud.base_url() + "\"\ntoken=\"" + cloud.read_token() + "\"\nwrite_token=\""
            + cloud.write_token() + "\"\ndemo=" + (demo ? "true" : "false") + "\n");
    }
    // Sensor and HInput come first because SensorHost is built with references to them. The host
    // shares the store's data folder, where raw() looks for recordings.
    void add_sensing()
    {
        auto& sensor = app().add_service<Sensor>(&app(), SensorReaders {});
        auto& input = app().add_service<HInput>(zysb::ObjectPtr<zysb::ZyibReader>(nullptr, {}));
        SensorHostSetup host;
        host.factory = library.factory();
        host.private_data = store.data;
        host.resources = extra / "resources";
        app().add_service<SensorHost>(sensor, input, gs(), std::move(host));
    }
    // The app ended in order and started again (a new drain client takes the configuration afresh).
    void restart_app()
    {
        restart();
        add_sensing();
        app().open_screen<Node>("screen");
        h().step();
        start();
    }

    // Runs one drain to its end and needs start() first, which sets the beacon. The result is
    // empty if 20 s of frame time or 60 s of real time pass, so callers assert it before reading.
    // The shared pointer keeps the result's place alive should the task finish after this returns.
    std::optional<DrainSummary> drain()
    {
        auto out = std::make_shared<std::optional<DrainSummary>>();
        app().screen()->start(beacon->drain(), [out](DrainSummary summary) { *out = summary; });
        run_until([&] { return out->has_value(); }, 20);
        return *out;
    }

    // Goes through the store's own build and queue steps, so the entry carries the same
    // bookkeeping fields as any queued activity.
    void activity(const std::string& key, std::int64_t score = 3)
    {
        ActivityFields fields;
        fields.key = key;
        fields.content_key = "03Lantern";
        fields.score = score;
        fields.duration = 60;
        fields.joint_id = 2176;
        PrescriptionStore::queue_activity(PrescriptionStore::build_activity(fields, setup.clock), setup.clock);
    }
    fs::path raw(const std::string& name) const { return store.data / "raw_skeleton" / name; }
    void recording(const std::string& name, const std::string& bytes) const
    {
        store.write("raw_skeleton/" + name, bytes);
    }
    // Gives a copy of the first entry with this key, or JSON null when there is none, which the
    // tests tell apart with is_null() and is_object().
    json entry_of(const json& queue, const std::string& key) const
    {
        for (const auto& entry : queue)
            if (entry.value("key", "") == key)
                return entry;
        return nullptr;
    }
};

} // namespace

TEST(OpsBeacon, OneDrainSendsAScore0ActivityAndASweptRecordingAndEmptiesBothQueues)
{
    DrainRig rig;
    rig.activity("act0", 0);
    // Written before start(), because it is the sweep at the start that finds the file and queues
    // it.
    rig.recording("K.csv.lzma", "LZMA bytes");
    LogCapture log;
    rig.start(); // its sweep queues K
    ASSERT_EQ(PrescriptionStore::load_pending_skeletons().size(), 1u);

    const auto summary = rig.drain();
    ASSERT_TRUE(summary);
    // The fields in order: activities sent, activities kept, recordings sent, recordings kept,
    // entries dropped. Here one of each kind was sent, and a score of 0 did not hold the activity
    // back.
    EXPECT_EQ(*summary, (DrainSummary { 1, 0, 1, 0, 0 }));
    EXPECT_EQ(rig.beacon->last_drain(), summary);
    const auto sent = rig.cloud.activities_with_key("act0");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["score"], 0);
    // Keys that begin with an underscore, such as _attempts, are the queue's own bookkeeping and
    // must be stripped before sending.
    for (const auto& item : sent[0].items())
        EXPECT_NE(item.key().front(), '_') << item.key() << " left the device";
    EXPECT_EQ(rig.cloud.uploads().at("K.csv.lzma"), "LZMA bytes");
    EXPECT_FALSE(fs::exists(rig.raw("K.csv.lzma")));
    EXPECT_TRUE(PrescriptionStore::load_pending().empty());
    EXPECT_TRUE(PrescriptionStore::load_pending_skeletons().empty());
    EXPECT_TRUE(log.contains("[OpsBeacon] 骨架補傳：K.csv.lzma"));
    EXPECT_TRUE(log.contains("[OpsBeacon] 活動補傳 1 筆（剩 0，放棄 0）"));
}

TEST(OpsBeacon, AnActivityRefusedWithFailIsKeptTwiceAndDroppedAtTheThird)
{
    DrainRig rig;
    rig.start();
    rig.activity("act1");
    // Three faults for three drains: each drain tries the entry once, so the third refusal is the
    // one that drops it.
    rig.cloud.fault(CREATE, CloudFault::FAIL, 3);
    LogCapture log;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        const auto summary = rig.drain();
        ASSERT_TRUE(summary);
        EXPECT_EQ(*summary, (DrainSummary { 0, 1, 0, 0, 0 }));
        const auto queue = PrescriptionStore::load_pending();
        ASSERT_EQ(queue.size(), 1u);
        EXPECT_EQ(queue[0]["_attempts"], attempt);
    }
    const auto summary = rig.drain();
    ASSERT_TRUE(summary);
    // The entry moves from kept to dropped: it is counted once, and not as both.
    EXPECT_EQ(*summary, (DrainSummary { 0, 0, 0, 0, 1 }));
    EXPECT_TRUE(PrescriptionStore::load_pending().empty());
    EXPECT_TRUE(log.contains("[OpsBeacon] 活動 act1 連續 3 次 fail，放棄"));
    EXPECT_TRUE(log.contains("[OpsBeacon] 活動補傳 0 筆（剩 0，放棄 1）"));
}

TEST(OpsBeacon, EachKindOfQueuedRecordingEndsAsItShould)
{
    struct Case {
        const char* name;
        std::string file; // under raw_skeleton/, "" for none
        std::string bytes;
        std::string queued; // the path queued, under raw_skeleton/
        std::string twin; // a second file beside it, "" for none
        std::string twin_bytes;
        bool fail_packing;
        bool fail_upload;
        DrainSummary summary;
        std::string uploaded; // the bytes stored as K.csv.lzma, "" for none
        int attempts; // of the entry left, 0 when it is gone
        std::string last_error;
        std::string log_line;
    };
    // The length turns up in the expected error and log line as "2048 bytes".
    const std::string data(2048, 'x');
    // The summaries tell three endings without an upload apart. An empty file is dropped with a
    // note in the error list; a file that vanished leaves the queue without counting anywhere; a
    // failed packing or upload keeps the entry with one attempt and the reason. An empty packed
    // file is no loss while its raw twin exists: the twin "9,9\n" is packed afresh and sent as
    // "packed:9,9\n".
    for (const auto& c : std::vector<Case> {
             { "a raw recording packed and sent", "K.csv", "0,1,2\n", "K.csv", "", "", false, false, { 0, 0, 1, 0, 0 },
                 "packed:0,1,2\n", 0, "", "[OpsBeacon] 骨架補傳：K.csv.lzma" },
             { "an empty raw recording", "K.csv", "", "K.csv", "", "", false, false, { 0, 0, 0, 0, 1 }, "", 0, "", "" },
             { "a raw recording that vanished", "", "", "K.csv", "", "", false, false, { 0, 0, 0, 0, 0 }, "", 0, "", "" },
             { "a packing failure", "K.csv", data, "K.csv", "", "", true, false, { 0, 0, 0, 1, 0 }, "", 1,
                 "壓縮失敗（2048 bytes）", "[OpsBeacon] 骨架 K 壓縮失敗（2048 bytes），第 1 次" },
             { "an empty packed file beside its raw recording", "K.csv.lzma", "", "K.csv.lzma", "K.csv", "9,9\n",
                 false, false, { 0, 0, 1, 0, 0 }, "packed:9,9\n", 0, "", "[OpsBeacon] 骨架補傳：K.csv.lzma" },
             { "an empty packed file alone", "K.csv.lzma", "", "K.csv.lzma", "", "", false, false, { 0, 0, 0, 0, 1 },
                 "", 0, "", "" },
             { "a packed file that vanished", "", "", "K.csv.lzma", "", "", false, false, { 0, 0, 0, 0, 0 }, "", 0, "",
                 "" },
             { "an upload the cloud does not store", "K.csv.lzma", "P", "K.csv.lzma", "", "", false, true,
                 { 0, 0, 0, 1, 0 }, "", 1, "上傳失敗：offline/http 500", "" },
         }) {
        SCOPED_TRACE(c.name);
        DrainRig rig;
        // Started before the files are written, so the sweep finds nothing and the entry queued by
        // hand below is the only one.
        rig.start();
        rig.fail_packing = c.fail_packing;
        // The fault is in the cloud's answer, so the file and the entry must both survive for a
        // later try.
        if (c.fail_upload)
            rig.cloud.fault("upload", CloudFault::HTML_500);
        if (!c.file.empty())
            rig.recording(c.file, c.bytes);
        if (!c.twin.empty())
            rig.recording(c.twin, c.twin_bytes);
        PrescriptionStore::queue_skeleton("K", rig.raw(c.queued).string(), rig.setup.clock);
        LogCapture log;

        const auto summary = rig.drain();
        ASSERT_TRUE(summary);
        EXPECT_EQ(*summary, c.summary);
        const auto uploads = rig.cloud.uploads();
        if (c.uploaded.empty()) {
            EXPECT_FALSE(uploads.contains("K.csv.lzma"));
        } else {
            ASSERT_TRUE(uploads.contains("K.csv.lzma"));
            EXPECT_EQ(uploads.at("K.csv.lzma"), c.uploaded);
        }
        const json left = rig.entry_of(PrescriptionStore::load_pending_skeletons(), "K");
        if (c.attempts == 0) {
            EXPECT_TRUE(left.is_null());
        } else {
            ASSERT_TRUE(left.is_object());
            EXPECT_EQ(left["_attempts"], c.attempts);
            EXPECT_EQ(left["_last_error"], c.last_error);
        }
        // Once sent or dropped, neither form may stay behind, or a later sweep could queue the
        // recording again.
        if (c.summary.skeletons > 0 || c.summary.dropped > 0) {
            EXPECT_FALSE(fs::exists(rig.raw("K.csv")));
            EXPECT_FALSE(fs::exists(rig.raw("K.csv.lzma")));
        }
        if (c.summary.dropped > 0) {
            const auto errors = PrescriptionStore::upload_errors();
            ASSERT_EQ(errors.size(), 1u);
            // The rig's clock stands at 12:00 UTC, and the bias of 480 minutes makes it 20:00 in
            // the note.
            EXPECT_EQ(errors[0], "12/31 20:00 K: 空的骨架檔，已清掉");
        }
        if (!c.log_line.empty()) {
            EXPECT_TRUE(log.contains(c.log_line)) << c.log_line;
        }
    }
}

TEST(OpsBeacon, RequestsDuringADrainGiveExactlyOneRerun)
{
    DrainRig rig;
    rig.start();
    rig.activity("act2");
    rig.cloud.fault(CREATE, CloudFault::HTML_500); // the first try is not taken
    rig.beacon->request_drain();
    EXPECT_TRUE(rig.beacon->is_draining());
    // Both requests fall into the running drain and fold into a single rerun. The first try meets
    // the fault and the rerun delivers, which makes the two requests counted below.
    rig.beacon->request_drain();
    rig.beacon->request_drain();
    ASSERT_TRUE(rig.run_until([&] { return PrescriptionStore::load_pending().empty(); }, 5));
    // One more second of frame time, so that a surplus rerun would have the chance to show.
    rig.run_for(1);
    EXPECT_EQ(rig.cloud.requests_to(CREATE).size(), 2u) << "the drain and one rerun";
    EXPECT_FALSE(rig.beacon->is_draining());
}

TEST(OpsBeacon, EmptyQueuesMakeNoRequest)
{
    DrainRig rig;
    rig.start();
    const auto summary = rig.drain();
    ASSERT_TRUE(summary);
    EXPECT_EQ(*summary, DrainSummary {});
    EXPECT_TRUE(rig.cloud.requests().empty());
}

TEST(OpsBeacon, AnEntryQueuedDuringADrainWaitsForTheRerun)
{
    DrainRig rig;
    rig.start();
    rig.activity("first");
    // The delayed reply holds the first drain open while the second entry is queued.
    rig.cloud.fault(CREATE, CloudFault::DELAY, 1, 0.3);
    rig.beacon->request_drain();
    rig.activity("second"); // as a game ending meanwhile queues and asks
    rig.beacon->request_drain();
    ASSERT_TRUE(rig.run_until([&] { return rig.beacon->last_drain().has_value(); }, 5));
    // The summary of the first drain counts the second entry as kept although it was not tried;
    // the rerun then sends it.
    EXPECT_EQ(*rig.beacon->last_drain(), (DrainSummary { 1, 1, 0, 0, 0 })) << "the snapshot held the first only";
    ASSERT_TRUE(rig.run_until([&] { return PrescriptionStore::load_pending().empty(); }, 5));
    EXPECT_EQ(rig.cloud.activities_with_key("second").size(), 1u);
}

TEST(OpsBeacon, AnOutageInTheMiddleOfADrainLeavesTheUnsentEntriesForTheNextDrain)
{
    DrainRig rig;
    rig.start();
    for (const char* key : { "a1", "a2", "a3" })
        rig.activity(key);
    // The outage begins once the first activity has its reply, so a1 is booked and a2 and a3 find
    // no cloud.
    rig.cloud.go_down_after(CREATE);
    auto summary = rig.drain();
    ASSERT_TRUE(summary);
    EXPECT_EQ(*summary, (DrainSummary { 1, 2, 0, 0, 0 }));
    const auto queue = PrescriptionStore::load_pending();
    ASSERT_EQ(queue.size(), 2u);
    // Being offline does not use up an attempt, unlike a "fail" from the cloud; otherwise a long
    // outage would bring entries nearer to being dropped.
    for (const auto& entry : queue)
        EXPECT_EQ(entry["_attempts"], 0) << entry["key"];

    rig.cloud.come_back();
    summary = rig.drain();
    ASSERT_TRUE(summary);
    // Only the two entries left are sent, and the checks below find each in the cloud once, so
    // nothing was sent twice.
    EXPECT_EQ(*summary, (DrainSummary { 2, 0, 0, 0, 0 }));
    EXPECT_EQ(rig.cloud.activities_with_key("a2").size(), 1u);
    EXPECT_EQ(rig.cloud.activities_with_key("a3").size(), 1u);
}

TEST(OpsBeacon, InDemoModeDemoEntriesGoUnsentWhileEntriesQueuedBeforeStayWithTheirFiles)
{
    DrainRig rig;
    // Queued while the configuration still says demo=false, so these entries count as real data.
    rig.activity("real");
    rig.recording("R.csv", "1,2\n");
    PrescriptionStore::queue_skeleton("R", rig.raw("R.csv").string(), rig.setup.clock);

    rig.write_config(true); // demo mode on: what is queued now is demo data
    rig.activity("demo");
    rig.recording("D.csv", "3,4\n");
    PrescriptionStore::queue_skeleton("D", rig.raw("D.csv").string(), rig.setup.clock);
    rig.start();

    auto summary = rig.drain();
    ASSERT_TRUE(summary);
    // One of each kind counts as sent, namely the demo entries, which are cleared without a
    // request; the real activity and recording count as kept.
    EXPECT_EQ(*summary, (DrainSummary { 1, 1, 1, 1, 0 }));
    EXPECT_TRUE(rig.cloud.requests().empty()) << "nothing reaches the cloud in demo mode";
    // The demo recording is deleted with its entry, while the real one must stay, as its entry
    // still points to it.
    EXPECT_FALSE(fs::exists(rig.raw("D.csv")));
    EXPECT_TRUE(fs::exists(rig.raw("R.csv")));
    EXPECT_TRUE(rig.entry_of(PrescriptionStore::load_pending(), "real").is_object());
    EXPECT_TRUE(rig.entry_of(PrescriptionStore::load_pending_skeletons(), "R").is_object());

    rig.write_config(false);
    // The running drain client still holds the demo configuration; only a new one reads
    // demo=false.
    rig.restart_app();
    summary = rig.drain();
    ASSERT_TRUE(summary);
    EXPECT_EQ(*summary, (DrainSummary { 1, 0, 1, 0, 0 }));
    EXPECT_EQ(rig.cloud.activities_with_key("real").size(), 1u);
    EXPECT_TRUE(rig.cloud.activities_with_key("demo").empty());
    // The recording was still raw after the demo drain and is packed only now, as it is sent.
    EXPECT_EQ(rig.cloud.uploads().at("R.csv.lzma"), "packed:1,2\n");
}

TEST(OpsBeacon, TheDrainsClientTrustsTheCaOfTheSetupOnly)
{
    HttpTestServerOptions options;
    options.tls = true;
    HttpTestServer cloud(options);
    // The cloud's answer to a booked activity is its key as a JSON string, the same key as the
    // entry queued below.
    cloud.reply("POST", "/api/json/create_new_activity", 200, "\"tls_act\"", "application/json");
    for (bool trusted : { false, true }) {
        SCOPED_TRACE(trusted ? "with the CA" : "without it");
        BeaconRig rig(480, 1.0 / 60.0);
        // Set before start(), which hands the setup to the beacon.
        if (trusted)
            rig.setup.http.extra_ca_file = cloud.certificate_file();
        rig.config("[cloud]\nurl=\"" + cloud.url("") + "\"\ntoken=\"r\"\nwrite_token=\"w\"\n");
        rig.app().open_screen<Node>("screen");
        rig.start();
        ActivityFields fields;
        fields.key = "tls_act";
        PrescriptionStore::queue_activity(PrescriptionStore::build_activity(fields, rig.setup.clock), rig.setup.clock);
        auto out = std::make_shared<std::optional<DrainSummary>>();
        rig.app().screen()->start(rig.beacon->drain(), [out](DrainSummary summary) { *out = summary; });
        ASSERT_TRUE(rig.run_until([&] { return out->has_value(); }, 20));
        // Without the CA the server's certificate is not accepted, so the activity stays queued
        // and counts as kept; with it the same server takes the activity.
        EXPECT_EQ(**out, trusted ? (DrainSummary { 1, 0, 0, 0, 0 }) : (DrainSummary { 0, 1, 0, 0, 0 }));
    }
}
