// The judge table. docs/judges.md describes every row in words; keep both in
// step. Thresholds were set on recordings of real patients, whose movements
// are smaller than a healthy demonstrator's (an elbow that straightens only
// to 100-130 degrees between curls, a side tap of 10-20 degrees).
#include "zysb/judges/JudgeCatalogue.h"

namespace tlw::zysb::judges {

namespace {

// Each pair holds the same joint on both sides, index 0 for one side and 1 for the other, in the
// 25-joint numbering that BodyTracker uses. The two sides lie four apart: 6 and 10, or 13 and 17.
// Reordering a pair would swap the sides of every hint built from it.
constexpr int WRIST[2] = { 6, 10 };
constexpr int KNEE[2] = { 13, 17 };
constexpr int ANKLE[2] = { 14, 18 };
constexpr int HAND[2] = { 7, 11 };

// Comparison thresholds: a parameter by name, or a fixed value.
struct Thr {
    // Both constructors are implicit, so that a builder call can take "enter" or 45.0 in the same
    // place. A fixed zero has to be written 0.0: a plain 0 converts equally well to a pointer and
    // to a double, and the call would not compile.
    Thr(const char* param_name) : name(param_name) { }
    Thr(double fixed) : value(fixed) { }
    // Null marks a fixed threshold. Rule tests this pointer, not the value, to tell the two kinds
    // apart, so a fixed 0.0 is still a real threshold.
    const char* name = nullptr;
    double value = 0.0;
};

// Builds one JudgeRule as a chain of calls, each changing m_rule and returning the same object.
// Order matters in one respect: a condition or compensation line that names a parameter looks its
// index up at once, so the parameter has to be declared earlier in the chain.
class Rule {
public:
    // dir is 1 where the main metric completes by rising and -1 where it completes by falling. It
    // has to agree with the comparison in done(): push_out has 1 with GE, pull_in has -1 with LE
    // on the same metric.
    Rule(const char* name, Family family, Sides sides, Metric main, int dir)
    {
        m_rule.name = name;
        m_rule.family = family;
        m_rule.sides = sides;
        m_rule.main = main;
        m_rule.dir = dir;
        // The wrists are the default hint, which suits the arm rules. Leg rules replace them
        // through legs(), and the forearm rolls through hint(HAND).
        m_rule.hint_joint[0] = WRIST[0];
        m_rule.hint_joint[1] = WRIST[1];
    }

    // Appends a tunable parameter with its default, its allowed range, its kind and its unit. The
    // other parameter helpers come down to this call; it is used directly where none of their
    // kinds fits, as for the "comp" line of arm_curl_v3.
    Rule& param(const char* name, double def, double lo, double hi, const char* kind, const char* unit)
    {
        m_rule.params.push_back({ name, def, lo, hi, kind, unit });
        // A parameter is known by its place in the list. In wheel, difficulty is 0, window_sec is
        // 1 and grip_lo_sw is 2, so conditions that refer to grip_lo_sw store 2. Inserting a
        // parameter earlier in a chain moves the later indices.
        int index = static_cast<int>(m_rule.params.size()) - 1;
        // The copy makes the comparisons below compare text; comparing the two char pointers with
        // == would compare addresses. These three names are reserved: they also record their index
        // in the rule, so another parameter must not reuse them.
        std::string n = name;
        if (n == "enter")
            m_rule.enter = index;
        else if (n == "difficulty")
            m_rule.difficulty = index;
        else if (n == "window_sec")
            m_rule.window = index;
        return *this;
    }
    // Declares the threshold without adding a condition; an entry() call that names "enter" does
    // that. The unit defaults to degrees, so rules in metres, shoulder widths or ratios have to
    // pass their own.
    Rule& enter(double def, double lo, double hi, const char* unit = "deg")
    {
        return param("enter", def, lo, hi, "enter", unit);
    }
    // The parameter is called difficulty but its kind is "complete". In the first versions and the
    // angle judges it is the value at which the movement counts as done; in the travel judges it
    // is an amount of travel.
    Rule& difficulty(double def, double lo, double hi, const char* unit = "deg")
    {
        return param("difficulty", def, lo, hi, "complete", unit);
    }
    // The angle and travel judges pass 5.0 alone and so accept 1 to 15 seconds. The first versions
    // other than wheel set narrower or lower bounds of their own.
    Rule& window(double def, double lo = 1.0, double hi = 15.0)
    {
        return param("window_sec", def, lo, hi, "time", "s");
    }
    // Adds a parameter of kind "guard" and no condition. Its name may then be used in any of the
    // three lists: arm_curl uses its elbow band for entry, while squat_up_v2 uses drift_max_m in a
    // guard.
    Rule& guard_param(const char* name, double def, double lo, double hi, const char* unit = "deg")
    {
        return param(name, def, lo, hi, "guard", unit);
    }

    // Adds to the conditions for starting a repetition. A band is written as two calls on one
    // metric, one GE and one LE.
    Rule& entry(Metric m, Who who, Cmp cmp, Thr thr, const char* role_key = "")
    {
        return add(m_rule.entry, m, who, cmp, thr, role_key);
    }
    Rule& done(Metric m, Who who, Cmp cmp, Thr thr, const char* role_key = "")
    {
        return add(m_rule.complete, m, who, cmp, thr, role_key);
    }
    // Adds to the guards, a list kept apart from entry and completion. A limit needed both at the
    // start and as a guard has to be given twice, as forearm_roll_left does with its 60 to 120
    // degree elbow.
    Rule& guard(Metric m, Who who, Cmp cmp, Thr thr, const char* role_key = "")
    {
        return add(m_rule.guards, m, who, cmp, thr, role_key);
    }

