#pragma once
// PlayerFaces: the game screen's photographs of its players in a live game on
// the sensor. It samples a face tile of every present player about once a
// second and at every scoring moment (at most once per drawn frame) into a
// face archive, keeps the primary player's live face (a round, mirrored crop)
// fed to the main body view, and at the end saves each slot's best face and
// face strip under the user database root. Games on a recording, the
// developer source or the pointer make no archive and take no faces.

#include "runtime/Geometry.h"
#include "runtime/Image.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tlw {

class FaceArchive;
class LiveFaceView;
class Sensor;
class ZysbSource;

class PlayerFaces {
public:
    static constexpr int SLOTS = 6;
    static constexpr float FACE_ZOOM = 0.72f;
    static constexpr double SAMPLE_SEC = 1.0;
    static constexpr double DEFAULT_FEED_SEC = 0.33;
    // The live face's head point jumps past this distance, else follows by FOLLOW_SHARE.
    static constexpr float JUMP_PX = 80.0f;
    static constexpr float FOLLOW_SHARE = 0.18f;

    PlayerFaces();
    ~PlayerFaces();
    PlayerFaces(const PlayerFaces&) = delete;
    PlayerFaces& operator=(const PlayerFaces&) = delete;

    // Play start of a live game: an archive of six slots over the session length.
    void start(double session_sec);
    bool has_archive() const { return m_archive != nullptr; }
    const FaceArchive* archive() const { return m_archive.get(); }
    FaceArchive* archive() { return m_archive.get(); }

    // One frame of play with a tracked body: advances the face and live-face
    // clocks and samples or feeds when they come due (a false answer, no
    // colour image, leaves the clock to try again next frame).
    void frame(double dt, ZysbSource& source, Sensor* sensor, int64_t frame_number, double session_time,
        int primary_slot, LiveFaceView* view);
    // One sample of every present player; false when no colour image was there.
    bool sample_all(ZysbSource& source, Sensor* sensor, int64_t frame_number, double session_time);
    // The primary player's live face to the view; false when no colour image was there.
    bool feed_live_face(ZysbSource& source, Sensor* sensor, int primary_slot, LiveFaceView* view);
    // Seconds between live face updates, fixed at the first call.
    double feed_period(Sensor* sensor);

    // The in-process core's head point of the slot in pixels of the image; zero when unusable.
    static Vec2 wire_head_px(Sensor* sensor, int slot, const Image* image);
    // A head viewport point (normalised, y up) in pixels; zero unless strictly inside 0..1.
    static Vec2 viewport_to_px(Vec2 viewport, int width, int height);
    // The kept point moved toward `point`: a jump when it is zero or far, else a share of the way.
    static Vec2 smooth(Vec2 kept, Vec2 point);
    // The centred FACE_ZOOM square of the tile, mirrored, inside a circle.
    Image face_circle(const Image& tile);

    // Saves every slot that has a best face; gives the six activity ids
    // ("" where nothing was saved). Without an archive nothing is touched.
    std::vector<std::string> save(const std::string& session_id, const std::string& root);

    int64_t face_frame() const { return m_face_frame; }
    // Tiles handed to the archive so far, all slots together.
    int samples_added() const { return m_samples_added; }
    const std::array<int, SLOTS>& slot_tracks() const { return m_slot_track; }

private:
    std::unique_ptr<FaceArchive> m_archive;
    std::array<int, SLOTS> m_slot_track;
    int64_t m_face_frame = -1;
    double m_feed_period = 0.0;
    Vec2 m_head_kept;
    Vec2 m_neck_kept;
    std::optional<Image> m_mask;
    double m_face_clock = 0.0;
    double m_live_clock = 0.0;
    int m_samples_added = 0;
};

} // namespace tlw
