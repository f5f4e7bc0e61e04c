/*
 * Runs PackSync's coroutine in a harness app against a loopback server and checks the answer, the
 * files, the receipts, the log and the download screen. The sync takes the first candidate address
 * that returns a usable manifest, compares its packs with the receipts and the files on disk, then
 * downloads and unpacks what is needed. A run ends with an answer or stops at a visible Retry
 * button. Tests therefore set up candidates, manifest and archives first, call start(), and pump
 * frames with settle() until one of the two happens.
 */
#include "platform/Files.h"
#include "runtime/Log.h"
#include "shell/DownloadScreen.h"
#include "shell/I18n.h"
#include "shell/PackSync.h"
#include "tests/support/AppHarness.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

namespace tlw::test {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Builds the archive as a real file and reads it back as bytes for the server. The running number
// keeps several archives in one folder from overwriting each other. EXPECT is used because ASSERT
// cannot return from a function that yields a value.
std::string zip_bytes(const TempDir& dir, const std::vector<ZipBuilderEntry>& entries)
{
    static int serial = 0;
    fs::path path = dir / ("built" + std::to_string(++serial) + ".zip");
    EXPECT_TRUE(ZipBuilder::write(path, entries));
    return Files::read_text(path).value();
}

// `version` is taken as JSON so that a test can pass a number or text; both occur in manifests and
// receipts.
json pack(const std::string& name, json version, const std::string& probe, std::uint64_t bytes = 0)
{
    return { { "name", name }, { "version", version }, { "probe", probe }, { "bytes", bytes }, { "file", name + ".zip" } };
}

// The coroutine keeps references, so the service, the screen and the answer must live as long as
// it runs; here all three come from the fixture. While the sync waits at Retry the answer stays
// empty, which is how tests tell waiting from finished.
Task<void> run_sync(PackSync& sync, DownloadScreen& screen, std::optional<bool>& answer)
{
    answer = co_await sync.sync_packs(screen);
}

// A private data folder, a loopback server with the pack routes under the
// candidate "<server>/ops", scripted candidates and a download screen.
struct SyncFixture {
    explicit SyncFixture(double stall_seconds = 30)
    {
        candidates = { server.url("/ops") };
        PackSyncSetup setup;
        setup.private_data = dir / "private";
        // Captures the fixture by address, so the fixture must not be copied or moved. The list is
        // returned as it stands at the time of the call, which lets a test change it between a
        // failed run and Retry.
        setup.candidates = [this] {
            ++candidate_calls;
            return candidates;
        };
        setup.remember_good = [this](const std::string& url) { remembered.push_back(url); };
        // Long enough for a loaded machine's loopback answer; a candidate
        // that never answers is given up after it.
        setup.manifest_timeout_seconds = 3.0;
        setup.stall_seconds = stall_seconds;
        // The app and its screen hold these two objects; the fixture keeps plain pointers for the
        // tests to use.
        sync = &h.app().add_service<PackSync>(h.app(), setup);
        screen = &h.screen().add<DownloadScreen>(h.app());
    }

    fs::path priv(const std::string& name) const { return dir / "private" / name; }
    // An empty vector is sent as "packs": [], which counts as a usable manifest: the sync then
    // answers true with nothing to fetch.
    void serve_manifest(const std::vector<json>& packs)
    {
        server.reply("GET", "/ops/tlw/packs.json", 200, json { { "packs", json(packs) } }.dump());
    }
    void serve_pack(const std::string& name, std::string bytes)
    {
        server.reply("GET", "/ops/tlw/packs/" + name + ".zip", 200, std::move(bytes), "application/zip");
    }
    // Entry paths are relative to the private folder, so unpacking "one" gives
    // private/data/one/a.txt, and the probe "data/one" finds it afterwards.
    std::string pack_zip(const std::string& name) { return zip_bytes(dir, { { "data/" + name + "/a.txt", name } }); }

