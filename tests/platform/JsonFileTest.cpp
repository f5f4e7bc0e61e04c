/*
 * Checks JsonFile in both directions. Reading gives the caller's default and logs a warning when a
 * file is missing, unreadable, malformed or of another kind than that default; writing puts the
 * text of dump on disk and answers false on failure. dump sorts the keys, while read_ordered keeps
 * the order of the document.
 */
#include "platform/JsonFile.h"

#include "platform/Files.h"
#include "runtime/Log.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace tlw::test {

using nlohmann::json;

TEST(JsonFile, BadFilesGiveTheDefaultWithAWarning)
{
    TempDir dir;
    ASSERT_TRUE(Files::write_text(dir / "broken.json", "{\"a\": 1,"));
    ASSERT_TRUE(Files::write_text(dir / "list.json", "[1, 2]"));
    ASSERT_TRUE(Files::write_text(dir / "empty.json", ""));
    // A folder under a file's name exists but cannot be read, which must be told apart from a
    // missing file.
    ASSERT_TRUE(Files::make_folders(dir / "folder.json"));
    struct Case {
        const char* file;
        const char* warning;
    } cases[] = {
        { "missing.json", "[Json] missing file" },
        { "broken.json", "[Json] malformed JSON in" },
        { "empty.json", "[Json] malformed JSON in" },
        { "folder.json", "[Json] cannot read" },
        { "list.json", "holds array, not object" },
    };
    for (auto& c : cases) {
        // Each case has its own capture, so a warning about an earlier file cannot satisfy the
        // checks below.
        LogCapture capture;
        json value = JsonFile::read(dir / c.file, json::object({ { "default", true } }));
        EXPECT_EQ(value, json({ { "default", true } })) << c.file;
        EXPECT_TRUE(capture.contains(c.warning)) << c.file;
        EXPECT_TRUE(capture.contains(c.file)) << c.file;
    }
}

TEST(JsonFile, NullDefaultAcceptsAnyKindAndNumbersMatchNumbers)
{
    TempDir dir;
    ASSERT_TRUE(Files::write_text(dir / "real.json", "2.5"));
    EXPECT_EQ(JsonFile::read(dir / "real.json"), json(2.5));
    // The default's kind is the expected kind: 7 and 2.5 are both numbers and match, whereas a
    // text default rejects the number and is itself returned.
    EXPECT_EQ(JsonFile::read(dir / "real.json", 7), json(2.5));
    EXPECT_EQ(JsonFile::read(dir / "real.json", "text"), json("text"));
}

TEST(JsonFile, KeysAreWrittenInAscendingCodePointOrderAtEveryLevel)
{
    json value = json::parse(R"({"b": 1, "\u4e2d": 2, "a1": 3, "_z": 4, "B": 5, "\u00e9": 6, "a": {"y": 1, "x": 2}})");
    // UTF-8 bytes sort in code point order: B is 0x42, _ is 0x5F, a is 0x61, and the two non-ASCII
    // keys come last. Those are written as plain UTF-8, not as escapes.
    EXPECT_EQ(JsonFile::dump(value, JsonIndent::COMPACT),
        "{\"B\":5,\"_z\":4,\"a\":{\"x\":2,\"y\":1},\"a1\":3,\"b\":1,\"\xc3\xa9\":6,\"\xe4\xb8\xad\":2}");
}

TEST(JsonFile, ThreeIndentStyles)
{
    json value = { { "k", { 1, "two" } }, { "e", json::object() } };
    EXPECT_EQ(JsonFile::dump(value, JsonIndent::TWO_SPACES), "{\n  \"e\": {},\n  \"k\": [\n    1,\n    \"two\"\n  ]\n}");
    EXPECT_EQ(JsonFile::dump(value, JsonIndent::TAB), "{\n\t\"e\": {},\n\t\"k\": [\n\t\t1,\n\t\t\"two\"\n\t]\n}");
    EXPECT_EQ(JsonFile::dump(value, JsonIndent::COMPACT), "{\"e\":{},\"k\":[1,\"two\"]}");
}

