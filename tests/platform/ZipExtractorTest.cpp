/*
 * Feeds hostile and ordinary archives to the extractor and compares the whole target folder with
 * what should be there. A refusal is checked from several sides: the result has no value, its
 * error or the log names the reason, and the disk is unchanged. Most refusals rest on names and
 * declared sizes, before a byte is written; an entry that inflates past its declared size shows
 * itself only during the work, which must then be undone. write_entry() is held to the same rules
 * for a single entry.
 */
#include "platform/ZipExtractor.h"

#include "platform/Files.h"
#include "runtime/Log.h"
#include "tests/support/ZipBuilder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <map>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tlw::test {

namespace fs = std::filesystem;
using Kind = ZipBuilderEntry::Kind;

// Every file and folder below `root`, by relative name; folders map to "/".
std::map<std::string, std::string> tree_of(const fs::path& root)
{
    std::map<std::string, std::string> tree;
    // A missing root gives an empty map, the same as an empty folder, so callers who care about
    // the difference check exists() as well.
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
    // `reason` is a piece of the error text, so an archive refused for some other cause fails the
    // test.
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
        // A new folder for each case, so leftovers of one cannot hide or cause a failure in the
        // next.
        TempDir dir;
        // good.txt precedes the hostile entry and would be on disk if files were placed as they
        // were read.
        ASSERT_TRUE(ZipBuilder::write(dir / "hostile.zip", { { "good.txt", "fine" }, c.entry }));
        LogCapture capture;
        auto extracted = ZipExtractor::extract(dir / "hostile.zip", dir / "target");
        ASSERT_FALSE(extracted) << c.entry.name;
        EXPECT_NE(extracted.error().find(c.reason), std::string::npos) << c.entry.name << ": " << extracted.error();
        EXPECT_TRUE(capture.contains("[Zip] refused the entry")) << c.entry.name;
        EXPECT_TRUE(tree_of(dir / "target").empty()) << c.entry.name;
        // Looks at the folder around the target too, where "../evil" would have landed.
        EXPECT_EQ(tree_of(dir.path()).size(), 1u) << c.entry.name; // the archive alone
    }
}

