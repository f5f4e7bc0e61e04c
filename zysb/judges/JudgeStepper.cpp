// The judges' state machine. Per track: WAIT until the entry posture holds,
// ENTERED while the repetition is followed, RETURN after a count until the
// limb has left the entry zone, so that one movement is never counted twice.
// With both limbs followed, the first to complete counts, and every track
// that took part in the movement must return as well.
#include "zysb/judges/JudgeStepper.h"

#include <algorithm>
#include <cmath>

namespace tlw::zysb::judges {

namespace {

// values runs parallel to the rule's params, so a parameter index from a Cond can be used on it
// directly. Nothing checks the range: the caller must pass at least as many values as the rule has
// parameters.
double threshold_of(const Cond& c, const std::vector<double>& values)
{
    return c.param >= 0 ? values[static_cast<size_t>(c.param)] : c.constant;
}

bool compare(double v, Cmp cmp, double thr) { return cmp == Cmp::GE ? v >= thr : v <= thr; }

// A condition on both limbs, or a judge without a side, needs the left and the right limb to pass.
// The side < 0 test must come before the line that forms 1 - side, since a side of -1 would give 2
// there.
bool cond_on(const Cond& c, const PoseMetrics& m, int side, const std::vector<double>& values)
{
    double thr = threshold_of(c, values);
    if (!is_sided(c.metric) || c.who == Who::GLOBAL)
        return compare(m[c.metric], c.cmp, thr);
    if (c.who == Who::BOTH || side < 0)
        return compare(m[metric_of_side(c.metric, 0)], c.cmp, thr)
            && compare(m[metric_of_side(c.metric, 1)], c.cmp, thr);
    int s = c.who == Who::SELF ? side : 1 - side;
    return compare(m[metric_of_side(c.metric, s)], c.cmp, thr);
}

bool all_hold(const std::vector<Cond>& conds, const PoseMetrics& m, int side, const std::vector<double>& values)
{
    // An empty list holds, so a rule without guards or entry conditions is not held back by them.
    for (const Cond& c : conds)
        if (!cond_on(c, m, side, values))
            return false;
    return true;
}

// The main measure of a side; a whole-body judge on a per-side measure
// follows the limb that lags behind.
double main_value(const JudgeRule& rule, const PoseMetrics& m, int side)
{
    if (!is_sided(rule.main))
        return m[rule.main];
    if (side >= 0)
        return m[metric_of_side(rule.main, side)];
    // The lagging limb is the one furthest from completion: with dir 1, left 80 and right 120 give
    // 80, so progress waits for both.
    double l = m[metric_of_side(rule.main, 0)];
    double r = m[metric_of_side(rule.main, 1)];
    return rule.dir > 0 ? std::min(l, r) : std::max(l, r);
}

double param_or(const JudgeRule& rule, int index, const std::vector<double>& values, double fallback)
{
    (void)rule;
    return index >= 0 ? values[static_cast<size_t>(index)] : fallback;
}

// V3: inside the entry zone of E.
bool in_zone(const JudgeRule& rule, double main, const std::vector<double>& values)
{
    // With dir 1 and E at 90, a measure of 90 or less is in the zone and completion lies above it;
    // with dir -1 it is the other way round. The line itself belongs to the zone.
    double e = param_or(rule, rule.enter, values, 0.0);
    return rule.dir > 0 ? main <= e : main >= e;
}

// V3: beyond the entry E, on the completing side, by the re-arm margin.
bool out_of_zone(const JudgeRule& rule, double main, const std::vector<double>& values)
{
    // Between E and E plus the margin neither in_zone nor out_of_zone is true. This gap keeps a
    // measure that trembles around E from re-arming the judge.
    double e = param_or(rule, rule.enter, values, 0.0);
    return rule.dir > 0 ? main >= e + JudgeStepper::REARM_MARGIN_DEG : main <= e - JudgeStepper::REARM_MARGIN_DEG;
}

// V1 and V2: how far the main measure must move from its value at entry
// before a repetition is under way, in the unit of its completion threshold.
double noise_margin(const JudgeRule& rule)
{
    // The conditional yields a temporary string in either case, and the const reference keeps it
    // alive until the function ends.
    const std::string& unit = rule.difficulty >= 0 ? rule.params[static_cast<size_t>(rule.difficulty)].unit : "";
    if (unit == "deg")
        return 10.0;
    if (unit == "m")
        return 0.06;
    if (unit == "sw")
        return 0.2;
    if (unit == "ratio")
        return 0.03;
    // Without a difficulty parameter, or with another unit, no movement is demanded and
    // START_PROGRESS alone decides when the repetition is under way.
    return 0.0;
}

// V1 and V2: the value progress runs towards.
double progress_target(const JudgeRule& rule, const std::vector<double>& values)
{
    if (rule.difficulty >= 0)
        return values[static_cast<size_t>(rule.difficulty)];
    // Both metrics are mapped to their left member before they are compared, so a condition on
    // either limb's version of the main measure is found. The first match wins, and 0 is returned
    // when there is none.
    for (const Cond& c : rule.complete)
        if ((c.metric == rule.main || metric_of_side(c.metric, 0) == metric_of_side(rule.main, 0)))
            return threshold_of(c, values);
    return 0.0;
}

double comp_value(const CompRule& comp, const PoseMetrics& m, int side)
{
    if (!is_sided(comp.metric) || comp.who == Who::GLOBAL)
        return m[comp.metric];
    if (comp.who == Who::BOTH || side < 0) {
        double l = m[metric_of_side(comp.metric, 0)];
        double r = m[metric_of_side(comp.metric, 1)];
        // With two limbs the worse one is taken: the smaller value when falling below the line is
        // the fault, otherwise the larger.
        return comp.mode == CompMode::MIN_BELOW ? std::min(l, r) : std::max(l, r);
    }
    int s = comp.who == Who::SELF ? side : 1 - side;
    return m[metric_of_side(comp.metric, s)];
}

double comp_line(const CompRule& comp, const std::vector<double>& values)
{
    return comp.line_param >= 0 ? values[static_cast<size_t>(comp.line_param)] : comp.line;
}

// The result is signed: above 0 the line was crossed by that amount, below 0 it is the room left.
// For RISE_ABOVE, 10 at entry, a worst value of 25 and a line of 8 give 7.
double comp_over(const CompRule& comp, const SideTrack& tr, const std::vector<double>& values)
{
    double line = comp_line(comp, values);
    switch (comp.mode) {
    case CompMode::MAX_ABOVE:
        return tr.comp_extreme - line;
    case CompMode::MIN_BELOW:
        return line - tr.comp_extreme;
    case CompMode::RISE_ABOVE:
        return (tr.comp_extreme - tr.comp_entry) - line;
    case CompMode::NONE:
        break;
    }
    return 0.0;
}

bool is_two_sided(Sides sides) { return sides == Sides::EITHER || sides == Sides::ALTERNATE; }

// A track index is not a side: a RIGHT judge runs in track 0 but reads side 1. Only judges that
// follow both limbs have track and side equal, and a whole-body judge gets -1.
int track_side(const JudgeRule& rule, int track)
{
    switch (rule.sides) {
    case Sides::NONE:
        return -1;
    case Sides::LEFT:
        return 0;
    case Sides::RIGHT:
        return 1;
    case Sides::EITHER:
    case Sides::ALTERNATE:
        break;
    }
    return track;
}

bool locked(const JudgeRule& rule, const JudgeState& st, int track, double t)
{
    if (rule.sides != Sides::ALTERNATE || st.last_side != track)
        return false;
    // With a fade of 4 s and a count at t = 10, the track is locked up to t = 14 and free from
    // then on. The count of the other side moves last_side and so frees it earlier.
    return rule.lock_fade_sec <= 0.0 || t - st.last_complete_t < rule.lock_fade_sec;
}

// A track is held back while the other one owns the repetition through the latch, or while the
// alternation lock is on it.
bool blocked(const JudgeRule& rule, const JudgeState& st, int track, double t)
{
    if (st.latched >= 0 && st.latched != track)
        return true;
    return locked(rule, st, track, t);
}

// One frame of one judge for one person. It holds references to everything it is given, so it must
// not outlive the step() call that builds it; the results go into the state, the statistics and
// the event list.
class Run {
public:
    Run(const JudgeRule& rule, const std::vector<double>& values, const PoseMetrics& m, double t, int slot,
        JudgeState& st, RepStats& stats, std::vector<JudgeEvent>& out)
        : m_rule(rule), m_values(values), m_m(m), m_t(t), m_slot(slot), m_st(st), m_stats(stats), m_out(out)
    {
    }

