/*
 * Stands in for GameHandoff by writing each call into public lists that a test reads afterwards.
 * build_activity() only makes and returns a record; it reaches activities when the caller passes
 * it to queue_activity(). Nothing is sent or saved, and request_drain() just counts, leaving the
 * lists as they are.
 */
#pragma once
// FakeGameHandoff: records what the game end hands over, builds activities
// with the real record rules at a fixed time, and queues into lists.

#include "game/GameHandoff.h"

#include <string>
#include <utility>
#include <vector>

namespace tlw::test {

class FakeGameHandoff final : public GameHandoff {
public:
    struct Finished {
        std::string game_id;
        double seconds = 0;
    };
    void note_game_finished(const std::string& game_id, double seconds) override
    {
        finished.push_back({ game_id, seconds });
    }
    void request_drain() override { ++drains; }
    nlohmann::json build_activity(const ActivityFields& fields) override
    {
        // The fields are kept as given, so a test can check values the record leaves out or
        // renames, such as content_key, stored as displayName.
        built.push_back(fields);
        nlohmann::json record = { { "key", fields.key }, { "displayName", fields.content_key },
            { "score", fields.score }, { "duration", fields.duration }, { "jointId", fields.joint_id },
            { "note", "" } };
        // An empty user key leaves userKey out of the record altogether, so look for it with
        // contains().
        if (!fields.user_key.empty())
            record["userKey"] = fields.user_key;
        return record;
    }
    void queue_activity(const nlohmann::json& activity) override { activities.push_back(activity); }
    void queue_skeleton(const std::string& key, const std::string& path) override
    {
        skeletons.emplace_back(key, path);
    }

    std::vector<Finished> finished;
    int drains = 0;
    std::vector<ActivityFields> built;
    std::vector<nlohmann::json> activities;
    std::vector<std::pair<std::string, std::string>> skeletons;
};

} // namespace tlw::test
