/*
 * Answers small rule questions from the arguments alone, keeping nothing between calls. The game
 * screen takes its mode from here and sizes its score list with the slot count, which then limits
 * the players it follows. Input out of range is moved into range or gets a fallback value, so no
 * function here reports an error.
 */
#include "game/GamePlayRules.h"

#include "game/TProgram.h"
#include "runtime/AsciiCase.h"
#include "runtime/TextTrim.h"
#include "shell/GS.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tlw {

std::string GamePlayRules::mode_of(std::string_view action)
{
    // GameScore::is_object_game makes the same test for the full score; keep the two in step, or a
    // game plays by one rule and is rated by another.
    const std::string a = AsciiCase::lower(action);
    return a == "touch" || a == "over" || TProgram::is_grab(a) ? "collision" : "action";
}

int GamePlayRules::slot_count(int max_user)
{
    return std::clamp(max_user, 1, MAX_SLOTS);
}

int GamePlayRules::clamp_slot(int slot, int slots)
{
    // With 0 slots the upper bound is still 0, as std::clamp needs it no lower than the first.
    // Slot 7 of 4 becomes 3.
    return std::clamp(slot, 0, std::max(1, slots) - 1);
}

double GamePlayRules::effective_duration(const GS& gs, double left_time)
{
    // An explicit 30 s beats test mode; 30 s without the flag gives way to its 6 s.
    if (gs.duration_explicit && gs.duration > 0.0)
        return gs.duration;
    if (gs.test_mode)
        return TEST_MODE_SECONDS;
    if (gs.duration > 0.0)
        return gs.duration;
    return left_time;
}

std::string GamePlayRules::timer_text(double seconds_left)
{
    // 59.2 s left shows "01:00". Hours are not split off, so 3600 s shows "60:00".
    const double left = std::max(0.0, seconds_left);
    // Bounded so that a absurd duration cannot overflow the whole seconds.
    const auto s = static_cast<int64_t>(std::ceil(std::min(left, 1.0e9)));
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(s / 60), static_cast<long long>(s % 60));
    return text;
}

std::string GamePlayRules::activity_key(const std::string& setting_key, const std::string& game_id,
    const LocalDateTime& at)
{
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", at.year, at.month, at.day, at.hour, at.minute,
        at.second);
    if (!setting_key.empty())
        return setting_key + "_act_" + stamp;
    return "free_" + game_id + "_" + stamp;
}

std::vector<int> GamePlayRules::active_joints(int64_t mask)
{
    std::vector<int> joints;
    // Bits 0 to 24 are read: mask 2176 (128 + 2048) gives 7 and 11.
    for (int i = 0; i < 25; ++i) {
        if ((mask >> i) & 1)
            joints.push_back(i);
    }
    if (joints.empty())
        joints = { 7, 11 };
    return joints;
}

bool GamePlayRules::overlaps(const Rect& a, const Rect& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

Rect GamePlayRules::box_around(Vec2 centre, Vec2 size)
{
    return { centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y };
}

std::string GamePlayRules::locale_sprite_suffix(std::string_view locale)
{
    const std::string l(TextTrim::trimmed(locale, TextTrim::LINE_SPACES));
    if (l.empty() || l.starts_with("zh"))
        return "";
    if (l.starts_with("ja"))
        return "ja";
    if (l.starts_with("th"))
        return "th";
    return "en";
}

} // namespace tlw
