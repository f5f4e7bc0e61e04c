/*
 * Turns the figures of a finished game into a JSON record and saves it, and does the same for the
 * echo record. A caller first builds the record, then passes it to write, which takes the session
 * id back out of the JSON when no path is given and derives the file name from it. Failures are
 * logged and reported as an empty string, so callers test the returned path.
 */
#include "game/GameResult.h"

#include "platform/AppFolders.h"
#include "platform/Files.h"
#include "platform/JsonFile.h"
#include "platform/ProgramArguments.h"
#include "runtime/Log.h"
#include "platform/SafeName.h"

#include <cmath>
#include <cstdlib>

namespace tlw {

namespace {

constexpr const char* DEFAULT_SESSION_NAME = "session";

// Makes the folder of `path` when it names one; a failure shows when the write fails.
void make_parent_folder(const std::filesystem::path& path)
{
    const auto parent = path.parent_path();
    if (!parent.empty())
        (void)Files::make_folders(parent);
}

} // namespace

std::string GameResult::iso_local(const LocalDateTime& time)
{
    // The sign is printed apart from the magnitude, because dividing a negative bias would put a
    // minus into both parts. A bias of -210 minutes gives "-", 210 / 60 = 3 and 210 % 60 = 30,
    // thus "-03:30"; 0 gives "+00:00".
    const int bias = time.bias_minutes;
    const int magnitude = std::abs(bias);
    return strf("%04d-%02d-%02dT%02d:%02d:%02d%s%02d:%02d", time.year, time.month, time.day, time.hour,
        time.minute, time.second, bias >= 0 ? "+" : "-", magnitude / 60, magnitude % 60);
}

std::string GameResult::now_iso_local()
{
    return iso_local(LocalClock::now());
}

std::string GameResult::template_id(std::string_view game_id)
{
    // "12a3" gives "12": the scan stops at the first character that is not a digit.
    size_t end = 0;
    while (end < game_id.size() && game_id[end] >= '0' && game_id[end] <= '9')
        ++end;
    return end == 0 ? "tlw" : std::string(game_id.substr(0, end));
}

nlohmann::json GameResult::build(const std::string& game_id, const std::string& session_id,
    const std::string& start_time_iso, double duration_played_sec, int sensor_type,
    const GameResultSettings& settings, const std::vector<int64_t>& scores,
    const std::vector<int64_t>& stars, const std::vector<std::string>& activity_ids)
{
    // Read once, so that a record without a start time carries exactly the same start and end.
    const std::string now = now_iso_local();
    nlohmann::json record = {
        { "resultVersion", RESULT_VERSION },
        { "productId", PRODUCT_ID },
        { "gameId", game_id },
        { "templateId", template_id(game_id) },
        { "sessionId", session_id },
        { "startTime", start_time_iso.empty() ? now : start_time_iso },
        { "endTime", now },
        { "durationSec", std::round(duration_played_sec * 10.0) / 10.0 },
        { "sensorType", sensor_type },
        { "settings",
            {
                { "targetJoints", settings.target_joints },
                { "maxUser", settings.max_user },
                { "cameraMode", settings.camera_mode },
                { "intensity", settings.intensity },
            } },
        { "scores", scores },
        { "stars", stars },
    };
    if (!activity_ids.empty())
        record["activityIds"] = activity_ids;
    return record;
}

std::filesystem::path GameResult::default_path(const std::string& session_id)
{
    // The session id becomes a file name, so one that SafeName does not accept as a single path
    // component is replaced. Records with an empty or rejected id share session.json.
    std::string name = session_id.empty() ? DEFAULT_SESSION_NAME : session_id;
    if (!SafeName::is_component(name)) {
        Log::warn("[GameResult] session id is not a plain file name; writing %s.json", DEFAULT_SESSION_NAME);
        name = DEFAULT_SESSION_NAME;
    }
    return AppFolders::private_data() / "results" / (name + ".json");
}

std::string GameResult::write(const nlohmann::json& result, const std::string& path)
{
    std::filesystem::path target = path;
    if (path.empty()) {
        // The type is tested first because get<std::string> throws on a value that is not a
        // string; a missing or non-string id falls back to the default name.
        const auto it = result.find("sessionId");
        target = default_path(it != result.end() && it->is_string() ? it->get<std::string>() : "");
    }
    make_parent_folder(target);
    const std::string written = target.string();
    if (!JsonFile::write(target, result).ok()) {
        Log::warn("[GameResult] cannot write %s", written.c_str());
        return "";
    }
    Log::info("[TLW] GameResult -> %s", written.c_str());
    return written;
}

std::string GameResult::write_echo(const std::string& path, int64_t frames_seen, bool tracked,
    int64_t action_events, const nlohmann::json& extra)
{
    if (path.empty())
        return "";
    make_parent_folder(path);
    nlohmann::json echo = {
        { "version", 1 },
        { "args", ProgramArguments::own() },
        { "frames_seen", frames_seen },
        { "tracked", tracked },
        { "action_events", action_events },
    };
    // Anything but an object is ignored, since items() on an array would add its indices as keys.
    // An extra of {"version": 5, "note": "x"} adds only "note".
    if (extra.is_object()) {
        for (const auto& [key, value] : extra.items()) {
            if (!echo.contains(key))
                echo[key] = value;
        }
    }
    if (!JsonFile::write(path, echo).ok()) {
        Log::warn("[GameResult] cannot write echo %s", path.c_str());
        return "";
    }
    Log::info("[TLW] echo -> %s", path.c_str());
    return path;
}

} // namespace tlw
