/*
 * Sets timers on entering the tree, and each timer starts a task that captures the drawn frame and
 * writes it as a numbered PNG. The task with the last number also ends the app.
 */
#include "game/ShotSeries.h"

#include "platform/Files.h"
#include "runtime/App.h"
#include "runtime/Image.h"
#include "runtime/Log.h"
#include "shell/Assets.h"
#include "shell/Paths.h"

#include <algorithm>

namespace tlw {

ShotSeries::ShotSeries()
    : Node("ShotSeries")
{
    set_pause_mode(PauseMode::KEEP_RUNNING);
}

bool ShotSeries::asked(const std::vector<std::string>& arguments)
{
    return std::find(arguments.begin(), arguments.end(), "shot") != arguments.end();
}

void ShotSeries::on_enter()
{
    // Entering the tree again must not set a second set of timers.
    if (m_started)
        return;
    m_started = true;
    if (auto* paths = app()->service<Paths>(); paths != nullptr && !paths->SHOTS.empty()) {
        if (auto made = Files::make_folders(paths->SHOTS); !made)
            Log::warn("[TLW] shot folder %s: %s", paths->SHOTS.c_str(), made.error().c_str());
    }
    // All timers count from the moment of entry (6, 12 and 18 s), so a slow capture does not push
    // back the later ones.
    for (int number = 1; number <= COUNT; ++number)
        after(PERIOD_SEC * number, [this, number] { start(take(number)); });
}

Task<void> ShotSeries::take(int number)
{
    App* a = app();
    auto* assets = a->service<Assets>();
    auto* paths = a->service<Paths>();
    const std::string folder = paths != nullptr && !paths->SHOTS.empty() ? paths->SHOTS : std::string("shots");
    const std::string path = folder + "/live_shot" + std::to_string(number) + ".png";
    if (assets != nullptr) {
        Image image = co_await assets->capture();
        if (auto saved = image.save_png(path); saved) {
            ++m_saved;
            Log::info("[TLW] shot -> %s", path.c_str());
        } else {
            Log::warn("[TLW] shot %s failed: %s", path.c_str(), saved.error().c_str());
        }
    } else {
        Log::warn("[TLW] shot %s failed: no frame capture", path.c_str());
    }
    ++m_taken;
    // Reached after a failed save or without Assets too, so the app still ends.
    if (number == COUNT)
        a->quit(0);
}

} // namespace tlw
