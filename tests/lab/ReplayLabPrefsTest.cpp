/*
 * Round trips of the replay lab's UI preferences through a real replaylab.cfg in a temporary
 * folder. Reading is tested from hand-written texts, and writing from a file that already holds
 * foreign content. Both go through the same ReplayLabPrefs type, so a written value is checked by
 * reading it back.
 */
#include "lab/ReplayLabPrefs.h"

#include "platform/Files.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace tlw;
using namespace tlw::test;

TEST(ReplayLabPrefs, ReadingGivesTheStoredValuesWithDefaultsAndClamps)
{
    // Out-of-range numbers go to the nearer end: group=7 reads as 1 and sort=-3 as 0.
    struct Case {
        const char* what;
        const char* text;
        ReplayLabUi want;
    } cases[] = {
        { "all four", "[ui]\nlast_file=\"/r/a.csv\"\nshow_all_lanes=true\ngroup=1\nsort=1\n",
            { "/r/a.csv", true, 1, 1 } },
        { "no sort: by action", "[ui]\ngroup=1\n", { "", false, 1, 0 } },
        { "out of range", "[ui]\ngroup=7\nsort=-3\n", { "", false, 1, 0 } },
        { "another section only", "[lab]\ngroup=1\n", { "", false, 0, 0 } },
        { "empty file", "", { "", false, 0, 0 } },
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::ofstream(dir / "replaylab.cfg", std::ios::binary) << c.text;
        const auto ui = ReplayLabPrefs(dir / "replaylab.cfg").read();
        ASSERT_TRUE(ui) << c.what;
        EXPECT_EQ(*ui, c.want) << c.what;
    }
    TempDir dir;
    EXPECT_FALSE(ReplayLabPrefs(dir / "replaylab.cfg").read()) << "no file reads as nothing";
}

TEST(ReplayLabPrefs, WritingKeepsOtherSectionsAndKeys)
{
    TempDir dir;
    const auto file = dir / "sub" / "replaylab.cfg";
    std::filesystem::create_directories(file.parent_path());
    // The comment, section [other] and the key zoom must survive the write, while sort=0 is
    // replaced by 1.
    std::ofstream(file, std::ios::binary) << "; mine\n[other]\nx=1\n[ui]\nzoom=2\nsort=0\n";
    const ReplayLabPrefs prefs(file);
    // The path holds both kinds of quote, so reading it back proves the escaping.
    ASSERT_TRUE(prefs.write({ "/r/it's \"b\".csv", true, 1, 1 }));
    const std::string text = Files::read_text(file).value_or("");
    EXPECT_NE(text.find("; mine"), std::string::npos) << text;
    EXPECT_NE(text.find("x=1"), std::string::npos) << text;
    EXPECT_NE(text.find("zoom=2"), std::string::npos) << text;
    EXPECT_EQ(prefs.read(), (ReplayLabUi { "/r/it's \"b\".csv", true, 1, 1 }));

    TempDir fresh;
    EXPECT_TRUE(ReplayLabPrefs(fresh / "new" / "replaylab.cfg").write({ "", false, 0, 1 })) << "folders are made";
}