    // Moves one track on by one frame. A track that re-arms here returns at once and can enter on
    // the next valid frame at the earliest.
    void track(int ti)
    {
        SideTrack& tr = m_st.track[ti];
        const int side = track_side(m_rule, ti);
        const double main = m_rule.family == Family::TURN ? m_m[metric_of_side(m_rule.main, side)]
                                                            : main_value(m_rule, m_m, side);
        bool entry = all_hold(m_rule.entry, m_m, side, m_values);
        // For V3 the zone and the guards are part of the entry. The RETURN branch below does not
        // use this value for V3, which is why a failing guard cannot re-arm the judge.
        if (m_rule.family == Family::V3)
            entry = entry && in_zone(m_rule, main, m_values) && all_hold(m_rule.guards, m_m, side, m_values);
        const bool is_blocked = blocked(m_rule, m_st, ti, m_t);

        if (tr.phase == Phase::RETURN) {
            // Re-armed once the main measure has left the entry zone. A v3
            // judge, whose count may fall inside its zone, needs the measure
            // beyond E by more than a tracked joint's noise, or turned back
            // by the whole travel Δ from the furthest point since the count,
            // for a few frames running. Guards play no part: one that fails
            // may hold a repetition, never re-arm the judge.
            if (m_rule.family == Family::V3) {
                const double difficulty = param_or(m_rule, m_rule.difficulty, m_values, 1.0);
                // With dir 1, a count at 150, a furthest point of 170 and a travel of 40, the
                // measure has turned back at 130 or less. One frame that meets neither test sets
                // the frame counter back to 0.
                tr.return_extreme = m_rule.dir > 0 ? std::max(tr.return_extreme, main) : std::min(tr.return_extreme, main);
                bool turned_back = std::abs(tr.return_extreme - main) >= difficulty;
                tr.rearm_frames = out_of_zone(m_rule, main, m_values) || turned_back ? tr.rearm_frames + 1 : 0;
            }
            // The other families re-arm on the first frame on which the entry conditions fail.
            if (m_rule.family == Family::V3 ? tr.rearm_frames >= JudgeStepper::REARM_FRAMES : !entry)
                tr.phase = Phase::WAIT;
            return;
        }
        if (tr.phase == Phase::WAIT) {
            if (entry && !is_blocked)
                enter(ti, tr, side, main);
            return;
        }
        follow(ti, tr, side, main, entry, is_blocked);
    }

private:
    void enter(int ti, SideTrack& tr, int side, double main)
    {
        // The reset must come first: it clears the window start, the hold, the reported tenths and
        // the worst values of the previous repetition, and the lines below then set the new
        // starting values.
        tr = SideTrack {};
        tr.phase = Phase::ENTERED;
        tr.entry_value = main;
        tr.entered_t = m_t;
        tr.peak = main;
        // The three turning values start equal, so the first turn is measured from the angle at
        // entry and not from 0.
        tr.unwrapped = main;
        tr.ref = main;
        tr.last_raw = main;
        if (m_rule.comp.mode != CompMode::NONE) {
            // The value at entry is the base for RISE_ABOVE, and the worst value starts from it so
            // that a single later frame can only make it worse.
            tr.comp_entry = comp_value(m_rule.comp, m_m, side);
            tr.comp_extreme = tr.comp_entry;
        }
        tr.trunk_max = m_m[Metric::TRUNK_LEAN];
        tr.yaw_max = m_m[Metric::YAW];
        tr.twist_max = m_m[Metric::TWIST];
        // One entry per repetition: a second limb getting ready says nothing new.
        const SideTrack& other = m_st.track[1 - ti];
        if (!is_two_sided(m_rule.sides) || other.phase != Phase::ENTERED)
            emit(ti, side, 1, 0.0, true);
    }

