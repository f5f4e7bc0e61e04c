/*
 * Runs the subscribed judges over the people in view and keeps what they need between frames. The
 * base parameter values exist for the whole catalogue, subscribed or not; a subscription holds its
 * own scaled copy, one state per slot and its repetition counts. Feeding a frame first updates
 * each person's body and measures, then steps the judges on them, and the probes read the same
 * measures without advancing anything. Base values, options and the set of subscriptions must be
 * followed by a refresh of the derived thresholds or planes, which the public methods do
 * themselves.
 */
#include "zysb/judges/JudgeEngine.h"

#include "zysb/judges/JudgeStepper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tlw::zysb::judges {

namespace {

// FNV-1a, 64 bits.
class Fnv {
public:
    // Strings are hashed one after another into the same running value, so the order of the calls
    // is part of the result.
    void add(const std::string& text)
    {
        for (unsigned char c : text) {
            m_hash ^= c;
            m_hash *= 0x100000001b3ULL;
        }
        // Closes each string with a byte that valid UTF-8 text cannot contain, so "ab" then "c"
        // hashes a different sequence from "a" then "bc".
        m_hash ^= 0xff;
        m_hash *= 0x100000001b3ULL;
    }
    // Hashes the decimal text instead of the raw bits: 0.5 goes in as "0.5000", so changing this
    // format changes every fingerprint.
    void add(double value)
    {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.4f", value);
        add(std::string(buf));
    }
    std::string hex() const
    {
        char buf[17];
        // Pads with leading zeros to 16 digits; the 17th byte of the buffer holds the terminator.
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(m_hash));
        return buf;
    }

private:
    unsigned long long m_hash = 0xcbf29ce484222325ULL;
};

} // namespace

// The catalogue is kept by reference and subscriptions point into its rules, so it must outlive
// the engine. The base values are filled in rule order, which lets one catalogue index address
// both the rule and its values.
JudgeEngine::JudgeEngine(const JudgeCatalogue& catalogue)
    : m_catalogue(catalogue)
{
    for (const JudgeRule& rule : m_catalogue.rules()) {
        std::vector<double> values;
        for (const ParamRule& p : rule.params)
            values.push_back(p.def);
        m_values.push_back(std::move(values));
    }
}

JudgeEngine::Subscription* JudgeEngine::find(const std::string& judge)
{
    for (auto& sub : m_subs)
        if (sub->rule->name == judge)
            return sub.get();
    return nullptr;
}

const JudgeEngine::Subscription* JudgeEngine::find(const std::string& judge) const
{
    for (const auto& sub : m_subs)
        if (sub->rule->name == judge)
            return sub.get();
    return nullptr;
}

// A new name gets a new entry; a known one keeps its entry and its repetition counts, but its
// states start over for every slot.
bool JudgeEngine::subscribe(const std::string& judge, const SubscribeOptions& options)
{
    int index = m_catalogue.index_of(judge);
    if (index < 0)
        return false;
    Subscription* sub = find(judge);
    if (!sub) {
        m_subs.push_back(std::make_unique<Subscription>());
        sub = m_subs.back().get();
        sub->judge = index;
        sub->rule = &m_catalogue.rules()[static_cast<size_t>(index)];
    }
    sub->options = options;
    // A scale that is zero, negative or not finite would spoil the thresholds, so it falls back to
    // the neutral 1.0.
    if (!std::isfinite(sub->options.enter_scale) || sub->options.enter_scale <= 0.0)
        sub->options.enter_scale = 1.0;
    if (!std::isfinite(sub->options.complete_scale) || sub->options.complete_scale <= 0.0)
        sub->options.complete_scale = 1.0;
    // The fallback lies above KEEP_DIFFICULTY, so a difficulty that is not finite leaves the
    // judge's own threshold in force.
    if (!std::isfinite(sub->options.difficulty))
        sub->options.difficulty = 999.0;
    // Options can turn a 3D judge flat, but cannot turn a flat judge 3D.
    sub->flat = sub->rule->flat || !sub->options.use_3d;
    sub->states = {};
    refresh_values(*sub);
    refresh_planes();
    return true;
}

