#pragma once
// Environment: the process's environment variables. Not safe to change while
// other threads read the environment; set and unset belong to start-up and tests.

#include <string>
#include <string_view>

namespace tlw {

class Environment {
public:
    // The value, or "" when the variable is not set.
    static std::string get(const std::string& name);
    static bool has(const std::string& name);
    static void set(const std::string& name, const std::string& value);
    static void unset(const std::string& name);
};

} // namespace tlw
