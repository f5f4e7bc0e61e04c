/*
 * Keeps the record of today's guided cardio session and answers questions about it from one JSON
 * object. Changes mostly follow one path: read_day() loads or creates today's record, the method
 * edits it, and store() writes it back whole. Queries start from the same read_day() and pick
 * fields through tolerant helpers that turn missing or wrongly typed values into fallbacks. The
 * state shared between calls is the unwritten stop, which store() fills when a write fails and
 * read_day() puts back into the record it returns.
 */
#include "cardio/CardioDay.h"

#include "platform/AppFolders.h"
#include "platform/Files.h"
#include "platform/JsonFile.h"
#include "runtime/Log.h"

#include <cmath>

namespace tlw {

namespace {

using json = nlohmann::json;

// A stop that could not be written, kept for the rest of the run.
struct UnwrittenStop {
    std::filesystem::path file;
    std::string date;
    std::string reason;
};

UnwrittenStop& unwritten_stop()
{
    static UnwrittenStop stop;
    return stop;
}

// The kept stop counts only for the same file and day, so one kept yesterday does not enter
// today's record. An empty reason means none is kept.
bool unwritten_stop_applies(const std::filesystem::path& file, const std::string& date)
{
    const UnwrittenStop& stop = unwritten_stop();
    return !stop.reason.empty() && stop.file == file && stop.date == date;
}

void forget_unwritten_stop() { unwritten_stop() = {}; }

// The whole-number part of a stored number (files may hold 1.0 for 1).
int64_t whole(const json& value, int64_t fallback)
{
    if (value.is_number_integer())
        return value.get<int64_t>();
    if (value.is_number_float()) {
        // Casting a double outside the int64_t range is undefined, so magnitudes from 9e18 up,
        // just under the type's limit of about 9.22e18, give the fallback. Otherwise the fraction
        // is cut toward zero: 2.9 gives 2, -2.9 gives -2.
        const double v = value.get<double>();
        return std::isfinite(v) && std::fabs(v) < 9e18 ? int64_t(std::trunc(v)) : fallback;
    }
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    return fallback;
}

int64_t whole_field(const json& record, const char* key, int64_t fallback)
{
    if (!record.is_object() || !record.contains(key))
        return fallback;
    return whole(record[key], fallback);
}

double real_field(const json& record, const char* key, double fallback)
{
    if (!record.is_object() || !record.contains(key) || !record[key].is_number())
        return fallback;
    const double v = record[key].get<double>();
    return std::isfinite(v) ? v : fallback;
}

// Accepts true, 1 and 1.0 alike; numbers go through whole(), so 0.5 reads as false, as do text and
// a missing key.
bool flag_field(const json& record, const char* key)
{
    if (!record.is_object() || !record.contains(key))
        return false;
    const json& v = record[key];
    if (v.is_boolean())
        return v.get<bool>();
    if (v.is_number())
        return whole(v, 0) != 0;
    return false;
}

std::string text_field(const json& record, const char* key)
{
    if (!record.is_object() || !record.contains(key) || !record[key].is_string())
        return {};
    return record[key].get<std::string>();
}

// Returns a reference into the record or to the static empty list, so callers must keep the record
// in a local that outlives its use.
const json& list_field(const json& record, const char* key)
{
    static const json empty = json::array();
    if (!record.is_object() || !record.contains(key) || !record[key].is_array())
        return empty;
    return record[key];
}

} // namespace

int CardioDay::feel_bonus(int feel)
{
    switch (feel) {
    case FEEL_EASY:
        return 0;
    case FEEL_OK:
        return 30;
    case FEEL_TIRED:
        return 60;
    default:
        return 30;
    }
}

std::filesystem::path CardioDay::path() { return AppFolders::private_data() / FILE_NAME; }

std::string CardioDay::today_str(const Clock& clock)
{
    const LocalDateTime now = clock.local();
    return strf("%04d-%02d-%02d", now.year, now.month, now.day);
}

json CardioDay::empty_day(const Clock& clock)
{
    return json {
        { "date", today_str(clock) },
        { "screened", false },
        { "screen", json::array() },
        { "feelings", json::array() },
        { "tired_streak", 0 },
        { "easy_streak", 0 },
        { "stop_reason", "" },
        { "halve_next", false },
        { "seconds_done", 0.0 },
        { "games_done", json::array() },
    };
}

json CardioDay::read_day(const Clock& clock)
{
    const std::filesystem::path file = path();
    const std::string today = today_str(clock);
    json day = empty_day(clock);
    if (auto text = Files::read_text(file)) {
        std::optional<json> parsed = JsonFile::parse(*text);
        if (parsed && parsed->is_object() && text_field(*parsed, "date") == today) {
            // Only gaps are filled: values in the file stay, and so do keys that empty_day() does
            // not list, such as played_halved.
            for (auto& [key, value] : day.items()) {
                if (!parsed->contains(key))
                    (*parsed)[key] = value;
            }
            day = std::move(*parsed);
        }
    }
    // A reason in the file wins; the kept stop fills in only an empty one. The next change then
    // carries it into the record it tries to write.
    if (text_field(day, "stop_reason").empty() && unwritten_stop_applies(file, today))
        day["stop_reason"] = unwritten_stop().reason;
    return day;
}

bool CardioDay::write_day(const json& day)
{
    const Result<void> written = JsonFile::write(path(), day, JsonIndent::COMPACT);
    if (!written) {
        Log::warn("[CardioDay] cannot write %s: %s", log_safe(path().string()).c_str(),
            log_safe(written.error()).c_str());
        return false;
    }
    return true;
}

void CardioDay::store(const json& day)
{
    const std::string reason = text_field(day, "stop_reason");
    if (write_day(day)) {
        // The record came from read_day() and already holds any kept stop, so the copy in memory
        // is no longer needed.
        forget_unwritten_stop();
        return;
    }
    // A failed write of a record without a reason leaves an earlier kept stop as it was.
    if (!reason.empty()) {
        unwritten_stop() = { path(), text_field(day, "date"), reason };
        Log::warn("[CardioDay] the stop \"%s\" is kept for this run only", log_safe(reason).c_str());
    }
}

void CardioDay::reset(const Clock& clock)
{
    forget_unwritten_stop();
    write_day(empty_day(clock));
}

bool CardioDay::screened(const Clock& clock) { return flag_field(read_day(clock), "screened"); }

bool CardioDay::mark_screened(const std::vector<int>& answers, const Clock& clock)
{
    json day = read_day(clock);
    day["screened"] = true;
    day["screen"] = answers;
    bool any_yes = false;
    for (int answer : answers)
        any_yes = any_yes || answer == 1;
    // One 1 is enough: answers 0, 1, 0, 0 stop the day. With no 1, a stop set earlier stays in
    // place.
    if (any_yes)
        day["stop_reason"] = "screen";
    store(day);
    return any_yes;
}

CardioDay::FeelingOutcome CardioDay::add_feeling(const std::string& game_id, int feel, bool by_hand, const Clock& clock)
{
    json day = read_day(clock);
    // The file may hold another type under this key, and push_back on a text value, for instance,
    // would throw.
    if (!day["feelings"].is_array())
        day["feelings"] = json::array();
    day["feelings"].push_back({ { "game", game_id }, { "feel", feel }, { "hand", by_hand } });
    int64_t tired = whole_field(day, "tired_streak", 0);
    int64_t easy = whole_field(day, "easy_streak", 0);
    // A feeling extends its own streak and ends the other; any other value ends both. Tired, tired
    // reaches TIRED_STOP_COUNT and stops the day, while tired, OK, tired leaves the streak at 1.
    if (feel == FEEL_TIRED) {
        ++tired;
        easy = 0;
    } else if (feel == FEEL_EASY) {
        ++easy;
        tired = 0;
    } else {
        tired = 0;
        easy = 0;
    }
    day["tired_streak"] = tired;
    day["easy_streak"] = easy;
    FeelingOutcome outcome;
    outcome.rest_bonus = feel_bonus(feel);
    outcome.halve_next = feel == FEEL_TIRED;
    outcome.stop = tired >= TIRED_STOP_COUNT;
    // Written for each feeling, so a later one that is not tired cancels a halving still pending.
    day["halve_next"] = outcome.halve_next;
    if (outcome.stop)
        day["stop_reason"] = "tired";
    store(day);
    return outcome;
}

bool CardioDay::halve_next(const Clock& clock) { return flag_field(read_day(clock), "halve_next"); }

// Turns the pending halving into the played_halved mark, so it applies to one game;
// take_played_halved() later reads and clears that mark.
void CardioDay::mark_halved_played(const Clock& clock)
{
    json day = read_day(clock);
    day["halve_next"] = false;
    day["played_halved"] = true;
    store(day);
}

bool CardioDay::take_played_halved(const Clock& clock)
{
    json day = read_day(clock);
    const bool halved = flag_field(day, "played_halved");
    day["played_halved"] = false;
    store(day);
    return halved;
}

void CardioDay::set_stop(const std::string& reason, const Clock& clock)
{
    json day = read_day(clock);
    day["stop_reason"] = reason;
    // store() leaves the kept stop alone when a write fails, so it is dropped here, or the next
    // read would bring it back.
    if (reason.empty())
        forget_unwritten_stop();
    store(day);
}

std::string CardioDay::stop_reason(const Clock& clock) { return text_field(read_day(clock), "stop_reason"); }

void CardioDay::clear_stop(const Clock& clock)
{
    // write_day() does not touch the kept stop, unlike store(), so it has to be dropped
    // separately.
    forget_unwritten_stop();
    json day = read_day(clock);
    day["stop_reason"] = "";
    day["tired_streak"] = 0;
    write_day(day);
}

void CardioDay::note_game_done(const std::string& game_id, double seconds, int64_t score, const Clock& clock)
{
    json day = read_day(clock);
    day["seconds_done"] = real_field(day, "seconds_done", 0.0) + seconds;
    if (!day["games_done"].is_array())
        day["games_done"] = json::array();
    day["games_done"].push_back({ { "game", game_id }, { "sec", seconds }, { "score", score } });
    store(day);
}

std::vector<CardioDay::GameEntry> CardioDay::games_done(const Clock& clock)
{
    std::vector<GameEntry> games;
    const json day = read_day(clock);
    for (const json& entry : list_field(day, "games_done")) {
        if (!entry.is_object())
            continue;
        games.push_back({ text_field(entry, "game"), real_field(entry, "sec", 0.0), whole_field(entry, "score", 0) });
    }
    return games;
}

double CardioDay::seconds_done(const Clock& clock) { return real_field(read_day(clock), "seconds_done", 0.0); }

int CardioDay::last_feel(const Clock& clock)
{
    const json day = read_day(clock);
    const json& feelings = list_field(day, "feelings");
    if (feelings.empty())
        return -1;
    return int(whole_field(feelings.back(), "feel", FEEL_OK));
}

std::string CardioDay::note_fragment(const std::string& game_id, bool halved, const Clock& clock)
{
    const json day = read_day(clock);
    std::vector<std::string> parts;
    const json& screen = list_field(day, "screen");
    if (!screen.empty()) {
        std::string digits = "screen=";
        // Answers 0, 1, 0, 0 become screen=0100.
        for (const json& answer : screen)
            digits += std::to_string(whole(answer, 0));
        parts.push_back(digits);
    }
    // Each feeling given for this game adds its own pair, so a game rated twice shows two.
    for (const json& entry : list_field(day, "feelings")) {
        if (!entry.is_object() || text_field(entry, "game") != game_id)
            continue;
        parts.push_back(strf("feel=%d", int(whole_field(entry, "feel", FEEL_OK))));
        parts.push_back(strf("hand=%d", flag_field(entry, "hand") ? 1 : 0));
    }
    if (halved)
        parts.push_back("halved=1");
    if (whole_field(day, "easy_streak", 0) >= 2)
        parts.push_back("could_increase=1");
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty())
            out += ' ';
        out += part;
    }
    return out;
}

} // namespace tlw
