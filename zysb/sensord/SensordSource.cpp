/*
 * Opens a path as one of two kinds of source and turns a frame index into a LiveFrame. The choice
 * made in open() lasts: whether m_replay is set decides the branch in frame() and the text in
 * describe(). Replay frames are read from the folder by index, while skeleton frames are looked up
 * by time and projected through the stored camera. Both paths refill the same member buffers, so
 * each call to frame() overwrites the previous one's data.
 */
#include "zysb/sensord/SensordSource.h"

#include "zysb/Matting.h"

#include <cmath>
#include <filesystem>

namespace tlw::zysb {

namespace {

constexpr int HEAD = 3;
constexpr int RECORDING_TRACK_ID = 1;

} // namespace

std::optional<SensordSource> SensordSource::open(
    const std::string& path, const PinholeCamera& camera, double recording_fps, std::string& error)
{
    SensordSource source;
    source.m_path = path;
    std::error_code ec;
    // With the error_code overload, a path that can't be examined yields false instead of throwing
    // and is then tried as a skeleton file.
    if (std::filesystem::is_regular_file(std::filesystem::path(path) / "manifest.json", ec)) {
        source.m_replay = ReplayFolder::load(path, error);
        if (!source.m_replay)
            return std::nullopt;
        const ReplayManifest& m = source.m_replay->manifest();
        source.m_fps = m.fps;
        source.m_frames = m.frames;
        source.m_loop = m.loop;
        source.m_size = Size { m.width, m.height };
        return source;
    }
    auto recording = SkeletonCsv::read(path, error);
    if (!recording)
        return std::nullopt;
    source.m_recording = std::move(*recording);
    source.m_camera = camera;
    source.m_fps = recording_fps;
    double seconds = source.m_recording.back().time - source.m_recording.front().time;
    // The +1 counts the frame at time zero: 2 s at 30 fps gives 61 frames, and a single sample
    // gives 1.
    source.m_frames = std::max(1, int(std::floor(seconds * recording_fps)) + 1);
    source.m_size = Size { camera.width, camera.height };
    return source;
}

std::string SensordSource::describe() const
{
    return std::string(m_replay ? "camera-replay folder " : "recorded skeleton ") + m_path;
}

LiveFrame SensordSource::frame(int index)
{
    m_people.clear();
    LiveFrame frame;
    if (m_replay) {
        for (const ReplayPerson& recorded : m_replay->people(index))
            m_people.push_back(ReplayFolder::live_person(recorded));
        // A failed colour load isn't reported: the frame still carries its people, with no colour
        // set.
        std::string error;
        if (m_replay->has_color() && m_replay->load_color(index, m_colour, error)) {
            frame.color = &m_colour;
            if (m_replay->has_matte() && m_replay->load_matte(index, m_matte, error)) {
                Matting::apply_matte(m_colour, m_matte, Matting::FULL_FRAME, {});
                frame.matte_in_alpha = true;
            } else {
                Matting::clear_alpha(m_colour);
            }
        }
    } else {
        // Index 15 at 30 fps asks for the pose at 0.5 s.
        const SkeletonFrame& recorded = SkeletonCsv::at(m_recording, double(index) / m_fps);
        LivePerson person;
        person.slot = 0;
        person.id = RECORDING_TRACK_ID;
        person.world = recorded.world;
        for (int j = 0; j < JOINT_COUNT; ++j) {
            person.screen[size_t(j)] = m_camera.project(recorded.world[size_t(j)]);
            person.confidence[size_t(j)] = 0.95f;
        }
        // Needs every joint projected first, since the box is computed from the screen points.
        person.crop_rect = Matting::person_box(person.screen);
        person.head_viewport = person.screen[HEAD];
        m_people.push_back(person);
    }
    frame.people = m_people;
    return frame;
}

} // namespace tlw::zysb