    // Called before completion is tested, so the frame that completes a repetition also counts
    // towards its posture and compensation.
    void measure(SideTrack& tr, int side)
    {
        if (m_rule.comp.mode != CompMode::NONE) {
            double v = comp_value(m_rule.comp, m_m, side);
            tr.comp_extreme = m_rule.comp.mode == CompMode::MIN_BELOW ? std::min(tr.comp_extreme, v)
                                                                       : std::max(tr.comp_extreme, v);
        }
        tr.trunk_max = std::max(tr.trunk_max, m_m[Metric::TRUNK_LEAN]);
        tr.yaw_max = std::max(tr.yaw_max, m_m[Metric::YAW]);
        tr.twist_max = std::max(tr.twist_max, m_m[Metric::TWIST]);
    }

    // One frame of a running repetition: update the worst values and the progress, decide whether
    // it is done, then latch, count, cancel or report, in this order. The later steps rely on the
    // earlier ones, and at most one event leaves per call.
    void follow(int ti, SideTrack& tr, int side, double main, bool entry, bool is_blocked)
    {
        measure(tr, side);
        const double window = param_or(m_rule, m_rule.window, m_values, 5.0);
        const double difficulty = param_or(m_rule, m_rule.difficulty, m_values, 1.0);
        bool done = false;

        switch (m_rule.family) {
        case Family::V1:
        case Family::V2: {
            double target = progress_target(m_rule, m_values);
            double span = target - tr.entry_value;
            // Entry at 20, target 90 and a measure of 55 give 35 / 70 = 0.5. When the entry
            // already lies at or past the target, the span is zero or has the wrong sign and
            // progress stays 0; completion is tested separately by the conditions.
            tr.progress = std::abs(span) > 1e-9 && span * m_rule.dir > 0.0 ? (main - tr.entry_value) / span : 0.0;
            done = all_hold(m_rule.complete, m_m, side, m_values) && all_hold(m_rule.guards, m_m, side, m_values);
            if (done && m_rule.hold_sec > 0.0) {
                // The hold starts on the first frame on which all conditions pass. With 2 s to
                // hold from t = 10 the repetition is done from t = 12; until then done is false
                // again, but the reset below is not reached because it belongs to the conditions'
                // own result.
                if (tr.hold_since < 0.0)
                    tr.hold_since = m_t;
                done = m_t - tr.hold_since >= m_rule.hold_sec;
                tr.progress = std::max(tr.progress, 0.9);
            } else if (!done) {
                // One frame on which a condition fails starts the hold over.
                tr.hold_since = -1.0;
            }
            break;
        }
        case Family::V3: {
            // The peak is updated before the travel is taken, so the travel is never negative.
            // With dir 1 and a difficulty of 60, a measure that enters at 85 and sinks to 70
            // completes at 130, not at 145. Sinking further after a partial rise lowers the
            // progress again.
            if (m_rule.dir > 0)
                tr.peak = std::min(tr.peak, main);
            else
                tr.peak = std::max(tr.peak, main);
            double travel = m_rule.dir > 0 ? main - tr.peak : tr.peak - main;
            tr.progress = difficulty > 0.0 ? travel / difficulty : 0.0;
            done = travel >= difficulty && all_hold(m_rule.guards, m_m, side, m_values);
            break;
        }
        case Family::TURN: {
            if (!entry) {
                // Leaving the pose before a turn was under way ends the entry without an event;
                // only a turn that had begun is cancelled.
                bool under_way = tr.start_t >= 0.0;
                tr.phase = Phase::WAIT;
                if (under_way && !is_blocked)
                    cancel(ti, tr, side, CancelReason::LEFT_POSE, Phase::WAIT);
                return;
            }
            // The raw angle may jump at the half turn: from 170 to -170 the difference is -340,
            // which folds to +20. This relies on a turn of less than 180 degrees between two valid
            // frames, as a larger one would be read as the shorter way round.
            tr.unwrapped += wrap_deg(main - tr.last_raw);
            tr.last_raw = main;
            double turned = tr.unwrapped - tr.ref;
            tr.progress = difficulty > 0.0 ? std::abs(turned) / difficulty : 0.0;
            // Turning in either direction counts, as only the size of the turn is compared.
            done = std::abs(turned) >= difficulty;
            break;
        }
        }
        // Movement away from the target gives 0 and overshoot gives 1, so the thresholds and
        // tenths below work on a fixed range.
        tr.progress = std::clamp(tr.progress, 0.0, 1.0);
        // Too early a completion is put off, not dropped: the track stays ENTERED and counts on a
        // later frame if the conditions still hold. TURN is exempt because its track stays entered
        // from step to step, so entered_t does not mark the start of a step.
        if (done && m_rule.family != Family::TURN && m_t - tr.entered_t < JudgeStepper::MIN_REP_SEC)
            done = false;
        // A completion reached while the camera has just lost a joint of the
        // limbs it needs waits: the jump is the tracker's, not the person's.
        if (done && m_rule.family != Family::TURN && (m_rule.needs_legs ? m_m.legs_unsteady : m_m.arms_unsteady))
            done = false;
        // A blocked track has its progress and worst values kept up to date but sends nothing,
        // takes no latch and is not cancelled. complete() needs that progress to tell whether this
        // limb took part in the movement.
        if (is_blocked)
            return;
        // The window runs from here and not from the entry, so a person may wait in the entry
        // posture for as long as they like. The first track to get this far takes the latch, which
        // blocks the other until the repetition is counted or cancelled.
        if (tr.start_t < 0.0 && tr.progress >= JudgeStepper::START_PROGRESS && clearly_begun(tr, main)) {
            tr.start_t = m_t;
            if (is_two_sided(m_rule.sides) && m_st.latched < 0)
                m_st.latched = ti;
        }
        if (done) {
            // A voided repetition goes to RETURN like a counted one, so the limb must come back
            // before the same movement can be tried again. A lean exactly on the line still
            // counts.
            if (m_rule.posture_void && tr.trunk_max > JudgeStepper::POSTURE_VOID_DEG)
                cancel(ti, tr, side, CancelReason::POSTURE, Phase::RETURN);
            else
                complete(ti, tr, side);
            return;
        }
        // Tested after completion, so a repetition done on the frame on which the time runs out
        // still counts. The track goes to WAIT and may enter again on the next frame if the entry
        // posture holds.
        if (tr.start_t >= 0.0 && m_t - tr.start_t > window) {
            cancel(ti, tr, side, CancelReason::WINDOW, Phase::WAIT);
            return;
        }
        // A progress of 0.37 falls in tenth 3. An event is sent only when a new highest tenth is
        // reached: a jump from 0.2 to 0.5 sends one, falling back sends none, and 1.0 is left to
        // the completion event.
        int bucket = static_cast<int>(std::floor(tr.progress * 10.0));
        if (bucket > tr.bucket && tr.progress < 1.0) {
            tr.bucket = bucket;
            emit(ti, side, 1, tr.progress, false);
        }
    }

