// The screenshot tour in the real executable: `trillowen uiprobe` with
// prescription_only on (and without `test`, so that the tour alone ends the
// run) saves the views of the state it finds and exits with code 0.

#include "platform/Clock.h"
#include "prescription/PrescriptionData.h"
#include "prescription/PrescriptionDayPlan.h"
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

// Runs the screenshot tour as a separate process and judges it by the names its log reports and by
// single pixels of the saved pictures. A ProbeRun writes the config and clears old pictures, the
// test may then save a login or book the day, and only after that does run() start the app and
// wait. The seeded state decides the views: the "login" argument gives the four login views, a
// saved login the cardio screen and options, a booked day the options and language chooser.
const std::vector<std::string> TOUR_SHOTS = { "prx_login_user", "prx_login_manager", "prx_login_lang",
    "prx_login_net", "prx_cardio_first", "prx_options_panel", "prx_lang_chooser" };

fs::path shot_path(const std::string& name) { return fs::path(TLW_SHOTS) / (name + ".png"); }

// A picture that does not load becomes an empty Image. Callers have to check the width before
// reading a pixel, and that check is what reports the missing file.
Image load_shot(const std::string& name)
{
    auto image = Image::load(shot_path(name).string());
    return image ? std::move(image.value()) : Image();
}

// The language chooser's cream card, at the canvas's middle height beside its buttons.
constexpr Color CHOOSER_CREAM { 252, 245, 230, 255 };
constexpr int CHOOSER_X = 740;
constexpr int CHOOSER_Y = 540;
// The options card's first item (a patient's card of six stands from y 398).
constexpr int FIRST_SLOT_X = 36 + 38 + 12;
// Together the two sums give the point (86, 463).
constexpr int FIRST_SLOT_Y = 398 + 30 + 35;

// Adds the three colour channels and ignores alpha: 201 in each gives 603 and is bright, 200 in
// each gives 600 and is not.
bool bright(Color c) { return c.r + c.g + c.b > 600; }

// The names of the screenshots the output reports, in its order.
std::vector<std::string> saved_shots(const std::string& output)
{
    std::vector<std::string> names;
    const std::string mark = "[TLW] screenshot -> ";
    // Goes on one character past the last hit until none is left, so repeated shots stay in the
    // list and the tests can compare the exact sequence.
    for (size_t at = output.find(mark); at != std::string::npos; at = output.find(mark, at + 1)) {
        const size_t end = output.find(".png", at);
        // Looks backwards from ".png" for the last slash, so "/a/b/prx_login_user.png" gives
        // "prx_login_user" whatever the folder is.
        const size_t slash = output.rfind('/', end);
        names.push_back(output.substr(slash + 1, end - slash - 1));
    }
    return names;
}

// A private data folder in prescription-only mode, the cloud at `url` (none when empty).
struct ProbeRun {
    // Has to stay the first member: priv and log are initialised from it, in order of declaration.
    TempDir dir;
    fs::path priv = dir / "private";
    fs::path log = dir / "app.log";

    explicit ProbeRun(const CloudStandIn* cloud)
    {
        std::string config = "[mode]\nprescription_only=true\n";
        if (cloud)
            config += "[cloud]\nurl=\"" + cloud->base_url() + "\"\ntoken=\"" + cloud->read_token()
                + "\"\nwrite_token=\"" + cloud->write_token() + "\"\n";
        write_file(priv / "rehab.cfg", config);
        // With the old pictures gone, one found after the run was saved by that run. Removing a
        // file that is not there is no error.
        for (const std::string& name : TOUR_SHOTS)
            fs::remove(shot_path(name));
    }

    // The patient's login saved as the app saves it (this device's id, the default prefix).
    void save_patient_login() const
    {
        // save_credentials takes no folder, so the guard points the store at this run's data for
        // the length of the function.
        EnvGuard data("TLW_PRIVATE_DATA", priv.string());
        LoginCredential cred;
        cred.role = "user";
        cred.account = "p001";
        cred.password = "pw1";
        cred.user_key = "UK1";
        cred.user_name = "王小明";
        // ASSERT_TRUE only compiles in a function that returns void, so this helper cannot hand
        // back a result.
        ASSERT_TRUE(PrescriptionStore::save_credentials(cred));
    }
    // Today's first training day (S1 and S2) booked on this device.
    void book_today() const
    {
        EnvGuard data("TLW_PRIVATE_DATA", priv.string());
        // The date comes from the program's own day and format functions on the system clock, so
        // the ledger entry has the form the app itself works with.
        const std::string today = PrescriptionData::format_date(PrescriptionDayPlan::today(Clock::system()));
        PrescriptionStore::ledger_mark("S1", today);
        PrescriptionStore::ledger_mark("S2", today);
    }

    // Runs `trillowen` with the arguments; the exit code, or -1 when it did not end in time.
    int run(std::vector<std::string> arguments, const std::string& channels)
    {
        AppRun app(priv, log, std::move(arguments), channels);
        return app.wait(120);
    }
    std::string output() const { return file_text(log); }
};

} // namespace

