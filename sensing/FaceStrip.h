#pragma once
// FaceStrip: writes the faces of a live game under the user database root:
// UserProfile/<slot>.png (the slot's best face) and, per slot and activity,
// UserProfile/<activity>/faces_v1.png (an atlas of the strip tiles, frame 0
// in the bottom band, every tile upside down: a bottom-left pixel origin)
// with its manifest faces_v1.json. Stateless.

#include "sensing/FaceStripSource.h"

#include <string>

namespace tlw {

struct FaceSaveResult {
    bool ok = false;     // the best face file was written
    int frame_count = 0; // frames of a complete strip and manifest
    std::string best_path;
    std::string strip_path;
    std::string manifest_path;
};

class FaceStrip {
public:
    static constexpr int TILE_SIZE = 256;
    static constexpr const char* STRIP_FILENAME = "faces_v1.png";
    static constexpr const char* MANIFEST_FILENAME = "faces_v1.json";
    static constexpr const char* FORMAT_VERSION = "facestrip-2";
    static constexpr const char* PROFILE_FOLDER = "UserProfile";

    // `track_id` below 0: none. Each failed step logs a warning and ends the
    // save; the result tells how far it came.
    static FaceSaveResult save(int slot, const std::string& activity_id, const FaceStripSource* archive,
        const std::string& out_root, int track_id = -1);
    static std::string build_manifest(int slot, const std::string& activity_id,
        const std::vector<std::shared_ptr<const StripFrame>>& frames, int track_id = -1);
    // Deletes 0.png up to (max_slots - 1).png of the profile folder.
    static void clear_best_faces(const std::string& out_root, int max_slots = 6);
    static std::string user_profile_dir(const std::string& out_root);
    // Back slashes become slashes and trailing slashes go.
    static std::string normalise_folder(const std::string& folder);
};

} // namespace tlw
