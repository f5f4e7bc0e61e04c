// Fuzzes the reader of the UDP sidecar's datagrams over any bytes, as the
// socket hands them over. Checks: no crash, no exception and no sanitizer
// report; every set read holds finite numbers only, the aspect is positive
// and finite, and the person's slot is -1 or a slot number.
#include "sensing/LiveDatagram.h"
#include "tests/fuzz/FuzzFolder.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

bool finite(tlw::Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool all_finite(const tlw::ScreenPoints& points)
{
    for (const auto& p : points)
        if (!finite(p))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tlw::fuzz::silence_log();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto datagram = tlw::LiveDatagram::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!datagram)
        return 0;
    if (datagram->joints)
        for (const auto& p : *datagram->joints)
            TLW_FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    if (datagram->screen)
        TLW_FUZZ_CHECK(all_finite(*datagram->screen));
    if (datagram->aspect)
        TLW_FUZZ_CHECK(std::isfinite(*datagram->aspect) && *datagram->aspect > 0.0f);
    for (const auto& slot : datagram->multi)
        if (slot)
            TLW_FUZZ_CHECK(all_finite(*slot));
    TLW_FUZZ_CHECK(datagram->p0_slot >= -1 && datagram->p0_slot <= 1000);
    return 0;
}
