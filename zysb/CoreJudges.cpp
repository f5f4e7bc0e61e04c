// The live core's judges: a thin adapter over the judge engine that shapes
// its events for the action-event channel and its probes, statistics and
// parameters into the core's records.
#include "zysb/CoreJudges.h"

#include "zysb/judges/JudgeEngine.h"

namespace tlw::zysb {

namespace {

const char* family_name(judges::Family family)
{
    switch (family) {
    case judges::Family::V1:
        return "v1";
    case judges::Family::V2:
        return "v2";
    case judges::Family::V3:
        return "v3";
    case judges::Family::TURN:
        return "turn";
    }
    // Reached only by a value outside the enumeration; the switch has no default, so compilers can
    // warn when a new family is not handled.
    return "";
}

} // namespace

// The two vectors are working buffers for feed(), kept between calls so that their capacity is
// reused for each frame.
struct CoreJudges::Impl {
    judges::JudgeEngine engine;
    std::vector<judges::PersonFrame> frames;
    std::vector<judges::JudgeEvent> events;
};

CoreJudges::CoreJudges()
    : m_impl(std::make_unique<Impl>())
{
}

// Defined here because destroying the unique_ptr needs the complete Impl, which the header cannot
// see.
CoreJudges::~CoreJudges() = default;

std::vector<std::string> CoreJudges::available_actions() const { return m_impl->engine.catalogue().names(); }

std::vector<std::string> CoreJudges::catalogue_actions() const { return m_impl->engine.catalogue().names(); }

bool CoreJudges::subscribe(const std::string& judge) { return m_impl->engine.subscribe(judge); }

// Passes the caller's tuning to the engine as options, while subscribe() uses the engine's own
// form without them.
bool CoreJudges::subscribe_lab(const std::string& action, double difficulty, bool use_3d, double enter_scale,
    double complete_scale)
{
    judges::SubscribeOptions options;
    options.difficulty = difficulty;
    options.use_3d = use_3d;
    options.enter_scale = enter_scale;
    options.complete_scale = complete_scale;
    return m_impl->engine.subscribe(action, options);
}

void CoreJudges::unsubscribe(const std::string& action) { m_impl->engine.unsubscribe(action); }

Record CoreJudges::action_info(const std::string& judge) const
{
    const judges::JudgeRule* rule = m_impl->engine.catalogue().find(judge);
    // An unknown judge gives an empty object, so callers can tell it from a rule by the missing
    // keys.
    if (!rule)
        return Record::object();
    return { { "name", rule->name }, { "needs_legs", rule->needs_legs }, { "family", family_name(rule->family) },
        { "judged_2d", rule->flat } };
}

Record CoreJudges::rep_stats(const std::string& judge) const
{
    // An empty object means the judge is not subscribed; a subscribed judge without reps still
    // returns the full set of fields.
    if (!m_impl->engine.is_subscribed(judge))
        return Record::object();
    judges::RepStats s = m_impl->engine.rep_stats(judge);
    const judges::JudgeRule* rule = m_impl->engine.catalogue().find(judge);
    // Statistics may not carry a key yet; the rule's own key then stands in, so the field names
    // the measure even then.
    std::string comp_key = s.comp_key.empty() && rule ? rule->comp.key : s.comp_key;
    return { { "reps", s.reps }, { "comp_reps", s.comp_reps }, { "comp_key", comp_key }, { "comp_sum", s.comp_sum },
        { "comp_max", s.comp_max }, { "comp_line", s.comp_line }, { "trunk_reps", s.trunk_reps },
        { "trunk_max", s.trunk_max }, { "yaw_reps", s.yaw_reps }, { "yaw_max", s.yaw_max },
        { "twist_reps", s.twist_reps }, { "twist_max", s.twist_max }, { "void_posture", s.void_posture },
        { "void_window", s.void_window } };
}

void CoreJudges::reset_rep_stats(const std::string& judge) { m_impl->engine.reset_rep_stats(judge); }

std::vector<Record> CoreJudges::action_params(const std::string& judge) const
{
    std::vector<Record> rows;
    for (const judges::ParamRow& p : m_impl->engine.params(judge)) {
        rows.push_back({ { "name", p.name }, { "value", p.value }, { "def", p.def }, { "lo", p.lo }, { "hi", p.hi },
            { "kind", p.kind }, { "unit", p.unit }, { "dir", p.dir } });
    }
    return rows;
}

bool CoreJudges::set_action_param(const std::string& judge, const std::string& name, double value)
{
    return m_impl->engine.set_param(judge, name, value);
}

void CoreJudges::reset_action_params(const std::string& judge) { m_impl->engine.reset_params(judge); }

Record CoreJudges::lab_probe(const std::string& judge) const
{
    judges::ProbeReport report = m_impl->engine.probe(judge);
    // Without a valid report the result is empty, and no "state" key is present.
    if (!report.valid)
        return Record::object();
    Record r = Record::object();
    // Live, state 2 covers both holding the completed pose and returning.
    r["state"] = report.holding ? 2 : report.state;
    r["judged_3d"] = report.judged_3d;
    r["window_left"] = report.window_left;
    // Maps the engine's side to a sign: any negative value becomes 0 for no side, 1 stays 1, and 0
    // becomes -1.
    r["next_side"] = report.next_side < 0 ? 0 : (report.next_side == 1 ? 1 : -1);
    // One entry per probe row, in the engine's order. The array is present even when there are no
    // rows.
    Record metrics = Record::array();
    for (const judges::ProbeRow& row : report.rows) {
        metrics.push_back({ { "key", row.key }, { "value", row.value }, { "threshold", row.threshold },
            { "lo", row.lo }, { "hi", row.hi }, { "pass", row.pass }, { "has_alt", row.has_alt },
            { "value_alt", row.value_alt } });
    }
    r["metrics"] = std::move(metrics);
    return r;
}

std::string CoreJudges::judgement_id() const { return m_impl->engine.fingerprint(); }

// Converts people to the engine's frames, runs the engine once for time t and converts its events
// back in the same order. The buffers in Impl are shared between calls, so two calls must not
// overlap.
std::vector<ActionEvent> CoreJudges::feed(double t, const std::vector<TrackedPerson>& people)
{
    Impl& impl = *m_impl;
    impl.frames.clear();
    for (const TrackedPerson& person : people) {
        judges::PersonFrame frame;
        frame.slot = person.slot;
        frame.person_id = person.person_id;
        // The engine's joint count sets the loop, so person.world must hold at least that many
        // joints, in the engine's order.
        for (size_t i = 0; i < frame.joints.size(); ++i)
            frame.joints[i] = { person.world[i].x, person.world[i].y, person.world[i].z };
        impl.frames.push_back(frame);
    }
    // Emptied before the engine runs, so that events of the previous call are not returned a
    // second time.
    impl.events.clear();
    impl.engine.feed(t, impl.frames, impl.events);
    std::vector<ActionEvent> out;
    out.reserve(impl.events.size());
    for (const judges::JudgeEvent& e : impl.events) {
        ActionEvent a;
        // The event's person_id carries the slot number, not the person_id given to the engine
        // above.
        a.person_id = e.slot;
        // The rule is read without a check, so every event from the engine must point to one.
        a.name = e.rule->name;
        a.stage = e.stage;
        a.progress = static_cast<float>(e.progress);
        // Only progress events carry a joint hint, sent as a float: joint 7 arrives as 7.0. Other
        // stages carry -1.
        a.value = e.stage == STAGE_PROGRESS ? static_cast<float>(e.hint_joint) : -1.0f;
        out.push_back(std::move(a));
    }
    return out;
}

void CoreJudges::reset() { m_impl->engine.reset(); }

} // namespace tlw::zysb
