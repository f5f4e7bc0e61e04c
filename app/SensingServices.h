#pragma once
// SensingServices: loads the sensing library from the executable's folder and
// creates the body-sensing services (SensorHost, Sensor, HInput) and the ops
// beacon in their order, wiring in the prescription store's player count and
// the platform's camera permission. Without the library they all run dormant.

#include "zysb/ZysbLoader.h"

#include <optional>

namespace tlw {

class App;
class GS;

// Returns the loaded library's factory (nothing without the library), for
// the screens that make library objects of their own.
std::optional<zysb::ZysbFactory> add_sensing_services(App& app, GS& gs);

} // namespace tlw
