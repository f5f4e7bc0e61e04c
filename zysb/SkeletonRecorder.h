#pragma once
// SkeletonRecorder: the core's recording of the live skeletons into
// <folder>/<safe key>.csv. One header line, then one row per person and
// frame: time (seconds since the recording started), slot, person id and 25
// world joints (x, y, z in metres, y up): 78 fields.
//
// Rows go to "<name>.csv.part" while recording; stop() renames the finished
// file into place, so a reader never sees half a recording under the final
// name. The unfinished file is held under a writer lock (WriterLock) while it
// is open, so one left behind by a killed process can be told from one still
// being written. A repeated key never replaces an earlier recording: it is
// written under the next free numbered name, "<name>-2.csv", "<name>-3.csv", ...

#include "zysb/zysb.h"

#include <array>
#include <cstdio>
#include <string>

namespace tlw::zysb {

class SkeletonRecorder {
public:
    SkeletonRecorder() = default;
    ~SkeletonRecorder();
    SkeletonRecorder(const SkeletonRecorder&) = delete;
    SkeletonRecorder& operator=(const SkeletonRecorder&) = delete;

    static std::string header_line();

    // Ends a running recording first. False, with the reason, when the file
    // cannot be made (the folder is created when missing).
    bool start(const std::string& folder, const std::string& activity_key, std::string& error);
    bool is_recording() const { return m_file != nullptr; }
    void add(double t, int slot, int person_id, const std::array<Vec3, JOINT_COUNT>& world);
    // The finished file's path; "" when nothing was recording or it could not
    // be finished (`error` says why).
    std::string stop(std::string& error);
    // Time of the first row added, or -1 before it.
    double start_time() const { return m_start_time; }
    void set_start_time(double t) { m_start_time = t; }

private:
    static std::string free_path(const std::string& folder, const std::string& stem);

    std::FILE* m_file = nullptr;
    std::string m_path;
    std::string m_part_path;
    double m_start_time = -1.0;
    bool m_write_failed = false;
};

} // namespace tlw::zysb
