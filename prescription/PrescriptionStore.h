#pragma once
// PrescriptionStore: the device-side memory of prescription mode, static
// operations over small files in the app's private data folder. Every
// accessor reads "rehab.cfg" afresh; nothing is kept between calls.
//
// The upload queues (PrescriptionQueues.cpp) are compact JSON arrays, read
// and rewritten whole on each call; a missing or malformed file reads as
// empty. Keys beginning "_" are the device's bookkeeping. Calls that read the
// time take a clock, the real one unless a test hands its own.

#include "game/GameHandoff.h"
#include "platform/WallClock.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace tlw {

class PrescriptionStore {
public:
    // <private data>/rehab.cfg
    static std::filesystem::path config_path();
    // [mode] prescription_only; without the file or key, true exactly on Android.
    static bool prescription_only();
    // [sensor] max_players clamped to 1..3; 1 without the file or key.
    static int max_players();

    // The activity record: empty user, manager and setting keys are left
    // out; an empty start time becomes the local time now ("YYYY-MM-DD hh:mm:ss").
    static nlohmann::json build_activity(const ActivityFields& fields, const WallClock& clock = WallClock::system());
    // Appends a copy with `_queued_at` (now) and `_attempts` 0; no de-duplication.
    static void queue_activity(const nlohmann::json& activity, const WallClock& clock = WallClock::system());
    static nlohmann::json load_pending();
    // Puts {key, path, _queued_at} at the end, replacing an entry of the same
    // key but keeping its first `_queued_at`.
    static void queue_skeleton(const std::string& activity_key, const std::string& path,
        const WallClock& clock = WallClock::system());
    static nlohmann::json load_pending_skeletons();
    // Queues every recording of raw_skeleton/ not queued yet (K.csv.lzma, or
    // K.csv without its .lzma twin); gives how many were queued.
    static int sweep_orphan_skeletons(const WallClock& clock = WallClock::system());

    static std::filesystem::path activity_queue_path();  // pending_activities.json
    static std::filesystem::path skeleton_queue_path();  // pending_skeletons.json
    static std::filesystem::path raw_skeleton_folder();  // raw_skeleton/
};

} // namespace tlw
