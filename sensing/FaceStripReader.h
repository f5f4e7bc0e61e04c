#pragma once
// FaceStripReader: reads back what FaceStrip wrote (and strips of the same
// layout from earlier writers): the faces of one activity, best first, and
// a slot's best face. Never writes and never logs; anything missing or
// malformed gives the defaults or nothing. Textures are made only when a
// canvas is given.

#include "runtime/Image.h"
#include "runtime/Texture.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tlw {

class Canvas;

struct FaceEntry {
    std::shared_ptr<Texture> texture; // null without a canvas
    Image image;                      // upright RGBA tile
    double quality = 0.5;
    double session_time_sec = 0.0;
    std::string timestamp_utc;
    int index = 0; // band number, 0 = the bottom band of the atlas
};

class FaceStripReader {
public:
    // Entries sorted by quality, highest first (equal ones keep band order).
    static std::vector<FaceEntry> load_faces(const std::string& activity_folder, Canvas* canvas = nullptr);
    static std::vector<FaceEntry> top_faces(const std::string& activity_folder, int n = 3, Canvas* canvas = nullptr);
    // The slot's best face file, upright, or nothing.
    static std::optional<Image> load_best_image(const std::string& user_profile_dir, int slot);
    static std::shared_ptr<Texture> load_best(const std::string& user_profile_dir, int slot, Canvas& canvas);
    // The manifest object, or an empty object.
    static nlohmann::json load_manifest(const std::string& activity_folder);
};

} // namespace tlw
