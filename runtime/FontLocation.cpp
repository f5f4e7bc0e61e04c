#include "runtime/FontLocation.h"

#include <filesystem>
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

std::optional<FontFile> locate_font(BuiltinFont font, const std::vector<std::string>& folders)
{
    std::vector<std::string> search = folders;
    for (const char* system : SYSTEM_FOLDERS)
        search.emplace_back(system);
    for (const auto& folder : search) {
        auto try_files = [&](const auto& files) -> std::optional<FontFile> {
            for (const Candidate& c : files) {
                std::filesystem::path path = std::filesystem::path(folder) / c.name;
                std::error_code ec;
                if (std::filesystem::is_regular_file(path, ec))
                    return FontFile { path.string(), c.face };
            }
            return std::nullopt;
        };
        auto found = font == BuiltinFont::MAIN ? try_files(MAIN_FILES) : try_files(THAI_FILES);
        if (found)
            return found;
    }
    return std::nullopt;
}

} // namespace tlw
