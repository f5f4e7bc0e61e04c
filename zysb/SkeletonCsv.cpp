#include "zysb/SkeletonCsv.h"

#include "zysb/CsvFields.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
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
    std::vector<SkeletonFrame> frames;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (header) {
            header = false;
            continue;
        }
        auto fields = CsvFields::split(CsvFields::trim(line));
        if (fields.size() < size_t(FIELDS))
            continue;
        SkeletonFrame frame;
        bool ok = CsvFields::number(fields[0], frame.time);
        for (int j = 0; ok && j < JOINT_COUNT; ++j) {
            double v[3];
            for (int k = 0; k < 3; ++k)
                ok = ok && CsvFields::number(fields[size_t(1 + 3 * j + k)], v[k]);
            frame.world[size_t(j)] = Vec3 { float(v[0]), float(v[1]), float(v[2]) };
        }
        if (ok)
            frames.push_back(frame);
    }
    if (frames.empty()) {
        error = "recorded skeleton " + path + " holds no frame";
        return std::nullopt;
    }
    return frames;
}

bool SkeletonCsv::write(const std::string& path, const std::vector<SkeletonFrame>& frames, std::string& error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path);
    if (target.has_parent_path())
        fs::create_directories(target.parent_path(), ec);
    std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << header_line() << "\n";
        for (const SkeletonFrame& frame : frames)
            out << row(frame) << "\n";
        out.flush();
        if (!out) {
            error = "cannot write " + temporary;
            return false;
        }
    }
    fs::rename(temporary, path, ec);
    if (ec) {
        error = "cannot move " + temporary + " into place";
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

const SkeletonFrame& SkeletonCsv::at(const std::vector<SkeletonFrame>& frames, double t)
{
    double due = frames.front().time + t;
    auto after = std::upper_bound(frames.begin(), frames.end(), due,
        [](double value, const SkeletonFrame& frame) { return value < frame.time; });
    return after == frames.begin() ? frames.front() : *(after - 1);
}

} // namespace tlw::zysb
