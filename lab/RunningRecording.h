#pragma once
// RunningRecording: the motion recording of the action lab's chosen action.
// Lines are gathered in memory while a body is tracked and written once per
// seal (MotionRecording's format) into motion_rec of the private data folder,
// through an atomic write. A part rolls over at the first recorded frame
// after 30 s of its clock; other seals keep the part number and its clock, so
// the recording goes on in the same part under a later stamp. A file name
// already used in motion_rec or lab_outbox (raw or packed) moves the stamp on
// by a second, so no seal overwrites another. Main thread only.

#include "common/Joints.h"
#include "platform/LocalClock.h"
#include "runtime/Geometry.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tlw {

struct LabClock {
    std::function<std::int64_t()> msec;    // the ms clock (since the app started)
    std::function<LocalDateTime()> now;     // local date and time
    static LabClock system();
};

class RunningRecording {
public:
    static constexpr std::int64_t PART_MS = 30000;
    static constexpr std::string_view OUTBOX = "lab_outbox";

    RunningRecording(std::filesystem::path private_data, LabClock clock);

    // A new recording: part 0, part clock now, no lines. The caller seals first.
    void start(std::string action);
    // One app frame: with an action chosen and a body tracked, appends the
    // line and rolls the part over when its clock passed 30 s.
    void frame(bool tracked, const WorldJoints& joints, Vec2 grip);
    // Writes the gathered lines, if any, and empties them; true when a file was written.
    bool seal();

    const std::string& action() const { return m_action; }
    int part() const { return m_part; }
    std::int64_t part_start_ms() const { return m_t0; }
    size_t line_count() const { return m_lines.size(); }
    const std::string& last_path() const { return m_last_path; }
    // The files sealed since the last call, oldest first; the list is emptied.
    std::vector<std::string> take_sealed();
    const std::vector<std::string>& sealed() const { return m_sealed; }
    std::filesystem::path folder() const { return m_private / "motion_rec"; }

    // The status line: "" before a choice, else the blinking dot, the name,
    // the part's seconds, its number from 1 and the lines gathered.
    std::string status_line(bool tracked) const;

private:
    bool name_taken(const std::string& name) const;

    std::filesystem::path m_private;
    LabClock m_clock;
    std::string m_action;
    int m_part = 0;
    std::int64_t m_t0 = 0;
    std::vector<std::string> m_lines;
    std::string m_last_path;
    std::vector<std::string> m_sealed;
};

} // namespace tlw
