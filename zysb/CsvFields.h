#pragma once
// CsvFields: the plain comma-separated numbers of the library's own files
// (no quoting), split and parsed without the C locale's help. A field is a
// number only when it is finite and a float can hold it (the skeletons are
// floats): "nan", "inf" or "1e300" make the row unusable.

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace tlw::zysb {

class CsvFields {
public:
    // The line without surrounding white space (spaces, tabs, "\r").
    static std::string_view trim(std::string_view line)
    {
        size_t start = line.find_first_not_of(" \t\r\n");
        if (start == std::string_view::npos)
            return {};
        size_t end = line.find_last_not_of(" \t\r\n");
        return line.substr(start, end - start + 1);
    }

    static std::vector<std::string_view> split(std::string_view line)
    {
        std::vector<std::string_view> fields;
        size_t start = 0;
        while (true) {
            size_t comma = line.find(',', start);
            fields.push_back(trim(line.substr(start, comma == std::string_view::npos ? comma : comma - start)));
            if (comma == std::string_view::npos)
                break;
            start = comma + 1;
        }
        return fields;
    }

    // The whole field as a finite number within a float's range; false for
    // anything else.
    static bool number(std::string_view field, double& out)
    {
        if (!field.empty() && field.front() == '+')
            field.remove_prefix(1);
        if (field.empty())
            return false;
        double value = 0.0;
        auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
        if (error != std::errc() || end != field.data() + field.size() || !std::isfinite(value)
            || std::fabs(value) > double(std::numeric_limits<float>::max()))
            return false;
        out = value;
        return true;
    }

    static bool integer(std::string_view field, int& out)
    {
        if (field.empty())
            return false;
        auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), out);
        return error == std::errc() && end == field.data() + field.size();
    }
};

} // namespace tlw::zysb
