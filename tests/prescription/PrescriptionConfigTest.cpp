/*
 * Checks what is read from rehab.cfg and from a JSON build record, and how a good address is
 * written back. ConfigRig points TLW_PRIVATE_DATA at a temporary folder, so the code under test
 * meets the files the test has just written. The tests change those files between calls on
 * purpose: a value kept in memory from an earlier call would make them fail.
 */
#include "prescription/OpsBeacon.h"
#include "prescription/PrescriptionStore.h"

#include "tests/platform/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <sys/stat.h>

using namespace tlw;
using namespace tlw::test;

namespace {

struct ConfigRig {
    TempDir folder;
    ScopedEnvironment env;
    ConfigRig() { env.set("TLW_PRIVATE_DATA", (folder / "private").string()); }

    // Creates the folder only here, so a test that has not called this yet sees no config at all.
    // Each call replaces the whole file, and the temporary stream is closed before the next
    // statement reads it.
    void write_config(const std::string& text)
    {
        std::filesystem::create_directories(folder / "private");
        std::ofstream(folder / "private" / "rehab.cfg") << text;
    }
    std::string read_config() const
    {
        std::ifstream in(folder / "private" / "rehab.cfg");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Every call writes the same version.json, so a new record replaces the one an earlier beacon
    // was given.
    std::filesystem::path build_record(const std::string& json)
    {
        const auto path = folder / "version.json";
        std::ofstream(path) << json;
        return path;
    }
};

} // namespace

TEST(PrescriptionStore, ModeAndPlayersAreReadAfreshWithTheirDefaults)
{
    ConfigRig rig;
    EXPECT_FALSE(PrescriptionStore::prescription_only()); // no file, not Android
    EXPECT_EQ(PrescriptionStore::max_players(), 1);

    struct Case {
        const char* config;
        bool only;
        int players;
    };
    // The player count is held within 1 to 3: 0 becomes 1 and 9 becomes 3. A quoted word counts
    // neither as a number nor as true, so the default applies.
    const Case cases[] = {
        { "[mode]\nprescription_only=true\n", true, 1 },
        { "[mode]\nprescription_only=false\n[sensor]\nmax_players=2\n", false, 2 },
        { "[sensor]\nmax_players=0\n", false, 1 },
        { "[sensor]\nmax_players=9\n", false, 3 },
        { "[sensor]\nmax_players=\"two\"\n", false, 1 },
        { "[mode]\nprescription_only=\"yes\"\n", false, 1 },
        { "garbage without sections\n[[[\n", false, 1 },
    };
    for (const auto& c : cases) {
        rig.write_config(c.config);
        EXPECT_EQ(PrescriptionStore::prescription_only(), c.only) << c.config;
        EXPECT_EQ(PrescriptionStore::max_players(), c.players) << c.config;
    }
}

TEST(OpsBeacon, CandidatesComeInOrderEachOnceWithoutEmptyTexts)
{
    ConfigRig rig;
    rig.write_config("[ops]\nurl=\"https://a.example\"\nlast_good=\"https://a.example\"\n");
    OpsBeacon beacon(rig.build_record(R"({"ops_urls": ["https://b.example", "", "https://a.example"], "ops_url": "https://c.example"})"));
    // The order is url, last_good, ops_urls, ops_url. Here that reads a, a, b, empty, a, c; the
    // first a keeps its place and the repeats and the empty text drop out.
    EXPECT_EQ(beacon.candidates(), (std::vector<std::string> { "https://a.example", "https://b.example", "https://c.example" }));

    rig.write_config("[ops]\nurl=\"\"\nlast_good=\"https://d.example\"\n"); // read afresh
    EXPECT_EQ(beacon.candidates(), (std::vector<std::string> { "https://d.example", "https://b.example", "https://a.example", "https://c.example" }));

    OpsBeacon broken(rig.build_record("{ not json"));
    // An unreadable build record adds nothing, but the addresses from the config still count.
    EXPECT_EQ(broken.candidates(), (std::vector<std::string> { "https://d.example" }));
    std::filesystem::remove(rig.folder / "private" / "rehab.cfg");
    OpsBeacon none(rig.folder / "missing.json");
    EXPECT_TRUE(none.candidates().empty());
}

TEST(OpsBeacon, RememberGoodKeepsEverythingElseAndLeavesAnEqualValueUntouched)
{
    ConfigRig rig;
    rig.write_config("; device settings\n[mode]\nprescription_only=true\n[ops]\nurl=\"https://a.example\"\nextra=1\n");
    OpsBeacon beacon(rig.folder / "missing.json");
    beacon.remember_good("https://b.example");
    const std::string written = rig.read_config();
    struct stat info {};
    ASSERT_EQ(::stat((rig.folder / "private" / "rehab.cfg").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the file holds the cloud tokens";
    EXPECT_NE(written.find("; device settings"), std::string::npos);
    EXPECT_NE(written.find("prescription_only=true"), std::string::npos);
    EXPECT_NE(written.find("extra=1"), std::string::npos);
    EXPECT_EQ(beacon.candidates(), (std::vector<std::string> { "https://a.example", "https://b.example" }));

    const auto path = rig.folder / "private" / "rehab.cfg";
    const auto before = std::filesystem::last_write_time(path);
    // Ageing the file by an hour makes a rewrite visible even where file times are coarse.
    std::filesystem::last_write_time(path, before - std::chrono::hours(1));
    // Read back because the file system may round the time it stores.
    const auto aged = std::filesystem::last_write_time(path);
    beacon.remember_good("https://b.example");
    EXPECT_EQ(std::filesystem::last_write_time(path), aged);
    EXPECT_EQ(rig.read_config(), written);
}