// Drops the judge's states and repetition counts with the entry; an unknown name removes nothing.
// Base parameters stay as they were set.
void JudgeEngine::unsubscribe(const std::string& judge)
{
    std::erase_if(m_subs, [&](const auto& sub) { return sub->rule->name == judge; });
    refresh_planes();
}

void JudgeEngine::unsubscribe_all()
{
    m_subs.clear();
    refresh_planes();
}

bool JudgeEngine::is_subscribed(const std::string& judge) const { return find(judge) != nullptr; }

std::vector<std::string> JudgeEngine::subscribed() const
{
    std::vector<std::string> names;
    for (const auto& sub : m_subs)
        names.push_back(sub->rule->name);
    return names;
}

// Starts from the base values each time, so repeated calls do not multiply the scales twice. With
// a base completion threshold of 80, no difficulty override and a complete scale of 0.9, the
// result is 72, then clamped to the parameter's range.
void JudgeEngine::refresh_values(Subscription& sub) const
{
    const JudgeRule& rule = *sub.rule;
    sub.values = m_values[static_cast<size_t>(sub.judge)];
    auto clamp_into = [&](int index, double v) {
        const ParamRule& p = rule.params[static_cast<size_t>(index)];
        sub.values[static_cast<size_t>(index)] = std::clamp(v, p.lo, p.hi);
    };
    // A negative index means the rule has no such threshold, and the option is then ignored.
    if (rule.difficulty >= 0) {
        double d = sub.values[static_cast<size_t>(rule.difficulty)];
        // An override replaces the base value before scaling, so later changes to that base
        // parameter have no effect while it is in force.
        if (sub.options.difficulty < SubscribeOptions::KEEP_DIFFICULTY)
            d = sub.options.difficulty;
        clamp_into(rule.difficulty, d * sub.options.complete_scale);
    }
    if (rule.enter >= 0)
        clamp_into(rule.enter, sub.values[static_cast<size_t>(rule.enter)] * sub.options.enter_scale);
}

// Must run after any change to the subscriptions or their flat flag, since feed() computes just
// the planes flagged here.
void JudgeEngine::refresh_planes()
{
    m_need_solid = false;
    m_need_flat = false;
    for (const auto& sub : m_subs) {
        if (sub->flat)
            m_need_flat = true;
        else
            m_need_solid = true;
    }
}

// Clears the person and that slot's state in every subscription together, so a newcomer does not
// inherit a half-finished movement. Repetition counts are left alone.
void JudgeEngine::forget_person(int slot)
{
    Person& p = m_people[static_cast<size_t>(slot)];
    p.present = false;
    p.person_id = -1;
    p.body.reset();
    p.solid = {};
    p.flat = {};
    for (auto& sub : m_subs)
        sub->states[static_cast<size_t>(slot)] = {};
}

void JudgeEngine::reset()
{
    for (int slot = 0; slot < MAX_SLOTS; ++slot)
        forget_person(slot);
}

