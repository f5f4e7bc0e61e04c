#pragma once
// ReplayFolderWriter: writes a camera-replay folder (ReplayFolder describes
// the format): the manifest, the people of every frame and, when given,
// colour and matte frames as PNG (colour frames also as JPEG, which keeps
// folders small and carries no alpha). Each file goes through a temporary
// file renamed into place. Used by the content tools and the tests.

#include "zysb/ReplayFolder.h"

#include <string>
#include <vector>

namespace tlw::zysb {

class ReplayFolderWriter {
public:
    static std::string people_header();
    static std::string people_row(int frame, const ReplayPerson& person);

    // Creates the folder when missing. `people[i]` are the people of frame
    // i; the manifest's frame count is people.size().
    static bool write(const std::string& folder, ReplayManifest manifest,
        const std::vector<std::vector<ReplayPerson>>& people, std::string& error);
    // Frame `frame` of the manifest's colour folder (RGBA) or matte folder
    // (one byte a pixel).
    static bool write_color(const std::string& folder, const ReplayManifest& manifest, int frame, const Image& image,
        std::string& error);
    // The colour frame as "<frame>.jpg" at `quality` (1 to 100).
    static bool write_color_jpeg(const std::string& folder, const ReplayManifest& manifest, int frame,
        const Image& image, int quality, std::string& error);
    static bool write_matte(const std::string& folder, const ReplayManifest& manifest, int frame, int width,
        int height, const std::vector<uint8_t>& matte, std::string& error);
};

} // namespace tlw::zysb
