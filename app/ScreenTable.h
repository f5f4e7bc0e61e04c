#pragma once
// ScreenTable: the app's screens by key, registered with the shell's screen
// registry: the start screen ("boot"), a screen for every key of the start
// screen's table (StartScreen::SCREEN_TABLE), the live test screen and the
// sensor-wait screen; the game room ("gameroom") reads the program's own
// arguments for its test run. The action lab ("vazudiziv") is the laboratory
// build's first screen. The replay lab ("replaylab") gets its own offline
// judges, made from the loaded sensing library's factory. Until a real screen
// exists for a key, a placeholder
// that names itself stands in.

#include "shell/StartScreen.h"
#include "zysb/ZysbLoader.h"

#include <optional>

namespace tlw {

class GS;
class ScreenRegistry;

void register_screens(ScreenRegistry& screens, GS& gs, StartSetup start,
    std::optional<zysb::ZysbFactory> factory = std::nullopt);

} // namespace tlw
