#pragma once
// StartScreen: the first screen ("boot"). Once, when it enters the tree, it
// picks the first real screen (the action lab, or the bench when a bench
// plan exists, in the laboratory build; else the prescription screen when
// prescription-only is on; else the game room; `scene=` overrides), reads
// the command line into GS, applies a `lang=` language, goes full screen
// outside test mode, shows the download screen, on Android outside the
// laboratory build brings the content packs up to date, and opens the first
// screen: the game room through the scene loader outside test mode, anything
// else directly. The `dlui` probe draws the download stages instead, saves
// the screenshot "boot_loading_ui" and ends the app with exit code 0.
//
// What it reads from higher layers comes through the providers of its setup,
// which app/ wires; an empty provider answers false (the sync: true at once).

#include "runtime/Node.h"
#include "runtime/Task.h"
#include "shell/DownloadScreen.h"
#include "shell/GS.h"
#include "shell/StartArguments.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tlw {

struct StartSetup {
    std::vector<std::string> arguments; // the program's own arguments
    bool laboratory_build = false;
    bool android = false;
    std::function<bool()> prescription_only; // PrescriptionStore's prescription_only
    std::function<bool()> bench_plan_exists; // BenchMulti's plan_exists
    // The content-pack sync; true when the first screen may open.
    std::function<Task<bool>(DownloadScreen&)> sync_packs;

    // The arguments, the build and the OS of this process, with the providers given.
    static StartSetup from_system(std::function<bool()> prescription_only, std::function<bool()> bench_plan_exists);
};

// What the start decided: the first-screen key and the screen to open.
struct StartPlan {
    std::string key; // after the rule and `scene=`
    std::string target; // the screen opened ("gameroom" for a key not in the table)
    StartOptions options;
    bool through_scene_loader = false;
};

class StartScreen : public Node {
public:
    static constexpr const char* KEY = "boot";
    static constexpr const char* PROBE_SHOT = "boot_loading_ui";

    // The screen table: the keys the first-screen rule and `scene=` may open.
    // Any other key gives the game room. app/ registers a screen for each.
    static constexpr std::array<std::string_view, 7> SCREEN_TABLE = { "game", "result", "gameroom", "vazudiziv",
        "prescription", "replaylab", "benchmulti" };
    // In the table only with `dev_legacy`.
    static constexpr std::string_view LIVE_TEST_KEY = "livetest";
    // The sensor-wait screen: never named by `scene=`, reached only as the
    // target of "game" in a live run outside test mode.
    static constexpr std::string_view SENSOR_WAIT_KEY = "loading";

    explicit StartScreen(StartSetup setup);

    // The first-screen rule, before any argument is read.
    static std::string first_screen_key(const StartSetup& setup);
    // Whether a key is in the screen table (with `dev_legacy` for "livetest").
    static bool in_table(const std::string& key, bool dev_legacy);
    // What the start decides before anything is shown: the first-screen
    // key, the arguments read into GS (and a default session id), the
    // livetest warning, the target screen (the game room for a key outside
    // the table, the sensor-wait screen for a live game outside test mode)
    // and whether the scene loader takes it there.
    static StartPlan plan(const StartSetup& setup, GS& gs);

    DownloadScreen* download_screen() const { return m_download; }

protected:
    void on_enter() override;

private:
    Task<void> run();
    Task<void> probe();
    DownloadScreen& build_download_screen();

    StartSetup m_setup;
    bool m_started = false;
    DownloadScreen* m_download = nullptr;
};

} // namespace tlw
