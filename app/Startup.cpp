#include "app/Startup.h"

#include "app/ScreenTable.h"
#include "app/SensingServices.h"
#include "runtime/App.h"
#include "runtime/Audio.h"
#include "runtime/Speech.h"
#include "runtime/Log.h"
#include "lab/BenchMulti.h"
#include "platform/AppFolders.h"
#include "prescription/PrescriptionStore.h"
#include "sensing/ActionTuning.h"
#include "shell/Assets.h"
#include "shell/GS.h"
#include "shell/I18n.h"
#include "shell/Paths.h"
#include "shell/ScreenRegistry.h"
#include "shell/StartScreen.h"
#include "shell/Toolbar.h"
#include "shell/UiSkin.h"
#include "shell/Voice.h"

namespace tlw {

void add_shell_services(App& app, const std::vector<std::string>& args)
{
    // Paths first: UiSkin takes the UI art root from it when it starts.
    app.add_service<Paths>();
    app.add_service<UiSkin>(app);
    if (!app.service<GS>())
        app.add_service<GS>();
    app.add_service<Assets>(app);
    // Before I18n: its provider reads the stored language when I18n starts.
    auto& tuning = app.add_service<ActionTuning>(AppFolders::private_data());
    I18nSetup i18n = I18nSetup::from_system([&tuning] { return tuning.lang(); });
    i18n.arguments = args;
    app.add_service<I18n>(i18n);
    // The media services, then the voice, which plays its clips through Audio
    // and speaks through Speech; it reads the stored voice switch when it starts.
    auto& audio = app.add_service<Audio>();
    app.add_service<Speech>(app, audio);
    app.add_service<Voice>(app, VoiceSetup::from_system(app, [&tuning] { return tuning.voice_on(); }));
    // The toolbar after Paths, UiSkin and Assets: its buttons' art goes through them.
    app.add_service<Toolbar>(app);
}

void build_trillowen(App& app, const std::vector<std::string>& args)
{
    add_shell_services(app, args);
    GS& gs = *app.service<GS>();
    add_sensing_services(app, gs);

    // The first-screen rule asks the prescription store and the bench.
    StartSetup start = StartSetup::from_system(
        [] { return PrescriptionStore::prescription_only(); }, [] { return BenchMulti::plan_exists(); });
    start.arguments = args;
    auto& screens = app.add_service<ScreenRegistry>(app);
    register_screens(screens, gs, std::move(start));
    screens.open(StartScreen::KEY);
}

int run_trillowen(const std::vector<std::string>& args)
{
    AppConfig config;
    config.fullscreen = false;
    auto created = App::create(config);
    if (!created) {
        Log::error("[App] cannot start: %s", created.error().c_str());
        return 1;
    }
    App& app = **created;
    build_trillowen(app, args);
    return app.run();
}

} // namespace tlw
