#pragma once
// ScreenRig: the prescription screen in an off-screen app with the shell's
// services (Paths over an empty content base, UiSkin, GS, Assets, the
// packaged translations, the toolbar and an unstarted ops beacon), a private
// data folder of its own whose rehab.cfg points at a cloud stand-in started
// on loopback for the test, and a clock set to 2026-08-01 10:30:00 in Taipei.

#include "platform/Clock.h"
#include "prescription/OpsBeacon.h"
#include "prescription/PrescriptionScreen.h"
#include "prescription/PrescriptionStore.h"
#include "runtime/GridContainer.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "runtime/LineEdit.h"
#include "runtime/ScrollContainer.h"
#include "shell/RoundedPanel.h"
#include "shell/SwitchButton.h"
#include "shell/TlwButton.h"
#include "shell/Assets.h"
#include "shell/GS.h"
#include "shell/I18n.h"
#include "shell/Paths.h"
#include "shell/Toolbar.h"
#include "shell/UiSkin.h"
#include "tests/shell/EnvGuard.h"
#include "tests/support/AppHarness.h"
#include "tests/support/CloudStandIn.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace tlw::test {

inline std::filesystem::path screen_source_dir()
{
    const char* source = std::getenv("TLW_SOURCE_DIR");
    return source ? std::filesystem::path(source) : std::filesystem::current_path();
}

struct ScreenRigOptions {
    static ScreenRigOptions in_demo(bool demo = true)
    {
        ScreenRigOptions options;
        options.demo = demo;
        return options;
    }
    bool demo = false;
    bool refused_cloud = false; // rehab.cfg names a port where connections are refused
    std::optional<std::string> url; // this address in rehab.cfg instead of the stand-in's
    std::string extra_config; // more lines of rehab.cfg
    std::optional<nlohmann::json> fixture; // the stand-in's, instead of its default
};

struct ScreenRig {
    // 2026-08-01 02:30:00 UTC, 10:30:00 in Taipei.
    static constexpr std::int64_t NOW = 1785551400;
    static constexpr int BIAS = 480;

    TempDir dir;
    EnvGuard data { "TLW_DATA", dir.path().string() };
    EnvGuard private_data { "TLW_PRIVATE_DATA", (dir / "private").string() };
    CloudStandIn cloud;
    AppHarness h;
    Clock clock = Clock::fixed(NOW, BIAS);
    GS* gs = nullptr;
    Toolbar* toolbar = nullptr;
    OpsBeacon* beacon = nullptr;
    PrescriptionScreen* screen = nullptr;
    double probe_timeout = 3; // seconds, taken by open()

    explicit ScreenRig(ScreenRigOptions options = {})
        : cloud(options.fixture ? *options.fixture : CloudStandIn::default_fixture())
    {
        std::filesystem::create_directories(dir / "private");
        std::filesystem::create_directories(dir / "i18n");
        std::filesystem::copy_file(screen_source_dir() / "i18n/translations.csv", dir / "i18n/translations.csv");
        const std::string url = options.url ? *options.url : options.refused_cloud ? cloud.refused_url() : cloud.base_url();
        write("rehab.cfg",
            "[cloud]\nurl=\"" + url + "\"\ntoken=\"" + cloud.read_token() + "\"\nwrite_token=\"" + cloud.write_token()
                + "\"\ndemo=" + (options.demo ? "true" : "false") + "\n" + options.extra_config);
        PathsSetup paths;
        paths.tlw_data = dir.path().generic_string();
        paths.private_data = dir / "private";
        h.app().add_service<Paths>(paths);
        h.app().add_service<UiSkin>(h.app());
        gs = &h.app().add_service<GS>();
        h.app().add_service<Assets>(h.app());
        h.app().add_service<I18n>(I18nSetup { dir.path(), {}, {} });
        toolbar = &h.app().add_service<Toolbar>(h.app());
        beacon = &h.app().add_service<OpsBeacon>(dir / "version.json", clock);
    }

    void write(const std::string& name, const std::string& text) const
    {
        std::ofstream(dir / "private" / name, std::ios::binary) << text;
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir / "private" / name); }
    std::filesystem::file_time_type written_at(const std::string& name) const
    {
        return std::filesystem::last_write_time(dir / "private" / name);
    }

    PrescriptionScreen& open()
    {
        PrescriptionScreenSetup setup;
        setup.clock = clock;
        setup.client_timeout_sec = 3;
        setup.probe_timeout_sec = probe_timeout;
        screen = &h.app().open_screen<PrescriptionScreen>(setup);
        h.step();
        return *screen;
    }

    // Steps frames until the screen is in `state` (real time for the stand-in to answer).
    // FETCH counts as reached also once the fetch has led on into the day,
    // which a local answer (demo mode) does within the frame.
    bool reach(PrescriptionScreen::State state, double limit_seconds = 10)
    {
        return pump_until(h, [&] { return screen->state == state || (state == PrescriptionScreen::State::FETCH && past_fetch()); },
            limit_seconds);
    }
    bool past_fetch() const
    {
        using State = PrescriptionScreen::State;
        const State s = screen->state;
        return s == State::CARDIO || s == State::PREVIEW || s == State::FINISH || s == State::RESTING
            || s == State::FAILED;
    }
    // Steps until the cloud stand-in has had `count` requests to `route`.
    bool requests_reach(const std::string& route, size_t count, double limit_seconds = 10)
    {
        return pump_until(h, [&] { return cloud.requests_to(route).size() >= count; }, limit_seconds);
    }

    std::string title() const { return screen->title_label->text(); }
    std::string status() const { return screen->status_label->text(); }

    // Types into the login box as a user would and presses the login button.
    void type_login(const std::string& account, const std::string& password)
    {
        screen->account_edit->set_text("");
        screen->account_edit->insert_text(account);
        screen->password_edit->set_text("");
        screen->password_edit->insert_text(password);
    }
    void press(Control& control)
    {
        const Rect r = control.rect();
        const Vec2 at = control.global_transform().apply({ r.w / 2, r.h / 2 });
        h.click(at);
    }
    void login(const std::string& account, const std::string& password)
    {
        type_login(account, password);
        press(*screen->login_button);
    }

    // A saved login sealed for this device, valid 30 days from the rig's clock.
    void save_login(const LoginCredential& cred) const
    {
        PrescriptionStore::save_credentials(cred, PrescriptionStore::DEFAULT_DAYS, clock);
    }
    LoginCredential saved_login() const { return PrescriptionStore::load_credentials(clock); }
};

inline LoginCredential patient_cred(std::string account, std::string password, std::string key = "")
{
    LoginCredential cred;
    cred.role = "user";
    cred.account = std::move(account);
    cred.password = std::move(password);
    cred.user_key = std::move(key);
    cred.user_name = "王小明";
    return cred;
}

} // namespace tlw::test
