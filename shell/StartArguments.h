#pragma once
// StartArguments: the program's own arguments read into the session record
// at start. An argument "name=value" matches by its prefix and takes the rest
// unchanged; a flag matches the whole argument; a later argument overrides an
// earlier one. Numbers are reals, and a value that is not a number reads 0.
// `devlegacy` counts wherever it stands; `udp` without it is ignored with a
// warning. Arguments not listed here are left for the screens that read them.

#include "shell/GS.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tlw {

struct StartOptions {
    std::optional<std::string> scene; // the `scene=` key
    bool fullscreen = false; // `fs`
    bool probe = false; // `dlui`
};

class StartArguments {
public:
    // Writes the listed fields of `gs` and returns the start screen's own options.
    static StartOptions read(const std::vector<std::string>& args, GS& gs);
    // A number argument: the real it holds, or 0.
    static double number(std::string_view text);
    // "dev" and a random number below 1000000 written with six digits.
    static std::string default_session_id();
};

} // namespace tlw
