#pragma once
// GameResult: the result record that a game leaves for the program that
// launched the app, and the diagnostic echo record (was anything sensed?).
// Stateless static operations with the log tag [GameResult]. Both records are
// JSON with a two-space indent and sorted keys, written through the atomic
// replace, so a crash never leaves a truncated record.

#include "platform/LocalClock.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tlw {

struct GameResultSettings {
    int64_t target_joints = 0;
    int max_user = 1; // as set, not clamped to the slot count
    int camera_mode = 1;
    double intensity = 1.0;
};

class GameResult {
public:
    static constexpr int RESULT_VERSION = 1;
    static constexpr const char* PRODUCT_ID = "tlw-mirel";

    // "2026-12-26T10:51:29+08:00": the local clock's time with its offset.
    static std::string now_iso_local();
    static std::string iso_local(const LocalDateTime& time);
    // The leading run of digits of a game id; "tlw" when it has none.
    static std::string template_id(std::string_view game_id);

    // The result record; endTime (and startTime when `start_time_iso` is
    // empty) is stamped with the current local time. The played seconds are
    // kept to the nearest 0.1; activityIds is left out when empty.
    static nlohmann::json build(const std::string& game_id, const std::string& session_id,
        const std::string& start_time_iso, double duration_played_sec, int sensor_type,
        const GameResultSettings& settings, const std::vector<int64_t>& scores,
        const std::vector<int64_t>& stars, const std::vector<std::string>& activity_ids);

    // Writes the record at `path`, or at results/<sessionId>.json in the
    // private data folder when `path` is empty (results/session.json when the
    // record has no usable session id). The path written, or "" on failure
    // with the warning "[GameResult] cannot write " and the path.
    static std::string write(const nlohmann::json& result, const std::string& path);
    // The default location of a record of `session_id`.
    static std::filesystem::path default_path(const std::string& session_id);

    // Writes the echo record: its own keys, then each key of `extra` that is
    // not one of them. "" at once for an empty path, or on failure.
    static std::string write_echo(const std::string& path, int64_t frames_seen, bool tracked,
        int64_t action_events, const nlohmann::json& extra = nlohmann::json::object());
};

} // namespace tlw
