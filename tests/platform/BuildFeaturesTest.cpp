/*
 * Checks the list of optional features a program is built with: how the configured text is split,
 * and that this test program's list holds just what was configured.
 */
#include "platform/BuildFeatures.h"

#include <gtest/gtest.h>

namespace tlw::test {

TEST(BuildFeatures, NoBuildCarriesTheDevelopmentEnvironment)
{
    EXPECT_FALSE(BuildFeatures::has(BuildFeatures::DEVELOPMENT_ENVIRONMENT));
    // Lookup and list must agree: whatever the list names is also found by has(). The empty name
    // is never a feature.
    for (auto& feature : BuildFeatures::list())
        EXPECT_TRUE(BuildFeatures::has(feature));
    EXPECT_FALSE(BuildFeatures::has(""));
}

TEST(BuildFeatures, TheConfiguredListIsSplitAtCommasAndSemicolonsAndKeepsEveryFeature)
{
    EXPECT_EQ(BuildFeatures::parse(""), std::vector<std::string> {});
    EXPECT_EQ(BuildFeatures::parse("vazudiziv"), std::vector<std::string> { "vazudiziv" });
    // Leading, doubled and trailing separators produce no empty entries, and the remaining names
    // keep their order.
    EXPECT_EQ(BuildFeatures::parse(",vazudiziv;;development_environment,"),
        (std::vector<std::string> { "vazudiziv", "development_environment" }));
}

TEST(BuildFeatures, AProgramWithoutFeaturesOfItsOwnAddsNone)
{
    // Only the vazudiziv executable links a definition of its own.
    EXPECT_EQ(executable_build_features(), "");
    EXPECT_EQ(BuildFeatures::list(), BuildFeatures::parse(TLW_TEST_CONFIGURED_FEATURES));
}

} // namespace tlw::test
