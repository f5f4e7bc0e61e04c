/*
 * Fills the beacon's setup from the running system, storing the millisecond clock and the device
 * facts as functions so that each call reads them afresh, while the seed is drawn once.
 */
#include "prescription/OpsBeaconSetup.h"

#include "platform/AppFolders.h"
#include "platform/DeviceInfo.h"
#include "platform/Files.h"
#include "platform/LocalClock.h"

#include <random>

namespace tlw {

OpsDeviceFacts OpsDeviceFacts::from_system()
{
    OpsDeviceFacts facts;
    facts.id = DeviceInfo::unique_id();
    facts.model = DeviceInfo::model_name();
    facts.os_name = DeviceInfo::os_name();
    facts.os_version = DeviceInfo::os_version();
    facts.locale = DeviceInfo::locale();
    facts.addresses = DeviceInfo::local_addresses();
    facts.static_memory_bytes = DeviceInfo::static_memory_bytes();
    // On failure disk_free_mb keeps its default of -1.
    if (auto free = Files::free_space(AppFolders::private_data()))
        facts.disk_free_mb = static_cast<std::int64_t>(*free / (1024 * 1024));
    return facts;
}

OpsBeaconSetup OpsBeaconSetup::from_system()
{
    OpsBeaconSetup setup;
    setup.clock = Clock::system();
    setup.msec = [] { return LocalClock::msec(); };
    std::random_device entropy;
    // Two draws fill the upper and lower 32 bits.
    setup.seed = (static_cast<std::uint64_t>(entropy()) << 32) ^ entropy();
    setup.device = [] { return OpsDeviceFacts::from_system(); };
    return setup;
}

} // namespace tlw
