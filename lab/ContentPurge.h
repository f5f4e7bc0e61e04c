#pragma once
// ContentPurge: on Android, the laboratory build clears the game content that
// a product build left in the private data folder's "data" folder: the
// folders extracted, Setting, ProgramIcon and avatar and the file .packs.json,
// in that order. The UI art pack (data/extracted_ui) and everything else
// stay. Each entry removed is logged; a missing one is skipped silently.
// Folders go with Files::remove_tree, which removes links inside as links
// and never reaches what they point at; an entry that is itself a link is
// removed as a link.

#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

namespace tlw {

class ContentPurge {
public:
    static constexpr std::array<std::string_view, 5> ENTRIES { "extracted", "Setting", "ProgramIcon", "avatar",
        ".packs.json" };

    explicit ContentPurge(std::filesystem::path private_data);

    // Only the laboratory build on Android purges.
    static bool applies(bool android, bool laboratory_build) { return android && laboratory_build; }

    // Removes what is there of the list; the paths removed.
    std::vector<std::filesystem::path> run() const;

    std::filesystem::path data_folder() const { return m_private / "data"; }

private:
    std::filesystem::path m_private;
};

} // namespace tlw
