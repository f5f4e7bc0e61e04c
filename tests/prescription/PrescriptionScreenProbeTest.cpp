// The prescription screen's screenshot tour (`uiprobe`): by the state it
// finds, the views it shoots in order, the pictures they hold, and the end
// of the app with exit code 0, on fixed frame steps.

#include "cardio/CardioDay.h"
#include "prescription/LanguageChooser.h"
#include "prescription/OptionsPanel.h"
#include "runtime/Image.h"
#include "runtime/Log.h"
#include "shell/ScreenRegistry.h"

#include "tests/prescription/ScreenRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tlw;
using namespace tlw::test;
using State = PrescriptionScreen::State;

namespace {

// Role and account of the p001 login the tests save, in the form the cache is keyed by; cache_day
// stores under it, and a record kept for another owner would read back empty.
constexpr const char* OWNER = "user:p001";
const DateRecord TODAY { 2026, 8, 1, 0, 0, 0 };
const DateRecord YESTERDAY { 2026, 7, 31, 0, 0, 0 };

struct ProbeRig : ScreenRig {
    // Members are built after the base, so the rig's app exists by the time the registry is added
    // to it.
    ScreenRegistry& screens = h.app().add_service<ScreenRegistry>(h.app());
    LogCapture log;

    explicit ProbeRig(ScreenRigOptions options = {})
        : ScreenRig(std::move(options))
    {
        // A plain node answers for the "game" screen, so a launch from the day finds a registered
        // screen without building a real game; the loaded images it is handed are ignored.
        screens.add("game", [](const LoadedImages&) { return std::make_unique<Node>("game"); });
    }

    // Opens the screen with its setup filled in by hand, because the tour is chosen through the
    // arguments, and runs one frame. The login, the cached day and the cloud's faults have to be
    // arranged before this call.
    PrescriptionScreen& open_probe(std::vector<std::string> arguments)
    {
        // Set before the screen is opened, so the screen can see it from its very first frame.
        gs->ui_probe = true;
        PrescriptionScreenSetup setup;
        setup.clock = clock;
        setup.client_timeout_sec = 3;
        setup.probe_timeout_sec = probe_timeout;
        setup.arguments = std::move(arguments);
        screen = &h.app().open_screen<PrescriptionScreen>(setup);
        h.step();
        return *screen;
    }

    // Writes a day to the device as if its settings had been executed on the given dates, matched
    // to the settings by position. An empty date goes into the cached record but leaves no ledger
    // mark: with (TODAY, TODAY, {}) S1 and S2 are marked 20260801-000000 and S3 is not marked. The
    // dates array has three entries, so the cloud's prescription for UK1 must not hold more than
    // three settings.
    void cache_day(const DateRecord& s1, const DateRecord& s2, const DateRecord& s3) const
    {
        auto record = PrescriptionData::parse_prescription(cloud.prescription_of("UK1"));
        const DateRecord dates[] = { s1, s2, s3 };
        for (size_t i = 0; i < record.settings.size(); ++i) {
            record.settings[i].exe_date = dates[i];
            if (!dates[i].is_empty())
                PrescriptionStore::ledger_mark(record.settings[i].key, PrescriptionData::format_date(dates[i]));
        }
        PrescriptionStore::cache_prescription(record, OWNER);
    }

    // The tour closes the app itself, so waiting for the quit is waiting for its last view; false
    // means the limit ran out first.
    bool ended(double limit = 120) { return pump_until(h, [&] { return h.app().is_quitting(); }, limit); }

