/*
 * Opens fonts on demand and keeps each under its face, script, size and outline until destruction.
 * font() looks in the cache and calls open() on a miss; open() picks the file and may call font()
 * again to fall back on another face, so one handle can end up under several keys. builtin()
 * remembers which of the runtime's own files really opens.
 */
#include "runtime/Fonts.h"

#include "runtime/Log.h"

#include <SDL_ttf.h>

#include <algorithm>

namespace tlw {

Fonts::Fonts()
{
    m_ttf_ready = TTF_Init() == 0;
    if (!m_ttf_ready)
        Log::error("[Fonts] the font engine did not start: %s", TTF_GetError());
}

Fonts::~Fonts()
{
    // A named face that has Thai serves both scripts: one font under two keys.
    std::set<TTF_Font*> opened;
    // The set makes sure a shared handle is closed once, and the null entries of failed lookups
    // are skipped. All of this must happen before TTF_Quit().
    for (auto& [key, font] : m_fonts)
        if (font && opened.insert(font).second)
            TTF_CloseFont(font);
    m_fonts.clear();
    if (m_ttf_ready)
        TTF_Quit();
}

void Fonts::set_font_folders(std::vector<std::string> folders)
{
    m_folders = std::move(folders);
    // The next builtin() call searches the new folders; fonts already open stay in m_fonts, so
    // pointers handed out remain valid.
    m_builtin.clear();
}

std::optional<FontFile> Fonts::builtin(BuiltinFont which)
{
    auto it = m_builtin.find(which);
    if (it == m_builtin.end()) {
        // The first file that the engine opens: a damaged copy in the packaged
        // folder gives way to the system's.
        std::optional<FontFile> chosen;
        for (const FontFile& file : font_candidates(which, m_folders)) {
            if (TTF_Font* probe = m_ttf_ready ? open_file(file, PROBE_SIZE) : nullptr) {
                TTF_CloseFont(probe);
                chosen = file;
                break;
            }
        }
        // A failed search is stored too, so the folders are not searched and the error is not
        // logged again for each text.
        it = m_builtin.emplace(which, chosen).first;
        if (!chosen)
            Log::error("[Fonts] no %s font found", which == BuiltinFont::MAIN ? "main" : "Thai");
    }
    return it->second;
}

TTF_Font* Fonts::open_file(const FontFile& file, int size)
{
    TTF_Font* font = TTF_OpenFontIndex(file.path.c_str(), size, file.face);
    // Each path is reported once, however many sizes are tried.
    if (!font && m_failed.insert(file.path).second)
        Log::warn("[Fonts] %s could not be opened: %s", file.path.c_str(), TTF_GetError());
    return font;
}

TTF_Font* Fonts::font(const FontFace& face, FontScript script, int size, int outline)
{
    size = std::clamp(size, 1, MAX_SIZE);
    // Clamping comes before the key is made, so sizes 0 and 1 share one entry.
    outline = std::clamp(outline, 0, size);
    Key key { face, script, size, outline };
    auto it = m_fonts.find(key);
    if (it != m_fonts.end())
        return it->second;
    TTF_Font* font = m_ttf_ready ? open(face, script, size, outline) : nullptr;
    // A null result is cached as well. The entry is added only now because open() may itself add
    // to m_fonts.
    m_fonts.emplace(key, font);
    return font;
}

TTF_Font* Fonts::open(const FontFace& face, FontScript script, int size, int outline)
{
    FontFile file;
    if (script == FontScript::THAI) {
        // A named face that has Thai keeps it; otherwise the Thai fallback.
        if (!face.is_main()) {
            TTF_Font* own = font(face, FontScript::MAIN, size, 0);
            // Tests for one Thai letter. If the named face did not open, `own` is already the main
            // face, and the same test decides.
            if (own && TTF_GlyphIsProvided32(own, 0x0E01))
                return font(face, FontScript::MAIN, size, outline);
        }
        auto thai = builtin(BuiltinFont::THAI);
        if (!thai)
            return nullptr;
        file = *thai;
    } else if (face.is_main()) {
        auto main = builtin(BuiltinFont::MAIN);
        if (!main)
            return nullptr;
        file = *main;
    } else {
        file = FontFile { face.file, face.index };
    }
    TTF_Font* font = open_file(file, size);
    if (!font) {
        // A named face that does not open gives way to the main face.
        if (script == FontScript::MAIN && !face.is_main())
            return this->font(FontFace {}, FontScript::MAIN, size, outline);
        return nullptr;
    }
    if (script == FontScript::THAI)
        TTF_SetFontScriptName(font, "Thai");
    // The outline is a setting of the handle itself, which is why it is part of the key: plain and
    // outlined text need separate handles.
    if (outline > 0)
        TTF_SetFontOutline(font, outline);
    return font;
}

} // namespace tlw
