#pragma once
// BuildFeatures: the named features this build was made with, chosen when
// the build is configured (the CMake cache entry TLW_BUILD_FEATURES, e.g.
// "vazudiziv" for the laboratory build). No build of ours carries the
// development-environment feature: it exists so that callers can ask.

#include <string>
#include <string_view>
#include <vector>

namespace tlw {

class BuildFeatures {
public:
    static constexpr std::string_view LABORATORY = "vazudiziv";
    static constexpr std::string_view DEVELOPMENT_ENVIRONMENT = "development_environment";

    static bool has(std::string_view feature);
    static std::vector<std::string> list();
};

} // namespace tlw
