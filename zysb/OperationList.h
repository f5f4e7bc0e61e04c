#pragma once
// OperationList: the answer to has_operation() from a fixed list of names.

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace tlw::zysb {

template<size_t N>
bool offers_operation(const std::string_view (&names)[N], std::string_view name)
{
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

} // namespace tlw::zysb
