/*
 * Works out how many points a game could give and turns each slot's score into stars against that
 * figure. For object games the figure is summed from the Guest and GuestPool definitions; other
 * games use the constant. The full score passed to publish is already per slot, so it is compared
 * with each score undivided.
 */
#include "game/GameScore.h"

#include "runtime/AsciiCase.h"
#include "shell/GS.h"

#include <algorithm>
#include <string>

namespace tlw {

namespace {

// What one guest definition adds to the full score.
double stream_full_score(const TProgram::Value& guest, double play_sec)
{
    if (!guest.is_object())
        return 0.0;
    const std::string type = TProgram::text(TProgram::field(guest, "Type"), "INTERACTIVE");
    if (type != "INTERACTIVE" && type != "WithCARRIER")
        return 0.0;
    const double interval = TProgram::number(TProgram::field(guest, "RegenerateInterval"), 5.0);
    const int64_t number = TProgram::whole(TProgram::field(guest, "Number"), 0);
    const int64_t score = TProgram::whole(TProgram::field(guest, "Score"), 1);
    // A stream switched off (Number or interval 0 or less) never spawns, so it adds nothing.
    if (interval <= 0.0 || number <= 0 || score == 0)
        return 0.0;
    // Over 60 s, an interval of 5 s, Number 2 and Score 1 add 60 / 5 x 2 x 1 = 24.
    return play_sec / interval * static_cast<double>(number) * static_cast<double>(score);
}

} // namespace

bool GameScore::is_object_game(std::string_view action)
{
    const std::string a = AsciiCase::lower(action);
    return a == "touch" || a == "over" || TProgram::is_grab(a);
}

double GameScore::object_full_score(const TProgram::Value& program, std::string_view action, double play_sec,
    int slot_count)
{
    double total = stream_full_score(TProgram::field(program, "Guest"), play_sec);
    for (const auto& entry : TProgram::list(TProgram::field(program, "GuestPool")))
        total += stream_full_score(entry, play_sec);
    // The cap applies to the total before the division by slots: 60 s of play allows at most 30,
    // which is 15 for each of two slots.
    if (AsciiCase::lower(action) == "over")
        total = std::min(total, play_sec / 2.0);
    return total / static_cast<double>(std::max(1, slot_count));
}

double GameScore::full_score(const TProgram::Value& program, std::string_view action, double play_sec,
    int slot_count)
{
    if (is_object_game(action))
        return object_full_score(program, action, play_sec, slot_count);
    return ACTION_FULL_SCORE;
}

int GameScore::stars(double score, double full_score)
{
    // A score of 45 against 70 is about 0.64 and earns 2 stars. Without a positive full score the
    // score itself is the ratio, which avoids dividing by 0.
    const double p = full_score > 0.0 ? score / full_score : score;
    if (p >= 0.9)
        return 3;
    if (p >= 0.6)
        return 2;
    if (p >= 0.3)
        return 1;
    return 0;
}

void GameScore::publish(GS& gs, const std::vector<int64_t>& scores, int slot_count, double full_score)
{
    // The lists are emptied first because the loop appends; otherwise slot 0 would no longer be
    // the first entry.
    gs.reset_result();
    for (int slot = 0; slot < slot_count; ++slot) {
        const int64_t score = static_cast<size_t>(slot) < scores.size() ? scores[static_cast<size_t>(slot)] : 0;
        gs.result_scores.push_back(score);
        gs.result_stars.push_back(stars(static_cast<double>(score), full_score));
    }
}

} // namespace tlw
