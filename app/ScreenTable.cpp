/*
 * Gives the registry one maker function per screen key; a screen and its setup come into being
 * only when its maker is called. Keys with a fixed maker are registered first, then a loop walks
 * the start screen's table, passes over those already done, matches the lab and prescription
 * screens, and gives a placeholder to what is left. The makers ignore the loaded images they are
 * handed. Two kinds of maker hold a reference to the game state, so it must live as long as they
 * can be called.
 */
#include "app/ScreenTable.h"

#include "app/PlaceholderScreen.h"
#include "game/GameScreen.h"
#include "lab/ActionLabScreen.h"
#include "lab/BenchMulti.h"
#include "lab/ReplayLabScreen.h"
#include "platform/AppFolders.h"
#include "platform/BuildFeatures.h"
#include "platform/DeviceInfo.h"
#include "platform/ProgramArguments.h"
#include "prescription/PrescriptionScreen.h"
#include "room/GameRoom.h"
#include "sensing/LiveTestScreen.h"
#include "game/ResultScreen.h"
#include "shell/GS.h"
#include "shell/ScreenRegistry.h"
#include "shell/SensorWaitScreen.h"

#include <string>
#include <vector>

namespace tlw {

void register_screens(ScreenRegistry& screens, GS& gs, StartSetup start, std::optional<zysb::ZysbFactory> factory)
{
    // The maker owns the start setup and passes it on as a copy, so it can build the start screen
    // more than once.
    screens.add(StartScreen::KEY,
        [start = std::move(start)](const LoadedImages&) { return std::make_unique<StartScreen>(start); });

    std::vector<std::string> keys(StartScreen::SCREEN_TABLE.begin(), StartScreen::SCREEN_TABLE.end());
    screens.add(GameScreen::KEY, [](const LoadedImages&) { return std::make_unique<GameScreen>(); });
    // Always registered: the start screen offers the key only with `dev_legacy`.
    screens.add(std::string(StartScreen::LIVE_TEST_KEY), [](const LoadedImages&) { return std::make_unique<LiveTestScreen>(); });
    screens.add(ResultScreen::KEY, [](const LoadedImages&) { return std::make_unique<ResultScreen>(); });
    screens.add(GameRoom::KEY, [](const LoadedImages&) { return std::make_unique<GameRoom>(GameRoomSetup::from_system()); });
    for (const std::string& key : keys) {
        // These three have their makers from above; without the skip they would fall through to
        // the placeholder at the end of the loop.
        if (key == GameScreen::KEY || key == ResultScreen::KEY || key == GameRoom::KEY)
            continue;
        if (key == ActionLabScreen::KEY) {
            // The setup is filled inside the maker, so test mode is read when the screen is made,
            // not when it is registered.
            screens.add(key, [&gs](const LoadedImages&) {
                ActionLabSetup setup;
                setup.private_data = AppFolders::private_data();
                setup.resources = AppFolders::resources();
                setup.test_mode = gs.test_mode;
                setup.android = DeviceInfo::os_name() == "Android";
                setup.laboratory_build = BuildFeatures::has(BuildFeatures::LABORATORY);
                return std::make_unique<ActionLabScreen>(std::move(setup));
            });
            continue;
        }
        if (key == ReplayLabScreen::KEY) {
            // The factory is captured by copy because the parameter is gone once registration
            // returns.
            screens.add(key, [factory](const LoadedImages&) {
                ReplayLabSetup setup;
                // One instance for the screen's life, none without the class.
                if (factory)
                    if (auto replay = factory->make<zysb::ZytReplay>("ZytReplay"))
                        setup.replay = std::shared_ptr<zysb::ZytReplay>(std::move(replay));
                setup.arguments = ProgramArguments::own();
                setup.private_data = AppFolders::private_data();
                setup.resources = AppFolders::resources();
                return std::make_unique<ReplayLabScreen>(std::move(setup));
            });
            continue;
        }
        if (key == PrescriptionScreen::KEY) {
            screens.add(key, [](const LoadedImages&) { return std::make_unique<PrescriptionScreen>(); });
            continue;
        }
        if (key == BenchMulti::KEY) {
            screens.add(key, [](const LoadedImages&) {
                BenchMultiSetup setup;
                setup.root = BenchMulti::bench_root();
                return std::make_unique<BenchMulti>(std::move(setup));
            });
            continue;
        }
        // The key is captured by value: the loop variable refers to an element of a local vector
        // that dies with this function. This is the fallback, so a new real screen needs its own
        // branch above it.
        screens.add(key, [key, &gs](const LoadedImages&) {
            return std::make_unique<PlaceholderScreen>(key, gs.test_mode);
        });
    }
    // Its next screen is the game screen ("game").
    screens.add(std::string(StartScreen::SENSOR_WAIT_KEY),
        [](const LoadedImages&) { return std::make_unique<SensorWaitScreen>(); });
}

} // namespace tlw
