/*
 * Checks a store that keeps three multipliers per topic in a JSON file: saving, reading back,
 * repairing odd input and coping with a file it can't parse or write. The store also holds its
 * values in memory, so a test that wants to prove what reached the disk calls reload, opens a
 * second store on the same path or parses the file itself. Saved values are limited to 0.5 to 2.0,
 * and whatever is missing or unusable reads as 1.0.
 */
#include "room/IntensityStore.h"

#include "platform/Files.h"
#include "platform/JsonFile.h"
#include "runtime/Log.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace tlw;
using namespace tlw::test;
using json = nlohmann::json;

namespace {

// GoogleTest builds a new fixture for each test, so no file or stored value carries over. The
// members are initialised in the order declared, each from the one before: folder, then path, then
// store. The nested folder doesn't exist at first, so a save has to create it, while tests that
// write the file themselves make the folder beforehand.
class IntensityStoreTest : public ::testing::Test {
protected:
    // An unreadable file gives the same empty text as an empty one, so existence is checked
    // separately where it matters.
    std::string file_text() const { return Files::read_text(path).value_or(""); }
    // A failed ASSERT_TRUE leaves only this helper, and the calling test carries on. The macro
    // also requires a function returning void.
    void write_file(const std::string& text) { ASSERT_TRUE(Files::write_text(path, text)); }

    TempDir folder;
    std::filesystem::path path = folder / "nested" / IntensityStore::FILE_NAME;
    IntensityStore store { path };
};

} // namespace

TEST_F(IntensityStoreTest, NeverConfirmedTopicReadsOneEverywhere)
{
    EXPECT_EQ(store.get_topic("03Lantern"), (TopicMultipliers { 1.0, 1.0, 1.0 }));
    // Reading an unknown topic must not create the file.
    EXPECT_FALSE(Files::exists(path));
}

TEST_F(IntensityStoreTest, TwoTopicsRoundTripThroughTheFile)
{
    EXPECT_TRUE(store.save_topic("03Lantern", 2.0, 0.5, 1.5));
    EXPECT_TRUE(store.save_topic("11WipeWindow", 0.75, 1.0, 1.0));
    ASSERT_TRUE(Files::is_file(path));

    // A second store on the same path has nothing in memory from the saves, so its values can only
    // come from the file.
    IntensityStore fresh(path);
    EXPECT_EQ(fresh.get_topic("03Lantern"), (TopicMultipliers { 2.0, 0.5, 1.5 }));
    EXPECT_EQ(fresh.get_topic("11WipeWindow"), (TopicMultipliers { 0.75, 1.0, 1.0 }));
    EXPECT_EQ(fresh.all_topics().size(), 2u);

    const json written = JsonFile::read(path);
    EXPECT_EQ(written["version"], 1);
    EXPECT_EQ(written["topics"]["03Lantern"]["mIntensityFreq"], 2.0);
    // Exactly three members, so nothing beyond the multipliers is written into a record.
    EXPECT_EQ(written["topics"]["03Lantern"].size(), 3u);
    // Two-space indent.
    EXPECT_NE(file_text().find("\n  \"topics\""), std::string::npos);
}

TEST_F(IntensityStoreTest, ZeroKeepsTheStoredValueAndValuesAreClamped)
{
    ASSERT_TRUE(store.save_topic("03Lantern", 2.0, 0.5, 1.5));
    // Zero and negative values mean no change. Over the stored 2.0, 0.5, 1.5 this call replaces
    // just the middle one, giving 2.0, 2.0, 1.5.
    ASSERT_TRUE(store.save_topic("03Lantern", 0.0, 2.0, -1.0));
    store.reload();
    EXPECT_EQ(store.get_topic("03Lantern"), (TopicMultipliers { 2.0, 2.0, 1.5 }));

    // Positive values out of range are limited instead: 9.0 becomes 2.0 and 0.01 becomes 0.5.
    ASSERT_TRUE(store.save_topic("03Lantern", 9.0, 0.01, 1.0));
    store.reload();
    EXPECT_EQ(store.get_topic("03Lantern"), (TopicMultipliers { 2.0, 0.5, 1.0 }));

    // Not snapped to a step: the panel snaps when it shows the value.
    ASSERT_TRUE(store.save_topic("03Lantern", 1.3, 1.0, 1.0));
    store.reload();
    EXPECT_DOUBLE_EQ(store.get_topic("03Lantern").freq, 1.3);
}

TEST_F(IntensityStoreTest, BlankTopicIdGivesFalseAndLeavesTheFileUntouched)
{
    ASSERT_TRUE(store.save_topic("03Lantern", 2.0, 1.0, 1.0));
    const std::string before = file_text();
    // An id made only of spaces, tabs or newlines counts as blank, just like the empty one.
    for (const char* id : { "", "   ", "\t\n" })
        EXPECT_FALSE(store.save_topic(id, 2.0, 2.0, 2.0)) << "'" << id << "'";
    EXPECT_EQ(file_text(), before);
    EXPECT_EQ(store.all_topics().size(), 1u);
}

TEST_F(IntensityStoreTest, UnparsableFileReadsOneWithItsWarning)
{
    ASSERT_TRUE(Files::make_folders(path.parent_path()));
    write_file("}}} not json {{{");
    // Starts capturing just before the reload, which is the call expected to log the warning.
    LogCapture log;
    store.reload();
    EXPECT_TRUE(log.contains("[IntensityStore] ignoring unparsable " + path.string()));
    EXPECT_EQ(store.get_topic("03Lantern"), (TopicMultipliers {}));
    EXPECT_TRUE(store.all_topics().empty());
    // The next save replaces the damaged content with a whole file.
    ASSERT_TRUE(store.save_topic("03Lantern", 1.5, 1.0, 1.0));
    EXPECT_TRUE(JsonFile::read(path).is_object());
}