void JudgeEngine::feed(double t, const std::vector<PersonFrame>& people, std::vector<JudgeEvent>& out)
{
    std::array<bool, MAX_SLOTS> seen {};
    for (const PersonFrame& frame : people) {
        // Slots outside the range are ignored, and when a slot occurs twice in a frame the first
        // entry wins.
        if (frame.slot < 0 || frame.slot >= MAX_SLOTS || seen[static_cast<size_t>(frame.slot)])
            continue;
        seen[static_cast<size_t>(frame.slot)] = true;
        Person& p = m_people[static_cast<size_t>(frame.slot)];
        // Must come before the new id and time are stored, as it compares with the previous ones.
        // Time running backwards, as after a replay jump, also restarts the person; so does a step
        // from 10.0 to 11.2, being longer than ABSENT_SEC.
        if (p.present && (p.person_id != frame.person_id || t < p.last_t || t - p.last_t > ABSENT_SEC))
            forget_person(frame.slot);
        p.present = true;
        p.person_id = frame.person_id;
        p.last_t = t;
        p.body.update(t, frame.joints);
        if (m_need_solid)
            p.solid = compute_pose_metrics(p.body.joints(), p.body.axes(false));
        if (m_need_flat)
            p.flat = compute_pose_metrics(p.body.joints(), p.body.axes(true));
        // The assignments above replace the whole measures, so the steadiness flags are set
        // afterwards, on both planes.
        for (PoseMetrics* m : { &p.solid, &p.flat }) {
            m->arms_unsteady = p.body.arms_unsteady();
            m->legs_unsteady = p.body.legs_unsteady();
        }
    }
    for (int slot = 0; slot < MAX_SLOTS; ++slot)
        if (!seen[static_cast<size_t>(slot)] && m_people[static_cast<size_t>(slot)].present)
            forget_person(slot);
    m_last_t = t;

    // Runs once all bodies are up to date. Events are appended in subscription order, then by
    // slot.
    for (auto& sub : m_subs) {
        for (int slot = 0; slot < MAX_SLOTS; ++slot) {
            const Person& p = m_people[static_cast<size_t>(slot)];
            // Judges do not advance until the body estimate has settled, so their states stay
            // initial until then.
            if (!p.present || !p.body.settled())
                continue;
            JudgeStepper::step(*sub->rule, sub->values, sub->flat ? p.flat : p.solid, t, slot,
                sub->states[static_cast<size_t>(slot)], sub->stats, out);
        }
    }
}

// Shows the base values, without any subscription's scales or difficulty override; an unknown
// judge gives no rows.
std::vector<ParamRow> JudgeEngine::params(const std::string& judge) const
{
    std::vector<ParamRow> rows;
    int index = m_catalogue.index_of(judge);
    if (index < 0)
        return rows;
    const JudgeRule& rule = m_catalogue.rules()[static_cast<size_t>(index)];
    for (size_t i = 0; i < rule.params.size(); ++i) {
        const ParamRule& p = rule.params[i];
        rows.push_back({ p.name, m_values[static_cast<size_t>(index)][i], p.def, p.lo, p.hi, p.kind, p.unit,
            rule.dir });
    }
    return rows;
}

bool JudgeEngine::set_param(const std::string& judge, const std::string& name, double value)
{
    int index = m_catalogue.index_of(judge);
    if (index < 0 || !std::isfinite(value))
        return false;
    const JudgeRule& rule = m_catalogue.rules()[static_cast<size_t>(index)];
    int p = rule.param_index(name);
    if (p < 0)
        return false;
    const ParamRule& ps = rule.params[static_cast<size_t>(p)];
    m_values[static_cast<size_t>(index)][static_cast<size_t>(p)] = std::clamp(value, ps.lo, ps.hi);
    // A live subscription holds its own copy of the thresholds and must be recomputed; its states
    // carry on as they are.
    if (Subscription* sub = find(judge))
        refresh_values(*sub);
    return true;
}

void JudgeEngine::reset_params(const std::string& judge)
{
    int index = m_catalogue.index_of(judge);
    if (index < 0)
        return;
    const JudgeRule& rule = m_catalogue.rules()[static_cast<size_t>(index)];
    for (size_t i = 0; i < rule.params.size(); ++i)
        m_values[static_cast<size_t>(index)][i] = rule.params[i].def;
    if (Subscription* sub = find(judge))
        refresh_values(*sub);
}

int JudgeEngine::primary_slot() const
{
    for (int slot = 0; slot < MAX_SLOTS; ++slot)
        if (m_people[static_cast<size_t>(slot)].present)
            return slot;
    return -1;
}

ProbeReport JudgeEngine::probe(const std::string& judge) const
{
    const Subscription* sub = find(judge);
    int slot = primary_slot();
    if (!sub || slot < 0)
        return {};
    const Person& p = m_people[static_cast<size_t>(slot)];
    // Uses the measures and time of the last feed, with the plane this subscription is judged in.
    ProbeReport report = JudgeStepper::probe(*sub->rule, sub->values, sub->flat ? p.flat : p.solid, m_last_t,
        sub->states[static_cast<size_t>(slot)]);
    report.judged_3d = !sub->flat;
    return report;
}

