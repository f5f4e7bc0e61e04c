#pragma once
// ScreenTable: the app's screens by key, registered with the shell's screen
// registry: the start screen ("boot") and, until each real screen exists, a
// placeholder per key of the start screen's table and for the sensor-wait
// screen ("loading").

#include "shell/StartScreen.h"

namespace tlw {

class App;
class GS;
class ScreenRegistry;

void register_screens(App& app, ScreenRegistry& screens, GS& gs, StartSetup start);

} // namespace tlw
