#pragma once
// EffectArt: the pictures of the hit effects in the demo UI art pack, under
// Textures/: three fireworks particles (par_1 a round glow, par_2 a
// four-pointed glint, par_3 a glowing ring), the outlined star, a sparkle,
// a 2x2 sheet of cloud puffs and a soft poof. The particles, the sparkle
// and the poof are white, so that the bursts' colours tint them; the star
// keeps colours of its own. Each picture is drawn here with 4x4
// supersampling; nothing is copied.

#include <nlohmann/json.hpp>

#include <filesystem>

namespace tlw {

class EffectArt {
public:
    // Writes the pictures under out/Textures and adds the "size" of each to
    // the manifest's "files"; false (with a line on stderr) when one cannot
    // be written.
    static bool draw(const std::filesystem::path& out, nlohmann::json& manifest_files);
};

} // namespace tlw
