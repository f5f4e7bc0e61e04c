/*
 * Turns skeleton frames into CSV text and back, and picks the frame due at a given moment. Writing
 * builds on header_line() and row(), while reading leaves the parsing to the judges' reader and
 * converts its result. Times are stored as they are given; at() measures from the first frame's
 * time, so a recording need not start at zero.
 */
#include "zysb/SkeletonCsv.h"

#include "zysb/judges/RecordingCsv.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace tlw::zysb {

namespace {

// The joint names of the header, in the skeleton order.
constexpr const char* JOINT_NAMES[JOINT_COUNT] = { "SpineBase", "SpineMid", "Neck", "Head", "ShoulderL", "ElbowL",
    "WristL", "HandL", "ShoulderR", "ElbowR", "WristR", "HandR", "HipL", "KneeL", "AnkleL", "FootL", "HipR", "KneeR",
    "AnkleR", "FootR", "SpineShoulder", "HandTipL", "ThumbL", "HandTipR", "ThumbR" };

} // namespace

std::string SkeletonCsv::header_line()
{
    std::string line = "time";
    // The columns follow the order of the joints in SkeletonFrame::world, because row() writes
    // them by position; changing one order without the other mislabels the data.
    for (const char* name : JOINT_NAMES) {
        for (const char* axis : { "_x", "_y", "_z" })
            line += std::string(",") + name + axis;
    }
    return line;
}

std::string SkeletonCsv::row(const SkeletonFrame& frame)
{
    char field[64];
    std::snprintf(field, sizeof field, "%.4f", frame.time);
    std::string line = field;
    // Three decimals keep coordinates to the millimetre: 1.23456 is written as 1.235, so a frame
    // read back can differ slightly from the one written.
    for (const Vec3& p : frame.world) {
        std::snprintf(field, sizeof field, ",%.3f,%.3f,%.3f", p.x, p.y, p.z);
        line += field;
    }
    return line;
}

std::optional<std::vector<SkeletonFrame>> SkeletonCsv::read(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open recorded skeleton " + path;
        return std::nullopt;
    }
    // The judges read the same format; their reader serves both.
    judges::Recording recording;
    if (!judges::RecordingCsv::parse(std::string(std::istreambuf_iterator<char>(in), {}), recording)) {
        error = "recorded skeleton " + path + " holds no frame";
        return std::nullopt;
    }
    // `times` and `frames` of the recording run in parallel, one entry each per frame.
    std::vector<SkeletonFrame> frames(recording.frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        frames[i].time = recording.times[i];
        for (size_t j = 0; j < frames[i].world.size(); ++j) {
            const judges::V3& p = recording.frames[i][j];
            // The judges' coordinates are narrowed to float here.
            frames[i].world[j] = Vec3 { float(p.x), float(p.y), float(p.z) };
        }
    }
    return frames;
}

bool SkeletonCsv::write(const std::string& path, const std::vector<SkeletonFrame>& frames, std::string& error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path);
    // A bare file name has no parent to create. A failure to create the folder is not tested here;
    // it shows when the stream below cannot open.
    if (target.has_parent_path())
        fs::create_directories(target.parent_path(), ec);
    std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << header_line() << "\n";
        for (const SkeletonFrame& frame : frames)
            out << row(frame) << "\n";
        out.flush();
        // Stream errors stick, so this one test after the flush covers the opening and each write
        // before it.
        if (!out) {
            error = "cannot write " + temporary;
            return false;
        }
    }
    // The inner block has closed the stream by now, so the rename moves a finished file.
    fs::rename(temporary, path, ec);
    if (ec) {
        error = "cannot move " + temporary + " into place";
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

// Needs at least one frame, sorted by ascending time; the result refers into `frames` and lives
// only as long as that vector.
const SkeletonFrame& SkeletonCsv::at(const std::vector<SkeletonFrame>& frames, double t)
{
    double due = frames.front().time + t;
    // Finds the first frame later than `due`, so the one before it is wanted. With times 10.0,
    // 10.1 and 10.2 and t = 0.15, due is 10.15, `after` points at 10.2 and the frame at 10.1 is
    // returned.
    auto after = std::upper_bound(frames.begin(), frames.end(), due,
        [](double value, const SkeletonFrame& frame) { return value < frame.time; });
    // Only a negative `t` reaches the first case, and it gets the first frame.
    return after == frames.begin() ? frames.front() : *(after - 1);
}

} // namespace tlw::zysb
