#pragma once
// CardioDay: the guided cardio day's memory for the current local calendar
// day, static operations over <private data>/cardio_day.json. Nothing is kept
// between calls: every query reads and parses the file, every change reads,
// changes and rewrites it whole (compact JSON, atomic replace), so the
// prescription screen, the cardio screens and the in-game overlay always see
// the same record, also across a restart within the day. A record of another
// day, a missing or a malformed file all read as today's empty record.
//
// The one exception: a stop ("sick", "screen", "tired") whose write fails is
// kept for this run in memory and logged, so that a full disk never sends a
// patient who said they feel sick to the next game. It is merged into the
// next record written and lifted by clear_stop() and reset().
//
// The local date comes from the Clock each operation is given (the system
// clock unless a test hands its own). Main thread only.

#include "cardio/Feeling.h"
#include "platform/Clock.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tlw {

class CardioDay {
public:
    static constexpr int FEEL_EASY = Feeling::EASY;
    static constexpr int FEEL_OK = Feeling::OK;
    static constexpr int FEEL_TIRED = Feeling::TIRED;
    static constexpr int TIRED_STOP_COUNT = 2;
    static constexpr double FRAMING_COUNTDOWN_SEC = 10.0;
    static constexpr const char* FILE_NAME = "cardio_day.json";

    struct FeelingOutcome {
        int rest_bonus = 30; // seconds added to the base rest
        bool halve_next = false;
        bool stop = false; // the day stops now for tiredness
    };
    struct GameEntry {
        std::string game;
        double sec = 0;
        int64_t score = 0;
    };

    // Seconds of rest added after a feeling: 0, 30, 60; 30 for any other value.
    static int feel_bonus(int feel);

    static std::filesystem::path path();
    static std::string today_str(const Clock& clock = Clock::system());
    // Today's empty record.
    static nlohmann::json empty_day(const Clock& clock = Clock::system());

    static nlohmann::json read_day(const Clock& clock = Clock::system());
    // Replaces the file; false (logged) when it could not be written.
    static bool write_day(const nlohmann::json& day);
    static void reset(const Clock& clock = Clock::system());

    static bool screened(const Clock& clock = Clock::system());
    // True when any answer is 1, which stops the day with "screen".
    static bool mark_screened(const std::vector<int>& answers, const Clock& clock = Clock::system());
    static FeelingOutcome add_feeling(
        const std::string& game_id, int feel, bool by_hand, const Clock& clock = Clock::system());
    static bool halve_next(const Clock& clock = Clock::system());
    static void mark_halved_played(const Clock& clock = Clock::system());
    // Whether the game just booked was halved; true once.
    static bool take_played_halved(const Clock& clock = Clock::system());
    static void set_stop(const std::string& reason, const Clock& clock = Clock::system());
    static std::string stop_reason(const Clock& clock = Clock::system());
    // Lifts the stop and the tired streak; the easy streak and a pending halving stay.
    static void clear_stop(const Clock& clock = Clock::system());
    static void note_game_done(
        const std::string& game_id, double seconds, int64_t score, const Clock& clock = Clock::system());
    static std::vector<GameEntry> games_done(const Clock& clock = Clock::system());
    static double seconds_done(const Clock& clock = Clock::system());
    // The newest feeling today; -1 when none.
    static int last_feel(const Clock& clock = Clock::system());
    // "screen=0000 feel=2 hand=0 ... halved=1 could_increase=1"; "" when nothing to say.
    static std::string note_fragment(const std::string& game_id, bool halved, const Clock& clock = Clock::system());

private:
    // Writes a changed record; a stop in it that cannot be written is kept in memory.
    static void store(const nlohmann::json& day);
};

} // namespace tlw
