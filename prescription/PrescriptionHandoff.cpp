/*
 * Forwards what happens at a game's end to two places: the beacon gets the usage note and the
 * drain request, while PrescriptionStore builds and queues the records under this object's clock.
 */
#include "prescription/PrescriptionHandoff.h"

#include "prescription/OpsBeacon.h"
#include "prescription/PrescriptionStore.h"

#include <utility>

namespace tlw {

// The beacon is held by reference and must outlive this object; the clock is the object's own.
PrescriptionHandoff::PrescriptionHandoff(OpsBeacon& beacon, Clock clock)
    : m_beacon(beacon)
    , m_clock(std::move(clock))
{
}

void PrescriptionHandoff::note_game_finished(const std::string& game_id, double seconds)
{
    m_beacon.note_game_finished(game_id, seconds);
}

void PrescriptionHandoff::request_drain() { m_beacon.request_drain(); }

nlohmann::json PrescriptionHandoff::build_activity(const ActivityFields& fields)
{
    return PrescriptionStore::build_activity(fields, m_clock);
}

void PrescriptionHandoff::queue_activity(const nlohmann::json& activity)
{
    PrescriptionStore::queue_activity(activity, m_clock);
}

void PrescriptionHandoff::queue_skeleton(const std::string& activity_key, const std::string& path)
{
    PrescriptionStore::queue_skeleton(activity_key, path, m_clock);
}

} // namespace tlw
