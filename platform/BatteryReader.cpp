#include "platform/BatteryReader.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>

namespace tlw {

namespace {

namespace fs = std::filesystem;

// The first line of a small sysfs file, without surrounding white space.
std::optional<std::string> read_value(const fs::path& path)
{
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line))
        return std::nullopt;
    size_t first = line.find_first_not_of(" \t\r");
    size_t last = line.find_last_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    return line.substr(first, last - first + 1);
}

std::optional<long> read_integer(const fs::path& path)
{
    auto text = read_value(path);
    if (!text || text->empty())
        return std::nullopt;
    long value = 0;
    auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size())
        return std::nullopt;
    return value;
}

} // namespace

BatteryReader::BatteryReader(std::string root, std::string battery)
    : m_root(std::move(root))
    , m_battery(std::move(battery))
{
}

std::vector<std::string> BatteryReader::batteries() const
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(m_root, ec), end; !ec && it != end; it.increment(ec)) {
        if (read_value(it->path() / "type") == std::optional<std::string>("Battery"))
            names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<BatteryState> BatteryReader::read() const
{
    std::string name = m_battery;
    if (name.empty()) {
        auto found = batteries();
        if (found.empty())
            return std::nullopt;
        name = found.front();
    }
    fs::path folder = fs::path(m_root) / name;
    std::error_code ec;
    if (name.find('/') != std::string::npos || name == ".." || !fs::is_directory(folder, ec))
        return std::nullopt;

    BatteryState state;
    state.name = name;
    if (auto capacity = read_integer(folder / "capacity"); capacity && *capacity >= 0 && *capacity <= 100)
        state.capacity_percent = static_cast<int>(*capacity);
    if (auto tenths = read_integer(folder / "temp"))
        state.temperature_celsius = static_cast<double>(*tenths) / 10.0;
    state.status = read_value(folder / "status").value_or("");
    return state;
}

} // namespace tlw
