#pragma once
// ZytReplayJudges: the library's ZytReplay, the exercise judges fed offline
// with recorded joints (one person, slot 0). A thin adapter over the judge
// engine that shapes its events and probes into the replay lab's records:
// stage words instead of numbers, entries reported as "progress", state 2
// meaning "completed". A pass (the frames fed since reset_state) keeps the
// judges' state after every frame, so probe(t) answers for the frame fed at
// t as it stood right after that frame; a time never fed answers as now.

#include "zysb/judges/JudgeEngine.h"
#include "zysb/judges/ProbeHistory.h"
#include "zysb/zysb.h"

namespace tlw::zysb {

class ZytReplayJudges final : public ZytReplay {
public:
    ZytReplayJudges() = default;

    const char* class_name() const override { return "ZytReplay"; }
    bool has_operation(std::string_view name) const override;

    std::vector<std::string> catalogue() const override;
    // The flag selects the plane: true judges in 3D, false in the image plane.
    bool subscribe(const std::string& judge, bool flag) override;
    void unsubscribe_all() override;
    void reset_state() override;
    std::vector<Record> feed(double t, const std::vector<Vec3>& joints) override;
    Record probe(const std::string& judge, double t, const std::vector<Vec3>& joints) override;
    std::vector<Record> params(const std::string& judge) const override;
    bool set_param(const std::string& judge, const std::string& name, double value) override;
    Record comp_lines() const override;
    std::string judgement_id() const override { return m_engine.fingerprint(); }

    // Joints that stand for "nobody": not 25, not finite, or all at the origin.
    static bool to_frame(const std::vector<Vec3>& joints, std::array<judges::V3, 25>& out);

private:
    judges::JudgeEngine m_engine;
    std::vector<judges::JudgeEvent> m_events;
    judges::ProbeHistory m_history; // slot 0 after every frame of the pass
};

} // namespace tlw::zysb