    // A person standing still is not attempting a repetition: it is under
    // way (its window runs, it can be cancelled, it latches a side) only once
    // the main measure has moved by more than a tracked joint's noise. A v3
    // judge's measure must have left the entry zone by the re-arm margin or
    // travelled 0.7 of Δ from P; a v1 or v2 judge's must have moved a unit's
    // noise margin from its value at entry.
    bool clearly_begun(const SideTrack& tr, double main) const
    {
        if (m_rule.family == Family::TURN)
            return true;
        if (m_rule.family == Family::V3)
            return out_of_zone(m_rule, main, m_values) || tr.progress >= JudgeStepper::BEGUN_PROGRESS;
        // With a threshold in degrees and an entry at 20, the measure must reach 30 before the
        // repetition is under way, however small the span to the target is.
        return std::abs(main - tr.entry_value) >= noise_margin(m_rule);
    }

    // The event and the statistics are filled from the track before its values or phase are
    // changed below.
    void complete(int ti, SideTrack& tr, int side)
    {
        JudgeEvent& e = emit(ti, side, 2, 1.0, false);
        fill_rep(e, tr);
        tally(tr);
        m_st.last_side = is_two_sided(m_rule.sides) ? ti : -1;
        m_st.last_complete_t = m_t;
        m_st.latched = -1;
        if (m_rule.family == Family::TURN) {
            // The turn is measured anew from the current angle and the track stays ENTERED, so the
            // next step can follow without a new entry. Overshoot is not carried over: with steps
            // of 90, a count at 97 puts the next one at 187.
            for (SideTrack& other : m_st.track) {
                other.ref = other.unwrapped;
                other.start_t = -1.0;
                other.bucket = 0;
                other.progress = 0.0;
            }
            // The next step's lean is measured from this frame on, without the maximum of the step
            // just counted.
            tr.trunk_max = m_m[Metric::TRUNK_LEAN];
            return;
        }
        for (int i = 0; i < 2; ++i) {
            // A limb that was merely ready goes back to WAIT without an event; one that had moved
            // along must return first, or its share of the same movement could count as a second
            // repetition.
            SideTrack& other = m_st.track[i];
            if (i == ti || (other.phase == Phase::ENTERED && other.progress >= JudgeStepper::START_PROGRESS))
                to_return(other, track_side(m_rule, i));
            else if (other.phase == Phase::ENTERED)
                other.phase = Phase::WAIT;
        }
    }

