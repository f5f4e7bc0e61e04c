#include "platform/ZipExtractor.h"

#include "platform/Files.h"
#include "runtime/Log.h"
#include "tests/platform/ZipBuilder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <map>

namespace tlw::test {

namespace fs = std::filesystem;
using Kind = ZipBuilderEntry::Kind;

// Every file and folder below `root`, by relative name; folders map to "/".
std::map<std::string, std::string> tree_of(const fs::path& root)
{
    std::map<std::string, std::string> tree;
    if (!fs::exists(root))
        return tree;
    for (auto& entry : fs::recursive_directory_iterator(root)) {
        std::string name = fs::relative(entry.path(), root).generic_string();
        tree[name] = entry.is_directory() ? "/" : Files::read_text(entry.path()).value();
    }
    return tree;
}

TEST(ZipExtractor, RefusesEveryHostileNameAndWritesNothing)
{
    struct Case {
        ZipBuilderEntry entry;
        const char* reason;
    } cases[] = {
        { { "/etc/evil", "x" }, "an absolute name" },
        { { "../evil", "x" }, "a \"..\" part" },
        { { "safe/../../evil", "x" }, "a \"..\" part" },
        { { "safe/..", "x" }, "a \"..\" part" },
        { { "..\\evil", "x" }, "a back slash" },
        { { "safe\\file", "x" }, "a back slash" },
        { { "C:/evil", "x" }, "a drive letter" },
        { { "c:evil", "x" }, "a drive letter" },
        { { "safe/D:/evil", "x" }, "a drive letter" },
        { { "innocent_link", "/etc/passwd", Kind::LINK }, "a symbolic link" },
        { { "./", "", Kind::FOLDER }, "no file name" },
    };
    for (auto& c : cases) {
        TempDir dir;
        ASSERT_TRUE(ZipBuilder::write(dir / "hostile.zip", { { "good.txt", "fine" }, c.entry }));
        LogCapture capture;
        auto extracted = ZipExtractor::extract(dir / "hostile.zip", dir / "target");
        ASSERT_FALSE(extracted) << c.entry.name;
        EXPECT_NE(extracted.error().find(c.reason), std::string::npos) << c.entry.name << ": " << extracted.error();
        EXPECT_TRUE(capture.contains("[Zip] refused the entry")) << c.entry.name;
        EXPECT_TRUE(tree_of(dir / "target").empty()) << c.entry.name;
        EXPECT_EQ(tree_of(dir.path()).size(), 1u) << c.entry.name; // the archive alone
    }
}

TEST(ZipExtractor, ExtractsAGoodArchiveExactly)
{
    TempDir dir;
    std::string binary;
    for (int i = 0; i < 70000; ++i)
        binary += static_cast<char>(i * 31);
    ASSERT_TRUE(ZipBuilder::write(dir / "good.zip",
        {
            { "manifest.json", "{\"v\":2}" },
            { "art/", "", Kind::FOLDER },
            { "art/deep/er/pic.bin", binary },
            { "art/empty.txt", "" },
            { "only_folder/", "", Kind::FOLDER },
            { "./dotted//name.txt", "dots" },
            { "\xe4\xb8\xad\xe6\x96\x87.txt", "utf-8 name" },
        }));
    ASSERT_TRUE(Files::make_folders(dir / "target"));
    ASSERT_TRUE(Files::write_text(dir / "target" / "manifest.json", "old"));

    auto extracted = ZipExtractor::extract(dir / "good.zip", dir / "target");
    ASSERT_TRUE(extracted) << extracted.error();
    EXPECT_EQ(extracted.value(), 5u);
    std::map<std::string, std::string> expected = {
        { "manifest.json", "{\"v\":2}" },
        { "art", "/" },
        { "art/deep", "/" },
        { "art/deep/er", "/" },
        { "art/deep/er/pic.bin", binary },
        { "art/empty.txt", "" },
        { "only_folder", "/" },
        { "dotted", "/" },
        { "dotted/name.txt", "dots" },
        { "\xe4\xb8\xad\xe6\x96\x87.txt", "utf-8 name" },
    };
    EXPECT_EQ(tree_of(dir / "target"), expected);
}

TEST(ZipExtractor, ALinkAlreadyInTheTargetLeadsNowhere)
{
    TempDir dir;
    ASSERT_TRUE(Files::make_folders(dir / "outside"));
    ASSERT_TRUE(Files::write_text(dir / "outside" / "victim.txt", "untouched"));
    ASSERT_TRUE(Files::make_folders(dir / "target"));
    fs::create_directory_symlink(dir / "outside", dir / "target" / "inner");
    fs::create_symlink(dir / "outside" / "victim.txt", dir / "target" / "file_link");

    ASSERT_TRUE(ZipBuilder::write(dir / "a.zip", { { "inner/victim.txt", "overwritten" } }));
    auto through_folder = ZipExtractor::extract(dir / "a.zip", dir / "target");
    EXPECT_FALSE(through_folder);
    EXPECT_EQ(Files::read_text(dir / "outside" / "victim.txt").value(), "untouched");

    // A link at the destination itself is replaced, never written through.
    ASSERT_TRUE(ZipBuilder::write(dir / "b.zip", { { "file_link", "new" } }));
    ASSERT_TRUE(ZipExtractor::extract(dir / "b.zip", dir / "target"));
    EXPECT_FALSE(fs::is_symlink(dir / "target" / "file_link"));
    EXPECT_EQ(Files::read_text(dir / "target" / "file_link").value(), "new");
    EXPECT_EQ(Files::read_text(dir / "outside" / "victim.txt").value(), "untouched");
}

TEST(ZipExtractor, AMissingArchiveIsAnError)
{
    TempDir dir;
    LogCapture capture;
    EXPECT_FALSE(ZipExtractor::extract(dir / "none.zip", dir / "target"));
    EXPECT_TRUE(capture.contains("[Zip] cannot open the archive"));
}

} // namespace tlw::test
