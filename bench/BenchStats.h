#pragma once
// Order statistics of measured samples, shared by the benchmarks.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace tlw::bench {

// The sample at fraction `q` of the sorted values (0.5 the median, 0.99 the
// 99th percentile); 0 for no samples.
inline double quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(q * static_cast<double>(values.size()));
    return values[std::min(values.size() - 1, at)];
}

inline double median(std::vector<double> values) { return quantile(std::move(values), 0.5); }

} // namespace tlw::bench
