#include "app/Startup.h"

#include "app/PlaceholderScreen.h"
#include "app/SensingServices.h"
#include "shell/GS.h"
#include "runtime/App.h"
#include "runtime/Log.h"

#include <SDL.h>

namespace tlw {

namespace {
constexpr double TEST_MODE_SECONDS = 8.0;
}

StartupOptions parse_startup_arguments(const std::vector<std::string>& args)
{
    StartupOptions options;
    for (auto& arg : args)
        if (arg == "test" || arg == "auto")
            options.test_mode = true;
    return options;
}

void connect_global_keys(App& app)
{
    app.unhandled_input.connect([&app](const InputEvent& event) {
        if (event.type != InputType::KEY_DOWN || event.repeat)
            return;
        if (event.key == SDLK_ESCAPE)
            app.quit(0);
        else if (event.key == SDLK_F11)
            app.set_fullscreen(!app.is_fullscreen());
    });
}

int run_trillowen(const std::vector<std::string>& args)
{
    StartupOptions options = parse_startup_arguments(args);
    AppConfig config;
    config.fullscreen = false;
    auto created = App::create(config);
    if (!created) {
        Log::error("[App] cannot start: %s", created.error().c_str());
        return 1;
    }
    App& app = **created;

    connect_global_keys(app);

    GS* gs = app.service<GS>();
    if (!gs)
        gs = &app.add_service<GS>();
    add_sensing_services(app, *gs);

    app.open_screen<PlaceholderScreen>("boot");
    if (options.test_mode) {
        Log::info("[App] test mode: ending after %.0f s", TEST_MODE_SECONDS);
        app.scheduler().add_timer(app.lifetime().observe(), TEST_MODE_SECONDS, [&app] { app.quit(0); });
    }
    return app.run();
}

} // namespace tlw
