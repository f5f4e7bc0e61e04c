#pragma once
// BuildFeatures: the named features this build was made with, chosen when
// the build is configured (the CMake cache entry TLW_BUILD_FEATURES, e.g.
// "vazudiziv" for the laboratory build). The development-environment
// feature selects the developer folder layout on any system; no build of ours
// carries it unless it is configured with it (the default list is empty).
// An executable may add features of its own: executable_build_features() is
// defined by a small object linked into that executable (the `vazudiziv`
// executable adds the laboratory feature); the platform library's default,
// used by every other program, adds none.

#include <string>
#include <string_view>
#include <vector>

namespace tlw {

// Features compiled into this executable, separated by commas ("" by default).
std::string_view executable_build_features();

class BuildFeatures {
public:
    static constexpr std::string_view LABORATORY = "vazudiziv";
    static constexpr std::string_view DEVELOPMENT_ENVIRONMENT = "development_environment";

    static bool has(std::string_view feature);
    static std::vector<std::string> list();
    // Features separated by commas or semicolons, empty ones left out.
    static std::vector<std::string> parse(std::string_view text);
};

} // namespace tlw
