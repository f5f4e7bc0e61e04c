/*
 * Turns a recording's text into frames, runs them through the offline judge and condenses the
 * answers into events per lane and one stat line. load_file drives the chain: the file name gives
 * the action, the action gives the lanes, and rejudge keeps only events of those lanes, so the
 * order of these steps matters. Counts, tallies and the stat line read the stored events and cover
 * all subscribed lanes; visible_lanes only narrows the choice for its callers. The judge is a
 * plain pointer that may be null; frames then still load, but there are no lanes.
 */
#include "lab/ReplayLabSession.h"

#include "game/CompReport.h"
#include "platform/JsonField.h"
#include "platform/JsonReal.h"
#include "runtime/Log.h"
#include "runtime/TextTrim.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tlw {

namespace {

// This is the one length check before parse reads fields up to index 3 * JOINT_COUNT, so it must
// stay greater than that index.
constexpr int MIN_FIELDS = 76;

// A real number, 0 for a field that is none (or not finite).
double number(std::string_view field)
{
    field = TextTrim::trimmed(field, TextTrim::LINE_SPACES);
    // from_chars rejects a leading plus sign, so "+1.5" needs it removed.
    if (!field.empty() && field.front() == '+')
        field.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The whole field has to be used up: "1.5x" gives 0, not 1.5. from_chars also accepts "inf"
    // and "nan", hence the finite test.
    if (ec != std::errc() || end != field.data() + field.size() || !std::isfinite(value))
        return 0.0;
    return value;
}

// Empty pieces are kept so that columns hold their positions: "a,,b" gives three pieces, and an
// empty text gives one empty piece. The views point into `text`, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string join(const std::vector<std::string>& pieces, std::string_view separator)
{
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i)
            out += separator;
        out += pieces[i];
    }
    return out;
}

bool ends_with(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

} // namespace

ReplayLabSession::ReplayLabSession(zysb::ZytReplay* replay)
    : m_replay(replay)
{
}

std::vector<ReplayFrame> ReplayLabSession::parse(std::string_view text)
{
    std::vector<ReplayFrame> frames;
    bool have_origin = false;
    double origin = 0;
    for (std::string_view raw : split(text, '\n')) {
        const std::string_view line = TextTrim::trimmed(raw, TextTrim::LINE_SPACES);
        if (line.empty())
            continue;
        const auto fields = split(line, ',');
        if (fields.size() < std::size_t(MIN_FIELDS))
            continue;
        const double clock = number(fields[0]);
        // The first line with enough fields sets time zero; shorter lines are skipped before they
        // can. Clocks 12000 and 12500 become 0 and 0.5 seconds.
        if (!have_origin) {
            origin = clock;
            have_origin = true;
        }
        ReplayFrame frame;
        frame.t = (clock - origin) / 1000.0;
        // Field 0 is the clock, so joint k takes fields 1 + 3k to 3 + 3k; joint 2 reads 7, 8 and
        // 9.
        for (int k = 0; k < JOINT_COUNT; ++k)
            frame.j[k] = Vec3 { float(number(fields[1 + 3 * k])), float(number(fields[2 + 3 * k])),
                float(number(fields[3 + 3 * k])) };
        frames.push_back(frame);
    }
    return frames;
}

// Drops the first two pieces and the last one and joins what lies between: "a_b_arm_raise_7.csv"
// gives "arm_raise". With three pieces or fewer nothing is left and the result is empty, which
// leaves the recording without lanes.
std::string ReplayLabSession::action_of(std::string_view file_name)
{
    std::string name(file_name);
    for (std::size_t at = name.find(".csv"); at != std::string::npos; at = name.find(".csv", at))
        name.erase(at, 4);
    const auto pieces = split(name, '_');
    if (pieces.size() < 3)
        return "";
    std::string action;
    for (std::size_t i = 2; i + 1 < pieces.size(); ++i) {
        if (i > 2)
            action += "_";
        action += pieces[i];
    }
    return action;
}

// A key that is not in the table gets the general label, so the stat line still has a word for it.
std::string ReplayLabSession::kind_label(std::string_view comp_key)
{
    for (const auto& kind : CompReport::KIND)
        if (kind.native_key == comp_key)
            return std::string(kind.label);
    return "代償";
}

