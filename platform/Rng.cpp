/*
 * Produces random numbers from a 64-bit state that each next_u32 call advances by one step. The
 * floating-point and integer ranges are built on those 32-bit draws, so every call to them moves
 * the same sequence on.
 */
#include "platform/Rng.h"

namespace tlw {

Rng::Rng(std::uint64_t seed_value, std::uint64_t stream) { seed(seed_value, stream); }

void Rng::seed(std::uint64_t seed_value, std::uint64_t stream)
{
    m_state = 0;
    // The increment has to be odd for the generator to reach its full period; stream 54 gives 109.
    m_increment = (stream << 1u) | 1u;
    next_u32();
    m_state += seed_value;
    next_u32();
}

std::uint32_t Rng::next_u32()
{
    std::uint64_t old = m_state;
    m_state = old * 6364136223846793005ULL + m_increment;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rotation = static_cast<std::uint32_t>(old >> 59u);
    // The mask turns a rotation of 0 into a left shift of 0, as a shift by 32 would be undefined.
    return (xorshifted >> rotation) | (xorshifted << ((-rotation) & 31u));
}

double Rng::randf()
{
    // 53 random bits: two draws.
    std::uint64_t high = next_u32() >> 5;
    std::uint64_t low = next_u32() >> 6;
    return static_cast<double>((high << 26) | low) / 9007199254740992.0;
}

double Rng::randf_range(double from, double to) { return from + (to - from) * randf(); }

std::int64_t Rng::randi_range(std::int64_t from, std::int64_t to)
{
    if (to <= from)
        return from;
    // Draws from the uneven top end are rejected, so every value is equally likely.
    std::uint64_t span = static_cast<std::uint64_t>(to) - static_cast<std::uint64_t>(from) + 1;
    std::uint64_t offset = 0;
    if (span != 0 && span <= UINT32_MAX) {
        auto span32 = static_cast<std::uint32_t>(span);
        // Unsigned negation makes this 2^32 mod span. For a span of 6 it is 4, which leaves
        // 4294967292 accepted draws, a multiple of 6.
        std::uint32_t threshold = static_cast<std::uint32_t>(-span32) % span32;
        std::uint32_t draw = 0;
        do
            draw = next_u32();
        while (draw < threshold);
        offset = draw % span32;
    } else {
        // A span of 0 means the full 64-bit range wrapped round, so no draw is rejected.
        std::uint64_t remainder = span == 0 ? 0 : (UINT64_MAX % span + 1) % span;
        std::uint64_t draw = 0;
        do
            draw = (static_cast<std::uint64_t>(next_u32()) << 32) | next_u32();
        while (remainder != 0 && draw > UINT64_MAX - remainder);
        offset = span == 0 ? draw : draw % span;
    }
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(from) + offset);
}

} // namespace tlw
