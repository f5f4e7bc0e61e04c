#pragma once
// The translation keys every packaged voice folder must hold a clip for: the
// prompts of the tutorial, the coach, the cardio day and the prescription
// screen, and the number sentences "prescription/today_plan 1" to "12".

#include <string>
#include <vector>

namespace tlw::tools {

inline std::vector<std::string> required_clip_keys()
{
    std::vector<std::string> keys = { "tutorial/dialog 0", "tutorial/dialog 1", "tutorial/dialog 2",
        "tlw/grab_warmup_hint", "tutorial/ready_to_start", "prescription/finish_dialog",
        "prescription/resting_dialog", "coach/hint_default", "coach/hint_arm_curl_v3", "cardio/screen_q1",
        "cardio/frame_ok", "cardio/frame_close", "cardio/game_left", "cardio/lost", "cardio/feel_q1",
        "cardio/feel_tired", "cardio/stop_sick", "cardio/finish_early" };
    for (int n = 1; n <= 12; ++n)
        keys.push_back("prescription/today_plan " + std::to_string(n));
    return keys;
}

// The locales the packaged clip set covers.
inline std::vector<std::string> clip_locales() { return { "zh_TW", "en", "th" }; }

} // namespace tlw::tools
