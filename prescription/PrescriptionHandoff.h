#pragma once
// PrescriptionHandoff: the game end's hand-off as the prescription folder
// does it: the usage note and the drain go to OpsBeacon, the activity and the
// skeleton recording into PrescriptionStore's queues.

#include "game/GameHandoff.h"
#include "platform/Clock.h"

namespace tlw {

class OpsBeacon;

class PrescriptionHandoff final : public GameHandoff {
public:
    PrescriptionHandoff(OpsBeacon& beacon, Clock clock = Clock::system());

    void note_game_finished(const std::string& game_id, double seconds) override;
    void request_drain() override;
    nlohmann::json build_activity(const ActivityFields& fields) override;
    void queue_activity(const nlohmann::json& activity) override;
    void queue_skeleton(const std::string& activity_key, const std::string& path) override;

private:
    OpsBeacon& m_beacon;
    Clock m_clock;
};

} // namespace tlw
