#pragma once
// Startup: the composition root's entry. Reads the program's arguments,
// creates the App and its first screen, and runs the frame loop.

#include <string>
#include <vector>

namespace tlw {

struct StartupOptions {
    bool test_mode = false; // the argument "test" (or "auto"): ends by itself after 8 s
};

StartupOptions parse_startup_arguments(const std::vector<std::string>& args);

class App;
// ESC ends the app with exit code 0; F11 switches full screen.
void connect_global_keys(App& app);

// Runs the app to its end and returns the process exit code.
int run_trillowen(const std::vector<std::string>& args);

} // namespace tlw
