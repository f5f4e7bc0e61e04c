#pragma once
// Startup: the composition root's entry. Creates the App and the global
// services in their order (the shell's, then body sensing and the ops
// beacon), registers the screens by key and opens the start screen, which
// reads the program's own arguments; then runs the frame loop.

#include <string>
#include <vector>

namespace tlw {

class App;

// The shell's global services in their order: Paths, UiSkin, GS, Assets,
// ActionTuning, I18n, Audio, Speech, Voice.
void add_shell_services(App& app, const std::vector<std::string>& args);

// Every global service, the screens by key, and the start screen opened.
void build_trillowen(App& app, const std::vector<std::string>& args);

// Runs the app to its end and returns the process exit code.
int run_trillowen(const std::vector<std::string>& args);

} // namespace tlw
