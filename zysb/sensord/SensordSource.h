#pragma once
// SensordSource: what the external sensor service plays, frame by frame: a
// camera-replay folder (its people, colour and matte) or a recorded skeleton
// of one person (slot 0), projected through a pinhole camera.

#include "zysb/PinholeCamera.h"
#include "zysb/ReplayFolder.h"
#include "zysb/SkeletonCsv.h"
#include "zysb/zysb.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tlw::zysb {

class SensordSource {
public:
    // A folder with a manifest.json plays as a camera replay; any other path
    // as a recorded skeleton at `recording_fps` through `camera`.
    static std::optional<SensordSource> open(
        const std::string& path, const PinholeCamera& camera, double recording_fps, std::string& error);

    double fps() const { return m_fps; }
    int frame_count() const { return m_frames; }
    bool loops() const { return m_loop; }
    Size capture_size() const { return m_size; }
    bool has_colour() const { return m_replay && m_replay->has_color(); }
    // The sensor type a reader sees: a camera replay or a skeleton recording.
    int sensor_type() const { return m_replay ? SENSOR_TYPE_CAMERA_REPLAY : SENSOR_TYPE_SKELETON_RECORDING; }
    std::string describe() const;

    // The frame's people (and colour, when the folder has it); the colour
    // image stays valid until the next call.
    LiveFrame frame(int index);

private:
    std::optional<ReplayFolder> m_replay;
    std::vector<SkeletonFrame> m_recording;
    PinholeCamera m_camera;
    std::string m_path;
    double m_fps = 30.0;
    int m_frames = 0;
    bool m_loop = true;
    Size m_size;
    std::vector<LivePerson> m_people;
    Image m_colour;
    std::vector<uint8_t> m_matte;
};

} // namespace tlw::zysb
