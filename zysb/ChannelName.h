#pragma once
// ChannelName: the shared-memory name of a channel. The default base names
// are fixed per layout; a caller's non-empty name replaces the base. Both
// take the prefix in ZYSB_CHANNEL_PREFIX when it is set, so that tests and
// several instances on one machine never meet. Only letters, digits, '_',
// '-' and '.' survive; anything else becomes '_'.

#include <string>
#include <string_view>

namespace tlw::zysb {

constexpr const char* ZYT_CHANNEL = "zysb_zyt";
constexpr const char* CANONICAL_CHANNEL = "zysb_canonical";
constexpr const char* V1_CHANNEL = "zysb_v1";
constexpr const char* EVENT_CHANNEL = "zyib_events";
constexpr const char* PREFIX_VARIABLE = "ZYSB_CHANNEL_PREFIX";

class ChannelName {
public:
    // "/" + prefix + (requested, or default_base when requested is empty).
    static std::string resolve(std::string_view default_base, std::string_view requested);
    static std::string sanitise(std::string_view text);
};

} // namespace tlw::zysb
