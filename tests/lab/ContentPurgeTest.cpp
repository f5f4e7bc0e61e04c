/*
 * Checks that ContentPurge deletes a fixed list of entries under data/ and leaves their neighbours
 * and the targets of links alone. A fixture lays out a data folder with four of the listed
 * entries, two unlisted ones and a link leading outside. The first tests run the purge directly,
 * and the last one opens the action lab screen with each pairing of platform and build to see when
 * the purge happens.
 */
#include "lab/ContentPurge.h"

#include "runtime/Log.h"
#include "tests/lab/LabRig.h"
#include "tests/shell/EnvGuard.h"

#include <gtest/gtest.h>

using namespace tlw;
using namespace tlw::test;

namespace fs = std::filesystem;

namespace {

// Makes the parent folders as well, so it also brings back a folder that the purge has removed.
void touch(const fs::path& path, const std::string& text = "x")
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// data/ as a product build leaves it: game content, the UI art pack, a link
// from inside Setting to a file outside, and ProgramIcon missing.
struct PurgeFixture {
    fs::path data;
    fs::path outside;
    // The two paths must be separate trees, because keep.txt has to lie outside everything that is
    // purged.
    explicit PurgeFixture(const fs::path& private_data, const fs::path& elsewhere)
        : data(private_data / "data")
        , outside(elsewhere / "keep.txt")
    {
        touch(data / "extracted" / "Game01" / "bg.png");
        touch(data / "Setting" / "games.json");
        touch(data / "Setting" / "deep" / "more.json");
        touch(outside, "outside");
        // A delete that followed this link would take keep.txt with it, and
        // untouched_besides_the_list() would turn false.
        fs::create_symlink(outside, data / "Setting" / "link.txt");
        touch(data / "avatar" / "a.png");
        touch(data / ".packs.json", "{}");
        touch(data / "extracted_ui" / "tutorial" / "manifest.json");
        touch(data / "notes.txt");
    }
    bool untouched_besides_the_list() const
    {
        return fs::exists(data / "extracted_ui" / "tutorial" / "manifest.json") && fs::exists(data / "notes.txt")
            && fs::exists(outside);
    }
    // True only while all four entries exist, so a false result means that at least one is gone.
    // The first test therefore also checks the number removed and a log line for each name.
    bool content_there() const
    {
        return fs::exists(data / "extracted") && fs::exists(data / "Setting") && fs::exists(data / "avatar")
            && fs::exists(data / ".packs.json");
    }
};

} // namespace

TEST(ContentPurge, RemovesTheListedContentAndLogsEachEntry)
{
    TempDir dir;
    PurgeFixture fixture(dir / "private", dir / "elsewhere");
    LogCapture captured;
    const auto removed = ContentPurge(dir / "private").run();
    // Four and not five, as ProgramIcon was never made.
    EXPECT_EQ(removed.size(), 4u);
    EXPECT_FALSE(fixture.content_there());
    EXPECT_FALSE(fs::exists(fixture.data / "Setting"));
    EXPECT_TRUE(fixture.untouched_besides_the_list()) << "the link's target and the UI art pack stay";
    for (const char* name : { "extracted", "Setting", "avatar", ".packs.json" })
        EXPECT_TRUE(captured.contains("[VazudiZiv] 清除誤下載內容：" + (fixture.data / name).string())) << name;
    EXPECT_FALSE(captured.contains("ProgramIcon")) << "a missing entry is skipped without a line";
    EXPECT_EQ(captured.count("[VazudiZiv] 清除誤下載內容："), 4u);
}

TEST(ContentPurge, AnEntryThatIsALinkGoesAsALink)
{
    TempDir dir;
    touch(dir / "elsewhere" / "a.json");
    fs::create_directories(dir / "private" / "data");
    // Here the listed entry itself is a link to a folder, not a folder with a link inside it.
    fs::create_directory_symlink(dir / "elsewhere", dir / "private" / "data" / "Setting");
    ContentPurge(dir / "private").run();
    // symlink_status looks at the link itself, so a link left behind would be noticed even if its
    // target were gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "private" / "data" / "Setting")));
    EXPECT_TRUE(fs::exists(dir / "elsewhere" / "a.json"));
}

TEST(ContentPurge, TheActionLabPurgesOnlyOnAndroidInTheLaboratoryBuild)
{
    // Both conditions must hold: of the four pairings only the first purges.
    struct Case {
        bool android, laboratory, purged;
    } cases[] = { { true, true, true }, { false, true, false }, { true, false, false }, { false, false, false } };
    for (const Case& c : cases) {
        LabRig rig;
        EnvGuard data { "TLW_PRIVATE_DATA", rig.private_data().string() };
        // The content must be in place before open_screen, since the purge runs while the screen
        // is being built.
        PurgeFixture fixture(rig.private_data(), rig.folder / "elsewhere");
        ActionLabSetup setup;
        setup.clock = rig.clock();
        setup.private_data = rig.private_data();
        setup.android = c.android;
        setup.laboratory_build = c.laboratory;
        rig.h.app().open_screen<ActionLabScreen>(std::move(setup));
        rig.step();
        EXPECT_EQ(fixture.content_there(), !c.purged) << c.android << c.laboratory;
        EXPECT_TRUE(fixture.untouched_besides_the_list());
        // Once, while the screen is built.
        touch(fixture.data / "Setting" / "later.json");
        rig.step(3);
        // In the purging case touch() has just made Setting again. The file must outlive three
        // more steps, which shows that the purge is not repeated on each frame.
        EXPECT_TRUE(fs::exists(fixture.data / "Setting" / "later.json"));
    }
}