    void to_return(SideTrack& tr, int side)
    {
        tr.phase = Phase::RETURN;
        tr.rearm_frames = 0;
        // The furthest point since the count starts at the current measure; track() then pushes it
        // on in the completing direction.
        tr.return_extreme = main_value(m_rule, m_m, side);
    }

    // Ends a repetition without counting it. The event takes its progress and worst values from
    // the track, so it is filled before the track is changed. Leaving the pose is tallied together
    // with a window that ran out.
    void cancel(int ti, SideTrack& tr, int side, CancelReason reason, Phase next)
    {
        JudgeEvent& e = emit(ti, side, 3, tr.progress, false);
        fill_rep(e, tr);
        e.cancel_reason = reason;
        if (reason == CancelReason::POSTURE)
            m_stats.void_posture++;
        else
            m_stats.void_window++;
        // Only the owner gives up the latch; otherwise a cancel on one track could free a
        // repetition that belongs to the other.
        if (m_st.latched == ti)
            m_st.latched = -1;
        // A turn voided for posture keeps its phase and just starts a new step from the current
        // angle, as TURN does not use RETURN.
        if (m_rule.family == Family::TURN && next != Phase::WAIT) {
            tr.ref = tr.unwrapped;
            tr.start_t = -1.0;
            tr.bucket = 0;
            return;
        }
        if (m_rule.family == Family::TURN) {
            tr.ref = tr.unwrapped;
            tr.start_t = -1.0;
            tr.bucket = 0;
        }
        if (next == Phase::RETURN)
            to_return(tr, side);
        else
            tr.phase = next;
    }

