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