    // The screenshots saved, in the order of their log lines.
    std::vector<std::string> shots() const
    {
        std::vector<std::string> names;
        // Forward slashes on every platform, because the folder is compared as text with the log
        // lines.
        const std::string folder = (dir / "shots").generic_string() + "/";
        for (const std::string& line : log.lines()) {
            const std::string mark = "[TLW] screenshot -> " + folder;
            // Only a match at position 0 counts, so a line that merely quotes the mark further in
            // is skipped.
            if (line.rfind(mark, 0) != 0)
                continue;
            const std::string rest = line.substr(mark.size());
            // Cuts the line down to the bare name: "prx_login_user.png" gives "prx_login_user",
            // and whatever follows the extension is dropped.
            names.push_back(rest.substr(0, rest.find(".png")));
        }
        return names;
    }
    // A picture that cannot be loaded comes back as a default image instead of throwing; the
    // comparisons of the width with 1920 turn that into a failure.
    Image shot(const std::string& name) const
    {
        auto image = Image::load((dir / "shots" / (name + ".png")).string());
        return image ? std::move(image.value()) : Image();
    }
};

using Names = std::vector<std::string>;

// The language chooser's cream card, at the canvas's middle height beside its buttons.
constexpr Color CHOOSER_CREAM { 252, 245, 230, 255 };
constexpr int CHOOSER_X = 740;
constexpr int CHOOSER_Y = 540;

// Compares red, green and blue one by one and leaves alpha out. The tolerance is inclusive: a
// wanted 61 with tolerance 3 accepts 58 to 64.
bool near(Color got, Color want, int tolerance)
{
    return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance
        && std::abs(got.b - want.b) <= tolerance;
}

} // namespace

TEST(PrescriptionScreenProbe, WithLoginTheTourShowsThePatientsLoginBoxThenTheTherapistsAndEnds)
{
    // A saved login with a cached day would lead into the day; "login" leads
    // to the login box, and to the patient's identity although a therapist's was last.
    ScreenRigOptions options;
    // The cloud refuses here, so the tour has to get through its four views without one answer.
    options.refused_cloud = true;
    ProbeRig rig(options);
    rig.save_login(patient_cred("p001", "pw1", "UK1"));
    rig.cache_day({}, {}, {});
    PrescriptionStore::save_login_role("manager");
    rig.open_probe({ "uiprobe", "login" });
    ASSERT_TRUE(rig.ended());
    EXPECT_EQ(rig.h.app().exit_code(), 0);
    EXPECT_EQ(rig.shots(), (Names { "prx_login_user", "prx_login_manager", "prx_login_lang", "prx_login_net" }));
    // Still the login box at the end, so neither the saved login nor the cached day pulled the
    // screen on.
    EXPECT_EQ(rig.screen->state, State::LOGIN);

    const Image user = rig.shot("prx_login_user");
    const Image manager = rig.shot("prx_login_manager");
    ASSERT_EQ(user.width(), 1920);
    ASSERT_EQ(manager.width(), 1920);
    EXPECT_TRUE(near(user.pixel(1000, 412), { 61, 140, 133, 255 }, 3)) << "the patient's band";
    EXPECT_TRUE(near(manager.pixel(1000, 412), { 201, 128, 31, 255 }, 3)) << "the therapist's band";
    EXPECT_TRUE(near(rig.shot("prx_login_lang").pixel(CHOOSER_X, CHOOSER_Y), CHOOSER_CREAM, 2)) << "the chooser";
    EXPECT_FALSE(rig.screen->language_chooser()) << "closed before the last view";
    const Image net = rig.shot("prx_login_net");
    ASSERT_EQ(net.width(), 1920);
    // Three points spread over the width show that the banner spans the screen. The tolerance is
    // wider than the bands' 3 because the wanted orange is a fixed value that takes no account of
    // a background showing through.
    for (const int x : { 60, 900, 1770 })
        EXPECT_TRUE(near(net.pixel(x, 24), { 235, 128, 51, 255 }, 16)) << "the network banner at x " << x;
}

TEST(PrescriptionScreenProbe, TheLoginBoxOfTheTourStaysWhileTheBootStillHealsTheSavedLogin)
{
    // The saved login lacks its key: the boot asks the cloud for it, and the answer comes late.
    ProbeRig rig;
    rig.save_login(patient_cred("p001", "pw1"));
    rig.cache_day({}, {}, {});
    rig.cloud.fault("api/user/login", CloudFault::DELAY, 1, 0.5);
    rig.open_probe({ "uiprobe", "login" });
    ASSERT_TRUE(rig.reach(State::LOGIN, 5));
    // The request proves that the healing really ran; without it the checks below would also pass
    // on a boot that never asked.
    ASSERT_TRUE(rig.requests_reach("api/user/login", 1));
    ASSERT_TRUE(rig.ended());
    EXPECT_EQ(rig.shots(), (Names { "prx_login_user", "prx_login_manager", "prx_login_lang", "prx_login_net" }));
    EXPECT_EQ(rig.screen->state, State::LOGIN);
    EXPECT_TRUE(rig.cloud.requests_to("api/user/get_user_prescription").empty()) << "nobody is fetched behind the box";
}

