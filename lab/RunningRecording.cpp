/*
 * Gathers one text line per tracked frame and turns the batch into a file each time it is sealed.
 * start sets the action and the part clock, frame adds lines and seals by itself once the part is
 * over time, and seal can also be called from outside in between. Each sealed path joins a list
 * that take_sealed hands over and empties, while last_path keeps the newest.
 */
#include "lab/RunningRecording.h"

#include "lab/ActionLabTables.h"
#include "lab/MotionRecording.h"
#include "platform/Files.h"
#include "runtime/Log.h"

#include <cstdio>
#include <utility>

namespace tlw {

namespace {

// Tries at most this many later stamps before giving up on a free name.
constexpr int MAX_STAMP_STEPS = 3600;

} // namespace

LabClock LabClock::system()
{
    return LabClock { [] { return LocalClock::msec(); }, [] { return LocalClock::now(); } };
}

RunningRecording::RunningRecording(std::filesystem::path private_data, LabClock clock)
    : m_private(std::move(private_data))
    , m_clock(std::move(clock))
{
}

void RunningRecording::start(std::string action)
{
    m_action = std::move(action);
    m_part = 0;
    m_t0 = m_clock.msec();
    m_lines.clear();
}

void RunningRecording::frame(bool tracked, const WorldJoints& joints, Vec2 grip)
{
    if (m_action.empty() || !tracked)
        return;
    const std::int64_t now = m_clock.msec();
    m_lines.push_back(MotionRecording::line(now, joints, grip));
    // The line that crosses the limit still belongs to the old part: with m_t0 = 1000 a frame at
    // 31000 changes nothing, while one at 31001 is added, sealed with part 0 and opens part 1.
    // seal has to run before ++m_part because it puts m_part into the file name.
    if (now - m_t0 > PART_MS) {
        seal();
        m_t0 = now;
        ++m_part;
    }
}

bool RunningRecording::name_taken(const std::string& name) const
{
    const auto outbox = m_private / OUTBOX;
    return Files::exists(folder() / name) || Files::exists(folder() / (name + ".lzma"))
        || Files::exists(outbox / name) || Files::exists(outbox / (name + ".lzma"));
}

bool RunningRecording::seal()
{
    if (m_action.empty() || m_lines.empty()) {
        m_lines.clear();
        return false;
    }
    const size_t count = m_lines.size();
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        if (i)
            text += '\n';
        text += m_lines[i];
    }
    // Emptied before the steps that can fail: after a failed seal these lines are not kept for
    // another try, and the next frames start a new batch.
    m_lines.clear();

    if (auto made = Files::make_folders(folder()); !made) {
        Log::warn("[VazudiZiv] 錄製封檔失敗：%s", made.error().c_str());
        return false;
    }
    const LocalDateTime now = m_clock.now();
    std::string name;
    // If the name for 12:00:00 is taken, 12:00:01 is tried next; step 0 is the present time, so
    // the search ends an hour ahead.
    for (int step = 0; step <= MAX_STAMP_STEPS; ++step) {
        name = MotionRecording::file_name(MotionRecording::stamp(MotionRecording::add_seconds(now, step)), m_action, m_part);
        if (!name_taken(name))
            break;
        if (step == MAX_STAMP_STEPS) {
            Log::warn("[VazudiZiv] 錄製封檔失敗：no free name for %s", name.c_str());
            return false;
        }
    }
    const std::string path = (folder() / name).string();
    if (auto written = Files::write_text(path, text); !written) {
        Log::warn("[VazudiZiv] 錄製封檔失敗：%s", written.error().c_str());
        return false;
    }
    m_last_path = path;
    m_sealed.push_back(path);
    Log::info("[VazudiZiv] 錄製封檔：%s（%zu 幀）", path.c_str(), count);
    return true;
}

std::vector<std::string> RunningRecording::take_sealed() { return std::exchange(m_sealed, {}); }

std::string RunningRecording::status_line(bool tracked) const
{
    if (m_action.empty())
        return "";
    const std::int64_t now = m_clock.msec();
    // The dot changes every 600 ms: filled at 500 ms, hollow at 700 ms, filled again at 1200 ms.
    const char* dot = (now / 600) % 2 == 0 ? "●" : "○";
    const std::string gap = "\u3000";
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.0fs", static_cast<double>(now - m_t0) / 1000.0);
    std::string text = std::string(dot) + " 錄製中 " + ActionLabTables::display_name(m_action);
    text += gap + seconds;
    text += gap + "第 " + std::to_string(m_part + 1) + " 檔";
    text += gap + std::to_string(m_lines.size()) + " 幀";
    if (!tracked)
        text += "（未偵測到人，暫停累積）";
    return text;
}

} // namespace tlw
