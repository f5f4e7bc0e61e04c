#include "platform/BuildFeatures.h"

#include <gtest/gtest.h>

namespace tlw::test {

TEST(BuildFeatures, NoBuildCarriesTheDevelopmentEnvironment)
{
    EXPECT_FALSE(BuildFeatures::has(BuildFeatures::DEVELOPMENT_ENVIRONMENT));
    for (auto& feature : BuildFeatures::list())
        EXPECT_TRUE(BuildFeatures::has(feature));
    EXPECT_FALSE(BuildFeatures::has(""));
}

} // namespace tlw::test
