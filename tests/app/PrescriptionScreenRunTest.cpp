// The prescription screen in the real executable: `trillowen test` with
// prescription_only on opens it, heals a saved login against the cloud
// stand-in, or shows the login box with the network banner without a cloud.

#include "platform/Environment.h"
#include "prescription/PrescriptionStore.h"
#include "runtime/Image.h"
#include "tests/app/AppRun.h"
#include "tests/shell/EnvGuard.h"
#include "tests/support/CloudStandIn.h"
#include "tests/support/FileText.h"
#include "tests/support/NearColor.h"
#include "tests/support/TempDir.h"
#include "tests/support/WriteFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

using namespace tlw;
using namespace tlw::test;
namespace fs = std::filesystem;

namespace {

std::string describe(Color c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// The stand-in's patient with every setting done on an earlier day, so that
// the healed login's day rests at once and the test-mode run ends there.
nlohmann::json resting_fixture()
{
    nlohmann::json fixture = CloudStandIn::default_fixture();
    for (auto& setting : fixture["prescriptions"]["UK1"]["settingList"])
        setting["exeDate"] = "20200101-000000";
    return fixture;
}

} // namespace

TEST(PrescriptionScreenRun, ASavedLoginWithoutItsKeyIsHealedAgainstTheCloud)
{
    TempDir dir;
    const fs::path priv = dir / "private";
    CloudStandIn cloud(resting_fixture());
    write_file(priv / "rehab.cfg",
        "[mode]\nprescription_only=true\n[cloud]\nurl=\"" + cloud.base_url() + "\"\ntoken=\"" + cloud.read_token()
            + "\"\nwrite_token=\"" + cloud.write_token() + "\"\n");
    {
        // Sealed as the app seals it: this device's id, the default prefix.
        EnvGuard data("TLW_PRIVATE_DATA", priv.string());
        LoginCredential cred;
        cred.role = "user";
        cred.account = "p001";
        cred.password = "pw1";
        cred.user_name = "王小明";
        ASSERT_TRUE(PrescriptionStore::save_credentials(cred));
    }
    const fs::path log = dir / "app.log";
    AppRun run(priv, log, { "test" }, "prescription_run_heal_");
    EXPECT_EQ(run.wait(60), 0) << file_text(log);
    const std::string output = file_text(log);
    EXPECT_NE(output.find("[Prescription] 憑證補鍵：user_key 已回填"), std::string::npos) << output;
    EXPECT_EQ(output.find("pw1"), std::string::npos) << "no password in the log";
    const auto logins = cloud.requests_to("api/user/login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].body.value("accountId", ""), "p001");

    EnvGuard data("TLW_PRIVATE_DATA", priv.string());
    EXPECT_EQ(PrescriptionStore::load_credentials().user_key, "UK1") << "the healed key was saved";
}

TEST(PrescriptionScreenRun, WithoutALoginOrACloudTheShotShowsTheLoginBoxAndTheBanner)
{
    TempDir dir;
    const fs::path priv = dir / "private";
    write_file(priv / "rehab.cfg", "[mode]\nprescription_only=true\n");
    const fs::path shot = fs::path(TLW_SHOTS) / "prescription.png";
    fs::remove(shot);
    const fs::path log = dir / "app.log";
    AppRun run(priv, log, { "test" }, "prescription_run_shot_");
    ASSERT_EQ(run.wait(60), 0) << file_text(log);
    auto picture = Image::load(shot.string());
    ASSERT_TRUE(picture) << file_text(log);
    const Image& image = picture.value();
    ASSERT_EQ(image.width(), 1920);
    const Color band = image.pixel(1000, 412);
    EXPECT_TRUE(near_color(band, { 61, 140, 133, 255 }, 3)) << "the patient band: " << describe(band);
    // The banner's orange at 0.94 over whatever background lies below.
    for (const int x : { 60, 900, 1770 }) {
        const Color banner = image.pixel(x, 24);
        EXPECT_TRUE(near_color(banner, { 235, 128, 51, 255 }, 16)) << "the banner at x " << x << ": " << describe(banner);
    }
}
