/*
 * Drives an extraction by hand, one step() at a time, and looks at the target folder between and
 * after the steps. open() checks the whole archive, each step handles one entry, and the files
 * appear in the target only with the last step. An extraction destroyed before that leaves the
 * target as it was.
 */
#include "platform/ZipExtraction.h"

#include "platform/Files.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"

#include <gtest/gtest.h>

namespace tlw::test {

namespace fs = std::filesystem;
using Kind = ZipBuilderEntry::Kind;

TEST(ZipExtraction, WritesOneEntryPerStepAndPlacesTheFilesWithTheLast)
{
    TempDir dir;
    ASSERT_TRUE(ZipBuilder::write(dir / "a.zip",
        { { "data/", "", Kind::FOLDER }, { "data/one.txt", "1" }, { "data/sub/two.txt", "22" } }));
    auto opened = ZipExtraction::open(dir / "a.zip", dir / "target");
    ASSERT_TRUE(opened) << opened.error();
    // A reference into `opened`, which owns the extraction and has to outlive it.
    ZipExtraction& x = *opened.value();
    EXPECT_EQ(x.entry_count(), 3u);
    std::vector<bool> files;
    while (!x.finished()) {
        // Checked before each step, the last included, so a file placed too early is caught.
        EXPECT_FALSE(Files::exists(dir / "target/data/sub/two.txt")); // nothing in place before the end
        auto step = x.step();
        ASSERT_TRUE(step) << step.error();
        files.push_back(step.value());
    }
    // A step answers true for a file and false for a folder.
    EXPECT_EQ(files, (std::vector<bool> { false, true, true }));
    EXPECT_EQ(x.files_written(), 2u);
    EXPECT_EQ(Files::read_text(dir / "target/data/one.txt").value_or(""), "1");
    EXPECT_EQ(Files::read_text(dir / "target/data/sub/two.txt").value_or(""), "22");
    // A finished extraction answers a further step with an error, so callers must ask finished()
    // first.
    EXPECT_FALSE(x.step()); // nothing more to do
}

TEST(ZipExtraction, RefusesAHostileArchiveAtOpenBeforeAnyStep)
{
    TempDir dir;
    for (const char* name : { "../x", "/abs", "a\\b", "C:x" }) {
        // The harmless entry comes first, so an extraction that checked names only as it reached
        // them would have opened without complaint.
        ASSERT_TRUE(ZipBuilder::write(dir / "h.zip", { { "data/ok.txt", "ok" }, { name, "x" } }));
        EXPECT_FALSE(ZipExtraction::open(dir / "h.zip", dir / "target")) << name;
        EXPECT_FALSE(Files::exists(dir / "target/data")) << name;
    }
    ASSERT_TRUE(ZipBuilder::write(dir / "big.zip", { { "data/a.txt", std::string(5000, 'a') } }));
    ZipLimits small;
    // The one file declares 5000 bytes, 1000 more than this limit.
    small.max_total_bytes = 4000;
    EXPECT_FALSE(ZipExtraction::open(dir / "big.zip", dir / "target", small));
}

TEST(ZipExtraction, DroppedHalfWayItLeavesTheTargetAsItWas)
{
    TempDir dir;
    ASSERT_TRUE(Files::make_folders(dir / "target/data"));
    ASSERT_TRUE(Files::write_text(dir / "target/data/one.txt", "old"));
    ASSERT_TRUE(ZipBuilder::write(dir / "a.zip", { { "data/one.txt", "new" }, { "data/two.txt", "2" } }));
    {
        auto opened = ZipExtraction::open(dir / "a.zip", dir / "target");
        ASSERT_TRUE(opened);
        // One of two entries is done when the scope ends and the extraction is destroyed.
        ASSERT_TRUE(opened.value()->step());
    }
    std::vector<std::string> names;
    for (auto& item : fs::directory_iterator(dir / "target/data"))
        names.push_back(item.path().filename().string());
    // Listing the folder also shows that no temporary file is left beside the old one.
    EXPECT_EQ(names, std::vector<std::string> { "one.txt" });
    EXPECT_EQ(Files::read_text(dir / "target/data/one.txt").value_or(""), "old");
}

} // namespace tlw::test