    void fill_rep(JudgeEvent& e, const SideTrack& tr)
    {
        e.comp_over = m_rule.comp.mode == CompMode::NONE ? 0.0 : comp_over(m_rule.comp, tr, m_values);
        e.trunk = tr.trunk_max;
        e.yaw = tr.yaw_max;
        e.twist = tr.twist_max;
    }

    // Reached for counted repetitions only. comp_sum grows just with the repetitions over the
    // line, so it belongs with comp_reps and not with reps when a mean is taken.
    void tally(const SideTrack& tr)
    {
        RepStats& s = m_stats;
        s.reps++;
        if (m_rule.comp.mode != CompMode::NONE) {
            s.comp_key = m_rule.comp.key;
            s.comp_line = comp_line(m_rule.comp, m_values);
            double over = comp_over(m_rule.comp, tr, m_values);
            if (over > 0.0) {
                s.comp_reps++;
                s.comp_sum += over;
                s.comp_max = std::max(s.comp_max, over);
            }
        }
        if (tr.trunk_max > RepStats::TRUNK_LINE)
            s.trunk_reps++;
        s.trunk_max = std::max(s.trunk_max, tr.trunk_max);
        if (tr.yaw_max > RepStats::YAW_LINE)
            s.yaw_reps++;
        s.yaw_max = std::max(s.yaw_max, tr.yaw_max);
        if (tr.twist_max > RepStats::TWIST_LINE)
            s.twist_reps++;
        s.twist_max = std::max(s.twist_max, tr.twist_max);
    }

    // The reference points into the event list and holds only until the next event is added, so
    // callers finish filling it first. The event keeps a pointer to the rule, which must therefore
    // outlive the list.
    JudgeEvent& emit(int ti, int side, int stage, double progress, bool is_entry)
    {
        (void)ti;
        JudgeEvent e;
        e.rule = &m_rule;
        e.slot = m_slot;
        e.stage = stage;
        e.is_entry = is_entry;
        e.progress = progress;
        // A whole-body judge has side -1 and takes the second joint, the same as the right side.
        e.hint_joint = m_rule.hint_joint[side == 0 ? 0 : 1];
        m_out.push_back(e);
        return m_out.back();
    }