ProbeReport JudgeEngine::probe_joints(const std::string& judge, int slot, const std::array<V3, 25>& joints) const
{
    if (slot < 0 || slot >= MAX_SLOTS)
        return {};
    return probe_record(judge, record_slot(slot), joints);
}

SlotRecord JudgeEngine::record_slot(int slot) const
{
    SlotRecord record;
    if (slot < 0 || slot >= MAX_SLOTS)
        return record;
    const Person& p = m_people[static_cast<size_t>(slot)];
    record.present = p.present;
    record.started = p.body.started();
    record.last_t = p.last_t;
    record.axes = p.body.axes(false);
    record.states.reserve(m_subs.size());
    // States are stored under the catalogue index, so a record stays usable when subscriptions are
    // later removed or reordered.
    for (const auto& sub : m_subs)
        record.states.emplace_back(sub->judge, sub->states[static_cast<size_t>(slot)]);
    return record;
}

// Combines the recorded state and body axes with the thresholds and plane in force now, so
// changing a parameter changes how an old record is seen.
ProbeReport JudgeEngine::probe_record(const std::string& judge, const SlotRecord& record,
    const std::array<V3, 25>& joints) const
{
    const Subscription* sub = find(judge);
    if (!sub)
        return {};
    const JudgeState* state = nullptr;
    for (const auto& [index, kept] : record.states)
        if (index == sub->judge)
            state = &kept;
    if (!state)
        return {};
    BodyAxes axes = record.axes;
    if (!record.started) {
        // No estimate yet: the joints themselves give the first one.
        BodyTracker fresh;
        fresh.update(0.0, joints);
        axes = fresh.axes(false);
    }
    // The record holds axes taken for 3D; the subscription decides the plane before the measures
    // are computed.
    axes.flat = sub->flat;
    PoseMetrics m = compute_pose_metrics(joints, axes);
    ProbeReport report = JudgeStepper::probe(*sub->rule, sub->values, m, record.present ? record.last_t : 0.0, *state);
    report.judged_3d = !sub->flat;
    return report;
}

RepStats JudgeEngine::rep_stats(const std::string& judge) const
{
    const Subscription* sub = find(judge);
    return sub ? sub->stats : RepStats {};
}

void JudgeEngine::reset_rep_stats(const std::string& judge)
{
    if (Subscription* sub = find(judge))
        sub->stats = {};
}

std::string JudgeEngine::fingerprint() const
{
    Fnv fnv;
    fnv.add(std::string(ENGINE_VERSION));
    const auto& rules = m_catalogue.rules();
    for (size_t i = 0; i < rules.size(); ++i) {
        fnv.add(rules[i].name);
        for (size_t k = 0; k < rules[i].params.size(); ++k) {
            fnv.add(rules[i].params[k].name);
            fnv.add(m_values[i][k]);
        }
    }
    // A lab subscription counts only where its thresholds or its plane differ
    // from the judge's own: a scale on a threshold of 0, or on a judge
    // without that threshold, changes nothing.
    std::vector<const Subscription*> changed;
    // Compares effective with base values, so a scale whose result was clamped back to the base
    // value leaves no trace.
    for (const auto& sub : m_subs)
        if (sub->flat != sub->rule->flat || sub->values != m_values[static_cast<size_t>(sub->judge)])
            changed.push_back(sub.get());
    // Sorting by name makes the result independent of the order in which judges were subscribed.
    std::sort(changed.begin(), changed.end(),
        [](const Subscription* a, const Subscription* b) { return a->rule->name < b->rule->name; });
    for (const Subscription* sub : changed) {
        fnv.add(std::string("lab:") + sub->rule->name);
        fnv.add(sub->flat ? std::string("2d") : std::string("3d"));
        for (double v : sub->values)
            fnv.add(v);
    }
    return fnv.hex();
}

} // namespace tlw::zysb::judges