TEST_F(IntensityStoreTest, OddFilesLoadWhatTheyCan)
{
    ASSERT_TRUE(Files::make_folders(path.parent_path()));
    struct Case {
        const char* text;
        TopicMultipliers lantern;
        size_t topics;
    };
    const Case cases[] = {
        // A non-number member reads 1.0 and leaves the others.
        { R"({"version":1,"topics":{"03Lantern":{"mIntensityFreq":"oops","mIntensityCount":2.0,"mIntensitySize":1.5}}})",
            { 1.0, 2.0, 1.5 }, 1 },
        // A numeric text counts as its number.
        { R"({"topics":{"03Lantern":{"mIntensityFreq":"1.5","mIntensityCount":null,"mIntensitySize":true}}})",
            { 1.5, 1.0, 1.0 }, 1 },
        // Records that are not objects are skipped.
        { R"({"topics":{"03Lantern":[2,2,2],"x":{}}})", { 1.0, 1.0, 1.0 }, 1 },
        { R"({"topics":[]})", { 1.0, 1.0, 1.0 }, 0 },
        { R"([1,2,3])", { 1.0, 1.0, 1.0 }, 0 },
    };
    // One store runs through all the cases, so each reload must also drop the topics of the case
    // before. The last two expect a count of 0 right after a case that left 1.
    for (const Case& c : cases) {
        write_file(c.text);
        store.reload();
        EXPECT_EQ(store.get_topic("03Lantern"), c.lantern) << c.text;
        EXPECT_EQ(store.all_topics().size(), c.topics) << c.text;
    }
}

TEST_F(IntensityStoreTest, OtherRecordsGoBackAsTheyWereRead)
{
    ASSERT_TRUE(Files::make_folders(path.parent_path()));
    write_file(R"({"extra":1,"topics":{"old":{"mIntensityFreq":"oops","note":"kept"},"bad":5}})");
    // There is no reload after the file is written, so the save itself has to take in the records
    // already there before it writes.
    ASSERT_TRUE(store.save_topic("03Lantern", 2.0, 2.0, 2.0));
    const json written = JsonFile::read(path);
    // The unusable "oops" reads as 1.0 elsewhere, but it goes back to the file unchanged, along
    // with the unknown note. The bad entry is dropped because its value isn't an object, and extra
    // because it lies outside the topics.
    EXPECT_EQ(written["topics"]["old"], json::parse(R"({"mIntensityFreq":"oops","note":"kept"})"));
    EXPECT_FALSE(written["topics"].contains("bad"));
    EXPECT_FALSE(written.contains("extra"));
}

TEST_F(IntensityStoreTest, AllTopicsIsACopy)
{
    ASSERT_TRUE(store.save_topic("03Lantern", 2.0, 2.0, 2.0));
    // Changes one record and adds another in the returned JSON. Neither may show up in the store.
    json copy = store.all_topics();
    copy["03Lantern"]["mIntensityFreq"] = 0.5;
    copy["other"] = json::object();
    EXPECT_EQ(store.get_topic("03Lantern").freq, 2.0);
    EXPECT_EQ(store.all_topics().size(), 1u);
}

TEST_F(IntensityStoreTest, UnwritablePathGivesFalseButKeepsTheValueForTheRun)
{
    // A plain file stands where the store needs a folder, so creating the path must fail.
    ASSERT_TRUE(Files::write_text(folder / "plain", "a file"));
    IntensityStore blocked(folder / "plain" / IntensityStore::FILE_NAME);
    LogCapture log;
    EXPECT_FALSE(blocked.save_topic("03Lantern", 2.0, 1.5, 0.5));
    EXPECT_TRUE(log.contains("[IntensityStore] cannot write "));
    // The false result concerns only the disk. The values are already in memory and stay readable
    // from this store.
    EXPECT_EQ(blocked.get_topic("03Lantern"), (TopicMultipliers { 2.0, 1.5, 0.5 }));
}

TEST_F(IntensityStoreTest, ClearLeavesAnEmptyTopicTable)
{
    ASSERT_TRUE(store.save_topic("03Lantern", 2.0, 2.0, 2.0));
    EXPECT_TRUE(store.clear());
    // Clearing writes a valid file with no topics; it doesn't delete the file.
    EXPECT_EQ(JsonFile::read(path), json::parse(R"({"version":1,"topics":{}})"));
    store.reload();
    EXPECT_EQ(store.get_topic("03Lantern"), (TopicMultipliers {}));
}

TEST_F(IntensityStoreTest, ClampMultiplierTable)
{
    const std::pair<json, double> cases[] = {
        { 0, 1.0 }, { -3, 1.0 }, { "nonsense", 1.0 }, { nullptr, 1.0 }, { true, 1.0 }, { 0.1, 0.5 }, { 0.5, 0.5 },
        { 1.0, 1.0 }, { 1.5, 1.5 }, { "1.5", 1.5 }, { 9.0, 2.0 }, { 2, 2.0 }, { "1.5x", 1.0 },
    };
    for (const auto& [value, expected] : cases)
        EXPECT_DOUBLE_EQ(IntensityStore::clamp_multiplier(value), expected) << value.dump();
}
