#pragma once
// offscreen_bench_app: the app a benchmark draws in: off-screen (SDL's
// software renderer), stepped by a fixed delta on the caller's manual frame
// clock. Null, with the line "<what>: no off-screen app (<reason>)" on
// standard output, when it cannot be made.

#include "runtime/App.h"
#include "runtime/FrameClock.h"

#include <cstdio>
#include <memory>

namespace tlw::bench {

inline std::unique_ptr<App> offscreen_bench_app(ManualClock& clock, double fixed_delta, const char* what)
{
    AppConfig config;
    config.display = DisplayMode::OFFSCREEN;
    config.fixed_delta = fixed_delta;
    config.clock = &clock;
    auto made = App::create(config);
    if (!made) {
        std::printf("%s: no off-screen app (%s)\n", what, made.error().c_str());
        return nullptr;
    }
    return std::move(*made);
}

} // namespace tlw::bench
