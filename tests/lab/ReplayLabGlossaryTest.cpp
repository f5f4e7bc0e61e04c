// The replay lab's glossary: the unit rule, the state texts, and the tables
// against the real sensing library over the real recordings of
// ../shared/data/real-skeletons (read in place): every judge the rule table
// names exists, and the keys the library reports without a text are exactly
// the ones listed here, so that a key renamed on either side fails here
// instead of quietly showing a fallback in the lab.
#include "lab/ReplayLabGlossary.h"

#include "tests/lab/RealSkeletons.h"
#include "tests/support/SensingLibrary.h"
#include "zysb/ZysbLoader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <span>
#include <sstream>

using namespace tlw;

namespace {

namespace fs = std::filesystem;
using G = ReplayLabGlossary;

fs::path real_data() { return test::RealSkeletons::folder(); }

// The recording's frames with the joints as the offline judges take them.
struct Frame {
    // Seconds on the recording's own clock, which need not start at 0.
    double t = 0;
    std::vector<zysb::Vec3> joints;
};

// Copies the joints into the vector type that the replay takes, in their recorded order. An
// unreadable file gives an empty list, which the caller passes over.
std::vector<Frame> load_real(const fs::path& path)
{
    std::vector<Frame> frames;
    for (const auto& read : test::RealSkeletons::read(path)) {
        Frame frame;
        frame.t = read.t;
        for (const Vec3& joint : read.joints)
            frame.joints.push_back({ joint.x, joint.y, joint.z });
        frames.push_back(std::move(frame));
    }
    return frames;
}

// The table length is deduced, so tables of different sizes fit. A set drops repeated keys, so a
// result smaller than its table reveals a duplicate.
template <std::size_t N>
std::set<std::string> keys_of(const std::array<G::Row, N>& table)
{
    std::set<std::string> keys;
    for (const auto& row : table)
        keys.insert(std::string(row.first));
    return keys;
}

// Lists the names in sorted order for a failure message, so a changed set can be read off the test
// output.
std::string joined(const std::set<std::string>& names)
{
    std::string out;
    for (const auto& name : names)
        out += (out.empty() ? "" : ", ") + name;
    return out;
}

} // namespace

