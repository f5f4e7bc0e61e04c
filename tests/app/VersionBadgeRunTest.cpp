/*
 * Builds the whole app with build_trillowen and compares the version badge with the record the
 * build wrote. The private data folder is passed both through the environment and through
 * SystemFacts, and both name the same temporary folder.
 */
#include "app/Startup.h"
#include "platform/Files.h"
#include "prescription/OpsBeacon.h"
#include "prescription/VersionBadge.h"
#include "runtime/App.h"
#include "runtime/Label.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdio>

namespace tlw::test {

TEST(VersionBadge, TheAppMakesItAfterTheBeaconFromTheBuildsOwnRecord)
{
    TempDir dir;
    ScopedEnvironment env;
    env.set("TLW_PRIVATE_DATA", (dir / "private").string());
    env.unset("TLW_DATA");
    ASSERT_TRUE(Files::make_folders(dir / "private"));
    AppHarness h;
    SystemFacts facts;
    facts.private_data = dir / "private";
    facts.paths.private_data = dir / "private";
    facts.paths.executable_folder = dir / "bin";
    build_trillowen(h.app(), { "test" }, facts);
    h.step();

    auto* beacon = h.app().service<OpsBeacon>();
    auto* badge = h.app().service<VersionBadge>();
    ASSERT_NE(beacon, nullptr);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->is_lab(), beacon->is_lab());
    // The record the build wrote beside the executable.
    const auto record = nlohmann::json::parse(Files::read_text(TLW_BUILD_RECORD).value());
    char expected[256];
    // With versionName "1.2" and versionCode 34 this gives "v1.2 (34)". A missing name becomes "?"
    // and a missing code 0; the cast matches %lld.
    std::snprintf(expected, sizeof expected, "v%s (%lld)", record.value("versionName", "?").c_str(),
        static_cast<long long>(record.value("versionCode", 0)));
    EXPECT_EQ(badge->text(), expected);
    ASSERT_NE(badge->label(), nullptr);
    // Mapping the label's own origin through its global transform gives its place on the canvas,
    // whatever its parents add.
    EXPECT_EQ(badge->label()->global_transform().apply({ 0, 0 }), VersionBadge::LABEL_AT);
    EXPECT_NE(h.app().layer(VersionBadge::LAYER).find("version_label"), nullptr);
}

} // namespace tlw::test
