#include "app/Startup.h"

#include "app/ScreenTable.h"
#include "app/SensingServices.h"
#include "cardio/CardioHook.h"
#include "runtime/App.h"
#include "runtime/Audio.h"
#include "runtime/Speech.h"
#include "runtime/Log.h"
#include "lab/BenchMulti.h"
#include "platform/AppFolders.h"
#include "platform/DeviceInfo.h"
#include "prescription/OpsBeacon.h"
#include "prescription/VersionBadge.h"
#include "shell/PackSync.h"
#include "prescription/PrescriptionStore.h"
#include "room/BadgeTooltip.h"
#include "room/GameTaxonomy.h"
#include "room/IntensityStore.h"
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

SystemFacts SystemFacts::from_system()
{
    SystemFacts facts;
    facts.android = DeviceInfo::os_name() == "Android";
    facts.private_data = AppFolders::private_data();
    facts.paths = PathsSetup::from_system();
    return facts;
}

void add_shell_services(App& app, const std::vector<std::string>& args, const PathsSetup& paths)
{
    // Paths first: UiSkin takes the UI art root from it when it starts.
    app.add_service<Paths>(paths);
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

void build_trillowen(App& app, const std::vector<std::string>& args, const SystemFacts& facts)
{
    add_shell_services(app, args, facts.paths);
    GS& gs = *app.service<GS>();
    const auto factory = add_sensing_services(app, gs);
    // The cardio overlay over every prescribed game, after the toolbar and the
    // sensing services it reads.
    app.add_service<CardioHook>(app);
    // After the beacon, which it asks for the update channel and the checks.
    app.add_service<VersionBadge>(app);
    // The catalogue's taxonomy reads the packaged table and the site override
    // beside the games manifest of Paths.
    const Paths& paths = *app.service<Paths>();
    app.add_service<GameTaxonomy>(GameTaxonomy::setup_for(
        AppFolders::resources(), paths.manifest, facts.paths.dev_settings_root + "/_Setting"));
    // The one description bubble that the room's cards share.
    app.add_service<BadgeTooltip>();
    // The settings panel's memory of each topic's intensity multipliers.
    app.add_service<IntensityStore>(facts.private_data / IntensityStore::FILE_NAME);

    // The content-pack sync asks the operations beacon for its addresses.
    PackSyncSetup sync_setup;
    sync_setup.private_data = facts.private_data;
    OpsBeacon* beacon = app.service<OpsBeacon>();
    sync_setup.candidates = [beacon] { return beacon ? beacon->candidates() : std::vector<std::string> {}; };
    sync_setup.remember_good = [beacon](const std::string& url) {
        if (beacon)
            beacon->remember_good(url);
    };
    auto& sync = app.add_service<PackSync>(app, std::move(sync_setup));

    // The first-screen rule asks the prescription store and the bench.
    StartSetup start = StartSetup::from_system(
        [] { return PrescriptionStore::prescription_only(); }, [] { return BenchMulti::plan_exists(); });
    start.arguments = args;
    start.android = facts.android;
    start.sync_packs = [&sync](DownloadScreen& screen) { return sync.sync_packs(screen); };
    auto& screens = app.add_service<ScreenRegistry>(app);
    register_screens(screens, gs, std::move(start), factory);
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