TEST(PrescriptionScreenProbe, TheTourShootsTheViewsOfTheStateItFinds)
{
    // arrange runs after the login is saved and before the screen opens, so it decides which state
    // the boot ends in.
    struct Case {
        const char* what;
        std::function<void(ProbeRig&)> arrange;
        State state;
        Names shots;
    };
    // The dates pick the state: none done gives CARDIO, the first training day done today gives
    // FINISH, and all three done yesterday gives RESTING. The last case caches nothing and has the
    // cloud answer with an empty object, which leaves FAILED. Only the CARDIO tour shoots no
    // language chooser.
    const std::vector<Case> cases = {
        { "a day to play", [](ProbeRig& r) { r.cache_day({}, {}, {}); }, State::CARDIO,
            { "prx_cardio_first", "prx_options_panel" } },
        { "today's games done", [](ProbeRig& r) { r.cache_day(TODAY, TODAY, {}); }, State::FINISH,
            { "prx_options_panel", "prx_lang_chooser" } },
        { "the whole prescription done", [](ProbeRig& r) { r.cache_day(YESTERDAY, YESTERDAY, YESTERDAY); },
            State::RESTING, { "prx_options_panel", "prx_lang_chooser" } },
        { "no prescription", [](ProbeRig& r) { r.cloud.script("api/user/get_user_prescription", 200, "{}", "application/json"); },
            State::FAILED, { "prx_options_panel", "prx_lang_chooser" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so no screenshot line or cached day of the case before can be
        // counted.
        ProbeRig rig;
        rig.save_login(patient_cred("p001", "pw1", "UK1"));
        CardioDay::mark_screened({ 0, 0, 0, 0 }, rig.clock);
        c.arrange(rig);
        rig.open_probe({ "uiprobe" });
        ASSERT_TRUE(rig.reach(c.state, 10));
        // The first view comes only after the state's own pause (at least 0.8 s of frames).
        const std::uint64_t reached = rig.h.app().frame_count();
        ASSERT_TRUE(pump_until(rig.h, [&] { return !rig.shots().empty(); }, 60));
        // 0.8 s at 60 frames a second is 48 frames.
        EXPECT_GE(rig.h.app().frame_count() - reached, 48u);
        ASSERT_TRUE(rig.ended());
        EXPECT_EQ(rig.h.app().exit_code(), 0);
        EXPECT_EQ(rig.shots(), c.shots);
        for (const std::string& name : c.shots)
            EXPECT_EQ(rig.shot(name).width(), 1920) << name;
        if (c.state != State::CARDIO) {
            EXPECT_TRUE(near(rig.shot("prx_lang_chooser").pixel(CHOOSER_X, CHOOSER_Y), CHOOSER_CREAM, 2));
        }
        EXPECT_FALSE(rig.screen->options_panel() && rig.screen->options_panel()->is_open()) << "closed at the end";
    }
}

TEST(PrescriptionScreenProbe, AStateTheTourDoesNotKnowGetsNoScreenshotWhenItsChecksRunOut)
{
    // The therapist's patient pick stays until someone is picked.
    ProbeRig rig;
    // Opened without the probe flag, because the test has to log in by hand to get to the pick;
    // the tour is started on its own further down.
    rig.open();
    ASSERT_TRUE(rig.reach(State::LOGIN));
    rig.press(*rig.screen->switch_button);
    rig.login("t001", "tpw");
    ASSERT_TRUE(rig.reach(State::PICK));

    rig.screen->start(rig.screen->_ui_probe());
    // 100 checks 0.2 s apart: nothing ends before 20 s of frames.
    rig.h.step(PrescriptionScreen::PROBE_CHECKS * 12 - 30);
    EXPECT_FALSE(rig.h.app().is_quitting());
    EXPECT_EQ(rig.screen->state, State::PICK);
    EXPECT_TRUE(rig.h.step_until([&] { return rig.h.app().is_quitting(); }, 200));
    EXPECT_EQ(rig.h.app().exit_code(), 0);
    EXPECT_TRUE(rig.shots().empty());
    EXPECT_TRUE(rig.log.contains("[Prescription] uiprobe: no screenshot in this state"));
    // Not even the folder may be made when nothing is shot.
    EXPECT_FALSE(std::filesystem::exists(rig.dir / "shots"));
}
