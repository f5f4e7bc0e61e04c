#pragma once
// DeviceInfo: facts about the device and the running process. Each call asks
// the system afresh; none fails (a fact the system does not give reads as
// the neutral answer documented beside it).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tlw {

class DeviceInfo {
public:
    // "Linux", "Windows" or "Android".
    static std::string os_name();
    // The kernel or system release ("" when unknown).
    static std::string os_version();
    // A stable id of this device: 32 lower-case hexadecimal digits derived
    // from the machine id with an app-specific keyed hash (the machine id
    // itself is never handed out), or from the host name when there is none.
    static std::string unique_id();
    static std::string unique_id_from(std::string_view machine_id);
    // The maker's product name ("" when the system does not say).
    static std::string model_name();
    // The user's locale as language_TERRITORY ("de_DE"), from LC_ALL,
    // LC_MESSAGES or LANG; "en" when none is set or it is C/POSIX.
    static std::string locale();
    static std::string locale_from(std::string_view setting);
    // The device's addresses in text form, IPv4 and IPv6, loopback included.
    static std::vector<std::string> local_addresses();
    // The memory the process holds (resident), in bytes; 0 when unknown.
    static std::uint64_t static_memory_bytes();
};

} // namespace tlw
