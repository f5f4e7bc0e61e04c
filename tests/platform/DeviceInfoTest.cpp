/*
 * Checks what DeviceInfo reports about the Linux machine the tests run on. Values that differ
 * between machines are tested by their form or by comparison, and the parts that work on a given
 * string, unique_id_from() and locale_from(), are tested with fixed input. The locale test changes
 * environment variables through a ScopedEnvironment.
 */
#include "platform/DeviceInfo.h"

#include "tests/platform/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tlw::test {

TEST(DeviceInfo, SystemNameAndVersion)
{
    EXPECT_EQ(DeviceInfo::os_name(), "Linux");
    EXPECT_FALSE(DeviceInfo::os_version().empty());
}

TEST(DeviceInfo, UniqueIdIsStableHexAndNeverTheMachineIdItself)
{
    std::string id = DeviceInfo::unique_id();
    ASSERT_EQ(id.size(), 32u);
    EXPECT_TRUE(std::all_of(id.begin(), id.end(), [](char c) { return std::isxdigit(c) && !std::isupper(c); }));
    EXPECT_EQ(DeviceInfo::unique_id(), id);

    const std::string machine = "3d1219c7c4c5404aaa1f6d2a48adfda4";
    EXPECT_EQ(DeviceInfo::unique_id_from(machine), DeviceInfo::unique_id_from(machine));
    EXPECT_NE(DeviceInfo::unique_id_from(machine), machine);
    // The two machine ids differ in their last digit alone, and that must be enough to change the
    // result.
    EXPECT_NE(DeviceInfo::unique_id_from(machine), DeviceInfo::unique_id_from("3d1219c7c4c5404aaa1f6d2a48adfda5"));
}

TEST(DeviceInfo, LocaleFromTheVariables)
{
    // The encoding after the dot and the modifier after the @ are cut off. "C", "POSIX" and an
    // empty setting name no language and become "en".
    struct Case {
        const char* setting;
        const char* locale;
    } cases[] = {
        { "de_DE.UTF-8", "de_DE" },
        { "zh_TW.UTF-8", "zh_TW" },
        { "ca_ES@valencia", "ca_ES" },
        { "th", "th" },
        { "C.UTF-8", "en" },
        { "POSIX", "en" },
        { "", "en" },
    };
    for (auto& c : cases)
        EXPECT_EQ(DeviceInfo::locale_from(c.setting), c.locale) << c.setting;

    ScopedEnvironment env;
    // LC_ALL outranks the other two, so a value inherited from the shell would hide LC_MESSAGES
    // here.
    env.unset("LC_ALL");
    env.set("LC_MESSAGES", "ja_JP.UTF-8");
    env.set("LANG", "en_GB.UTF-8");
    EXPECT_EQ(DeviceInfo::locale(), "ja_JP");
    env.set("LC_ALL", "th_TH.UTF-8");
    EXPECT_EQ(DeviceInfo::locale(), "th_TH");
}

TEST(DeviceInfo, LocalAddressesIncludeLoopback)
{
    auto addresses = DeviceInfo::local_addresses();
    EXPECT_NE(std::find(addresses.begin(), addresses.end(), "127.0.0.1"), addresses.end());
}

TEST(DeviceInfo, MemoryInUseIsReportedAndGrows)
{
    std::uint64_t before = DeviceInfo::static_memory_bytes();
    EXPECT_GT(before, 1u << 20);
    // Filling 64 MiB with ones touches the pages, so they count as memory in use; the check asks
    // for a rise of only 32 MiB.
    std::vector<char> block(64 << 20, 1);
    EXPECT_GT(DeviceInfo::static_memory_bytes(), before + (32u << 20));
    EXPECT_EQ(block[12345], 1);
}

} // namespace tlw::test