TEST(ReplayLabGlossary, UnitsFollowTheNameAndTheRange)
{
    // window_sec is 秒 even with a bound of 15 or 6, so the name goes before the range. For names
    // without a unit the range decides: -5 to 5 still gives 公尺, while 0 to 6 and -6 to 0 give 度.
    struct Case {
        const char* name;
        double lo;
        double hi;
        const char* unit;
    } cases[] = {
        { "window_sec", 1, 15, "秒" },
        { "window_sec", 0.5, 6, "秒" },
        { "chamber_sw", 0.5, 2, "公尺" },
        { "difficulty", -0.2, 0.3, "公尺" },
        { "enter", -5.0, 5.0, "公尺" },
        { "difficulty", 0, 6, "度" },
        { "enter", -6, 0, "度" },
        { "hang_max_deg", 15, 70, "度" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(G::unit_of(c.name, c.lo, c.hi), c.unit) << c.name << " " << c.lo << ".." << c.hi;
}

TEST(ReplayLabGlossary, StateTextsNameTheThreeStatesAndNumberTheRest)
{
    EXPECT_EQ(G::state_text(0), "等待起式");
    EXPECT_EQ(G::state_text(1), "起式成立，等完成");
    EXPECT_EQ(G::state_text(2), "已完成");
    // Numbers other than 0, 1 and 2 are put into the text as they are, negative ones included.
    EXPECT_EQ(G::state_text(3), "第 3 段");
    EXPECT_EQ(G::state_text(-1), "第 -1 段");
}

TEST(ReplayLabGlossary, EveryTableHasDistinctKeysAndTextsWithinFourLines)
{
    EXPECT_EQ(keys_of(G::SEMANTICS).size(), G::SEMANTICS.size());
    EXPECT_EQ(keys_of(G::PROBE_DESC).size(), G::PROBE_DESC.size());
    EXPECT_EQ(keys_of(G::PARAM_NAME).size(), G::PARAM_NAME.size());
    // Spans let tables of different lengths share one loop.
    for (const auto& table : { std::span<const G::Row>(G::SEMANTICS), std::span<const G::Row>(G::PROBE_DESC) })
        for (const auto& [key, text] : table) {
            EXPECT_FALSE(text.empty()) << key;
            // Three newlines make four lines, the most a text may have.
            EXPECT_LE(std::count(text.begin(), text.end(), '\n'), 3) << key;
        }
    EXPECT_EQ(G::find(G::PARAM_NAME, "difficulty"), "完成門檻");
    // A name without an entry gives nullopt rather than an empty text, which lets the last test
    // tell the two apart.
    EXPECT_EQ(G::find(G::PARAM_NAME, "drift_max_m"), std::nullopt);
}

TEST(ReplayLabGlossary, TheTablesMatchWhatTheRealLibraryReportsOverRealRecordings)
{
    // The recordings lie beside the checkout and may be absent, which skips the test. A sensing
    // library that does not load fails it instead, with the reason in `why`.
    if (!fs::exists(real_data() / "manifest.json"))
        GTEST_SKIP() << "no real recordings at " << real_data();
    std::string why;
    auto factory = test::load_sensing_library(&why);
    ASSERT_TRUE(factory) << why;
    auto replay = factory->make<zysb::ZytReplay>("ZytReplay");
    ASSERT_TRUE(replay);

    const std::vector<std::string> catalogue = replay->catalogue();
    const std::set<std::string> judges(catalogue.begin(), catalogue.end());
    // One direction of the check: a judge renamed in the library leaves an entry here that matches
    // nothing.
    for (const auto& [judge, text] : G::SEMANTICS)
        EXPECT_TRUE(judges.count(std::string(judge))) << judge << " is not a judge of the library";

    std::set<std::string> params;
    for (const std::string& judge : catalogue) {
        // Each judge is switched on before its parameters are read and before any frame is fed.
        ASSERT_TRUE(replay->subscribe(judge, true)) << judge;
        for (const auto& row : replay->params(judge))
            params.insert(row.value("name", ""));
    }
    std::set<std::string> metrics;
    std::ifstream manifest_file(real_data() / "manifest.json");
    const auto manifest = nlohmann::json::parse(manifest_file);
    ASSERT_TRUE(manifest.is_array());
    int recordings = 0;
    for (const auto& entry : manifest) {
        const auto frames = load_real(real_data() / entry.value("file", ""));
        if (frames.empty())
            continue;
        ++recordings;
        // Time starts again at 0 with the next recording, so the state left by the last one must
        // not carry over.
        replay->reset_state();
        // Every judge now and then, and each judge at its own events, where
        // its phase and side change.
        for (std::size_t i = 0; i < frames.size(); ++i) {
            // Shifted so that the first frame of a recording is at 0.
            const double t = frames[i].t - frames.front().t;
            std::set<std::string> asked;
            // Frames are fed one by one, even where no judge is probed, as the replay follows the
            // motion through them. The events name the judges to probe at this frame.
            for (const auto& event : replay->feed(t, frames[i].joints))
                asked.insert(event.value("action", ""));
            // Frame 0 qualifies, so each judge is probed at least once even in a recording shorter
            // than 60 frames. Probing them all at each frame would cost far more.
            if (i % 60 == 0)
                asked.insert(catalogue.begin(), catalogue.end());
            for (const std::string& judge : asked) {
                const auto probe = replay->probe(judge, t, frames[i].joints);
                // `probe` is const, and operator[] on a const json needs the key to be there, so
                // it is tested first.
                if (probe.contains("metrics"))
                    for (const auto& metric : probe["metrics"])
                        metrics.insert(metric.value("key", ""));
            }
        }
    }
    // Unreadable recordings are skipped silently above; this keeps the test from passing on just a
    // few of them.
    EXPECT_GT(recordings, 30);

    // The other direction: keys that the library reported but the table does not explain.
    std::set<std::string> metrics_without_text;
    for (const std::string& key : metrics)
        if (!G::find(G::PROBE_DESC, key))
            metrics_without_text.insert(key);
    std::set<std::string> params_without_label;
    for (const std::string& name : params)
        if (!G::find(G::PARAM_NAME, name))
            params_without_label.insert(name);
    // The sets must match exactly. A new key without a text fails, and so does a listed key that
    // has gained a text or is no longer reported, so these lists change together with the tables.
    const std::set<std::string> expected_metrics { "arm_below_overhead", "arm_lift_deg", "arm_plane_l",
        "arm_plane_r", "arm_raised_l", "arm_raised_r", "bow_arm_comp", "elbow_comp", "hip_knee", "hip_ratio",
        "knee_angle", "knee_lift_l", "knee_lift_r", "leg_spread", "lhand_vs_spinemid", "rhand_vs_spinemid",
        "shrug_comp", "thumb_side_l", "thumb_side_r" };
    const std::set<std::string> expected_params { "drift_max_m", "grip_hi_sw", "grip_lo_sw", "hang_hold_deg" };
    EXPECT_EQ(metrics_without_text, expected_metrics) << joined(metrics_without_text);
    EXPECT_EQ(params_without_label, expected_params) << joined(params_without_label);
}