TEST(JsonFile, WriteThenReadGivesTheSameValue)
{
    TempDir dir;
    json value = { { "name", "\xe9\x9b\xb6" }, { "n", 3 }, { "r", 0.5 }, { "list", { true, nullptr } } };
    for (auto indent : { JsonIndent::TWO_SPACES, JsonIndent::TAB, JsonIndent::COMPACT }) {
        ASSERT_TRUE(JsonFile::write(dir / "v.json", value, indent));
        // The file holds the dump text and nothing more, not even a closing line break.
        EXPECT_EQ(Files::read_text(dir / "v.json").value(), JsonFile::dump(value, indent));
        EXPECT_EQ(JsonFile::read(dir / "v.json", json::object()), value);
    }
    EXPECT_FALSE(JsonFile::write(dir / "no" / "v.json", value));
}

TEST(JsonFile, InvalidUtf8IsReplacedNotThrown)
{
    // The byte 0xFF cannot occur in UTF-8. The literal is split because b is a hex digit and would
    // otherwise join the escape before it.
    json value = { { "bad", std::string("a\xff" "b") } };
    // The bad byte becomes U+FFFD, the bytes EF BF BD; the JSON library by default throws on such
    // text.
    EXPECT_EQ(JsonFile::dump(value, JsonIndent::COMPACT), "{\"bad\":\"a\xef\xbf\xbd" "b\"}");
}

TEST(JsonFile, OrderedReaderKeepsTheDocumentsKeyOrder)
{
    TempDir dir;
    ASSERT_TRUE(Files::write_text(dir / "effects.json", R"({"STAR": [], "FIREWORKS": ["a"], "CLEAN": {"z": 1, "b": 2}})"));
    auto value = JsonFile::read_ordered(dir / "effects.json", nlohmann::ordered_json::object());
    std::vector<std::string> keys;
    for (auto& [key, _] : value.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string> { "STAR", "FIREWORKS", "CLEAN" }));
    EXPECT_EQ(value["CLEAN"].dump(), "{\"z\":1,\"b\":2}");

    LogCapture capture;
    EXPECT_EQ(JsonFile::read_ordered(dir / "nope.json", nlohmann::ordered_json::array()), nlohmann::ordered_json::array());
    EXPECT_TRUE(capture.contains("[Json] missing file"));
}

TEST(JsonFile, ParseGivesNothingForMalformedText)
{
    EXPECT_EQ(JsonFile::parse("[1,2]").value(), json({ 1, 2 }));
    EXPECT_FALSE(JsonFile::parse("[1,"));
    EXPECT_FALSE(JsonFile::parse(""));
}

TEST(JsonFile, DocumentsNestedTooDeepAreMalformed)
{
    auto nested = [](int depth, const char* open, const char* close) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += open;
        for (int i = 0; i < depth; ++i)
            text += close;
        return text;
    };
    const int limit = JsonFile::MAX_DEPTH;
    EXPECT_TRUE(JsonFile::parse(nested(limit, "[", "]")));
    // The opener is 5 characters long, so limit * 5 is the spot right behind the last one. The 1
    // put there gives the innermost key a value; without it the text would be malformed for a
    // reason other than depth.
    EXPECT_TRUE(JsonFile::parse(nested(limit, "{\"k\":", "}").replace(limit * 5, 0, "1")));
    EXPECT_TRUE(JsonFile::parse("[\"" + std::string(5000, '[') + "\"]")) << "brackets inside a text do not nest";
    EXPECT_FALSE(JsonFile::parse(nested(limit + 1, "[", "]")));

    TempDir dir;
    ASSERT_TRUE(Files::write_text(dir / "deep.json", nested(1000000, "[", "]")));
    LogCapture capture;
    EXPECT_EQ(JsonFile::read(dir / "deep.json", json::array({ 1 })), json::array({ 1 }));
    EXPECT_TRUE(capture.contains("[Json] malformed JSON in"));
    EXPECT_TRUE(capture.contains("nested deeper than"));
    // The ordered reader keeps the same depth limit, and with no default given it falls back to
    // null.
    EXPECT_TRUE(JsonFile::read_ordered(dir / "deep.json").is_null());
}

} // namespace tlw::test
