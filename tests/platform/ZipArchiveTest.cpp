/*
 * Writes small archives into a temporary folder, opens them with ZipArchive and compares the
 * listing and contents with what went in. Failures come back as results without a value, both from
 * open() for a file that is no archive and from read() for a damaged or absent entry.
 */
#include "platform/ZipArchive.h"

#include "platform/Files.h"
#include "tests/support/ZipBuilder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace tlw::test {

TEST(ZipArchive, ListsEntriesAndReadsOneWhole)
{
    TempDir dir;
    std::string big(200000, 'z');
    // Every seventh byte takes the low eight bits of its index, NUL included, so a reader that
    // stops at a NUL or mixes up its chunks is noticed.
    for (size_t i = 0; i < big.size(); i += 7)
        big[i] = static_cast<char>(i);
    ASSERT_TRUE(ZipBuilder::write(dir / "a.zip",
        { { "manifest.json", "{\"v\":1}" }, { "art/", "", ZipBuilderEntry::Kind::FOLDER }, { "art/big.bin", big },
            { "empty.txt", "" }, { "link", "target", ZipBuilderEntry::Kind::LINK } }));

    auto archive = ZipArchive::open(dir / "a.zip");
    ASSERT_TRUE(archive) << archive.error();
    auto& entries = archive->entries();
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].name, "manifest.json");
    // Seven characters: {"v":1} without the C++ escapes.
    EXPECT_EQ(entries[0].size, 7u);
    EXPECT_TRUE(entries[1].is_folder);
    EXPECT_FALSE(entries[2].is_folder);
    EXPECT_EQ(entries[2].size, big.size());
    EXPECT_TRUE(entries[4].is_link);
    EXPECT_FALSE(entries[0].is_link);

    EXPECT_EQ(archive->read("manifest.json").value(), "{\"v\":1}");
    EXPECT_EQ(archive->read("art/big.bin").value(), big);
    EXPECT_EQ(archive->read("empty.txt").value(), "");
    // Entries keep the order they were written in, so the index is 2.
    EXPECT_EQ(archive->find("art/big.bin").value(), 2u);
    EXPECT_FALSE(archive->read("absent"));
    EXPECT_FALSE(archive->read(99));

    // The moved-to archive must go on reading by itself, from the file opened before the move.
    ZipArchive moved = std::move(archive.value());
    EXPECT_EQ(moved.read(0).value(), "{\"v\":1}");
}

TEST(ZipArchive, BrokenArchivesAreErrors)
{
    TempDir dir;
    ASSERT_TRUE(Files::write_text(dir / "not.zip", "this is no archive at all, only text"));
    auto not_zip = ZipArchive::open(dir / "not.zip");
    ASSERT_FALSE(not_zip);
    EXPECT_NE(not_zip.error().find("not.zip"), std::string::npos);
    EXPECT_FALSE(ZipArchive::open(dir / "missing.zip"));

    // An entry whose compressed bytes are damaged fails to inflate or its CRC check.
    std::string content(5000, '\0');
    // A fixed generator makes repeatable noise; the first byte is 198, the low byte of 1103527590
    // >> 16 = 16838. Noise hardly shrinks, while 5000 zeros would deflate to far fewer than 100
    // bytes and the offset below would miss them.
    unsigned seed = 1;
    for (char& c : content)
        c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
    ASSERT_TRUE(ZipBuilder::write(dir / "crc.zip", { { "data.txt", content } }));
    std::string bytes = Files::read_text(dir / "crc.zip").value();
    // The first match is the name in the local header, which stands right before the entry's data;
    // the central directory repeats the name later.
    size_t at = bytes.find("data.txt");
    ASSERT_NE(at, std::string::npos);
    // 8 is the length of "data.txt".
    size_t body = at + 8 + 100; // inside the compressed data after the local header
    // XOR with a value other than zero is certain to change the byte.
    bytes[body] = static_cast<char>(bytes[body] ^ 0x55);
    ASSERT_TRUE(Files::write_text(dir / "crc.zip", bytes));
    auto damaged = ZipArchive::open(dir / "crc.zip");
    // The archive still opens because its directory is intact; only reading the entry meets the
    // damage.
    ASSERT_TRUE(damaged);
    EXPECT_FALSE(damaged->read("data.txt"));
}

} // namespace tlw::test