    void start()
    {
        // Without this reset a second start() on the same fixture would let settle() return at
        // once with the previous answer.
        answer.reset();
        h.screen().start(run_sync(*sync, *screen, answer));
    }
    // Runs until the sync answers or shows Retry.
    bool settle(double seconds = 15)
    {
        // After press_retry() tests wait for the answer alone instead, since a button that is
        // still showing would end this wait immediately.
        return pump_until(h, [&] { return answer.has_value() || screen->retry().is_visible(); }, seconds);
    }
    void press_retry() { screen->retry().pressed.emit(); }
    std::vector<std::string> pack_requests() const
    {
        // The slash after "packs" leaves out the request for packs.json. Order and repeats are
        // kept, so a test can check the sequence of downloads.
        std::vector<std::string> paths;
        for (const auto& r : server.requests())
            if (r.path.find("/tlw/packs/") != std::string::npos)
                paths.push_back(r.path);
        return paths;
    }
    // Does not throw on bad content: a missing file reads as null and damaged text gives a
    // discarded value, and neither equals an expected object.
    json receipts() const { return json::parse(Files::read_text(priv("data/.packs.json")).value_or("null"), nullptr, false); }
    // With no I18n service added, this is the bare translation key, which most checks compare
    // with.
    std::string message() const { return screen->msg().text(); }

    TempDir dir;
    AppHarness h;
    HttpTestServer server;
    std::vector<std::string> candidates;
    int candidate_calls = 0;
    std::vector<std::string> remembered;
    PackSync* sync = nullptr;
    DownloadScreen* screen = nullptr;
    std::optional<bool> answer;
};

} // namespace

TEST(PackSync, WithNoCandidatesTheMarkerStartsOfflineWithoutAnyRequest)
{
    SyncFixture f;
    f.candidates.clear();
    ASSERT_TRUE(Files::make_folders(f.priv("data/Setting")));
    // This marker file alone, without any receipts, is enough for the sync to answer true offline.
    ASSERT_TRUE(Files::write_text(f.priv("data/Setting/_trillowen.json"), "{}"));
    LogCapture log;
    f.start();
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(f.answer, true);
    EXPECT_TRUE(log.contains("[dl] App 未烘入運維位址"));
    EXPECT_TRUE(log.contains("[dl] 拿不到分包清單，核心資料在 → 離線開機"));
    EXPECT_EQ(f.server.request_count(), 0u);
}

TEST(PackSync, WithNoCandidatesAndNoContentItAsksForTheNetworkAndRetryAsksAgain)
{
    SyncFixture f;
    f.candidates.clear();
    f.start();
    ASSERT_TRUE(f.settle());
    EXPECT_FALSE(f.answer.has_value());
    EXPECT_EQ(f.message(), "boot/first_install_needs_net");
    EXPECT_EQ(f.candidate_calls, 1);
    // A second passes without a press, to show that the sync does not ask for candidates again by
    // itself.
    f.h.advance(1.0);
    EXPECT_EQ(f.candidate_calls, 1); // it waits for the press
    // Retry has to call the candidates function again to see this new address; a list kept from
    // the first attempt would still be empty.
    f.candidates = { f.server.url("/ops") };
    f.serve_manifest({});
    f.press_retry();
    ASSERT_TRUE(pump_until(f.h, [&] { return f.answer.has_value(); }));
    EXPECT_EQ(f.candidate_calls, 2);
    EXPECT_FALSE(f.screen->retry().is_visible());
}

