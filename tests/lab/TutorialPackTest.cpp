/*
 * Runs the tutorial pack inside an app harness, on archives built on the spot and handed over as a
 * file or served by loopback HTTP servers. PackRig's unpack() and download() start the pack's
 * asynchronous work and keep the app running until the callback has stored an outcome, so a test
 * reads like a plain call. The tests then check the files under root(), is_present() and the
 * progress messages gathered on the way. Where a server is to be reached, its address has to go
 * through set_candidates() before download().
 */
#include "lab/TutorialPack.h"

#include "prescription/OpsBeacon.h"
#include "tests/shell/EnvGuard.h"
#include "tests/support/AppHarness.h"
#include "tests/support/FileText.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <optional>
#include <sstream>

using namespace tlw;
using namespace tlw::test;

namespace fs = std::filesystem;

namespace {

using Kind = ZipBuilderEntry::Kind;

std::string zip_bytes(const TempDir& dir, const std::vector<ZipBuilderEntry>& entries)
{
    const fs::path path = dir / "built.zip";
    EXPECT_TRUE(ZipBuilder::write(path, entries));
    return file_text(path);
}

// One entry with a single frame: with Flying_000.png beside it the pack is complete enough for
// is_present().
const std::string MANIFEST_TEXT = R"({"Flying":{"type":"classic","frames":1}})";

// The folder is declared first and so destroyed last, after the app that works in it. `pack` is a
// plain pointer to an object added to the harness screen.
struct PackRig {
    TempDir dir;
    AppHarness h;
    TutorialPack* pack = nullptr;
    std::vector<std::string> messages;

    PackRig()
    {
        fs::create_directories(private_data());
        TutorialPackSetup setup;
        setup.private_data = private_data();
        setup.timeout_seconds = 5;
        pack = &h.screen().add<TutorialPack>(setup);
        pack->on_message = [this](const std::string& text) { messages.push_back(text); };
    }
    fs::path private_data() const { return dir / "private"; }
    fs::path root() const { return pack->root(); }

    void set_candidates(const std::vector<std::string>& bases)
    {
        // The temporary stream is closed at the end of this statement, so the record is complete
        // on disk before the beacon is given its path.
        std::ofstream(dir / "version.json") << nlohmann::json { { "ops_urls", bases } }.dump();
        h.app().add_service<OpsBeacon>(dir / "version.json");
    }

    Result<size_t> unpack(const std::vector<ZipBuilderEntry>& entries)
    {
        const fs::path archive = dir / "pack.zip";
        EXPECT_TRUE(ZipBuilder::write(archive, entries));
        std::optional<Result<size_t>> out;
        // The callback writes to a local variable, so the frames are stepped here until it has
        // run. An outcome that stays empty becomes the error "did not end".
        pack->start(pack->unpack(archive), [&out](Result<size_t> result) { out = std::move(result); });
        EXPECT_TRUE(h.step_until([&] { return out.has_value(); }, 2000));
        return out.value_or(make_error("did not end"));
    }

    bool download()
    {
        std::optional<bool> out;
        pack->start(pack->download(), [&out](bool ok) { out = ok; });
        // This expectation fails the test when no outcome arrives, so the false returned then
        // cannot pass for a download that ended in failure.
        EXPECT_TRUE(pump_until(h, [&] { return out.has_value(); }, 30));
        return out.value_or(false);
    }
};

} // namespace

// Good and refused entries alternate, so an unpack that stopped at the first refusal would miss
// b.png and c.png. Nine entries go in; the climbing path, the absolute one, the backslash, the
// drive letter, the link and the folder are left out, which gives a count of 3.
TEST(TutorialPack, RefusedEntriesAreSkippedAndTheRestIsWritten)
{
    PackRig rig;
    auto result = rig.unpack({
        { "../evil.png", "x" },
        { "tutorial/a.png", "a" },
        { "/abs.png", "x" },
        { "tutorial/b.png", "b" },
        { "a\\b.png", "x" },
        { "C:x.png", "x" },
        { "tutorial/link.png", "/etc/passwd", Kind::LINK },
        { "dir/", "", Kind::FOLDER },
        { "tutorial/c.png", "c" },
    });
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(result.value(), 3u);
    EXPECT_EQ(file_text(rig.root() / "tutorial/a.png"), "a");
    EXPECT_EQ(file_text(rig.root() / "tutorial/b.png"), "b");
    EXPECT_EQ(file_text(rig.root() / "tutorial/c.png"), "c");
    EXPECT_FALSE(fs::exists(rig.root().parent_path() / "evil.png"));
    EXPECT_FALSE(fs::exists(rig.root() / "abs.png"));
    EXPECT_FALSE(fs::exists(rig.root() / "a\\b.png"));
    EXPECT_FALSE(fs::exists(rig.root() / "C:x.png"));
    // symlink_status() looks at the link itself, so even a link with no target would be noticed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(rig.root() / "tutorial/link.png")));
    EXPECT_FALSE(fs::exists(rig.root() / "dir"));
}

TEST(TutorialPack, TheManifestIsWrittenLastEvenWhenListedFirst)
{
    PackRig rig;
    EXPECT_FALSE(rig.pack->is_present());
    auto result = rig.unpack({
        { "tutorial/manifest.json", MANIFEST_TEXT },
        { "tutorial/Flying/Flying_000.png", "png0" },
    });
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(file_text(rig.root() / "tutorial/Flying/Flying_000.png"), "png0");
    EXPECT_EQ(file_text(rig.root() / "tutorial/manifest.json"), MANIFEST_TEXT);
    EXPECT_TRUE(rig.pack->is_present());
    const auto png_time = fs::last_write_time(rig.root() / "tutorial/Flying/Flying_000.png");
    // Less or equal, since two quick writes may carry the same time stamp.
    EXPECT_LE(png_time, fs::last_write_time(rig.root() / "tutorial/manifest.json"));
}

