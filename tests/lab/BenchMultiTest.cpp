#include "lab/BenchMulti.h"
#include "lab/BenchOptions.h"

#include "tests/platform/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace tlw;
using namespace tlw::test;

TEST(BenchMulti, TheFirstBenchArgumentNamesTheFolder)
{
    TempDir home;
    ScopedEnvironment env;
    env.set("HOME", home.path().string());
    env.set("XDG_CONFIG_HOME", (home / "config").string());
    struct Case {
        std::vector<std::string> arguments;
        std::filesystem::path folder;
    };
    const Case cases[] = {
        { { "bench=/data/b//", "bench=/other" }, "/data/b" },
        { { "test", "bench=rel/dir/" }, "rel/dir" },
        { { "bench=/" }, "/" },
        { { "test" }, home / "Documents" / "bench" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(BenchMulti::bench_folder_of(c.arguments), c.folder);

    EXPECT_FALSE(BenchMulti::plan_exists());
    std::filesystem::create_directories(home / "Documents" / "bench");
    std::ofstream(home / "Documents" / "bench" / "plan.json") << "{}";
    EXPECT_TRUE(BenchMulti::plan_exists());
}

TEST(BenchOptions, AbsentFieldsTakeTheirDefaultsAndTheRecordRoundTrips)
{
    auto defaults = BenchOptions::from_record(nlohmann::json::object());
    EXPECT_EQ(defaults.seg, "square");
    EXPECT_EQ(defaults.max_users, 1);
    EXPECT_EQ(defaults.w, 640);
    EXPECT_EQ(defaults.h, 480);
    EXPECT_DOUBLE_EQ(defaults.det, 0.5);
    EXPECT_FALSE(defaults.pose_masks);

    auto options = BenchOptions::from_record({ { "replay", "/r" }, { "max_users", 3 }, { "matte", -1 }, { "w", "wide" }, { "hands", true } });
    EXPECT_EQ(options.replay, "/r");
    EXPECT_EQ(options.max_users, 3);
    EXPECT_EQ(options.matte, -1);
    EXPECT_EQ(options.w, 640); // a field of another kind is ignored
    EXPECT_TRUE(options.hands);
    auto again = BenchOptions::from_record(options.to_record());
    EXPECT_EQ(again.to_record(), options.to_record());
}

TEST(BenchOptions, TheHostsPartIsReadFromTheRecordWithTheHostsDefaults)
{
    EXPECT_EQ(static_cast<const BenchStart&>(BenchOptions {}), BenchStart {});
    auto options = BenchOptions::from_record({ { "name", "r1" }, { "replay", "/r" }, { "realtime", true },
        { "seg", "none" }, { "det", 0.7 }, { "h", 720 }, { "lite", true }, { "seconds", 12.5 } });
    const BenchStart& start = options;
    BenchStart expected;
    expected.replay = "/r";
    expected.realtime = true;
    expected.seg = "none";
    expected.det = 0.7;
    expected.h = 720;
    expected.lite = true;
    EXPECT_EQ(start, expected);
    EXPECT_EQ(options.name, "r1");
    EXPECT_DOUBLE_EQ(options.seconds, 12.5);
}
