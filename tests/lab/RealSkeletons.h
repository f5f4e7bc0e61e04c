#pragma once
// RealSkeletons: the recorded skeletons of ../shared/data/real-skeletons,
// read in place beside the checkout (never copied into the tree). A
// recording is a header line, then per frame the time in seconds and 75
// joint fields (x, y, z of the 25 joints).

#include "common/Joints.h"
#include "lab/MotionRecording.h"
#include "tests/support/SourceRoot.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tlw::test {

class RealSkeletons {
public:
    struct Frame {
        double t = 0; // seconds
        WorldJoints joints {};
    };

    static std::filesystem::path folder() { return source_root() / ".." / "shared" / "data" / "real-skeletons"; }

    // The frames of one recording; rows with fewer than 76 fields are passed
    // over. Empty when it cannot be read.
    static std::vector<Frame> read(const std::filesystem::path& path)
    {
        std::vector<Frame> frames;
        std::ifstream in(path);
        std::string line;
        std::getline(in, line); // header
        while (std::getline(in, line)) {
            std::vector<double> fields;
            std::stringstream row(line);
            for (std::string field; std::getline(row, field, ',');)
                fields.push_back(std::strtod(field.c_str(), nullptr));
            if (fields.size() < 76)
                continue;
            Frame frame;
            frame.t = fields[0];
            for (int k = 0; k < JOINT_COUNT; ++k)
                frame.joints[std::size_t(k)] = { float(fields[std::size_t(1 + 3 * k)]),
                    float(fields[std::size_t(2 + 3 * k)]), float(fields[std::size_t(3 + 3 * k)]) };
            frames.push_back(frame);
        }
        return frames;
    }

    // A recording as motion recording lines, its time 0 at 120 s, every line
    // with the grip values `grip`; "" when it cannot be read.
    static std::string motion_recording(const std::filesystem::path& path, Vec2 grip)
    {
        std::string out;
        for (const Frame& frame : read(path)) {
            if (!out.empty())
                out += "\n";
            out += MotionRecording::line(120000 + std::llround(frame.t * 1000.0), frame.joints, grip);
        }
        return out;
    }
};

} // namespace tlw::test