bool ReplayLabSession::load_file(const std::string& path)
{
    // Path, frames and marks are replaced before the file is opened, so a failed open leaves the
    // new path with no frames and no marks.
    m_file = path;
    m_frames.clear();
    m_truth.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        m_title = "開不了：" + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    m_frames = parse(text.str());
    const std::string name = std::filesystem::path(path).filename().string();
    m_action = action_of(name);
    setup_lanes();
    rejudge();
    m_title = name + "\u3000·\u3000" + strf("%d 幀 / %.1f 秒", int(m_frames.size()), dur());
    // True means the file could be opened. One without a single usable line also ends here, titled
    // with 0 frames and 0.0 seconds.
    return true;
}

void ReplayLabSession::setup_lanes()
{
    m_lanes.clear();
    if (!m_replay)
        return;
    // Drops the previous recording's subscriptions, which would otherwise stay beside the new
    // ones.
    m_replay->unsubscribe_all();
    const std::vector<std::string> catalogue = m_replay->catalogue();
    if (m_action.empty())
        return;
    // A variant becomes a lane only if the catalogue lists it and the subscription succeeds. For
    // "raise", a catalogue with "raise" and "raise_v3" gives these two lanes, in this order.
    for (const std::string& name : { m_action, m_action + "_v2", m_action + "_v3" }) {
        if (std::find(catalogue.begin(), catalogue.end(), name) == catalogue.end())
            continue;
        if (m_replay->subscribe(name, true))
            m_lanes.push_back(name);
    }
}

std::vector<std::string> ReplayLabSession::visible_lanes() const
{
    if (m_show_all_lanes)
        return m_lanes;
    // The suffix is the outer loop, so a "_v3" lane wins over "_v2" wherever it stands in the
    // list. {x, x_v2} shows x_v2 alone; {x} matches neither and falls through to the full list.
    for (const char* tail : { "_v3", "_v2" })
        for (const std::string& lane : m_lanes)
            if (ends_with(lane, tail))
                return { lane };
    return m_lanes;
}

void ReplayLabSession::rejudge()
{
    m_events.clear();
    if (!m_replay || m_frames.empty())
        return;
    // The judge carries state from one feed to the next, so a repeated judging must not start
    // where the last one ended.
    m_replay->reset_state();
    // Creates an empty list for each lane. The lookup below relies on it: a record whose action
    // has no list is dropped.
    for (const std::string& lane : m_lanes)
        m_events[lane];
    std::vector<zysb::Vec3> joints(JOINT_COUNT);
    // Frames are fed in recorded order, and an event gets the index of the frame whose feed
    // returned it, which may lie after the movement began.
    for (std::size_t i = 0; i < m_frames.size(); ++i) {
        const ReplayFrame& frame = m_frames[i];
        for (int k = 0; k < JOINT_COUNT; ++k)
            joints[k] = zysb::Vec3 { frame.j[k].x, frame.j[k].y, frame.j[k].z };
        for (const zysb::Record& record : m_replay->feed(frame.t, joints)) {
            if (!record.is_object())
                continue;
            const auto lane = m_events.find(json_field<std::string>(record, "action", ""));
            if (lane == m_events.end())
                continue;
            JudgedEvent event;
            event.frame = int(i);
            event.stage = json_field<std::string>(record, "stage", "");
            event.comp_key = json_field<std::string>(record, "comp_key", "");
            event.comp_over = json_real(record, "comp_over", 0.0);
            // -1 stands for a value the record does not carry, which keeps it apart from a
            // reported 0.
            event.trunk = json_real(record, "trunk", -1.0);
            event.yaw = json_real(record, "yaw", -1.0);
            event.twist = json_real(record, "twist", -1.0);
            event.cancel_reason = int(json_real(record, "cancel_reason", 0.0));
            lane->second.push_back(std::move(event));
        }
    }
    refresh_stat();
}

// Times start at 0 with the first frame, so the last frame's time is the length; a single frame
// gives 0.
double ReplayLabSession::dur() const { return m_frames.empty() ? 0.0 : m_frames.back().t; }

const std::vector<JudgedEvent>& ReplayLabSession::events_of(const std::string& lane) const
{
    // A shared empty list lets the method return a reference for an unknown lane too. References
    // to real lanes end with the next rejudge, which clears the map.
    static const std::vector<JudgedEvent> none;
    const auto it = m_events.find(lane);
    return it == m_events.end() ? none : it->second;
}

