/*
 * Accepts or refuses a piece of text as a single file name, byte by byte, with a logging variant
 * on top.
 */
#include "platform/SafeName.h"

#include "runtime/Log.h"

#include <string>

namespace tlw {

bool SafeName::is_component(std::string_view name)
{
    if (name.empty() || name.size() > 255 || name == "." || name == "..")
        return false;
    for (char c : name) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and fail the
        // control-character test.
        auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || byte < 0x20 || byte == 0x7f)
            return false;
    }
    return true;
}

bool SafeName::check(std::string_view name, const char* what)
{
    if (is_component(name))
        return true;
    Log::warn("[TLW] unsafe %s rejected: \"%s\"", what, log_safe(name).c_str());
    return false;
}

} // namespace tlw
