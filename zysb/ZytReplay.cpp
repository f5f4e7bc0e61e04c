/*
 * Feeds recorded joints to the judge engine and shapes what comes back into JSON records. feed()
 * checks the joints, runs the engine, then stores slot 0's state under the frame's time; probe()
 * looks that state up again by time. Subscribing, unsubscribing and resetting empty this history,
 * so probes never answer from an earlier pass.
 */
#include "zysb/ZytReplay.h"

#include "zysb/OperationList.h"

#include <cmath>

namespace tlw::zysb {

namespace {

constexpr std::string_view OPERATIONS[] = {
    "catalogue", "subscribe", "unsubscribe_all", "reset_state", "feed", "probe", "params", "set_param",
    "comp_lines", "judgement_id",
};

const char* stage_word(int stage)
{
    switch (stage) {
    case STAGE_COMPLETE:
        return "complete";
    case STAGE_CANCEL:
        return "cancel";
    // Any stage other than complete and cancel reads as progress.
    default:
        return "progress";
    }
}

} // namespace

bool ZytReplayJudges::has_operation(std::string_view name) const { return offers_operation(OPERATIONS, name); }

std::vector<std::string> ZytReplayJudges::catalogue() const { return m_engine.catalogue().names(); }

bool ZytReplayJudges::subscribe(const std::string& judge, bool flag)
{
    judges::SubscribeOptions options;
    options.use_3d = flag;
    // A new subscription starts afresh: the pass so far no longer describes it.
    m_history.clear();
    return m_engine.subscribe(judge, options);
}

void ZytReplayJudges::unsubscribe_all()
{
    m_history.clear();
    m_engine.unsubscribe_all();
}

void ZytReplayJudges::reset_state()
{
    m_history.clear();
    m_engine.reset();
}

// On false, `out` may be partly filled: with a NaN in joint 12, joints 0 to 11 are already
// written. Callers must then drop it.
bool ZytReplayJudges::to_frame(const std::vector<Vec3>& joints, std::array<judges::V3, 25>& out)
{
    if (joints.size() != static_cast<size_t>(JOINT_COUNT))
        return false;
    bool any = false;
    for (size_t i = 0; i < joints.size(); ++i) {
        const Vec3& j = joints[i];
        if (!std::isfinite(j.x) || !std::isfinite(j.y) || !std::isfinite(j.z))
            return false;
        // One coordinate off zero in any joint is enough to count as a person.
        if (j.x != 0.0f || j.y != 0.0f || j.z != 0.0f)
            any = true;
        out[i] = { j.x, j.y, j.z };
    }
    return any;
}

std::vector<Record> ZytReplayJudges::feed(double t, const std::vector<Vec3>& joints)
{
    std::vector<judges::PersonFrame> people;
    judges::PersonFrame frame;
    // Unusable joints leave `people` empty, but the engine is still fed, so it gets the time of a
    // frame with nobody in it.
    if (to_frame(joints, frame.joints))
        people.push_back(frame);
    m_events.clear();
    m_engine.feed(t, people, m_events);
    // Must follow the engine's feed, since probe() promises the state right after this frame.
    m_history.add(t, m_engine.record_slot(0));
    std::vector<Record> records;
    for (const judges::JudgeEvent& e : m_events) {
        if (e.stage == STAGE_PROGRESS && !e.is_entry)
            continue; // offline, progress is reported for entries only
        Record r = Record::object();
        r["action"] = e.rule->name;
        r["stage"] = stage_word(e.stage);
        // Entry records carry only action and stage; the measures belong to complete and cancel.
        // comp_key and comp_over are left out when the rule names no key, so readers must test for
        // them.
        if (e.stage != STAGE_PROGRESS) {
            if (!e.rule->comp.key.empty()) {
                r["comp_key"] = e.rule->comp.key;
                r["comp_over"] = e.comp_over;
            }
            r["trunk"] = e.trunk;
            r["yaw"] = e.yaw;
            r["twist"] = e.twist;
        }
        if (e.stage == STAGE_CANCEL)
            r["cancel_reason"] = e.cancel_reason == judges::CancelReason::POSTURE ? 1 : 0;
        records.push_back(std::move(r));
    }
    return records;
}

Record ZytReplayJudges::probe(const std::string& judge, double t, const std::vector<Vec3>& joints)
{
    std::array<judges::V3, 25> frame;
    if (!to_frame(joints, frame))
        return Record::object();
    const judges::SlotRecord* fed = m_history.at(t);
    // Both branches measure the joints passed in; only the judge state differs, the stored one for
    // a time that was fed, the engine's present one otherwise.
    judges::ProbeReport report = fed ? m_engine.probe_record(judge, *fed, frame) : m_engine.probe_joints(judge, 0, frame);
    if (!report.valid)
        return Record::object();
    Record r = Record::object();
    r["state"] = report.state;
    // Maps the engine's side to a sign: below 0 (none latched) becomes 0, 1 stays 1, and 0 becomes
    // -1.
    r["latched_side"] = report.latched < 0 ? 0 : (report.latched == 1 ? 1 : -1);
    r["window_left"] = report.window_left;
    Record metrics = Record::array();
    for (const judges::ProbeRow& row : report.rows) {
        // threshold2 is written in every row, so has_threshold2 must be read before using it.
        metrics.push_back({ { "key", row.key }, { "value", row.value }, { "threshold", row.threshold },
            { "threshold2", row.threshold2 }, { "has_threshold2", row.has_threshold2 }, { "pass", row.pass },
            { "lo", row.lo }, { "hi", row.hi } });
    }
    r["metrics"] = std::move(metrics);
    return r;
}

std::vector<Record> ZytReplayJudges::params(const std::string& judge) const
{
    std::vector<Record> rows;
    for (const judges::ParamRow& p : m_engine.params(judge)) {
        rows.push_back({ { "name", p.name }, { "value", p.value }, { "def", p.def }, { "lo", p.lo }, { "hi", p.hi },
            { "kind", p.kind }, { "unit", p.unit }, { "dir", p.dir } });
    }
    return rows;
}

bool ZytReplayJudges::set_param(const std::string& judge, const std::string& name, double value)
{
    return m_engine.set_param(judge, name, value);
}

Record ZytReplayJudges::comp_lines() const
{
    // The lines are constants of RepStats, so the answer is the same whatever is subscribed.
    return { { "trunk", judges::RepStats::TRUNK_LINE }, { "yaw", judges::RepStats::YAW_LINE },
        { "twist", judges::RepStats::TWIST_LINE } };
}

} // namespace tlw::zysb