TEST(ZipExtractor, ExtractsAGoodArchiveExactly)
{
    TempDir dir;
    std::string binary;
    // The cast keeps the low eight bits, so i = 9 gives 279 - 256 = 23. As 31 is odd, all 256 byte
    // values occur.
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
    // An older file of the same name, which the extraction has to replace.
    ASSERT_TRUE(Files::write_text(dir / "target" / "manifest.json", "old"));

    auto extracted = ZipExtractor::extract(dir / "good.zip", dir / "target");
    ASSERT_TRUE(extracted) << extracted.error();
    // Files only: seven entries less the two folders.
    EXPECT_EQ(extracted.value(), 5u);
    // "./dotted//name.txt" loses its "." and empty part, and art/deep and art/deep/er exist only
    // because the file below them needs them.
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
    // Two links lead out of the target: one stands where an entry needs a folder, the other where
    // an entry puts its file.
    fs::create_directory_symlink(dir / "outside", dir / "target" / "inner");
    fs::create_symlink(dir / "outside" / "victim.txt", dir / "target" / "file_link");

    ASSERT_TRUE(ZipBuilder::write(dir / "a.zip", { { "inner/victim.txt", "overwritten" } }));
    // "inner/victim.txt" has a harmless name; only the link found on disk makes it dangerous, so
    // checking names alone would not stop it.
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

TEST(ZipExtractor, AnArchiveOfFourGibibytesOfZerosIsRefusedWithNothingOnDisk)
{
    TempDir dir;
    std::vector<RawZipEntry> bomb;
    // Each entry inflates to 1000 MiB, 4194304000 bytes for the four together.
    for (int i = 0; i < 4; ++i)
        bomb.push_back(ZipBuilder::zeros("bomb/" + std::to_string(i) + ".bin", 1000ULL << 20));
    ASSERT_TRUE(ZipBuilder::write_raw(dir / "bomb.zip", bomb));
    // Makes sure the archive itself is small, below 8388608 bytes, so its size on disk gives no
    // hint of what it holds.
    ASSERT_LT(fs::file_size(dir / "bomb.zip"), 8u << 20);
    LogCapture capture;
    auto extracted = ZipExtractor::extract(dir / "bomb.zip", dir / "target");
    ASSERT_FALSE(extracted);
    EXPECT_NE(extracted.error().find("would inflate"), std::string::npos) << extracted.error();
    EXPECT_TRUE(capture.contains("[Zip] refused the archive"));
    // Not even the target folder is made, as the refusal comes before any writing.
    EXPECT_FALSE(fs::exists(dir / "target"));
    EXPECT_EQ(tree_of(dir.path()).size(), 1u) << "the archive alone";
}

TEST(ZipExtractor, DeclaredSizesBeyondTheCallersLimitAreRefusedBeforeWriting)
{
    TempDir dir;
    std::string noise;
    // Noise deflates badly, so the ratio of this archive stays low and the total size is what
    // decides.
    for (int i = 0; i < 300000; ++i)
        noise += static_cast<char>((i * 7919) ^ (i >> 3));
    ASSERT_TRUE(ZipBuilder::write(dir / "big.zip", { { "small.txt", "fits" }, { "noise.bin", noise } }));
    // The two entries declare 4 + 300000 = 300004 bytes, over this limit and under the 400000 used
    // below.
    auto extracted = ZipExtractor::extract(dir / "big.zip", dir / "target", ZipLimits { .max_total_bytes = 200000 });
    ASSERT_FALSE(extracted);
    EXPECT_NE(extracted.error().find("beyond the limit of 200000"), std::string::npos) << extracted.error();
    EXPECT_FALSE(fs::exists(dir / "target"));
    auto roomy = ZipExtractor::extract(dir / "big.zip", dir / "target", ZipLimits { .max_total_bytes = 400000 });
    ASSERT_TRUE(roomy) << roomy.error();
    EXPECT_EQ(roomy.value(), 2u);
}

TEST(ZipExtractor, AHugeEntryIsRefusedWithoutBeingReadIntoMemory)
{
    TempDir dir;
    // 1536 MiB of zeros, so reading the entry whole would show plainly in the memory figures.
    ASSERT_TRUE(ZipBuilder::write_raw(dir / "huge.zip", { ZipBuilder::zeros("huge.bin", 1536ULL << 20) }));
    // The child only refuses; what it kept at its peak beyond what it
    // had at the fork is what refusing cost.
    struct rusage before {};
    // Taken before the fork, as the child starts out with the parent's memory already in its own
    // count.
    getrusage(RUSAGE_SELF, &before);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto archive = ZipArchive::open(dir / "huge.zip");
        // Both ways in are tried: read() on the entry and extract() on the open archive.
        bool refused = archive && !archive->read(0) && !ZipExtractor::extract(archive.value(), dir / "target");
        // _exit() leaves at once, without running the parent's exit handlers or flushing its
        // buffered output a second time.
        _exit(refused ? 0 : 1);
    }
    int status = 0;
    struct rusage usage {};
    // wait4() reports the usage of this one child, where RUSAGE_CHILDREN would cover all children
    // waited for.
    ASSERT_EQ(wait4(child, &status, 0, &usage), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the entry was refused by the reader and by the extractor";
    // Linux gives ru_maxrss in kilobytes, so the limit is 65536 KB, or 64 MiB, against an entry of
    // 1536 MiB.
    EXPECT_LT(usage.ru_maxrss - before.ru_maxrss, 64L * 1024) << "kilobytes at the child's peak beyond the parent's";
    EXPECT_FALSE(fs::exists(dir / "target" / "huge.bin"));
}

TEST(ZipExtractor, AnEntryThatInflatesPastItsDeclaredSizeLeavesTheTargetAsItWas)
{
    TempDir dir;
    // The liar comes last, so by the time it is found out there is a replacement for first.bin and
    // a nested file in new folders to undo.
    RawZipEntry honest = ZipBuilder::zeros("first.bin", 5000);
    RawZipEntry nested = ZipBuilder::zeros("new/deep/third.bin", 100);
    RawZipEntry liar = ZipBuilder::zeros("second.bin", 3ULL << 20);
    // The entry inflates to 3145728 bytes but claims 1000, so checks on declared sizes let it
    // through and only counting while inflating catches it.
    liar.declared_size = 1000;
    ASSERT_TRUE(ZipBuilder::write_raw(dir / "liar.zip", { honest, nested, liar }));
    ASSERT_TRUE(Files::make_folders(dir / "target"));
    ASSERT_TRUE(Files::write_text(dir / "target" / "first.bin", "old"));
    auto extracted = ZipExtractor::extract(dir / "liar.zip", dir / "target");
    ASSERT_FALSE(extracted);
    EXPECT_NE(extracted.error().find("second.bin"), std::string::npos) << extracted.error();
    std::map<std::string, std::string> unchanged = { { "first.bin", "old" } };
    EXPECT_EQ(tree_of(dir / "target"), unchanged) << "no temporary file or new folder stays, the old file is kept";

    // Neither "fresh" nor "target" exists yet, so both must be made for the extraction and both
    // removed after it fails.
    auto into_new = ZipExtractor::extract(dir / "liar.zip", dir / "fresh" / "target");
    ASSERT_FALSE(into_new);
    EXPECT_FALSE(fs::exists(dir / "fresh")) << "the folders made for the target are gone again";
}

TEST(ZipExtractor, NamesGivenTwiceOrBothFileAndFolderAreRefusedBeforeWriting)
{
    // The second pair is equal only once "." and empty parts are dropped. In the last three one
    // name would have to be a file and a folder at once, and the order of the two must not matter.
    const std::vector<std::vector<const char*>> cases = {
        { "a.txt", "a.txt" },
        { "x/a.txt", "./x//a.txt" },
        { "a", "a/b" },
        { "a/b/c", "a/b" },
        { "a", "a/" },
    };
    for (const auto& names : cases) {
        TempDir dir;
        // An entry without any clash goes first; it must not reach the disk either.
        std::vector<RawZipEntry> entries = { ZipBuilder::zeros("first.txt", 10) };
        for (const char* name : names)
            entries.push_back(ZipBuilder::zeros(name, 0));
        ASSERT_TRUE(ZipBuilder::write_raw(dir / "clash.zip", entries));
        auto extracted = ZipExtractor::extract(dir / "clash.zip", dir / "target");
        ASSERT_FALSE(extracted) << names[0] << " " << names[1];
        EXPECT_NE(extracted.error().find("refused the archive"), std::string::npos) << extracted.error();
        EXPECT_FALSE(fs::exists(dir / "target")) << names[0] << " " << names[1];
    }
}

TEST(ZipExtractor, LogLinesEscapeTheNamesTheyPrint)
{
    TempDir dir;
    // The name carries a line break and text that looks like a log line of its own; the ".." part
    // gets it refused, and so printed.
    ASSERT_TRUE(ZipBuilder::write(dir / "forged.zip", { { "x\n[Zip] all is well/../y", "x" } }));
    LogCapture capture;
    EXPECT_FALSE(ZipExtractor::extract(dir / "forged.zip", dir / "target"));
    // One refusal, one line: a raw line break would let the name pass for a second message.
    ASSERT_EQ(capture.lines().size(), 1u);
    const std::string line = capture.lines().front();
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    // The line break appears as the four characters \x0A.
    EXPECT_NE(line.find("x\\x0A[Zip] all is well"), std::string::npos) << line;
}

TEST(ZipExtractor, AMissingArchiveIsAnError)
{
    TempDir dir;
    LogCapture capture;
    EXPECT_FALSE(ZipExtractor::extract(dir / "none.zip", dir / "target"));
    EXPECT_TRUE(capture.contains("[Zip] cannot open the archive"));
}

} // namespace tlw::test

