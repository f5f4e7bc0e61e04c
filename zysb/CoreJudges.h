#pragma once
// CoreJudges: the exercise judges of the live sensing core. ZytSensorCore
// owns one, forwards every judge operation of its interface to it, and feeds
// it the tracked people of every published frame on its worker thread; the
// events it returns go out on the action-event channel.
//
// ZytSensorCore serialises every call (main thread and worker) under one lock
// of its own, so CoreJudges needs no locking.
//
// The judges themselves are the judge engine of zysb/judges (docs/judges.md);
// this class shapes its events and records for the live core. The public
// operations below are the core's contract and stay as they are.

#include "zysb/zysb.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace tlw::zysb {

// One person of a published frame, as the judges see it.
struct TrackedPerson {
    int slot = 0;      // channel slot; events carry it as person_id
    int person_id = 0; // tracker id, stable while the person stays in view
    std::array<Vec3, JOINT_COUNT> world {};  // metres, y up
    std::array<Vec2, JOINT_COUNT> screen {}; // normalised, y up
    std::array<float, JOINT_COUNT> confidence {};
};

class CoreJudges {
public:
    CoreJudges();
    ~CoreJudges();
    CoreJudges(const CoreJudges&) = delete;
    CoreJudges& operator=(const CoreJudges&) = delete;

    // Judge names the core can run now, and every judge name it knows.
    std::vector<std::string> available_actions() const;
    std::vector<std::string> catalogue_actions() const;

    bool subscribe(const std::string& judge);
    bool subscribe_lab(const std::string& action, double difficulty, bool use_3d, double enter_scale,
        double complete_scale);
    void unsubscribe(const std::string& action);

    Record action_info(const std::string& judge) const;
    Record rep_stats(const std::string& judge) const;
    void reset_rep_stats(const std::string& judge);
    std::vector<Record> action_params(const std::string& judge) const;
    bool set_action_param(const std::string& judge, const std::string& name, double value);
    void reset_action_params(const std::string& judge);
    Record lab_probe(const std::string& judge) const;
    // The 16-character fingerprint of the judging criteria, "" without judges.
    std::string judgement_id() const;

    // Worker thread, once per published frame: t in seconds since the core
    // started (rising), the people in view. Returns the events of the
    // subscribed judges for this frame.
    std::vector<ActionEvent> feed(double t, const std::vector<TrackedPerson>& people);
    // Forgets every judge's per-person state (the core starts afresh).
    void reset();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace tlw::zysb