    // A rule holds one compensation check, so a second call would overwrite the first.
    Rule& comp(const char* key, CompMode mode, Metric m, Who who, Thr line)
    {
        m_rule.comp.key = key;
        m_rule.comp.mode = mode;
        m_rule.comp.metric = m;
        m_rule.comp.who = who;
        // -1 means that the line is the fixed value below. With a named line the index is stored
        // and line is 0.0, so a reader has to look at line_param first.
        m_rule.comp.line_param = line.name ? m_rule.param_index(line.name) : -1;
        m_rule.comp.line = line.value;
        return *this;
    }
    Rule& hold(double sec)
    {
        m_rule.hold_sec = sec;
        return *this;
    }
    Rule& lock_fade(double sec)
    {
        m_rule.lock_fade_sec = sec;
        return *this;
    }
    // Marks a rule that needs the legs, moves the hint to the knees unless other joints are given,
    // and clears posture_void. Since it sets the hint, a separate hint() has to come after it to
    // have effect.
    Rule& legs(const int joints[2] = KNEE)
    {
        m_rule.needs_legs = true;
        m_rule.posture_void = false;
        return hint(joints);
    }
    // For a rule that clears posture_void without needing the legs, as answer_raise does; legs()
    // already includes this.
    Rule& no_posture_void()
    {
        m_rule.posture_void = false;
        return *this;
    }
    Rule& hint(const int joints[2])
    {
        m_rule.hint_joint[0] = joints[0];
        m_rule.hint_joint[1] = joints[1];
        return *this;
    }
    Rule& flat()
    {
        m_rule.flat = true;
        return *this;
    }
    // Lets a rule made by one of the functions below be entered a second time under another name.
    // The catalogue is searched by name, so a copy that kept its name could not be found.
    Rule& rename(const char* name)
    {
        m_rule.name = name;
        return *this;
    }

    // Returns a copy, because the chain usually runs on a temporary Rule that is gone at the end
    // of the statement.
    JudgeRule build() const { return m_rule; }

private:
    // Shared by the three lists, so that thresholds are resolved in the same way in each. The list
    // passed in is a member of m_rule.
    Rule& add(std::vector<Cond>& list, Metric m, Who who, Cmp cmp, Thr thr, const char* role_key)
    {
        Cond c;
        c.metric = m;
        c.who = who;
        c.cmp = cmp;
        c.role_key = role_key;
        // For a fixed threshold c.param keeps the default that Cond gives it, and constant carries
        // the number. For a named one constant is 0.0 and must not be taken as the threshold.
        if (thr.name)
            c.param = m_rule.param_index(thr.name);
        c.constant = thr.value;
        list.push_back(c);
        return *this;
    }

