#include "app/ScreenTable.h"

#include "app/PlaceholderScreen.h"
#include "shell/GS.h"
#include "shell/ScreenRegistry.h"

namespace tlw {

void register_screens(App& app, ScreenRegistry& screens, GS& gs, StartSetup start)
{
    (void)app;
    screens.add(StartScreen::KEY,
        [start = std::move(start)](const LoadedImages&) { return std::make_unique<StartScreen>(start); });
    for (const char* key : { "game", "result", "gameroom", "vazudiziv", "prescription", "replaylab", "benchmulti",
             "livetest", "loading" }) {
        screens.add(key, [key, &gs](const LoadedImages&) {
            return std::make_unique<PlaceholderScreen>(key, gs.test_mode);
        });
    }
}

} // namespace tlw