int ReplayLabSession::count(const std::string& lane, std::string_view stage) const
{
    const auto& events = events_of(lane);
    return int(std::count_if(events.begin(), events.end(), [&](const JudgedEvent& e) { return e.stage == stage; }));
}

// The defaults of CompLines stand when there is no judge, no such operation or no usable record,
// and singly for each missing field. The limits are asked for at every tally, so a changed one
// counts at the next refresh_stat without judging again.
CompLines ReplayLabSession::comp_lines() const
{
    CompLines lines;
    if (!m_replay || !m_replay->has_operation("comp_lines"))
        return lines;
    const zysb::Record record = m_replay->comp_lines();
    if (!record.is_object())
        return lines;
    lines.trunk = json_real(record, "trunk", lines.trunk);
    lines.yaw = json_real(record, "yaw", lines.yaw);
    lines.twist = json_real(record, "twist", lines.twist);
    return lines;
}

// The tallies overlap: one completed repetition can count under n, trunk, yaw and twist at once,
// so they must not be added up. Cancelled ones add to void_posture alone, and only with reason 1.
// Completions with comp_over 0, 3 and 7 give n = 2 and worst = 7; a value equal to its limit does
// not count.
CompTally ReplayLabSession::compensated(const std::string& lane) const
{
    CompTally tally;
    const CompLines lines = comp_lines();
    for (const JudgedEvent& event : events_of(lane)) {
        if (event.stage == "cancel") {
            if (event.cancel_reason == 1)
                ++tally.void_posture;
            continue;
        }
        if (event.stage != "complete")
            continue;
        tally.kind = event.comp_key;
        if (event.comp_over > 0) {
            ++tally.n;
            tally.worst = std::max(tally.worst, event.comp_over);
        }
        if (event.trunk > lines.trunk)
            ++tally.trunk;
        if (event.yaw > lines.yaw)
            ++tally.yaw;
        if (event.twist > lines.twist)
            ++tally.twist;
    }
    return tally;
}

void ReplayLabSession::refresh_stat()
{
    std::vector<std::string> pieces;
    for (const std::string& lane : m_lanes) {
        pieces.push_back(
            strf("%s：完成 %d ／取消 %d", lane.c_str(), count(lane, "complete"), count(lane, "cancel")));
        const CompTally tally = compensated(lane);
        std::vector<std::string> comp;
        // The worst excess is rounded to whole degrees, halves upwards: 7.5 is shown as 8.
        if (tally.n > 0)
            comp.push_back(strf("%s %d 下（最多超過 %d°）", kind_label(tally.kind).c_str(), tally.n,
                int(std::lround(tally.worst))));
        if (tally.trunk > 0)
            comp.push_back(strf("軀幹傾斜 %d", tally.trunk));
        if (tally.yaw > 0)
            comp.push_back(strf("側身 %d", tally.yaw));
        if (tally.twist > 0)
            comp.push_back(strf("轉身 %d", tally.twist));
        if (tally.void_posture > 0)
            comp.push_back(strf("姿勢作廢 %d", tally.void_posture));
        if (!comp.empty())
            pieces.push_back("其中 " + join(comp, "、"));
    }
    if (!m_truth.empty()) {
        const int marks = int(m_truth.size());
        pieces.push_back(strf("我標了 %d 次", marks));
        // The rate compares numbers only, not whether an event lies near a mark, and can pass 100:
        // 5 completions against 4 marks show 125%. The test above keeps the divisor from being
        // zero.
        for (const std::string& lane : m_lanes)
            pieces.push_back(
                strf("%s 觸發率 %.0f%%", lane.c_str(), 100.0 * count(lane, "complete") / double(marks)));
    }
    m_stat = join(pieces, STAT_SEPARATOR);
}

void ReplayLabSession::set_truth(std::vector<int> marks)
{
    // Sorting keeps duplicates, so a frame marked twice counts twice in the rate. The stat line is
    // not rebuilt here; the caller runs refresh_stat afterwards, as marks_changed does.
    std::sort(marks.begin(), marks.end());
    m_truth = std::move(marks);
}

} // namespace tlw
