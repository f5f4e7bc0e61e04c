#pragma once
// Rng: a small seeded random number generator (PCG32, O'Neill's XSH-RR
// variant). The same seed gives the same sequence on every system and build,
// which games rely on for repeatable layouts; ranges are unbiased.

#include <cstdint>

namespace tlw {

class Rng {
public:
    static constexpr std::uint64_t DEFAULT_STREAM = 54;

    explicit Rng(std::uint64_t seed = 0, std::uint64_t stream = DEFAULT_STREAM);
    void seed(std::uint64_t seed, std::uint64_t stream = DEFAULT_STREAM);

    std::uint32_t next_u32();
    // Uniform in [0, 1).
    double randf();
    // Uniform in [from, to).
    double randf_range(double from, double to);
    // Uniform in [from, to], both ends included; `from` when to < from.
    std::int64_t randi_range(std::int64_t from, std::int64_t to);

private:
    std::uint64_t m_state = 0;
    std::uint64_t m_increment = 0;
};

} // namespace tlw
