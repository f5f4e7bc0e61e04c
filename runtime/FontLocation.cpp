/*
 * Lists the font files that exist by trying each known name directly inside each folder, without
 * searching subfolders or opening a file. locate_font() takes the head of the list that
 * font_candidates() builds, so the search order alone decides the choice.
 */
#include "runtime/FontLocation.h"

#include <filesystem>
#include <span>
#include <system_error>

namespace tlw {

namespace {

struct Candidate {
    const char* name;
    long face;
};

// Single-face files first; in NotoSansCJK-Regular.ttc face 3 is the
// Traditional Chinese design (face 0 is the Japanese one).
constexpr Candidate MAIN_FILES[] = {
    { "NotoSansCJKtc-Regular.otf", 0 },
    { "NotoSansTC-Regular.otf", 0 },
    { "NotoSansCJK-Regular.ttc", 3 },
};
constexpr Candidate THAI_FILES[] = {
    { "NotoSansThai-Regular.ttf", 0 },
};
constexpr const char* SYSTEM_FOLDERS[] = {
    "/usr/share/fonts/opentype/noto",
    "/usr/share/fonts/truetype/noto",
};

} // namespace

std::vector<FontFile> font_candidates(BuiltinFont font, const std::vector<std::string>& folders)
{
    std::vector<std::string> search = folders;
    for (const char* system : SYSTEM_FOLDERS)
        search.emplace_back(system);
    std::span<const Candidate> files = font == BuiltinFont::MAIN ? std::span<const Candidate>(MAIN_FILES)
                                                                 : std::span<const Candidate>(THAI_FILES);
    std::vector<FontFile> found;
    // Folders are the outer loop, so folder order outranks file order: a collection in a given
    // folder comes before a single-face file in a system folder.
    for (const auto& folder : search)
        for (const Candidate& c : files) {
            std::filesystem::path path = std::filesystem::path(folder) / c.name;
            // With an error code, a missing or unreadable folder just counts as no file instead of
            // throwing.
            std::error_code ec;
            if (std::filesystem::is_regular_file(path, ec))
                found.push_back(FontFile { path.string(), c.face });
        }
    return found;
}

std::optional<FontFile> locate_font(BuiltinFont font, const std::vector<std::string>& folders)
{
    auto found = font_candidates(font, folders);
    if (found.empty())
        return std::nullopt;
    return found.front();
}

} // namespace tlw