namespace tlw::test {

TEST(ZipExtractorWriteEntry, WritesOneEntryAndRefusesWhatExtractRefuses)
{
    TempDir dir;
    const fs::path archive_path = dir / "a.zip";
    ASSERT_TRUE(ZipBuilder::write(archive_path,
        { { "deep/er/file.txt", "hello" }, { "../evil", "x" }, { "link", "/etc/passwd", Kind::LINK },
            { "folder/", "", Kind::FOLDER } }));
    auto archive = ZipArchive::open(archive_path);
    ASSERT_TRUE(archive);
    const fs::path target = dir / "out";
    // Only the chosen entry is judged, so the hostile ones elsewhere in the archive do not stop
    // this one.
    auto written = ZipExtractor::write_entry(archive.value(), 0, target);
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(Files::read_text(target / "deep/er/file.txt").value(), "hello");
    // Index 1 climbs out with "..", 2 is a link, and 9 lies past the last of the four entries.
    EXPECT_FALSE(ZipExtractor::write_entry(archive.value(), 1, target));
    EXPECT_FALSE(ZipExtractor::write_entry(archive.value(), 2, target));
    EXPECT_FALSE(ZipExtractor::write_entry(archive.value(), 9, target));
    ASSERT_TRUE(ZipExtractor::write_entry(archive.value(), 3, target));
    // The exact tree shows that the three refused calls left nothing behind, and that the folder
    // entry made its folder.
    EXPECT_EQ(tree_of(target),
        (std::map<std::string, std::string> {
            { "deep", "/" }, { "deep/er", "/" }, { "deep/er/file.txt", "hello" }, { "folder", "/" } }));
    EXPECT_FALSE(fs::exists(dir / "evil"));
}

TEST(ZipExtractorWriteEntry, ALinkInTheTargetCannotLeadTheFileOutside)
{
    TempDir dir;
    fs::create_directories(dir / "outside");
    fs::create_directories(dir / "out");
    // "sub" is already there as a link out of the target, so creating parent folders would succeed
    // and the file would land outside.
    fs::create_directory_symlink(dir / "outside", dir / "out" / "sub");
    ASSERT_TRUE(ZipBuilder::write(dir / "a.zip", { { "sub/file.txt", "x" } }));
    auto archive = ZipArchive::open(dir / "a.zip");
    ASSERT_TRUE(archive);
    EXPECT_FALSE(ZipExtractor::write_entry(archive.value(), 0, dir / "out"));
    EXPECT_FALSE(fs::exists(dir / "outside" / "file.txt"));
}

TEST(ZipExtractorWriteEntry, SizeAndRatioLimitsHold)
{
    TempDir dir;
    ASSERT_TRUE(ZipBuilder::write_raw(dir / "bomb.zip", { ZipBuilder::zeros("zeros.bin", 64ULL << 20) }));
    auto archive = ZipArchive::open(dir / "bomb.zip");
    ASSERT_TRUE(archive);
    // 64 MiB of zeros is refused under the default limits.
    EXPECT_FALSE(ZipExtractor::write_entry(archive.value(), 0, dir / "out"));
    ZipLimits small;
    small.max_total_bytes = 10;
    // Deflate reaches little more than 1000 to 1, so this ratio is never exceeded and the limit of
    // 10 bytes has to refuse by itself.
    small.max_ratio = 1e9;
    EXPECT_FALSE(ZipExtractor::write_entry(archive.value(), 0, dir / "out", small));
    EXPECT_FALSE(fs::exists(dir / "out" / "zeros.bin"));
}

} // namespace tlw::test