TEST(PackSync, ACandidateThatNeverAnswersGivesWayToTheNextWhichServesTheDownloads)
{
    SyncFixture f;
    // The connection opens but gets no answer, so this candidate costs the full manifest timeout
    // of 3 seconds, well within settle()'s 15.
    f.server.never_reply("GET", "/slow/tlw/packs.json");
    f.server.reply("GET", "/good/tlw/packs.json", 200, json { { "packs", json::array({ pack("core", 1, "data/core") }) } }.dump());
    f.server.reply("GET", "/good/tlw/packs/core.zip", 200, f.pack_zip("core"));
    f.candidates = { f.server.url("/slow"), f.server.url("/good") };
    LogCapture log;
    f.start();
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(f.answer, true);
    EXPECT_EQ(f.remembered, std::vector<std::string> { f.server.url("/good") });
    EXPECT_TRUE(log.contains("[dl] 候選位址無回應：" + f.server.url("/slow")));
    EXPECT_TRUE(log.contains("[dl] 運維位址：" + f.server.url("/good")));
    // The archive must come from the address that served the manifest, not from the first
    // candidate in the list.
    EXPECT_EQ(f.pack_requests(), std::vector<std::string> { "/good/tlw/packs/core.zip" });
    EXPECT_EQ(f.sync->base(), f.server.url("/good"));
}

TEST(PackSync, AnAnswerWithoutAUsablePackListSendsItToTheNextCandidate)
{
    struct Case {
        int status;
        std::string body;
    };
    // A wrong key, an error status with an otherwise good body, text that is no JSON, packs as an
    // object instead of an array, and an array at the top level. The 404 case shows that the
    // status counts even when the body would do.
    const Case cases[] = {
        { 200, R"({"other": []})" },
        { 404, R"({"packs": []})" },
        { 200, "not json" },
        { 200, R"({"packs": {"core": 1}})" },
        { 200, R"([1, 2])" },
    };
    for (const auto& c : cases) {
        SyncFixture f;
        f.server.reply("GET", "/bad/tlw/packs.json", c.status, c.body);
        f.serve_manifest({});
        f.candidates = { f.server.url("/bad"), f.server.url("/ops") };
        LogCapture log;
        f.start();
        ASSERT_TRUE(f.settle()) << c.body;
        EXPECT_EQ(f.answer, true) << c.body;
        EXPECT_TRUE(log.contains("[dl] 候選位址無回應：" + f.server.url("/bad"))) << c.body;
        EXPECT_EQ(f.remembered, std::vector<std::string> { f.server.url("/ops") }) << c.body;
    }
}

TEST(PackSync, ReceiptsDecideCurrentAdoptOrNeeded)
{
    SyncFixture f;
    ASSERT_TRUE(Files::make_folders(f.priv("data/present")));
    // Receipts may hold the version as text or as a number.
    const json receipts = { { "same_text", "3" }, { "same_number", 3 }, { "lower", 2 }, { "higher", "4" } };
    struct Case {
        json record;
        PackDecision decision;
    };
    // A receipt decides before the probe does. "3" equals 3, and such a pack is current even when
    // its probe path is absent. Any other version means a download, also a higher one: "4" against
    // 3 is NEEDED, with no ordering applied. Without a receipt, an existing probe path means
    // ADOPT, while an absent or empty one means NEEDED.
    const Case cases[] = {
        { pack("same_text", 3, "data/absent"), PackDecision::CURRENT }, // "3" against 3
        { pack("same_number", 3, ""), PackDecision::CURRENT },
        { pack("lower", 3, "data/present"), PackDecision::NEEDED },
        { pack("higher", 3, "data/present"), PackDecision::NEEDED },
        { pack("new_present", 3, "data/present"), PackDecision::ADOPT },
        { pack("new_absent", 3, "data/absent"), PackDecision::NEEDED },
        { pack("new_empty", 3, ""), PackDecision::NEEDED },
    };
    for (const auto& c : cases) {
        auto record = PackRecord::read(c.record, 0);
        ASSERT_TRUE(record);
        EXPECT_EQ(f.sync->decide(*record, receipts), c.decision) << c.record.dump();
    }
}

