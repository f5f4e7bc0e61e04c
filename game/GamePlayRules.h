#pragma once
// GamePlayRules: the small rules of a game's play that need no screen: the
// game's mode from its action, the score slots, the play time, the timer
// text, the activity key, the active joints, the box overlap of the hit
// tests and the locale suffix of localised sprites. Pure functions.

#include "platform/LocalClock.h"
#include "runtime/Geometry.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tlw {

class GS;

class GamePlayRules {
public:
    static constexpr int MAX_SLOTS = 6;
    static constexpr double TEST_MODE_SECONDS = 6.0;
    static constexpr double DEFAULT_LEFT_TIME = 60.0;

    // "collision" for "touch", "over" and actions beginning with "grab" (any
    // case), else "action".
    static std::string mode_of(std::string_view action);
    // max_user clamped to 1..6.
    static int slot_count(int max_user);
    // A slot number moved into 0..slots-1.
    static int clamp_slot(int slot, int slots);

    // The play time: an explicit duration, else test mode's 6 s, else the
    // duration, else the program's LeftTime.
    static double effective_duration(const GS& gs, double left_time);
    // "%02d:%02d" of the time left rounded up to whole seconds (below 0 counts 0).
    static std::string timer_text(double seconds_left);
    // "<setting>_act_YYYYMMDD-hhmmss" in a prescribed game, else
    // "free_<game>_YYYYMMDD-hhmmss".
    static std::string activity_key(const std::string& setting_key, const std::string& game_id,
        const LocalDateTime& at);
    // The joints whose bit is set in the mask, ascending; 7 and 11 when none is.
    static std::vector<int> active_joints(int64_t mask);

    // Two boxes overlap when each left edge lies strictly left of the other's
    // right edge and each top strictly above the other's bottom: touching
    // boxes do not overlap.
    static bool overlaps(const Rect& a, const Rect& b);
    static Rect box_around(Vec2 centre, Vec2 size);

    // "" for the base art (empty or Chinese locales), "ja", "th", else "en".
    static std::string locale_sprite_suffix(std::string_view locale);
};

} // namespace tlw
