#pragma once
// RoomArt: the pictures of the game room and its settings panel in the demo
// UI art pack: the switch's box and check mark (Button/SwitchBG, a nine-patch
// that also backs the category column, and Button/SwitchON), the Back coin
// (Button/Back_orange), the body figure of the target joints (Button/human),
// the scroll bar's track and grabber (GameRoom/ScrollingBarVertBG and
// ScrollingBarVertFill, nine-patches) and the room's background
// (BackGroundImage/GameRoomBG); the cards' 13 action badges (ActionBadges/
// act_<badge key>, a plate in the region's colour with a white glyph) and the
// pill behind tag words and the description bubble (ActionBadges/pill_bg, a
// nine-patch with 30-pixel borders); and, in the flat UI folder, the five category
// icons (cat/<icon>.png). Every picture is drawn here with 4x4
// supersampling; nothing is copied.

#include <nlohmann/json.hpp>

#include <filesystem>

namespace tlw {

class RoomArt {
public:
    // Writes the pack's pictures under `out` and adds the "size" (and for a
    // nine-patch the "border") of each to the manifest's "files"; false (with
    // a line on stderr) when one cannot be written.
    static bool draw(const std::filesystem::path& out, nlohmann::json& manifest_files);
    // Writes the action badges and the pill the same way.
    static bool draw_badges(const std::filesystem::path& out, nlohmann::json& manifest_files);
    // Writes the category icons under flat_ui/cat; false when one cannot be written.
    static bool draw_category_icons(const std::filesystem::path& flat_ui);
};

} // namespace tlw
