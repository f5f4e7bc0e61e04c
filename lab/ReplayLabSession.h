#pragma once
// ReplayLabSession: the replay lab's loading and re-judging, without drawing.
// Loads one motion recording into replay frames, subscribes the judges of
// its action (the lanes) in the offline judges, feeds every frame through
// all lanes in one pass and keeps each lane's events, and sums the lanes up
// in the stat line: completions, cancellations, compensations and the hit
// rate against the developer's marks. Without the offline judges recordings
// still load and nothing is judged. Main thread only.

#include "common/Joints.h"
#include "zysb/zysb.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tlw {

struct ReplayFrame {
    double t = 0;      // seconds since the recording's first kept line
    WorldJoints j {};  // the 25 world joints as recorded
};

struct JudgedEvent {
    int frame = 0;
    std::string stage;     // as the judge gave it: "complete", "cancel", "progress", ...
    std::string comp_key;  // "" when none
    double comp_over = 0.0;
    double trunk = -1.0;
    double yaw = -1.0;
    double twist = -1.0;
    int cancel_reason = 0; // 1: voided for its posture
    bool operator==(const JudgedEvent&) const = default;
};

// One lane's compensation tally, made on demand.
struct CompTally {
    std::string kind; // comp_key of the lane's last complete
    int n = 0;        // completes with comp_over above 0
    double worst = 0;
    int trunk = 0;
    int yaw = 0;
    int twist = 0;
    int void_posture = 0;
};

struct CompLines {
    double trunk = 20.0;
    double yaw = 25.0;
    double twist = 20.0;
};

class ReplayLabSession {
public:
    // The stat line's separator: an ideographic space, "｜", an ideographic space.
    static constexpr std::string_view STAT_SEPARATOR = "\u3000｜\u3000";

    // `replay`: the offline judges, or nullptr when the class is missing. Not owned.
    explicit ReplayLabSession(zysb::ZytReplay* replay);

    // The frames of a recording's text; short and empty lines are skipped,
    // grips ignored, a field that is no number reads 0.
    static std::vector<ReplayFrame> parse(std::string_view text);
    // The action key of a file name ("" when it has fewer than three pieces).
    static std::string action_of(std::string_view file_name);
    // The label of a compensation key in the report's table, "代償" for others.
    static std::string kind_label(std::string_view comp_key);

    // Loads and judges a recording; false when the file cannot be opened
    // (the title then says so and the frames are empty).
    bool load_file(const std::string& path);
    void setup_lanes();
    std::vector<std::string> visible_lanes() const;
    void rejudge();
    double dur() const;
    int count(const std::string& lane, std::string_view stage) const;
    CompTally compensated(const std::string& lane) const;
    CompLines comp_lines() const;
    void refresh_stat();

    bool has_judges() const { return m_replay != nullptr; }
    zysb::ZytReplay* replay() const { return m_replay; }
    const std::string& file() const { return m_file; }
    const std::string& action() const { return m_action; }
    const std::vector<ReplayFrame>& frames() const { return m_frames; }
    const std::vector<std::string>& lanes() const { return m_lanes; }
    const std::map<std::string, std::vector<JudgedEvent>>& events() const { return m_events; }
    const std::vector<JudgedEvent>& events_of(const std::string& lane) const;
    const std::vector<int>& truth() const { return m_truth; }
    // The developer's marks, sorted; a frame marked twice stands twice.
    void set_truth(std::vector<int> marks);
    bool show_all_lanes() const { return m_show_all_lanes; }
    void set_show_all_lanes(bool on) { m_show_all_lanes = on; }
    const std::string& title() const { return m_title; }
    const std::string& stat() const { return m_stat; }

private:
    zysb::ZytReplay* m_replay = nullptr;
    std::string m_file;
    std::string m_action;
    std::vector<ReplayFrame> m_frames;
    std::vector<std::string> m_lanes;
    std::map<std::string, std::vector<JudgedEvent>> m_events;
    std::vector<int> m_truth;
    bool m_show_all_lanes = false;
    std::string m_title;
    std::string m_stat;
};

} // namespace tlw