TEST(PackSync, AdoptedPacksAreRecordedWithTheManifestsVersionWithoutADownload)
{
    SyncFixture f;
    ASSERT_TRUE(Files::make_folders(f.priv("data/Setting")));
    // core has a matching receipt, so just extra, whose probe exists but which has no receipt, is
    // adopted. That is the 1 in the log line below.
    ASSERT_TRUE(Files::write_text(f.priv("data/.packs.json"), R"({"core":"7"})"));
    f.serve_manifest({ pack("core", 7, "data/Setting"), pack("extra", 2, "data/Setting") });
    LogCapture log;
    f.start();
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(f.answer, true);
    EXPECT_TRUE(log.contains("[dl] 認領既有內容 1 包"));
    EXPECT_TRUE(log.contains("[dl] 分包同步：全部最新（2 包）"));
    EXPECT_EQ(f.message(), "boot/up_to_date");
    EXPECT_EQ(f.screen->bar().value(), 100);
    // The receipt of core keeps its text form, as a current pack is not rewritten; extra gets the
    // manifest's number.
    EXPECT_EQ(f.receipts(), (json { { "core", "7" }, { "extra", 2 } }));
    EXPECT_TRUE(f.pack_requests().empty());
}

TEST(PackSync, AfterTheSecondOfThreePacksFailsRetryFetchesOnlyTheSecondAndThird)
{
    // The two ways to fail: a complete error answer with status 500, and an archive that breaks
    // off halfway.
    for (bool cut_off : { false, true }) {
        SyncFixture f;
        f.serve_manifest({ pack("one", 1, "data/one"), pack("two", 1, "data/two"), pack("three", 1, "data/three") });
        f.serve_pack("one", f.pack_zip("one"));
        f.serve_pack("three", f.pack_zip("three"));
        std::string two = f.pack_zip("two");
        // The handler runs on a server thread while the test flips the flag, so the flag is
        // atomic, and shared because the handler keeps its own copy of the pointer.
        auto broken = std::make_shared<std::atomic<bool>>(true);
        f.server.route("GET", "/ops/tlw/packs/two.zip", [two, broken, cut_off](const httplib::Request&, httplib::Response& r) {
            if (!*broken) {
                r.set_content(two, "application/zip");
            } else if (cut_off) {
                auto body = std::make_shared<std::string>(two);
                // Announces the full size, sends half at offset 0 and returns false on the next
                // call, which drops the connection. The client is left with fewer bytes than
                // promised.
                r.set_content_provider(body->size(), "application/zip",
                    [body](size_t offset, size_t, httplib::DataSink& sink) {
                        return offset == 0 && sink.write(body->data(), body->size() / 2);
                    });
            } else {
                r.status = 500;
                r.set_content("server trouble", "text/plain");
            }
        });
        LogCapture log;
        f.start();
        ASSERT_TRUE(f.settle());
        EXPECT_FALSE(f.answer.has_value());
        EXPECT_EQ(f.message(), "boot/download_interrupted");
        EXPECT_TRUE(log.contains("[dl] two 下載失敗 result=")) << cut_off;
        EXPECT_FALSE(Files::exists(f.priv("dl_two.zip")));
        // The receipt is written after each pack, not at the end, so the first pack survives the
        // failure of the second.
        EXPECT_EQ(f.receipts(), (json { { "one", 1 } }));

        *broken = false;
        f.press_retry();
        ASSERT_TRUE(pump_until(f.h, [&] { return f.answer.has_value(); }));
        // Packs are fetched one after the other: "three" is first asked for after "two" has
        // succeeded, and "one" is not fetched again.
        EXPECT_EQ(f.pack_requests(),
            (std::vector<std::string> { "/ops/tlw/packs/one.zip", "/ops/tlw/packs/two.zip", "/ops/tlw/packs/two.zip",
                "/ops/tlw/packs/three.zip" }));
        EXPECT_EQ(f.receipts(), (json { { "one", 1 }, { "two", 1 }, { "three", 1 } }));
        EXPECT_EQ(Files::read_text(f.priv("data/three/a.txt")).value_or(""), "three");
        EXPECT_EQ(f.message(), "boot/ready_packs");
    }
}

