#pragma once
// JudgeEngine: the exercise judges of the library, one engine for both the
// live core and the offline replay (each wraps it in a thin adapter that
// shapes its records).
//
// Per frame the engine smooths each person's joints, estimates the person's
// vertical, computes the body measures once (in 3D, and flat when an
// image-plane judgement is subscribed) and steps every subscribed judge for
// every person: about a microsecond per judge and person. A person who
// leaves the view, changes identity in a slot or is not seen for a second
// starts afresh. Not thread-safe: the caller serialises.

#include "zysb/judges/BodyTracker.h"
#include "zysb/judges/JudgeCatalogue.h"
#include "zysb/judges/JudgeEvent.h"
#include "zysb/judges/JudgeState.h"
#include "zysb/judges/ProbeReport.h"
#include "zysb/judges/RepStats.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tlw::zysb::judges {

// How a judge is subscribed. A difficulty of 900 or more keeps the judge's
// own completion threshold; the scales multiply its entry and completion
// thresholds (clamped to their ranges).
struct SubscribeOptions {
    static constexpr double KEEP_DIFFICULTY = 900.0;

    double difficulty = 999.0;
    bool use_3d = true;
    double enter_scale = 1.0;
    double complete_scale = 1.0;
};

struct PersonFrame {
    int slot = 0;
    int person_id = 0;
    std::array<V3, 25> joints {};
};

// One person's judging state at one moment: enough to probe the judges
// again later as they stood then. States are kept per judge (its index in
// the catalogue) for the judges subscribed at that moment.
struct SlotRecord {
    bool present = false;
    bool started = false; // the body estimate had a first frame
    double last_t = 0.0;
    BodyAxes axes;        // the estimated vertical and pelvis at that moment
    std::vector<std::pair<int, JudgeState>> states;
};

struct ParamRow {
    std::string name;
    double value = 0.0;
    double def = 0.0;
    double lo = 0.0;
    double hi = 0.0;
    std::string kind;
    std::string unit;
    int dir = 1;
};

class JudgeEngine {
public:
    static constexpr int MAX_SLOTS = 8;
    // A person unseen this long is taken as having left the view (seconds).
    static constexpr double ABSENT_SEC = 1.0;
    // Part of the fingerprint: changes whenever a rule of the engine changes.
    static constexpr const char* ENGINE_VERSION = "zysb-judges/2";

    explicit JudgeEngine(const JudgeCatalogue& catalogue = JudgeCatalogue::standard());

    const JudgeCatalogue& catalogue() const { return m_catalogue; }

    // Subscribing a name again replaces its options; false for unknown names.
    bool subscribe(const std::string& judge, const SubscribeOptions& options = {});
    void unsubscribe(const std::string& judge);
    void unsubscribe_all();
    bool is_subscribed(const std::string& judge) const;
    std::vector<std::string> subscribed() const;

    // Feeds one frame: t in seconds (rising), the people in view. Events of
    // the subscribed judges are appended to `out`.
    void feed(double t, const std::vector<PersonFrame>& people, std::vector<JudgeEvent>& out);
    // Forgets every person (all judges back to their initial state).
    void reset();

    // The parameters of a judge, with their current values.
    std::vector<ParamRow> params(const std::string& judge) const;
    // Sets one parameter (clamped to its range); false for an unknown judge
    // or parameter, or a value that is not a number.
    bool set_param(const std::string& judge, const std::string& name, double value);
    void reset_params(const std::string& judge);

    // The judge's view of the lowest occupied slot in the last frame.
    ProbeReport probe(const std::string& judge) const;
    // The judge's view of other joints, with a slot's current state.
    ProbeReport probe_joints(const std::string& judge, int slot, const std::array<V3, 25>& joints) const;
    // A slot's state now, for probe_record() later.
    SlotRecord record_slot(int slot) const;
    // The judge's view of joints with a recorded state; invalid when the
    // judge is not subscribed now or was not when the state was recorded.
    ProbeReport probe_record(const std::string& judge, const SlotRecord& record, const std::array<V3, 25>& joints) const;

    RepStats rep_stats(const std::string& judge) const;
    void reset_rep_stats(const std::string& judge);

    // 16 hex characters, equal exactly when the judging criteria are equal:
    // the engine's version, every judge's parameters and the thresholds and
    // plane of the subscriptions whose thresholds or plane differ from them.
    std::string fingerprint() const;

private:
    struct Subscription {
        int judge = -1;
        const JudgeRule* rule = nullptr;
        SubscribeOptions options;
        bool flat = false;
        std::vector<double> values; // effective thresholds
        std::array<JudgeState, MAX_SLOTS> states {};
        RepStats stats;
    };
    struct Person {
        bool present = false;
        int person_id = -1;
        double last_t = 0.0;
        BodyTracker body;
        PoseMetrics solid;
        PoseMetrics flat;
    };

    Subscription* find(const std::string& judge);
    const Subscription* find(const std::string& judge) const;
    void refresh_values(Subscription& sub) const;
    void refresh_planes();
    void forget_person(int slot);
    int primary_slot() const;

    const JudgeCatalogue& m_catalogue;
    std::vector<std::vector<double>> m_values; // per judge of the catalogue
    std::vector<std::unique_ptr<Subscription>> m_subs;
    std::array<Person, MAX_SLOTS> m_people {};
    bool m_need_solid = false;
    bool m_need_flat = false;
    double m_last_t = 0.0;
};

} // namespace tlw::zysb::judges
