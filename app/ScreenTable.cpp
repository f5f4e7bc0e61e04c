#include "app/ScreenTable.h"

#include "app/PlaceholderScreen.h"
#include "game/GameScreen.h"
#include "game/ResultScreen.h"
#include "shell/GS.h"
#include "shell/ScreenRegistry.h"
#include "shell/SensorWaitScreen.h"

#include <string>
#include <vector>

namespace tlw {

void register_screens(ScreenRegistry& screens, GS& gs, StartSetup start)
{
    screens.add(StartScreen::KEY,
        [start = std::move(start)](const LoadedImages&) { return std::make_unique<StartScreen>(start); });

    std::vector<std::string> keys(StartScreen::SCREEN_TABLE.begin(), StartScreen::SCREEN_TABLE.end());
    keys.emplace_back(StartScreen::LIVE_TEST_KEY);
    screens.add(GameScreen::KEY, [](const LoadedImages&) { return std::make_unique<GameScreen>(); });
    screens.add(ResultScreen::KEY, [](const LoadedImages&) { return std::make_unique<ResultScreen>(); });
    for (const std::string& key : keys) {
        if (key == GameScreen::KEY || key == ResultScreen::KEY)
            continue;
        screens.add(key, [key, &gs](const LoadedImages&) {
            return std::make_unique<PlaceholderScreen>(key, gs.test_mode);
        });
    }
    // Its next screen is the game screen ("game").
    screens.add(std::string(StartScreen::SENSOR_WAIT_KEY),
        [](const LoadedImages&) { return std::make_unique<SensorWaitScreen>(); });
}

} // namespace tlw
