/*
 * Reads one JSON message into a LiveDatagram. Text that is not a JSON object is refused as a
 * whole; beyond that each field is checked by itself, so a bad one falls back to its default or to
 * nothing while the others are still used.
 */
#include "sensing/LiveDatagram.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>

namespace tlw {

namespace {

using nlohmann::json;

// The first `count` numbers of a list of finite numbers, or nothing.
std::optional<std::array<float, 3>> numbers(const json& entry, size_t count)
{
    // Longer lists pass and their extra elements are ignored.
    if (!entry.is_array() || entry.size() < count)
        return std::nullopt;
    std::array<float, 3> out {};
    for (size_t i = 0; i < count; ++i) {
        if (!entry[i].is_number())
            return std::nullopt;
        double value = entry[i].get<double>();
        // The limit lies well inside the range of float, so the narrowing below cannot overflow.
        if (!std::isfinite(value) || std::fabs(value) > 1e30)
            return std::nullopt;
        out[i] = static_cast<float>(value);
    }
    return out;
}

std::optional<WorldJoints> world_set(const json& list)
{
    if (!list.is_array() || list.size() < JOINT_COUNT)
        return std::nullopt;
    WorldJoints set {};
    for (int i = 0; i < JOINT_COUNT; ++i) {
        auto xyz = numbers(list[static_cast<size_t>(i)], 3);
        // One bad joint discards the whole set, so callers get a complete set or none.
        if (!xyz)
            return std::nullopt;
        set[static_cast<size_t>(i)] = { (*xyz)[0], (*xyz)[1], (*xyz)[2] };
    }
    return set;
}

std::optional<ScreenPoints> point_set(const json& list)
{
    if (!list.is_array() || list.size() < JOINT_COUNT)
        return std::nullopt;
    ScreenPoints set {};
    for (int i = 0; i < JOINT_COUNT; ++i) {
        auto xy = numbers(list[static_cast<size_t>(i)], 2);
        if (!xy)
            return std::nullopt;
        set[static_cast<size_t>(i)] = { (*xy)[0], (*xy)[1] };
    }
    return set;
}

bool as_bool(const json& value)
{
    if (value.is_boolean())
        return value.get<bool>();
    // Numbers count as flags too, with any value but 0 meaning true.
    if (value.is_number())
        return value.get<double>() != 0;
    return false;
}

int as_slot(const json* value)
{
    if (!value || !value->is_number())
        return -1;
    double slot = value->get<double>();
    // The range test precedes the cast, which drops the fraction: 2.9 gives slot 2. Missing or
    // unusable values give -1.
    if (!std::isfinite(slot) || slot < -1 || slot > 1000)
        return -1;
    return static_cast<int>(slot);
}

} // namespace

std::optional<LiveDatagram> LiveDatagram::parse(std::string_view bytes)
{
    json datagram = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!datagram.is_object())
        return std::nullopt;
    // The returned pointer looks into datagram and is valid while that local object lives.
    auto field = [&](const char* key) -> const json* {
        auto it = datagram.find(key);
        return it == datagram.end() ? nullptr : &*it;
    };
    LiveDatagram out;
    out.tracked = field("tracked") && as_bool(*field("tracked"));
    if (const json* list = field("joints"))
        out.joints = world_set(*list);
    if (const json* list = field("screen"))
        out.screen = point_set(*list);
    if (const json* a = field("aspect"); a && a->is_number()) {
        double value = a->get<double>();
        // Zero, negative or huge ratios leave the default aspect in place.
        if (std::isfinite(value) && value > 0 && value < 100)
            out.aspect = static_cast<float>(value);
    }
    if (const json* multi = field("multi"); multi && multi->is_array())
        for (const json& slot : *multi)
            out.multi.push_back(point_set(slot));
    out.p0_slot = as_slot(field("p0slot"));
    return out;
}

} // namespace tlw
