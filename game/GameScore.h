#pragma once
// GameScore: the full score of a game and the star rule. A slot earns 3, 2,
// 1 or 0 stars when its score reaches 90, 60 or 30 per cent of the full
// score. An object game (touch, over, grab) has the full score of its guest
// streams, per slot; an exercise game a fixed one.

#include "game/TProgram.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace tlw {

class GS;

class GameScore {
public:
    static constexpr double ACTION_FULL_SCORE = 70.0;

    // Whether the full score comes from the guest streams: the lower-cased
    // action is "touch" or "over" or begins with "grab".
    static bool is_object_game(std::string_view action);

    // Over `play_sec` of play, what every stream that spawns targets worth
    // points would give: (play_sec / interval) x Number x Score for each
    // interactive or carrier stream whose interval and Number are above 0.
    // An "over" game is capped at play_sec / 2. Divided by the slot count.
    static double object_full_score(const TProgram::Value& program, std::string_view action, double play_sec,
        int slot_count);
    static double full_score(const TProgram::Value& program, std::string_view action, double play_sec,
        int slot_count);
    // 0 to 3; with a full score of 0 or less any score of 1 or more earns 3.
    static int stars(double score, double full_score);

    // Empties the result lists of `gs` and fills one score and its stars per
    // slot (0 for a slot without a score entry).
    static void publish(GS& gs, const std::vector<int64_t>& scores, int slot_count, double full_score);
};

} // namespace tlw