TEST(PackSync, AStalledDownloadEndsAtTheStallLimit)
{
    SyncFixture f(1.0);
    f.serve_manifest({ pack("core", 1, "data/core", 4096) });
    // Sends 100 bytes of 4096 and then pauses for 30 seconds, so the transfer has begun when it
    // stalls. With a stall limit of 1 second it must end long before the next chunk.
    f.server.reply_in_chunks("/ops/tlw/packs/core.zip", std::string(4096, 'x'), 100, 30.0);
    LogCapture log;
    f.start();
    auto began = std::chrono::steady_clock::now();
    ASSERT_TRUE(f.settle(10));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_EQ(f.message(), "boot/download_interrupted");
    EXPECT_TRUE(log.contains("[dl] core 下載失敗 result="));
    EXPECT_GE(seconds, 1.0); // at the stall limit, not before
    EXPECT_LT(seconds, 9.0); // well before the server's next chunk at 30 s
    EXPECT_FALSE(Files::exists(f.priv("dl_core.zip")));
}

TEST(PackSync, AnErrorPageIsAFailedTransferNotAnArchive)
{
    SyncFixture f;
    f.serve_manifest({ pack("core", 1, "data/core") });
    f.server.reply("GET", "/ops/tlw/packs/core.zip", 404, "<html>not here</html>", "text/html");
    f.start();
    ASSERT_TRUE(f.settle());
    // The body arrives whole, but the status makes it a failed download; treating it as an archive
    // would give boot/unpack_failed instead.
    EXPECT_EQ(f.message(), "boot/download_interrupted");
    EXPECT_FALSE(Files::exists(f.priv("dl_core.zip")));
    EXPECT_FALSE(Files::exists(f.priv("data/.packs.json")));
}

TEST(PackSync, AnArchiveOfFoldersOnlyOrAHostileEntryFailsTheUnpackWritingNothing)
{
    // The first archive has no file at all. The others put a good file before an entry that must
    // be refused: a path leading upwards, an absolute path, a backslash, a drive prefix and a
    // link. The good file comes first so that the test notices if it is left on disk when a later
    // entry is refused.
    const std::vector<std::vector<ZipBuilderEntry>> archives = {
        { { "data/", "", ZipBuilderEntry::Kind::FOLDER }, { "data/core/", "", ZipBuilderEntry::Kind::FOLDER } },
        { { "data/core/a.txt", "a" }, { "../x", "x" } },
        { { "data/core/a.txt", "a" }, { "/abs", "x" } },
        { { "data/core/a.txt", "a" }, { "a\\b", "x" } },
        { { "data/core/a.txt", "a" }, { "C:x", "x" } },
        { { "data/core/a.txt", "a" }, { "data/core/link", "/etc/passwd", ZipBuilderEntry::Kind::LINK } },
    };
    for (size_t i = 0; i < archives.size(); ++i) {
        SyncFixture f;
        f.serve_manifest({ pack("core", 1, "") });
        f.serve_pack("core", zip_bytes(f.dir, archives[i]));
        LogCapture log;
        f.start();
        ASSERT_TRUE(f.settle()) << i;
        EXPECT_EQ(f.message(), "boot/unpack_failed") << i;
        EXPECT_TRUE(log.contains("[dl] core 解壓失敗（")) << i;
        EXPECT_FALSE(Files::exists(f.priv("dl_core.zip"))) << i;
        EXPECT_FALSE(Files::exists(f.priv("data/core/a.txt"))) << i;
        // "../x" counted from the private folder would land here, one level up.
        EXPECT_FALSE(Files::exists(f.dir / "x")) << i;
        EXPECT_FALSE(Files::exists(f.priv("data/.packs.json"))) << i;
    }
}