    const JudgeRule& m_rule;
    const std::vector<double>& m_values;
    const PoseMetrics& m_m;
    double m_t;
    int m_slot;
    JudgeState& m_st;
    RepStats& m_stats;
    std::vector<JudgeEvent>& m_out;
};

ProbeRow row_of(Metric metric, double value, double threshold, bool pass)
{
    ProbeRow r;
    r.key = metric_key(metric);
    r.value = value;
    r.threshold = threshold;
    r.pass = pass;
    metric_range(metric, r.lo, r.hi);
    return r;
}

void add_cond_rows(std::vector<ProbeRow>& rows, const std::vector<Cond>& conds, const PoseMetrics& m, int side,
    const std::vector<double>& values)
{
    for (const Cond& c : conds) {
        double thr = threshold_of(c, values);
        if (!is_sided(c.metric) || c.who == Who::GLOBAL) {
            rows.push_back(row_of(c.metric, m[c.metric], thr, compare(m[c.metric], c.cmp, thr)));
            if (*c.role_key)
                rows.back().key = c.role_key;
            continue;
        }
        int s = c.who == Who::OTHER ? 1 - std::max(side, 0) : std::max(side, 0);
        // A condition on both limbs shows the one that fails it, if one does.
        if (side < 0 || c.who == Who::BOTH)
            s = compare(m[metric_of_side(c.metric, 0)], c.cmp, thr) ? 1 : 0;
        // When both limbs must pass, s is the right one as soon as the left passes, so the row's
        // pass then equals the result of the whole condition.
        Metric mine = metric_of_side(c.metric, s);
        Metric alt = metric_of_side(c.metric, 1 - s);
        ProbeRow r = row_of(mine, m[mine], thr, compare(m[mine], c.cmp, thr));
        if (*c.role_key) {
            r.key = c.role_key;
            // The letter follows the limb shown, not the side judged: a condition on the other
            // limb of a left-side judge ends in "r".
            if (r.key.back() == '_')
                r.key += s == 0 ? 'l' : 'r';
        }
        r.has_alt = true;
        r.value_alt = m[alt];
        rows.push_back(r);
    }
}

} // namespace

void JudgeStepper::step(const JudgeRule& rule, const std::vector<double>& values, const PoseMetrics& m, double t,
    int slot, JudgeState& state, RepStats& stats, std::vector<JudgeEvent>& out)
{
    // A frame without a valid pose leaves the state as it is, but the window and the hold are
    // measured in time, so the gap counts towards both.
    if (!m.valid)
        return;
    Run run(rule, values, m, t, slot, state, stats, out);
    // Track 0 goes first: if both limbs get under way on the same frame it takes the latch, and a
    // completion here can already have changed the phase of track 1 before that one runs.
    run.track(0);
    if (is_two_sided(rule.sides))
        run.track(1);
}

// Describes the judge's current standing without changing it. The rows use the same helpers as the
// state machine, so what is shown follows the same thresholds.
ProbeReport JudgeStepper::probe(const JudgeRule& rule, const std::vector<double>& values, const PoseMetrics& m,
    double t, const JudgeState& state)
{
    ProbeReport p;
    if (!m.valid)
        return p;
    p.valid = true;
    p.latched = state.latched;
    if (rule.sides == Sides::ALTERNATE && state.last_side >= 0)
        p.next_side = 1 - state.last_side;
    // The track shown is the one that owns the repetition, else the side due next, else the one
    // with more progress; on a tie it is track 0.
    int ti = 0;
    if (is_two_sided(rule.sides)) {
        if (state.latched >= 0)
            ti = state.latched;
        else if (p.next_side >= 0)
            ti = p.next_side;
        else
            ti = state.track[1].progress > state.track[0].progress ? 1 : 0;
    }
    const SideTrack& tr = state.track[ti];
    const int side = track_side(rule, ti);
    p.shown_side = side;
    p.state = tr.phase == Phase::WAIT ? 0 : (tr.phase == Phase::ENTERED ? 1 : 2);
    p.holding = tr.phase == Phase::ENTERED && tr.hold_since >= 0.0;
    double window = param_or(rule, rule.window, values, 5.0);
    // The time left is given only once the repetition is under way, because the window does not
    // run before that.
    if (tr.phase == Phase::ENTERED && tr.start_t >= 0.0)
        p.window_left = std::max(0.0, window - (t - tr.start_t));

    const double difficulty = param_or(rule, rule.difficulty, values, 1.0);
    // A whole-body judge on a per-side measure follows the lagging limb:
    // its row carries that limb's key.
    int main_side = side;
    if (main_side < 0) {
        double l = m[metric_of_side(rule.main, 0)];
        double r = m[metric_of_side(rule.main, 1)];
        // This mirrors main_value(): with dir 1, left 80 and right 120 the row carries the left
        // key, matching the 80 it shows. Equal values show the right limb.
        main_side = (rule.dir > 0 ? l < r : l > r) ? 0 : 1;
    }
    Metric main_metric = metric_of_side(rule.main, main_side);
    double main = rule.family == Family::TURN ? m[main_metric] : main_value(rule, m, side);
    ProbeRow main_row = row_of(main_metric, main, 0.0, false);
    if (is_sided(rule.main)) {
        main_row.has_alt = true;
        main_row.value_alt = m[metric_of_side(rule.main, 1 - main_side)];
    }
    switch (rule.family) {
    case Family::V1:
    case Family::V2:
        main_row.threshold = progress_target(rule, values);
        // This compares the main measure alone; the completion conditions get rows of their own
        // below.
        main_row.pass = rule.dir > 0 ? main >= main_row.threshold : main <= main_row.threshold;
        if (rule.enter >= 0) {
            main_row.threshold2 = values[static_cast<size_t>(rule.enter)];
            main_row.has_threshold2 = true;
        }
        p.rows.push_back(main_row);
        add_cond_rows(p.rows, rule.entry, m, side, values);
        add_cond_rows(p.rows, rule.complete, m, side, values);
        break;
    case Family::V3: {
        double e = param_or(rule, rule.enter, values, 0.0);
        main_row.threshold = e;
        main_row.pass = in_zone(rule, main, values);
        // Outside a repetition the current measure stands in for the peak, so the second threshold
        // shows where completion would lie if the entry were made now: 70 with a difficulty of 60
        // and dir 1 gives 130.
        double peak = tr.phase == Phase::ENTERED ? tr.peak : main;
        main_row.threshold2 = rule.dir > 0 ? peak + difficulty : peak - difficulty;
        main_row.has_threshold2 = true;
        p.rows.push_back(main_row);
        ProbeRow peak_row;
        peak_row.key = "peak_deg";
        peak_row.value = peak;
        peak_row.threshold = e;
        peak_row.pass = tr.phase == Phase::ENTERED;
        metric_range(main_metric, peak_row.lo, peak_row.hi);
        p.rows.push_back(peak_row);
        ProbeRow travel_row;
        travel_row.key = "travel_deg";
        // Worked back from the clamped progress, so the travel shown stops at the difficulty even
        // when the limb goes further.
        travel_row.value = tr.phase == Phase::ENTERED ? tr.progress * difficulty : 0.0;
        travel_row.threshold = difficulty;
        travel_row.pass = travel_row.value >= difficulty;
        travel_row.lo = 0.0;
        travel_row.hi = std::max(difficulty * 1.5, 1.0);
        p.rows.push_back(travel_row);
        add_cond_rows(p.rows, rule.entry, m, side, values);
        break;
    }
    case Family::TURN: {
        ProbeRow turn;
        turn.key = "turn_angle";
        // The sign is kept to show the direction of the turn, hence the range on both sides of 0;
        // the pass uses the size alone.
        turn.value = tr.phase == Phase::ENTERED ? tr.unwrapped - tr.ref : 0.0;
        turn.threshold = difficulty;
        turn.pass = std::abs(turn.value) >= difficulty;
        turn.lo = -difficulty;
        turn.hi = difficulty;
        p.rows.push_back(turn);
        add_cond_rows(p.rows, rule.entry, m, side, values);
        break;
    }
    }
    add_cond_rows(p.rows, rule.guards, m, side, values);
    if (rule.hold_sec > 0.0) {
        ProbeRow hold;
        hold.key = "hold_progress";
        // A hold of 1.5 s out of 2 s gives 0.75, and the value stays at 1 once the time is
        // reached.
        hold.value = tr.hold_since >= 0.0 ? std::min(1.0, (t - tr.hold_since) / rule.hold_sec) : 0.0;
        hold.threshold = 1.0;
        hold.pass = hold.value >= 1.0;
        p.rows.push_back(hold);
    }
    if (rule.comp.mode != CompMode::NONE) {
        ProbeRow comp;
        comp.key = rule.comp.key;
        // During a repetition the worst value so far is shown, since that is what it will be
        // judged by; otherwise the live value is shown and the row passes.
        comp.value = tr.phase == Phase::ENTERED ? tr.comp_extreme : comp_value(rule.comp, m, side);
        comp.threshold = comp_line(rule.comp, values);
        comp.pass = !(tr.phase == Phase::ENTERED && comp_over(rule.comp, tr, values) > 0.0);
        metric_range(metric_of_side(rule.comp.metric, 0), comp.lo, comp.hi);
        p.rows.push_back(comp);
    }
    // This is the lean of the current frame, while follow() voids by the maximum of the
    // repetition, so the row can pass again although the repetition will still be voided.
    p.rows.push_back(row_of(Metric::TRUNK_LEAN, m[Metric::TRUNK_LEAN], JudgeStepper::POSTURE_VOID_DEG,
        m[Metric::TRUNK_LEAN] <= JudgeStepper::POSTURE_VOID_DEG));
    return p;
}

} // namespace tlw::zysb::judges
