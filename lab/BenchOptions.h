#pragma once
// BenchOptions: the options of one bench run, handed to the sensing host's
// bench start as a record (to_record), since the host sits below the lab.

#include <nlohmann/json.hpp>

#include <string>

namespace tlw {

struct BenchOptions {
    std::string name = "run";
    std::string replay;       // absolute camera-replay folder, "" for the live camera
    bool realtime = false;
    bool loop = false;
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
    int w = 640;
    int h = 480;
    int matte = 0; // -2 colour off, -1 raw, 0 union crop, 1 per person, 2 full frame, 3 pose mask
    bool lite = false;
    bool hands = false;
    // The bench's own.
    double warmup = 0;
    int warmup_frames = 0;
    double seconds = 0;
    double cooldown = 0;
    double src_fps = 0;
    int src_frames = 0;

    nlohmann::json to_record() const;
    // Fields of `record` over the defaults; fields of another kind are ignored.
    static BenchOptions from_record(const nlohmann::json& record);
};

} // namespace tlw
