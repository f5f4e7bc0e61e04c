// A whole prescribed day in the real executable: `trillowen test` in
// prescription mode plays the day's games one after the other through the
// cardio steps, the game and result screens, books each on its return and
// ends the app after the day's finish. The cloud is a stand-in on loopback;
// the player is a real recording played by the hosted sensing core.

#include "prescription/PrescriptionStore.h"
#include "tests/app/AppRun.h"
#include "tests/app/PrescribedDayRig.h"
#include "tests/shell/EnvGuard.h"
#include "tests/support/CloudStandIn.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

using namespace tlw;
using namespace tlw::test;
namespace fs = std::filesystem;

namespace {

std::string read_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t count_of(const std::string& text, const std::string& needle)
{
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size()))
        ++n;
    return n;
}

} // namespace

TEST(PrescribedDay, DemoModePlaysTheFirstDayLocally)
{
    TempDir dir;
    const fs::path priv = dir / "private";
    fs::create_directories(priv);
    CloudStandIn cloud; // configured, yet demo mode must never call it
    std::ofstream(priv / "rehab.cfg") << "[mode]\nprescription_only=true\n[cloud]\ndemo=true\nurl=\"" << cloud.base_url()
                                      << "\"\ntoken=\"" << cloud.read_token() << "\"\nwrite_token=\""
                                      << cloud.write_token() << "\"\n";
    const fs::path log = dir / "app.log";
    AppRun run(priv, log, { "test" }, "prescribed_day_demo_");
    ASSERT_EQ(run.wait(400), 0) << read_text(log).substr(0, 20000);
    const std::string output = read_text(log);

    EXPECT_TRUE(cloud.requests().empty()) << "demo mode answers every call locally";
    EXPECT_EQ(count_of(output, "[Prescription] 補傳"), 2u) << "the fetch's sweep and the finish's";
    EnvGuard data("TLW_PRIVATE_DATA", priv.string());
    const auto ledger = PrescriptionStore::ledger_load();
    for (const char* key : { "DEMO-S1", "DEMO-S2", "DEMO-S3" }) {
        ASSERT_TRUE(ledger.contains(key)) << key << "\n" << output.substr(0, 20000);
        EXPECT_NE(ledger.at(key), "00010101-000000");
    }
    EXPECT_FALSE(ledger.contains("DEMO-S4")) << "day 1 waits for another day";
    const auto day = nlohmann::json::parse(read_text(priv / "cardio_day.json"), nullptr, false);
    ASSERT_TRUE(day.is_object());
    EXPECT_EQ(day["games_done"].size(), 3u);
    EXPECT_EQ(day["feelings"].size(), 2u) << "a feeling after every game but the last";
    EXPECT_TRUE(PrescriptionStore::load_pending().empty()) << "the activities were answered locally";
    EXPECT_TRUE(PrescriptionStore::load_pending_settings().empty());
}