TEST(PrescriptionScreenProbeRun, TheLoginTourSavesItsFourViewsInOrderAndExitsZero)
{
    ProbeRun run(nullptr);
    ASSERT_EQ(run.run({ "uiprobe", "login" }, "prx_probe_login_"), 0) << run.output();
    EXPECT_EQ(saved_shots(run.output()),
        (std::vector<std::string> { "prx_login_user", "prx_login_manager", "prx_login_lang", "prx_login_net" }))
        << run.output();
    auto user = Image::load(shot_path("prx_login_user").string());
    ASSERT_TRUE(user);
    EXPECT_TRUE(near_color(user->pixel(1000, 412), { 61, 140, 133, 255 }, 3)) << "the patient's band";
    auto manager = Image::load(shot_path("prx_login_manager").string());
    ASSERT_TRUE(manager);
    // The same point as in the patient's view; only the colour tells the two roles apart.
    EXPECT_TRUE(near_color(manager->pixel(1000, 412), { 201, 128, 31, 255 }, 3)) << "the therapist's band";
    const Image chooser = load_shot("prx_login_lang");
    ASSERT_EQ(chooser.width(), 1920);
    EXPECT_TRUE(near_color(chooser.pixel(CHOOSER_X, CHOOSER_Y), CHOOSER_CREAM, 2)) << "the chooser's cream card";
    auto net = Image::load(shot_path("prx_login_net").string());
    ASSERT_TRUE(net);
    // The wide tolerance allows for a see-through banner: at 0.94 opacity the background can shift
    // a channel by at most 0.06 × 255, about 15.
    for (const int x : { 60, 900, 1770 })
        EXPECT_TRUE(near_color(net->pixel(x, 24), { 235, 128, 51, 255 }, 16)) << "no cloud address: the banner at x " << x;
}

TEST(PrescriptionScreenProbeRun, ASavedLoginsDayShootsTheCardioScreenAndTheOptions)
{
    CloudStandIn cloud;
    ProbeRun run(&cloud);
    run.save_patient_login();
    ASSERT_EQ(run.run({ "uiprobe" }, "prx_probe_cardio_"), 0) << run.output();
    EXPECT_EQ(saved_shots(run.output()), (std::vector<std::string> { "prx_cardio_first", "prx_options_panel" }))
        << run.output();
    const Image cardio = load_shot("prx_cardio_first");
    const Image options = load_shot("prx_options_panel");
    ASSERT_EQ(cardio.width(), 1920);
    ASSERT_EQ(options.width(), 1920);
    // The presenter band below the question, outside the card: 0.3 black over it.
    const Color below = cardio.pixel(960, 1040);
    const Color dimmed = options.pixel(960, 1040);
    // Black at 0.3 leaves 0.7 of each channel, so 100 becomes 70. Comparing the two shots at one
    // point avoids fixing the background's colour here.
    auto darker = [](uint8_t c) { return static_cast<uint8_t>(std::lround(c * 0.7)); };
    EXPECT_TRUE(near_color(dimmed, { darker(below.r), darker(below.g), darker(below.b), 255 }, 3))
        << "the catcher's dim over (" << int(below.r) << ", " << int(below.g) << ", " << int(below.b) << ")";
    EXPECT_TRUE(bright(options.pixel(FIRST_SLOT_X, FIRST_SLOT_Y))) << "an item button at the card's first slot";
    // The counterpart of the line above: it shows that the bright spot comes from the panel and
    // not from the room.
    EXPECT_FALSE(bright(cardio.pixel(FIRST_SLOT_X, FIRST_SLOT_Y))) << "the dark room behind it without the panel";
}

TEST(PrescriptionScreenProbeRun, ADayAlreadyBookedShootsTheOptionsAndTheLanguageChooser)
{
    CloudStandIn cloud;
    ProbeRun run(&cloud);
    run.save_patient_login();
    // Has to come before the run: with both settings in the ledger the tour finds the day finished
    // and skips the cardio view.
    run.book_today();
    ASSERT_EQ(run.run({ "uiprobe" }, "prx_probe_finish_"), 0) << run.output();
    EXPECT_EQ(saved_shots(run.output()), (std::vector<std::string> { "prx_options_panel", "prx_lang_chooser" }))
        << run.output();
    const Image options = load_shot("prx_options_panel");
    ASSERT_EQ(options.width(), 1920);
    EXPECT_TRUE(bright(options.pixel(FIRST_SLOT_X, FIRST_SLOT_Y))) << "an item button at the card's first slot";
    const Image chooser = load_shot("prx_lang_chooser");
    ASSERT_EQ(chooser.width(), 1920);
    EXPECT_TRUE(near_color(chooser.pixel(CHOOSER_X, CHOOSER_Y), CHOOSER_CREAM, 2)) << "the chooser's cream card";
}

TEST(PrescriptionScreenProbeRun, HeadlessEachViewIsOnlyLoggedAndTheExitCodeIsStillZero)
{
    ProbeRun run(nullptr);
    // Set before the run so that the app starts with it in its environment.
    EnvGuard headless("TLW_HEADLESS", "1");
    ASSERT_EQ(run.run({ "uiprobe", "login" }, "prx_probe_headless_"), 0) << run.output();
    const std::string output = run.output();
    for (const char* name : { "prx_login_user", "prx_login_manager", "prx_login_lang", "prx_login_net" }) {
        EXPECT_NE(output.find(std::string("[TLW] screenshot skipped (headless): ") + name), std::string::npos) << name;
        // Meaningful only because the constructor removed these files beforehand.
        EXPECT_FALSE(fs::exists(shot_path(name))) << name;
    }
    // The skipped lines lack the "->" that saved_shots looks for, so they are not taken for saved
    // pictures.
    EXPECT_TRUE(saved_shots(output).empty());
}
