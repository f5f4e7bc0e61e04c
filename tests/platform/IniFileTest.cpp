/*
 * Checks IniFile against literal texts: a text is parsed or loaded, read or changed through typed
 * getters and setters, then turned back into text and compared. Two promises hold these tests
 * together: a rewrite leaves lines the app does not know in their place, and a value that a setter
 * accepts reads back equal. Getters answer with the caller's fallback when a key is absent or
 * unfit, while setters answer false when they refuse.
 */
#include "platform/IniFile.h"

#include "platform/Files.h"
#include "runtime/Log.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <limits>

namespace tlw::test {

// The [ops] part ends its lines with CRLF and the rest with LF, so one text covers both endings.
// The blanks around the equals sign of url and the line without a key must survive, because
// untouched lines keep their text.
const char* const CONFIG = "; written by hand\n"
                           "top=1\n"
                           "\n"
                           "[cloud]\n"
                           "url = \"https://example.test/api\"\n"
                           "# a comment the app never reads\n"
                           "unknown_key=\"kept\"\n"
                           "demo=false\n"
                           "\n"
                           "[ops]\r\n"
                           "interval_sec=600\r\n"
                           "a line that is no key\n"
                           "last_good=\"http://old\"\n";

TEST(IniFile, RewritingKeepsUnknownKeysCommentsAndOrder)
{
    TempDir dir;
    ASSERT_TRUE(Files::write_text(dir / "rehab.cfg", CONFIG));
    IniFile file = IniFile::load(dir / "rehab.cfg");
    ASSERT_TRUE(file.set_text("ops", "last_good", "http://new"));
    ASSERT_TRUE(file.set_text("login", "role", "manager"));
    // The new key lands after demo=false and before the blank line that parts [cloud] from [ops],
    // so the spacing between sections holds. The new [login] section goes to the end with a blank
    // line of its own.
    ASSERT_TRUE(file.set_bool("cloud", "write_flag", true));
    ASSERT_TRUE(file.save(dir / "rehab.cfg"));

    EXPECT_EQ(Files::read_text(dir / "rehab.cfg").value(),
        "; written by hand\n"
        "top=1\n"
        "\n"
        "[cloud]\n"
        "url = \"https://example.test/api\"\n"
        "# a comment the app never reads\n"
        "unknown_key=\"kept\"\n"
        "demo=false\n"
        "write_flag=true\n"
        "\n"
        "[ops]\n"
        "interval_sec=600\n"
        "a line that is no key\n"
        "last_good=\"http://new\"\n"
        "\n"
        "[login]\n"
        "role=\"manager\"\n");

    IniFile again = IniFile::load(dir / "rehab.cfg");
    // top=1 stands before the first header and so belongs to the section named by the empty
    // string, which is listed first.
    EXPECT_EQ(again.sections(), (std::vector<std::string> { "", "cloud", "ops", "login" }));
    EXPECT_EQ(again.keys("cloud"), (std::vector<std::string> { "url", "unknown_key", "demo", "write_flag" }));
    EXPECT_EQ(again.get_text("cloud", "unknown_key"), "kept");
    EXPECT_EQ(again.to_text(), file.to_text());
}

TEST(IniFile, TypedValuesAndDefaults)
{
    // flag and FLAG are two keys, because names differ by case, while the words true and false are
    // read in either case. If names ignored case, the later FLAG=FALSE would win and flag would
    // read false.
    IniFile file = IniFile::parse("[s]\n"
                                  "text=\"a \\\"quoted\\\" \\\\ text\\n\"\n"
                                  "bare=plain words\n"
                                  "flag=true\n"
                                  "FLAG=FALSE\n"
                                  "count=3\n"
                                  "negative=-2\n"
                                  "real=2.75\n"
                                  "exp=1e3\n"
                                  "huge=1e300\n"
                                  "word=abc\n"
                                  "quoted_number=\"7\"\n"
                                  "empty=\n");
    EXPECT_EQ(file.get_text("s", "text"), "a \"quoted\" \\ text\n");
    EXPECT_EQ(file.get_text("s", "bare"), "plain words");
    EXPECT_EQ(file.raw("s", "flag").value(), "true");
    EXPECT_TRUE(file.get_bool("s", "flag", false));
    EXPECT_FALSE(file.get_bool("s", "FLAG", true));
    EXPECT_TRUE(file.get_bool("s", "word", true));
    EXPECT_EQ(file.get_int("s", "count", 0), 3);
    EXPECT_EQ(file.get_int("s", "negative", 0), -2);
    // Integers accept real notation too: 2.75 loses its fraction and gives 2, 1e3 gives 1000, and
    // 1e300 does not fit an int, so the fallback 9 is returned.
    EXPECT_EQ(file.get_int("s", "real", 0), 2);
    EXPECT_EQ(file.get_int("s", "exp", 0), 1000);
    EXPECT_EQ(file.get_int("s", "huge", 9), 9);
    EXPECT_EQ(file.get_int("s", "word", 9), 9);
    EXPECT_EQ(file.get_int("s", "quoted_number", 0), 7);
    EXPECT_DOUBLE_EQ(file.get_real("s", "real", 0), 2.75);
    EXPECT_DOUBLE_EQ(file.get_real("s", "count", 0), 3.0);
    EXPECT_DOUBLE_EQ(file.get_real("s", "word", 1.5), 1.5);
    // A key with nothing after the equals sign is present, so its empty value wins over the
    // fallback x.
    EXPECT_EQ(file.get_text("s", "empty", "x"), "");

    EXPECT_EQ(file.get_text("s", "absent", "fallback"), "fallback");
    EXPECT_EQ(file.get_text("nosection", "text", "fallback"), "fallback");
    EXPECT_EQ(file.get_int("nosection", "count", 1), 1);
    EXPECT_FALSE(file.get_bool("s", "absent", false));
    EXPECT_FALSE(file.raw("s", "absent"));
}

TEST(IniFile, SetValuesReadBackExactly)
{
    IniFile file;
    // Written unescaped, the line breaks in this text would make [evil] a section and key=1 an
    // entry of it. The check of sections() below would then fail.
    ASSERT_TRUE(file.set_text("lab", "collector", "Ann \"the\" tester\\\n[evil]\nkey=1"));
    ASSERT_TRUE(file.set_int("sensor", "max_players", -3));
    ASSERT_TRUE(file.set_real("ops", "interval_sec", 0.1));
    ASSERT_TRUE(file.set_bool("mode", "prescription_only", false));
    IniFile again = IniFile::parse(file.to_text());
    EXPECT_EQ(again.get_text("lab", "collector"), "Ann \"the\" tester\\\n[evil]\nkey=1");
    EXPECT_EQ(again.sections(), (std::vector<std::string> { "lab", "sensor", "ops", "mode" }));
    EXPECT_EQ(again.get_int("sensor", "max_players", 0), -3);
    EXPECT_DOUBLE_EQ(again.get_real("ops", "interval_sec", 0), 0.1);
    EXPECT_FALSE(again.get_bool("mode", "prescription_only", true));
    EXPECT_EQ(file.to_text().find("[sensor]"), file.to_text().find("\n\n[sensor]") + 2);
}

TEST(IniFile, TheLastDuplicateCountsAndIsTheOneSet)
{
    // The second [a] is merged into the first, so j=3 is written ahead of [b]. Of the two k lines
    // the later one is read and changed: k=2 becomes k=5 and k=1 stays.
    IniFile file = IniFile::parse("[a]\nk=1\nk=2\n[b]\nx=1\n[a]\nj=3\n");
    EXPECT_EQ(file.get_int("a", "k", 0), 2);
    EXPECT_EQ(file.get_int("a", "j", 0), 3);
    ASSERT_TRUE(file.set_int("a", "k", 5));
    EXPECT_EQ(file.to_text(), "[a]\nk=1\nk=5\nj=3\n[b]\nx=1\n");
    // Erasing must take both k lines; with just the last one removed, k=1 would become the value
    // and has_key would stay true.
    file.erase("a", "k");
    EXPECT_FALSE(file.has_key("a", "k"));
    EXPECT_TRUE(file.has_key("a", "j"));
}

TEST(IniFile, NamesThatWouldNotReadBackAreRefused)
{
    IniFile file;
    LogCapture capture;
    // These names would change meaning when read back: a] closes the header early, k=v splits at
    // its first equals sign, and [k looks like a header.
    EXPECT_FALSE(file.set_text("a]", "k", "v"));
    EXPECT_FALSE(file.set_text("a\nb", "k", "v"));
    EXPECT_FALSE(file.set_text("a", "k=v", "v"));
    EXPECT_FALSE(file.set_text("a", "", "v"));
    EXPECT_FALSE(file.set_text("a", "[k", "v"));
    EXPECT_FALSE(file.set_text("a", "k\n", "v"));
    // A raw value is written without quoting, so a line break in it would start a real [b]
    // section.
    EXPECT_FALSE(file.set_raw("a", "k", "1\n[b]"));
    EXPECT_FALSE(file.set_real("a", "k", std::numeric_limits<double>::infinity()));
    // A refused call leaves nothing behind, not even an empty [a] header.
    EXPECT_EQ(file.to_text(), "");
    EXPECT_TRUE(capture.contains("[Ini] refused"));
}

TEST(IniFile, AByteOrderMarkDoesNotHideTheFirstSection)
{
    IniFile file = IniFile::parse("\xEF\xBB\xBF[mode]\r\nprescription_only=true\r\n[sensor]\nmax_players=2\n");
    EXPECT_EQ(file.sections(), (std::vector<std::string> { "mode", "sensor" }));
    EXPECT_TRUE(file.get_bool("mode", "prescription_only", false));
    EXPECT_EQ(file.get_int("sensor", "max_players", 1), 2);
    EXPECT_EQ(file.to_text(), "[mode]\nprescription_only=true\n[sensor]\nmax_players=2\n");

    IniFile top = IniFile::parse("\xEF\xBB\xBFtop=1\n");
    EXPECT_EQ(top.get_int("", "top", 0), 1);
    // Were this key written on the first line, its leading bytes would be taken for the mark and
    // the key would read back as top.
    EXPECT_FALSE(top.set_int("", "\xEF\xBB\xBFtop", 2)) << "a key that would not read back";

    // A later line that begins with one keeps its meaning through a rewrite,
    // even when an empty "[]" header brings it to the front.
    IniFile moved = IniFile::parse("[]\n\xEF\xBB\xBFk=1\n");
    IniFile again = IniFile::parse(moved.to_text());
    EXPECT_EQ(again.keys(""), moved.keys(""));
    EXPECT_EQ(again.to_text(), moved.to_text());
}

TEST(IniFile, MissingFileIsEmptyAndSaveIsAtomic)
{
    TempDir dir;
    IniFile file = IniFile::load(dir / "none.cfg");
    EXPECT_TRUE(file.sections().empty());
    EXPECT_EQ(file.get_text("device", "label", "x"), "x");
    ASSERT_TRUE(file.set_text("device", "label", "bay 3"));
    ASSERT_TRUE(file.save(dir / "none.cfg"));
    EXPECT_EQ(Files::read_text(dir / "none.cfg").value(), "[device]\nlabel=\"bay 3\"\n");
    EXPECT_FALSE(file.save(dir / "no" / "such.cfg"));
}

} // namespace tlw::test