TEST(PackSync, ALeftoverArchiveIsUnpackedOnlyWhenItsRecordMatchesTheManifest)
{
    for (bool matching : { true, false }) {
        SyncFixture f;
        f.serve_manifest({ pack("core", 5, "data/core/a.txt", 3) });
        f.serve_pack("core", zip_bytes(f.dir, { { "data/core/a.txt", "new" } }));
        // The sync has not run yet, so the private folder must be made before a leftover can be
        // put in it.
        ASSERT_TRUE(Files::make_folders(f.priv("")));
        ASSERT_TRUE(ZipBuilder::write(f.priv("dl_core.zip"), { { "data/core/a.txt", "old" } }));
        // Version and size are compared with the manifest's values, not with the archive itself: 3
        // bytes is far less than any zip file takes. With version 4 against 5 the leftover must be
        // dropped.
        json record = { { "version", matching ? 5 : 4 }, { "bytes", 3 } };
        ASSERT_TRUE(Files::write_text(f.priv("dl_core.zip.json"), record.dump()));
        f.start();
        ASSERT_TRUE(f.settle());
        EXPECT_EQ(f.answer, true);
        EXPECT_EQ(f.pack_requests().size(), matching ? 0u : 1u);
        // The two archives differ in content, so the text shows which one was unpacked.
        EXPECT_EQ(Files::read_text(f.priv("data/core/a.txt")).value_or(""), matching ? "old" : "new");
        EXPECT_FALSE(Files::exists(f.priv("dl_core.zip")));
        EXPECT_FALSE(Files::exists(f.priv("dl_core.zip.json")));
    }
}

TEST(PackSync, ALeftoverWithoutItsRecordIsFetchedAgain)
{
    SyncFixture f;
    // The probe names the file inside the archive, which is not unpacked yet, so the pack is
    // needed and the leftover gets considered.
    f.serve_manifest({ pack("core", 5, "data/core/a.txt") });
    f.serve_pack("core", zip_bytes(f.dir, { { "data/core/a.txt", "new" } }));
    ASSERT_TRUE(Files::make_folders(f.priv("")));
    ASSERT_TRUE(ZipBuilder::write(f.priv("dl_core.zip"), { { "data/core/a.txt", "old" } }));
    f.start();
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(f.pack_requests().size(), 1u);
    EXPECT_EQ(Files::read_text(f.priv("data/core/a.txt")).value_or(""), "new");
}

TEST(PackSync, APackWithAnEmptyProbeInstallsOnceAndIsCurrentOnTheNextStart)
{
    SyncFixture f;
    // An empty probe can never lead to adoption, so the receipt alone can make this pack current
    // on the next start.
    f.serve_manifest({ pack("media", "2024.1", "") });
    f.serve_pack("media", f.pack_zip("media"));
    f.start();
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(f.answer, true);
    EXPECT_EQ(f.receipts(), (json { { "media", "2024.1" } }));

    LogCapture log;
    f.start();
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(f.answer, true);
    EXPECT_TRUE(log.contains("[dl] 分包同步：全部最新（1 包）"));
    // Counts both starts together: the single request belongs to the first.
    EXPECT_EQ(f.pack_requests().size(), 1u);
}

TEST(PackSync, RecordsWithAnUnsafeOrMissingNameFileOrProbeAreSkippedWithTheirLine)
{
    SyncFixture f;
    json bad_name = pack("x", 1, "");
    bad_name["name"] = "../evil";
    json bad_file = pack("y", 1, "");
    bad_file["file"] = "../../etc/passwd";
    json no_version = pack("z", 1, "");
    no_version.erase("version");
    // Seven records are refused: the three altered above, three with a probe that is absolute,
    // climbs upwards or has a backslash, and a plain string. They are skipped one by one, so the
    // good record in the same manifest is still installed.
    f.serve_manifest({ bad_name, bad_file, no_version, pack("p1", 1, "/etc"), pack("p2", 1, "data/../../x"),
        pack("p3", 1, "data\\x"), "not a record", pack("good", 1, "data/good") });
    f.serve_pack("good", f.pack_zip("good"));
    LogCapture log;
    f.start();
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(f.answer, true);
    EXPECT_EQ(log.count("[dl] 分包記錄 #"), 7u);
    EXPECT_TRUE(log.contains("[dl] 需下載 1 包，共 0 MB"));
    EXPECT_EQ(f.pack_requests(), std::vector<std::string> { "/ops/tlw/packs/good.zip" });
    EXPECT_EQ(f.receipts(), (json { { "good", 1 } }));
}

