#pragma once
// BatteryReader: the battery's charge, temperature and status, read from the
// kernel's power-supply class (/sys/class/power_supply/<battery>/capacity,
// temp and status). The root folder can be pointed elsewhere, so that tests
// read a fake one. Each read() opens the small files afresh; nothing is kept.

#include <optional>
#include <string>
#include <vector>

namespace tlw {

struct BatteryState {
    std::string name; // the folder under the root, "BAT0"
    std::optional<int> capacity_percent; // 0..100
    std::optional<double> temperature_celsius; // the file holds tenths of a degree
    std::string status; // "Charging", "Discharging", "Full", "Not charging" or "Unknown"; empty when missing
};

class BatteryReader {
public:
    static constexpr const char* SYSTEM_ROOT = "/sys/class/power_supply";

    // `battery` names one supply; empty takes the first whose type is "Battery".
    explicit BatteryReader(std::string root = SYSTEM_ROOT, std::string battery = {});

    // Nothing when the device has no battery; a missing or unreadable file leaves its field empty.
    std::optional<BatteryState> read() const;
    // The supplies of type "Battery", by name.
    std::vector<std::string> batteries() const;

private:
    std::string m_root;
    std::string m_battery;
};

} // namespace tlw