    JudgeRule m_rule;
};

using M = Metric;
// Short names for the enum values keep the table below readable as rows.
constexpr Who SELF = Who::SELF;
constexpr Who OTHER = Who::OTHER;
constexpr Who BOTH = Who::BOTH;
constexpr Who GLOBAL = Who::GLOBAL;
constexpr Cmp GE = Cmp::GE;
constexpr Cmp LE = Cmp::LE;
constexpr Family V1 = Family::V1;
constexpr Family V2 = Family::V2;
// Within this unnamed namespace V3 is the rule family, not the type V3 that BodyTracker works
// with.
constexpr Family V3 = Family::V3;
constexpr Family TURN = Family::TURN;

// --- first versions: height and distance rules with a confirmation window --

void add_first_versions(std::vector<JudgeRule>& out)
{
    // Entry and completion look at different metrics: both hands against the hips to start, both
    // against the shoulders to finish. Hence two thresholds of 0.0 m that do not coincide.
    out.push_back(Rule("flying", V1, Sides::NONE, M::HAND_VS_SHOULDER_L, 1)
            .enter(0.0, -0.3, 0.3, "m").difficulty(0.0, -0.2, 0.4, "m").window(2.5, 0.5, 6.0)
            .entry(M::HAND_VS_HIP_L, BOTH, LE, "enter")
            .done(M::HAND_VS_SHOULDER_L, BOTH, GE, "difficulty")
            .build());
    // There is no enter parameter here. Entry and completion share difficulty from opposite sides,
    // so tuning that one value moves both, while the elbow band (-0.35 to -0.05 m by default)
    // narrows where the hand may start.
    out.push_back(Rule("arm_curl", V1, Sides::EITHER, M::HAND_VS_OPP_SHOULDER_L, 1)
            .difficulty(0.0, -0.2, 0.3, "m").window(2.0, 0.5, 6.0)
            .guard_param("elbow_band_lo", -0.35, -0.6, 0.0, "m").guard_param("elbow_band_hi", -0.05, -0.3, 0.2, "m")
            .entry(M::HAND_VS_OPP_ELBOW_L, SELF, GE, "elbow_band_lo")
            .entry(M::HAND_VS_OPP_ELBOW_L, SELF, LE, "elbow_band_hi")
            .entry(M::HAND_VS_OPP_SHOULDER_L, SELF, LE, "difficulty")
            .done(M::HAND_VS_OPP_SHOULDER_L, SELF, GE, "difficulty")
            .comp("shoulder_comp", CompMode::MAX_ABOVE, M::ARM_L, SELF, 45.0)
            .build());
    // The two sides differ in name and Sides alone. raise_right also names the _L metrics, so the
    // side comes from Sides and SELF, not from the metric's suffix.
    for (int side = 0; side < 2; ++side) {
        out.push_back(Rule(side == 0 ? "raise_left" : "raise_right", V1, side == 0 ? Sides::LEFT : Sides::RIGHT,
            M::HAND_VS_HEAD_L, 1)
                .enter(0.1, -0.2, 0.4, "m").difficulty(0.05, -0.2, 0.3, "m").window(3.0, 0.5, 8.0)
                .entry(M::HAND_VS_HIP_L, SELF, LE, "enter")
                .done(M::HAND_VS_HEAD_L, SELF, GE, "difficulty")
                .comp("shrug_comp", CompMode::RISE_ABOVE, M::SHOULDER_ELEV_L, SELF, 15.0)
                .build());
    }
    out.push_back(Rule("clam", V1, Sides::NONE, M::HAND_OPEN_X_L, 1)
            .enter(0.25, 0.1, 0.5, "m").difficulty(0.15, 0.0, 0.4, "m").window(2.5, 0.5, 6.0)
            .entry(M::HANDS_DIST, GLOBAL, LE, "enter")
            .entry(M::HAND_VS_HIP_L, BOTH, GE, 0.0)
            .done(M::HAND_OPEN_X_L, BOTH, GE, "difficulty")
            .comp("elbow_comp", CompMode::MIN_BELOW, M::ELBOW_L, BOTH, 120.0)
            .build());
    // A turn rule has no done() conditions: difficulty is the amount of turning, 60 degrees by
    // default, and the entry list describes the grip. The grip is measured in shoulder widths
    // (sw), so it fits people of different size.
    out.push_back(Rule("wheel", TURN, Sides::NONE, M::WHEEL, 1)
            .difficulty(60.0, 30.0, 120.0).window(4.0)
            .guard_param("grip_lo_sw", 0.6, 0.3, 1.5, "sw").guard_param("grip_hi_sw", 3.5, 2.0, 5.0, "sw")
            .entry(M::WRIST_GAP_SW, GLOBAL, GE, "grip_lo_sw")
            .entry(M::WRIST_GAP_SW, GLOBAL, LE, "grip_hi_sw")
            .entry(M::HAND_VS_HIP_L, BOTH, GE, 0.1)
            .build());
    out.push_back(Rule("push_out", V1, Sides::EITHER, M::HAND_FWD_L, 1)
            .enter(0.15, 0.0, 0.35, "m").difficulty(0.40, 0.2, 0.7, "m").window(2.5, 0.5, 6.0)
            .entry(M::HAND_FWD_L, SELF, LE, "enter")
            .entry(M::ELBOW_L, SELF, LE, 120.0)
            .done(M::HAND_FWD_L, SELF, GE, "difficulty")
            .build());
    out.push_back(Rule("pull_in", V1, Sides::EITHER, M::HAND_FWD_L, -1)
            .enter(0.40, 0.2, 0.7, "m").difficulty(0.15, 0.0, 0.35, "m").window(2.5, 0.5, 6.0)
            .entry(M::HAND_FWD_L, SELF, GE, "enter")
            .done(M::HAND_FWD_L, SELF, LE, "difficulty")
            .build());
    // SELF is the drawing arm and OTHER the one held out. The enter value serves twice for OTHER,
    // at entry and as a guard, so raising it makes both stricter. SELF starts at 0.1 m or more and
    // finishes at -0.05 m or less.
    out.push_back(Rule("archer", V1, Sides::EITHER, M::HAND_FWD_L, -1)
            .enter(0.35, 0.15, 0.6, "m").difficulty(-0.05, -0.3, 0.2, "m").window(2.5, 0.5, 6.0)
            .entry(M::HAND_FWD_L, OTHER, GE, "enter")
            .entry(M::HAND_VS_SHOULDER_L, SELF, GE, -0.2)
            .entry(M::HAND_VS_SHOULDER_L, SELF, LE, 0.2)
            .entry(M::HAND_FWD_L, SELF, GE, 0.1)
            .done(M::HAND_FWD_L, SELF, LE, "difficulty")
            .guard(M::HAND_FWD_L, OTHER, GE, "enter")
            .comp("bow_arm_comp", CompMode::MIN_BELOW, M::ELBOW_L, OTHER, 140.0)
            .build());
    // Completion has a second condition besides the forward reach: the hand must also be at least
    // 0.05 m across. Reaching forward alone does not meet the list.
    out.push_back(Rule("swimming", V1, Sides::EITHER, M::HAND_FWD_L, 1)
            .enter(0.15, 0.0, 0.35, "m").difficulty(0.35, 0.2, 0.6, "m").window(2.5, 0.5, 6.0)
            .entry(M::HAND_FWD_L, SELF, LE, "enter")
            .done(M::HAND_FWD_L, SELF, GE, "difficulty")
            .done(M::HAND_CROSSED_X_L, SELF, GE, 0.05)
            .build());
    for (int side = 0; side < 2; ++side) {
        out.push_back(Rule(side == 0 ? "forearm_roll_left" : "forearm_roll_right", V1,
            side == 0 ? Sides::LEFT : Sides::RIGHT, M::THUMB_SIDE_L, -1)
                .enter(0.02, -0.05, 0.08, "m").difficulty(-0.02, -0.08, 0.05, "m").window(2.0, 0.5, 6.0)
                .entry(M::ELBOW_L, SELF, GE, 60.0)
                .entry(M::ELBOW_L, SELF, LE, 120.0)
                .entry(M::THUMB_SIDE_L, SELF, GE, "enter")
                .done(M::THUMB_SIDE_L, SELF, LE, "difficulty")
                .guard(M::ELBOW_L, SELF, GE, 60.0)
                .guard(M::ELBOW_L, SELF, LE, 120.0)
                .hint(HAND)
                .build());
    }
    // Entry wants the hands at least 0.30 m apart and completion at most 0.15 m, so hands already
    // together cannot start a repetition. At 0.20 m neither distance condition holds.
    out.push_back(Rule("heart_hands", V1, Sides::NONE, M::HANDS_DIST, -1)
            .enter(0.30, 0.15, 0.6, "m").difficulty(0.15, 0.05, 0.3, "m").window(4.0, 1.0, 8.0)
            .entry(M::HAND_VS_SHOULDER_L, BOTH, GE, 0.0)
            .entry(M::HANDS_DIST, GLOBAL, GE, "enter")
            .done(M::HAND_VS_HEAD_L, BOTH, GE, 0.0)
            .done(M::HANDS_DIST, GLOBAL, LE, "difficulty", "hands_gap")
            .hold(0.5)
            .comp("shrug_comp", CompMode::RISE_ABOVE, M::SHOULDER_ELEV_L, BOTH, 15.0)
            .build());
    // The level band is tighter at the end than at the start. A hand 0.28 m below the shoulder
    // passes the entry limit of -0.3 but not the completion limit of -0.25, so a low punch does
    // not complete.
    out.push_back(Rule("punch_alt", V1, Sides::ALTERNATE, M::REACH_SW_L, 1)
            .enter(0.6, 0.2, 1.0, "sw").difficulty(1.4, 0.8, 2.0, "sw").window(2.0, 0.5, 6.0)
            .entry(M::REACH_SW_L, SELF, LE, "enter")
            .entry(M::HAND_VS_SHOULDER_L, SELF, GE, -0.3)
            .done(M::REACH_SW_L, SELF, GE, "difficulty")
            .done(M::HAND_VS_SHOULDER_L, SELF, GE, -0.25)
            .done(M::HAND_VS_SHOULDER_L, SELF, LE, 0.25)
            .build());
    out.push_back(Rule("overhead_alt", V1, Sides::ALTERNATE, M::HAND_VS_HEAD_L, 1)
            .enter(0.1, -0.2, 0.4, "m").difficulty(0.05, -0.2, 0.3, "m").window(3.0, 0.5, 8.0)
            .entry(M::HAND_VS_HIP_L, SELF, LE, "enter")
            .done(M::HAND_VS_HEAD_L, SELF, GE, "difficulty")
            .comp("shrug_comp", CompMode::RISE_ABOVE, M::SHOULDER_ELEV_L, SELF, 15.0)
            .build());
    // Both hands have to be low to start, at 0.05 m or less, but the resting hand is allowed 0.1 m
    // at completion, which leaves it a little play while the other swings.
    out.push_back(Rule("arm_swing", V1, Sides::ALTERNATE, M::HAND_VS_SPINEMID_L, 1)
            .enter(0.05, -0.2, 0.3, "m").difficulty(0.0, -0.2, 0.3, "m").window(2.0, 0.5, 6.0)
            .entry(M::HAND_VS_HIP_L, BOTH, LE, "enter")
            .done(M::HAND_VS_SPINEMID_L, SELF, GE, "difficulty")
            .done(M::HAND_VS_HIP_L, OTHER, LE, 0.1, "other_hand_low")
            .build());
    // The spread between 0.88 and 0.70 keeps noise near one line from making repetitions: a ratio
    // of 0.80 meets neither entry nor completion. squat_up runs the same metric the other way,
    // from 0.75 up to 0.92.
    out.push_back(Rule("squat", V1, Sides::NONE, M::HIP_RATIO, -1)
            .enter(0.88, 0.8, 0.98, "ratio").difficulty(0.70, 0.5, 0.85, "ratio").window(4.0, 1.0, 10.0)
            .entry(M::HIP_RATIO, GLOBAL, GE, "enter")
            .done(M::HIP_RATIO, GLOBAL, LE, "difficulty")
            .legs()
            .build());
    out.push_back(Rule("squat_up", V1, Sides::NONE, M::HIP_RATIO, 1)
            .enter(0.75, 0.5, 0.9, "ratio").difficulty(0.92, 0.8, 1.0, "ratio").window(4.0, 1.0, 10.0)
            .entry(M::HIP_RATIO, GLOBAL, LE, "enter")
            .done(M::HIP_RATIO, GLOBAL, GE, "difficulty")
            .legs()
            .build());
    // The other knee must stay at -0.3 m or lower. With one knee at -0.2 and the other at -0.35
    // the step completes; with both at -0.2 it does not, which keeps out a movement of both knees
    // together.
    out.push_back(Rule("stepping", V1, Sides::EITHER, M::KNEE_LIFT_L, 1)
            .enter(-0.35, -0.5, -0.2, "m").difficulty(-0.25, -0.4, 0.0, "m").window(2.0, 0.5, 6.0)
            .entry(M::KNEE_LIFT_L, SELF, LE, "enter")
            .done(M::KNEE_LIFT_L, SELF, GE, "difficulty")
            .done(M::KNEE_LIFT_L, OTHER, LE, -0.3)
            .legs()
            .build());
    out.push_back(Rule("answer_raise", V1, Sides::EITHER, M::HAND_VS_HEAD_L, 1)
            .enter(0.0, -0.3, 0.2, "m").difficulty(0.05, -0.1, 0.3, "m").window(4.0, 1.0, 10.0)
            .entry(M::HAND_VS_SHOULDER_L, SELF, LE, "enter")
            .done(M::HAND_VS_HEAD_L, SELF, GE, "difficulty")
            .hold(0.5)
            .no_posture_void()
            .build());
}

// --- angle judges: an entry and a completion angle ------------------------

Rule push_out_v2()
{
    // The chain yields a reference to a temporary Rule, and returning by value copies it out in
    // time. Returning an unbuilt Rule lets the caller still rename it or make it flat; the flat
    // judge is made from it too, so a change here changes both.
    return Rule("push_out_v2", V2, Sides::EITHER, M::ELBOW_L, 1)
        .enter(90.0, 50.0, 130.0).difficulty(150.0, 120.0, 175.0).window(5.0)
        .entry(M::ELBOW_L, SELF, LE, "enter")
        .entry(M::REACH_SW_L, SELF, LE, 1.0)
        .done(M::ELBOW_L, SELF, GE, "difficulty")
        .guard(M::ARM_L, SELF, GE, 30.0);
}

Rule pull_in_v2()
{
    // The reverse of push_out_v2 with its two default angles exchanged: from 150 degrees or more
    // to 90 or less. The arm's 45 degrees are an entry condition here and not a guard.
    return Rule("pull_in_v2", V2, Sides::EITHER, M::ELBOW_L, -1)
        .enter(150.0, 120.0, 175.0).difficulty(90.0, 50.0, 130.0).window(5.0)
        .entry(M::ELBOW_L, SELF, GE, "enter")
        .entry(M::ARM_L, SELF, GE, 45.0)
        .done(M::ELBOW_L, SELF, LE, "difficulty");
}

Rule archer_v2()
{
    // Entry limits the drawing arm and the guards limit the other one. bow_arm_lo_deg is shared by
    // both, and bow_elbow_min_deg is both guard and compensation line, so tuning either moves two
    // checks at once.
    return Rule("archer_v2", V2, Sides::EITHER, M::ELBOW_L, -1)
        .enter(150.0, 120.0, 175.0).difficulty(90.0, 50.0, 130.0).window(5.0)
        .guard_param("bow_elbow_min_deg", 140.0, 110.0, 170.0)
        .guard_param("bow_arm_lo_deg", 50.0, 20.0, 80.0)
        .guard_param("bow_arm_hi_deg", 130.0, 100.0, 170.0)
        .entry(M::ELBOW_L, SELF, GE, "enter")
        .entry(M::ARM_L, SELF, GE, "bow_arm_lo_deg")
        .done(M::ELBOW_L, SELF, LE, "difficulty")
        .guard(M::ELBOW_L, OTHER, GE, "bow_elbow_min_deg", "bow_elbow_")
        .guard(M::ARM_L, OTHER, GE, "bow_arm_lo_deg", "bow_arm_")
        .guard(M::ARM_L, OTHER, LE, "bow_arm_hi_deg", "bow_arm_")
        .comp("bow_arm_comp", CompMode::MIN_BELOW, M::ELBOW_L, OTHER, "bow_elbow_min_deg");
}

Rule swimming_v2()
{
    // The wrist gap belongs to the whole body, hence GLOBAL, while the arm angle is asked of BOTH.
    // A gap of 1.5 sw lies between entry at 0.8 and completion at 2.2 and meets neither.
    return Rule("swimming_v2", V2, Sides::NONE, M::WRIST_GAP_SW, 1)
        .enter(0.8, 0.3, 1.5, "sw").difficulty(2.2, 1.5, 4.0, "sw").window(5.0)
        .entry(M::WRIST_GAP_SW, GLOBAL, LE, "enter")
        .entry(M::ARM_L, BOTH, GE, 45.0)
        .done(M::WRIST_GAP_SW, GLOBAL, GE, "difficulty");
}

// These differ from their v2 sources in the name and the flat flag alone; thresholds, ranges and
// guards are shared.
void add_image_plane_substitutes(std::vector<JudgeRule>& out)
{
    out.push_back(push_out_v2().rename("push_out_2d").flat().build());
    out.push_back(pull_in_v2().rename("pull_in_2d").flat().build());
    out.push_back(archer_v2().rename("archer_2d").flat().build());
    out.push_back(swimming_v2().rename("swimming_2d").flat().build());
}

void add_angle_judges(std::vector<JudgeRule>& out)
{
    // This judges the lowering of one arm, from 60 degrees or more to 30 or less, whereas flying
    // wants both hands and completes upwards.
    out.push_back(Rule("flying_v2", V2, Sides::EITHER, M::ARM_L, -1)
            .enter(60.0, 40.0, 120.0).difficulty(30.0, 10.0, 60.0).window(5.0)
            .entry(M::ARM_L, SELF, GE, "enter")
            .done(M::ARM_L, SELF, LE, "difficulty")
            .comp("elbow_comp", CompMode::MIN_BELOW, M::ELBOW_L, SELF, 120.0)
            .build());
    // The range of enter ends at 60 degrees, where the range of difficulty begins. However the two
    // are tuned, the start therefore stays at or below the goal.
    for (int side = 0; side < 2; ++side) {
        out.push_back(Rule(side == 0 ? "raise_left_v2" : "raise_right_v2", V2, side == 0 ? Sides::LEFT : Sides::RIGHT,
            M::ARM_L, 1)
                .enter(30.0, 10.0, 60.0).difficulty(70.0, 60.0, 170.0).window(5.0)
                .entry(M::ARM_L, SELF, LE, "enter")
                .done(M::ARM_L, SELF, GE, "difficulty")
                .comp("shrug_comp", CompMode::RISE_ABOVE, M::SHOULDER_ELEV_L, SELF, 15.0)
                .build());
    }
    // The upper arm has to hang within 40 degrees at the start, and the compensation line is a
    // little higher at 45, so an arm that was fine at entry is not at once counted as
    // compensating.
    out.push_back(Rule("arm_curl_v2", V2, Sides::EITHER, M::ELBOW_L, -1)
            .enter(120.0, 90.0, 170.0).difficulty(70.0, 30.0, 110.0).window(5.0)
            .guard_param("arm_hang_deg", 40.0, 15.0, 70.0)
            .entry(M::ELBOW_L, SELF, GE, "enter")
            .entry(M::ARM_L, SELF, LE, "arm_hang_deg", "arm_hang_")
            .done(M::ELBOW_L, SELF, LE, "difficulty")
            .comp("shoulder_comp", CompMode::MAX_ABOVE, M::ARM_L, SELF, 45.0)
            .build());
    out.push_back(Rule("clam_v2", V2, Sides::NONE, M::INTER_ARM, -1)
            .enter(140.0, 100.0, 170.0).difficulty(60.0, 20.0, 100.0).window(5.0)
            .entry(M::INTER_ARM, GLOBAL, GE, "enter")
            .done(M::INTER_ARM, GLOBAL, LE, "difficulty")
            .comp("elbow_comp", CompMode::MIN_BELOW, M::ELBOW_L, BOTH, 120.0)
            .build());
    out.push_back(Rule("wheel_v2", TURN, Sides::NONE, M::WHEEL, 1)
            .difficulty(60.0, 30.0, 120.0).window(5.0)
            .guard_param("grip_lo_sw", 1.0, 0.5, 2.0, "sw").guard_param("grip_hi_sw", 3.0, 2.0, 5.0, "sw")
            .entry(M::WRIST_GAP_SW, GLOBAL, GE, "grip_lo_sw")
            .entry(M::WRIST_GAP_SW, GLOBAL, LE, "grip_hi_sw")
            .entry(M::HAND_VS_HIP_L, BOTH, GE, 0.1)
            .build());
    out.push_back(push_out_v2().build());
    out.push_back(pull_in_v2().build());
    out.push_back(archer_v2().build());
    out.push_back(swimming_v2().build());
    out.push_back(Rule("stepping_v2", V2, Sides::ALTERNATE, M::THIGH_L, 1)
            .enter(20.0, 5.0, 40.0).difficulty(45.0, 25.0, 90.0).window(5.0)
            .entry(M::THIGH_L, SELF, LE, "enter")
            .done(M::THIGH_L, SELF, GE, "difficulty")
            .legs()
            .build());
    // The knee angle alone would not show a body that wanders, so the drift guard adds a limit of
    // 0.15 m on the spine.
    out.push_back(Rule("squat_up_v2", V2, Sides::NONE, M::KNEE_MEAN, 1)
            .enter(120.0, 80.0, 150.0).difficulty(160.0, 140.0, 178.0).window(5.0)
            .guard_param("drift_max_m", 0.15, 0.05, 0.4, "m")
            .entry(M::KNEE_MEAN, GLOBAL, LE, "enter")
            .done(M::KNEE_MEAN, GLOBAL, GE, "difficulty")
            .guard(M::SPINE_DRIFT, GLOBAL, LE, "drift_max_m")
            .legs()
            .build());
    out.push_back(Rule("heart_hands_v2", V2, Sides::NONE, M::WRIST_GAP_SW, -1)
            .enter(1.2, 0.6, 2.5, "sw").difficulty(0.5, 0.2, 1.0, "sw").window(5.0)
            .entry(M::WRIST_GAP_SW, GLOBAL, GE, "enter")
            .done(M::WRIST_GAP_SW, GLOBAL, LE, "difficulty")
            .done(M::HAND_VS_HEAD_L, BOTH, GE, 0.0)
            .hold(0.5)
            .comp("shrug_comp", CompMode::RISE_ABOVE, M::SHOULDER_ELEV_L, BOTH, 15.0)
            .build());
    // The enter value applies to CHAMBER_SW_L although the main metric is REACH_SW_L. Its 1.0 and
    // the completion's 1.5 are thus measured on different things and do not form one span. This is
    // the one rule that sets lock_fade.
    out.push_back(Rule("punch_alt_v2", V2, Sides::ALTERNATE, M::REACH_SW_L, 1)
            .enter(1.0, 0.4, 1.8, "sw").difficulty(1.5, 0.8, 2.2, "sw").window(5.0)
            .entry(M::CHAMBER_SW_L, SELF, LE, "enter")
            .entry(M::ELBOW_L, SELF, LE, 120.0)
            .done(M::REACH_SW_L, SELF, GE, "difficulty")
            .done(M::HAND_VS_SHOULDER_L, SELF, GE, -0.3)
            .lock_fade(4.0)
            .build());
    out.push_back(Rule("overhead_alt_v2", V2, Sides::ALTERNATE, M::ARM_L, 1)
            .enter(30.0, 10.0, 60.0).difficulty(140.0, 100.0, 175.0).window(5.0)
            .entry(M::ARM_L, SELF, LE, "enter")
            .done(M::ARM_L, SELF, GE, "difficulty")
            .comp("shrug_comp", CompMode::RISE_ABOVE, M::SHOULDER_ELEV_L, SELF, 15.0)
            .build());
    // Completion separates the arms: 50 degrees or more for the swinging one and 35 or less for
    // the other. The plane angle of at least 45 keeps out a raise that lateral_raise_v3 would
    // take, which allows 25 at most.
    out.push_back(Rule("arm_swing_v2", V2, Sides::ALTERNATE, M::ARM_L, 1)
            .enter(25.0, 10.0, 45.0).difficulty(50.0, 30.0, 90.0).window(5.0)
            .entry(M::ARM_L, BOTH, LE, "enter")
            .done(M::ARM_L, SELF, GE, "difficulty")
            .done(M::ARM_L, OTHER, LE, 35.0)
            .done(M::ARM_PLANE_L, SELF, GE, 45.0)
            .build());
}

// --- v3: entry angle E, extreme P, travel Δ -------------------------------

Rule v3(const char* name, Sides sides, Metric main, int dir, double e, double e_lo, double e_hi, double d,
    double d_lo, double d_hi)
{
    return Rule(name, V3, sides, main, dir).enter(e, e_lo, e_hi).difficulty(d, d_lo, d_hi).window(5.0);
}

void add_travel_judges(std::vector<JudgeRule>& out)
{
    // The guard of 30 degrees lies below the entry of 50, because the judged movement goes
    // downwards: the arms may sink part of the way but must not drop altogether.
    out.push_back(v3("flying_v3", Sides::NONE, M::ARM_L, -1, 50, 10, 80, 30, 5, 60)
            .guard_param("elbow_min_deg", 100.0, 60.0, 160.0)
            .entry(M::ARM_L, BOTH, GE, "enter", "arm_raised_")
            .guard(M::ELBOW_L, BOTH, GE, "elbow_min_deg")
            .guard(M::ARM_L, BOTH, GE, 30.0, "arm_raised_")
            .comp("elbow_comp", CompMode::MIN_BELOW, M::ELBOW_L, SELF, 120.0)
            .build());
    // One metric has three lines here: the arm must be within 40 degrees to start, counts as
    // compensation above 50, and breaks the guard above 75. An arm at 60 is therefore compensating
    // but still within the guard.
    out.push_back(v3("arm_curl_v3", Sides::EITHER, M::ELBOW_L, -1, 90, 60, 150, 50, 30, 100)
            .guard_param("hang_max_deg", 40.0, 15.0, 70.0)
            .param("hang_hold_deg", 50.0, 30.0, 90.0, "comp", "deg")
            .entry(M::ARM_L, SELF, LE, "hang_max_deg")
            .guard(M::ARM_L, SELF, LE, 75.0, "arm_lift_deg")
            .comp("shoulder_comp", CompMode::MAX_ABOVE, M::ARM_L, SELF, "hang_hold_deg")
            .build());
    // The other arm has to stay at 40 degrees or less, so raising both arms does not pass for a
    // raise of one side.
    for (int side = 0; side < 2; ++side) {
        out.push_back(v3(side == 0 ? "raise_left_v3" : "raise_right_v3", side == 0 ? Sides::LEFT : Sides::RIGHT,
            M::ARM_L, 1, 50, 20, 70, 45, 30, 150)
                .guard_param("other_max_deg", 40.0, 20.0, 80.0)
                .guard(M::ARM_L, OTHER, LE, "other_max_deg")
                .comp("shrug_comp", CompMode::RISE_ABOVE, M::SHOULDER_ELEV_L, SELF, 15.0)
                .build());
    }
    // The same numbers as the one-sided raises, but either arm may do it. Despite its name it uses
    // EITHER, as punch_alt_v3 and stepping_v3 do, and not ALTERNATE like its v2 counterpart.
    out.push_back(v3("overhead_alt_v3", Sides::EITHER, M::ARM_L, 1, 50, 20, 70, 45, 30, 150)
            .guard_param("other_max_deg", 40.0, 20.0, 80.0)
            .guard(M::ARM_L, OTHER, LE, "other_max_deg")
            .comp("shrug_comp", CompMode::RISE_ABOVE, M::SHOULDER_ELEV_L, SELF, 15.0)
            .build());
    // Difficulty is 90 degrees of travel here, not an angle to reach as the 60 of clam_v2 is. The
    // elbow's compensation line of 150 comes before the guard of 130: at 140 the arm is bent
    // enough to note, yet within the guard.
    out.push_back(v3("clam_v3", Sides::NONE, M::INTER_ARM, -1, 150, 110, 175, 90, 40, 140)
            .guard_param("elbow_min_deg", 130.0, 90.0, 170.0)
            .guard(M::ELBOW_L, BOTH, GE, "elbow_min_deg")
            .comp("elbow_comp", CompMode::MIN_BELOW, M::ELBOW_L, BOTH, 150.0)
            .build());
    out.push_back(v3("swimming_v3", Sides::NONE, M::INTER_ARM, 1, 40, 10, 80, 70, 30, 140)
            .guard_param("arm_front_lo_deg", 45.0, 20.0, 80.0)
            .guard_param("arm_front_hi_deg", 135.0, 100.0, 170.0)
            .guard(M::ARM_L, BOTH, GE, "arm_front_lo_deg")
            .guard(M::ARM_L, BOTH, LE, "arm_front_hi_deg")
            .build());
    // Pushing and pulling share the same upper arm band, 30 to 120 degrees, which keeps out an
    // elbow that bends or straightens with the arm hanging or overhead.
    out.push_back(v3("push_out_v3", Sides::EITHER, M::ELBOW_L, 1, 100, 60, 140, 50, 20, 100)
            .guard_param("arm_fwd_lo_deg", 30.0, 10.0, 60.0)
            .guard_param("arm_fwd_hi_deg", 120.0, 90.0, 160.0)
            .guard(M::ARM_L, SELF, GE, "arm_fwd_lo_deg")
            .guard(M::ARM_L, SELF, LE, "arm_fwd_hi_deg")
            .build());
    out.push_back(v3("pull_in_v3", Sides::EITHER, M::ELBOW_L, -1, 150, 110, 175, 50, 20, 100)
            .guard_param("arm_fwd_lo_deg", 30.0, 10.0, 60.0)
            .guard_param("arm_fwd_hi_deg", 120.0, 90.0, 160.0)
            .guard(M::ARM_L, SELF, GE, "arm_fwd_lo_deg")
            .guard(M::ARM_L, SELF, LE, "arm_fwd_hi_deg")
            .build());
    out.push_back(v3("archer_v3", Sides::EITHER, M::ELBOW_L, -1, 150, 110, 175, 60, 20, 110)
            .guard_param("bow_arm_min_deg", 140.0, 100.0, 170.0)
            .guard_param("bow_arm_lo_deg", 50.0, 20.0, 80.0)
            .guard_param("bow_arm_hi_deg", 130.0, 100.0, 170.0)
            .guard(M::ELBOW_L, OTHER, GE, "bow_arm_min_deg", "bow_arm_deg")
            .guard(M::ARM_L, OTHER, GE, "bow_arm_lo_deg", "bow_arm_")
            .guard(M::ARM_L, OTHER, LE, "bow_arm_hi_deg", "bow_arm_")
            .comp("bow_arm_comp", CompMode::MIN_BELOW, M::ELBOW_L, OTHER, "bow_arm_min_deg")
            .build());
    // The main metric is the elbow, so the chamber condition is needed to tie the start to the
    // hand's place: an elbow bent to 90 degrees with the hand further out than 1.2 sw does not
    // qualify.
    out.push_back(v3("punch_alt_v3", Sides::EITHER, M::ELBOW_L, 1, 90, 50, 130, 60, 30, 110)
            .guard_param("chamber_sw", 1.2, 0.5, 2.0, "sw")
            .entry(M::CHAMBER_SW_L, SELF, LE, "chamber_sw")
            .build());
    // knee_raise_v3 is this same rule with a larger travel, 60 degrees in place of 30. A thigh
    // that travels 40 degrees is enough for a step but not for a knee raise; a change to the guard
    // belongs in both.
    out.push_back(v3("stepping_v3", Sides::EITHER, M::THIGH_L, 1, 20, 5, 40, 30, 15, 80)
            .guard_param("other_leg_max_deg", 20.0, 5.0, 45.0)
            .guard(M::THIGH_L, OTHER, LE, "other_leg_max_deg", "other_leg_deg")
            .legs()
            .build());
    for (int side = 0; side < 2; ++side) {
        // The bent elbow and the hanging upper arm are held by guards so that the turn comes from
        // the forearm and not from the shoulder.
        out.push_back(v3(side == 0 ? "forearm_roll_left_v3" : "forearm_roll_right_v3",
            side == 0 ? Sides::LEFT : Sides::RIGHT, M::ROT_L, -1, 70, 40, 120, 40, 15, 80)
                .guard_param("elbow_lo_deg", 60.0, 30.0, 90.0)
                .guard_param("elbow_hi_deg", 120.0, 90.0, 160.0)
                .guard_param("hang_max_deg", 40.0, 15.0, 70.0)
                .guard(M::ELBOW_L, SELF, GE, "elbow_lo_deg")
                .guard(M::ELBOW_L, SELF, LE, "elbow_hi_deg")
                .guard(M::ARM_L, SELF, LE, "hang_max_deg")
                .hint(HAND)
                .build());
    }
    out.push_back(v3("knee_raise_v3", Sides::EITHER, M::THIGH_L, 1, 20, 5, 40, 60, 30, 110)
            .guard_param("other_leg_max_deg", 20.0, 5.0, 45.0)
            .guard(M::THIGH_L, OTHER, LE, "other_leg_max_deg", "other_leg_deg")
            .legs()
            .build());
    out.push_back(v3("squat_up_hk_v3", Sides::NONE, M::HIP_KNEE, 1, 120, 80, 150, 45, 20, 90)
            .legs()
            .build());
    // The numbers are small because real side taps are: the default travel of 9 degrees is just
    // below the 10 to 20 seen in patients. The hint goes to the ankles, as the knees say little
    // about a side step.
    out.push_back(v3("side_step_v3", Sides::NONE, M::LEG_SPREAD, 1, 8, 0, 20, 9, 4, 30)
            .legs(ANKLE)
            .build());
    // The plane limit keeps the arm out to the side, and the fixed 120 degrees keep the raise from
    // turning into an overhead one.
    out.push_back(v3("lateral_raise_v3", Sides::EITHER, M::ARM_L, 1, 50, 20, 70, 45, 30, 150)
            .guard_param("arm_band_deg", 25.0, 20.0, 80.0)
            .guard(M::ARM_PLANE_L, SELF, LE, "arm_band_deg", "arm_band")
            .guard(M::ARM_L, SELF, LE, 120.0, "arm_below_overhead")
            .comp("elbow_comp", CompMode::MIN_BELOW, M::ELBOW_L, SELF, 120.0)
            .build());
    // Built from Rule because it belongs to the TURN family, whatever its name ends in. Difficulty
    // is an angle turned: the default of 300 accepts a little less than a full circle, and the
    // upper bound of 720 is two circles.
    out.push_back(Rule("arm_circle_v3", TURN, Sides::EITHER, M::CIRCLE_L, 1)
            .enter(45.0, 20.0, 90.0).difficulty(300.0, 180.0, 720.0).window(5.0)
            .entry(M::ARM_L, SELF, GE, "enter")
            .build());
}

} // namespace

const JudgeCatalogue& JudgeCatalogue::standard()
{
    // Built on the first call and shared from then on. The language makes this initialisation
    // happen once even if several threads arrive together.
    static const JudgeCatalogue catalogue;
    return catalogue;
}

JudgeCatalogue::JudgeCatalogue()
{
    // The order of these calls, and of the rows within them, decides the index each rule gets. A
    // row added in the middle shifts those after it, which matters to whoever keeps an index.
    add_first_versions(m_rules);
    add_image_plane_substitutes(m_rules);
    add_angle_judges(m_rules);
    add_travel_judges(m_rules);
    // Runs after all rows are in, so that m_names[i] is the name of m_rules[i]. Both lookups
    // depend on the two lists staying in step.
    for (const JudgeRule& rule : m_rules)
        m_names.push_back(rule.name);
}

// Gives null for an unknown name. The pointer leads into m_rules and belongs to the catalogue, so
// the caller must not delete it.
const JudgeRule* JudgeCatalogue::find(const std::string& name) const
{
    int i = index_of(name);
    return i < 0 ? nullptr : &m_rules[static_cast<size_t>(i)];
}

int JudgeCatalogue::index_of(const std::string& name) const
{
    // A plain search in table order, exact in case and spelling. If two rows had the same name the
    // first would be returned and the second would be out of reach by name.
    for (size_t i = 0; i < m_names.size(); ++i)
        if (m_names[i] == name)
            return static_cast<int>(i);
    return -1;
}

} // namespace tlw::zysb::judges
