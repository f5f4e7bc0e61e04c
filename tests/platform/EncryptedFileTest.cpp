/*
 * Writes secrets with EncryptedFile and reads them back, then tries wrong pass phrases, damaged
 * bytes, wrong lengths and missing files. The stored bytes are inspected and altered through
 * Files, which knows nothing of the encryption. A failed read gives an empty result in each case,
 * and the log tells the cases apart: a file that cannot be opened leaves a warning, a missing one
 * leaves none.
 */
#include "platform/EncryptedFile.h"

#include "platform/Files.h"
#include "runtime/Log.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace tlw::test {

const std::string PASS = "prefix-13char0123456789abcdef";
const std::string SECRET = R"({"account":"ann","password":"hunter2","expires_unix":1800000000})";

TEST(EncryptedFile, RoundTripKeepsNothingInTheClear)
{
    TempDir dir;
    ASSERT_TRUE(EncryptedFile::write(dir / "auth.dat", PASS, SECRET));
    EXPECT_EQ(EncryptedFile::read(dir / "auth.dat", PASS).value(), SECRET);

    std::string stored = Files::read_text(dir / "auth.dat").value();
    EXPECT_EQ(stored.find("hunter2"), std::string::npos);
    EXPECT_EQ(stored.find("account"), std::string::npos);

    // A fresh salt and nonce on every write.
    ASSERT_TRUE(EncryptedFile::write(dir / "auth.dat", PASS, SECRET));
    // The same pass phrase and contents were written twice, so equal bytes would mean that salt
    // and nonce were reused.
    EXPECT_NE(Files::read_text(dir / "auth.dat").value(), stored);

    ASSERT_TRUE(EncryptedFile::write(dir / "empty.dat", PASS, ""));
    EXPECT_EQ(EncryptedFile::read(dir / "empty.dat", PASS).value(), "");
}

TEST(EncryptedFile, AWrongPassPhraseReadsAsNoFileAndKeepsIt)
{
    TempDir dir;
    ASSERT_TRUE(EncryptedFile::write(dir / "auth.dat", PASS, SECRET));
    LogCapture capture;
    EXPECT_FALSE(EncryptedFile::read(dir / "auth.dat", PASS + "x"));
    EXPECT_FALSE(EncryptedFile::read(dir / "auth.dat", ""));
    // One warning for each of the two failed reads; the empty pass phrase is refused like any
    // other wrong one.
    EXPECT_EQ(capture.count("[EncryptedFile] cannot open"), 2u);
    EXPECT_TRUE(Files::exists(dir / "auth.dat"));
    // The log may say that opening failed but must not carry the pass phrase.
    for (auto& line : capture.lines())
        EXPECT_EQ(line.find(PASS), std::string::npos) << line;
}

TEST(EncryptedFile, ADamagedFileReadsAsNoFile)
{
    TempDir dir;
    ASSERT_TRUE(EncryptedFile::write(dir / "auth.dat", PASS, SECRET));
    const std::string good = Files::read_text(dir / "auth.dat").value();
    // The contents start after 37 header bytes and the tag fills the last 16, so the offsets below
    // reach both edges of each part.
    const size_t header = 37;
    const size_t tag_start = good.size() - 16;
    // Magic, version, scrypt parameters, salt, nonce, contents and tag.
    for (size_t at : { size_t(0), size_t(4), size_t(6), size_t(7), size_t(9), size_t(24), size_t(25), size_t(36),
             header, header + 20, tag_start - 1, tag_start, good.size() - 1 }) {
        std::string damaged = good;
        // Flipping the lowest bit always changes the byte, whatever salt, nonce or encrypted value
        // it holds.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x01);
        ASSERT_TRUE(Files::write_text(dir / "auth.dat", damaged));
        // A new capture for each offset, so a warning from an earlier round cannot satisfy this
        // one.
        LogCapture capture;
        EXPECT_FALSE(EncryptedFile::read(dir / "auth.dat", PASS)) << "byte " << at;
        EXPECT_TRUE(capture.contains("wrong pass phrase or damaged file")) << "byte " << at;
    }
    // Wrong lengths: one byte short, the header alone, an empty file and one byte too many.
    for (std::string damaged : { good.substr(0, good.size() - 1), good.substr(0, header), std::string(), good + "x" }) {
        ASSERT_TRUE(Files::write_text(dir / "auth.dat", damaged));
        EXPECT_FALSE(EncryptedFile::read(dir / "auth.dat", PASS)) << damaged.size() << " bytes";
    }
    // Putting the good bytes back makes the file readable again, so the failures above came from
    // the damage alone.
    ASSERT_TRUE(Files::write_text(dir / "auth.dat", good));
    EXPECT_EQ(EncryptedFile::read(dir / "auth.dat", PASS).value(), SECRET);
}

TEST(EncryptedFile, AMissingFileIsNoFileQuietly)
{
    TempDir dir;
    LogCapture capture;
    EXPECT_FALSE(EncryptedFile::read(dir / "none.dat", PASS));
    EXPECT_TRUE(capture.lines().empty());
    // Writing does not create the missing folder "no"; it fails instead.
    EXPECT_FALSE(EncryptedFile::write(dir / "no" / "auth.dat", PASS, SECRET));
}

} // namespace tlw::test
