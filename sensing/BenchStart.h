#pragma once
// BenchStart: how SensorHost::bench_start sets up and starts the bench's own
// core. The bench's run options (lab/BenchOptions) extend it and read it from
// their plan file; the host sees only these typed fields.

#include <string>

namespace tlw {

struct BenchStart {
    std::string replay;         // absolute camera-replay folder, "" for the live camera
    bool realtime = false;      // replay pacing: the footage's own frame rate
    bool loop = false;          // replay pacing: start again at the end
    std::string seg = "square"; // "square", "landscape", "none" or a model file path
    int mat_engine = 0;
    int mat_delegate = 0;
    int mat_w = 0;
    int mat_h = 0;
    int mat_norm = 0;
    int pose_delegate = 0;
    int camera = 0;
    double det = 0.5;
    double presence = 0.5;
    double tracking = 0.5;
    bool pose_masks = false;
    int max_users = 1;
    int w = 640; // capture size, pixels
    int h = 480;
    int matte = 0; // -2 colour off, -1 raw, 0 union crop, 1 per person, 2 full frame, 3 pose mask
    bool lite = false;
    bool hands = false;

    bool operator==(const BenchStart&) const = default;
};

} // namespace tlw
