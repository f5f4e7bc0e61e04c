#pragma once
// Startup: the composition root's entry. Creates the App and the global
// services in their order (the shell's, then body sensing and the ops
// beacon), registers the screens by key and opens the start screen, which
// reads the program's own arguments; then runs the frame loop.

#include "shell/Paths.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tlw {

class App;

// What the start takes from the system: whether it runs on Android, where
// the private data lies and how the content base is chosen. Tests set these
// up as on another system.
struct SystemFacts {
    bool android = false;
    std::filesystem::path private_data;
    PathsSetup paths;

    static SystemFacts from_system();
};

// The shell's global services in their order: Paths, UiSkin, GS, Assets,
// ActionTuning, I18n, Audio, Speech, Voice, Toolbar, PackSync.
void add_shell_services(App& app, const std::vector<std::string>& args, const PathsSetup& paths = PathsSetup::from_system());

// Every global service, the screens by key, and the start screen opened.
void build_trillowen(App& app, const std::vector<std::string>& args, const SystemFacts& facts = SystemFacts::from_system());

// Runs the app to its end and returns the process exit code.
int run_trillowen(const std::vector<std::string>& args);

} // namespace tlw
