#pragma once
// GameHandoff: what the game end hands to the operations side once a game is
// over: the usage note, the upload queues and the request for a drain. The
// game screen finds it among the App's services; app/ registers the
// prescription folder's implementation, tests a recording fake. Without one
// the game end hands nothing over.

#include "runtime/Service.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace tlw {

struct ActivityFields {
    std::string key;
    std::string content_key;
    std::int64_t score = 0;
    std::int64_t duration = 0;
    std::int64_t joint_id = 0;
    std::string setting_key;
    std::string user_key;
    std::string manager_key;
    std::string start_time; // "" means now
};

class GameHandoff : public Service {
public:
    // Counts a finished game of `seconds` planned play in the usage file.
    virtual void note_game_finished(const std::string& game_id, double seconds) = 0;
    // Asks for an upload of both queues, without waiting for it.
    virtual void request_drain() = 0;
    virtual nlohmann::json build_activity(const ActivityFields& fields) = 0;
    virtual void queue_activity(const nlohmann::json& activity) = 0;
    virtual void queue_skeleton(const std::string& activity_key, const std::string& path) = 0;
};

} // namespace tlw
