/*
 * Joins the feature names compiled in through TLW_BUILD_FEATURE_LIST with those the executable
 * adds, and answers whether a name is among them. has() goes through list() and parse() on each
 * call, as nothing is cached.
 */
#include "platform/BuildFeatures.h"

#include <algorithm>

#ifndef TLW_BUILD_FEATURE_LIST
#define TLW_BUILD_FEATURE_LIST ""
#endif

namespace tlw {

std::vector<std::string> BuildFeatures::list()
{
    auto features = parse(TLW_BUILD_FEATURE_LIST);
    for (std::string& feature : parse(executable_build_features()))
        if (std::find(features.begin(), features.end(), feature) == features.end())
            features.push_back(std::move(feature));
    return features;
}

std::vector<std::string> BuildFeatures::parse(std::string_view text)
{
    std::vector<std::string> features;
    size_t start = 0;
    // The last piece sets start to size() + 1, which ends the loop; "a,,b" gives "a" and "b".
    while (start <= text.size()) {
        size_t end = text.find_first_of(",;", start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string feature(text.substr(start, end - start));
        if (!feature.empty())
            features.push_back(std::move(feature));
        start = end + 1;
    }
    return features;
}

bool BuildFeatures::has(std::string_view feature)
{
    auto features = list();
    return std::find(features.begin(), features.end(), feature) != features.end();
}

} // namespace tlw
