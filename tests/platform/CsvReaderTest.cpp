/*
 * Feeds short CSV texts to CsvReader and compares the records that come back with the expected
 * fields. Some tests parse text held in memory, while others open a file in a temporary folder and
 * also check the warning that was logged. Records arrive one at a time from next_record() until it
 * gives an empty optional. What line_number() and was_truncated() answer changes as records are
 * read, so checks placed between two reads must stay where they are.
 */
#include "platform/CsvReader.h"

#include "platform/Files.h"
#include "runtime/Log.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace tlw::test {

using Records = std::vector<std::vector<std::string>>;

Records read_all(CsvReader& reader)
{
    Records records;
    while (auto record = reader.next_record())
        records.push_back(*record);
    return records;
}

TEST(CsvReader, StandardQuoting)
{
    // The line ends are the subtle part: "\n\n" holds two records of one empty field, while ""
    // holds no record at all. A carriage return goes only as part of a line end, so "lone\rcr"
    // keeps its own, and so does a quoted field.
    struct Case {
        std::string text;
        Records records;
    } cases[] = {
        { "a,b,c\n", { { "a", "b", "c" } } },
        { "a,b,c", { { "a", "b", "c" } } },
        { "a,\"b,c\",d", { { "a", "b,c", "d" } } },
        { "\"he said \"\"hi\"\"\",x", { { "he said \"hi\"", "x" } } },
        { "\"two\nlines\",x\r\nnext\r\n", { { "two\nlines", "x" }, { "next" } } },
        { "\"kept\r\ninside\"", { { "kept\r\ninside" } } },
        { "a,b\r\nc,d\r\n", { { "a", "b" }, { "c", "d" } } },
        { "lone\rcr\n", { { "lone\rcr" } } },
        { "\n\n", { { "" }, { "" } } },
        { ",,", { { "", "", "" } } },
        { "\"\",\"\"", { { "", "" } } },
        { "mid\"quote,x", { { "mid\"quote", "x" } } },
        { "\xEF\xBB\xBFkeys,en\n", { { "keys", "en" } } },
        { "", {} },
    };
    for (auto& c : cases) {
        CsvReader reader(c.text);
        EXPECT_EQ(read_all(reader), c.records) << "text: " << c.text;
        // A last record without a line break, such as "a,b,c", is complete; only an open quote
        // counts as truncation.
        EXPECT_FALSE(reader.was_truncated());
    }
}

TEST(CsvReader, OtherDelimiter)
{
    CsvReader reader("a;\"b;c\";d", ';');
    EXPECT_EQ(read_all(reader), (Records { { "a", "b;c", "d" } }));
}

TEST(CsvReader, LineNumbersCountLinesInsideQuotes)
{
    CsvReader reader("h1,h2\n\"x\ny\",z\nlast\n");
    ASSERT_TRUE(reader.next_record());
    EXPECT_EQ(reader.line_number(), 1);
    ASSERT_TRUE(reader.next_record());
    EXPECT_EQ(reader.line_number(), 2);
    ASSERT_TRUE(reader.next_record());
    EXPECT_EQ(reader.line_number(), 4);
    EXPECT_FALSE(reader.next_record());
    EXPECT_TRUE(reader.at_end());
}

TEST(CsvReader, ATruncatedFileGivesWhatWasThereWithAWarning)
{
    TempDir dir;
    ASSERT_TRUE(Files::write_text(dir / "cut.csv", "keys,en\nhello,\"Hel"));
    LogCapture capture;
    auto reader = CsvReader::open(dir / "cut.csv");
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->next_record().value(), (std::vector<std::string> { "keys", "en" }));
    // Must be asked before the next read, which is the one that runs into the open quote.
    EXPECT_FALSE(reader->was_truncated());
    EXPECT_EQ(reader->next_record().value(), (std::vector<std::string> { "hello", "Hel" }));
    EXPECT_TRUE(reader->was_truncated());
    EXPECT_FALSE(reader->next_record());
    EXPECT_TRUE(capture.contains("[Csv]"));
    EXPECT_TRUE(capture.contains("cut.csv ends inside a quoted field (record of line 2)"));
}

TEST(CsvReader, AnUnreadableFileGivesNothingWithAWarning)
{
    TempDir dir;
    LogCapture capture;
    EXPECT_FALSE(CsvReader::open(dir / "missing.csv"));
    EXPECT_TRUE(capture.contains("[Csv] cannot read"));
}

// Cuts at each delimiter even between quotes, so "a,b" in quotes becomes two fields that keep
// their quote marks. A trailing carriage return is dropped, and empty text still gives one empty
// field, unlike next_record().
TEST(CsvReader, PlainSplitIgnoresQuotes)
{
    using Fields = std::vector<std::string>;
    EXPECT_EQ(CsvReader::split_plain("1,2,,3\r"), (Fields { "1", "2", "", "3" }));
    EXPECT_EQ(CsvReader::split_plain("\"a,b\""), (Fields { "\"a", "b\"" }));
    EXPECT_EQ(CsvReader::split_plain("x,"), (Fields { "x", "" }));
    EXPECT_EQ(CsvReader::split_plain(""), (Fields { "" }));
    EXPECT_EQ(CsvReader::split_plain("a\tb", '\t'), (Fields { "a", "b" }));
}

} // namespace tlw::test
