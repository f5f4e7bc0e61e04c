/*
 * Records skeleton rows to a CSV file while a session runs. start() opens a ".part" file, add()
 * appends one row per call, and stop() closes the file and renames it to its final name. A write
 * error along the way is remembered and reported by stop(), so a damaged recording keeps its
 * ".part" name.
 */
#include "zysb/SkeletonRecorder.h"

#include "zysb/SafeFileName.h"
#include "zysb/WriterLock.h"

#include <filesystem>
#include <system_error>

namespace tlw::zysb {

namespace fs = std::filesystem;

// Finishes a recording still open; nobody is left to receive the error, so it is dropped.
SkeletonRecorder::~SkeletonRecorder()
{
    std::string error;
    stop(error);
}

std::string SkeletonRecorder::header_line()
{
    static const char* AXES[] = { "x", "y", "z" };
    std::string line = "time,slot,person_id";
    for (int j = 0; j < JOINT_COUNT; ++j)
        for (const char* axis : AXES)
            line += ",j" + std::to_string(j) + "_" + axis;
    return line;
}

std::string SkeletonRecorder::free_path(const std::string& folder, const std::string& stem)
{
    // A finished recording is never replaced: a repeated key takes the next
    // free number ("<key>-2.csv", "<key>-3.csv", ...).
    std::error_code ec;
    for (int n = 1;; ++n) {
        std::string name = n == 1 ? stem : stem + "-" + std::to_string(n);
        fs::path path = fs::path(folder) / (name + ".csv");
        fs::path part = fs::path(folder) / (name + ".csv.part");
        // Both names must be free, since a ".part" file may belong to a recording in progress.
        // With "run.csv" and "run-2.csv.part" present, "run" gives "run-3.csv".
        if (!fs::exists(path, ec) && !fs::exists(part, ec))
            return path.string();
    }
}

bool SkeletonRecorder::start(const std::string& folder, const std::string& activity_key, std::string& error)
{
    std::string ignored;
    // Finishes any recording still open, because the paths and the file handle are about to be
    // replaced.
    stop(ignored);
    std::error_code ec;
    fs::create_directories(folder, ec);
    m_path = free_path(folder, SafeFileName::from_key(activity_key));
    m_part_path = m_path + ".part";
    // "x" never opens a file another recorder is writing.
    m_file = std::fopen(m_part_path.c_str(), "wbx");
    if (!m_file) {
        error = "cannot write the skeleton recording " + m_part_path;
        return false;
    }
    // The lock lasts while the file is open: a recording left by a killed
    // process is found unlocked and finished by the app's next start.
    WriterLock::hold(m_file);
    // Negative means that no row has come yet; add() then takes its first time as zero.
    m_start_time = -1.0;
    m_write_failed = std::fprintf(m_file, "%s\n", header_line().c_str()) < 0;
    return true;
}

void SkeletonRecorder::add(double t, int slot, int person_id, const std::array<Vec3, JOINT_COUNT>& world)
{
    if (!m_file)
        return;
    if (m_start_time < 0.0)
        m_start_time = t;
    char row[4096];
    // Times are relative to the first row: with a first `t` of 12.5, a row at 12.54 is stored as
    // 0.0400.
    int n = std::snprintf(row, sizeof row, "%.4f,%d,%d", t - m_start_time, slot, person_id);
    for (const Vec3& joint : world) {
        // snprintf returns the length it needed, not the length it wrote. Once `n` reaches the
        // buffer size, the remaining size below would wrap around, so the loop ends here.
        if (n < 0 || n >= int(sizeof row))
            break;
        n += std::snprintf(row + n, sizeof row - size_t(n), ",%.5f,%.5f,%.5f", joint.x, joint.y, joint.z);
    }
    // A row that did not fit is left out and marks the whole recording as failed.
    if (n < 0 || n >= int(sizeof row) || std::fprintf(m_file, "%s\n", row) < 0)
        m_write_failed = true;
}

std::string SkeletonRecorder::stop(std::string& error)
{
    // With no recording open the result is empty too, but `error` stays untouched, which tells
    // this case from a failure.
    if (!m_file)
        return "";
    bool ok = std::fflush(m_file) == 0 && !m_write_failed;
    // Closing can report a late write error, so its result counts as well; the file is closed
    // whatever came before.
    ok = std::fclose(m_file) == 0 && ok;
    m_file = nullptr;
    std::error_code ec;
    if (!ok) {
        error = "the skeleton recording " + m_part_path + " could not be written whole";
        return "";
    }
    fs::rename(m_part_path, m_path, ec);
    if (ec) {
        error = "cannot move the skeleton recording into place: " + m_path;
        return "";
    }
    return m_path;
}

} // namespace tlw::zysb