TEST(PackSync, TheBarRisesThroughADownloadAndTheUnpackShowsAfterTheFirstAndEveryFiftiethFile)
{
    SyncFixture f;
    std::vector<ZipBuilderEntry> entries;
    // The folder counts as an entry, so with 120 files the total shown while unpacking is 121.
    entries.push_back({ "data/big/", "", ZipBuilderEntry::Kind::FOLDER });
    for (int i = 0; i < 120; ++i)
        entries.push_back({ "data/big/f" + std::to_string(i) + ".txt", std::string(2000, 'a' + i % 26) });
    std::string archive = zip_bytes(f.dir, entries);
    f.serve_manifest({ pack("big", 1, "data/big", archive.size()) });
    // A quarter of the size plus one gives four chunks, for example 251, 251, 251 and 247 of 1000.
    // The pauses between them leave frames in which the bar stands between 0 and 100.
    f.server.reply_in_chunks("/ops/tlw/packs/big.zip", archive, archive.size() / 4 + 1, 0.3);
    ASSERT_TRUE(Files::make_folders(f.dir / "res/i18n"));
    // Translates just the two progress texts so that their numbers can be read; keys not listed
    // here, such as boot/ready_packs, still show as they are. {0} receives "1/1 big", the position
    // and name of the pack.
    ASSERT_TRUE(Files::write_text(f.dir / "res/i18n/translations.csv",
        "keys,zh_TW\nboot/unpacking,unpack {0} {1}/{2}\nboot/downloading,get {0} {1}/{2}\n"));
    f.h.app().add_service<I18n>(I18nSetup { f.dir / "res", {}, {} });
    std::vector<double> bars;
    std::vector<std::string> messages;
    f.start();
    ASSERT_TRUE(pump_until(f.h, [&] {
        // Runs on each check of the wait and stores a value only when it changes, so the lists
        // hold the sequence seen without repeats.
        if (bars.empty() || bars.back() != f.screen->bar().value())
            bars.push_back(f.screen->bar().value());
        if (messages.empty() || messages.back() != f.message())
            messages.push_back(f.message());
        return f.answer.has_value() || f.screen->retry().is_visible();
    }));
    EXPECT_EQ(f.answer, true);
    // The bar may show another value before the download starts, so the rising order is checked
    // from the first 0 onwards.
    auto zero = std::find(bars.begin(), bars.end(), 0.0);
    ASSERT_NE(zero, bars.end());
    EXPECT_TRUE(std::any_of(zero, bars.end(), [](double b) { return b > 0 && b < 100; }));
    EXPECT_TRUE(std::is_sorted(zero, bars.end()));
    EXPECT_EQ(bars.back(), 100);
    std::vector<std::string> unpacking;
    for (const auto& m : messages)
        if (m.rfind("unpack ", 0) == 0)
            unpacking.push_back(m);
    // Entry 1 and then each multiple of 50 is shown; the last entry, 121, gets no message of its
    // own.
    EXPECT_EQ(unpacking, (std::vector<std::string> { "unpack 1/1 big 1/121", "unpack 1/1 big 50/121", "unpack 1/1 big 100/121" }));
    // The archive is built from 240,000 bytes of text, too little for the download counts to leave
    // 0.
    EXPECT_TRUE(std::count(messages.begin(), messages.end(), "get 1/1 big 0/0") >= 1);
    EXPECT_EQ(f.message(), "boot/ready_packs");
}

} // namespace tlw::test
