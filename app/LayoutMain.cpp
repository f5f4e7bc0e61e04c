// trillowen-layout: the developer's layout-preview tool as a program of its
// own. Its one screen reads the arguments (game_id=, no_shot, clean) and the
// fixed folders beside the executable; it needs none of the app's services.
#include "platform/ProgramArguments.h"
#include "runtime/App.h"
#include "runtime/Audio.h"
#include "runtime/Log.h"
#include "shell/LayoutPreview.h"

int main(int argc, char** argv)
{
    using namespace tlw;
    ProgramArguments::set(argc, argv);
    AppConfig config;
    config.fullscreen = false;
    auto created = App::create(config);
    if (!created) {
        Log::error("[App] cannot start: %s", created.error().c_str());
        return 1;
    }
    App& app = **created;
    // The sound device plays the game's music; without one it stays silent.
    app.add_service<Audio>(AudioConfig {});
    app.open_screen<LayoutPreview>(LayoutPreviewSetup::beside_executable());
    return app.run();
}
