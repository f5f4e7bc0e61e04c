#pragma once
// Where the runtime's own fonts are: Noto Sans CJK TC (Latin, Chinese,
// Japanese kana) and Noto Sans Thai, our fallback for Thai. The folders given
// are searched first (the packaged fonts/ folder), then the system's font
// folders of Debian's fonts-noto-cjk and fonts-noto-core. A file is found
// here by its name alone; whether it opens is the font engine's to say.

#include <optional>
#include <string>
#include <vector>

namespace tlw {

enum class BuiltinFont { MAIN, THAI };

struct FontFile {
    std::string path;
    long face = 0; // the face inside a collection (.ttc)
};

// Every file present for `font`, best first (the given folders before the system's).
std::vector<FontFile> font_candidates(BuiltinFont font, const std::vector<std::string>& folders = {});
// The first of them.
std::optional<FontFile> locate_font(BuiltinFont font, const std::vector<std::string>& folders = {});

} // namespace tlw
