/*
 * Checks json_field, which reads one key of a JSON record as a wanted C++ type. The caller's
 * fallback comes back when the key is missing, holds another kind, or holds a number outside the
 * type's range; a text such as "12" is not parsed into a number.
 */
#include "platform/JsonField.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace tlw::test {

using nlohmann::json;

TEST(JsonField, IntegersTakeOnlyNumbersTheTypeCanHold)
{
    struct Case {
        json value;
        int expected;
    };
    // The upper limit of int is tested from both sides: 2147483647 fits and 2147483648 gives the
    // fallback, as integer and as double. -2147483648.0 is exactly the smallest int and is kept.
    const Case cases[] = {
        { 42, 42 },
        { -7, -7 },
        { 2.9, 2 },
        { -2.9, -2 },
        { 1e30, -1 },
        { -1e30, -1 },
        { 2147483647, 2147483647 },
        { 2147483648LL, -1 },
        { 2147483648.0, -1 },
        { -2147483648.0, std::numeric_limits<int>::min() },
        { std::uint64_t { 18446744073709551615ULL }, -1 },
        { std::numeric_limits<double>::quiet_NaN(), -1 },
        { "12", -1 },
        { true, -1 },
        { nullptr, -1 },
    };
    for (const auto& c : cases) {
        const json record = { { "n", c.value } };
        EXPECT_EQ(json_field<int>(record, "n", -1), c.expected) << c.value.dump();
    }
}

TEST(JsonField, UnsignedFieldsRefuseNegativeNumbers)
{
    EXPECT_EQ(json_field<unsigned>(json { { "n", -1 } }, "n", 5u), 5u);
    // The fraction is cut toward zero before the range counts, so -0.5 becomes 0 while -1 is
    // refused.
    EXPECT_EQ(json_field<unsigned>(json { { "n", -0.5 } }, "n", 5u), 0u);
    EXPECT_EQ(json_field<unsigned>(json { { "n", 4294967295.0 } }, "n", 5u), 4294967295u);
    EXPECT_EQ(json_field<unsigned>(json { { "n", 4294967296.0 } }, "n", 5u), 5u);
    // The largest int64 is about 9.22e18, so 9.3e18 does not fit.
    EXPECT_EQ(json_field<std::int64_t>(json { { "n", 9.3e18 } }, "n", 1), 1);
}

TEST(JsonField, OtherKindsAndMissingKeysGiveTheFallback)
{
    const json record = { { "flag", true }, { "text", "x" }, { "real", 2.5 } };
    EXPECT_TRUE(json_field<bool>(record, "flag", false));
    EXPECT_FALSE(json_field<bool>(record, "text", false));
    EXPECT_EQ(json_field<std::string>(record, "text", ""), "x");
    EXPECT_EQ(json_field<std::string>(record, "real", "none"), "none");
    EXPECT_DOUBLE_EQ(json_field<double>(record, "real", 0.0), 2.5);
    EXPECT_EQ(json_field<int>(record, "missing", 9), 9);
    EXPECT_EQ(json_field<int>(json::array({ 1 }), "n", 9), 9);
}

} // namespace tlw::test
