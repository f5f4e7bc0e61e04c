// DeviceInfo on Linux: uname, /etc/machine-id, the DMI and device-tree model
// files, the locale variables, getifaddrs and /proc/self/statm.

#include "platform/DeviceInfo.h"

#include "platform/Environment.h"
#include "platform/Files.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace tlw {

namespace {

// The key of the keyed hash that turns the machine id into this app's device id.
constexpr std::string_view DEVICE_ID_KEY = "trillowen device id v1";

// Strips blanks from both ends, then any NUL characters left at the end.
std::string trimmed(std::string text)
{
    constexpr const char* blanks = " \t\r\n";
    text.erase(0, std::min(text.find_first_not_of(blanks), text.size()));
    // For an empty text, npos + 1 wraps to 0 and the erase does nothing.
    text.erase(text.find_last_not_of(blanks) + 1);
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}

// An unreadable file gives "", which callers treat like an empty one and go on to their next
// source.
std::string first_line_of(const char* path)
{
    auto text = Files::read_text(path);
    if (!text)
        return {};
    std::string value = text.value();
    // Device-tree strings end with a NUL byte, which a std::string would otherwise keep as
    // content.
    value = value.substr(0, value.find_first_of('\0'));
    return trimmed(value.substr(0, value.find('\n')));
}

} // namespace

std::string DeviceInfo::os_name() { return "Linux"; }

std::string DeviceInfo::os_version()
{
    utsname names {};
    if (::uname(&names) != 0)
        return {};
    return names.release;
}

std::string DeviceInfo::unique_id()
{
    // The first file with content decides the id, so changing the order could change the id of a
    // device whose two files differ.
    for (const char* path : { "/etc/machine-id", "/var/lib/dbus/machine-id" }) {
        std::string id = first_line_of(path);
        if (!id.empty())
            return unique_id_from(id);
    }
    // The zeroed buffer with one byte held back ends in a NUL even when the host name is cut
    // short.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    // The prefix keeps a host name from giving the same id as a machine id with the same text.
    return unique_id_from(std::string("host:") + host);
}

// HMAC-SHA256 yields 32 bytes, of which the first 16 become 32 hexadecimal digits. The key and the
// cut are part of the id: changing either changes the id of each device.
std::string DeviceInfo::unique_id_from(std::string_view machine_id)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), DEVICE_ID_KEY.data(), static_cast<int>(DEVICE_ID_KEY.size()),
        reinterpret_cast<const unsigned char*>(machine_id.data()), machine_id.size(), digest, &length);
    std::string hex;
    // length starts at 0, so if no digest length is set the loop adds nothing and the result is
    // "".
    for (unsigned int i = 0; i < 16 && i < length; ++i) {
        // Two digits and the closing NUL; a byte of 10 is written as "0a".
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

std::string DeviceInfo::model_name()
{
    // PCs usually describe themselves through DMI, ARM boards through the device tree.
    std::string model = first_line_of("/sys/class/dmi/id/product_name");
    if (model.empty())
        model = first_line_of("/sys/firmware/devicetree/base/model");
    return model;
}

std::string DeviceInfo::locale()
{
    // In the order POSIX gives them precedence; a variable that is set but empty is passed over.
    for (const char* variable : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        std::string value = Environment::get(variable);
        if (!value.empty())
            return locale_from(value);
    }
    return locale_from("");
}

std::string DeviceInfo::locale_from(std::string_view setting)
{
    // Cuts the encoding and the modifier: "de_DE.UTF-8" becomes "de_DE", and "C.UTF-8" becomes
    // "C", which then reads as "en".
    std::string_view name = setting.substr(0, setting.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX")
        return "en";
    return std::string(name);
}

std::vector<std::string> DeviceInfo::local_addresses()
{
    std::vector<std::string> addresses;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return addresses;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // getifaddrs() may list an interface without an address, and reading its family would
        // dereference null.
        if (!entry->ifa_addr)
            continue;
        char text[INET6_ADDRSTRLEN] = {};
        int family = entry->ifa_addr->sa_family;
        if (family == AF_INET) {
            auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
            ::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text);
        } else if (family == AF_INET6) {
            auto* address = reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr);
            ::inet_ntop(AF_INET6, &address->sin6_addr, text, sizeof text);
        } else {
            continue;
        }
        std::string found = text;
        // An address found on two interfaces is listed once. text stays empty if the conversion
        // fails, and is then left out.
        if (!found.empty() && std::find(addresses.begin(), addresses.end(), found) == addresses.end())
            addresses.push_back(std::move(found));
    }
    ::freeifaddrs(list);
    return addresses;
}

std::uint64_t DeviceInfo::static_memory_bytes()
{
    std::ifstream in("/proc/self/statm");
    std::uint64_t total_pages = 0;
    std::uint64_t resident_pages = 0;
    // The first two numbers of statm are the total and the resident size, counted in pages: 1000
    // resident pages of 4096 bytes make 4096000 bytes.
    if (!(in >> total_pages >> resident_pages))
        return 0;
    long page = ::sysconf(_SC_PAGESIZE);
    // sysconf() returns -1 on failure, which the cast would turn into a huge factor.
    return page > 0 ? resident_pages * static_cast<std::uint64_t>(page) : 0;
}

} // namespace tlw
