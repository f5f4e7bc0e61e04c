/*
 * Builds a channel name from an optional environment prefix and a base, cleaning both. With the
 * prefix "t1/" and no requested name, the base "zysb_v1" becomes "/t1_zysb_v1".
 */
#include "zysb/ChannelName.h"

#include <cstdlib>

namespace tlw::zysb {

namespace {

// Shared-memory names stay well under the system's name limit.
constexpr size_t MAX_NAME_PART = 100;

} // namespace

std::string ChannelName::sanitise(std::string_view text)
{
    std::string out;
    // Longer text is cut to its first 100 bytes, separately for prefix and base.
    for (char c : text.substr(0, MAX_NAME_PART)) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
            || c == '-' || c == '.';
        out += plain ? c : '_';
    }
    return out;
}

std::string ChannelName::resolve(std::string_view default_base, std::string_view requested)
{
    const char* prefix = std::getenv(PREFIX_VARIABLE);
    std::string name = "/";
    if (prefix)
        name += sanitise(prefix);
    name += sanitise(requested.empty() ? default_base : requested);
    return name;
}

} // namespace tlw::zysb