// The folder in the way is not empty, so it can't simply be removed and replaced by the file.
// Flying_000.png is listed ahead of the blocked entry and is already written when the failure
// comes, while the manifest, though listed first, is still held back.
TEST(TutorialPack, AnUnwritableTargetFailsAndLeavesNoManifest)
{
    PackRig rig;
    // A folder stands where a file of the pack goes.
    fs::create_directories(rig.root() / "tutorial/Flying/Flying_001.png/inside");
    auto result = rig.unpack({
        { "tutorial/manifest.json", MANIFEST_TEXT },
        { "tutorial/Flying/Flying_000.png", "png0" },
        { "tutorial/Flying/Flying_001.png", "png1" },
    });
    EXPECT_FALSE(result);
    EXPECT_FALSE(rig.pack->is_present()) << "a pack cut short must be fetched again";
    EXPECT_TRUE(fs::exists(rig.root() / "tutorial/Flying/Flying_000.png")) << "what was written stays";
}

TEST(TutorialPack, ABrokenArchiveFails)
{
    PackRig rig;
    std::ofstream(rig.dir / "junk.zip") << "not a zip";
    std::optional<Result<size_t>> out;
    rig.pack->start(rig.pack->unpack(rig.dir / "junk.zip"), [&out](Result<size_t> r) { out = std::move(r); });
    // ASSERT, because the next line dereferences `out`, which must hold a value by then.
    ASSERT_TRUE(rig.h.step_until([&] { return out.has_value(); }));
    EXPECT_FALSE(*out);
    EXPECT_FALSE(rig.pack->is_present());
}

// The total counts entries, folder included (130 + 1 = 131), while the result counts written files
// (130). Messages come at 60 and 120; the next would be due at 180, so none marks the end.
TEST(TutorialPack, ProgressIsShownAfterEverySixtyFilesWithAFrameBetween)
{
    PackRig rig;
    std::vector<ZipBuilderEntry> entries;
    for (int i = 0; i < 130; ++i)
        entries.push_back({ "tutorial/f" + std::to_string(i) + ".png", "x" });
    entries.push_back({ "tutorial/", "", Kind::FOLDER });
    auto result = rig.unpack(entries);
    ASSERT_TRUE(result);
    EXPECT_EQ(result.value(), 130u);
    EXPECT_EQ(rig.messages, (std::vector<std::string> { "解壓中… 60/131", "解壓中… 120/131" }));
}

TEST(TutorialPack, DownloadTriesTheNextCandidateAndDeletesTheArchive)
{
    PackRig rig;
    HttpTestServer missing;
    HttpTestServer serving;
    missing.reply("GET", "/tlw/tutorial.zip", 404, "no");
    serving.reply("GET", "/tlw/tutorial.zip", 200,
        zip_bytes(rig.dir,
            { { "tutorial/manifest.json", MANIFEST_TEXT }, { "tutorial/Flying/Flying_000.png", "png0" } }),
        "application/zip");
    rig.set_candidates({ missing.url(""), serving.url("") });
    EXPECT_TRUE(rig.download());
    EXPECT_TRUE(rig.pack->is_present());
    EXPECT_FALSE(fs::exists(rig.pack->download_file()));
    // One request here shows that the failing candidate was asked, and asked once, before the
    // second one served the pack.
    EXPECT_EQ(missing.request_count(), 1u);
    EXPECT_EQ(serving.request_count(), 1u);
}

// Three kinds of failure in a row: an error status, a good status with a body that is no archive,
// and a refused connection.
TEST(TutorialPack, DownloadFailsWhenEveryCandidateFails)
{
    PackRig rig;
    HttpTestServer missing;
    HttpTestServer broken;
    missing.reply("GET", "/tlw/tutorial.zip", 404, "no");
    broken.reply("GET", "/tlw/tutorial.zip", 200, "not a zip at all");
    rig.set_candidates({ missing.url(""), broken.url(""), missing.refused_url("") });
    EXPECT_FALSE(rig.download());
    EXPECT_FALSE(rig.pack->is_present());
}

// No beacon is registered at all here, which is a different case from a beacon with an empty list.
TEST(TutorialPack, DownloadWithoutCandidatesFails)
{
    PackRig rig;
    EXPECT_FALSE(rig.download());
}

TEST(TutorialPack, ASlowDownloadShowsTheMebibytesRising)
{
    PackRig rig;
    HttpTestServer slow;
    std::string big(3u << 20, 'z');
    // 3 MiB in pieces of 256 KiB makes 12 chunks, so the body arrives bit by bit and the count can
    // be seen rising.
    slow.reply_in_chunks("/tlw/tutorial.zip", big, 256u << 10, 0.05);
    rig.set_candidates({ slow.url("") });
    (void)rig.download(); // not a ZIP: the progress is what counts here
    std::vector<int> shown;
    for (const std::string& text : rig.messages) {
        int mb = -1;
        if (std::sscanf(text.c_str(), "下載中… %d MB", &mb) == 1)
            shown.push_back(mb);
    }
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), 0);
    // How far the last text gets depends on timing, so 1 is enough although the body has 3 MiB.
    EXPECT_GE(shown.back(), 1);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
}
