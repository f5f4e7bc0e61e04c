/*
 * Feeds the battery reader small made-up power-supply folders and compares the state it reports.
 * supply() writes one supply, and the reader gets the temporary root in place of the system's
 * folder. The tests cover which battery is picked, how the raw texts become numbers, and when the
 * answer is no battery at all. A battery with unreadable facts still gives a state, with those
 * fields left empty.
 */
#include "platform/BatteryReader.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>

namespace tlw::test {

namespace {

namespace fs = std::filesystem;

// A fake power-supply folder: one sub-folder per supply, one small file per fact.
void supply(const fs::path& root, const std::string& name, std::map<std::string, std::string> files)
{
    // Each stream is a temporary and is closed at the end of its statement, so the files are
    // complete before a reader opens them.
    fs::create_directories(root / name);
    for (const auto& [file, text] : files)
        std::ofstream(root / name / file) << text;
}

} // namespace

TEST(BatteryReader, ReadsTheFirstBatteryOfTheRoot)
{
    TempDir root;
    supply(root.path(), "AC", { { "type", "Mains\n" }, { "online", "1\n" } });
    // BAT1 is written before BAT0, so the expected order shows that the names are sorted and do
    // not follow creation. AC is left out because of its type.
    supply(root.path(), "BAT1", { { "type", "Battery\n" }, { "capacity", "12\n" }, { "temp", "300\n" }, { "status", "Full\n" } });
    supply(root.path(), "BAT0", { { "type", "Battery\n" }, { "capacity", "87\n" }, { "temp", "-35\n" }, { "status", "Discharging\n" } });

    BatteryReader reader(root.path().string());
    EXPECT_EQ(reader.batteries(), (std::vector<std::string> { "BAT0", "BAT1" }));
    auto state = reader.read();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->name, "BAT0");
    EXPECT_EQ(state->capacity_percent, 87);
    ASSERT_TRUE(state->temperature_celsius);
    // The file holds tenths of a degree: -35 is -3.5 and, for BAT1, 300 is 30.0.
    EXPECT_DOUBLE_EQ(*state->temperature_celsius, -3.5);
    EXPECT_EQ(state->status, "Discharging");

    // A name given to the reader overrides the choice of the first battery.
    auto named = BatteryReader(root.path().string(), "BAT1").read();
    ASSERT_TRUE(named);
    EXPECT_EQ(named->capacity_percent, 12);
    EXPECT_DOUBLE_EQ(named->temperature_celsius.value_or(0), 30.0);
    EXPECT_EQ(named->status, "Full");
}

TEST(BatteryReader, MissingOrBadFilesLeaveTheirFieldEmpty)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        // Empty means that the fact is unknown. It has to stay distinct from zero, as in the last
        // case, where a temp of "0" gives 0.0.
        std::optional<int> capacity;
        std::optional<double> temperature;
        std::string status;
    } cases[] = {
        { "only a type", { { "type", "Battery" } }, std::nullopt, std::nullopt, "" },
        { "not numbers", { { "type", "Battery" }, { "capacity", "full" }, { "temp", "warm" }, { "status", "Charging" } },
            std::nullopt, std::nullopt, "Charging" },
        { "out of range", { { "type", "Battery" }, { "capacity", "150" }, { "temp", "12x" } }, std::nullopt, std::nullopt, "" },
        { "empty files", { { "type", "Battery" }, { "capacity", "" }, { "temp", "" }, { "status", "" } },
            std::nullopt, std::nullopt, "" },
        { "padding and no line end", { { "type", " Battery \r\n" }, { "capacity", " 100\r\n" }, { "temp", "0" }, { "status", "Not charging\r\n" } },
            100, 0.0, "Not charging" },
    };
    // Each case gets a root of its own, so files of an earlier case can't fill in for missing
    // ones. A capacity of 150 is dropped as no percentage, and "12x" because a number must take up
    // the whole text. Spaces and line ends around a value are trimmed, even around the type.
    for (auto& c : cases) {
        TempDir root;
        supply(root.path(), "BAT0", c.files);
        auto state = BatteryReader(root.path().string()).read();
        ASSERT_TRUE(state) << c.name;
        EXPECT_EQ(state->capacity_percent, c.capacity) << c.name;
        EXPECT_EQ(state->temperature_celsius, c.temperature) << c.name;
        EXPECT_EQ(state->status, c.status) << c.name;
    }
}

TEST(BatteryReader, NoBatteryIsNothing)
{
    TempDir root;
    supply(root.path(), "AC", { { "type", "Mains" } });
    supply(root.path(), "usb", { { "capacity", "50" } }); // no type: not a battery
    EXPECT_FALSE(BatteryReader(root.path().string()).read());
    EXPECT_FALSE(BatteryReader((root / "missing").string()).read());
    // The root has no such supply, and asking for it by name doesn't fall back to another one.
    EXPECT_FALSE(BatteryReader(root.path().string(), "BAT9").read());

    // A battery name never leads out of the root.
    TempDir outside;
    supply(outside.path(), "BAT0", { { "type", "Battery" }, { "capacity", "50" } });
    // The relative path leads from the root to a real battery folder elsewhere. Its files would
    // read well, so only the check of the name can turn this one down.
    fs::path escape = fs::relative(outside / "BAT0", root.path());
    EXPECT_FALSE(BatteryReader(root.path().string(), escape.string()).read());
    EXPECT_FALSE(BatteryReader(root.path().string(), "..").read());
}

} // namespace tlw::test
