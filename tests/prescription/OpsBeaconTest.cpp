#include "platform/BuildFeatures.h"
#include "prescription/OpsBeacon.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace tlw;
using namespace tlw::test;

TEST(OpsBeacon, VersionCodesComeFromTheBuildRecordReadAtStartAndAre0WithoutIt)
{
    TempDir folder;
    struct Case {
        const char* record; // nullptr: no file
        std::int64_t code;
        std::int64_t lab_code;
    };
    for (const auto& c : std::vector<Case> {
             { nullptr, 0, 0 },
             { "{ not json", 0, 0 },
             { "[42]", 0, 0 },
             { R"({"versionName": "1.4.2"})", 0, 0 },
             { R"({"versionCode": "42", "labVersionCode": 4.5})", 0, 0 },
             { R"({"versionCode": 42, "labVersionCode": 7})", 42, 7 },
         }) {
        const auto path = folder / "version.json";
        std::filesystem::remove(path);
        if (c.record)
            std::ofstream(path) << c.record;
        OpsBeacon beacon(path);
        std::filesystem::remove(path); // read once, at start
        EXPECT_EQ(beacon.version_code(), c.code) << (c.record ? c.record : "no file");
        EXPECT_EQ(beacon.lab_version_code(), c.lab_code) << (c.record ? c.record : "no file");
        EXPECT_TRUE(beacon.version_record().is_object());
    }
}

TEST(OpsBeacon, IsLabFollowsForceLabOrTheBuildFeature)
{
    TempDir folder;
    OpsBeacon beacon(folder / "version.json");
    EXPECT_EQ(beacon.is_lab(), BuildFeatures::has(BuildFeatures::LABORATORY));
    beacon.force_lab = true;
    EXPECT_TRUE(beacon.is_lab());
}
