/*
 * Checks the store of seen marks, which keeps one record per recording path in a JSON file and
 * turns each record into a blank, a tick or a star. A store is built on a path and loaded before
 * use; each note() then changes the map in memory and writes the file, returning whether the
 * writing worked. The tests compare the file's exact text as well as the values read back, so a
 * change of format shows up here.
 */
#include "lab/ReplayLabSeen.h"

#include "platform/Files.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

using namespace tlw;
using namespace tlw::test;

namespace {

std::string read(const std::filesystem::path& path) { return Files::read_text(path).value_or(""); }

// The stream is a temporary and closes at the end of the statement, so the text is on disk when
// the function returns. It creates no folders.
void write(const std::filesystem::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

} // namespace

TEST(ReplayLabSeen, TheMarkFollowsTheRecord)
{
    TempDir dir;
    ReplayLabSeen seen(dir / "seen.json");
    seen.load();
    EXPECT_EQ(seen.mark("/a/x.csv"), "\u3000");
    EXPECT_FALSE(seen.has_record("/a/x.csv"));

    // Noting no marks still creates a record. The sign looks the same as for an unknown path, and
    // only has_record() tells them apart.
    ASSERT_TRUE(seen.note("/a/x.csv", {}, false, "2026-01-02T03:04:05"));
    EXPECT_TRUE(seen.has_record("/a/x.csv"));
    EXPECT_EQ(seen.mark("/a/x.csv"), "\u3000") << "a record without marks";
    // Marks are sorted but duplicates stay: 7, 3, 7 becomes 3, 7, 7.
    ASSERT_TRUE(seen.note("/a/x.csv", { 7, 3, 7 }, false, "2026-01-02T03:04:06"));
    EXPECT_EQ(seen.mark("/a/x.csv"), "✓");
    EXPECT_EQ(seen.marks("/a/x.csv"), (std::vector<int> { 3, 7, 7 }));
    ASSERT_TRUE(seen.note("/a/x.csv", { 3 }, true, "2026-01-02T03:04:07"));
    EXPECT_EQ(seen.mark("/a/x.csv"), "★");
    // Passing false does not withdraw a confirmation; it only adds none.
    ASSERT_TRUE(seen.note("/a/x.csv", {}, false, "2026-01-02T03:04:08"));
    EXPECT_EQ(seen.mark("/a/x.csv"), "★") << "confirmed never goes back";
    EXPECT_TRUE(seen.confirmed("/a/x.csv"));
    EXPECT_EQ(seen.mark("/a//x.csv"), "\u3000") << "another spelling of the path is another record";
}

TEST(ReplayLabSeen, TheFileIsCompactWithSortedKeysAndReadsBack)
{
    TempDir dir;
    // The folder "sub" does not exist yet, so the first note has to create it.
    const auto file = dir / "sub" / "seen.json";
    {
        ReplayLabSeen seen(file);
        seen.load();
        ASSERT_TRUE(seen.note("/r/b.csv", { 4, 2 }, true, "2026-09-05T10:15:30"));
        ASSERT_TRUE(seen.note("/r/a.csv", {}, false, "2026-09-05T10:15:31"));
    }
    // Keys are sorted although b was noted before a, and "confirmed" is left out when it is not
    // set.
    EXPECT_EQ(read(file),
        R"({"/r/a.csv":{"marks":[],"when":"2026-09-05T10:15:31"},)"
        R"("/r/b.csv":{"confirmed":true,"marks":[2,4],"when":"2026-09-05T10:15:30"}})");
    ReplayLabSeen again(file);
    again.load();
    EXPECT_EQ(again.marks("/r/b.csv"), (std::vector<int> { 2, 4 }));
    EXPECT_EQ(again.when("/r/a.csv"), "2026-09-05T10:15:31");
    EXPECT_EQ(again.mark("/r/b.csv"), "★");
}

TEST(ReplayLabSeen, ReadingTakesWholeFramesAndKeepsWhatItDoesNotKnow)
{
    TempDir dir;
    const auto file = dir / "seen.json";
    // 3.0 is read as 3 and 2.7 is cut to 2, while the text and the negative number are dropped,
    // leaving 2 and 3. The value 5 is no record at all and must not disturb the others.
    write(file, R"({"/gone.csv":{"marks":[1]},"/x.csv":{"marks":[3.0,2.7,"no",-1],"note":"mine"},"/odd.csv":5})");
    ReplayLabSeen seen(file);
    seen.load();
    EXPECT_EQ(seen.marks("/x.csv"), (std::vector<int> { 2, 3 }));
    EXPECT_EQ(seen.mark("/odd.csv"), "\u3000");
    ASSERT_TRUE(seen.note("/x.csv", { 5 }, false, "2026-01-01T00:00:00"));
    const std::string text = read(file);
    EXPECT_NE(text.find(R"("/gone.csv":{"marks":[1]})"), std::string::npos) << "records are never removed";
    EXPECT_NE(text.find(R"("note":"mine")"), std::string::npos);
}

TEST(ReplayLabSeen, ABrokenOrMissingFileStartsEmpty)
{
    // Broken JSON, two valid values that are not objects, and an empty file. All four load as an
    // empty map, and the next note replaces the old text completely.
    const char* texts[] = { "{\"/x.csv\":", "[1,2]", "\"text\"", "" };
    for (const char* text : texts) {
        TempDir dir;
        const auto file = dir / "seen.json";
        write(file, text);
        ReplayLabSeen seen(file);
        seen.load();
        EXPECT_FALSE(seen.has_record("/x.csv")) << text;
        ASSERT_TRUE(seen.note("/y.csv", { 1 }, false, "2026-01-01T00:00:00")) << text;
        EXPECT_EQ(read(file), R"({"/y.csv":{"marks":[1],"when":"2026-01-01T00:00:00"}})") << text;
    }
}

TEST(ReplayLabSeen, AFailedWriteKeepsTheMapAndSaysFalse)
{
    TempDir dir;
    // A plain file stands where a folder is needed, so writing fails even for a user with every
    // permission.
    write(dir / "blocker", "a file where the folder must be");
    ReplayLabSeen seen(dir / "blocker" / "seen.json");
    seen.load();
    EXPECT_FALSE(seen.note("/x.csv", { 1 }, false, "2026-01-01T00:00:00"));
    EXPECT_EQ(seen.mark("/x.csv"), "✓");
}

TEST(ReplayLabSeen, WithMarkReplacesTheFirstCharacter)
{
    // Replacing works by characters, not bytes: the old sign takes three bytes in UTF-8, and
    // cutting one would leave broken text. An empty label becomes the mark alone.
    EXPECT_EQ(ReplayLabSeen::with_mark("\u3000 09-05 ｜ a", "★"), "★ 09-05 ｜ a");
    EXPECT_EQ(ReplayLabSeen::with_mark("✓ b", "\u3000"), "\u3000 b");
    EXPECT_EQ(ReplayLabSeen::with_mark("", "✓"), "✓");
}

TEST(ReplayLabSeen, NowIsALocalDateAndTimeWithoutAZone)
{
    // The whole text must match, so a zone suffix or a fraction of a second would fail.
    EXPECT_TRUE(std::regex_match(ReplayLabSeen::now_text(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)")));
}
