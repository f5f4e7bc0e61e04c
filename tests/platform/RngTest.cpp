/*
 * Compares the generator's output with known values, with a second generator given the same seed,
 * and with the bounds asked for. Each test builds its own Rng from fixed seeds, so a failure
 * repeats on the next run.
 */
#include "platform/Rng.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>

namespace tlw::test {

TEST(Rng, MatchesTheReferencePcg32Sequence)
{
    // 42 is the seed and 54 the stream of the reference PCG32 demo, whose first outputs are listed
    // below.
    Rng rng(42, 54);
    const std::uint32_t expected[] = { 0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e };
    for (auto value : expected)
        EXPECT_EQ(rng.next_u32(), value);
}

TEST(Rng, TheSameSeedGivesTheSameSequence)
{
    Rng a(12345);
    Rng b(12345);
    Rng c(12346);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        auto va = a.next_u32();
        EXPECT_EQ(va, b.next_u32());
        differs |= va != c.next_u32();
    }
    EXPECT_TRUE(differs);
    // Seeding again after 100 draws must start the sequence over, with nothing left of the old
    // state.
    a.seed(12345);
    Rng fresh(12345);
    EXPECT_EQ(a.next_u32(), fresh.next_u32());
}

TEST(Rng, RangesStayInsideAndReachBothEnds)
{
    Rng rng(7);
    std::set<std::int64_t> seen;
    for (int i = 0; i < 2000; ++i) {
        auto value = rng.randi_range(-2, 3);
        ASSERT_GE(value, -2);
        ASSERT_LE(value, 3);
        seen.insert(value);
        double real = rng.randf();
        ASSERT_GE(real, 0.0);
        ASSERT_LT(real, 1.0);
        double ranged = rng.randf_range(80, 160);
        ASSERT_GE(ranged, 80.0);
        ASSERT_LT(ranged, 160.0);
    }
    // Both ends count: 3 - (-2) + 1 = 6 different values.
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(rng.randi_range(5, 5), 5);
    // A range given backwards yields its first bound.
    EXPECT_EQ(rng.randi_range(5, 1), 5);

    constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
    constexpr auto highest = std::numeric_limits<std::int64_t>::max();
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 64; ++i) {
        // This range holds 2^64 values, so a span computed as highest - lowest + 1 in 64 bits
        // wraps to 0.
        auto value = rng.randi_range(lowest, highest);
        negative |= value < 0;
        positive |= value > 0;
        auto wide = rng.randi_range(0, std::int64_t(1) << 40);
        ASSERT_GE(wide, 0);
        ASSERT_LE(wide, std::int64_t(1) << 40);
    }
    EXPECT_TRUE(negative && positive);
}

} // namespace tlw::test
