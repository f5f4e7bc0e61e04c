/*
 * Decides which screen the app opens with and carries out the change. plan combines the build and
 * the setup's checks with the arguments, filling the session record on the way. run, the coroutine
 * started by on_enter, applies language and fullscreen, shows download progress, waits for an
 * optional pack sync and then opens the planned target. With the probe option it calls probe
 * instead, which steps through sample texts and quits the app.
 */
#include "shell/StartScreen.h"

#include "platform/BuildFeatures.h"
#include "platform/DeviceInfo.h"
#include "platform/ProgramArguments.h"
#include "runtime/App.h"
#include "runtime/Log.h"
#include "shell/Assets.h"
#include "shell/FilledPlaceholders.h"
#include "shell/I18n.h"
#include "shell/SceneLoader.h"
#include "shell/ScreenRegistry.h"

namespace tlw {

StartSetup StartSetup::from_system(std::function<bool()> prescription_only, std::function<bool()> bench_plan_exists)
{
    StartSetup setup;
    setup.arguments = ProgramArguments::own();
    setup.laboratory_build = BuildFeatures::has(BuildFeatures::LABORATORY);
    setup.android = DeviceInfo::os_name() == "Android";
    setup.prescription_only = std::move(prescription_only);
    setup.bench_plan_exists = std::move(bench_plan_exists);
    return setup;
}

StartScreen::StartScreen(StartSetup setup)
    : Node(KEY)
    , m_setup(std::move(setup))
{
}

std::string StartScreen::first_screen_key(const StartSetup& setup)
{
    // The laboratory build is decided first, so prescription_only is not called there. A check
    // that was not set counts as false.
    if (setup.laboratory_build)
        return (setup.bench_plan_exists && setup.bench_plan_exists()) ? "benchmulti" : "vazudiziv";
    if (setup.prescription_only && setup.prescription_only())
        return "prescription";
    return "gameroom";
}

bool StartScreen::in_table(const std::string& key, bool dev_legacy)
{
    for (std::string_view known : SCREEN_TABLE)
        if (key == known)
            return true;
    return key == LIVE_TEST_KEY && dev_legacy;
}

StartPlan StartScreen::plan(const StartSetup& setup, GS& gs)
{
    StartPlan plan;
    plan.key = first_screen_key(setup);
    // This fills gs, so the tests of session_id, dev_legacy, live and test_mode below must come
    // after it.
    plan.options = StartArguments::read(setup.arguments, gs);
    if (plan.options.scene)
        plan.key = *plan.options.scene;
    if (gs.session_id.empty())
        gs.session_id = StartArguments::default_session_id();
    if (plan.key == LIVE_TEST_KEY && !gs.dev_legacy)
        Log::warn("[TLW] scene=livetest is a dev-legacy screen — pass `devlegacy` too");
    // A key outside the table falls back to the game room, while plan.key keeps what was asked
    // for.
    plan.target = in_table(plan.key, gs.dev_legacy) ? plan.key : "gameroom";
    // A live game is entered by way of the sensor wait; test mode goes straight to the game.
    if (plan.target == "game" && gs.live && !gs.test_mode)
        plan.target = SENSOR_WAIT_KEY;
    plan.through_scene_loader = plan.target == "gameroom" && !gs.test_mode;
    return plan;
}

void StartScreen::on_enter()
{
    // A second entry must not start another run, which would change the screen again.
    if (m_started)
        return;
    m_started = true;
    start(run());
}

DownloadScreen& StartScreen::build_download_screen()
{
    // An earlier download screen is released later, and m_download moves to the new one at once.
    if (m_download)
        m_download->free_later();
    m_download = &add<DownloadScreen>(*app());
    return *m_download;
}

Task<void> StartScreen::run()
{
    App& tree = *app();
    GS* gs = tree.service<GS>();
    // This record lives in the coroutine's frame, so the pointer to it stays valid across the
    // waits below.
    GS own_gs;
    if (!gs) {
        Log::warn("[TLW] no session record; the start goes on with a private one");
        gs = &own_gs;
    }
    StartPlan plan = StartScreen::plan(m_setup, *gs);

    // The language is applied before the first translated text is fetched, so the loading message
    // already uses it.
    if (!gs->lang.empty())
        if (auto* i18n = tree.service<I18n>())
            i18n->apply_lang(gs->lang);
    // Test mode stays out of fullscreen unless `fs` asks for it.
    if (plan.options.fullscreen || !gs->test_mode)
        tree.set_fullscreen(true);
    if (!gs->test_mode && !plan.options.probe)
        build_download_screen().show(I18n::tr(tree, "boot/loading"), 6);

    if (plan.options.probe) {
        co_await probe();
        co_return;
    }
    if (m_setup.android && !m_setup.laboratory_build && m_setup.sync_packs) {
        // In test mode no download screen has been made yet, so the sync gets one here.
        DownloadScreen& screen = m_download ? *m_download : build_download_screen();
        co_await m_setup.sync_packs(screen);
    }

    // The change is made inside the frame loop, at the end of a frame.
    co_await next_frame();
    if (plan.through_scene_loader) {
        SceneLoader::go(tree, plan.target, I18n::tr(tree, "loader/going_gameroom"));
    } else if (auto* screens = tree.service<ScreenRegistry>()) {
        screens->open(plan.target);
    } else {
        Log::warn("[TLW] no screens to open");
    }
}

Task<void> StartScreen::probe()
{
    App& tree = *app();
    DownloadScreen& screen = build_download_screen();
    struct Stage {
        double value;
        std::string text;
    };
    // Fixed sample values and texts; the percentages are not measured from a download.
    const Stage stages[] = {
        { 8, I18n::tr(tree, "boot/connecting") },
        { 45, I18n::tr(tree, "boot/comparing") },
        { 72, filled_placeholders(I18n::tr(tree, "boot/downloading"), { "3/5 game_124WatchMovie", "12", "38" }) },
        { 100, I18n::tr(tree, "boot/up_to_date") },
    };
    for (const auto& stage : stages) {
        screen.show(stage.text, stage.value);
        co_await wait_seconds(0.3);
    }
    screen.show(I18n::tr(tree, "boot/loading"), 6);
    co_await wait_seconds(0.2);
    if (auto* assets = tree.service<Assets>())
        co_await assets->shoot(PROBE_SHOT);
    // Reached after the awaited shot has finished; without Assets the app quits with no picture
    // taken.
    tree.quit(0);
}

} // namespace tlw
