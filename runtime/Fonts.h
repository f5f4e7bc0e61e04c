#pragma once
// Fonts: the opened fonts of the process, cached by face, size and outline.
// Text of the main face goes through Noto Sans CJK TC unless a theme names
// another file; Thai text goes through Noto Sans Thai, our fallback (SDL_ttf
// has no fallback chain). Fonts are opened on first use, kept until the
// Fonts object goes, and used on the main thread only. A file that cannot be
// opened is logged once as a warning; a named face then gives way to the main
// face, and the main and Thai faces to the next file of theirs that opens
// (the system's copy after a damaged packaged one). Null only when none opens.

#include "runtime/FontLocation.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace tlw {

// A font file and the face inside it; an empty file is the main face.
struct FontFace {
    std::string file;
    long index = 0;

    bool is_main() const { return file.empty(); }
    bool operator==(const FontFace&) const = default;
    auto operator<=>(const FontFace&) const = default;
};

enum class FontScript { MAIN, THAI };

class Fonts {
public:
    static constexpr int MAX_SIZE = 512;

    Fonts();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Folders searched for the built-in fonts before the system's (the packaged fonts/).
    void set_font_folders(std::vector<std::string> folders);

    // The font for text of `script` in `face` at `size` pixels, with an
    // outline of `outline` pixels (0: none). Sizes are clamped to 1..MAX_SIZE.
    TTF_Font* font(const FontFace& face, FontScript script, int size, int outline = 0);

    size_t open_count() const { return m_fonts.size(); }

private:
    static constexpr int PROBE_SIZE = 16;

    TTF_Font* open(const FontFace& face, FontScript script, int size, int outline);
    // The file's face at `size`, or null with one warning per file.
    TTF_Font* open_file(const FontFile& file, int size);
    std::optional<FontFile> builtin(BuiltinFont which);

    using Key = std::tuple<FontFace, FontScript, int, int>;
    bool m_ttf_ready = false;
    std::vector<std::string> m_folders;
    std::map<BuiltinFont, std::optional<FontFile>> m_builtin;
    std::map<Key, TTF_Font*> m_fonts;
    std::set<std::string> m_failed; // files already reported
};

} // namespace tlw
