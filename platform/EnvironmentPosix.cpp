/*
 * Wraps the C library's environment calls; get() returns a copy, which later changes to the
 * environment do not affect.
 */
#include "platform/Environment.h"

#include <cstdlib>

namespace tlw {

std::string Environment::get(const std::string& name)
{
    const char* value = std::getenv(name.c_str());
    // Building a std::string from a null pointer is undefined.
    return value ? value : "";
}

bool Environment::has(const std::string& name) { return std::getenv(name.c_str()) != nullptr; }

// The 1 replaces an existing value.
void Environment::set(const std::string& name, const std::string& value) { ::setenv(name.c_str(), value.c_str(), 1); }

void Environment::unset(const std::string& name) { ::unsetenv(name.c_str()); }

} // namespace tlw
