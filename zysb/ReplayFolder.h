#pragma once
// ReplayFolder: a camera-replay folder, the recorded camera that the core
// plays instead of a live one.
//
//   manifest.json   {"width", "height", "fps", "frames"} and optionally
//                   "loop" (true), "hfov_deg" (60), "people" ("people.csv"),
//                   "color" and "matte" (folders of per-frame images),
//                   "source" (a free description)
//   people.csv      one header line, then one row per person and frame:
//                   frame, slot, person_id, tracking_state, 25 screen joints
//                   (x, y normalised with y up), 25 world joints (x, y, z in
//                   metres, y up), 25 confidences: 154 fields
//   color/000000.png (or .jpg)   colour frame 0, width x height
//   matte/000000.png (or .jpg)   the person matte of frame 0, grey
//
// Names in the manifest are plain names inside the folder (no separator,
// no ".."). The people of every frame are read at load; images are decoded
// on demand, on the thread that asks.

#include "zysb/zysb.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tlw::zysb {

constexpr int REPLAY_CSV_FIELDS = 4 + JOINT_COUNT * 2 + JOINT_COUNT * 3 + JOINT_COUNT;

struct ReplayPerson {
    int slot = 0;
    int person_id = 0;
    int tracking_state = TRACKING_TRACKED;
    std::array<Vec2, JOINT_COUNT> screen {}; // normalised, y up
    std::array<Vec3, JOINT_COUNT> world {};  // metres, y up
    std::array<float, JOINT_COUNT> confidence {};
};

struct ReplayManifest {
    int width = 0;
    int height = 0;
    double fps = 0.0;
    int frames = 0;
    bool loop = true;
    double hfov_deg = 60.0;
    std::string people = "people.csv";
    std::string color; // "" no colour frames
    std::string matte; // "" no matte frames
    std::string source;
};

class ReplayFolder {
public:
    // Reads the manifest and the people; nothing, with the reason in
    // `error`, when the folder cannot be played. Malformed people rows are
    // skipped and counted.
    static std::optional<ReplayFolder> load(const std::string& folder, std::string& error);
    // True for a name that stays inside the folder.
    static bool plain_name(const std::string& name);
    // The recorded person as a live writer takes it: its joints, the box
    // around its screen joints as crop rectangle, its head as head point.
    static LivePerson live_person(const ReplayPerson& recorded);

    const std::string& folder() const { return m_folder; }
    const ReplayManifest& manifest() const { return m_manifest; }
    int frame_count() const { return m_manifest.frames; }
    const std::vector<ReplayPerson>& people(int frame) const;
    int malformed_rows() const { return m_malformed_rows; }

    bool has_color() const { return !m_manifest.color.empty(); }
    bool has_matte() const { return !m_manifest.matte.empty(); }
    // Decodes frame `frame`'s colour image (RGBA, alpha 255) into `out`;
    // false when it is missing, unreadable or not of the manifest's size.
    bool load_color(int frame, Image& out, std::string& error) const;
    // Decodes the frame's matte into `alpha` (one byte a pixel).
    bool load_matte(int frame, std::vector<uint8_t>& alpha, std::string& error) const;

private:
    bool read_people(std::string& error);
    std::string frame_file(const std::string& subfolder, int frame) const;

    std::string m_folder;
    ReplayManifest m_manifest;
    std::vector<std::vector<ReplayPerson>> m_people;
    int m_malformed_rows = 0;
};

} // namespace tlw::zysb
